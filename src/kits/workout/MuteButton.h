// The HUD's mute button: pauses or resumes the overlay's music and shows which it did.
#pragma once

#include <string>

namespace rs {
class Image;
class MusicPlayer;
}  // namespace rs

class MuteButton {
 public:
  /// The music player of the music and resistance overlay; null before the overlay exists.
  static rs::MusicPlayer* overlayPlayer();
  /// The mute rule on `player`: playing and not interrupted → pause it and show `mute` on `button`; not playing
  /// and interrupted → play it and show `unMute`; anything else (no player, never started) changes nothing.
  /// A missing button only skips the picture.
  static void toggle(rs::MusicPlayer* player, rs::Image* button, const std::string& mute, const std::string& unMute);
};
