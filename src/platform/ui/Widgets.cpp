/*
 * Works out where widgets lie in canvas units, writes their state into JSON dumps and passes input
 * on to listeners. A widget's rectangle depends on that of its nearest ancestor with a widget, so
 * the layout recurses upwards until it meets a canvas or runs out of parents. A screen canvas
 * takes its size from the screen pixels divided by its scale factor. The input methods that change
 * a value store it before calling the listeners.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"

namespace rs {

// Channels are not clamped: 51 gives 0.2, and 510 would give 2.
glm::vec4 rgba255(int r, int g, int b, int a) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          static_cast<float>(a) / 255.0f};
}

void Widget::describe(nlohmann::ordered_json& out) const {
  out["color"] = {color.r, color.g, color.b, color.a};
}

Widget& Widget::place(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.pivot = pivot;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return *this;
}

namespace {

glm::vec2 screenNow() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

}  // namespace

Rect Widget::canvasRect() const { return canvasRect(screenNow()); }

Rect Widget::canvasRect(glm::vec2 screenPixels) const {
  // A canvas ends the recursion, as its size does not depend on a parent.
  if (auto* canvas = dynamic_cast<const Canvas*>(this)) return canvas->canvasSize(screenPixels);
  Rect parent{0, 0, 1920, 1080};
  // The search starts at the parent object, so several widgets on one object share the same parent
  // rectangle instead of nesting.
  for (SceneObject* p = object().parent(); p; p = p->parent()) {
    if (auto* w = p->getComponent<Widget>()) {
      parent = w->canvasRect(screenPixels);
      break;
    }
  }
  const float minX = parent.x + parent.width * rect.anchorMin.x;
  const float minY = parent.y + parent.height * rect.anchorMin.y;
  const float maxX = parent.x + parent.width * rect.anchorMax.x;
  const float maxY = parent.y + parent.height * rect.anchorMax.y;
  // The size is added to the span between the anchors: anchors 0 and 1 in a 1920 wide parent with
  // a size of -40 give 1880, while equal anchors give the size itself.
  const float width = (maxX - minX) + rect.sizeDelta.x;
  const float height = (maxY - minY) + rect.sizeDelta.y;
  const float pivotX = minX + (maxX - minX) * rect.pivot.x + rect.anchoredPosition.x;
  const float pivotY = minY + (maxY - minY) * rect.pivot.y + rect.anchoredPosition.y;
  // Steps back from the pivot to the lower-left corner: a centred 100 × 100 widget in a 1920 ×
  // 1080 parent has its pivot at 960, 540 and its corner at 910, 490.
  return {pivotX - width * rect.pivot.x, pivotY - height * rect.pivot.y, width, height};
}

void Text::describe(nlohmann::ordered_json& out) const {
  // The widget's own key is written first because ordered_json keeps insertion order in the dump.
  out["text"] = text;
  Widget::describe(out);
}

void Image::describe(nlohmann::ordered_json& out) const {
  out["sprite"] = sprite;
  Widget::describe(out);
}

void RawImage::describe(nlohmann::ordered_json& out) const {
  out["sprite"] = texture ? source : std::string();
  Widget::describe(out);
}

void Button::describe(nlohmann::ordered_json& out) const {
  out["interactable"] = interactable;
  // A colour already in the entry is kept, not replaced by the button's own.
  if (!out.contains("color")) Widget::describe(out);
}

void Button::click() {
  // Iterates over a copy, so a listener may add or remove listeners without invalidating the loop.
  auto listeners = onClick;
  for (auto& listener : listeners) Engine::guarded("Button", object().name(), listener);
}

void Slider::describe(nlohmann::ordered_json& out) const {
  out["value"] = value;
  Widget::describe(out);
}

void Slider::setValue(float v) {
  const float clamped = std::clamp(v, minValue, maxValue);
  // Compared after clamping, so pushing further past an end raises no event: at a maximum of 1,
  // setting 5 changes nothing.
  if (clamped == value) return;
  value = clamped;
  auto listeners = onValueChanged;
  for (auto& listener : listeners) listener(value);
}

void InputField::describe(nlohmann::ordered_json& out) const {
  out["text"] = text;
  Widget::describe(out);
}

void InputField::type(const std::string& t) {
  // Listeners are called even when the text is unchanged, unlike the slider's.
  text = t;
  auto listeners = onValueChanged;
  for (auto& listener : listeners) listener(text);
}

void InputField::submit() {
  auto listeners = onSubmit;
  for (auto& listener : listeners) listener(text);
}

void Canvas::describe(nlohmann::ordered_json& out) const {
  out["renderMode"] = renderMode == CanvasRenderMode::ScreenSpace ? "screen" : "world";
}

float Canvas::scaleFactor() const { return scaleFactor(screenNow()); }

// Blends the two ratios as logarithms: a match of 0 follows the width, 1 the height. At 0.5,
// double the width and half the height cancel out to a scale of 1.
float Canvas::scaleFactor(glm::vec2 screenPixels) const {
  const float w = screenPixels.x / referenceResolution.x;
  const float h = screenPixels.y / referenceResolution.y;
  return std::pow(2.0f, std::log2(w) * (1.0f - matchWidthOrHeight) + std::log2(h) * matchWidthOrHeight);
}

Rect Canvas::canvasSize() const { return canvasSize(screenNow()); }

Rect Canvas::canvasSize(glm::vec2 screenPixels) const {
  // A canvas in the world has the size it was given; only a screen canvas follows the screen.
  if (renderMode == CanvasRenderMode::WorldSpace) return {0, 0, rect.sizeDelta.x, rect.sizeDelta.y};
  // At a scale of 2, a 3840 × 2160 screen measures 1920 × 1080 canvas units.
  const float scale = scaleFactor(screenPixels);
  return {0, 0, screenPixels.x / scale, screenPixels.y / scale};
}

}  // namespace rs
