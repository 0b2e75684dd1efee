// Assembly of the loading screens and the host-bridge resource, and the catalogue rows of the bridge's own scenes.
#pragma once

#include <string>

#include "bridge/SceneCatalogue.h"

namespace rs {
class SceneObject;
}

/// Adds the catalogue rows of "loading" (and its marker "Loading"), "loadingScene" and "AppLoading", and registers
/// the resource "Prefabs/FlutterManager".
void registerBridgeScenes();
/// The object named "AppToScene" carrying the bridge, which every scene has.
rs::SceneObject& addAppToScene();
/// A catalogue row of `activity` whose scene holds the bridge object only, for scenes whose content is not built
/// yet; the caller adds numbers and routing.
SceneRow bareSceneRow(std::string scene, std::string activity);
