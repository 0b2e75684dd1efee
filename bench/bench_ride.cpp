// One simulated hour of the scenery ride "bike1": 60 frames and 50 fixed steps a second, one reading a second.
// Goal: under 1.8 s of one core for the hour (2,000 times faster than real time), peak memory under 50 MiB. And
// whole rides of 1, 2 and 24 hours ended with their record and training files, each in a process of its own.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "activities/ride/Init.h"
#include "activities/ride/playCtrl.h"
#include "bridge/ConfigP.h"
#include "kits/workout/TcxExports.h"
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

/// Rides `seconds` of "bike1" in the data folder `folder`, one reading a second from the end of the countdown. With
/// `laps` (not 0) the riders' laps are raised so the workout runs all that time instead of ending after the scene's
/// four laps (about 16 minutes at this speed). With `end`, the machine's stop then ends the workout (the record, its
/// upload kept for later, its TCX and FIT files), and the files are waited for.
void ride(const std::string& folder, int seconds, int laps, bool end) {
  ModuleSettings settings;
  settings.dataDir = (std::filesystem::temp_directory_path() / folder).string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  // No service answers here: the record stays in the store, which is what an offline ride does.
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  Module module(settings);
  module.runUntil(0.1);
  ConfigP::loadSceneName = "bike1";
  rs::SceneManager::loadScene("bike1");
  module.frame();
  module.frame();
  if (laps > 0)
    for (auto* rider : Init::Instance->riders())
      if (rider) rider->getComponent<playCtrl>()->shouldRounds = laps;
  const double begin = module.time() + kCountdown;
  module.runUntil(begin);
  double distance = 0.0, turns = 0.0;
  for (int s = 1; s <= seconds; ++s) {
    module.call("AppToScene", "obtainBleData", reading(s, distance, turns));
    module.runUntil(begin + s);
  }
  benchmark::DoNotOptimize(module.time());
  if (!end) return;
  module.call("AppToScene", "deviceStopSport", reading(seconds, distance, turns));
  module.runUntil(begin + seconds + 2);
  TcxExports::finishWriting();
  module.runUntil(begin + seconds + 3);
  if (TcxExports::newestFitFile().empty()) std::fprintf(stderr, "the workout's files were not written\n");
}

void BM_RideHour(benchmark::State& state) {
  for (auto _ : state) ride("ridescene-bench-ride", kSeconds, state.range(0) != 0 ? 1000 : 0, false);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["frames"] = (kSeconds + kCountdown) * 60.0;
}

BENCHMARK(BM_RideHour)->Arg(1)->Arg(0)->ArgName("live")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

/// A whole ride of `hours` in a process of its own, so that its peak memory is its own: the main thread's and the
/// writing thread's CPU time per simulated hour, and the peak RSS. Goal: 24 hours cost at most 1.1 × per hour what
/// 2 hours cost, and peak at most 1.25 × as much memory.
void BM_RideAndEnd(benchmark::State& state) {
  const int hours = static_cast<int>(state.range(0));
  rusage usage{};
  for (auto _ : state) {
    const pid_t child = fork();
    if (child == 0) {
      const std::string folder = "ridescene-bench-long-" + std::to_string(hours);
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / folder);
      ride(folder, hours * 3600, 100000, true);
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / folder);
      std::fflush(nullptr);
      _exit(0);
    }
    int status = 0;
    wait4(child, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the ride's process failed");
  }
  const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  state.counters["cpu_ms_per_hour"] = cpuMs / hours;
  state.counters["maxrss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_RideAndEnd)->Arg(1)->Arg(2)->Arg(24)->ArgName("hours")->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
