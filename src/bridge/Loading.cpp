#include "bridge/Loading.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/FlutterManager.h"
#include "bridge/SportDataUploader.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "ride/MusicManager.h"

namespace {

struct SceneChoice {
  const char* scene;
  void (*apply)();
};

const std::map<std::string, SceneChoice>& sceneNumbers() {
  static const std::map<std::string, SceneChoice> table = {
      {"1", {"boat5", nullptr}},
      {"2", {"PropLobby", nullptr}},
      {"3", {"bike3", nullptr}},
      {"4", {"bike4", nullptr}},
      {"6", {"bikeRoom", [] { RaceConfig::GameModel = 0; }}},
      {"7", {"boat1", [] { ConfigP::deviceType = "boat"; }}},
      {"8", {"boat2", [] { ConfigP::deviceType = "boat"; }}},
      {"10", {"boatRoom", [] { RaceConfig::GameModel = 1; }}},
      {"11", {"Lobby", nullptr}},
      {"12", {"bike1", nullptr}},
      {"13", {"bike3", nullptr}},
      {"14", {"bike4", nullptr}},
      {"15", {"bikeRoom", [] { RaceConfig::GameModel = 2; }}},
      {"16", {"boat3", [] { ConfigP::deviceType = "boat"; }}},
      {"17", {"boat4", nullptr}},
      {"18", {"ARScene", [] { ConfigP::ARSceneType = "1"; }}},
      {"19", {"ARScene", [] { ConfigP::ARSceneType = "2"; }}},
      {"20", {"ARScene", [] { ConfigP::ARSceneType = "3"; }}},
      {"21", {"ARScene", [] { ConfigP::ARSceneType = "4"; }}},
      {"22", {"ARScene", [] { ConfigP::ARSceneType = "5"; }}},
  };
  return table;
}

}  // namespace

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

bool Loading::isSceneNumber(const std::string& sceneType) { return sceneNumbers().contains(sceneType); }

Loading::~Loading() {
  if (Instance == this) Instance = nullptr;
}

void Loading::awake() {
  rs::Screen::setOrientation(rs::ScreenOrientation::LandscapeLeft);
  // Touching both holders creates the persistent overlay and bridge holder on the first visit.
  rs::Log::info(std::to_string(MusicManager::instance().ss));
  rs::Log::info(std::to_string(FlutterManager::instance().et));
  ConfigP::loadSceneName = "Loading";
}

void Loading::start() {
  Instance = this;
  startRoutine(beginRequests());
  uploadLocalData();
}

rs::Routine Loading::beginRequests() {
  co_await rs::waitSeconds(0.5);
  invokeRepeating("invokeLoadSceneType", 1.0, 2.0);
}

void Loading::invokeLoadSceneType() {
  if (!loadSceneCallBack) AppToScene::tellLoadSceneType();
}

bool Loading::goScene(const std::string& sceneType) {
  auto it = sceneNumbers().find(sceneType);
  if (it == sceneNumbers().end()) {
    rs::Log::error("refused scene number: " + sceneType.substr(0, 32));
    return false;
  }
  ConfigP::loadSceneName = it->second.scene;
  if (it->second.apply) it->second.apply();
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

void moveLoadingBar(rs::Slider& bar, rs::AsyncOperation& operation, float& targetValue, float loadingSpeed) {
  targetValue = operation.progress;
  if (operation.progress >= 0.9f) targetValue = 1.0f;
  if (bar.value != targetValue) {
    const float t = std::clamp(static_cast<float>(rs::Time::deltaTime()) * loadingSpeed, 0.0f, 1.0f);
    bar.value = bar.value + (targetValue - bar.value) * t;
    if (std::fabs(bar.value - targetValue) < 0.01f) bar.value = targetValue;
  }
  if (static_cast<int>(bar.value * 100.0f) == 100) operation.allowSceneActivation = true;
}
