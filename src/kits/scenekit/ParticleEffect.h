// A particle effect (sparks, stars, smoke): it emits while playing and stops on request.
#pragma once

#include "platform/core/Component.h"

class ParticleEffect : public rs::Component {
 public:
  std::string_view typeName() const override { return "ParticleEffect"; }

  /// Starts emitting from the beginning.
  void play() {
    playing_ = true;
    ++plays_;
  }
  /// Stops emitting.
  void stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  /// How many times it was started.
  int plays() const { return plays_; }

 private:
  bool playing_ = false;
  int plays_ = 0;
};
