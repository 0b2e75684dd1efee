// The track table of the prop race: "Data/SceneData", one row per track (row = track index + 1).
#pragma once

#include <string>

#include "bridge/IData.h"

class SceneData : public IData {
 public:
  // The table, loaded from its resource on first use; the object lives for the whole run.
  static SceneData& Instance();
  // Empties the table so that the next `Instance()` loads it afresh (a new module).
  static void resetAll();

  void RefreshData();

  // Name of the surroundings resource under "Environment/".
  std::string GetSceneName(int Id);
  // Name of the track model resource under "Road/".
  std::string GetPathModelName(int Id);
  // Row of the track's path in RoadData, as text.
  std::string GetPathId(int Id);

 private:
  static SceneData& storage();
  bool loaded_ = false;
};
