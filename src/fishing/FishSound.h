// The sound a fish makes when the user's fish meets it: a clip that plays once for its length, heard or not.
#pragma once

#include <string>
#include <string_view>

#include "platform/Component.h"

class FishSound : public rs::Component {
 public:
  std::string_view typeName() const override { return "FishSound"; }

  /// Name of the clip played.
  std::string clip;
  /// Length of the clip in clock seconds.
  double length = 0.5;

  /// Plays the clip from its beginning.
  void play();
  bool isPlaying() const { return playing_; }
  /// Seconds of the clip played so far.
  double position() const { return position_; }

  void update() override;

 private:
  bool playing_ = false;
  double position_ = 0.0;
};
