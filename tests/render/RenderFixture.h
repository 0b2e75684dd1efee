// A bare engine with the off-screen viewer: builds small scenes of platform objects and compares their pictures.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "platform/ui/Widgets.h"
#include "render/OffscreenView.h"
#include "support/EngineFixture.h"

namespace rs::render::test {

/// A rectangle of pixels, x and y from the picture's top-left corner, ends exclusive.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

inline glm::ivec4 pixelAt(const Texture& t, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) + static_cast<std::size_t>(x)) * 4;
  return {t.rgba[i], t.rgba[i + 1], t.rgba[i + 2], t.rgba[i + 3]};
}

/// Largest difference of any channel between the two pictures' pixels at x, y.
inline int difference(const Texture& a, const Texture& b, int x, int y) {
  const glm::ivec4 d = glm::abs(pixelAt(a, x, y) - pixelAt(b, x, y));
  return std::max({d.r, d.g, d.b, d.a});
}

/// The bounding box of the pixels that are plainly pure red (or plainly pure green), antialiased edges included:
/// a text drawn in one of them is found in the picture by its colour.
inline PixelBox inkOfColour(const Texture& picture, bool red) {
  PixelBox box{1 << 30, 1 << 30, -1, -1};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const glm::ivec4 p = pixelAt(picture, x, y);
      const int mine = red ? p.r : p.g;
      const int other = red ? p.g : p.r;
      if (mine < 110 || other * 6 > mine || p.b * 6 > mine) continue;
      box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    }
  return box;
}

/// What changed between two pictures of one size: how many pixels differ by more than `threshold`, and where.
struct Change {
  int count = 0;
  PixelBox box{1 << 30, 1 << 30, -1, -1};
  glm::vec2 centroid{0.0f};
};

inline Change changeBetween(const Texture& a, const Texture& b, int threshold = 24) {
  Change c;
  glm::dvec2 sum{0.0};
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (difference(a, b, x, y) <= threshold) continue;
      ++c.count;
      sum += glm::dvec2(x, y);
      c.box = {std::min(c.box.x0, x), std::min(c.box.y0, y), std::max(c.box.x1, x + 1), std::max(c.box.y1, y + 1)};
    }
  if (c.count > 0) c.centroid = glm::vec2(sum / static_cast<double>(c.count));
  return c;
}

/// Where a camera object with a 60-degree vertical field of view sees `world`, in pixels from the top-left corner.
inline glm::vec2 projected(const SceneObject& camera, const glm::vec3& world, int width, int height) {
  const glm::vec3 eye = camera.position();
  const glm::quat turn = camera.rotation();
  const glm::mat4 view = glm::lookAt(eye, eye + turn * glm::vec3(0, 0, 1), turn * glm::vec3(0, 1, 0));
  const glm::mat4 lens = glm::perspective(glm::radians(60.0f), static_cast<float>(width) / height, 0.1f, 3000.0f);
  const glm::vec4 clip = lens * view * glm::vec4(world, 1.0f);
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height};
}

/// The frame as `view` draws it now at `width` × `height`; fails the test, and gives a blank picture, when it
/// cannot.
inline Texture captureWith(OffscreenView& view, int width, int height) {
  std::string error;
  std::optional<Texture> picture = view.capture(width, height, &error);
  if (!picture) {
    ADD_FAILURE() << "no picture: " << error;
    return Texture(width, height);
  }
  return std::move(*picture);
}

/// The colour the viewer clears to where no world is drawn.
inline glm::ivec4 noWorldColour() { return {20, 23, 31, 255}; }

class RenderFixture : public rs::test::EngineFixture {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 360;

  /// The frame as the viewer draws it now; fails the test when it cannot.
  Texture capture(int width = kWidth, int height = kHeight) { return captureWith(view, width, height); }

  /// A screen canvas at the root of the scene.
  SceneObject& canvas() {
    SceneObject& o = SceneObject::create("Canvas");
    o.addComponent<Canvas>();
    return o;
  }
  template <class W>
  W& widget(const std::string& name, SceneObject& parent, glm::vec2 position, glm::vec2 size) {
    W& w = SceneObject::create(name, &parent).addComponent<W>();
    w.place({0, 0}, {0, 0}, {0, 0}, position, size);
    return w;
  }
  /// Where a widget's rectangle falls in a picture of `width` × `height` (top-left origin).
  static PixelBox pixelsOf(const Widget& w, int width = kWidth, int height = kHeight) {
    const glm::vec2 screen{width, height};
    const Rect r = w.canvasRect(screen);
    const float s = static_cast<float>(height) / 1080.0f;
    return {static_cast<int>(std::floor(r.x * s)), height - static_cast<int>(std::ceil((r.y + r.height) * s)),
            static_cast<int>(std::ceil((r.x + r.width) * s)), height - static_cast<int>(std::floor(r.y * s))};
  }

  OffscreenView view;
};

}  // namespace rs::render::test
