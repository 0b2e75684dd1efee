// One simulated hour of the scenery ride "bike1": 60 frames and 50 fixed steps a second, one reading a second.
// Goal: under 1.8 s of one core for the hour (2,000 times faster than real time), peak memory under 50 MiB.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "activities/ride/Init.h"
#include "activities/ride/playCtrl.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/SceneManager.h"

namespace {

constexpr int kSeconds = 3600;
constexpr double kCountdown = 9.0;

/// A reading of second `s`: about 20 km/h with a slow swell, distance and turns integrated, heart rate following.
std::string reading(int s, double& distance, double& turns) {
  const double speed = 20.0 + 2.0 * std::sin(s / 40.0);
  distance += speed / 3600.0;
  const int cadence = static_cast<int>(speed * 3.4);
  turns += cadence / 60.0;
  char text[128];
  std::snprintf(text, sizeof text, "%.2f,%.1f,%.2f,%d,%d,0,%d,0,0,0", speed, s * 0.12, distance, cadence,
                120 + static_cast<int>(10.0 * std::sin(s / 90.0)), static_cast<int>(turns));
  return text;
}

/// Rides the hour. With `live`, the laps are raised so the workout runs the whole hour instead of ending after the
/// scene's four laps (about 16 minutes at this speed).
void rideHour(bool live) {
  ModuleSettings settings;
  settings.dataDir = (std::filesystem::temp_directory_path() / "ridescene-bench-ride").string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  // No service answers here: the record stays in the store, which is what an offline ride does.
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  Module module(settings);
  module.runUntil(0.1);
  ConfigP::loadSceneName = "bike1";
  rs::SceneManager::loadScene("bike1");
  module.frame();
  module.frame();
  if (live)
    for (auto* rider : Init::Instance->riders())
      if (rider) rider->getComponent<playCtrl>()->shouldRounds = 1000;
  const double begin = module.time() + kCountdown;
  module.runUntil(begin);
  double distance = 0.0, turns = 0.0;
  for (int s = 1; s <= kSeconds; ++s) {
    module.call("AppToScene", "obtainBleData", reading(s, distance, turns));
    module.runUntil(begin + s);
  }
  benchmark::DoNotOptimize(module.time());
}

void BM_RideHour(benchmark::State& state) {
  for (auto _ : state) rideHour(state.range(0) != 0);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["frames"] = (kSeconds + kCountdown) * 60.0;
}

BENCHMARK(BM_RideHour)->Arg(1)->Arg(0)->ArgName("live")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
