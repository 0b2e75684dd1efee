/*
 * Connects the scenery rides to the app and the scene manager: readings go to the current
 * movePlayer, or are dropped while there is none, and each ride name gets its builder.
 */
#include "ride/RideScenes.h"

#include "bridge/AppToScene.h"
#include "platform/SceneManager.h"
#include "ride/RideHud.h"
#include "ride/RideSceneAssets.h"
#include "ride/movePlayer.h"

void registerRideScenes() {
  AppToScene::setHandler("movePlayer.obtainDataByApp", [](const std::string& data) {
    if (movePlayer::instance) movePlayer::instance->obtainDataByApp(data);
  });
  registerRideHudHandlers();
  for (const std::string& name : rideSceneNames())
    rs::SceneManager::registerScene(name, [name] { buildRideScene(name); });
}
