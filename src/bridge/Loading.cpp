/*
 * Turns the host's scene number into a running scene load. After start, beginRequests has the host
 * asked repeatedly for a number; goScene checks the answer in SceneCatalogue, stores the scene
 * name in ConfigP, applies the number's settings and starts the load with activation held back.
 * From then on update moves the bar each frame through moveLoadingBar, which lets the scene
 * activate once the bar is full.
 */
#include "bridge/Loading.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "bridge/AppToScene.h"
#include "bridge/BridgeHooks.h"
#include "bridge/ConfigP.h"
#include "bridge/FlutterManager.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/SportDataUploader.h"
#include "bridge/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<Loading>>& Loading::operations() {
  static const std::vector<rs::Operation<Loading>> table = {
      {"goScene", [](Loading& l, const std::string& s) { l.goScene(s); }},
      {"invokeLoadSceneType", [](Loading& l, const std::string&) { l.invokeLoadSceneType(); }},
      {"uploadLocalData", [](Loading& l, const std::string&) { l.uploadLocalData(); }},
  };
  return table;
}

Loading& Loading::current() {
  if (!Instance) throw std::runtime_error("the loading screen is not loaded");
  return *Instance;
}

// A number whose row is entered from inside the module, or not at all, is refused just like an
// unknown one.
bool Loading::isSceneNumber(const std::string& sceneType) {
  const SceneRow* row = SceneCatalogue::forNumber(sceneType);
  return row && row->entry == SceneEntry::Host;
}

void Loading::awake() {
  rs::Screen::setOrientation(rs::ScreenOrientation::LandscapeLeft);
  // The overlay's hook and touching the bridge holder create the persistent holders on the first visit.
  BridgeHooks::runLoadingScreen();
  rs::Log::info(std::to_string(FlutterManager::instance().et));
  ConfigP::loadSceneName = "Loading";
}

void Loading::start() {
  Instance.publish(this);
  startRoutine(beginRequests());
  uploadLocalData();
  AppToScene::loadingScreenStarted();
}

rs::Routine Loading::beginRequests() {
  co_await rs::waitSeconds(0.5);
  // A number that came within the first half second needs no requests.
  if (!loadSceneCallBack) invokeRepeating("invokeLoadSceneType", 1.0, 2.0);
}

void Loading::invokeLoadSceneType() {
  if (!loadSceneCallBack) AppToScene::tellLoadSceneType();
}

bool Loading::goScene(const std::string& sceneType) {
  if (!isSceneNumber(sceneType)) {
    rs::Log::error("refused scene number: " + safeShortForm(sceneType));
    return false;
  }
  // The check above guarantees a row and a number entry, so neither pointer is null here. The name
  // has to be set first because startLoading reads it at once.
  ConfigP::loadSceneName = SceneCatalogue::forNumber(sceneType)->scene;
  if (const SceneNumber* number = SceneCatalogue::number(sceneType); number->apply) number->apply();
  startLoading();
  return true;
}

void Loading::startLoading() {
  isStartLoading = true;
  operation = rs::SceneManager::loadSceneAsync(ConfigP::loadSceneName);
  if (!operation) return;
  operation->allowSceneActivation = false;
  startRoutine(LoadScene(operation));
}

rs::Routine Loading::LoadScene(std::weak_ptr<rs::AsyncOperation> load) {
  auto loaded = [load] {
    auto op = load.lock();
    return !op || op->isDone;
  };
  co_await rs::waitUntil(loaded);
}

void Loading::update() {
  if (!isStartLoading || !operation) return;
  if (auto* bar = loadingSlider.get()) moveLoadingBar(*bar, *operation, targetValue, loadingSpeed);
}

void Loading::uploadLocalData() { SportDataUploader::uploadLocalData(); }

// The bar closes a share of the gap per frame: from 0.2 towards 0.5, with a frame of 0.02 s and
// speed 1, it moves by 0.006 to 0.206. Clamping the share to 1 keeps a long frame from
// overshooting the target.
void moveLoadingBar(rs::Slider& bar, rs::AsyncOperation& operation, float& targetValue, float loadingSpeed) {
  targetValue = operation.progress;
  // Activation is still held back here, so 0.9 is taken as complete.
  if (operation.progress >= 0.9f) targetValue = 1.0f;
  if (bar.value != targetValue) {
    const float t = std::clamp(static_cast<float>(rs::Time::deltaTime()) * loadingSpeed, 0.0f, 1.0f);
    bar.value = bar.value + (targetValue - bar.value) * t;
    // The steps shrink with the gap, so the bar would only creep towards 1. Snapping gives the
    // exact 1.0 that the test for 100 needs, as 0.995 truncates to 99.
    if (std::fabs(bar.value - targetValue) < 0.01f) bar.value = targetValue;
  }
  if (static_cast<int>(bar.value * 100.0f) == 100) operation.allowSceneActivation = true;
}
