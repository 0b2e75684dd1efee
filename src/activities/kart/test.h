// A cheering character: it cheers once, for the frames 201 to 220 of its life, and faces back down the track.
#pragma once

#include <vector>

#include "platform/core/Component.h"

class test : public rs::Behaviour<test> {
 public:
  static constexpr const char* kTypeName = "test";
  static const std::vector<rs::Operation<test>>& operations();

  /// Frames counted, from 1.
  int a = 1;
  /// The cheer has begun.
  bool s = false;

  void start() override;
  void update() override;
};
