// Pointer and key input of the current frame, as the host's user gives it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rs {

/// Where a touch is in its life in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen.
struct Touch {
  /// Movement since the last frame, in screen pixels.
  glm::vec2 deltaPosition{0.0f};
  TouchPhase phase = TouchPhase::Stationary;
};

class Input {
 public:
  /// Whether the primary pointer went down on the 3D view (no widget) in this frame.
  static bool tapped();
  /// Whether the key went down in this frame.
  static bool keyDown(const std::string& name);
  /// Records a tap or key for the next frame.
  static void tap();
  static void pressKey(const std::string& name);

  /// Fingers on the screen in this frame, in the order they went down.
  static int touchCount();
  /// Finger `index` of this frame; an index outside 0 … touchCount() − 1 gives a still touch.
  static Touch touch(int index);
  /// The fingers on the screen from the next frame on, until set again; an empty list lifts them all. The host
  /// gives each frame's movement here.
  static void setTouches(std::vector<Touch> touches);
  /// Moves what was recorded into the frame that starts now (called once per frame by the engine).
  static void beginFrame();
  static void reset();
};

}  // namespace rs
