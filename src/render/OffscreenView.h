// Pictures of the running module without a window or a display: an OpenGL 3.3 core context of Mesa's EGL (no
// surface), drawn into a framebuffer of its own and read back as RGBA.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/Texture.h"
#include "render/RenderSettings.h"

namespace rs::render {

class OffscreenView {
 public:
  /// The largest picture side, in pixels.
  static constexpr int kMaxSide = 8192;

  /// Creates nothing yet: the GL context is made on the first capture.
  explicit OffscreenView(RenderSettings settings = RenderSettings::defaults());
  ~OffscreenView();
  OffscreenView(const OffscreenView&) = delete;
  OffscreenView& operator=(const OffscreenView&) = delete;

  /// The live engine's frame as it stands, `width` × `height` pixels (rows from the top). Nothing when the size is
  /// out of range (1..kMaxSide) or no GL context can be had (no driver); `error` then says why. Reads the scene tree
  /// only, and may be called between any two frames.
  std::optional<Texture> capture(int width, int height, std::string* error);
  /// Captures and writes the picture as PNG to `path`; false with `error` on failure.
  bool writePng(const std::string& path, int width, int height, std::string* error);
  /// Problems of the drawing (a missing font, a picture not shown), each said once; see Renderer.
  std::vector<std::string> takeProblems();

 private:
  struct Gl;
  RenderSettings settings_;
  std::unique_ptr<Gl> gl_;
  std::string failure_;  // why no context could be made; then none is tried again
};

}  // namespace rs::render
