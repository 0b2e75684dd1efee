/*
 * Serves a comma-separated table from one static object: Instance() fills it on first use, and the
 * getters turn an integer Id into a cell's text, points or pieces through the lookups inherited
 * from IData.
 */
#include "bridge/ArRoadData.h"

namespace {
constexpr const char* kResource = "Data/Vector3Data";
}

ArRoadData& ArRoadData::storage() {
  static ArRoadData table;
  return table;
}

ArRoadData& ArRoadData::Instance() {
  ArRoadData& table = storage();
  if (!table.loaded_) table.RefreshData();
  return table;
}

// Assigning a fresh object also clears loaded_; references taken earlier stay valid but see an
// empty table until Instance() is called again.
void ArRoadData::resetAll() { storage() = ArRoadData(); }

void ArRoadData::RefreshData() {
  InitData(kResource);
  // Set even when the resource was not found, so a failed load is not repeated on each Instance()
  // call.
  loaded_ = true;
}

std::string ArRoadData::GetNote(int Id) { return GetProperty("Note", Id); }
std::string ArRoadData::GetType(int Id) { return GetProperty("Type", Id); }
std::string ArRoadData::GetPosition(int Id) { return GetProperty("Position", Id); }
std::string ArRoadData::GetSpeed(int Id) { return GetProperty("SpeedList", Id); }
std::vector<glm::vec3> ArRoadData::GetPointList(int Id) { return PointsOf("Position", std::to_string(Id)); }
std::vector<std::string> ArRoadData::GetSpeedList(int Id) { return PiecesOf("SpeedList", std::to_string(Id)); }
