#include "kart/KartScenes.h"

#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"

void registerKartScenes() {
  SceneRow lobby = bareSceneRow("PropLobby", "kart");
  lobby.numbers = {{"2", {}}};
  SceneCatalogue::add(std::move(lobby));
  // The race is reached from the lobby; a machine stop there goes where the default routing sends it.
  SceneRow race = bareSceneRow("PropGameScene", "kart");
  race.entry = SceneEntry::InModule;
  race.readings = "movePlayerProp.obtainDataByApp";
  SceneCatalogue::add(std::move(race));
}
