// Sounds: a clip that plays once for its length (there is no sound device; playing is state on the clock), and the
// listener where an overlay's sounds are heard.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Component.h"

namespace rs {

class AudioSource : public Component {
 public:
  std::string_view typeName() const override { return "AudioSource"; }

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

/// Where the sounds of an overlay are heard; while it is disabled the music plays on unheard.
class AudioListener : public Component {
 public:
  std::string_view typeName() const override { return "AudioListener"; }
};

}  // namespace rs
