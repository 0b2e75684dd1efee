// The route table of the video ride: "Data/Vector3Data", one filmed route per row.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "bridge/IData.h"

class ArRoadData : public IData {
 public:
  // The table, loaded from its resource on first use; the object lives for the whole run.
  static ArRoadData& Instance();
  // Empties the table so that the next `Instance()` loads it afresh (a new module).
  static void resetAll();

  void RefreshData();

  std::string GetNote(int Id);
  std::string GetType(int Id);
  // The "Position" cell as text.
  std::string GetPosition(int Id);
  // The "SpeedList" cell as text.
  std::string GetSpeed(int Id);
  // The points of "Position", in order.
  std::vector<glm::vec3> GetPointList(int Id);
  // The film's speed at each point, metres per second, as texts.
  std::vector<std::string> GetSpeedList(int Id);

 private:
  static ArRoadData& storage();
  bool loaded_ = false;
};
