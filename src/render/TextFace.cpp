/*
 * Lays out and rasterises text with a main font shaped by HarfBuzz and fallback fonts for
 * characters it lacks. `layout` splits the text at newlines, shapes and wraps each paragraph, and
 * caches the result by text, size, width and line count; `render` turns a glyph of such a layout
 * into a coverage bitmap. Both work on the same FreeType faces, whose current size is shared
 * state, so each sets the size it needs first. A glyph index means something only together with
 * its face number: 0 is the main font, k + 1 is fallback k.
 */
#include "render/TextFace.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <hb-ft.h>
#include <hb.h>

namespace rs::render {
namespace {

// Shaped layouts kept for reuse; a HUD redraws the same texts every frame.
constexpr std::size_t kLayoutCacheSize = 512;

/// The code point starting at byte `i` of UTF-8 `s`; 0xFFFD for a broken sequence.
char32_t codePointAt(std::string_view s, std::size_t i) {
  // Bytes past the end read as 0, so a sequence cut short stays inside `s`. The lead byte gives
  // the length and the following bytes six bits each: C3 A9 becomes (3 << 6) | 0x29 = 0xE9. A byte
  // that cannot lead a sequence gives 0xFFFD.
  const auto byte = [&](std::size_t k) { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u; };
  const unsigned c = byte(i);
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) return ((c & 0x1F) << 6) | (byte(i + 1) & 0x3F);
  if ((c & 0xF0) == 0xE0) return ((c & 0x0F) << 12) | ((byte(i + 1) & 0x3F) << 6) | (byte(i + 2) & 0x3F);
  if ((c & 0xF8) == 0xF0)
    return ((c & 0x07) << 18) | ((byte(i + 1) & 0x3F) << 12) | ((byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
  return 0xFFFD;
}

/// Lines may break on either side of ideographs, kana, hangul and their punctuation.
bool breaksAround(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }
// 0x3000, the ideographic space, also lies in the range of `breaksAround`, so callers must test
// for a space first. A no-break space is not listed and is laid out like a letter.
bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

struct TextFace::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  int pixelSize = 0;
  std::unordered_map<std::string, TextLayout> layouts;
  struct Fallback {
    FT_Face face = nullptr;
    int pixelSize = 0;
  };
  std::vector<Fallback> fallbacks;

  // The HarfBuzz font holds a reference to the main face, and the faces belong to the library, so
  // they are released in that order. The null checks serve an `open` that failed halfway.
  ~Impl() {
    if (buffer) hb_buffer_destroy(buffer);
    if (font) hb_font_destroy(font);
    for (Fallback& f : fallbacks) FT_Done_Face(f.face);
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }

  // HarfBuzz must be told of the new size, or it would go on shaping with the advances of the old
  // one.
  void setSize(int size) {
    if (size == pixelSize) return;
    pixelSize = size;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size));
    hb_ft_font_changed(font);
  }

  /// Face `index` (0 the main one) at `size`; null when there is no such face.
  FT_Face sized(std::uint8_t index, int size) {
    if (index == 0) {
      setSize(size);
      return face;
    }
    if (index > fallbacks.size()) return nullptr;
    Fallback& f = fallbacks[index - 1];
    if (f.pixelSize != size) {
      f.pixelSize = size;
      FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(size));
    }
    return f.face;
  }

  /// The first fallback that has `c`, with its glyph and its advance in pixels at the current size.
  bool fallbackGlyph(char32_t c, PlacedGlyph& glyph, float& advance) {
    for (std::size_t k = 0; k < fallbacks.size(); ++k) {
      const FT_UInt index = FT_Get_Char_Index(fallbacks[k].face, c);
      if (index == 0) continue;
      // A fallback may still be at another size from an earlier `render`, so it is brought to the
      // main font's size before its advance is read.
      FT_Face f = sized(static_cast<std::uint8_t>(k + 1), pixelSize);
      FT_Fixed scaled = 0;
      if (FT_Get_Advance(f, index, FT_LOAD_DEFAULT, &scaled) != 0) continue;
      glyph.glyph = index;
      glyph.face = static_cast<std::uint8_t>(k + 1);
      glyph.y = 0.0f;
      // FT_Get_Advance gives 16.16 fixed point here: 655360 is 10 pixels.
      advance = static_cast<float>(scaled) / 65536.0f;
      return true;
    }
    return false;
  }

  void shapeParagraph(std::string_view paragraph, float maxWidth, int maxLines, TextLayout& out) {
    // Appends the paragraph's lines to `out`, whose earlier paragraphs count towards `maxLines` as
    // well. Text that no longer fits is dropped.
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, paragraph.data(), static_cast<int>(paragraph.size()), 0,
                       static_cast<int>(paragraph.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);

    TextLine line;
    std::vector<float> starts;  // pen position where each glyph of `line` starts
    float pen = 0.0f;
    std::size_t breakAt = 0;    // glyphs kept on the line if it breaks at the last place it may
    float breakWidth = 0.0f;    // the line's width then
    bool afterIdeograph = false;
    const auto full = [&] { return static_cast<int>(out.lines.size()) >= maxLines; };
    // Ends the line at the last break place, or after all its glyphs when there is none, and
    // carries the rest over. With advances of 10 and a width of 45, "ab cd" overflows at d: two
    // glyphs stay with width 20, c moves from 30 to 0, and the pen goes from 40 to 10. `starts`
    // has no entries for spaces, so its indices match those of the glyphs.
    const auto wrap = [&] {
      const std::size_t keep = breakAt > 0 ? breakAt : line.glyphs.size();
      const float shift = keep < starts.size() ? starts[keep] : pen;
      TextLine next;
      std::vector<float> nextStarts;
      for (std::size_t k = keep; k < line.glyphs.size(); ++k) {
        PlacedGlyph moved = line.glyphs[k];
        moved.x -= shift;
        next.glyphs.push_back(moved);
        nextStarts.push_back(starts[k] - shift);
      }
      line.glyphs.resize(keep);
      line.width = breakAt > 0 ? breakWidth : pen;
      out.lines.push_back(std::move(line));
      line = std::move(next);
      starts = std::move(nextStarts);
      pen -= shift;
      breakAt = 0;
    };
    for (unsigned i = 0; i < count && !full(); ++i) {
      // `cluster` is the character's byte offset in the paragraph, while `codepoint` holds a glyph
      // index after shaping. Positions are in 1/64 pixel, so 640 is 10 pixels.
      const char32_t c = codePointAt(paragraph, info[i].cluster);
      float advance = static_cast<float>(pos[i].x_advance) / 64.0f;
      PlacedGlyph placed{info[i].codepoint, 0.0f, static_cast<float>(pos[i].y_offset) / 64.0f, 0};
      float xOffset = static_cast<float>(pos[i].x_offset) / 64.0f;
      // A character the main font lacks is drawn by the first fallback that has it.
      if (placed.glyph == 0 && fallbackGlyph(c, placed, advance)) xOffset = 0.0f;
      if (isSpace(c)) {
        // A space ends a word: the line may break after it, and a wrapped line never starts with one.
        if (line.glyphs.empty() && pen == 0.0f && !out.lines.empty()) continue;
        if (!line.glyphs.empty()) {
          breakAt = line.glyphs.size();
          breakWidth = pen;
        }
        pen += advance;
        afterIdeograph = false;
        continue;
      }
      // Noted before the overflow test, so that an ideograph that does not fit can itself move to
      // the next line.
      if ((breaksAround(c) || afterIdeograph) && !line.glyphs.empty()) {
        breakAt = line.glyphs.size();
        breakWidth = pen;
      }
      // A line without glyphs takes this one however wide it is; otherwise a narrow box would
      // produce empty lines without end.
      if (pen + advance > maxWidth && !line.glyphs.empty()) {
        wrap();
        if (full()) return;
      }
      starts.push_back(pen);
      placed.x = pen + xOffset;
      line.glyphs.push_back(placed);
      pen += advance;
      afterIdeograph = breaksAround(c);
    }
    if (full()) return;
    // An empty paragraph gets here with no glyphs and adds a line of width 0, which keeps blank
    // lines in the text.
    line.width = pen;
    out.lines.push_back(std::move(line));
  }
};

std::unique_ptr<TextFace> TextFace::open(const std::string& path, const std::string& family, std::string* error) {
  auto impl = std::make_unique<Impl>();
  const auto fail = [&](const std::string& why) -> std::unique_ptr<TextFace> {
    if (error) *error = why;
    return nullptr;
  };
  if (FT_Init_FreeType(&impl->library) != 0) return fail("FreeType could not start");
  FT_Face probe = nullptr;
  // Index -1 asks FreeType just for the number of faces in the file. Face 0 is used when no family
  // name matches.
  if (FT_New_Face(impl->library, path.c_str(), -1, &probe) != 0 || !probe)
    return fail("font not found or not a font: " + path);
  const FT_Long faces = probe->num_faces;
  FT_Done_Face(probe);
  FT_Long chosen = 0;
  for (FT_Long k = 0; k < faces; ++k) {
    FT_Face face = nullptr;
    if (FT_New_Face(impl->library, path.c_str(), k, &face) != 0) continue;
    const bool match = face->family_name && family == face->family_name;
    FT_Done_Face(face);
    if (match) {
      chosen = k;
      break;
    }
  }
  if (FT_New_Face(impl->library, path.c_str(), chosen, &impl->face) != 0) return fail("font cannot be read: " + path);
  // The size is set before the HarfBuzz font is made, which takes its scale from the face, and
  // `pixelSize` must agree or `setSize` would skip a needed change.
  FT_Set_Pixel_Sizes(impl->face, 0, 32);
  impl->pixelSize = 32;
  impl->font = hb_ft_font_create_referenced(impl->face);
  impl->buffer = hb_buffer_create();
  if (!hb_buffer_allocation_successful(impl->buffer)) return fail("HarfBuzz could not start");
  return std::unique_ptr<TextFace>(new TextFace(std::move(impl)));
}

TextFace::TextFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextFace::~TextFace() = default;

const TextLayout& TextFace::layout(const std::string& text, int pixelSize, float maxWidth, float maxHeight) {
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  if (!std::isfinite(maxWidth) || maxWidth < 1.0f) maxWidth = 1.0f;
  impl_->setSize(pixelSize);
  const FT_Size_Metrics& metrics = impl_->face->size->metrics;
  const float lineHeight = std::max(static_cast<float>(metrics.height) / 64.0f, 1.0f);
  // Whole lines that fit, but at least one: height 50 with lines of 19 gives 2. The limit of 1e7
  // keeps the conversion to int in range.
  const float fitting = std::isfinite(maxHeight) ? std::floor(std::min(maxHeight, 1e7f) / lineHeight) : 1.0f;
  const int maxLines = std::max(1, static_cast<int>(fitting));
  std::string key = text;
  key += '\0';
  // The width enters the key in whole pixels, so 200.2 and 200.9 share a layout.
  key += std::to_string(pixelSize) + ',' + std::to_string(static_cast<long long>(std::min(maxWidth, 1e9f))) + ',' +
         std::to_string(maxLines);
  if (auto it = impl_->layouts.find(key); it != impl_->layouts.end()) return it->second;
  if (impl_->layouts.size() >= kLayoutCacheSize) impl_->layouts.clear();

  TextLayout out;
  out.pixelSize = pixelSize;
  out.lineHeight = lineHeight;
  out.ascender = static_cast<float>(metrics.ascender) / 64.0f;
  std::string_view rest(text);
  while (static_cast<int>(out.lines.size()) < maxLines) {
    const auto end = rest.find('\n');
    impl_->shapeParagraph(rest.substr(0, end), maxWidth, maxLines, out);
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  // The reference points into the cache and holds until the cache is cleared, by a later `layout`
  // that finds it full or by `addFallback`.
  return impl_->layouts.emplace(std::move(key), std::move(out)).first->second;
}

bool TextFace::addFallback(const std::string& path) {
  // Glyph faces are numbered in one byte, the main font being 0.
  if (impl_->fallbacks.size() >= 255) return false;
  FT_Face face = nullptr;
  if (FT_New_Face(impl_->library, path.c_str(), 0, &face) != 0 || !face) return false;
  impl_->fallbacks.push_back({face, 0});
  // Cached layouts may hold missing-glyph boxes for characters that the new font has.
  impl_->layouts.clear();
  return true;
}

std::size_t TextFace::fallbackCount() const { return impl_->fallbacks.size(); }

std::pair<std::uint8_t, std::uint32_t> TextFace::faceFor(char32_t codePoint) const {
  if (const FT_UInt own = FT_Get_Char_Index(impl_->face, codePoint)) return {0, own};
  for (std::size_t k = 0; k < impl_->fallbacks.size(); ++k)
    if (const FT_UInt index = FT_Get_Char_Index(impl_->fallbacks[k].face, codePoint))
      return {static_cast<std::uint8_t>(k + 1), index};
  return {0, 0};
}

bool TextFace::render(std::uint32_t glyph, int pixelSize, GlyphBitmap& out, std::uint8_t faceIndex) {
  FT_Face face = impl_->sized(faceIndex, std::clamp(pixelSize, 1, kMaxPixelSize));
  if (!face) return false;
  if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return false;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  for (int row = 0; row < out.height; ++row) {
    // Rows lie `pitch` bytes apart, which can differ from the width, while `coverage` is packed
    // without gaps; hence the copy row by row.
    const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::copy(src, src + out.width, out.coverage.begin() + static_cast<std::ptrdiff_t>(row) * out.width);
  }
  return true;
}

std::uint32_t TextFace::glyphFor(char32_t codePoint) const { return FT_Get_Char_Index(impl_->face, codePoint); }

}  // namespace rs::render
