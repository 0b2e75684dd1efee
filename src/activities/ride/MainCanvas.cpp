/*
 * Runs the scenery ride's HUD from the first second to the final record. The local clock and the
 * machine's clock both feed the same per-second step, which hands the elapsed seconds to the
 * workout kit. The labels also serve as the store for distance and calories: at the end their
 * texts are read back for the exit choice, the record panel and the record itself. Leaving for the
 * app discards the session, while the user's record panel ends it with the record, and isUpdata
 * lets that happen once.
 */
#include "activities/ride/MainCanvas.h"

#include <array>
#include <chrono>
#include <ctime>

#include <glm/gtc/quaternion.hpp>

#include "activities/ride/Init.h"
#include "activities/ride/movePlayer.h"
#include "activities/ride/playCtrl.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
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
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace {

// The user's row is green in the live ranking and red in the final one.
const glm::vec4 kUserRowLive = rs::rgba255(90, 191, 88);
const glm::vec4 kUserRowFinal = rs::rgba255(255, 0, 0);
const glm::vec4 kOtherRow = rs::rgba255(255, 255, 255);

// Reads a value back from its label, which is where the record takes distance and calories from; a
// missing label gives an empty text.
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

// The record's machine kind: "2" for the rowing scenes, "1" for the bike scenes.
std::string deviceTypeOf(const std::string& scene) { return SceneCatalogue::isRowing(scene) ? "2" : "1"; }

std::string activeSceneName() { return rs::SceneManager::activeScene().name(); }

// Local wall-clock time for a scene without its driver.
std::string localNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

// With the driver present the time advances with the module clock; localNow() reads the system
// clock instead.
std::string dateNow() { return Init::Instance ? Init::Instance->obtainDateNow() : localNow(); }

// One row per rider, best first: the rider's nickname, coloured when it is the user's.
void fillRanking(const std::array<rs::ComponentRef<rs::Text>, 5>& rows, const std::vector<RankingClass>& rankingList,
                 const glm::vec4& userColour) {
  // Stops at the shorter of the two lists, so with three riders ranked, rows 4 and 5 keep what
  // they showed before.
  for (std::size_t k = 0; k < rows.size() && k < rankingList.size(); ++k) {
    rs::Text* row = rows[k].get();
    const rs::SceneObject* rider = rankingList[k].player.get();
    if (!row || !rider) continue;
    if (const rs::SceneObject* label = rider->findChild("NickName/name"))
      if (const auto* name = label->getComponent<rs::Text>()) row->text = name->text;
    const auto* ctrl = rider->getComponent<playCtrl>();
    // A rider without playCtrl is coloured as another rider. The colour is set on each fill, since
    // the user's place can move between rows.
    row->color = ctrl && ctrl->isPlayer ? userColour : kOtherRow;
  }
}

// A place relative to the camera's parent, with a turn about the vertical axis.
struct CameraPlace {
  glm::vec3 position;
  float headingDegrees;
};

}  // namespace

const std::vector<rs::Operation<MainCanvas>>& MainCanvas::operations() {
  static const std::vector<rs::Operation<MainCanvas>> table = {
      {"beginTimeing", [](MainCanvas& c, const std::string&) { c.beginTimeing(); }},
      {"cancelTime", [](MainCanvas& c, const std::string&) { c.cancelTime(); }},
      {"formatTime", [](MainCanvas& c, const std::string& s) { c.formatTime(s); }},
      {"changeTime", [](MainCanvas& c, const std::string&) { c.changeTime(); }},
      {"hideAllElements", [](MainCanvas& c, const std::string&) { c.hideAllElements(); }},
      {"showGameEndPank", [](MainCanvas& c, const std::string&) { c.showGameEndPank(); }},
      {"showSignalToast", [](MainCanvas& c, const std::string&) { c.showSignalToast(); }},
      {"exitScence", [](MainCanvas& c, const std::string&) { c.exitScence(); }},
      {"addDetailSportData", [](MainCanvas& c, const std::string& s) { c.addDetailSportData(parseInt(s)); }},
      {"showBleTips", [](MainCanvas& c, const std::string& tips) { c.showBleTips(tips); }},
      {"showExitGame", [](MainCanvas& c, const std::string&) { c.showExitGame(); }},
      {"hideExitGame", [](MainCanvas& c, const std::string&) { c.hideExitGame(); }},
      {"goBackToApp", [](MainCanvas& c, const std::string&) { c.goBackToApp(); }},
      {"goHomePage", [](MainCanvas& c, const std::string&) { c.goHomePage(); }},
      {"bgMusicMute", [](MainCanvas& c, const std::string&) { c.bgMusicMute(); }},
      {"changeAngle", [](MainCanvas& c, const std::string&) { c.changeAngle(); }},
      {"connectToBle", [](MainCanvas& c, const std::string&) { c.connectToBle(); }},
      {"showRecordPanal", [](MainCanvas& c, const std::string&) { c.showRecordPanal(); }},
      {"coachShowRecordPanal", [](MainCanvas& c, const std::string&) { c.coachShowRecordPanal(); }},
  };
  return table;
}

void MainCanvas::awake() { Instance.publish(this); }

void MainCanvas::start() { AppToScene::tellMeBleState(); }

void MainCanvas::update() { ConnectionButton::showState(bleStateBtn.get(), abdle, disble); }

RecordTargets MainCanvas::readingTargets() {
  RecordTargets t = HudSession::targets(*this);
  // The end panel's labels are listed beside the live ones, so that both show the same unit.
  t.speedUnitLabels = {kmhUnit, EndKmhUnit};
  t.distanceUnitLabels = {kmUnit, endKmUnit};
  return t;
}

// The local clock: the first step at once, then one every second until cancelled.
void MainCanvas::beginTimeing() {
  changeTime();
  invokeRepeating("changeTime", 1.0, 1.0);
}

void MainCanvas::cancelTime() { cancelInvoke("changeTime"); }

void MainCanvas::changeTime() {
  HudSession::showThenTick(*this);
  addDetailSportData(totalSecond);
}

// The machine's clock; a text that is not an integer ends the call here (FormatError), one outside the range of a
// workout is logged and changes nothing.
void MainCanvas::formatTime(const std::string& _second) {
  if (WorkoutClock::refuses(_second)) return;
  const int s = parseInt(_second);
  session.setElapsed(s);
  addDetailSportData(s);
  show(secondText, WorkoutClock::secondsOf(s));
  show(time, WorkoutClock::hoursMinutesOf(s));
}

// The track's point, the ten-second sample and, with a new sample, the checkpoint.
void MainCanvas::addDetailSportData(int second) { HudSession::step(*this, second); }

SportRecord MainCanvas::endRecord() const {
  // Works on its own copy: the label values and the scene's machine kind are put over the
  // session's record without changing the session.
  SportRecord sport = session.record();
  sport.sumMileage = RecordSummary::mileageForUpload(shown(distance), ConfigP::watchType);
  sport.sumCalorie = shown(calorie);
  sport.deviceType = deviceTypeOf(activeSceneName());
  return sport;
}

std::optional<WorkoutSession::RecordDraft> MainCanvas::recordDraft() const {
  try {
    // A distance text that is no number throws in here, and the caller gets an empty result
    // instead of the exception. The second value tells whether the distance is enough to keep a
    // record.
    return WorkoutSession::RecordDraft{endRecord(), ExitRule::keepsRecord(ExitRule::distanceOf(shown(distance)))};
  } catch (const FormatError&) {
    return std::nullopt;
  }
}

void MainCanvas::changeRank(const std::vector<RankingClass>& rankingList) {
  fillRanking({firstPlayer, secondPlayer, thirdPlayer, fourthPlayer, fifthPlayer}, rankingList, kUserRowLive);
}

void MainCanvas::gameEndRank(const std::vector<RankingClass>& rankingList) {
  fillRanking({endPanelFirstPlayer, endPanelSecondPlayer, endPanelThirdPlayer, endPanelFourthPlayer,
               endPanelFifthPlayer},
              rankingList, kUserRowFinal);
}

void MainCanvas::hideAllElements() {
  setActive(UIElements, false);
  setSongButtons(false);
}

void MainCanvas::showGameEndPank() { setActive(endPanelRank, true); }

// The ride stays frozen; the machine's stop may still end it with its record, so its checkpoint stays.
void MainCanvas::showSignalToast() {
  signalBreak = true;
  hideAllElements();
  cancelTime();
  isEndGame = true;
}

void MainCanvas::showExitGame() {
  // The dialog gets the distance text as it stands on opening. The song buttons go while it is
  // open and come back in hideExitGame().
  exitDialog.show(shown(distance));
  setSongButtons(false);
}

void MainCanvas::hideExitGame() {
  exitDialog.hide();
  setSongButtons(true);
}

void MainCanvas::exitScence() {
  const float d = ExitRule::distanceOf(shown(distance));
  // A shown distance of 0.3 leaves here through goBackToApp(); 1.2 goes on to the record panel.
  if (!ExitRule::keepsRecord(d)) {
    goBackToApp();
    return;
  }
  signalBreak = true;
  // The local clock stops first, so it counts no more seconds once the record is made.
  cancelTime();
  hideAllElements();
  exitDialog.hide();
  showRecordPanal();
}

// Leaving without a record (below 0.5, or from the final ranking) ends the workout without one; after the record
// panel the workout has already ended.
void MainCanvas::goBackToApp() {
  session.discard();
  if (MusicManager::Instance) MusicManager::Instance->stopPlayMusic();
  // In VR mode the program moves on to its own loading scene; otherwise the host app is told, and
  // no scene is loaded here.
  if (ConfigP::isVRModel) {
    rs::SceneManager::loadScene("loading");
    return;
  }
  AppToScene::tellAppBack();
}

void MainCanvas::goHomePage() {
  if (MusicManager::Instance) MusicManager::Instance->stopPlayMusic();
}

void MainCanvas::showRecordPanal() {
  if (isUpdata) return;
  // Set before any work, so a second call can neither refill the panel nor end the session twice.
  isUpdata = true;
  record.showUser(ConfigP::nickName, ConfigP::avatar);
  setSongButtons(false);
  fillRecordTexts();
  isEndGame = true;
  record.show();
  setActive(endPanelRank, false);
  // endRecord() reads the same distance and calorie labels that filled the panel, so the panel and
  // the record come from the same values.
  session.end(endRecord());
}

void MainCanvas::coachShowRecordPanal() {
  setSongButtons(false);
  // This path only shows the panel: it neither ends the session nor sets isUpdata, so
  // showRecordPanal() can still follow and end the workout with its record.
  EndTime = dateNow();
  fillRecordTexts();
  isEndGame = true;
  record.show();
}

// A distance text that is not a number ends the caller here (FormatError), after the texts are copied.
void MainCanvas::fillRecordTexts() { record.fill(shown(distance), shown(calorie), shown(time), session.elapsedHours()); }

void MainCanvas::showBleTips(const std::string& tips) { HudNotice::show(*this, Tips, TipsContent, tips); }

void MainCanvas::createRankPlayerAvator(rs::RawImage* g, const std::string& url) { AvatarPicture::load(g, url); }

void MainCanvas::bgMusicMute() { MuteButton::toggle(MuteButton::overlayPlayer(), muteBtn.get(), mute, unMute); }

void MainCanvas::changeAngle() {
  movePlayer* mover = movePlayer::instance.get();
  if (!mover || !mover->isStart) return;
  // Any value but "1" turns into "1", and "1" into "0". A press before the ride has started
  // returns above and leaves the choice as it was.
  cameraType = cameraType == "1" ? "0" : "1";
  if (rs::SceneObject* camera = mover->playerCamera.get()) placeRideCamera(*camera);
}

void MainCanvas::placeRideCamera(rs::SceneObject& camera) const {
  const bool toOne = cameraType == "1";
  CameraPlace place;
  // VRBoatHome is rowed, but its own camera is the VR rig: its view follows the bike rows.
  const std::string scene = activeSceneName();
  // The scene is tested before the device, so a rowing scene gets the rowing views even when
  // deviceType is "running". VRBoatHome fails this test and takes the running or the bike views.
  if (SceneCatalogue::isRowing(scene) && scene != "VRBoatHome") {
    place = toOne ? CameraPlace{{-0.031f, 0.48f, 0.04f}, 0.0f} : CameraPlace{{0.0f, 0.989f, 5.83f}, 180.0f};
  } else if (ConfigP::deviceType == "running") {
    place = toOne ? CameraPlace{{0.0f, 2.07f, -0.16f}, 0.0f} : CameraPlace{{0.0f, 2.8f, -5.8f}, 0.0f};
  } else {
    place = toOne ? CameraPlace{{0.0f, 1.46f, -1.0f}, 180.0f} : CameraPlace{{-0.05f, 2.18f, 4.77f}, 180.0f};
  }
  camera.localPosition = place.position;
  // A heading of 0 keeps the parent's direction and 180 turns the camera round about y: in the
  // bike view for "0" it stands at z = 4.77 and is turned round.
  camera.localRotation = glm::angleAxis(glm::radians(place.headingDegrees), glm::vec3(0.0f, 1.0f, 0.0f));
}

void MainCanvas::connectToBle() { showBleTips(ConnectionButton::tap()); }

void MainCanvas::coverCameraPosition(rs::SceneObject* camera) {
  // glm takes w first, so this is the identity rotation: the camera's own turn is cleared and its
  // position stays.
  if (camera) camera->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void MainCanvas::setSongButtons(bool active) {
  if (MusicManager::Instance) MusicManager::Instance->setArrowActive(active);
}
