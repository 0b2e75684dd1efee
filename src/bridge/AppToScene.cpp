#include "bridge/AppToScene.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "bridge/ConfigP.h"
#include "bridge/ConvertTool.h"
#include "bridge/Loading.h"
#include "bridge/SportDataUploader.h"
#include "platform/HostChannel.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "ride/MusicManager.h"

namespace {

std::vector<std::string> splitFields(const std::string& text) {
  const auto pieces = ConvertTool::Split(text, ',');
  return {pieces.begin(), pieces.end()};
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

void setBleState(const std::string& state) {
  const std::string value = lower(state);
  if (value == "true") AppToScene::bleConnectedState = true;
  if (value == "false") AppToScene::bleConnectedState = false;
}

bool isFreeRide(const std::string& scene) { return scene == "bikeRoom" || scene == "boatRoom"; }

}  // namespace

const std::vector<rs::Operation<AppToScene>>& AppToScene::operations() {
  static const std::vector<rs::Operation<AppToScene>> table = {
      {"obtainUserInfo", &AppToScene::obtainUserInfo},
      {"obtainLocalVideo", &AppToScene::obtainLocalVideo},
      {"obtainSceneType", &AppToScene::obtainSceneType},
      {"obtainSceneId", &AppToScene::obtainSceneId},
      {"isReadyBack", &AppToScene::isReadyBack},
      {"obtainBleData", &AppToScene::obtainBleData},
      {"deviceStopSport", &AppToScene::deviceStopSport},
      {"obtainBleState", &AppToScene::obtainBleState},
      {"obtainCurruntBleSate", &AppToScene::obtainCurruntBleSate},
      {"tellLoadSceneType", [](AppToScene&, const std::string&) { tellLoadSceneType(); }},
      {"tellBegin", [](AppToScene&, const std::string&) { tellBegin(); }},
      {"tellMeBleState", [](AppToScene&, const std::string&) { tellMeBleState(); }},
      {"tellAppConnectToBle", [](AppToScene&, const std::string&) { tellAppConnectToBle(); }},
      {"tellBleChangeDrag", [](AppToScene&, const std::string& drag) { tellBleChangeDrag(drag); }},
      {"tellAppBack", [](AppToScene&, const std::string&) { tellAppBack(); }},
  };
  return table;
}

std::map<std::string, AppToScene::Handler>& AppToScene::handlers() {
  static std::map<std::string, Handler> table;
  return table;
}

void AppToScene::setHandler(const std::string& name, Handler handler) { handlers()[name] = std::move(handler); }
void AppToScene::clearHandlers() { handlers().clear(); }

void AppToScene::resetState() {
  Instance = nullptr;
  isObtainSceneType = false;
  bleConnectedState = false;
}

bool AppToScene::route(const std::string& name, const std::string& data) {
  auto it = handlers().find(name);
  if (it == handlers().end()) return false;
  it->second(data);
  return true;
}

AppToScene::~AppToScene() {
  if (Instance == this) Instance = nullptr;
}

void AppToScene::start() { Instance = this; }

void AppToScene::obtainUserInfo(const std::string& info) {
  const auto fields = splitFields(info);
  std::string* targets[] = {&ConfigP::accountId, &ConfigP::nickName, &ConfigP::avatar, &ConfigP::token,
                            &ConfigP::deviceType};
  for (std::size_t i = 0; i < std::size(targets) && i < fields.size(); ++i) *targets[i] = fields[i];
  // Workouts kept for this account need not wait for the next visit of the loading screen.
  SportDataUploader::uploadLocalData();
}

void AppToScene::obtainLocalVideo(const std::string& video) { ConfigP::localVideo = splitFields(video).front(); }

void AppToScene::obtainSceneType(const std::string& sceneType) {
  if (isObtainSceneType) return;
  // A number outside the table is refused: the requests go on and the host's next number is accepted.
  if (!Loading::isSceneNumber(sceneType)) {
    rs::Log::error("refused scene number: " + sceneType.substr(0, 32));
    return;
  }
  try {
    Loading& loading = Loading::current();
    loading.cancelInvoke();
    loading.loadSceneCallBack = true;
    loading.goScene(sceneType);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
    Loading::current().goScene(sceneType);
  }
  isObtainSceneType = true;
}

void AppToScene::obtainSceneId(const std::string&) {}

void AppToScene::isReadyBack(const std::string&) {
  if (!rs::SceneManager::loadScene("loading")) rs::Log::info("error");
}

void AppToScene::obtainBleData(const std::string& data) {
  const std::string& scene = ConfigP::loadSceneName;
  if (isFreeRide(scene)) {
    route("FreeMotionMovePlayer.obtainDataByBLE", data);
  } else if (scene != "Loading" && scene != "bikePkRoom" && scene != "boat5" && scene != "PropGameScene" &&
             scene != "ARScene") {
    route("movePlayer.obtainDataByApp", data);
  }
  if (scene == "bikePkRoom") route("pkInit.obtainDataByApp", data);
  if (scene == "boat5") route("fishGameCtrl.obtainDataByApp", data);
  if (scene == "PropGameScene") route("movePlayerProp.obtainDataByApp", data);
  if (scene == "ARScene") route("ArInit.obtainDataByApp", data);
}

void AppToScene::deviceStopSport(const std::string& data) {
  const std::string& scene = ConfigP::loadSceneName;
  if (isFreeRide(scene)) {
    route("FreeMotionUICtrl.exitRace", data);
  } else if (scene == "bikePkRoom") {
    route("pkInit.obtainDataByApp", data);
  } else if (scene == "ARScene") {
    route("ArInit.obtainDataByApp", data);
  } else if (scene != "Loading" && scene != "boat5") {
    route("MainCanvas.exitScence", data);
  }
}

void AppToScene::obtainBleState(const std::string& state) { setBleState(state); }
void AppToScene::obtainCurruntBleSate(const std::string& state) { setBleState(state); }

void AppToScene::tellLoadSceneType() { rs::HostChannel::send("loadSceneType"); }
bool AppToScene::tellBegin() { return rs::HostChannel::send("gameBegin"); }
void AppToScene::tellMeBleState() { rs::HostChannel::send("tellMeBleState"); }
void AppToScene::tellAppConnectToBle() { rs::HostChannel::send("connectToBle"); }
void AppToScene::tellBleChangeDrag(const std::string& drag) { rs::HostChannel::send("changeDrag@" + drag); }

void AppToScene::tellAppBack() {
  isObtainSceneType = false;
  MusicManager::hideResistancePanels();
  rs::SceneManager::loadScene("loading");
  RaceConfig::socketId = "123";
  rs::HostChannel::send("backToApp");
}
