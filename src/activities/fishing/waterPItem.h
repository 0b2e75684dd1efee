// A bubble rising through the underwater picture with a small sideways drift, gone above the top.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class waterPItem : public rs::Behaviour<waterPItem> {
 public:
  static constexpr const char* kTypeName = "waterPItem";
  static const std::vector<rs::Operation<waterPItem>>& operations();

  /// Height in game units above which a bubble is removed.
  static constexpr float kTopHeight = 700.0f;

  /// Drift in game units per second, drawn when the bubble is created.
  float movexValue = 0.0f;
  float moveyValue = 0.0f;

  void awake() override;
  void update() override;
};
