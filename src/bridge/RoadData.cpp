/*
 * Holds the one route table, which Instance loads when it finds it not yet loaded; the getters
 * then read its cells by row number.
 */
#include "bridge/RoadData.h"

namespace {
constexpr const char* kResource = "Data/RoadData";
}

RoadData& RoadData::storage() {
  static RoadData table;
  return table;
}

RoadData& RoadData::Instance() {
  RoadData& table = storage();
  if (!table.loaded_) table.RefreshData();
  return table;
}

// Uses storage because Instance could load the table just to discard it. The object is overwritten
// in place, so earlier references stay valid.
void RoadData::resetAll() { storage() = RoadData(); }

void RoadData::RefreshData() {
  InitData(kResource);
  loaded_ = true;
}

std::string RoadData::GetNote(int Id) { return GetProperty("Note", Id); }
std::string RoadData::GetType(int Id) { return GetProperty("Type", Id); }
std::string RoadData::GetContent(int Id) { return GetProperty("Content", Id); }
std::vector<glm::vec3> RoadData::GetPointList(int Id) { return PointsOf("Content", std::to_string(Id)); }
