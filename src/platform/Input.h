// Pointer and key input of the current frame, as the host's user gives it.
#pragma once

#include <set>
#include <string>

namespace rs {

class Input {
 public:
  /// Whether the primary pointer went down on the 3D view (no widget) in this frame.
  static bool tapped();
  /// Whether the key went down in this frame.
  static bool keyDown(const std::string& name);
  /// Records a tap or key for the next frame.
  static void tap();
  static void pressKey(const std::string& name);
  /// Moves what was recorded into the frame that starts now (called once per frame by the engine).
  static void beginFrame();
  static void reset();
};

}  // namespace rs
