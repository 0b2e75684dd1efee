// The screen the module draws on: size in pixels and orientation.
#pragma once

namespace rs {

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };

class Screen {
 public:
  static ScreenOrientation orientation();
  /// Turns the screen; landscape makes the width the longer side.
  static void setOrientation(ScreenOrientation orientation);
  /// Size in pixels.
  static int width();
  static int height();
  static void setSize(int width, int height);
};

}  // namespace rs
