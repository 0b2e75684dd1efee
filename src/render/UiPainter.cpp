/*
 * Turns 2D shapes into quads, gathers them in one vertex list and draws the list in a single call,
 * with the fragment shader working out each pixel's coverage and colour. The public drawing
 * methods end in quad(), while the matrix and both textures are shared by a whole batch, so
 * begin() and picture() flush before replacing them. Shapes overlap in the order they were added.
 * The caller ends with flush(), since the destructor draws nothing, and sets blending itself.
 */
#include "render/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

namespace rs::render {
namespace {

// The four locations match the attribute() calls in the constructor, so both change together.
// vShape is flat because its second part selects the branch in the fragment shader and must not be
// interpolated.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosUv;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec4 aLocalHalf;
layout(location = 3) in vec2 aShape;
uniform mat4 uToClip;
out vec2 vUv;
out vec4 vColour;
out vec2 vLocal;
out vec2 vHalf;
flat out vec2 vShape;
void main() {
  gl_Position = uToClip * vec4(aPosUv.xy, 0.0, 1.0);
  vUv = aPosUv.zw;
  vColour = aColour;
  vLocal = aLocalHalf.xy;
  vHalf = aLocalHalf.zw;
  vShape = aShape;
}
)";

// Shapes are distance fields around the quad's centre, smoothed over one pixel whatever the layer's scale.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
in vec2 vLocal;
in vec2 vHalf;
flat in vec2 vShape;
uniform sampler2D uGlyphs;
uniform sampler2D uPicture;
out vec4 fragColour;
float boxDistance(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + vec2(r);
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
float ellipseDistance(vec2 p, vec2 h) {
  return (length(p / max(h, vec2(1e-6))) - 1.0) * min(h.x, h.y);
}
float cover(float d) {
  float w = max(fwidth(d), 1e-6);
  return clamp(0.5 - d / w, 0.0, 1.0);
}
void main() {
  int mode = int(vShape.y + 0.5);
  vec4 c = vColour;
  if (mode == 0) {
    c.a *= cover(boxDistance(vLocal, vHalf, min(vShape.x, min(vHalf.x, vHalf.y))));
  } else if (mode == 1) {
    c.a *= cover(ellipseDistance(vLocal, vHalf));
  } else if (mode == 2) {
    float m = min(vHalf.x, vHalf.y);
    c.a *= cover(abs(ellipseDistance(vLocal, vHalf * 0.86)) - 0.1 * m);
  } else if (mode == 3) {
    c.a *= texture(uGlyphs, vUv).r;
  } else if (mode == 4) {
    c *= texture(uPicture, vUv);
  } else if (mode == 5) {
    float t = clamp(vLocal.y / max(vHalf.y, 1e-6) * 0.5 + 0.5, 0.0, 1.0);
    c.rgb *= mix(0.45, 1.35, t);
  } else {
    vec2 body = vec2(vHalf.x * 0.72, vHalf.y * 0.78);
    float d = ellipseDistance(vLocal - vec2(-vHalf.x * 0.18, 0.0), body);
    float tailX = (vLocal.x - vHalf.x * 0.4) / (vHalf.x * 0.6);
    float tail = (tailX >= 0.0 && tailX <= 1.0 && abs(vLocal.y) <= tailX * vHalf.y * 0.9) ? -1.0 : 1.0;
    c.a *= max(cover(d), tail < 0.0 ? 1.0 : 0.0);
    float eye = ellipseDistance(vLocal - vec2(-vHalf.x * 0.6, vHalf.y * 0.2), vec2(min(vHalf.x, vHalf.y) * 0.12));
    c.rgb = mix(c.rgb, vec3(0.05), cover(eye));
  }
  if (c.a <= 0.0) discard;
  fragColour = c;
}
)";

}  // namespace

UiPainter::UiPainter() : program_(kVertexShader, kFragmentShader) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Each attribute takes `size` consecutive floats from its offset, so reordering the fields of
  // Vertex breaks the grouping. The pointer also records the buffer bound at that moment, which is
  // why vbo_ is bound first.
  const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
  };
  attribute(0, 4, offsetof(Vertex, x));
  attribute(1, 4, offsetof(Vertex, r));
  attribute(2, 4, offsetof(Vertex, localX));
  attribute(3, 2, offsetof(Vertex, radius));
  glBindVertexArray(0);
  if (!program_.ok()) return;
  toClipLocation_ = program_.uniform("uToClip");
  glyphsLocation_ = program_.uniform("uGlyphs");
  pictureLocation_ = program_.uniform("uPicture");
}

UiPainter::~UiPainter() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

// Pending vertices belong to the previous layer, so they are drawn before its matrix and glyph
// texture are replaced. Only the texture's name is kept: the texture must live until the layer is
// flushed.
void UiPainter::begin(const glm::mat4& toClip, GLuint glyphTexture) {
  flush();
  toClip_ = toClip;
  glyphTexture_ = glyphTexture;
}

// Corners go round the quad, whose two triangles share the diagonal 0-2. Kind and radius travel
// with the vertices, so different shapes fit in one batch.
void UiPainter::quad(const glm::vec2 corners[4], const glm::vec2 uvs[4], const glm::vec4& colour, glm::vec2 half,
                     const glm::vec2 locals[4], float radius, UiShape kind) {
  static constexpr int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int k : kOrder) {
    vertices_.push_back({corners[k].x, corners[k].y, uvs[k].x, uvs[k].y, colour.r, colour.g, colour.b, colour.a,
                         locals[k].x, locals[k].y, half.x, half.y, radius, static_cast<float>(kind)});
  }
}

// Local coordinates run from -half to half, which gives the shader distances in layer units. A 100
// by 40 box with radius 30 has half {50, 20}; the shader limits the radius to 20, so the short
// ends become half circles.
void UiPainter::shape(const Rect& r, const glm::vec4& colour, UiShape kind, float radius) {
  const glm::vec2 half{r.width * 0.5f, r.height * 0.5f};
  const glm::vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const glm::vec2 locals[4] = {-half, {half.x, -half.y}, half, {-half.x, half.y}};
  quad(corners, uvs, colour, half, locals, radius, kind);
}

// A line is a rounded box turned along its direction and lengthened by half the thickness at each
// end, so its round caps are centred on the end points. From (0, 0) to (10, 0) with thickness 4,
// it spans x -2 to 12 and y -2 to 2.
void UiPainter::line(glm::vec2 from, glm::vec2 to, float thickness, const glm::vec4& colour) {
  const glm::vec2 along = to - from;
  const float length = glm::length(along);
  // The negated test also catches NaN; without a usable length there is no direction.
  if (!(length > 0.0f) || !std::isfinite(length)) return;
  const glm::vec2 direction = along / length;
  const glm::vec2 side = glm::vec2(-direction.y, direction.x) * (thickness * 0.5f);
  const glm::vec2 half{length * 0.5f + thickness * 0.5f, thickness * 0.5f};
  const glm::vec2 a = from - direction * (thickness * 0.5f);
  const glm::vec2 b = to + direction * (thickness * 0.5f);
  const glm::vec2 corners[4] = {a - side, b - side, b + side, a + side};
  const glm::vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  const glm::vec2 locals[4] = {-half, {half.x, -half.y}, half, {-half.x, half.y}};
  quad(corners, uvs, colour, half, locals, thickness * 0.5f, UiShape::Box);
}

void UiPainter::glyph(const Rect& r, glm::vec2 uvTop, glm::vec2 uvBottom, const glm::vec4& colour, const Rect& clip) {
  const float x0 = std::max(r.x, clip.x);
  const float y0 = std::max(r.y, clip.y);
  const float x1 = std::min(r.x + r.width, clip.x + clip.width);
  const float y1 = std::min(r.y + r.height, clip.y + clip.height);
  // The size tests keep u and v from dividing by zero.
  if (x1 <= x0 || y1 <= y0 || r.width <= 0.0f || r.height <= 0.0f) return;
  // Texture coordinates cut in the same proportion as the quad; the atlas's top row is the glyph's top.
  const auto u = [&](float x) { return uvTop.x + (uvBottom.x - uvTop.x) * (x - r.x) / r.width; };
  // v runs against y, from uvBottom.y at the low edge to uvTop.y at the high one. As an example of
  // the cut, with r.x 10, width 20 and a clip starting at 15, u starts a quarter of the way along.
  const auto v = [&](float y) { return uvBottom.y + (uvTop.y - uvBottom.y) * (y - r.y) / r.height; };
  const glm::vec2 corners[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  const glm::vec2 uvs[4] = {{u(x0), v(y0)}, {u(x1), v(y0)}, {u(x1), v(y1)}, {u(x0), v(y1)}};
  const glm::vec2 locals[4] = {};
  quad(corners, uvs, colour, {1, 1}, locals, 0.0f, UiShape::Glyph);
}

void UiPainter::picture(const Rect& r, GLuint texture, const glm::vec4& colour) {
  // A batch samples one picture texture, so a change draws what is pending first; successive
  // pictures with the same texture stay together.
  if (texture != pictureTexture_) {
    flush();
    pictureTexture_ = texture;
  }
  shape(r, colour, UiShape::Picture);
}

void UiPainter::flush() {
  if (vertices_.empty() || !program_.ok()) {
    // Vertices are dropped even when the program failed, or the list would grow with each frame.
    vertices_.clear();
    return;
  }
  program_.use();
  glUniformMatrix4fv(toClipLocation_, 1, GL_FALSE, glm::value_ptr(toClip_));
  glUniform1i(glyphsLocation_, 0);
  glUniform1i(pictureLocation_, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, glyphTexture_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, pictureTexture_);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  glBindVertexArray(0);
  vertices_.clear();
}

}  // namespace rs::render
