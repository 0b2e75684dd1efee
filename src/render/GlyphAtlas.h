// Rendered glyphs kept in one GL texture, packed in shelves; emptied and refilled when it runs out of room.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "render/Gl.h"

namespace rs::render {

class TextFace;

/// Where a glyph sits in the atlas (texture coordinates) and how it is placed from the pen, in pixels.
struct AtlasGlyph {
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
};

class GlyphAtlas {
 public:
  static constexpr int kSide = 2048;

  /// Needs a current GL context; the texture lives until the atlas is destroyed in that context.
  GlyphAtlas();
  ~GlyphAtlas();
  GlyphAtlas(const GlyphAtlas&) = delete;
  GlyphAtlas& operator=(const GlyphAtlas&) = delete;

  /// The glyph at `pixelSize`, rendered by `face` on first use. Null when it cannot be rendered, or when the atlas
  /// is full (`full()` then holds: draw what uses the atlas, `clear()` it and ask again).
  const AtlasGlyph* find(TextFace& face, std::uint32_t glyph, int pixelSize, std::uint8_t faceIndex = 0);
  bool full() const { return full_; }
  void clear();
  GLuint texture() const { return texture_; }

 private:
  GLuint texture_ = 0;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  bool full_ = false;
};

}  // namespace rs::render
