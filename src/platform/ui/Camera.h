// A camera's view settings: what the picture shows where nothing is drawn.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace rs {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  std::string_view typeName() const override { return "Camera"; }

  /// What fills the picture before the scene is drawn: the sky, one colour, or what was there.
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  /// The colour of a SolidColor clear, RGBA from 0 to 1.
  glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  /// Vertical field of view in degrees.
  float fieldOfView = 60.0f;

  /// The camera of the first active object tagged "MainCamera" that has one; null when none.
  static Camera* main();
};

}  // namespace rs
