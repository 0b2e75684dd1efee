/*
 * Turns the chosen track row into a measured closed curve, puts scenery and karts on it, and opens
 * the race after a timed countdown. `awake` publishes the instance and fixes the clock origin;
 * `start` runs `Init`, whose steps depend on their order, since karts can only be placed on a
 * track already smoothed and measured. Afterwards `followTrack` moves and turns an object from a
 * distance and a side offset, with the state between steps held by the caller. `gameIsStart` is
 * the flag the HUD and the intro camera poll.
 */
#include "activities/kart/GameSceneManager.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <exception>

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/CarMove.h"
#include "activities/kart/GameUIManager.h"
#include "activities/kart/PropCtrl.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/RoadData.h"
#include "bridge/SceneData.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"

namespace {

constexpr float kPlayerCharacterScale = 2.0f;
// Character 0 is built a hundredth of the others' size and facing backwards; character 5 a little small.
constexpr float kCharacterZeroScale = 150.0f;
constexpr float kCharacterFiveScale = 1.35f;
// The track ahead that a kart steers toward, and how fast it turns toward it.
constexpr float kLookAhead = 25.0f;
constexpr float kTurnRate = 8.0f;

glm::quat halfTurn() { return glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)); }

/// The rotation whose forward (+z) is `direction`, upright.
glm::quat facing(const glm::vec3& direction) {
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // A direction that is zero or straight up or down has no usable cross product with `up`, so the
  // identity rotation stands in.
  if (glm::length(glm::cross(up, direction)) <= TrackCurve::kTiny) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::quatLookAtLH(direction, up);
}

}  // namespace

const std::vector<rs::Operation<GameSceneManager>>& GameSceneManager::operations() {
  static const std::vector<rs::Operation<GameSceneManager>> table = {
      {"InitCarModel", [](GameSceneManager& g, const std::string&) { g.InitCarModel(); }},
  };
  return table;
}

GameSceneManager::GameSceneManager(SceneParts parts)
    : characterList(std::move(parts.characterList)),
      playerCarTrans(std::move(parts.playerCarTrans)),
      opponentCarTrans(std::move(parts.opponentCarTrans)),
      cutDownTextObj(std::move(parts.cutDownTextObj)) {}

void GameSceneManager::awake() {
  // The wall clock when the module clock stood at 0, so the times given advance with the module clock.
  clockOrigin_ = std::chrono::system_clock::now() -
                 std::chrono::duration_cast<std::chrono::system_clock::duration>(
                     std::chrono::duration<double>(rs::Time::time()));
  Instance.publish(this);
}

void GameSceneManager::start() { Init(); }

void GameSceneManager::Init() {
  Instance.publish(this);
  // This is a reference to `track.samples`, so clearing it empties the curve itself.
  smoothPointList.clear();
  origPointList.clear();
  // Table rows count from 1 and the chosen index from 0: index 0 reads row 1.
  const int row = ConfigP::propSceneIndex + 1;
  // Stopping here leaves the karts unplaced and the countdown unstarted, so `gameIsStart` stays
  // false.
  if (!buildTrack(row)) return;
  placeSurroundings(row);
  InitCarModel();
  startRoutine(playCutDownText());
}

std::optional<int> GameSceneManager::pathIdOf(int row) {
  try {
    // An exception raised by the lookup or the parse ends here as an empty result, so callers test
    // the optional and need no handler.
    return parseInt(SceneData::Instance().GetPathId(row));
  } catch (const std::exception& e) {
    rs::Log::error(std::string("加载赛道失败: track ") + std::to_string(row) + " has no path number: " +
                   e.what());
    return std::nullopt;
  }
}

std::vector<glm::vec3> GameSceneManager::routeOf(int row) {
  const std::optional<int> path = pathIdOf(row);
  return path ? RoadData::Instance().GetPointList(*path) : std::vector<glm::vec3>{};
}

bool GameSceneManager::buildTrack(int row) {
  const std::optional<int> path = pathIdOf(row);
  if (!path) return false;
  pathId = *path;
  origPointList = RoadData::Instance().GetPointList(pathId);
  // Repeating the first point closes the lap: A, B, C becomes A, B, C, A. The check is needed
  // because `front()` on an empty vector is undefined.
  if (!origPointList.empty()) origPointList.push_back(origPointList.front());
  origPointArray = origPointList;
  // Must come before `CalPahtLen`, which measures the samples written here.
  smoothPointList = TrackCurve::smooth(origPointList);
  CalPahtLen();
  return track.drivable();
}

void GameSceneManager::CalPahtLen() {
  if (!track.measure()) {
    rs::Log::error("no path");
    return;
  }
  // Points that all coincide give a track without length, which no distance can be wrapped into.
  if (!track.drivable()) rs::Log::error("no path");
}

void GameSceneManager::placeSurroundings(int row) {
  rs::SceneObject* parent = object().parent();
  const std::string resources[] = {"Road/" + SceneData::Instance().GetPathModelName(row),
                                   "Environment/" + SceneData::Instance().GetSceneName(row)};
  for (const std::string& name : resources) {
    const rs::Template* resource = rs::Resources::load(name);
    // A missing model is logged and skipped; the other one is still placed and the set-up goes on.
    if (!resource) {
      rs::Log::error("resource not found: " + name.substr(0, 64));
      continue;
    }
    resource->instantiate(parent);
  }
}

void GameSceneManager::seatCharacter(rs::SceneObject& kart, int index) const {
  // A bad index leaves the kart without a driver, but the caller still puts it on the grid.
  if (index < 0 || index >= static_cast<int>(characterList.size())) {
    rs::Log::error("创建角色失败: no character " + std::to_string(index));
    return;
  }
  rs::SceneObject& character = characterList[static_cast<std::size_t>(index)].instantiate(&kart);
  character.localPosition = glm::vec3(0.0f);
  character.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  character.localScale = glm::vec3(kPlayerCharacterScale);
  if (index == 0) {
    character.localScale = glm::vec3(kCharacterZeroScale);
    character.localRotation = halfTurn();
  } else if (index == 5) {
    character.localScale = glm::vec3(kCharacterFiveScale);
  }
}

void GameSceneManager::InitCarModel() {
  std::vector<rs::SceneObject*> karts;
  // Emptied first because the operation table lets this be called again, which would otherwise
  // list the karts twice.
  opponentCars_.clear();
  if (rs::SceneObject* user = playerCarTrans.get()) {
    seatCharacter(*user, ConfigP::propPlayerIndex);
    if (auto* car = user->getComponent<CarMove>()) car->isPlayer = true;
    user->setActive(true);
    karts.push_back(user);
  }
  // Bounded by both lists, so a kart beyond the fourth gets no lane. A missing kart still uses up
  // its index: without kart 1, kart 2 keeps lane 9.
  for (std::size_t i = 0; i < opponentCarTrans.size() && i < kOpponentLanes.size(); ++i) {
    rs::SceneObject* kart = opponentCarTrans[i].get();
    if (!kart) continue;
    kart->setActive(true);
    kart->localScale = glm::vec3(1.0f);
    seatCharacter(*kart, rs::Random::range(0, kDrawnCharacters));
    if (auto* car = kart->getComponent<CarMove>()) {
      car->isPlayer = false;
      car->xOffset = kOpponentLanes[i];
      opponentCars_.emplace_back(car);
    }
    karts.push_back(kart);
  }
  // On the grid at once, so the first step does not sweep a kart from where the scene made it.
  for (rs::SceneObject* kart : karts) {
    auto* car = kart->getComponent<CarMove>();
    if (!car) continue;
    car->moveLen = car->startPosLen;
    // `followTrack` aims from `prePos`, so it has to hold the grid position before the call or the
    // first heading would start from a stale point.
    car->prePos = GetPointByLen(car->moveLen, car->xOffset);
    // With a `dt` of 1 the turn factor is clamp(8, 0, 1) = 1, so the kart faces the track at once
    // instead of easing round.
    followTrack(*kart, car->moveLen, car->xOffset, car->prePos, car->carMoveDir, 1.0f);
    rs::Physics::resetMotion(*kart);
  }
}

void GameSceneManager::followTrack(rs::SceneObject& object, float moveLen, float xOffset, glm::vec3& prePos,
                                   glm::vec3& carMoveDir, float dt) const {
  const glm::vec3 position = GetPointByLen(moveLen, xOffset);
  object.setPosition(position);
  // Aims from the previous step's position, not the one just set; `prePos` is therefore
  // overwritten only after this line.
  const glm::vec3 toAhead = GetPointByLen(moveLen + kLookAhead, xOffset) - prePos;
  const float distance = glm::length(toAhead);
  // Coinciding points give a zero direction instead of a division by zero.
  carMoveDir = distance > TrackCurve::kTiny ? toAhead / distance : glm::vec3(0.0f);
  prePos = position;
  const glm::vec3 forward = object.forward();
  // A step of 0.02 s covers 0.16 of the way to the new direction; from 0.125 s on the clamp gives
  // the full turn and prevents overshoot.
  const glm::vec3 turned = forward + (carMoveDir - forward) * std::clamp(kTurnRate * dt, 0.0f, 1.0f);
  // When the blend cancels out there is nothing to normalize, and the object keeps its old
  // rotation.
  if (glm::length(turned) > TrackCurve::kTiny) object.setRotation(facing(glm::normalize(turned)));
}

CarMove* GameSceneManager::playerCar() const {
  // The cached reference is used while it is live; once empty, each call looks the component up
  // again, so a kart that appears later is still found.
  if (CarMove* car = playerCar_.get()) return car;
  rs::SceneObject* kart = playerCarTrans.get();
  playerCar_ = kart ? kart->getComponent<CarMove>() : nullptr;
  return playerCar_.get();
}

std::string GameSceneManager::obtainDateNow() const {
  // Origin plus module time, so the result follows the module clock and ignores later changes to
  // the system clock.
  const auto now = clockOrigin_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                      std::chrono::duration<double>(rs::Time::time()));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

rs::Routine GameSceneManager::playCutDownText() {
  co_await rs::waitSeconds(kBlankSeconds);
  if (rs::SceneObject* countdown = cutDownTextObj.get()) countdown->setActive(true);
  co_await rs::waitSeconds(kCountdownSeconds);
  // Fetched again after the wait, because the display may have been destroyed while the routine
  // was suspended.
  if (rs::SceneObject* countdown = cutDownTextObj.get()) countdown->destroy();
  // Set 5 seconds after the routine begins (1 blank, 4 of countdown), whether or not a HUD exists.
  gameIsStart = true;
  GameUIManager* hud = GameUIManager::Instance.get();
  if (hud) {
    if (rs::SceneObject* panel = hud->GameStartUI.get()) panel->setActive(true);
    hud->beginTimeing();
  }
  AppToScene::tellBegin();
  if (hud) hud->StartTime = obtainDateNow();
  if (PropCtrl::Instance) PropCtrl::Instance->RandomCreateProp();
}
