/*
 * Carries messages between the host app and the scenes. Incoming calls either store values in
 * ConfigP, pass a scene number to the loading screen, or go through route to a handler registered
 * by name, chosen by the loaded scene's catalogue row. Outgoing calls become short texts on
 * HostChannel, with any argument after an "@". isObtainSceneType and pendingSceneType_ together
 * let one scene number through per visit of the loading screen, and loadingScreenStarted opens the
 * next visit.
 */
#include "bridge/AppToScene.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "bridge/BridgeHooks.h"
#include "bridge/ConfigP.h"
#include "bridge/ConvertTool.h"
#include "bridge/Loading.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/SportDataUploader.h"
#include "bridge/TextFormat.h"
#include "platform/core/HostChannel.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace {

std::vector<std::string> splitFields(const std::string& text) {
  const auto pieces = ConvertTool::Split(text, ',');
  return {pieces.begin(), pieces.end()};
}

std::string lower(std::string text) {
  // Taken as unsigned char because std::tolower is undefined for negative values, which bytes of
  // non-ASCII text can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Accepts "true" and "false" in any letter case; other text leaves the last known state as it was.
void setBleState(const std::string& state) {
  const std::string value = lower(state);
  if (value == "true") AppToScene::bleConnectedState = true;
  if (value == "false") AppToScene::bleConnectedState = false;
}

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
      {"obtainWorkoutPlan", &AppToScene::obtainWorkoutPlan},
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
  // Created on first use, so handlers can be registered at any point of the start-up.
  static std::map<std::string, Handler> table;
  return table;
}

// One handler per name: setting a name again replaces the earlier one.
void AppToScene::setHandler(const std::string& name, Handler handler) { handlers()[name] = std::move(handler); }
void AppToScene::clearHandlers() { handlers().clear(); }

// Leaves the handlers alone, since they have clearHandlers of their own.
void AppToScene::resetState() {
  Instance.clear();
  isObtainSceneType = false;
  pendingSceneType_.reset();
  bleConnectedState = false;
}

// An empty or unregistered name drops the data silently, so a scene without a handler simply
// ignores readings.
void AppToScene::route(const std::string& name, const std::string& data) {
  if (name.empty()) return;
  auto it = handlers().find(name);
  if (it != handlers().end()) it->second(data);
}

void AppToScene::start() { Instance.publish(this); }

void AppToScene::obtainUserInfo(const std::string& info) {
  const auto fields = splitFields(info);
  std::string* targets[] = {&ConfigP::accountId, &ConfigP::nickName, &ConfigP::avatar, &ConfigP::token,
                            &ConfigP::deviceType};
  // Fields are matched by position. "7,abc,a.png" sets account, nickname and avatar and leaves
  // token and device type unchanged; fields after the fifth are ignored.
  for (std::size_t i = 0; i < std::size(targets) && i < fields.size(); ++i) *targets[i] = fields[i];
  // Workouts kept for this account need not wait for the next visit of the loading screen.
  SportDataUploader::uploadLocalData();
}

// Keeps the text before the first comma, so "a.mp4,5" gives "a.mp4".
void AppToScene::obtainLocalVideo(const std::string& video) { ConfigP::localVideo = splitFields(video).front(); }

void AppToScene::obtainSceneType(const std::string& sceneType) {
  // Once a number has been handed over or is waiting, repeats from the host are ignored, so a
  // scene is not loaded twice.
  if (isObtainSceneType || pendingSceneType_) return;
  // A number outside the table is refused: the requests go on and the host's next number is accepted.
  if (!Loading::isSceneNumber(sceneType)) {
    rs::Log::error("refused scene number: " + safeShortForm(sceneType));
    return;
  }
  // Before the loading screen has started (the module's first frame, or the frame a return to the host loads it
  // again) the number waits for it.
  if (!Loading::Instance) {
    pendingSceneType_ = sceneType;
    return;
  }
  handToLoadingScreen(sceneType);
}

void AppToScene::handToLoadingScreen(const std::string& sceneType) {
  try {
    Loading& loading = Loading::current();
    // Stops the loading screen's scheduled calls before the scene change, as the number they wait
    // for has arrived.
    loading.cancelInvoke();
    loading.loadSceneCallBack = true;
    loading.goScene(sceneType);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
    // A second attempt after a failure. If this one throws as well, the exception leaves the
    // method before the flag is set, and another number can still be accepted.
    Loading::current().goScene(sceneType);
  }
  isObtainSceneType = true;
}

void AppToScene::loadingScreenStarted() {
  // However the loading screen came back (the host's isReadyBack, a return without the bridge), this visit takes
  // a number again.
  isObtainSceneType = false;
  if (!pendingSceneType_) return;
  const std::string sceneType = std::move(*pendingSceneType_);
  // Moving the text out does not empty the optional; without the reset, obtainSceneType would take
  // every later number for a repeat.
  pendingSceneType_.reset();
  handToLoadingScreen(sceneType);
}

void AppToScene::obtainSceneId(const std::string&) {}

void AppToScene::isReadyBack(const std::string&) {
  if (!rs::SceneManager::loadScene("loading")) rs::Log::info("error");
}

// The loaded scene's row of the scene catalogue says which handler takes the reading or the stop.
void AppToScene::obtainBleData(const std::string& data) {
  // For "ARScene" the row names "ArInit.obtainDataByApp", so the reading ends at the ride's
  // driver. ConfigP.loadSceneName has to name the running scene for this to work.
  route(SceneCatalogue::readingsHandler(ConfigP::loadSceneName), data);
}

void AppToScene::deviceStopSport(const std::string& data) {
  route(SceneCatalogue::stopHandler(ConfigP::loadSceneName), data);
}

void AppToScene::obtainBleState(const std::string& state) { setBleState(state); }
void AppToScene::obtainCurruntBleSate(const std::string& state) { setBleState(state); }
void AppToScene::obtainWorkoutPlan(const std::string& plan) { route("PlanPlayer.obtainWorkoutPlan", plan); }

void AppToScene::tellLoadSceneType() { rs::HostChannel::send("loadSceneType"); }
// Returns what the send reports, unlike its neighbours; the operation table drops that result.
bool AppToScene::tellBegin() { return rs::HostChannel::send("gameBegin"); }
void AppToScene::tellMeBleState() { rs::HostChannel::send("tellMeBleState"); }
void AppToScene::tellAppConnectToBle() { rs::HostChannel::send("connectToBle"); }
void AppToScene::tellBleChangeDrag(const std::string& drag) {
  // The machine takes 0 to 100 only: whoever asks for another level, nothing else goes out.
  const int level = isInt(drag) ? parseInt(drag) : -1;
  if (level < 0 || level > kMaxDrag) {
    rs::Log::error("resistance level refused: " + safeShortForm(drag));
    return;
  }
  // Written from the parsed number, not from the caller's text, so only digits follow the "@".
  rs::HostChannel::send("changeDrag@" + std::to_string(level));
}

void AppToScene::tellTcxFile(const std::string& path) { rs::HostChannel::send("tcxFile@" + path); }

void AppToScene::tellFitFile(const std::string& path) { rs::HostChannel::send("fitFile@" + path); }

void AppToScene::tellAppBack() {
  // Cleared before the host hears of the return, so the number it sends next is accepted, and kept
  // in pendingSceneType_ if the loading screen has not started by then.
  isObtainSceneType = false;
  BridgeHooks::runBackToApp();
  rs::SceneManager::loadScene("loading");
  RaceConfig::socketId = "123";
  rs::HostChannel::send("backToApp");
}
