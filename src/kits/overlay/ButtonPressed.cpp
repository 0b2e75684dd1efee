#include "kits/overlay/ButtonPressed.h"

#include <algorithm>

#include "bridge/AppToScene.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/Time.h"
#include "platform/ui/Widgets.h"

namespace {

// The clock is a sum of frame times: a hold of exactly `delay` (12 frames at 60 per second) counts as having
// passed it, so a held button steps every 0.2 s rather than every 13th frame by the accident of rounding.
constexpr double kClockEpsilon = 1e-9;

// The level on show as the buttons step from it. The text is the machine's: one outside the range steps from
// the nearer end of it, so that nothing outside the range is ever sent.
int levelOf(const std::string& text) { return std::clamp(parseInt(text), 0, AppToScene::kMaxDrag); }

}  // namespace

rs::Text* ButtonPressed::shownLevel() {
  return MusicManager::Instance ? MusicManager::Instance->dragValue.get() : nullptr;
}

void ButtonPressed::onPointerDown() {
  isDown = true;
  lastIsDownTime = rs::Time::time();
  // Start from the level on show, so a release at the end of the range sends that level and not an old one.
  rs::Text* shown = shownLevel();
  levelPending_ = shown && isInt(shown->text);
  if (levelPending_) dragValue = levelOf(shown->text);
}

void ButtonPressed::onPointerUp() {
  isDown = false;
  if (!MusicManager::Instance) return;
  MusicManager::Instance->isDragCtrl = false;
  if (!levelPending_) return;
  levelPending_ = false;
  MusicManager::Instance->noteUserLevel(dragValue);
  MusicManager::Instance->sendDragValueToBle(std::to_string(dragValue));
}

void ButtonPressed::onPointerExit() { isDown = false; }

void ButtonPressed::cancelPress() {
  isDown = false;
  levelPending_ = false;
}

void ButtonPressed::update() {
  if (!isDown) return;
  rs::Text* shown = shownLevel();
  if (!shown || !isInt(shown->text)) return;  // not a level: no step this frame
  if (!stepByOne(levelOf(shown->text))) return;
  levelPending_ = true;
  const double now = rs::Time::time();
  if (now - lastIsDownTime + kClockEpsilon < delay) return;
  repeatStep(*shown, now);
}

bool ButtonPressed::stepByOne(int t) {
  if (isLower()) {
    if (t <= 0) return false;
    dragValue = t - 1;
    return true;
  }
  if (t >= AppToScene::kMaxDrag) return false;
  dragValue = t + 1;
  return true;
}

void ButtonPressed::repeatStep(rs::Text& shown, double now) {
  MusicManager::Instance->isDragCtrl = true;
  int v = dragValue;
  if (isLower()) {
    if (v < 1) return;
    v = v <= 2 ? 0 : v - 2;
  } else {
    if (v > 99) return;
    v = v >= 98 ? 100 : v + 2;
  }
  dragValue = v;
  shown.text = std::to_string(v);
  lastIsDownTime = now;
}
