// Widgets: components with state and events, each placed in a rectangle of its canvas.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace rs {

/// Placement of a widget in its parent's rectangle, in canvas units (the canvas is 1920 × 1080 scaled to the screen).
struct RectTransform {
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f, 0.0f};
  glm::vec2 sizeDelta{100.0f, 100.0f};
};

/// A rectangle in canvas units: x, y of the lower-left corner, width, height.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

class Widget : public Component {
 public:
  RectTransform rect;
  glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};

  /// Kind as shown in dumps ("text", "image", "button", ...).
  virtual const char* kind() const = 0;
  /// Which widget names an object that carries several (a button over its image): higher wins.
  virtual int kindPriority() const { return 0; }
  /// Adds the widget's state to a dump entry.
  virtual void describe(nlohmann::ordered_json& out) const;
  /// The widget's rectangle in canvas units, from its anchors and its parents' rectangles, on the screen as it is.
  Rect canvasRect() const;
  /// The same rectangle as laid out on a screen of `screenPixels` (width, height), whatever the screen is now; a
  /// viewer drawing at another size lays the HUD out with it. Changes nothing.
  Rect canvasRect(glm::vec2 screenPixels) const;

  /// Places the widget: anchors, pivot, position and size in one call.
  Widget& place(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position, glm::vec2 size);
};

/// Colour from 0–255 channels.
glm::vec4 rgba255(int r, int g, int b, int a = 255);

}  // namespace rs
