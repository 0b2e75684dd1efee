/*
 * Fills the scene catalogue with the free ride rooms and ties the names in their rows to live
 * objects. Both rows carry the same reading and stop names, so one pair of handlers serves both
 * rooms. Each handler looks up the current instance when a message arrives and drops the message
 * if there is none.
 */
#include "activities/freeride/FreeRideScenes.h"

#include <string>
#include <vector>

#include "activities/freeride/BarrageInputCtrl.h"
#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeMotionMovePlayer.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "activities/freeride/FreeRideSceneAssets.h"
#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "kits/rooms/RaceSocketCtrl.h"

namespace {

constexpr const char* kReadings = "FreeMotionMovePlayer.obtainDataByBLE";
constexpr const char* kStop = "FreeMotionUICtrl.exitRace";

SceneRow room(std::string scene, std::vector<SceneNumber> numbers, SceneDevice device) {
  SceneRow row = bareSceneRow(scene, "freeride");
  row.numbers = std::move(numbers);
  row.device = device;
  row.readings = kReadings;
  row.stop = kStop;
  // The name is captured by value because the builder runs after this parameter is gone.
  row.build = [scene] { buildFreeRideScene(scene); };
  return row;
}

// Only wraps the write: the model changes when the returned function is called, not while rows are
// registered.
std::function<void()> gameModel(int model) {
  return [model] { RaceConfig::GameModel = model; };
}

}  // namespace

void registerFreeRideScenes() {
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    if (FreeMotionMovePlayer::Instance) FreeMotionMovePlayer::Instance->obtainDataByBLE(data);
  });
  AppToScene::setHandler(kStop, [](const std::string&) {
    if (FreeMotionUICtrl::Instance) FreeMotionUICtrl::Instance->exitRace();
  });
  RaceSocketCtrl::setFreeRideDriver([]() -> FreeRideRoomDriver* { return FreeMotionInit::Instance.get(); });
  BarrageInputCtrl::resetForNewModule();
  SceneCatalogue::add(room("bikeRoom", {{"6", gameModel(0)}, {"15", gameModel(2)}}, SceneDevice::Bike));
  SceneCatalogue::add(room("boatRoom", {{"10", gameModel(1)}}, SceneDevice::Rowing));
}
