// A launched bomb or shell: flies along the track at its own speed, in its lane, until a kart meets it or it has
// flown one lap.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

class PropMove : public rs::Behaviour<PropMove> {
 public:
  static constexpr const char* kTypeName = "PropMove";
  static const std::vector<rs::Operation<PropMove>>& operations();

  float moveLen = 0.0f;
  /// Distance along the track it starts at, set at launch.
  float startPosLen = 0.0f;
  /// Side offset of its lane, set at launch.
  float xOffset = 0.0f;
  /// Track units per second.
  float speed = 100.0f;
  glm::vec3 prePos{0.0f};
  glm::vec3 carMoveDir{0.0f};

  /// Starts at `startPosLen`.
  void start() override;
  /// One advance along the track. A weapon that missed circles the track until a kart meets it, or goes with the
  /// scene.
  void fixedUpdate() override;

  /// Puts it at its start on the track now, facing along it, so that its first step does not sweep it there from
  /// where it was made.
  void placeAtStart();
};
