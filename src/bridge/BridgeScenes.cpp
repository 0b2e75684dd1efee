#include "bridge/BridgeScenes.h"

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/Loading.h"
#include "bridge/LoadingScene.h"
#include "bridge/SceneCatalogue.h"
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

namespace {

SceneNumber number(std::string text, std::function<void()> apply = {}) { return {std::move(text), std::move(apply)}; }

std::function<void()> gameModel(int model) {
  return [model] { RaceConfig::GameModel = model; };
}

std::function<void()> videoRoute(std::string route) {
  return [route] { ConfigP::ARSceneType = route; };
}

/// A scene whose activity is not built yet: its numbers and settings, the handlers its activity will register,
/// and a scene with the bridge object only (readings and stops that no handler takes are dropped). The activity's
/// own row replaces it when it lands.
SceneRow pending(std::string scene, std::vector<SceneNumber> numbers, std::optional<std::string> readings,
                 std::optional<std::string> stop) {
  SceneRow row;
  row.scene = std::move(scene);
  row.numbers = std::move(numbers);
  row.readings = std::move(readings);
  row.stop = std::move(stop);
  row.build = [] { addAppToScene(); };
  return row;
}

void addPendingScenes() {
  SceneCatalogue::add(pending("PropLobby", {number("2")}, std::nullopt, std::nullopt));
  const std::string freeRide = "FreeMotionMovePlayer.obtainDataByBLE";
  const std::string freeRideEnd = "FreeMotionUICtrl.exitRace";
  SceneCatalogue::add(
      pending("bikeRoom", {number("6", gameModel(0)), number("15", gameModel(2))}, freeRide, freeRideEnd));
  SceneRow boatRoom = pending("boatRoom", {number("10", gameModel(1))}, freeRide, freeRideEnd);
  boatRoom.device = SceneDevice::Rowing;
  SceneCatalogue::add(std::move(boatRoom));
  SceneCatalogue::add(pending("Lobby", {number("11")}, std::nullopt, std::nullopt));
  // The video ride and the race take a stop that carries a reading as a reading.
  SceneCatalogue::add(pending("ARScene",
                              {number("18", videoRoute("1")), number("19", videoRoute("2")),
                               number("20", videoRoute("3")), number("21", videoRoute("4")),
                               number("22", videoRoute("5"))},
                              "ArInit.obtainDataByApp", "ArInit.obtainDataByApp"));
  SceneRow kart = pending("PropGameScene", {}, "movePlayerProp.obtainDataByApp", std::nullopt);
  kart.entry = SceneEntry::InModule;
  SceneCatalogue::add(std::move(kart));
  SceneRow race = pending("bikePkRoom", {}, "pkInit.obtainDataByApp", "pkInit.obtainDataByApp");
  race.entry = SceneEntry::InModule;
  SceneCatalogue::add(std::move(race));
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
  addPendingScenes();
  // What the host's view needs to keep across scenes sits under the persistent "FlutterManager" holder.
  rs::Resources::add("Prefabs/FlutterManager", [](rs::SceneObject& root) {
    rs::SceneObject::create("HostView", &root);
  });
}
