// Draws one frame of the live engine's active scene and its HUD into the framebuffer bound now: the world from
// its camera, then every canvas over it. It only reads the scene tree.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/RenderSettings.h"

namespace rs {
class SceneObject;
}

namespace rs::render {

class Renderer {
 public:
  /// Needs a current OpenGL 3.3 core context, and lives in it: destroy it while that context is current. A font that
  /// cannot be opened is a problem reported once; the texts are then left out and the rest is drawn.
  explicit Renderer(const RenderSettings& settings);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// False when the GL programs could not be built; `takeProblems` says why. Nothing is drawn then.
  bool ok() const;
  /// Draws the frame at `width` × `height` pixels; `pressed` (may be null) is the widget held down by the pointer.
  void draw(int width, int height, const SceneObject* pressed = nullptr);
  /// What went wrong since the last call (a missing font, a picture too large to show), each said once per run.
  std::vector<std::string> takeProblems();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs::render
