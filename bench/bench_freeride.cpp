// A frame of a free ride room in full swing: 32 computer riders and 200, 1,000 or 3,000 remote riders on their
// routes, each with its rank entry, the user's rider under its readings, the ranking every 0.5 s and the position
// broadcast every 1.2 s. Each frame is timed on its own: the tails count, not only the mean.
// Goals: p99 at most 50 µs with 200 remote riders, 150 µs with 1,000; the cost per rider flat from 200 to 3,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace {

constexpr int kComputerRiders = 32;
constexpr int kFramesTimed = 6000;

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
  const int remoteRiders = static_cast<int>(state.range(0));
  for (int k = 0; k < remoteRiders; ++k) {
    const nlohmann::json entry = rider(k);
    driver.PlayerSocketId().push_back(entry["socketId"]);
    driver.InstantiationRealPlayer(entry);
    driver.changeNetPlayerPosition(entry);
    driver.changePlayerPanelInfo(entry);
  }
  module.call("AppToScene", "obtainBleData", "21.5,30,2.5,80,120,0,300,0,0,0");
  module.runUntil(module.time() + 3.0);
  std::vector<double> frames;
  frames.reserve(kFramesTimed);
  for (auto _ : state) {
    const auto begin = std::chrono::steady_clock::now();
    rideFrame(module);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - begin).count();
    frames.push_back(seconds * 1e6);
    state.SetIterationTime(seconds);
  }
  std::sort(frames.begin(), frames.end());
  const auto at = [&frames](double q) { return frames[static_cast<std::size_t>(q * static_cast<double>(frames.size() - 1))]; };
  double sum = 0;
  for (double f : frames) sum += f;
  state.counters["mean_us"] = sum / static_cast<double>(frames.size());
  state.counters["p50_us"] = at(0.5);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = frames.back();
  state.counters["mean_ns_per_rider"] = sum / static_cast<double>(frames.size()) * 1000.0 / (remoteRiders + kComputerRiders);
  state.counters["riders"] = static_cast<double>(driver.realPlayerBox->childCount());
  state.counters["rank_entries"] = static_cast<double>(driver.RankContent->childCount());
}
BENCHMARK(BM_FreeRideFrame)->Arg(200)->Arg(1000)->Arg(3000)->Iterations(kFramesTimed)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
