/*
 * Caches rendered glyphs in one single-channel texture. A lookup that misses renders the glyph,
 * places it on the current shelf, uploads it and records its place. Shelves fill from left to
 * right and stack along y, and once no shelf fits, new glyphs are refused until clear() while
 * those already stored are still found.
 */
#include "render/GlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "render/TextFace.h"

namespace rs::render {
namespace {

// Empty texels on each side of a glyph, so linear filtering at its edge does not pick up a
// neighbour.
constexpr int kPadding = 1;

// Packs the face into the top 8 bits, the glyph into bits 16 to 47 and the size into the low 16.
std::uint64_t keyOf(std::uint8_t face, std::uint32_t glyph, int pixelSize) {
  return (static_cast<std::uint64_t>(face) << 56) | (static_cast<std::uint64_t>(glyph) << 16) |
         static_cast<std::uint64_t>(pixelSize & 0xFFFF);
}

}  // namespace

GlyphAtlas::GlyphAtlas() {
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSide, kSide, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  clear();
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

void GlyphAtlas::clear() {
  glyphs_.clear();
  shelfX_ = 0;
  shelfY_ = 0;
  shelfHeight_ = 0;
  full_ = false;
  // Cleared texels, so a glyph's padding never shows a neighbour that was there before.
  std::vector<std::uint8_t> zeros(static_cast<std::size_t>(kSide) * kSide, 0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kSide, kSide, GL_RED, GL_UNSIGNED_BYTE, zeros.data());
}

// The returned pointer survives later insertions, since an unordered_map keeps its elements in
// place when it rehashes, but clear() ends it.
const AtlasGlyph* GlyphAtlas::find(TextFace& face, std::uint32_t glyph, int pixelSize, std::uint8_t faceIndex) {
  const std::uint64_t key = keyOf(faceIndex, glyph, pixelSize);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  if (full_) return nullptr;
  GlyphBitmap bitmap;
  if (!face.render(glyph, pixelSize, bitmap, faceIndex)) return nullptr;
  // Too big even for an empty atlas, so the full flag stays unset: clearing would not help.
  if (bitmap.width + kPadding * 2 > kSide || bitmap.height + kPadding * 2 > kSide) return nullptr;
  if (shelfX_ + bitmap.width + kPadding * 2 > kSide) {
    shelfY_ += shelfHeight_;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + bitmap.height + kPadding * 2 > kSide) {
    full_ = true;
    return nullptr;
  }
  const int x = shelfX_ + kPadding;
  const int y = shelfY_ + kPadding;
  // A glyph without pixels, such as a space, uploads nothing but is still recorded.
  if (bitmap.width > 0 && bitmap.height > 0) {
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE,
                    bitmap.coverage.data());
  }
  shelfX_ += bitmap.width + kPadding * 2;
  shelfHeight_ = std::max(shelfHeight_, bitmap.height + kPadding * 2);
  const float side = static_cast<float>(kSide);
  AtlasGlyph g;
  g.u0 = static_cast<float>(x) / side;
  g.v0 = static_cast<float>(y) / side;
  g.u1 = static_cast<float>(x + bitmap.width) / side;
  g.v1 = static_cast<float>(y + bitmap.height) / side;
  g.width = bitmap.width;
  g.height = bitmap.height;
  g.left = bitmap.left;
  g.top = bitmap.top;
  return &glyphs_.emplace(key, g).first->second;
}

}  // namespace rs::render
