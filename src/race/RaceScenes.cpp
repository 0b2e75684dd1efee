#include "race/RaceScenes.h"

#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"
#include "platform/Log.h"
#include "race/LobbySceneAssets.h"
#include "race/PkRaceSceneAssets.h"
#include "race/LobbyRoomLink.h"
#include "race/pkInit.h"
#include "rooms/RaceSocketCtrl.h"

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
