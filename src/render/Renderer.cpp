/*
 * Paints a frame in three passes: the scene is read into a world picture and a HUD picture, then
 * backdrop layers, the world if it has a camera, and the remaining layers are drawn in that order.
 * HUD items become shapes, lines, pictures and glyphs handed to the UiPainter, which is flushed
 * before blending is switched off, before the atlas is cleared and before a picture is uploaded.
 * Picture textures are cached by the address of their source, compared by content hash, and
 * deleted at the end of a frame that did not use them.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "platform/media/Texture.h"
#include "render/GlyphAtlas.h"
#include "render/HudPicture.h"
#include "render/TextFace.h"
#include "render/UiPainter.h"
#include "render/WorldPainter.h"
#include "render/WorldPicture.h"

namespace rs::render {
namespace {

const glm::vec4 kBarTrack{0.0f, 0.0f, 0.0f, 0.45f};
const glm::vec3 kNoWorld{0.08f, 0.09f, 0.12f};
// Pictures up to this size are checked in full each frame for pixels written since; larger ones by every 16th row.
constexpr std::size_t kFullHashBytes = 1u << 20;

// Mixes the pixels eight bytes at a time by xor and multiply. The caller has checked that `rgba`
// holds width × height × 4 bytes, which the row offsets rely on. A 512 × 512 picture is exactly 1
// MiB and is read whole; a 1024 × 1024 one is read at 64 of its rows.
std::uint64_t contentHash(const Texture& t) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  const auto mix = [&](const std::uint8_t* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, p + i, 8);
      h = (h ^ word) * 0x100000001b3ull;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  };
  const std::size_t row = static_cast<std::size_t>(t.width) * 4;
  if (t.rgba.size() <= kFullHashBytes) {
    mix(t.rgba.data(), t.rgba.size());
    return h;
  }
  for (std::size_t y = 0; y < static_cast<std::size_t>(t.height); y += 16) mix(t.rgba.data() + y * row, row);
  return h;
}

float spriteRadius(SpriteShape shape, const Rect& r) {
  const float side = std::min(r.width, r.height);
  if (shape == SpriteShape::RoundedBox) return side * 0.2f;
  if (shape == SpriteShape::Map) return side * 0.05f;
  return 0.0f;
}

UiShape uiShapeOf(SpriteShape shape) {
  switch (shape) {
    case SpriteShape::Disc: return UiShape::Disc;
    case SpriteShape::Ring: return UiShape::Ring;
    case SpriteShape::Fish: return UiShape::Fish;
    case SpriteShape::Water: return UiShape::Water;
    case SpriteShape::RoundedBox:
    case SpriteShape::Box:
    case SpriteShape::Map: break;
  }
  return UiShape::Box;
}

/// Pixels per layer unit where a world-space layer's origin is seen; 0 when it is behind the eye.
float worldLayerScale(const HudLayer& layer, int width, int height) {
  // The origin and the point one unit along x are projected, and their distance in pixels is the
  // scale. Clip positions run from -1 to 1 after the division, hence the half: in a frame 800
  // pixels wide, x of 0 and 0.1 lie 40 pixels apart.
  const glm::vec4 a = layer.toClip * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  const glm::vec4 b = layer.toClip * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
  if (a.w <= 0.0f || b.w <= 0.0f) return 0.0f;
  const glm::vec2 pa = glm::vec2(a) / a.w * glm::vec2(width, height) * 0.5f;
  const glm::vec2 pb = glm::vec2(b) / b.w * glm::vec2(width, height) * 0.5f;
  // The cap limits how finely text is rasterised; drawText divides the scale out again, so the
  // size of the text on its layer stays the same.
  return std::clamp(glm::distance(pa, pb), 0.0f, 100.0f);
}

}  // namespace

struct Renderer::Impl {
  RenderSettings settings;
  std::unique_ptr<TextFace> face;
  GlyphAtlas atlas;
  UiPainter ui;
  WorldPainter world;
  GLint maxTextureSide = 0;
  // A GL texture and what was last uploaded to it. `source` does not keep the pixels alive; it
  // tells a new Texture from an earlier one that had the same address.
  struct CachedPicture {
    GLuint id = 0;
    std::weak_ptr<const Texture> source;
    int width = 0;
    int height = 0;
    std::uint64_t hash = 0;
    bool used = false;
  };
  std::unordered_map<const Texture*, CachedPicture> pictures;
  // Kept from frame to frame, so that a viewer drawing every frame reuses its storage.
  WorldPicture worldPicture;
  // Outlives `problems`, which takeProblems empties, so a problem met in every frame is reported
  // once.
  std::set<std::string> said;
  std::vector<std::string> problems;
  int width = 0;
  int height = 0;

  explicit Impl(const RenderSettings& s) : settings(s) {
    std::string error;
    face = TextFace::open(settings.fontPath, settings.fontFamily, &error);
    if (!face) problem(error + "; texts are not drawn");
    if (face) addFallbacks();
    if (!ui.ok()) problem(ui.error());
    if (!world.ok()) problem(world.error());
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide);
  }

  ~Impl() {
    for (auto& [key, picture] : pictures) glDeleteTextures(1, &picture.id);
  }

  void addFallbacks() {
    for (const std::string& path : settings.fallbackPaths) face->addFallback(path);
    if (face->fallbackCount() == 0 && !settings.fallbackPaths.empty())
      problem("no symbol font found (fonts-noto-core or fonts-symbola): symbols the main font lacks show as boxes");
  }

  void problem(const std::string& what) {
    if (said.insert(what).second) problems.push_back(what);
  }

  void draw(int w, int h, const SceneObject* pressed) {
    width = w;
    height = h;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    WorldPicture::read(aspect, worldPicture);
    const HudPicture hud = HudPicture::read(w, h, worldPicture, pressed);
    glViewport(0, 0, w, h);
    const glm::vec3 clear = !worldPicture.camera ? kNoWorld : worldPicture.sky ? WorldPainter::kSky : worldPicture.clearColour;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The marks are cleared before the passes; pictureFor sets them again, and what stays unmarked
    // is released below.
    for (auto& [key, picture] : pictures) picture.used = false;
    // The screens behind the world, the world, then every other canvas over it.
    drawLayers(hud, true);
    if (worldPicture.camera) world.draw(worldPicture);
    drawLayers(hud, false);
    releaseUnusedPictures();
  }

  void drawLayers(const HudPicture& hud, bool backdrops) {
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the frame stays opaque: alpha 0.5 over 1 gives 0.5 + 1 ×
    // 0.5 = 1, where GL_SRC_ALPHA for both would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const HudLayer& layer : hud.layers)
      if (layer.backdrop == backdrops) drawLayer(layer);
    // Must come before blending is disabled and before the next pass, or queued items would be
    // drawn with the wrong state or in the wrong order.
    ui.flush();
    glDisable(GL_BLEND);
  }

  void drawLayer(const HudLayer& layer) {
    const float pixelsPerUnit = layer.placement == LayerPlacement::Flat ? layer.scale : worldLayerScale(layer, width, height);
    ui.begin(layer.toClip, atlas.texture());
    for (const HudItem& item : layer.items) drawItem(layer, item, pixelsPerUnit);
  }

  bool offScreen(const HudLayer& layer, const Rect& r) const {
    if (layer.placement != LayerPlacement::Flat) return false;
    const Rect p = layer.pixels(r);
    return p.x > static_cast<float>(width) || p.y > static_cast<float>(height) || p.x + p.width < 0.0f ||
           p.y + p.height < 0.0f;
  }

  void drawItem(const HudLayer& layer, const HudItem& item, float pixelsPerUnit) {
    // A line is placed by `from` and `to`, so its rect is not asked where it is.
    if (item.shape != HudShape::Line && offScreen(layer, item.rect)) return;
    switch (item.shape) {
      case HudShape::Fill: ui.shape(item.rect, item.colour, UiShape::Box); return;
      case HudShape::Sprite: drawSprite(item, pixelsPerUnit); return;
      case HudShape::Picture:
        if (const GLuint id = pictureFor(item.texture)) ui.picture(item.rect, id, item.colour);
        return;
      case HudShape::Text:
        drawText(item.rect, item.text, static_cast<float>(item.fontSize), item.colour, item.align, pixelsPerUnit);
        return;
      case HudShape::Line: ui.line(item.from, item.to, item.thickness, item.colour); return;
      case HudShape::Bar: drawBar(item); return;
    }
  }

  void drawSprite(const HudItem& item, float pixelsPerUnit) {
    const SpriteLook& look = item.look;
    const glm::vec4 colour = look.colour * item.colour;
    // A look with a transparent shape, such as "heart", skips the shape and still draws its
    // symbol.
    if (colour.a > 0.0f) ui.shape(item.rect, colour, uiShapeOf(look.shape), spriteRadius(look.shape, item.rect));
    if (look.symbol.empty()) return;
    const float size = std::min(item.rect.width, item.rect.height) * 0.62f;
    // The symbol keeps its own colour and takes just the item's alpha, so it fades with the item
    // but is not tinted by it.
    drawText(item.rect, look.symbol, size, look.symbolColour * glm::vec4(1, 1, 1, item.colour.a), {0.5f, 0.5f},
             pixelsPerUnit);
  }

  // Lays the filled part over a full-width track: a bar 200 wide at fraction 0.25 fills 50 from
  // the left. Half the height as radius rounds the ends.
  void drawBar(const HudItem& item) {
    const float radius = item.rect.height * 0.5f;
    ui.shape(item.rect, kBarTrack, UiShape::Box, radius);
    if (item.fraction <= 0.0f) return;
    const Rect filled{item.rect.x, item.rect.y, item.rect.width * item.fraction, item.rect.height};
    ui.shape(filled, item.colour, UiShape::Box, radius);
  }

  void drawText(const Rect& rect, const std::string& text, float fontSize, const glm::vec4& colour, glm::vec2 align,
                float pixelsPerUnit) {
    // The negated comparisons turn NaN away too.
    if (!face || text.empty() || !(pixelsPerUnit > 0.0f) || !(fontSize > 0.0f)) return;
    // Glyphs are rasterised at the size they have on screen, placed in raster pixels, then scaled
    // back to layer units. Font size 20 at 1.5 pixels per unit wants 30 pixels; at raster 30 one
    // raster pixel is 30 / 30 / 1.5 = 0.667 units, so a rect 200 wide is 300 raster pixels.
    const float wanted = fontSize * pixelsPerUnit;
    if (wanted < 1.0f || !std::isfinite(wanted)) return;
    const int raster = std::clamp(static_cast<int>(std::lround(std::min(wanted, 1e6f))), 1, TextFace::kMaxPixelSize);
    // Raster pixels to layer units: texts larger than the largest raster size are scaled up from it.
    const float unit = wanted / static_cast<float>(raster) / pixelsPerUnit;
    const float boxWidth = rect.width / unit;
    const float boxHeight = rect.height / unit;
    const TextLayout& layout = face->layout(text, raster, boxWidth, boxHeight);
    const float block = layout.lineHeight * static_cast<float>(layout.lines.size());
    // y counts up from the bottom of the box. Box 100, block 40 and align.y 0.5 put the top at 100
    // - 60 × 0.5 = 70; align.y 1 puts it at 100 and 0 at 40.
    const float top = boxHeight - (boxHeight - block) * (1.0f - align.y);
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
      const TextLine& line = layout.lines[i];
      const float baseline = top - layout.ascender - layout.lineHeight * static_cast<float>(i);
      const float start = (boxWidth - line.width) * align.x;
      for (const PlacedGlyph& placed : line.glyphs) {
        const AtlasGlyph* g = glyph(placed.glyph, raster, placed.face);
        if (!g || g->width == 0 || g->height == 0) continue;
        const float x = start + placed.x + static_cast<float>(g->left);
        const float y = baseline + placed.y + static_cast<float>(g->top) - static_cast<float>(g->height);
        const Rect quad{rect.x + x * unit, rect.y + y * unit, static_cast<float>(g->width) * unit,
                        static_cast<float>(g->height) * unit};
        ui.glyph(quad, {g->u0, g->v0}, {g->u1, g->v1}, colour, rect);
      }
    }
  }

  const AtlasGlyph* glyph(std::uint32_t index, int raster, std::uint8_t faceIndex) {
    const AtlasGlyph* g = atlas.find(*face, index, raster, faceIndex);
    // Null with room left means that the glyph cannot be had, so clearing would not help. Do not
    // keep a pointer from an earlier call across this one, which may clear the atlas.
    if (g || !atlas.full()) return g;
    // Out of room: draw what uses the atlas now, then start it again.
    ui.flush();
    atlas.clear();
    return atlas.find(*face, index, raster, faceIndex);
  }

  GLuint pictureFor(const std::shared_ptr<const Texture>& texture) {
    if (!texture) return 0;
    const Texture& t = *texture;
    const std::size_t expected = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height) * 4;
    const std::string size = std::to_string(t.width) + " x " + std::to_string(t.height);
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() != expected) {
      problem("picture of " + size + " pixels holds " + std::to_string(t.rgba.size()) + " bytes: not shown");
      return 0;
    }
    if (t.width > maxTextureSide || t.height > maxTextureSide) {
      problem("picture of " + size + " pixels exceeds the GL limit of " + std::to_string(maxTextureSide) +
              " pixels per side: not shown");
      return 0;
    }
    CachedPicture& cached = pictures[&t];
    const std::uint64_t hash = contentHash(t);
    // The lock catches an address reused by another Texture, and the hash catches pixels rewritten
    // in place.
    const bool fresh = cached.id != 0 && cached.source.lock() == texture && cached.width == t.width &&
                       cached.height == t.height && cached.hash == hash;
    if (!fresh) upload(cached, texture, hash);
    cached.used = true;
    return cached.id;
  }

  void upload(CachedPicture& cached, const std::shared_ptr<const Texture>& texture, std::uint64_t hash) {
    if (cached.id == 0) glGenTextures(1, &cached.id);
    // Queued items may still need the old pixels of this texture, so they are drawn before it is
    // rebound and replaced.
    ui.flush();
    glBindTexture(GL_TEXTURE_2D, cached.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width, texture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture->rgba.data());
    // Only level 0 is uploaded; the default minifying filter wants mipmaps, and the texture would
    // be incomplete with it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cached.source = texture;
    cached.width = texture->width;
    cached.height = texture->height;
    cached.hash = hash;
  }

  void releaseUnusedPictures() {
    for (auto it = pictures.begin(); it != pictures.end();) {
      if (it->second.used) {
        ++it;
        continue;
      }
      glDeleteTextures(1, &it->second.id);
      it = pictures.erase(it);
    }
  }
};

Renderer::Renderer(const RenderSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
Renderer::~Renderer() = default;

bool Renderer::ok() const { return impl_->ui.ok() && impl_->world.ok(); }

void Renderer::draw(int width, int height, const SceneObject* pressed) {
  // Also keeps the aspect division in Impl::draw from a zero height.
  if (width <= 0 || height <= 0) return;
  impl_->draw(width, height, pressed);
}

std::vector<std::string> Renderer::takeProblems() { return std::exchange(impl_->problems, {}); }

}  // namespace rs::render
