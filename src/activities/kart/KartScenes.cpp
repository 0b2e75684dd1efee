#include "activities/kart/KartScenes.h"

#include "activities/kart/KartResources.h"
#include "activities/kart/KartSceneAssets.h"
#include "activities/kart/movePlayerProp.h"
#include "bridge/AppToScene.h"
#include "bridge/SceneCatalogue.h"

namespace {
constexpr const char* kReadings = "movePlayerProp.obtainDataByApp";
}  // namespace

void registerKartScenes() {
  registerKartResources();
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    if (movePlayerProp::Instance) movePlayerProp::Instance->obtainDataByApp(data);
  });

  SceneRow lobby;
  lobby.scene = "PropLobby";
  lobby.activity = "kart";
  lobby.numbers = {{"2", {}}};
  lobby.build = buildPropLobbyScene;
  SceneCatalogue::add(std::move(lobby));

  // The race is reached from the lobby; a machine stop there goes where the default routing sends it.
  SceneRow race;
  race.scene = "PropGameScene";
  race.activity = "kart";
  race.entry = SceneEntry::InModule;
  race.readings = kReadings;
  race.build = buildPropGameScene;
  SceneCatalogue::add(std::move(race));
}
