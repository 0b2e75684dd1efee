#include "bridge/BridgeScenes.h"

#include "bridge/AppToScene.h"
#include "bridge/Loading.h"
#include "bridge/LoadingScene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Template.h"
#include "platform/Widgets.h"

namespace {

rs::Canvas& addCanvas() {
  rs::SceneObject& object = rs::SceneObject::create("Canvas");
  auto& canvas = object.addComponent<rs::Canvas>();
  canvas.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  return canvas;
}

/// A progress bar across the lower part of the screen with its caption above it.
rs::Slider& addLoadingBar(rs::Canvas& canvas, const char* caption) {
  auto& background = rs::SceneObject::create("background", &canvas.object()).addComponent<rs::Image>();
  background.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  background.sprite = "loadingBackground";
  auto& title = rs::SceneObject::create("loadingText", &canvas.object()).addComponent<rs::Text>();
  title.place({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 200}, {800, 60});
  title.text = caption;
  auto& bar = rs::SceneObject::create("loadingSlider", &canvas.object()).addComponent<rs::Slider>();
  bar.place({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 120}, {1400, 40});
  bar.interactable = false;
  return bar;
}

/// A loading screen: the bridge, a bar, and the component of type T that moves it.
template <class T>
void buildLoadingScreen() {
  addAppToScene();
  rs::Canvas& canvas = addCanvas();
  rs::Slider& bar = addLoadingBar(canvas, "加载中...");
  auto& loading = rs::SceneObject::create(T::kTypeName).template addComponent<T>();
  loading.loadingSlider = &bar;
}

void buildAppLoading() {
  addAppToScene();
  rs::Canvas& canvas = addCanvas();
  auto& text = rs::SceneObject::create("loadingText", &canvas.object()).addComponent<rs::Text>();
  text.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 80});
  text.text = "正在返回...";
}

}  // namespace

rs::SceneObject& addAppToScene() {
  rs::SceneObject& object = rs::SceneObject::create("AppToScene");
  object.addComponent<AppToScene>();
  return object;
}

const std::vector<std::string>& knownSceneNames() {
  static const std::vector<std::string> names = {
      "loading", "loadingScene", "AppLoading", "bike1",    "bike2",      "bike3",   "bike4",
      "boat1",   "boat2",        "boat3",      "boat4",    "boat5",      "VRBoatHome", "bikeRoom",
      "boatRoom", "Lobby",       "bikePkRoom", "ARScene",  "PropLobby",  "PropGameScene"};
  return names;
}

void registerBridgeScenes() {
  for (const auto& name : knownSceneNames()) rs::SceneManager::registerScene(name, [] { addAppToScene(); });
  rs::SceneManager::registerScene("loading", buildLoadingScreen<Loading>);
  rs::SceneManager::registerScene("loadingScene", buildLoadingScreen<LoadingScene>);
  rs::SceneManager::registerScene("AppLoading", buildAppLoading);
  // What the host's view needs to keep across scenes sits under the persistent "FlutterManager" holder.
  rs::Resources::add("Prefabs/FlutterManager", [](rs::SceneObject& root) {
    rs::SceneObject::create("HostView", &root);
  });
}
