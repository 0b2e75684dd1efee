/*
 * Keeps one table for the whole run and loads it when Instance() finds it unloaded; the getters
 * each read one column of row Id.
 */
#include "bridge/SceneData.h"

namespace {
constexpr const char* kResource = "Data/SceneData";
}

SceneData& SceneData::storage() {
  static SceneData table;
  return table;
}

SceneData& SceneData::Instance() {
  SceneData& table = storage();
  if (!table.loaded_) table.RefreshData();
  return table;
}

// Assigns in place, so references from Instance() stay valid but see an unloaded table.
void SceneData::resetAll() { storage() = SceneData(); }

void SceneData::RefreshData() {
  InitData(kResource);
  loaded_ = true;
}

std::string SceneData::GetSceneName(int Id) { return GetProperty("SceneName", Id); }
std::string SceneData::GetPathModelName(int Id) { return GetProperty("PathModelName", Id); }
std::string SceneData::GetPathId(int Id) { return GetProperty("PathId", Id); }
