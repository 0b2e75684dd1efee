/*
 * Runs the video ride's clock and turns what the HUD shows into the final record. Time comes from
 * a local one-second repeat or from the machine's text, and both ways end in addDetailSportData,
 * which passes the second to the workout kit. Distance and calories for the record are read back
 * from the display texts, so these must stay intact until the record is made. Leaving through
 * exitScence either discards the session or shows the record panel and ends the session with its
 * record.
 */
#include "activities/videoride/ArCanvas.h"

#include "activities/videoride/ArInit.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/ConnectionButton.h"
#include "kits/workout/ExitRule.h"
#include "kits/workout/HudNotice.h"
#include "kits/workout/HudSession.h"
#include "kits/workout/MuteButton.h"
#include "kits/workout/RecordSummary.h"
#include "kits/workout/WorkoutClock.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/WallClock.h"

namespace {

// An unset widget reads as an empty text, so callers need no null check.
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

// Falls back to the wall clock when the scene has no ArInit.
std::string dateNow() { return ArInit::Instance ? ArInit::Instance->obtainDateNow() : rs::WallClock().now(); }

}  // namespace

// The spellings are the names callers use. "changeTime" also appears in beginTimeing and
// cancelTime, and the three must agree.
const std::vector<rs::Operation<ArCanvas>>& ArCanvas::operations() {
  static const std::vector<rs::Operation<ArCanvas>> table = {
      {"beginTimeing", [](ArCanvas& c, const std::string&) { c.beginTimeing(); }},
      {"cancelTime", [](ArCanvas& c, const std::string&) { c.cancelTime(); }},
      {"formatTime", [](ArCanvas& c, const std::string& s) { c.formatTime(s); }},
      {"changeTime", [](ArCanvas& c, const std::string&) { c.changeTime(); }},
      {"showBleTips", [](ArCanvas& c, const std::string& tips) { c.showBleTips(tips); }},
      {"showExitGame", [](ArCanvas& c, const std::string&) { c.showExitGame(); }},
      {"hideExitGame", [](ArCanvas& c, const std::string&) { c.hideExitGame(); }},
      {"exitScence", [](ArCanvas& c, const std::string&) { c.exitScence(); }},
      {"goBackToApp", [](ArCanvas& c, const std::string&) { c.goBackToApp(); }},
      {"goHomePage", [](ArCanvas& c, const std::string&) { c.goHomePage(); }},
      {"bgMusicMute", [](ArCanvas& c, const std::string&) { c.bgMusicMute(); }},
      {"connectToBle", [](ArCanvas& c, const std::string&) { c.connectToBle(); }},
      {"showRecordPanal", [](ArCanvas& c, const std::string&) { c.showRecordPanal(); }},
      {"coachShowRecordPanal", [](ArCanvas& c, const std::string&) { c.coachShowRecordPanal(); }},
      {"hideAllElements", [](ArCanvas& c, const std::string&) { c.hideAllElements(); }},
  };
  return table;
}

void ArCanvas::awake() { Instance.publish(this); }

void ArCanvas::start() { AppToScene::tellMeBleState(); }

void ArCanvas::fixedUpdate() { ConnectionButton::showState(bleStateBtn.get(), abdle, disble); }

RecordTargets ArCanvas::readingTargets() { return HudSession::targets(*this); }

// The local clock: the first step at once, then one every second until cancelled.
void ArCanvas::beginTimeing() {
  changeTime();
  invokeRepeating("changeTime", 1.0, 1.0);
}

void ArCanvas::cancelTime() { cancelInvoke("changeTime"); }

void ArCanvas::changeTime() {
  // totalSecond is read after this call, so the sample gets the second already advanced by the
  // tick.
  HudSession::showThenTick(*this);
  addDetailSportData(totalSecond);
}

// The machine's clock; a text that is not a whole number of seconds is logged and changes nothing.
void ArCanvas::formatTime(const std::string& _second) {
  const std::optional<int> s = WorkoutClock::parseSeconds(_second);
  if (!s) {
    // The logged text is cut to 64 characters, so a long bad input cannot flood the log.
    rs::Log::error("Invalid input for time formatting: " + _second.substr(0, 64));
    return;
  }
  // The machine's value replaces the local count instead of adding to it, so a repeated or earlier
  // time simply overwrites. It is stored before the sampling step runs.
  session.setElapsed(*s);
  addDetailSportData(*s);
  show(secondText, WorkoutClock::secondsOf(*s));
  show(time, WorkoutClock::hoursMinutesOf(*s));
}

// The track's point, the ten-second sample and, with a new sample, the checkpoint.
void ArCanvas::addDetailSportData(int second) { HudSession::step(*this, second); }

// Builds a copy and leaves the session running. In miles, a shown 6.21 becomes 6.21 / 0.621 = 10
// km. A distance text that is no number can raise FormatError, which recordDraft catches.
SportRecord ArCanvas::endRecord() const {
  SportRecord sport = session.record();
  // Kilometres for the service, as the ride HUD sends them: the shown distance, divided by 0.621 when in miles.
  sport.sumMileage = RecordSummary::mileageForUpload(shown(distance), ConfigP::watchType);
  sport.sumCalorie = shown(calorie);
  sport.deviceType = ConfigP::deviceType;
  return sport;
}

// Does not end or discard anything, so it can be asked repeatedly during the ride.
std::optional<WorkoutSession::RecordDraft> ArCanvas::recordDraft() const {
  try {
    return WorkoutSession::RecordDraft{endRecord(), ExitRule::keepsRecord(ExitRule::distanceOf(shown(distance)))};
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

void ArCanvas::hideAllElements() {
  setActive(UIElements, false);
  setArrow(false);
}

// The music arrow is hidden while the dialog is open, and hideExitGame brings it back.
void ArCanvas::showExitGame() {
  exitDialog.show(shown(distance));
  setArrow(false);
}

void ArCanvas::hideExitGame() {
  exitDialog.hide();
  setArrow(true);
}

void ArCanvas::exitScence() {
  // Read before anything is changed, because the distance decides the way out: 0.49 leaves without
  // a record, 0.5 goes on to the record panel.
  const float d = ExitRule::distanceOf(shown(distance));
  if (!ExitRule::keepsRecord(d)) {
    goBackToApp();
    return;
  }
  // The clock stops first, so the local count no longer changes the time that the record panel
  // copies.
  cancelTime();
  hideAllElements();
  exitDialog.hide();
  showRecordPanal();
}

// Leaving without a record (below 0.5) ends the workout without one; after the record panel it has already ended.
void ArCanvas::goBackToApp() {
  session.discard();
  if (MusicManager::Instance) MusicManager::Instance->stopPlayMusic();
  setArrow(false);
  // In VR the ride returns to the "loading" scene; otherwise the app is told to take over.
  if (ConfigP::isVRModel) {
    rs::SceneManager::loadScene("loading");
    return;
  }
  AppToScene::tellAppBack();
}

void ArCanvas::goHomePage() {
  if (MusicManager::Instance) MusicManager::Instance->stopPlayMusic();
}

void ArCanvas::showRecordPanal() {
  // The session is ended and its record handed over once, even if the panel is requested again.
  if (isUpdata) return;
  isUpdata = true;
  record.showUser(ConfigP::nickName, ConfigP::avatar);
  setArrow(false);
  fillRecordTexts();
  isEndGame = true;
  record.show();
  // Comes after the panel is filled, since the average speed there needs the session's elapsed
  // hours.
  session.end(endRecord());
}

// Shows the same panel but neither ends the session nor hands over a record. It sets the end time
// itself and leaves isUpdata alone.
void ArCanvas::coachShowRecordPanal() {
  setArrow(false);
  EndTime = dateNow();
  fillRecordTexts();
  isEndGame = true;
  record.show();
}

// A distance text that is not a number ends the caller here (FormatError), after the texts are copied.
void ArCanvas::fillRecordTexts() { record.fill(shown(distance), shown(calorie), shown(time), session.elapsedHours()); }

void ArCanvas::showBleTips(const std::string& tips) { HudNotice::show(*this, Tips, TipsContent, tips); }

void ArCanvas::createRankPlayerAvator(rs::RawImage* g, const std::string& url) { AvatarPicture::load(g, url); }

void ArCanvas::bgMusicMute() { MuteButton::toggle(MuteButton::overlayPlayer(), muteBtn.get(), mute, unMute); }

// The tap returns the text to show, so the button's outcome appears as a notice.
void ArCanvas::connectToBle() { showBleTips(ConnectionButton::tap()); }

// The music overlay is optional; without it the call does nothing.
void ArCanvas::setArrow(bool active) {
  if (MusicManager::Instance) MusicManager::Instance->setArrowActive(active);
}
