#include "activities/kart/GameUIManager.h"

#include <optional>

#include "activities/kart/CarMove.h"
#include "activities/kart/GameSceneManager.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/workout/WorkoutClock.h"
#include "platform/core/Log.h"
#include "platform/ui/Widgets.h"

namespace {

std::string shown(const rs::ComponentRef<rs::Text>& text) {
  const rs::Text* t = text.get();
  return t ? t->text : std::string();
}

void show(const rs::ComponentRef<rs::Text>& text, const std::string& value) {
  if (rs::Text* t = text.get()) t->text = value;
}

/// The notice's text and the picture index of each kind of hit.
struct HitNotice {
  const char* text;
  std::size_t picture;
};

/// The machine's time as whole seconds: a whole number, or a decimal one cut to its seconds; nothing when it is
/// outside the range of a workout (logged). A text that is no number throws.
std::optional<int> machineSeconds(const std::string& text) {
  if (WorkoutClock::refuses(text)) return std::nullopt;
  if (isInt(text)) return parseInt(text);
  const float value = parseFloat(text);
  if (value < 0.0f || value > static_cast<float>(WorkoutClock::kMaxSeconds)) {
    rs::Log::warning("machine time refused: " + safeShortForm(text));
    return std::nullopt;
  }
  return static_cast<int>(value);
}

HitNotice noticeOf(AttackPropType type) {
  switch (type) {
    case AttackPropType::Gloves: return {"击中，眩晕1秒", 2};
    case AttackPropType::GreenTur: return {"击中，速度减慢2秒", 1};
    case AttackPropType::Bomb: return {"击中，眩晕2秒", 0};
  }
  return {nullptr, 0};
}

}  // namespace

const std::vector<rs::Operation<GameUIManager>>& GameUIManager::operations() {
  static const std::vector<rs::Operation<GameUIManager>> table = {
      {"beginTimeing", [](GameUIManager& g, const std::string&) { g.beginTimeing(); }},
      {"cancelTime", [](GameUIManager& g, const std::string&) { g.cancelTime(); }},
      {"changeTime", [](GameUIManager& g, const std::string&) { g.changeTime(); }},
      {"formatTime", [](GameUIManager& g, const std::string& s) { g.formatTime(s); }},
      {"ShowHitTipsPanel",
       [](GameUIManager& g, const std::string& name) {
         const auto type = attackPropTypeNamed(name);
         if (!type) throw FormatError("no such hit: \"" + name.substr(0, 32) + "\"");
         g.ShowHitTipsPanel(*type);
       }},
      {"PlayerLaunchProps", [](GameUIManager& g, const std::string&) { g.PlayerLaunchProps(); }},
      {"ExitTips", [](GameUIManager& g, const std::string&) { g.ExitTips(); }},
      {"LeftDown", [](GameUIManager& g, const std::string&) { g.LeftDown(); }},
      {"LeftUp", [](GameUIManager& g, const std::string&) { g.LeftUp(); }},
      {"RightDown", [](GameUIManager& g, const std::string&) { g.RightDown(); }},
      {"RightUp", [](GameUIManager& g, const std::string&) { g.RightUp(); }},
      {"goBackToApp", [](GameUIManager& g, const std::string&) { g.goBackToApp(); }},
  };
  return table;
}

void GameUIManager::awake() {
  Instance.publish(this);
  // The karts reach whichever HUD is live when they finish or are hit, so a hook left from an earlier race is
  // harmless.
  CarMove::hud.finished = [] {
    if (GameUIManager* hud = Instance.get())
      if (rs::SceneObject* panel = hud->GameStartUI.get()) panel->setActive(false);
  };
  CarMove::hud.hit = [](AttackPropType notice) {
    if (GameUIManager* hud = Instance.get()) hud->ShowHitTipsPanel(notice);
  };
}

GameUIManager* GameUIManager::whileRacing() {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  return game && game->gameIsStart ? Instance.get() : nullptr;
}

RecordTargets GameUIManager::readingTargets() {
  RecordTargets t;
  t.cadence = cadence;
  t.calorie = calorie;
  t.heartRateGroup = heartRate;
  t.heartRateValue = heartRateValue;
  t.session = &session;
  t.unitsWithoutLabels = true;
  rs::ComponentRef<GameUIManager> self(this);
  t.cancelTime = [self] {
    if (GameUIManager* hud = self.get()) hud->cancelTime();
  };
  t.formatTime = [self](const std::string& seconds) {
    if (GameUIManager* hud = self.get()) hud->formatTime(seconds);
  };
  return t;
}

void GameUIManager::update() {
  GameSceneManager* game = GameSceneManager::Instance.get();
  CarMove* user = game ? game->playerCar() : nullptr;
  if (user) {
    user->isTurnLeft = isLeft;
    user->isTurnRight = !isLeft && isRight;
  }
  if (!game) return;
  if (game->gameIsStart && !game->gameIsEnd) showRank();
  if (game->gameIsEnd && game->gameIsStart) {
    cancelTime();
    showResult();
  }
  showHeldProp();
}

void GameUIManager::showRank() {
  const GameSceneManager& game = *GameSceneManager::Instance;
  const CarMove* user = game.playerCar();
  if (!user) return;
  int place = 1;
  for (const auto& other : game.opponentCars())
    if (other && other->moveLen > user->moveLen) ++place;
  show(rankText, std::to_string(place));
}

void GameUIManager::showHeldProp() {
  const GameSceneManager& game = *GameSceneManager::Instance;
  const CarMove* user = game.playerCar();
  rs::Image* picture = PropImg.get();
  if (!user || !picture) return;
  const auto index = static_cast<std::size_t>(user->curProp);
  picture->sprite = user->curProp != CurrentProp::NoProp && index < PropImgList.size() ? PropImgList[index]
                                                                                       : NullPropImg;
}

// The local clock: the first step at once, then one every second until cancelled.
void GameUIManager::beginTimeing() {
  changeTime();
  invokeRepeating("changeTime", 1.0, 1.0);
}

void GameUIManager::cancelTime() { cancelInvoke("changeTime"); }

std::string GameUIManager::minuteText(int minutes) {
  if (minutes < 10) return "0" + std::to_string(minutes);
  if (minutes < 100) return std::to_string(minutes);
  return twoDigits(minutes % 60);
}

void GameUIManager::changeTime() {
  // The texts of the step before are shown, so the first step shows 00:00.
  show(timeText, minPart + ":" + secondPart);
  session.tick();
  secondPart = twoDigits(SecondPart);
  minPart = minuteText(MinPart);
  addDetailSportData(totalSecond);
}

// The machine's clock, in plain numbers (75 s shows 1:15, and so does "75.0"); a text that is not a number ends the
// call here, one outside the range of a workout is logged and changes nothing.
void GameUIManager::formatTime(const std::string& _second) {
  const std::optional<int> seconds = machineSeconds(_second);
  if (!seconds) return;
  const int s = *seconds;
  session.setElapsed(s);
  addDetailSportData(s);
  show(timeText, std::to_string(MinPart) + ":" + std::to_string(SecondPart));
}

// The track's point (heart "0" while its group is hidden), the ten-second sample and, with a new sample, the
// checkpoint.
void GameUIManager::addDetailSportData(int second) {
  const rs::SceneObject* heartGroup = heartRate.get();
  const std::string heart = heartGroup && heartGroup->activeSelf() ? shown(heartRateValue) : "0";
  const auto unit = ConfigP::watchType == "1" ? WorkoutSession::DistanceUnit::Miles
                                              : WorkoutSession::DistanceUnit::Kilometres;
  session.offerPoint(second, {playerSpeed, distance, shown(cadence), heart}, unit);
  if (!session.offerSample(second, playerSpeed, shown(cadence), shown(heartRateValue))) return;
  session.checkpoint(recordDraft());
}

SportRecord GameUIManager::endRecord() const {
  // The kart race keeps its record whatever the distance, in the unit the machine reported.
  SportRecord record = session.record();
  record.sumMileage = distance;
  record.sumCalorie = shown(calorie);
  record.deviceType = ConfigP::deviceType;
  return record;
}

GameUIManager::RecordDraft GameUIManager::recordDraft() const { return {endRecord(), true}; }

void GameUIManager::ShowHitTipsPanel(AttackPropType type) {
  if (!hitTipsPanel.valid()) return;
  rs::SceneObject& notice = hitTipsPanel.instantiate(&object());
  notice.localScale = glm::vec3(kPopupScale);
  const HitNotice hit = noticeOf(type);
  if (hit.text) {
    if (rs::SceneObject* text = notice.findChild(kHitText))
      if (auto* t = text->getComponent<rs::Text>()) t->text = hit.text;
    if (rs::SceneObject* sprite = notice.findChild(kPropSprite))
      if (auto* image = sprite->getComponent<rs::Image>(); image && hit.picture < PropImgList.size())
        image->sprite = PropImgList[hit.picture];
  }
  notice.destroy(kHitTipsSeconds);
}

void GameUIManager::ExitTips() {
  if (!backTips.valid()) return;
  rs::SceneObject& popup = backTips.instantiate(&object());
  popup.localScale = glm::vec3(kPopupScale);
  popup.setActive(true);
}

void GameUIManager::PlayerLaunchProps() {
  GameSceneManager* game = GameSceneManager::Instance.get();
  CarMove* user = game ? game->playerCar() : nullptr;
  // Fired while holding nothing: there is nothing to fire.
  if (!user || user->curProp == CurrentProp::NoProp) return;
  user->LaunchProps(user->curProp);
  user->curProp = CurrentProp::NoProp;
}

void GameUIManager::LeftDown() {
  isLeft = true;
  isRight = false;
}

void GameUIManager::LeftUp() { isLeft = false; }

void GameUIManager::RightDown() {
  isLeft = false;
  isRight = true;
}

void GameUIManager::RightUp() { isRight = false; }

// Leaving the race from its exit popup keeps no record; after the result the workout has already ended.
void GameUIManager::goBackToApp() {
  session.discard();
  AppToScene::tellAppBack();
}

void GameUIManager::showResult() {
  GameSceneManager::Instance->gameIsStart = false;
  if (resultPanle.valid()) {
    rs::SceneObject& popup = resultPanle.instantiate(&object());
    popup.setActive(true);
    resultPopup = popup;
  }
  session.end(endRecord());
}
