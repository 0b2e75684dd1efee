// The route table of the prop race: "Data/RoadData", one closed track path per row.
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "bridge/IData.h"

class RoadData : public IData {
 public:
  // The table, loaded from its resource on first use; the object lives for the whole run.
  static RoadData& Instance();
  // Empties the table so that the next `Instance()` loads it afresh (a new module).
  static void resetAll();

  void RefreshData();

  std::string GetNote(int Id);
  std::string GetType(int Id);
  std::string GetContent(int Id);
  // The points of "Content", in order.
  std::vector<glm::vec3> GetPointList(int Id);

 private:
  static RoadData& storage();
  bool loaded_ = false;
};
