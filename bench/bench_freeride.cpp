// A frame of a free ride room in full swing: 32 computer riders and 200 remote riders on their routes, each with its
// rank entry, the user's rider under its readings, the ranking every 0.5 s and the position broadcast every 1.2 s.
// Goal: at most 50 µs of module time per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr int kRemoteRiders = 200;
constexpr int kComputerRiders = 32;

nlohmann::json rider(int k) {
  nlohmann::json o;
  o["currentPoint"] = std::to_string(k % 200);
  o["playerPath"] = std::to_string(k % 4);
  o["socketId"] = "remote-" + std::to_string(k);
  o["nickName"] = "rider " + std::to_string(k);
  o["avator"] = "";
  o["room"] = "bikeRoom1";
  o["watchType"] = std::to_string(k % 2);
  o["gameModel"] = std::to_string(k % 3);
  o["speed"] = std::to_string(15 + k % 15);
  o["distance"] = std::to_string(k * 0.05);
  return o;
}

/// One measured frame. Not inlined, so a profiler run (callgrind --toggle-collect='*rideFrame*') counts the
/// frames alone, without the room's filling.
[[gnu::noinline]] void rideFrame(Module& module) { module.frame(); }

void BM_FreeRideFrame(benchmark::State& state) {
  ModuleSettings settings;
  settings.dataDir = (std::filesystem::temp_directory_path() / "ridescene-bench-freeride").string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  // No server answers: the ride is started by hand, and what it sends is dropped.
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  settings.roomBaseUrl = "ws://127.0.0.1:9";
  settings.recoverWorkouts = false;
  Module module(settings);
  module.runUntil(0.1);
  ConfigP::loadSceneName = "bikeRoom";
  rs::SceneManager::loadScene("bikeRoom");
  module.frame();
  module.frame();
  FreeMotionInit& driver = *FreeMotionInit::Instance;
  driver.beginCreateNpc(kComputerRiders, 25.8f);
  RaceConfig::socketId = "me";
  driver.gameModelStart();
  for (int k = 0; k < kRemoteRiders; ++k) {
    const nlohmann::json entry = rider(k);
    driver.PlayerSocketId().push_back(entry["socketId"]);
    driver.InstantiationRealPlayer(entry);
    driver.changeNetPlayerPosition(entry);
    driver.changePlayerPanelInfo(entry);
  }
  module.call("AppToScene", "obtainBleData", "21.5,30,2.5,80,120,0,300,0,0,0");
  module.runUntil(module.time() + 3.0);
  for (auto _ : state) rideFrame(module);
  state.counters["riders"] = static_cast<double>(driver.realPlayerBox->childCount());
  state.counters["rank_entries"] = static_cast<double>(driver.RankContent->childCount());
}
BENCHMARK(BM_FreeRideFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
