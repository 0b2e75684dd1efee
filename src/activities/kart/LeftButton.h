// The left steering button: held while the race runs, it steers the user's kart left.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class LeftButton : public rs::Behaviour<LeftButton> {
 public:
  static constexpr const char* kTypeName = "LeftButton";
  static const std::vector<rs::Operation<LeftButton>>& operations();

  void onPointerDown() override;
  void onPointerUp() override;
};
