// A weapon box turning on the spot.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class RandomProp : public rs::Behaviour<RandomProp> {
 public:
  static constexpr const char* kTypeName = "RandomProp";
  static const std::vector<rs::Operation<RandomProp>>& operations();

  /// Degrees turned about its own vertical axis per frame.
  static constexpr float kDegreesPerFrame = 2.0f;

  void update() override;
};
