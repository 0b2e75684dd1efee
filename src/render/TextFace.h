// One font face: texts shaped with HarfBuzz into lines of glyphs, and glyphs rendered by FreeType.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rs::render {

/// A glyph placed on its line: its index in its face (0 the main font, 1.. its fallbacks in order) and its pen
/// position in pixels from the line's start.
struct PlacedGlyph {
  std::uint32_t glyph = 0;
  float x = 0.0f;
  float y = 0.0f;
  std::uint8_t face = 0;
};

struct TextLine {
  std::vector<PlacedGlyph> glyphs;
  float width = 0.0f;  ///< pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  int pixelSize = 0;
  float lineHeight = 0.0f;  ///< pixels from one baseline to the next
  float ascender = 0.0f;    ///< pixels from a line's top to its baseline
};

/// A glyph's coverage bitmap: one byte a pixel, rows from the top, placed `left`, `top` from the pen.
struct GlyphBitmap {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  std::vector<std::uint8_t> coverage;
};

class TextFace {
 public:
  /// The largest pixel size glyphs are rendered at; larger texts are scaled up from it.
  static constexpr int kMaxPixelSize = 256;

  /// Opens the face of family `family` in the font file at `path` (the first face when none has that family).
  /// Null when the file is missing or no font; `error` says why.
  static std::unique_ptr<TextFace> open(const std::string& path, const std::string& family, std::string* error);
  /// Adds the font file at `path` to the fallbacks asked, in the order added, for characters the main font lacks;
  /// false (and nothing added) when it is missing or no font.
  bool addFallback(const std::string& path);
  /// How many fallbacks were added.
  std::size_t fallbackCount() const;
  ~TextFace();
  TextFace(const TextFace&) = delete;
  TextFace& operator=(const TextFace&) = delete;

  /// Lays `text` (UTF-8; "\n" starts a line) out at `pixelSize` (1..kMaxPixelSize) in lines no wider than
  /// `maxWidth` pixels, breaking at spaces and around CJK characters, and keeps the lines that fit in `maxHeight`
  /// pixels (at least one). The result stays valid until the next call.
  const TextLayout& layout(const std::string& text, int pixelSize, float maxWidth, float maxHeight);
  /// Renders glyph `glyph` of face `face` (0 the main font, 1.. the fallbacks) at `pixelSize`; false when it
  /// cannot.
  bool render(std::uint32_t glyph, int pixelSize, GlyphBitmap& out, std::uint8_t face = 0);
  /// The main font's glyph for a code point; 0 (the missing-glyph box) when it has none.
  std::uint32_t glyphFor(char32_t codePoint) const;
  /// The face (0 main, 1.. fallbacks) that draws a code point, and its glyph there; {0, 0} when none has it.
  std::pair<std::uint8_t, std::uint32_t> faceFor(char32_t codePoint) const;

 private:
  struct Impl;
  explicit TextFace(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs::render
