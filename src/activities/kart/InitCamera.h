// The kart race's intro camera: drifts and turns slowly over the grid until the race starts, then gives way to
// the race camera.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class InitCamera : public rs::Behaviour<InitCamera> {
 public:
  static constexpr const char* kTypeName = "InitCamera";
  static const std::vector<rs::Operation<InitCamera>>& operations();

  /// Degrees turned about the world's vertical axis per frame.
  static constexpr float kTurnPerFrame = 0.05f;

  /// The intro camera (destroyed at the start) and the race camera (activated then).
  rs::ObjectRef initCamera;
  rs::ObjectRef playerCamera;

  void update() override;
};
