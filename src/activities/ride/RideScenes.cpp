/*
 * Registers the ride scenes in the catalogue and connects the host's readings and stops to them.
 * No scene is built here: each row stores a function that builds its scene when called.
 */
#include "activities/ride/RideScenes.h"

#include "activities/ride/RideHud.h"
#include "activities/ride/RideSceneAssets.h"
#include "activities/ride/movePlayer.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"

namespace {

constexpr const char* kReadings = "movePlayer.obtainDataByApp";
// Must equal the name registerRideHudHandlers() registers, or stops would reach no handler.
constexpr const char* kStop = "MainCanvas.exitScence";

void rowsOnBoats() { ConfigP::deviceType = "boat"; }

void addRideRow(const std::string& scene, std::vector<SceneNumber> numbers, SceneDevice device) {
  SceneRow row;
  row.scene = scene;
  row.activity = "ride";
  row.numbers = std::move(numbers);
  row.device = device;
  row.readings = kReadings;
  row.stop = kStop;
  // Captures the name by value, because the parameter is a reference that may be gone when the row
  // is built.
  row.build = [scene] { buildRideScene(scene); };
  SceneCatalogue::add(std::move(row));
}

}  // namespace

void registerRideScenes() {
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    // Readings that arrive while no mover exists are dropped.
    if (movePlayer::instance) movePlayer::instance->obtainDataByApp(data);
  });
  registerRideHudHandlers();
  // Scenes without a handler of their own (lobbies, loading screens) send readings and stops to the ride's.
  SceneCatalogue::setDefaultRouting(kReadings, kStop);

  const auto bike = SceneDevice::Bike;
  const auto rowing = SceneDevice::Rowing;
  addRideRow("bike1", {{"12", {}}}, bike);
  // An empty list adds the scene without a number, as for VRBoatHome below.
  addRideRow("bike2", {}, bike);
  addRideRow("bike3", {{"3", {}}, {"13", {}}}, bike);
  addRideRow("bike4", {{"4", {}}, {"14", {}}}, bike);
  addRideRow("boat1", {{"7", rowsOnBoats}}, rowing);
  addRideRow("boat2", {{"8", rowsOnBoats}}, rowing);
  addRideRow("boat3", {{"16", rowsOnBoats}}, rowing);
  addRideRow("boat4", {{"17", {}}}, rowing);
  addRideRow("VRBoatHome", {}, rowing);
}
