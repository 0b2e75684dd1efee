// The press-and-hold control that turns the user's camera about its rider while it is held.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"

class OnButtonPressed : public rs::Behaviour<OnButtonPressed> {
 public:
  static constexpr const char* kTypeName = "OnButtonPressed";
  static const std::vector<rs::Operation<OnButtonPressed>>& operations();

  /// Degrees the camera turns per second of frame time while the control is held.
  static constexpr float kDegreesPerSecond = 150.0f;

  /// Least seconds between two turns.
  float delay = 0.03f;
  bool isDown = false;
  /// Clock time of the press or of the last turn, seconds.
  float lastIsDownTime = 0.0f;

  void onPointerDown() override;
  void onPointerUp() override;
  void onPointerExit() override;
  /// While held: a turn once more than `delay` has passed since the last.
  void update() override;
};
