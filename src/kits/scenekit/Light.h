// A directional light: it shines along its object's forward direction with an intensity.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class Light : public rs::Component {
 public:
  std::string_view typeName() const override { return "Light"; }
  /// 1 is full daylight; may be set above 1 or below 0 by a scene.
  float intensity = 1.0f;
  glm::vec4 color{1.0f};
};
