/*
 * Puts the race's clock and notices on the HUD labels and handles its buttons. The clock has two
 * sources: a repeating local step that counts hours, minutes and seconds itself, and a seconds
 * text that sets the total and the labels directly. Both write the same labels. Leaving closes the
 * room connection first, then quiets the music and hands over to the loading scene.
 */
#include "activities/race/pkUI.h"

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/workout/ConnectionButton.h"
#include "kits/workout/HudNotice.h"
#include "kits/workout/HudSession.h"
#include "kits/workout/MuteButton.h"
#include "kits/workout/WorkoutClock.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Widgets.h"

namespace {

void show(const rs::ComponentRef<rs::Text>& text, const std::string& value) {
  if (rs::Text* t = text.get()) t->text = value;
}

}  // namespace

const std::vector<rs::Operation<pkUI>>& pkUI::operations() {
  static const std::vector<rs::Operation<pkUI>> table = {
      {"beginTimeing", [](pkUI& u, const std::string&) { u.beginTimeing(); }},
      {"cancelTime", [](pkUI& u, const std::string&) { u.cancelTime(); }},
      {"changeTime", [](pkUI& u, const std::string&) { u.changeTime(); }},
      {"formatTime", [](pkUI& u, const std::string& s) { u.formatTime(s); }},
      {"showBleTips", [](pkUI& u, const std::string& tips) { u.showBleTips(tips); }},
      {"bgMusicMute", [](pkUI& u, const std::string&) { u.bgMusicMute(); }},
      {"connectToBle", [](pkUI& u, const std::string&) { u.connectToBle(); }},
      {"backToLobby", [](pkUI& u, const std::string&) { u.backToLobby(); }},
      {"uploadData", [](pkUI& u, const std::string&) { u.uploadData(); }},
  };
  return table;
}

void pkUI::awake() { Instance.publish(this); }

void pkUI::start() { AppToScene::tellMeBleState(); }

RecordTargets pkUI::readingTargets() {
  RecordTargets t = HudSession::targets(*this);
  // The kit's usual targets are narrowed here: only the live unit labels are listed, and
  // keepsMaxHeart is off.
  t.speedUnitLabels = {live.speedUnit};
  t.distanceUnitLabels = {live.distanceUnit};
  t.keepsMaxHeart = false;
  return t;
}

void pkUI::beginTimeing() {
  changeTime();
  invokeRepeating("changeTime", 1.0, 1.0);
}

void pkUI::cancelTime() { cancelInvoke("changeTime"); }

void pkUI::changeTime() {
  show(time, hourPart + ":" + minPart);
  show(secondText, secondPart);
  // secondPart is the text and SecondPart the number. At 7 minutes 59 the labels show 07 and 59,
  // then the counters roll to 8 and 0. The seconds carry must run before the minutes carry, or a
  // count of 60 minutes would stay until the next step.
  ++SecondPart;
  ++totalSecond;
  if (SecondPart >= 60) {
    SecondPart = 0;
    ++MinPart;
  }
  if (MinPart >= 60) {
    MinPart = 0;
    ++HourPart;
  }
  secondPart = twoDigits(SecondPart);
  minPart = twoDigits(MinPart);
  hourPart = twoDigits(HourPart);
}

void pkUI::formatTime(const std::string& _second) {
  // Refusal comes before parsing, so a refused text changes neither the total nor the labels.
  if (WorkoutClock::refuses(_second)) return;
  const int s = parseInt(_second);
  totalSecond = s;
  show(secondText, WorkoutClock::secondsOf(s));
  show(time, WorkoutClock::hoursMinutesOf(s));
}

void pkUI::showBleTips(const std::string& tips) { HudNotice::show(*this, Tips, TipsContent, tips); }

void pkUI::showFinishPanel() {
  if (rs::SceneObject* panel = tipsPanel.get()) panel->setActive(true);
}

void pkUI::bgMusicMute() { MuteButton::toggle(MuteButton::overlayPlayer(), muteBtn.get(), mute, unMute); }

void pkUI::connectToBle() { showBleTips(ConnectionButton::tap()); }

void pkUI::backToLobby() {
  if (leaving_) return;
  leaving_ = true;
  uploadData();
  MusicManager::hideResistancePanels();
  if (MusicManager* music = MusicManager::Instance.get()) {
    music->setArrowActive(false);
    music->stopPlayMusic();
  }
  // The loading scene is opened by its own name, so the destination has to be stored in this field
  // before the call.
  ConfigP::loadSceneName = "Lobby";
  rs::SceneManager::loadScene("loadingScene");
}

void pkUI::uploadData() { RaceSocketCtrl::instance().socketIO.close(); }
