// A chase camera: at every fixed step it closes in on a place behind its target and looks the target's way.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class CameraFollow : public rs::Behaviour<CameraFollow> {
 public:
  static constexpr const char* kTypeName = "CameraFollow";
  static const std::vector<rs::Operation<CameraFollow>>& operations();

  /// The object followed; the camera stays where it is without one.
  rs::ObjectRef target;
  /// Distance behind the target, world units.
  float distanceAway = 3.0f;
  /// Share of the way to the wanted place covered per second of frame time (clamped to the whole way).
  float smooth = 5.0f;
  /// Added to the wanted place, world units.
  glm::vec3 offset{0.0f};

  /// Degrees the camera's heading stays short of the target's.
  static constexpr float kHeadingLag = 4.0f;

  void fixedUpdate() override;
  /// The place the camera wants to be at behind `followed`.
  glm::vec3 wantedPosition(const rs::SceneObject& followed) const;
};
