// A line drawn through points in the world, with a width at its start and at its end.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace rs {

class LineRenderer : public Component {
 public:
  std::string_view typeName() const override { return "LineRenderer"; }

  /// Widths at the first and the last point, world units; the width in between is interpolated.
  float startWidth = 1.0f;
  float endWidth = 1.0f;

  /// Number of points; growing it adds points at the origin, shrinking it drops the last ones.
  int positionCount() const { return static_cast<int>(positions_.size()); }
  void setPositionCount(int count);
  /// Sets point `index` (world units); an index outside 0 … positionCount − 1 is ignored.
  void setPosition(int index, const glm::vec3& position);
  /// The points, in order; valid until the count changes.
  const std::vector<glm::vec3>& positions() const { return positions_; }

 private:
  std::vector<glm::vec3> positions_;
};

}  // namespace rs
