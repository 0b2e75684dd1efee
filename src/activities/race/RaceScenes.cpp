#include "activities/race/RaceScenes.h"

#include "activities/race/LobbyRoomLink.h"
#include "activities/race/LobbySceneAssets.h"
#include "activities/race/PkRaceSceneAssets.h"
#include "activities/race/pkInit.h"
#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "platform/core/Log.h"

namespace {
constexpr const char* kReadings = "pkInit.obtainDataByApp";
}  // namespace

void registerRaceScenes() {
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    if (pkInit::Instance) pkInit::Instance->obtainDataByApp(data);
  });
  RaceSocketCtrl::setLobbyDriver(LobbyRoomLink::live);
  RaceSocketCtrl::setRaceDriver([]() -> RaceRoomDriver* { return pkInit::Instance.get(); });

  SceneRow lobby = bareSceneRow("Lobby", "race");
  // Reading the controller's `i` is the first use that creates its persistent object.
  lobby.numbers = {{"11", [] { rs::Log::info(RaceSocketCtrl::instance().i); }}};
  lobby.build = buildLobbyScene;
  SceneCatalogue::add(std::move(lobby));
  // The race reaches its scene from the lobby, and takes a stop that carries a reading as a reading.
  SceneRow race = bareSceneRow("bikePkRoom", "race");
  race.entry = SceneEntry::InModule;
  race.readings = kReadings;
  race.stop = kReadings;
  race.build = buildPkRaceScene;
  SceneCatalogue::add(std::move(race));
}
