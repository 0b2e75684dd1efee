// A flat picture in the 3D world (a drop shadow, a marker), tinted by a colour.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class SpriteRenderer : public rs::Component {
 public:
  std::string_view typeName() const override { return "SpriteRenderer"; }
  /// Name of the picture shown.
  std::string sprite;
  /// RGBA, 0 to 1, multiplied with the picture.
  glm::vec4 color{1.0f};
};
