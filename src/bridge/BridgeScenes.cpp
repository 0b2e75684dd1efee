#include "bridge/BridgeScenes.h"

#include "bridge/AppToScene.h"
#include "bridge/Loading.h"
#include "bridge/LoadingScene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Widgets.h"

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

/// One of the bridge's own scenes: reached from inside the module, routed by default.
SceneRow ownScene(std::string scene, std::function<void()> build) {
  SceneRow row;
  row.scene = std::move(scene);
  row.entry = SceneEntry::None;
  row.build = std::move(build);
  return row;
}

}  // namespace

rs::SceneObject& addAppToScene() {
  rs::SceneObject& object = rs::SceneObject::create("AppToScene");
  object.addComponent<AppToScene>();
  return object;
}

SceneRow bareSceneRow(std::string scene, std::string activity) {
  SceneRow row;
  row.scene = std::move(scene);
  row.activity = std::move(activity);
  row.build = [] { addAppToScene(); };
  return row;
}

void registerBridgeScenes() {
  SceneRow loading = ownScene("loading", buildLoadingScreen<Loading>);
  loading.readings = "";
  loading.stop = "";
  SceneCatalogue::add(std::move(loading));
  // While the loading screen waits for a number the loaded scene's name is this marker: nothing is routed.
  SceneRow marker = ownScene("Loading", {});
  marker.readings = "";
  marker.stop = "";
  SceneCatalogue::add(std::move(marker));
  SceneCatalogue::add(ownScene("loadingScene", buildLoadingScreen<LoadingScene>));
  SceneCatalogue::add(ownScene("AppLoading", buildAppLoading));
  // What the host's view needs to keep across scenes sits under the persistent "FlutterManager" holder.
  rs::Resources::add("Prefabs/FlutterManager", [](rs::SceneObject& root) {
    rs::SceneObject::create("HostView", &root);
  });
}
