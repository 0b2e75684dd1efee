/*
 * Builds and tears down the one running module and passes the host's calls on to the engine and
 * the shared services. Much of the state lives in static classes that outlast a Module object, so
 * construction first resets it, then applies the settings, registers scenes, opens the workout
 * services and activates the loading scene. After that the host drives everything through frame()
 * or runUntil(). Settings that are refused are logged and construction goes on.
 */
#include "module/Module.h"

#include <filesystem>

#include "activities/fishing/FishingScenes.h"
#include "activities/freeride/FreeRideScenes.h"
#include "activities/kart/KartScenes.h"
#include "activities/race/RaceScenes.h"
#include "activities/ride/RideScenes.h"
#include "activities/videoride/VideoRideScenes.h"
#include "bridge/AppToScene.h"
#include "bridge/ArRoadData.h"
#include "bridge/BridgeHooks.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/Logout.h"
#include "bridge/RoadData.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/SceneData.h"
#include "bridge/SportDataUploader.h"
#include "kits/overlay/MusicOverlay.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/plans/RiderResistance.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/workout/TcxExports.h"
#include "kits/workout/WorkoutRecovery.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/HostChannel.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/core/TextAsset.h"
#include "platform/net/NetworkService.h"
#include "platform/net/RoomPacket.h"

namespace {

// Does not own the module: the constructor sets it and the destructor clears it, and exists() only
// tests it.
Module* g_module = nullptr;

// The room server base URL of this run; one that is not a usable ws:// or wss:// URL is logged and kept, so that
// each connection attempt fails with the same reason.
void setRoomServer(const std::string& url) {
  // The reset runs before the URL is assigned, so it cannot undo this run's choice.
  RaceSocketCtrl::resetForNewModule();
  RaceSocketCtrl::roomServerBaseUrl = url.empty() ? RaceSocketCtrl::kDefaultRoomServerBaseUrl : url;
  const rs::RoomUrl parsed = rs::parseRoomUrl(RaceSocketCtrl::roomServerBaseUrl);
  // The refused URL itself is not logged: it may carry user info.
  if (!parsed.valid()) rs::Log::error("room server URL refused: " + parsed.error);
}

void resetSharedState(const ModuleSettings& settings) {
  ConfigP::reset();
  RaceConfig::reset();
  Config::reset();
  // Has to follow Config::reset(). An empty setting leaves the base URL as the reset left it.
  if (!settings.apiBaseUrl.empty()) Config::setBaseUrl(settings.apiBaseUrl);
  AppToScene::resetState();
  AppToScene::clearHandlers();
  SceneCatalogue::clear();
  BridgeHooks::clear();
  // The data tables load from the resource folder of the module that first reads them: a new module reads its own.
  RoadData::resetAll();
  SceneData::resetAll();
  ArRoadData::resetAll();
  Logout::reset();
  PlanPlayer::resetForNewModule();
  RiderResistance::reset();
  rs::Screen::setSize(1080, 1920);
  rs::Screen::setOrientation(rs::ScreenOrientation::Portrait);
}

void useCaFile(const std::string& caFile) {
  if (caFile.empty()) return;
  std::error_code ignored;
  // The error code overload keeps a path that cannot be examined from throwing. A missing file is
  // logged and its path still handed to the network.
  if (!std::filesystem::is_regular_file(caFile, ignored)) rs::Log::error("CA file not found: " + caFile);
  rs::Engine::get().network().setCaFile(caFile);
}

// Runs after resetSharedState, which clears the handlers, hooks and scene catalogue: registrations
// made before it could be lost.
void registerScenes() {
  registerBridgeScenes();
  registerMusicOverlay();
  PlanPlayer::registerHostOperation();
  registerRideScenes();
  registerFreeRideScenes();
  registerRaceScenes();
  registerVideoRideScenes();
  registerKartScenes();
  registerFishingScenes();
}

}  // namespace

Module::Module(const ModuleSettings& settings) {
  // The engine comes first because later steps, such as useCaFile, reach it through
  // rs::Engine::get().
  engine_ = std::make_unique<rs::Engine>(rs::EngineSettings{settings.framesPerSecond, settings.seed});
  g_module = this;
  resetSharedState(settings);
  std::error_code ignored;
  // A failure is not reported here, and a folder that already exists is no error. The path is set
  // as the data path either way.
  std::filesystem::create_directories(settings.dataDir, ignored);
  rs::Application::setPersistentDataPath(settings.dataDir);
  // First, so that the log file holds every line of the run, those logged while the module is built included.
  Logout::create();
  // Each copy of the module knows its own resources: the build tree's data/ folder, or the installed one.
  const std::string resources =
      settings.resourceDir.empty() ? std::string(RIDESCENE_DEFAULT_RESOURCE_DIR) : settings.resourceDir;
  // Only logged: the root is set to this path regardless, and the module is still built.
  if (!std::filesystem::is_directory(resources, ignored)) rs::Log::error("text resources not found: " + resources);
  rs::TextAsset::setRoot(resources);
  useCaFile(settings.caFile);
  setRoomServer(settings.roomBaseUrl);
  // Both limits are set after setRoomServer, whose reset of RaceSocketCtrl would otherwise come
  // after them.
  RaceSocketCtrl::roomClientOptions.maxQueuedBytes = settings.roomSendQueueBytes;
  RaceSocketCtrl::roomClientOptions.maxPendingBytes = settings.roomReceiveBytes;
  registerScenes();
  // A refusal leaves the levels as RiderResistance::reset() left them in resetSharedState.
  if (!setRiderLevels(settings.levelAtFtp, settings.levelAtHalfFtp))
    rs::Log::error("rider levels refused: they lie between 0 and 100");
  if (!setSlopeResistance(settings.slopeBase, settings.slopePerPercent))
    rs::Log::error("slope resistance refused: the base lies between 0 and 100, the levels per 1 % between 0 and 100");
  // These three keep their order: recovery takes its checkpoints from the uploader's store and
  // writes training files through TcxExports, so both must be open by then.
  SportDataUploader::open(settings.dataDir);
  TcxExports::open(settings.dataDir, settings.tellTcxFiles);
  WorkoutRecovery::open(settings.recoverWorkouts);
  engine_->activateScene("loading");
}

Module::~Module() {
  SportDataUploader::close();
  TcxExports::close();
  // The engine is destroyed while the host sink and the log are still in place, so lines logged as
  // it comes down are not cut off by the resets below.
  engine_.reset();
  rs::HostChannel::setSink(nullptr);
  rs::Log::reset();
  g_module = nullptr;
}

bool Module::exists() { return g_module != nullptr; }
const std::string& Module::roomBaseUrl() { return RaceSocketCtrl::roomServerBaseUrl; }

void Module::call(std::string object, std::string operation, std::string argument) {
  rs::HostChannel::call(std::move(object), std::move(operation), std::move(argument));
}

void Module::setHostListener(std::function<void(const std::string&)> listener) {
  rs::HostChannel::setSink(std::move(listener));
}

void Module::setSceneListener(std::function<void(const std::string&)> listener) {
  // Assigning replaces the listener set before, so one at a time hears of scene changes.
  engine_->onSceneActivated = std::move(listener);
}

void Module::frame() { engine_->frame(); }
void Module::runUntil(double seconds) { engine_->runUntil(seconds); }
double Module::time() const { return engine_->time(); }
const std::string& Module::activeScene() const { return engine_->activeScene().name(); }
bool Module::setRiderLevels(int atFtp, int atHalfFtp) { return RiderResistance::setLevels(atFtp, atHalfFtp); }

bool Module::setSlopeResistance(int base, double perPercent) {
  // A negative base switches the mode off whatever perPercent holds, since that is not checked on
  // this path.
  if (base < 0) {
    RiderResistance::slope.reset();
    return true;
  }
  // Written as a negated range so that NaN is refused too: every comparison with NaN is false,
  // whereas testing for below 0 or above 100 would let it through.
  if (base > 100 || !(perPercent >= 0.0 && perPercent <= 100.0)) return false;
  RiderResistance::slope = SlopeSetting{base, perPercent};
  return true;
}

const std::string& Module::newestTcxFile() { return TcxExports::newestFile(); }

const std::string& Module::newestFitFile() { return TcxExports::newestFitFile(); }
