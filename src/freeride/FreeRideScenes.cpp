/*
 * Fills the scene catalogue with two free ride rooms that share their reading and stop handlers
 * and differ in device and scene numbers. Each number carries a setter that chooses the game
 * model.
 */
#include "freeride/FreeRideScenes.h"

#include <string>
#include <vector>

#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"

namespace {

SceneRow room(std::string scene, std::vector<SceneNumber> numbers, SceneDevice device) {
  SceneRow row = bareSceneRow(std::move(scene), "freeride");
  row.numbers = std::move(numbers);
  row.device = device;
  row.readings = "FreeMotionMovePlayer.obtainDataByBLE";
  row.stop = "FreeMotionUICtrl.exitRace";
  return row;
}

// Only builds the setter; GameModel changes when the returned function is called, so "6" gives 0
// and "15" gives 2 in the same bikeRoom.
std::function<void()> gameModel(int model) {
  return [model] { RaceConfig::GameModel = model; };
}

}  // namespace

void registerFreeRideScenes() {
  SceneCatalogue::add(room("bikeRoom", {{"6", gameModel(0)}, {"15", gameModel(2)}}, SceneDevice::Bike));
  SceneCatalogue::add(room("boatRoom", {{"10", gameModel(1)}}, SceneDevice::Rowing));
}
