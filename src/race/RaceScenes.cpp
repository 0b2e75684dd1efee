#include "race/RaceScenes.h"

#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"

void registerRaceScenes() {
  SceneRow lobby = bareSceneRow("Lobby", "race");
  lobby.numbers = {{"11", {}}};
  SceneCatalogue::add(std::move(lobby));
  // The race reaches its scene from the lobby, and takes a stop that carries a reading as a reading.
  SceneRow race = bareSceneRow("bikePkRoom", "race");
  race.entry = SceneEntry::InModule;
  race.readings = "pkInit.obtainDataByApp";
  race.stop = "pkInit.obtainDataByApp";
  SceneCatalogue::add(std::move(race));
}
