// Assembly of the loading screens, the host-bridge resource, and the scenes whose activities are not built yet.
#pragma once

#include <string>
#include <vector>

namespace rs {
class SceneObject;
}

/// Registers "loading", "loadingScene", "AppLoading", the resource "Prefabs/FlutterManager", and a bare scene
/// (its "AppToScene" object only) for every other scene name the module knows; activities replace theirs.
void registerBridgeScenes();
/// The object named "AppToScene" carrying the bridge, which every scene has.
rs::SceneObject& addAppToScene();
/// Every scene name the module knows.
const std::vector<std::string>& knownSceneNames();
