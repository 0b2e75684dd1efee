// One chat caption: sized to its text, it appears just beyond the right edge at a random height and flies left
// until it is off the screen.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

class BarrageItem : public rs::Behaviour<BarrageItem> {
 public:
  static constexpr const char* kTypeName = "BarrageItem";
  static const std::vector<rs::Operation<BarrageItem>>& operations();

  static constexpr int kFontSize = 40;
  /// Widths per character of the text's box and of the caption's own box, and their heights, canvas units.
  static constexpr float kTextWidthPerChar = 25.0f;
  static constexpr float kTextHeight = 60.0f;
  static constexpr float kBoxWidthPerChar = 50.0f;
  static constexpr float kBoxHeight = 80.0f;
  /// Lowest and highest place of a new caption, and where it goes once past the left.
  static constexpr float kLowest = -200.0f;
  static constexpr float kHighest = 220.0f;
  static constexpr float kGoneBelowX = -750.0f;

  std::string text;
  /// The text widget of the child "Text"; found when the caption starts.
  rs::ComponentRef<rs::Text> currentText;
  /// The message's length in characters.
  float fontLength = 0.0f;
  /// Leftward speed, canvas units per second; 0 keeps the caption where it appeared.
  float speed = 0.0f;

  void start() override;
  void update() override;

  /// Characters of UTF-8 `text` (a Chinese character counts one).
  static std::size_t characters(const std::string& text);
};
