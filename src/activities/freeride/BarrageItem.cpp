/*
 * Sizes a chat caption by its number of characters, places it at the right and moves it left by
 * its speed. All measuring happens once in start, so a text changed later alters neither label nor
 * size.
 */
#include "activities/freeride/BarrageItem.h"

#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<BarrageItem>>& BarrageItem::operations() {
  static const std::vector<rs::Operation<BarrageItem>> table = {};
  return table;
}

std::size_t BarrageItem::characters(const std::string& text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx: "é" is C3 A9, and only C3 is counted.
  for (const unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;  // every byte that is not a continuation starts a character
  return count;
}

void BarrageItem::start() {
  rs::SceneObject* child = object().findChild("Text");
  currentText = child ? child->getComponent<rs::Text>() : nullptr;
  rs::Text* label = currentText.get();
  if (label) {
    label->text = text;
    label->fontSize = kFontSize;
    label->color = {1.0f, 1.0f, 1.0f, 1.0f};
  }
  fontLength = static_cast<float>(characters(label ? label->text : text));
  if (label) label->rect.sizeDelta = {fontLength * kTextWidthPerChar, kTextHeight};
  if (auto* box = object().getComponent<rs::Widget>()) {
    // Ten characters give a text area of 250 by 60 inside a box of 500 by 80.
    box->rect.sizeDelta = {fontLength * kBoxWidthPerChar, kBoxHeight};
    // Just beyond the right edge of a centred parent, at a random height.
    box->rect.anchoredPosition = {static_cast<float>(rs::Screen::width() / 2 + 10), rs::Random::range(kLowest, kHighest)};
  }
}

void BarrageItem::update() {
  if (speed == 0.0f) return;
  auto* box = object().getComponent<rs::Widget>();
  if (!box) return;
  box->rect.anchoredPosition.x -= speed * static_cast<float>(rs::Time::deltaTime());
  object().localPosition.z = 1.0f;
  // The test uses anchoredPosition, the same value the step above changed, so a caption is removed
  // in the frame that takes it past the limit.
  if (box->rect.anchoredPosition.x < kGoneBelowX) object().destroy();
}
