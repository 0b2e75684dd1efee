/*
 * Takes a snapshot of the HUD as a list of layers to draw, and finds what a pointer hits in that
 * same list. read() puts the name tags of the world in layer 0, then adds one layer for each
 * outermost canvas it walks over, filled by a LayerReader that turns widgets into items in drawing
 * order. pointerAt() goes through layers and items backwards, so what is drawn last is hit first.
 * Flat layers reach clip space through a scale and an offset in pixels, with y growing upwards.
 * Items point back at their scene objects, which must still exist when the pointer is tested.
 */
#include "render/HudPicture.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/media/RenderTexture.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Widgets.h"
#include "render/FrameBlend.h"
#include "render/SceneWalk.h"
#include "render/WorldPicture.h"

namespace rs::render {
namespace {

// The tints a button takes when it cannot be used and while it is held.
const glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
const glm::vec4 kPressedTint{0.72f, 0.72f, 0.72f, 1.0f};
const glm::vec4 kInputText{0.1f, 0.1f, 0.12f, 1.0f};
const glm::vec4 kInputHint{0.5f, 0.52f, 0.56f, 1.0f};
// Name tags keep their size up to this distance from the eye and shrink beyond it; past the last, none shows.
constexpr float kLabelFullSizeDistance = 8.0f;
constexpr float kLabelMaxDistance = 250.0f;
// The floor is reached at 8 / 0.3, about 27 units from the eye; from there to the last distance a
// tag keeps this size.
constexpr float kMinLabelScale = 0.3f;
// Label font sizes are meant for a screen of this height: on one 540 high they halve.
constexpr float kReferenceHeight = 1080.0f;
constexpr int kMapSegmentsPerRoute = 240;

// Needed beside the size test in addWidget, because comparisons with NaN are false and a NaN width
// would pass "width <= 0".
bool finite(const Rect& r) {
  return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Starts at the parent, so a canvas does not count as being above itself. A nested canvas gets no
// layer of its own.
bool hasCanvasAbove(const SceneObject& object) {
  for (const SceneObject* o = object.parent(); o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

// Starts at the object itself and returns the nearest map.
const Minimap* minimapAbove(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (const auto* map = o->getComponent<Minimap>()) return map;
  return nullptr;
}

// Does not look at `interactable`, so a disabled control is still reported as the pointer's
// target.
bool takesPointer(const SceneObject& object) {
  return object.getComponent<Button>() || object.getComponent<Slider>() || object.getComponent<InputField>();
}

glm::vec4 tint(const glm::vec4& colour, const glm::vec4& by) { return colour * by; }

/// The scenes name their avatar pictures "avatar", "avator", "endPanelPlayerAvatar", "recordAvatar" and the like.
bool isAvatar(const std::string& name) {
  // Leaving out the first letter lets one search match both "avatar" and "Avatar".
  return name.find("vatar") != std::string::npos || name.find("vator") != std::string::npos;
}

// Reads one canvas into one layer. It holds references to the layer, the canvas and the world, so
// it is meant to live only as long as the call that fills the layer.
class LayerReader {
 public:
  LayerReader(HudLayer& layer, const Canvas& canvas, glm::vec2 screen, const WorldPicture& world,
              const SceneObject* pressed, bool flatPicture)
      : layer_(layer), canvas_(canvas), screen_(screen), world_(world), pressed_(pressed), flatPicture_(flatPicture) {
    if (flatPicture_) {
      // Stretched widgets are measured against the canvas's own size, while a flat picture is laid
      // out in its reference resolution. The ratio converts between them: a canvas 960 wide under
      // a reference of 1920 gives 2. An empty side falls back to 1 to avoid dividing by zero.
      const Rect own = canvas.canvasSize(screen);
      const glm::vec2 picture = canvas.referenceResolution;
      pictureScale_ = {own.width > 0.0f ? picture.x / own.width : 1.0f, own.height > 0.0f ? picture.y / own.height : 1.0f};
      toCanvas_ = glm::inverse(canvas.object().localToWorld());
    }
  }

  // Items are drawn in the order they are pushed, so the icons held back until after the walk end
  // up on top.
  void read() {
    std::vector<const SceneObject*> userIcons;
    walkActive(canvas_.object(), [&](const SceneObject& object) {
      // The user's icon on a mini-map is drawn over every other, whatever order the icons were made in.
      const auto* icon = object.getComponent<MinimapIcon>();
      if (icon && icon->iconType() == 1) userIcons.push_back(&object);
      else visit(object);
      return true;
    });
    for (const SceneObject* icon : userIcons) visit(*icon);
  }

 private:
  void visit(const SceneObject& object) {
    // The tint covers the widgets on the button's own object, its picture included, but not those
    // on child objects.
    glm::vec4 objectTint{1.0f};
    if (const auto* button = object.getComponent<Button>()) {
      if (!button->interactable) objectTint = kDisabledTint;
      else if (&object == pressed_) objectTint = kPressedTint;
    }
    // Filled in as the components are passed, so a button knows of a raw image only when that is
    // listed before it; an Image is also looked up directly in addWidget.
    bool hasPicture = false;
    for (const auto& component : object.components()) {
      const auto* widget = dynamic_cast<const Widget*>(component.get());
      // The canvas is itself a widget but only frames the layer, so it is skipped.
      if (!widget || !widget->enabled || widget == &canvas_) continue;
      if (dynamic_cast<const Image*>(widget) || dynamic_cast<const RawImage*>(widget)) hasPicture = true;
      addWidget(*widget, objectTint, hasPicture);
    }
  }

  // Gives the widget's rectangle in the units of its layer: canvas units normally, reference units
  // for a flat picture.
  Rect rectOf(const Widget& widget) const {
    if (!flatPicture_) return widget.canvasRect(screen_);
    const RectTransform& t = widget.rect;
    // Anchors that differ mean the widget stretches with its parent, so its size comes from the
    // layout and not from sizeDelta alone.
    if (t.anchorMin != t.anchorMax) {
      const Rect r = widget.canvasRect(screen_);
      return {r.x * pictureScale_.x, r.y * pictureScale_.y, r.width * pictureScale_.x, r.height * pictureScale_.y};
    }
    // A flat game picture moves its pieces by their transforms: the object's place is the widget's pivot.
    const glm::vec3 at = glm::vec3(toCanvas_ * glm::vec4(widget.object().position(), 1.0f));
    const glm::vec2 size = t.sizeDelta;
    // Steps back from the pivot to the lower left corner: a 100 × 40 widget with its pivot at
    // (0.5, 0.5) placed at (300, 200) starts at (250, 180).
    return {at.x - size.x * t.pivot.x, at.y - size.y * t.pivot.y, size.x, size.y};
  }

  void addWidget(const Widget& widget, const glm::vec4& objectTint, bool objectHasPicture) {
    const Rect rect = rectOf(widget);
    // A widget without area gives no item, so it neither draws nor catches the pointer.
    if (!finite(rect) || rect.width <= 0.0f || rect.height <= 0.0f) return;
    HudItem item;
    item.rect = rect;
    item.colour = tint(widget.color, objectTint);
    item.object = &widget.object();
    if (const auto* text = dynamic_cast<const Text*>(&widget)) {
      addText(item, text->text, text->fontSize, widget.rect.pivot);
    } else if (const auto* image = dynamic_cast<const Image*>(&widget)) {
      addImage(item, *image);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(&widget)) {
      addRawImage(item, *raw);
    } else if (const auto* slider = dynamic_cast<const Slider*>(&widget)) {
      addSlider(item, *slider);
    } else if (const auto* input = dynamic_cast<const InputField*>(&widget)) {
      // Pushes a copy as the field's background; the item is then reused for the text, which must
      // come second to lie on top. The text gets its own colour, so it shows even when the
      // background is transparent.
      push(item);
      const bool hint = input->text.empty();
      item.colour = tint(hint ? kInputHint : kInputText, objectTint);
      // Inset a little from the field's left edge.
      item.rect.x += rect.height * 0.25f;
      // Takes off both insets, a quarter of the height on each side: a field 40 high loses 10 at
      // the left and 10 at the right.
      item.rect.width -= rect.height * 0.5f;
      // The font is 60% of the field's height, up to 40: a height of 50 gives 30, and one of 80
      // gives 40 instead of 48.
      addText(item, hint ? input->placeholder : input->text, static_cast<int>(std::min(rect.height * 0.6f, 40.0f)),
              {0.0f, 0.5f});
    } else if (dynamic_cast<const Button*>(&widget)) {
      // A button shows its picture; one without a picture shows its own colour.
      if (objectHasPicture || widget.object().getComponent<Image>()) return;
      item.shape = HudShape::Sprite;
      item.look = SpriteLook::of("button");
      push(std::move(item));
    } else if (dynamic_cast<const Panel*>(&widget) || dynamic_cast<const Popup*>(&widget)) {
      // Only panel names that have a look become sprites; others keep the item's default shape and
      // the widget's colour.
      if (const auto look = SpriteLook::ofPanel(widget.object().name())) {
        item.shape = HudShape::Sprite;
        item.look = *look;
      }
      push(std::move(item));
    }
  }

  void addText(HudItem item, const std::string& text, int fontSize, glm::vec2 align) {
    if (text.empty()) return;
    item.shape = HudShape::Text;
    item.text = text;
    item.fontSize = fontSize;
    item.align = align;
    push(std::move(item));
  }

  void addRawImage(HudItem item, const RawImage& raw) {
    item.texture = raw.texture;
    // A texture something renders into (a video's frame) is brought up to date before it is shown.
    if (RenderTexture* target = RenderTexture::owning(raw.texture.get())) {
      // A film at a crawl shows the blend of its two frames around the moment.
      item.texture = withNextFrame(*target, target->read());
      // Marks the item as live output, which isBackdrop looks for.
      item.rendered = true;
    }
    // A missing or empty texture turns into a plain fill in the widget's colour.
    const Texture* t = item.texture.get();
    item.shape = t && t->width > 0 && t->height > 0 ? HudShape::Picture : HudShape::Fill;
    // An avatar whose picture has not come (or never will) shows the placeholder picture.
    if (item.shape == HudShape::Fill && isAvatar(raw.object().name())) {
      item.shape = HudShape::Sprite;
      item.look = SpriteLook::of("avatarPlaceholder");
    }
    push(std::move(item));
  }

  void addImage(HudItem item, const Image& image) {
    item.shape = HudShape::Sprite;
    item.look = SpriteLook::of(image.sprite);
    const Rect rect = item.rect;
    // Pushes a copy, since the look is still needed below. The picture goes in before the routes
    // so that they are drawn over it.
    push(item);
    if (item.look.shape != SpriteShape::Map) return;
    if (const Minimap* map = minimapAbove(image.object())) addMapRoutes(*map, rect);
  }

  // The routes of the world drawn on the map picture, through the map's own world-to-map mapping.
  void addMapRoutes(const Minimap& map, const Rect& rect) {
    for (const Ribbon& ribbon : world_.ribbons) {
      const auto& points = *ribbon.points;
      if (points.empty()) continue;
      // Thins long routes to keep the number of lines down: 1200 points give a step of 5, and
      // routes of fewer than 480 points use every point.
      const std::size_t step = std::max<std::size_t>(1, points.size() / kMapSegmentsPerRoute);
      const auto onMap = [&](const glm::vec3& p) {
        // The map answers in fractions of its picture, which are then stretched over the picture's
        // rectangle.
        const glm::vec2 m = map.mapPoint(p);
        return glm::vec2(rect.x + m.x * rect.width, rect.y + m.y * rect.height);
      };
      glm::vec2 last = onMap(points.front());
      for (std::size_t i = step; i <= points.size(); i += step) {
        const bool closing = i >= points.size();
        if (closing && !ribbon.closed) break;
        const glm::vec2 next = onMap(points[closing ? 0 : i]);
        HudItem line;
        line.shape = HudShape::Line;
        line.from = last;
        line.to = next;
        line.thickness = 3.0f;
        line.colour = {0.85f, 0.85f, 0.8f, 0.9f};
        push(std::move(line));
        last = next;
      }
    }
  }

  void addSlider(HudItem item, const Slider& slider) {
    const float span = slider.maxValue - slider.minValue;
    item.shape = HudShape::Bar;
    // A range of 10 to 30 with the value at 15 gives 0.25. An empty or reversed range shows an
    // empty bar instead of dividing by zero.
    item.fraction = span > 0.0f ? std::clamp((slider.value - slider.minValue) / span, 0.0f, 1.0f) : 0.0f;
    // clamp lets NaN through, because its comparisons with NaN are false.
    if (!std::isfinite(item.fraction)) item.fraction = 0.0f;
    push(std::move(item));
  }

  // Drops what would not be seen. As pointerAt searches the same list, a fully transparent widget
  // does not catch the pointer either.
  void push(HudItem item) {
    if (item.colour.a <= 0.0f && item.shape != HudShape::Sprite) return;
    // A sprite's visibility depends on the widget's alpha times the look's, and a look with a
    // symbol is kept even when that product is zero.
    if (item.shape == HudShape::Sprite && item.colour.a * item.look.colour.a <= 0.0f && item.look.symbol.empty()) return;
    layer_.items.push_back(std::move(item));
  }

  HudLayer& layer_;
  const Canvas& canvas_;
  glm::vec2 screen_;
  const WorldPicture& world_;
  const SceneObject* pressed_;
  bool flatPicture_;
  glm::vec2 pictureScale_{1.0f};
  glm::mat4 toCanvas_{1.0f};
};

glm::mat4 flatToClip(const HudLayer& layer, int width, int height) {
  const glm::mat4 ortho = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height));
  return glm::scale(glm::translate(ortho, glm::vec3(layer.offset, 0.0f)), glm::vec3(layer.scale, layer.scale, 1.0f));
}

/// About how wide a one-line text of `fontPixels` is: ideographs a full size, other characters a little over half.
float estimatedWidth(const std::string& text, float fontPixels) {
  float units = 0.0f;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The first byte of a UTF-8 character tells its length. Characters of three or four bytes
    // count as full width: two Latin letters and one ideograph make 2.16 units, or 43.2 pixels at
    // a font of 20.
    const std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 4;
    units += length >= 3 ? 1.0f : 0.58f;
    i += length;
  }
  return units * fontPixels;
}

// Works in two passes: the first projects and sizes the visible labels, the second places them
// from near to far. The layer is in screen pixels, and without a camera it stays empty.
HudLayer nameTags(const WorldPicture& world, int width, int height) {
  HudLayer layer;
  if (!world.camera) return layer;
  const float hudScale = static_cast<float>(height) / kReferenceHeight;
  struct Tag {
    const WorldLabel* label;
    glm::vec2 at;
    float distance;
    float fontPixels;
    float halfWidth;
  };
  std::vector<Tag> tags;
  for (const WorldLabel& label : world.labels) {
    const auto at = world.camera->project(label.position, width, height);
    // A depth outside 0 to 1 lies outside the camera's near and far range.
    if (!at || at->z <= 0.0f || at->z >= 1.0f) continue;
    const float distance = glm::distance(world.camera->position, label.position);
    if (distance > kLabelMaxDistance) continue;
    // At 16 units the factor is 0.5; at 40 it would be 0.2 and is raised to 0.3. The lower bound
    // on the distance prevents a division by zero at the eye.
    const float shrink = std::clamp(kLabelFullSizeDistance / std::max(distance, 0.01f), kMinLabelScale, 1.0f);
    // A label of size 30 on a screen 720 high, 16 units away, gets 30 × 0.667 × 0.5 = 10 pixels.
    const float fontPixels = static_cast<float>(label.fontSize) * hudScale * shrink;
    tags.push_back({&label, {at->x, at->y}, distance, fontPixels, estimatedWidth(label.text, fontPixels) * 0.5f});
  }
  // Nearer tags keep their places; a farther one that would overlap one already placed moves up above it.
  std::stable_sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.distance < b.distance; });
  std::vector<Rect> placed;
  for (Tag& tag : tags) {
    const float halfHeight = tag.fontPixels * 0.65f;
    // Each hit lifts the tag clear above the box it met, and it only ever moves up, so no box is
    // met twice. One round per placed box plus a last look is therefore enough.
    for (std::size_t round = 0; round <= placed.size(); ++round) {
      const Rect* hit = nullptr;
      for (const Rect& r : placed)
        if (std::fabs(tag.at.x - (r.x + r.width * 0.5f)) < tag.halfWidth + r.width * 0.5f &&
            std::fabs(tag.at.y - (r.y + r.height * 0.5f)) < halfHeight + r.height * 0.5f) {
          hit = &r;
          break;
        }
      if (!hit) break;
      tag.at.y = hit->y + hit->height + halfHeight + 1.0f;
    }
    // Later tags are tested against this estimated box, not against the wider rectangle given to
    // the item below.
    placed.push_back({tag.at.x - tag.halfWidth, tag.at.y - halfHeight, tag.halfWidth * 2.0f, halfHeight * 2.0f});
    HudItem item;
    item.shape = HudShape::Text;
    item.text = tag.label->text;
    item.colour = tag.label->colour;
    item.fontSize = std::max(1, static_cast<int>(std::lround(tag.fontPixels)));
    item.rect = {tag.at.x - tag.fontPixels * 8.0f, tag.at.y - tag.fontPixels, tag.fontPixels * 16.0f,
                 tag.fontPixels * 2.0f};
    layer.items.push_back(std::move(item));
  }
  return layer;
}

bool isBackdrop(const HudLayer& layer, const Canvas& canvas) {
  // The test for an empty layer is needed because all_of is true for an empty list.
  if (canvas.renderMode != CanvasRenderMode::ScreenSpace || layer.items.empty()) return false;
  return std::all_of(layer.items.begin(), layer.items.end(),
                     [](const HudItem& item) { return item.shape == HudShape::Picture && item.rendered; });
}

}  // namespace

HudPicture HudPicture::read(int width, int height, const WorldPicture& world, const SceneObject* pressed) {
  HudPicture picture;
  picture.width = width;
  picture.height = height;
  // A view without area gets no layers, not even the one for name tags; pointerAt copes with that.
  if (width <= 0 || height <= 0) return picture;
  const glm::vec2 screen{static_cast<float>(width), static_cast<float>(height)};
  HudLayer tags = nameTags(world, width, height);
  tags.toClip = flatToClip(tags, width, height);
  // Pushed even when it holds no tags, because pointerAt takes index 0 to be this layer.
  picture.layers.push_back(std::move(tags));

  walkScenes([&](const SceneObject& object) {
    const auto* canvas = object.getComponent<Canvas>();
    if (!canvas || hasCanvasAbove(object)) return true;
    HudLayer layer;
    // A world-space canvas is placed in 3D only when the scene has a camera to view it; otherwise
    // it is shown as a flat picture.
    const bool world3d = canvas->renderMode == CanvasRenderMode::WorldSpace && world.sceneCamera && world.camera;
    const bool flatPicture = canvas->renderMode == CanvasRenderMode::WorldSpace && !world3d;
    if (world3d) {
      layer.placement = LayerPlacement::World;
      const Rect own = canvas->canvasSize(screen);
      // Canvas units start at the lower left corner, while the object's origin is at the pivot. A
      // 200 × 100 canvas with a centred pivot is moved by (-100, -50) before the object's own
      // transform applies.
      const glm::vec3 pivot{own.width * canvas->rect.pivot.x, own.height * canvas->rect.pivot.y, 0.0f};
      layer.toClip = world.camera->projection * world.camera->view * glm::translate(object.localToWorld(), -pivot);
    } else if (flatPicture) {
      // A world-space canvas no camera looks at is a flat game picture: fitted to the view, kept in proportion.
      const glm::vec2 size = canvas->referenceResolution;
      // The smaller ratio makes the whole picture fit: 1920 × 1080 on a 1280 × 960 view scales by
      // 0.667 to 1280 × 720, and the offset leaves 120 pixels free below and above.
      layer.scale = size.x > 0.0f && size.y > 0.0f ? std::min(screen.x / size.x, screen.y / size.y) : 1.0f;
      layer.offset = (screen - size * layer.scale) * 0.5f;
      layer.toClip = flatToClip(layer, width, height);
    } else {
      layer.scale = canvas->scaleFactor(screen);
      layer.toClip = flatToClip(layer, width, height);
    }
    LayerReader(layer, *canvas, screen, world, pressed, flatPicture).read();
    // Must follow the read, since it judges the items just collected.
    layer.backdrop = isBackdrop(layer, *canvas);
    picture.layers.push_back(std::move(layer));
    return false;
  });
  return picture;
}

// Expects the pixel in the layers' own convention, with y growing upwards. The answer holds the
// control that was hit, if there is one, and whether the HUD caught the pointer.
PointerTarget HudPicture::pointerAt(glm::vec2 pixel) const {
  // The name tags belong to the world: only the canvases' layers, topmost first, catch the pointer.
  for (std::size_t l = layers.size(); l-- > 1;) {
    const HudLayer& layer = layers[l];
    // A screen behind the world is the world's for the pointer too: a press there is a tap on the world.
    if (layer.placement != LayerPlacement::Flat || layer.backdrop) continue;
    for (std::size_t i = layer.items.size(); i-- > 0;) {
      const HudItem& item = layer.items[i];
      if (!item.object || item.shape == HudShape::Line) continue;
      const Rect r = layer.pixels(item.rect);
      if (pixel.x < r.x || pixel.y < r.y || pixel.x > r.x + r.width || pixel.y > r.y + r.height) continue;
      // Climbs from the item to the nearest control, so a press on a button's caption finds the
      // button. The climb ends at the canvas.
      for (const SceneObject* o = item.object; o; o = o->parent()) {
        if (takesPointer(*o)) return {o, true};
        if (o->getComponent<Canvas>()) break;
      }
      // A widget that belongs to no control still blocks what lies behind it.
      return {nullptr, true};
    }
  }
  return {};
}

}  // namespace rs::render
