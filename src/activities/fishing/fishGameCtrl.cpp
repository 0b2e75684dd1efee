#include "activities/fishing/fishGameCtrl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <numeric>

#include "activities/fishing/PictureSpace.h"
#include "bridge/AppToScene.h"
#include "bridge/EquipmentRecord.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"

namespace {

// Templates of fishList and the spawn points they swim in from.
constexpr int kSmallFish = 0;
constexpr int kTopFish = 1;
constexpr int kBigFish = 2;
constexpr int kTopPoint = 0;
constexpr int kBottomPoint = 3;

// Rates of the user's fish, in game units per second (positive rises).
constexpr float kIdleSink = -280.0f;
constexpr float kStrongRise = 360.0f;
constexpr float kWeakSinkAbove = -100.0f;
constexpr float kWeakRiseBelow = 10.0f;
constexpr float kVeryFastMove = 120.0f;
constexpr float kFastMove = 60.0f;
constexpr float kNormalMove = -30.0f;
constexpr float kBackUp = 50.0f;
constexpr float kBackDown = -80.0f;
constexpr float kBandMargin = 20.0f;
constexpr float kPauseSinkShort = -20.0f;
constexpr float kPauseSinkLong = -30.0f;

// Sums of the last three stroke rates that bound the rhythm band.
constexpr std::int64_t kStrongRate = 71;
constexpr std::int64_t kWeakRate = 57;

// Seconds since the last registered stroke.
constexpr float kRegisterDelay = 0.4f;
constexpr float kVeryFastLimit = 1.6f;
constexpr float kFastLimit = 2.5f;
constexpr float kPauseStart = 1.0f;
constexpr float kRestAfter = 3.0f;

constexpr std::size_t kRatesKept = 3;

// Bubbles rise in the window (0.99 s, 1 s) of every 3 s of the app's time.
constexpr double kBubbleCycle = 3.0;
constexpr double kBubbleFrom = 0.99;
constexpr double kBubbleTo = 1.0;

std::string minutesAndSeconds(double seconds) {
  // The clock never shows a negative time: a negative number from the host shows as zero.
  if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
  const auto whole = static_cast<long long>(std::min(seconds, 1.0e12));
  return twoDigits(whole / 60) + ":" + twoDigits(whole % 60);
}

}  // namespace

const std::vector<rs::Operation<fishGameCtrl>>& fishGameCtrl::operations() {
  static const std::vector<rs::Operation<fishGameCtrl>> table = {
      {"obtainDataByApp", &fishGameCtrl::obtainDataByApp},
      {"tellBegin", [](fishGameCtrl& c, const std::string&) { c.tellBegin(); }},
      {"gameAgain", [](fishGameCtrl& c, const std::string&) { c.gameAgain(); }},
      {"goBackToLobby", [](fishGameCtrl& c, const std::string&) { c.goBackToLobby(); }},
      {"createOtherFishFunction", [](fishGameCtrl& c, const std::string&) { c.createOtherFishFunction(); }},
      {"createBigFishFunction", [](fishGameCtrl& c, const std::string&) { c.createBigFishFunction(); }},
      {"instantiationWater", [](fishGameCtrl& c, const std::string& p) { c.instantiationWater(parseInt(p)); }},
      {"formatTime", &fishGameCtrl::formatTime},
  };
  return table;
}

void fishGameCtrl::start() {
  Instance.publish(this);
  invokeRepeating("createBigFishFunction", 1.0, 6.0);
  invokeRepeating("createOtherFishFunction", 1.0, 2.0);
  tellBegin();
}

void fishGameCtrl::update() {
  const float dt = static_cast<float>(rs::Time::deltaTime());
  if (gameStart) {
    if (auto* text = currentCodeUI.get()) text->text = std::to_string(currentCode);
    spendTime += dt;
    if (spendTime >= static_cast<float>(gameTime)) {
      // The clock keeps the remaining time of the frame before.
      gameStart = false;
      if (auto* panel = gameEndPanel.get()) panel->setActive(true);
      if (auto* text = gameEndCode.get()) text->text = std::to_string(currentCode);
    } else {
      showRemaining(static_cast<float>(gameTime) - spendTime);
    }
    spawnBubbles();
    followStrokes(dt);
  }
  moveMeFish(dt);
}

void fishGameCtrl::obtainDataByApp(const std::string& data) {
  const EquipmentRecord record(data);
  if (!record.hasFields(7)) return;
  // A field that is not an integer ends the reading there (parseInt throws); what came before it stays.
  newStr = parseInt(record.field(6));
  newSpm = parseInt(record.field(3));
  if (oldSpm.size() < kRatesKept) {
    oldSpm.push_back(newSpm);
  } else {
    oldSpm.erase(oldSpm.begin() + 2);
    oldSpm.insert(oldSpm.begin(), newSpm);
  }
  if (oldStr != newStr) isRowing = true;
}

void fishGameCtrl::tellBegin() {
  // The game runs whether or not the host heard it.
  try {
    AppToScene::tellBegin();
  } catch (const std::exception& e) {
    rs::Log::warning(std::string("gameBegin: ") + e.what());
  }
  instantiationFish(kSmallFish, rs::Random::range(1, 3));
}

void fishGameCtrl::gameAgain() { rs::SceneManager::loadScene("boat5"); }

void fishGameCtrl::goBackToLobby() { AppToScene::tellAppBack(); }

void fishGameCtrl::createOtherFishFunction() {
  if (!gameStart) return;
  const float m = std::fmod(spendTime, 10.0f);
  if (m >= 8.0f) {
    const int wait = rs::Random::range(2, 6);
    startRoutine(createFishAfter(wait, kTopFish, kTopPoint));
    return;
  }
  const int wait = rs::Random::range(3, 5);
  const int point = rs::Random::range(1, 3);
  startRoutine(createFishAfter(wait, kSmallFish, point));
}

void fishGameCtrl::createBigFishFunction() {
  if (!gameStart) return;
  const float m = std::fmod(spendTime, 10.0f);
  const int wait = m >= 8.0f ? rs::Random::range(3, 5) : rs::Random::range(6, 10);
  startRoutine(createFishAfter(wait, kBigFish, kBottomPoint));
}

rs::Routine fishGameCtrl::createFishAfter(int seconds, int fishType, int point) {
  co_await rs::waitSeconds(seconds);
  instantiationFish(fishType, point);
}

void fishGameCtrl::instantiationFish(int fishType, int fihBornP) {
  if (fishType < 0 || static_cast<std::size_t>(fishType) >= fishList.size() || !fishList[fishType].valid()) {
    rs::Log::error("no fish template " + std::to_string(fishType));
    return;
  }
  rs::SceneObject* point = fihBornP >= 0 && static_cast<std::size_t>(fihBornP) < fishPorint.size()
                               ? fishPorint[fihBornP].get()
                               : nullptr;
  if (!point) {
    rs::Log::error("no fish spawn point " + std::to_string(fihBornP));
    return;
  }
  fishList[fishType].instantiate(point, point->position());
}

void fishGameCtrl::instantiationWater(int p) {
  rs::SceneObject* parent =
      p >= 0 && static_cast<std::size_t>(p) < waterPosition.size() ? waterPosition[p].get() : nullptr;
  if (!parent || !waterP.valid()) {
    rs::Log::error("no bubble parent " + std::to_string(p));
    return;
  }
  const float x = rs::Random::range(0.0f, kPictureWidth);
  waterP.instantiate(parent, {x, 0.0f, 0.0f});
}

void fishGameCtrl::formatTime(const std::string& _second) {
  const double seconds = parseFloat(_second);
  if (auto* text = gameTimeText.get()) text->text = minutesAndSeconds(seconds);
}

void fishGameCtrl::showRemaining(float seconds) {
  rs::Text* text = gameTimeText.get();
  if (!text) return;
  // The text changes once a second, so it is formatted only then.
  const auto whole = static_cast<long long>(seconds);
  if (whole != shownSeconds_) {
    shownSeconds_ = whole;
    shownClock_ = minutesAndSeconds(seconds);
  }
  text->text = shownClock_;
}

void fishGameCtrl::addCode(int points) {
  const std::int64_t sum = static_cast<std::int64_t>(currentCode) + points;
  currentCode = static_cast<int>(std::clamp<std::int64_t>(sum, 0, INT32_MAX));
}

void fishGameCtrl::spawnBubbles() {
  const double now = rs::Time::realtimeSinceStartup();
  const double previous = lastBubbleCheck_ < 0.0 ? now - rs::Time::deltaTime() : lastBubbleCheck_;
  lastBubbleCheck_ = now;
  const double phase = std::fmod(now, kBubbleCycle);
  const bool inWindow = phase > kBubbleFrom && phase < kBubbleTo;
  // The window is shorter than a frame: when it falls wholly between two frames, the later one makes the bubbles.
  // Phases are compared as the window test sees them, so a frame inside the window is never followed by a second.
  double previousPhase = std::fmod(previous, kBubbleCycle);
  if (previous - previousPhase < now - phase) previousPhase = 0.0;  // the previous frame was in an earlier cycle
  const bool stepped = previousPhase <= kBubbleFrom && phase >= kBubbleTo;
  if (!inWindow && !stepped) return;
  instantiationWater(0);
  instantiationWater(1);
}

void fishGameCtrl::followStrokes(float dt) {
  if (newStr == oldStr) {
    equalTimeflag += dt;
    const float e = equalTimeflag;
    if (e > kPauseStart && e <= kVeryFastLimit) lift(kPauseSinkShort * dt);
    if (e > kVeryFastLimit && e <= kFastLimit) lift(kPauseSinkLong * dt);
    if (e >= kRestAfter) isRowing = false;
    return;
  }
  // A new count is registered only 0.4 s after the stroke before it.
  if (equalTimeflag < kRegisterDelay) {
    equalTimeflag += dt;
    return;
  }
  registerStroke();
}

void fishGameCtrl::registerStroke() {
  oldStr = newStr;
  const float e = equalTimeflag;
  if (e <= kVeryFastLimit) {
    veryFastRow = true;
  } else if (e <= kFastLimit) {
    isFastRow = true;
    veryFastRow = false;
  } else {
    isFastRow = false;
    veryFastRow = false;
  }
  oldEqualTimeflag = e;
  equalTimeflag = 0.0f;
}

bool fishGameCtrl::heightOf(int point, float& y) const {
  if (point < 0 || static_cast<std::size_t>(point) >= fishPorint.size()) return false;
  rs::SceneObject* object = fishPorint[point].get();
  if (!object) return false;
  y = picturePosition(*object).y;
  return true;
}

void fishGameCtrl::lift(float dy) {
  if (rs::SceneObject* fish = meFish.get()) fish->localPosition.y += dy;
}

void fishGameCtrl::moveMeFish(float dt) {
  rs::SceneObject* fish = meFish.get();
  float top = 0.0f, y1 = 0.0f, y2 = 0.0f, bottom = 0.0f;
  if (!fish || !heightOf(0, top) || !heightOf(1, y1) || !heightOf(2, y2) || !heightOf(3, bottom)) return;
  const std::int64_t rates = std::accumulate(oldSpm.begin(), oldSpm.end(), std::int64_t{0});
  const float start = picturePosition(*fish).y;
  float y = start;
  if (!isRowing) {
    y += kIdleSink * dt;
  } else if (rates > kStrongRate) {
    y += kStrongRise * dt;
  } else if (rates < kWeakRate) {
    y += (y > y2 ? kWeakSinkAbove : kWeakRiseBelow) * dt;
  } else {
    y += (veryFastRow ? kVeryFastMove : isFastRow ? kFastMove : kNormalMove) * dt;
    // The rhythm band pulls the fish back between its reference heights.
    if (y <= y2 - kBandMargin) {
      y += kBackUp * dt;
    } else if (y >= y1 + kBandMargin) {
      y += kBackDown * dt;
    }
  }
  if (y <= bottom) y = bottom;
  if (y >= top) y = top;
  // Parents only shift heights; taking their shift off the limit puts the fish exactly on it.
  fish->localPosition.y = y - (start - fish->localPosition.y);
}
