/*
 * Readings arrive as text in obtainDataByApp, fill the HUD and end as a speed on the user's path
 * follower and animator. In the other direction, fixedUpdate samples the followers' speeds, adds
 * them up per rider and hands the sorted list to the HUD. The riders come from playCtrl::start,
 * which fills playerObj and NPC, so the mover must be published before that. Readings are ignored
 * until beginGame sets isStart. The end is flagged on the HUD by playCtrl, and the next ranking
 * picks it up and closes the ride in finishRide.
 */
#include "activities/ride/movePlayer.h"

#include <algorithm>
#include <array>

#include <glm/gtc/quaternion.hpp>

#include "activities/ride/Init.h"
#include "activities/ride/MainCanvas.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/EquipmentRecord.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/ResistanceRule.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kRankingSteps = 11;
constexpr double kVrSwitchDelay = 1.0;
// A world-space canvas measures its pixels in world units, so 1000 canvas units shrink to 2 units,
// further multiplied by the rider's scale.
constexpr float kVrCanvasScale = 0.002f;
// Path below the HUD canvas; if the hierarchy changes, madeMyIconToTop finds nothing and returns
// silently.
constexpr const char* kIconsPath = "UIElements/Minimap/MapContent/MapTexture/Icons";

// Positions local to the rider, since both objects become its children before these are applied.
struct VrPlacement {
  glm::vec3 canvas;
  glm::vec3 rig;
};

// Two boat scenes have their own values and any other name takes the second set. The rig stays
// behind the canvas in both: 6.7 - 4.0 = 2.7 units for the boats, 5.81 - 3.2 = 2.61 otherwise.
VrPlacement vrPlacementFor(const std::string& scene) {
  if (scene == "boat1" || scene == "boat2") return {{0.0f, 2.2f, 4.0f}, {0.0f, 1.48f, 6.7f}};
  return {{0.0f, 3.1f, 3.2f}, {0.0f, 1.62f, 5.81f}};
}

glm::quat halfTurn() { return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)); }

rs::SceneObject* riderCamera(const rs::ObjectRef& rider) {
  rs::SceneObject* object = rider.get();
  return object ? object->findChild("Camera") : nullptr;
}

}  // namespace

// Maps operation names to methods. Arguments come as text, so the speed is parsed and the rider is
// looked up by name here; methods without a parameter ignore the text.
const std::vector<rs::Operation<movePlayer>>& movePlayer::operations() {
  static const std::vector<rs::Operation<movePlayer>> table = {
      {"obtainDataByApp", &movePlayer::obtainDataByApp},
      {"changePlayerSpeed", [](movePlayer& m, const std::string& s) { m.changePlayerSpeed(parseFloat(s)); }},
      {"beginGame", [](movePlayer& m, const std::string&) { m.beginGame(); }},
      {"abortCountToScene", &movePlayer::abortCountToScene},
      {"obtainPlayerObj", [](movePlayer& m, const std::string& name) { m.obtainPlayerObj(rs::SceneObject::find(name)); }},
      {"showPlayerCamera", [](movePlayer& m, const std::string&) { m.showPlayerCamera(); }},
      {"changeToVr", [](movePlayer& m, const std::string&) { m.changeToVr(); }},
      {"changeTo2D", [](movePlayer& m, const std::string&) { m.changeTo2D(); }},
      {"madeMyIconToTop", [](movePlayer& m, const std::string&) { m.madeMyIconToTop(); }},
      {"stopNpc", [](movePlayer& m, const std::string&) { m.stopNpc(); }},
      {"stopPlayer", [](movePlayer& m, const std::string&) { m.stopPlayer(); }},
  };
  return table;
}

// Either component may be absent and the other is still set. User and computer riders both go
// through here, which keeps the animation in step with the movement.
void movePlayer::setRiderSpeed(rs::SceneObject& rider, float speed) {
  if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setSpeed(speed);
  if (auto* animator = rider.getComponent<rs::Animator>()) animator->setFloat("Speed", speed);
}

float movePlayer::riderSpeed(const rs::SceneObject& rider) {
  auto* follower = rider.getComponent<rs::PathFollower>();
  return follower ? follower->speed() : 0.0f;
}

movePlayer::movePlayer(SceneParts parts)
    : beginCamera(std::move(parts.beginCamera)), Canvas(std::move(parts.Canvas)), VrCamera(std::move(parts.VrCamera)) {}

// In VR the switch is requested before the riders have registered; switchToVr waits before it
// looks for them.
void movePlayer::awake() {
  instance.publish(this);
  if (ConfigP::isVRModel) changeToVr();
}

void movePlayer::obtainDataByApp(const std::string& data) {
  if (!isStart) return;
  MainCanvas* hud = MainCanvas::Instance.get();
  if (hud && hud->signalBreak) return;
  const EquipmentRecord record(data);
  // The rules below read fields by position, so a short record is dropped before it can change the
  // display.
  if (!record.hasFields(10)) return;
  ResistanceRule::apply(record);
  // A speed that is not a number ends the handling here; the resistance display above stays.
  const float speed = record.speed();
  const RecordTargets targets = hud ? hud->readingTargets() : RecordTargets{};
  RecordRules::cadenceCalorieTurns(record, targets);
  RecordRules::heartRate(record, targets);
  RecordRules::units(record, targets);
  RecordRules::speedDistance(record, targets);
  RecordRules::workoutTime(record, targets);
  // The coefficient scales the 3D rider alone; the rules above got the unscaled record. With a
  // coefficient of 0.5, a reading of 20 moves the rider at 10.
  if (playerObj) changePlayerSpeed(speed * Config::coefficientOfSpeed);
}

void movePlayer::changePlayerSpeed(float speed) {
  if (auto* rider = playerObj.get()) setRiderSpeed(*rider, speed);
}

// A repeated call during the ride returns at once, so the app is not told twice and the clock is
// not started again. In VR the camera and the music arrow are left alone, because switchToVr
// handles both.
void movePlayer::beginGame() {
  if (isStart) return;
  AppToScene::tellBegin();
  isStart = true;
  MusicManager* music = MusicManager::Instance.get();
  if (!ConfigP::isVRModel) {
    showPlayerCamera();
    if (music) music->setArrowActive(true);
  }
  if (music) music->playBgMusic();
  if (MainCanvas* hud = MainCanvas::Instance.get()) {
    hud->beginTimeing();
    if (Init::Instance) hud->StartTime = Init::Instance->obtainDateNow();
  }
  madeMyIconToTop();
}

// The ride stays started: the next accepted reading sets the speed again. Until then the computer
// riders see a user speed of 0 and drift.
void movePlayer::abortCountToScene(const std::string&) {
  if (MusicManager* music = MusicManager::Instance.get(); music && music->isUpNow) music->onArrowClick();
  changePlayerSpeed(0.0f);
  if (MainCanvas::Instance) MainCanvas::Instance->showSignalToast();
}

void movePlayer::obtainPlayerObj(rs::SceneObject* player) { playerObj = player; }

// Without a rider this returns before the overview camera is destroyed, so the scene keeps a view.
void movePlayer::showPlayerCamera() {
  playerCamera = riderCamera(playerObj);
  if (!playerObj) return;
  if (rs::SceneObject* camera = playerCamera.get()) {
    camera->tag = "MainCamera";
    camera->setActive(true);
  }
  if (rs::SceneObject* overview = beginCamera.get()) overview->destroy();
}

// The rig is switched on at once; moving the HUD and the rig to the rider follows after the delay.
void movePlayer::changeToVr() {
  if (rs::SceneObject* rig = VrCamera.get()) rig->setActive(true);
  startRoutine(switchToVr());
}

rs::Routine movePlayer::switchToVr() {
  // The scene the mover belongs to: while it is being created that scene is not the active one yet.
  const std::string scene = object().scene() ? object().scene()->name() : std::string();
  // Gives playCtrl::start time to register the user's rider when the switch was requested from
  // awake. The references are read after the wait because objects may come or go during it.
  co_await rs::waitSeconds(kVrSwitchDelay);
  rs::SceneObject* rider = playerObj.get();
  rs::SceneObject* rig = VrCamera.get();
  rs::SceneObject* hud = Canvas.get();
  // Checked before the cameras or the canvas are touched, so a failed switch leaves them as they
  // were.
  if (!rider || !rig || !hud) {
    rs::Log::error("VR view: the rider, the VR rig or the HUD is missing");
    co_return;
  }
  rs::SceneObject* ownCamera = rider->findChild("Camera");
  if (ownCamera) ownCamera->setActive(false);
  rs::SceneObject* vrCamera = rig->findChild("Camera Offset/Main Camera");
  playerCamera = vrCamera;
  if (auto* canvas = hud->getComponent<rs::Canvas>()) {
    canvas->renderMode = rs::CanvasRenderMode::WorldSpace;
    if (vrCamera) canvas->worldCamera = vrCamera->name();
  }
  if (MusicManager::Instance) MusicManager::Instance->setArrowActive(false);
  // Parenting comes first: the scale, positions and rotations below are local values and count
  // from the rider only once it is the parent. From then on both travel with it.
  hud->setParent(rider, false);
  rig->setParent(rider, false);
  hud->localScale = glm::vec3(kVrCanvasScale);
  const VrPlacement placement = vrPlacementFor(scene);
  hud->localPosition = placement.canvas;
  rig->localPosition = placement.rig;
  hud->localRotation = halfTurn();
  rig->localRotation = halfTurn();
  if (vrCamera) vrCamera->tag = "MainCamera";
  // The old cameras go last, after the VR camera has taken over the "MainCamera" tag.
  if (rs::SceneObject* overview = beginCamera.get()) overview->destroy();
  if (ownCamera) ownCamera->destroy();
}

void movePlayer::changeTo2D() {
  if (rs::SceneObject* rig = VrCamera.get()) rig->setActive(false);
  rs::SceneObject* hud = Canvas.get();
  if (!hud) return;
  hud->setParent(object().parent(), false);
  hud->localScale = glm::vec3(1.0f);
}

void movePlayer::madeMyIconToTop() {
  const int index = Init::Instance ? Init::Instance->randomIndex : 0;
  // The icons follow the scene's order: rider 1, the start line, riders 2 to 5; rider 5's is already the last.
  if (index < 0 || index >= 4) return;
  // Child 1 is the start line, so indexes above 0 skip one place: 0 gives child 0, 1 gives child 2
  // and 3 gives child 4. The numbers count the scene's original order, and moving an icon shifts
  // those after it, so this fits one call per ride.
  const std::size_t child = index == 0 ? 0 : static_cast<std::size_t>(index) + 1;
  rs::SceneObject* hud = Canvas.get();
  if (!hud) hud = rs::SceneObject::find("Canvas");
  rs::SceneObject* icons = hud ? hud->findChild(kIconsPath) : nullptr;
  if (!icons) return;
  if (rs::SceneObject* icon = icons->child(child)) icon->setAsLastSibling();
}

// Sets the speed once. While isStart holds, playCtrl::followUser gives the computer riders new
// speeds again.
void movePlayer::stopNpc() {
  for (const auto& npc : NPC)
    if (auto* rider = npc.get()) setRiderSpeed(*rider, 0.0f);
}

// Looks up the rider's own camera instead of using playerCamera, which in VR points to the rig's.
void movePlayer::stopPlayer() {
  if (rs::SceneObject* camera = riderCamera(playerObj)) camera->setActive(false);
  changePlayerSpeed(0.0f);
}

void movePlayer::fixedUpdate() {
  if (!playerObj || isCompleteGame) return;
  // The counter advances only while the checks above pass, and restarts at 0 after a ranking.
  if (++changeRankTimeTag < kRankingSteps) return;
  rankRiders();
  changeRankTimeTag = 0;
}

// The three arrays run in parallel: place 0 is the user, places 1 to 4 are the first four NPC
// entries in the order they registered. A score is a sum of sampled speeds, not a length in
// metres. It can be compared because the riders are sampled in the same steps: after three
// rankings a steady 5 has 15 and a steady 4 has 12.
void movePlayer::rankRiders() {
  std::array<RankingClass*, 5> records = {&self, &npcOne, &npcTwo, &npcThree, &npcFour};
  std::array<float*, 5> scores = {&selfDistance, &npcOneDistance, &npcTwoDistance, &npcThreeDistance,
                                  &npcFourDistance};
  std::array<rs::SceneObject*, 5> riders = {playerObj.get(), nullptr, nullptr, nullptr, nullptr};
  for (std::size_t i = 0; i < 4 && i < NPC.size(); ++i) riders[i + 1] = NPC[i].get();
  rankingList.clear();
  for (std::size_t i = 0; i < riders.size(); ++i) {
    // A missing rider is left out of the list but keeps its score.
    if (!riders[i]) continue;
    *scores[i] += riderSpeed(*riders[i]);
    records[i]->player = riders[i];
    records[i]->distance = *scores[i];
    rankingList.push_back(*records[i]);
  }
  // Stable sorting keeps equal scores in insertion order, so the user, inserted first, leads a tie
  // such as all zeros.
  std::stable_sort(rankingList.begin(), rankingList.end(),
                   [](const RankingClass& a, const RankingClass& b) { return a.distance > b.distance; });
  MainCanvas* hud = MainCanvas::Instance.get();
  if (!hud) return;
  hud->changeRank(rankingList);
  // Checked after the new order is shown, so finishRide uses this same list as the final result.
  if (hud->isCompleteTheGame) finishRide();
}

// Needs a HUD, which rankRiders has checked. Clearing isStart stops readings and the computer
// riders' pacing; isCompleteGame stops further rankings, so the end is not processed again by
// fixedUpdate.
void movePlayer::finishRide() {
  MainCanvas& hud = *MainCanvas::Instance;
  if (Init::Instance) hud.EndTime = Init::Instance->obtainDateNow();
  hud.hideAllElements();
  hud.gameEndRank(rankingList);
  hud.showGameEndPank();
  isStart = false;
  isCompleteGame = true;
}
