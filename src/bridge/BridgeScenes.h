// Assembly of the loading screens and the host-bridge resource, and the catalogue rows of the bridge's own scenes
// and of the scenes whose activities are not built yet.
#pragma once

namespace rs {
class SceneObject;
}

/// Adds the catalogue rows of "loading" (and its marker "Loading"), "loadingScene" and "AppLoading", and a bare
/// scene (its "AppToScene" object only) for each scene whose activity is not built yet, and registers the resource
/// "Prefabs/FlutterManager".
void registerBridgeScenes();
/// The object named "AppToScene" carrying the bridge, which every scene has.
rs::SceneObject& addAppToScene();
