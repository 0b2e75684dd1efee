// The widget kinds: texts, images, raw images, buttons, sliders, text inputs, panels, popups and canvases.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Widget.h"

namespace rs {

struct Texture;

class Text : public Widget {
 public:
  std::string_view typeName() const override { return "Text"; }
  const char* kind() const override { return "text"; }
  int kindPriority() const override { return 2; }
  void describe(nlohmann::ordered_json& out) const override;
  std::string text;
  int fontSize = 36;
};

class Image : public Widget {
 public:
  std::string_view typeName() const override { return "Image"; }
  const char* kind() const override { return "image"; }
  int kindPriority() const override { return 1; }
  void describe(nlohmann::ordered_json& out) const override;
  /// Name of the picture shown.
  std::string sprite;
};

class RawImage : public Widget {
 public:
  std::string_view typeName() const override { return "RawImage"; }
  const char* kind() const override { return "rawImage"; }
  int kindPriority() const override { return 1; }
  void describe(nlohmann::ordered_json& out) const override;
  /// The picture shown; shared with whoever loaded it.
  std::shared_ptr<const Texture> texture;
  /// Where the picture came from (its URL), for dumps.
  std::string source;
};

class Panel : public Widget {
 public:
  std::string_view typeName() const override { return "Panel"; }
  const char* kind() const override { return "panel"; }
};

class Popup : public Widget {
 public:
  std::string_view typeName() const override { return "Popup"; }
  const char* kind() const override { return "popup"; }
};

class Button : public Widget {
 public:
  std::string_view typeName() const override { return "Button"; }
  const char* kind() const override { return "button"; }
  int kindPriority() const override { return 5; }
  void describe(nlohmann::ordered_json& out) const override;
  bool interactable = true;
  /// Runs when the user clicks the button.
  std::vector<std::function<void()>> onClick;
  void click();
};

class Slider : public Widget {
 public:
  std::string_view typeName() const override { return "Slider"; }
  const char* kind() const override { return "slider"; }
  int kindPriority() const override { return 4; }
  void describe(nlohmann::ordered_json& out) const override;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  float value = 0.0f;
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;
  /// Sets the value, clamped to the range, and tells the listeners when it changed.
  void setValue(float v);
};

class InputField : public Widget {
 public:
  std::string_view typeName() const override { return "InputField"; }
  const char* kind() const override { return "textInput"; }
  int kindPriority() const override { return 4; }
  void describe(nlohmann::ordered_json& out) const override;
  std::string text;
  /// Shown, dimmed, while `text` is empty.
  std::string placeholder;
  bool interactable = true;
  std::vector<std::function<void(const std::string&)>> onValueChanged;
  std::vector<std::function<void(const std::string&)>> onSubmit;
  void type(const std::string& t);
  void submit();
};

enum class CanvasRenderMode { ScreenSpace, WorldSpace };

/// Root of a HUD: scales the 1920 × 1080 reference layout to the screen, or sits in the 3D world.
class Canvas : public Widget {
 public:
  std::string_view typeName() const override { return "Canvas"; }
  const char* kind() const override { return "canvas"; }
  void describe(nlohmann::ordered_json& out) const override;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
  glm::vec2 referenceResolution{1920.0f, 1080.0f};
  /// 0 matches the width, 1 the height, between blends them.
  float matchWidthOrHeight = 0.5f;
  /// Name of the camera a world-space canvas is drawn for.
  std::string worldCamera;
  /// Screen pixels per canvas unit.
  float scaleFactor() const;
  /// Pixels per canvas unit on a screen of `screenPixels` (width, height) rather than the screen as it is.
  float scaleFactor(glm::vec2 screenPixels) const;
  /// The canvas rectangle in canvas units: the screen over the scale factor, or a world-space canvas's own size.
  Rect canvasSize() const;
  /// The canvas rectangle on a screen of `screenPixels` (width, height) rather than the screen as it is.
  Rect canvasSize(glm::vec2 screenPixels) const;
};

}  // namespace rs
