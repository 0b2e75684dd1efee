/*
 * Runs the free ride's display and clock and takes the ride to its end. The timed changeTime and
 * the host's formatTime both move the session's clock, then pass through showClock and clockStep,
 * so the texts, the HUD rules and the driver's computer riders follow the same second. The end
 * record, the draft and the exit dialog read distance back from the shown text, so that text is
 * data as well as display. A ride ends through exitRace, which may keep a record, or through
 * goBackToLobby, which discards it; both close the room's connection.
 */
#include "activities/freeride/FreeMotionUICtrl.h"

#include <glm/gtc/quaternion.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeRideRiders.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/ConnectionButton.h"
#include "kits/workout/ExitRule.h"
#include "kits/workout/HudNotice.h"
#include "kits/workout/HudSession.h"
#include "kits/workout/MuteButton.h"
#include "kits/workout/RecordSummary.h"
#include "kits/workout/WorkoutClock.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/WallClock.h"

namespace {

// A missing text reads as an empty string, so callers need no null check of their own.
std::string shown(const rs::ComponentRef<rs::Text>& text) {
  const rs::Text* t = text.get();
  return t ? t->text : std::string();
}

void show(const rs::ComponentRef<rs::Text>& text, const std::string& value) {
  if (rs::Text* t = text.get()) t->text = value;
}

void setActive(const rs::ObjectRef& object, bool active) {
  if (rs::SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

const std::vector<rs::Operation<FreeMotionUICtrl>>& FreeMotionUICtrl::operations() {
  static const std::vector<rs::Operation<FreeMotionUICtrl>> table = {
      {"beginTimeing", [](FreeMotionUICtrl& c, const std::string&) { c.beginTimeing(); }},
      {"cancelTime", [](FreeMotionUICtrl& c, const std::string&) { c.cancelTime(); }},
      {"changeTime", [](FreeMotionUICtrl& c, const std::string&) { c.changeTime(); }},
      {"formatTime", [](FreeMotionUICtrl& c, const std::string& s) { c.formatTime(s); }},
      {"exitRace", [](FreeMotionUICtrl& c, const std::string&) { c.exitRace(); }},
      {"showEndRecord", [](FreeMotionUICtrl& c, const std::string&) { c.showEndRecord(); }},
      {"showExitGame", [](FreeMotionUICtrl& c, const std::string&) { c.showExitGame(); }},
      {"hideExitGame", [](FreeMotionUICtrl& c, const std::string&) { c.hideExitGame(); }},
      {"goBackToLobby", [](FreeMotionUICtrl& c, const std::string&) { c.goBackToLobby(); }},
      {"changeAngle", [](FreeMotionUICtrl& c, const std::string&) { c.changeAngle(); }},
      {"bgMusicMute", [](FreeMotionUICtrl& c, const std::string&) { c.bgMusicMute(); }},
      {"tagDmBtn", [](FreeMotionUICtrl& c, const std::string&) { c.tagDmBtn(); }},
      {"connectToBle", [](FreeMotionUICtrl& c, const std::string&) { c.connectToBle(); }},
  };
  return table;
}

void FreeMotionUICtrl::awake() { Instance.publish(this); }

void FreeMotionUICtrl::start() { AppToScene::tellMeBleState(); }

void FreeMotionUICtrl::update() {
  // rankPanelIsOut holds what the next tap will do, not what is visible now: when true, a tap
  // shows the panel and buttons and leaves it false, so the following tap hides them.
  if (rs::Input::tapped()) {
    setActive(rankPanel, rankPanelIsOut);
    if (rs::Image* ble = bleStateBtn.get()) ble->object().setActive(rankPanelIsOut);
    setActive(changeAngleBtn, rankPanelIsOut);
    setSongButtons(rankPanelIsOut);
    rankPanelIsOut = !rankPanelIsOut;
  }
  ConnectionButton::showState(bleStateBtn.get(), abdle, disble);
}

// Both unit lists pair a live label with its end label, so a single reading updates the unit in
// both places.
RecordTargets FreeMotionUICtrl::readingTargets() {
  RecordTargets t = HudSession::targets(*this);
  t.speedUnitLabels = {kmhUnit, endKmhUnit};
  t.distanceUnitLabels = {kmUnit, endKmUnit};
  return t;
}

// The repeat is booked under the operation's name; cancelTime must use the same string to stop it.
void FreeMotionUICtrl::beginTimeing() { invokeRepeating("changeTime", kFirstStep, kStepEvery); }

void FreeMotionUICtrl::cancelTime() { cancelInvoke("changeTime"); }

void FreeMotionUICtrl::changeTime() {
  // The texts are brought up to date before they are shown: the first step shows 00:00 and 01.
  session.tick();
  showClock();
  clockStep(timeSpend);
}

// Sets the clock to a given total of seconds. Each check returns before the session is touched, so
// refused input leaves the clock as it was. A jump from 10 to 20 calls clockStep(20) alone; the
// seconds between are not stepped.
void FreeMotionUICtrl::formatTime(const std::string& _second) {
  if (_second.empty()) {
    rs::Log::error("输入的秒数为空");
    return;
  }
  if (!isInt(_second)) {
    rs::Log::error("无法将 " + _second + " 转换为整数");
    return;
  }
  if (WorkoutClock::refuses(_second)) return;
  // Reached only after isInt has accepted the text.
  const int s = parseInt(_second);
  session.setElapsed(s);
  showClock();
  clockStep(s);
}

// Seconds have their own text, apart from hours and minutes: 3725 elapsed seconds show as "01:02"
// and "05". The numeric parts are stored as well, because exitRace works out the ride's hours from
// them.
void FreeMotionUICtrl::showClock() {
  second = session.SecondPart;
  minute = session.minuteOfHour();
  hour = session.hours();
  minPart = twoDigits(minute);
  hourPart = twoDigits(hour);
  show(secondTime, twoDigits(second));
  show(time, hourPart + ":" + minPart);
}

// Shared by the running clock and formatTime, so a second that was set triggers the same rules as
// one that was reached. Without a driver only the HUD step runs.
void FreeMotionUICtrl::clockStep(int elapsed) {
  HudSession::step(*this, elapsed);
  if (FreeMotionInit* driver = FreeMotionInit::Instance.get()) driver->npcSchedule(elapsed);
}

// Builds the record from the session and the shown texts without changing either. Mileage goes
// through a conversion that depends on the unit in ConfigP::watchType, while calories are taken as
// shown.
SportRecord FreeMotionUICtrl::endRecord() const {
  SportRecord sport = session.record();
  sport.sumMileage = RecordSummary::mileageForUpload(shown(distance), ConfigP::watchType);
  sport.sumCalorie = shown(calorie);
  sport.deviceType = ConfigP::loadSceneName == "boatRoom" ? "2" : "1";
  return sport;
}

// The draft carries the record together with whether its distance is enough to keep it. A text
// that cannot be read as a number gives no draft instead of letting the FormatError out.
std::optional<WorkoutSession::RecordDraft> FreeMotionUICtrl::recordDraft() const {
  try {
    return WorkoutSession::RecordDraft{endRecord(), ExitRule::keepsRecord(ExitRule::distanceOf(shown(distance)))};
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

void FreeMotionUICtrl::exitRace() {
  setActive(UiPanel, false);
  exitDialog.hide();
  setSongButtons(false);
  MusicManager::hideResistancePanels();
  record.show();
  record.showUser(ConfigP::nickName, ConfigP::avatar);
  // The average speed over the clock as it stands ("0" when no time has passed); a distance that is no number
  // ends the exit here, after the texts are copied.
  const double hours = (minute * 60.0 + hour * 3600.0 + second) / 3600.0;
  // hours comes from the stored clock parts: hour 0, minute 30 and second 36 give 1836 / 3600 =
  // 0.51.
  record.fill(shown(distance), shown(calorie), shown(time), hours);
  const float d = ExitRule::distanceOf(shown(distance));
  // Stands before the distance check so that the room is left whether or not the ride is kept.
  closeRoom();
  if (!ExitRule::keepsRecord(d)) {
    session.discard();
    return;
  }
  // Pressing exit again fills the panel anew but does not end the session a second time. The flag
  // is set before session.end, so a call arriving during it would stop here too.
  if (isUpData) return;
  isUpData = true;
  session.end(endRecord());
}

// The music, the room and the session are finished before the app is told, so nothing of the ride
// is left to do once it takes over.
void FreeMotionUICtrl::goBackToLobby() {
  setSongButtons(false);
  if (MusicManager::Instance) MusicManager::Instance->stopPlayMusic();
  closeRoom();
  // Leaving without the exit keeps no record.
  session.discard();
  AppToScene::tellAppBack();
}

// Uses the driver's clock when there is one, so both give the same time; otherwise a new clock
// answers.
std::string FreeMotionUICtrl::obtainDateNow() const {
  if (const FreeMotionInit* driver = FreeMotionInit::Instance.get()) return driver->obtainDateNow();
  return rs::WallClock().now();
}

void FreeMotionUICtrl::createRankPlayerAvator(rs::RawImage* g, const std::string& url) { AvatarPicture::load(g, url); }

void FreeMotionUICtrl::showBleTips(const std::string& tips) { HudNotice::show(*this, Tips, TipsContent, tips); }

// The song buttons stay hidden while the dialog is open; hideExitGame brings them back.
void FreeMotionUICtrl::showExitGame() {
  exitDialog.show(shown(distance));
  setSongButtons(false);
}

void FreeMotionUICtrl::hideExitGame() {
  exitDialog.hide();
  setSongButtons(true);
}

void FreeMotionUICtrl::changeAngle() {
  const FreeMotionInit* driver = FreeMotionInit::Instance.get();
  rs::SceneObject* rider = driver ? driver->Mycharacter.get() : nullptr;
  // Returns before cameraType flips, so a press without a rider does not put the setting out of
  // step with the view.
  if (!rider) return;
  // Flipped before the lookup, because cameraPlace needs the new value: "1" becomes "0", and
  // anything else becomes "1".
  cameraType = cameraType == "1" ? "0" : "1";
  FreeRideRiders::Place place{};
  rs::SceneObject* camera = rider->findChild("Camera");
  if (!camera || !FreeRideRiders::cameraPlace(RaceConfig::GameModel, cameraType, place)) return;
  // The place is relative to the rider, so the camera keeps following it. The rotation is replaced
  // by a pure turn about the vertical axis, which drops any earlier tilt.
  camera->localPosition = place.position;
  camera->localRotation = glm::angleAxis(glm::radians(place.headingDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void FreeMotionUICtrl::bgMusicMute() { MuteButton::toggle(MuteButton::overlayPlayer(), muteBtn.get(), mute, unMute); }

void FreeMotionUICtrl::tagDmBtn() {
  dmIsClosed = !dmIsClosed;
  if (rs::Image* button = dmBtn.get()) button->sprite = dmIsClosed ? dmCloseSprite : dmOpenSprite;
}

void FreeMotionUICtrl::connectToBle() { showBleTips(ConnectionButton::tap()); }

// Does nothing in a scene without a MusicManager.
void FreeMotionUICtrl::setSongButtons(bool active) {
  if (MusicManager::Instance) MusicManager::Instance->setArrowActive(active);
}

void FreeMotionUICtrl::closeRoom() {
  if (RaceSocketCtrl::Instance) RaceSocketCtrl::Instance->socketIO.close();
}
