#include "race/RaceScenes.h"

#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"
#include "platform/Log.h"
#include "rooms/RaceSocketCtrl.h"

void registerRaceScenes() {
  SceneRow lobby = bareSceneRow("Lobby", "race");
  // Reading the controller's `i` is the first use that creates its persistent object.
  lobby.numbers = {{"11", [] { rs::Log::info(RaceSocketCtrl::instance().i); }}};
  SceneCatalogue::add(std::move(lobby));
  // The race reaches its scene from the lobby, and takes a stop that carries a reading as a reading.
  SceneRow race = bareSceneRow("bikePkRoom", "race");
  race.entry = SceneEntry::InModule;
  race.readings = "pkInit.obtainDataByApp";
  race.stop = "pkInit.obtainDataByApp";
  SceneCatalogue::add(std::move(race));
}
