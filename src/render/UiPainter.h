// Draws the flat shapes of the HUD in batches: boxes with rounded corners, discs, rings, fish, water, lines,
// glyphs from the atlas and pictures, each in one colour with its alpha, in the units of the layer being drawn.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Widget.h"
#include "render/Gl.h"
#include "render/GlProgram.h"

namespace rs::render {

enum class UiShape { Box = 0, Disc = 1, Ring = 2, Glyph = 3, Picture = 4, Water = 5, Fish = 6 };

class UiPainter {
 public:
  /// Needs a current GL 3.3 context; the GL objects live until the painter is destroyed in it.
  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  bool ok() const { return program_.ok(); }
  const std::string& error() const { return program_.error(); }

  /// Starts a layer: what follows is in units that `toClip` takes to clip space.
  void begin(const glm::mat4& toClip, GLuint glyphTexture);
  /// A shape filling `r`; `radius` rounds a box's corners (layer units).
  void shape(const Rect& r, const glm::vec4& colour, UiShape kind, float radius = 0.0f);
  /// A straight band from `from` to `to`, `thickness` wide.
  void line(glm::vec2 from, glm::vec2 to, float thickness, const glm::vec4& colour);
  /// A glyph quad `r` showing atlas texels `uvTop` (its top-left) to `uvBottom`, cut to `clip`.
  void glyph(const Rect& r, glm::vec2 uvTop, glm::vec2 uvBottom, const glm::vec4& colour, const Rect& clip);
  /// A picture (RGBA texture) filling `r`, tinted by `colour`.
  void picture(const Rect& r, GLuint texture, const glm::vec4& colour);
  /// Draws everything batched so far.
  void flush();

 private:
  struct Vertex {
    float x, y, u, v;
    float r, g, b, a;
    float localX, localY, halfX, halfY;
    float radius, mode;
  };
  void quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec4& colour, glm::vec2 half,
            const glm::vec2 locals[4], float radius, UiShape kind);

  GlProgram program_;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLint toClipLocation_ = -1;
  GLint glyphsLocation_ = -1;
  GLint pictureLocation_ = -1;
  GLuint glyphTexture_ = 0;
  GLuint pictureTexture_ = 0;
  glm::mat4 toClip_{1.0f};
  std::vector<Vertex> vertices_;
};

}  // namespace rs::render
