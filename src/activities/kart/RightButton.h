// The right steering button: held while the race runs, it steers the user's kart right.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class RightButton : public rs::Behaviour<RightButton> {
 public:
  static constexpr const char* kTypeName = "RightButton";
  static const std::vector<rs::Operation<RightButton>>& operations();

  void onPointerDown() override;
  void onPointerUp() override;
};
