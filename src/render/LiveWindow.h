// A resizable window (SDL2, OpenGL 3.3 core) that shows the running module and reports the user's keys and pointer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "render/RenderSettings.h"

namespace rs {
class SceneObject;
}

namespace rs::render {

struct WindowEvent {
  enum class Kind { Close, Key, PointerDown, PointerMove, PointerUp };
  Kind kind = Kind::Close;
  /// Key: SDL's key name ("Up", "Down", "Left", "Right", "Escape", "Space", "A", ...).
  std::string key;
  /// Pointer: drawable pixels from the lower-left corner, as the pictures are laid out.
  glm::vec2 pixel{0.0f};
};

class LiveWindow {
 public:
  /// Opens a window of `width` × `height` pixels. Null when there is no display or no OpenGL 3.3 context; `error`
  /// then says why. One window per process at a time.
  static std::unique_ptr<LiveWindow> open(const std::string& title, int width, int height,
                                          const RenderSettings& settings, std::string* error);
  ~LiveWindow();
  LiveWindow(const LiveWindow&) = delete;
  LiveWindow& operator=(const LiveWindow&) = delete;

  /// The events since the last call, in order; never waits.
  std::vector<WindowEvent> poll();
  /// Draws the live engine's frame at the window's size and shows it; `pressed` (may be null) is drawn held down.
  void present(const SceneObject* pressed = nullptr);
  /// Size of the drawable in pixels.
  glm::ivec2 size() const;
  /// Problems of the drawing, each said once; see Renderer.
  std::vector<std::string> takeProblems();

 private:
  struct Impl;
  explicit LiveWindow(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs::render
