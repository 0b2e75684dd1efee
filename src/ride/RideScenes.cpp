#include "ride/RideScenes.h"

#include "platform/SceneManager.h"
#include "ride/RideSceneAssets.h"

void registerRideScenes() {
  for (const std::string& name : rideSceneNames())
    rs::SceneManager::registerScene(name, [name] { buildRideScene(name); });
}
