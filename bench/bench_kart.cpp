// The kart race: one race frame with five karts, 30 boxes and 10 weapons in flight; smoothing and measuring a
// 1,000-point track; the point at a distance; a whole race on the virtual clock.
// Goals: a race frame at most 10 µs of module time; smoothing and measuring at most 20 ms; a point at most 100 ns;
// a whole race at least 2,000 times faster than real time.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchTempDir.h"
#include "activities/kart/CarMove.h"
#include "activities/kart/GameSceneManager.h"
#include "activities/kart/GameUIManager.h"
#include "activities/kart/PropCtrl.h"
#include "activities/kart/PropMove.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace {

constexpr double kCountdown = 5.0;

ModuleSettings benchSettings(const std::filesystem::path& folder) {
  ModuleSettings settings;
  settings.dataDir = folder.string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  // No service answers here: the record stays in the store, as an offline race's does.
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  return settings;
}

/// A reading of second `s` at `speed` km/h.
std::string reading(int s, double speed) {
  char text[128];
  std::snprintf(text, sizeof text, "%.2f,%.1f,%.2f,%d,%d,0,%d,0,0,0", speed, s * 0.12, s * speed / 3600.0,
                static_cast<int>(speed * 3.4), 120 + s % 7, s);
  return text;
}

/// Opens the race on track `track` and runs it to just after the start.
void openRace(Module& module, int track) {
  module.runUntil(0.1);
  ConfigP::propSceneIndex = track;
  ConfigP::propPlayerIndex = 3;
  ConfigP::loadSceneName = "PropGameScene";
  rs::SceneManager::loadScene("PropGameScene");
  module.frame();
  module.runUntil(module.time() + kCountdown + 0.1);
}

/// A weapon flying between two lanes, where no kart that keeps its lane meets it.
rs::ObjectRef launchBetweenLanes(float at, float offset) {
  CarMove* user = GameSceneManager::Instance->playerCar();
  rs::SceneObject& bomb = user->PropList[0].instantiate();
  auto* flight = bomb.getComponent<PropMove>();
  flight->startPosLen = at;
  flight->xOffset = offset;
  flight->placeAtStart();
  return bomb;
}

/// Ten weapons spread over the track between the lanes; a weapon gone at the end of its lap is launched again where
/// it started.
class WeaponsInFlight {
 public:
  WeaponsInFlight() {
    for (std::size_t i = 0; i < flights_.size(); ++i) flights_[i] = launch(i);
  }
  void topUp() {
    for (std::size_t i = 0; i < flights_.size(); ++i)
      if (!flights_[i]) flights_[i] = launch(i);
  }

 private:
  static rs::ObjectRef launch(std::size_t i) {
    const float pathLen = GameSceneManager::Instance->pathLen;
    return launchBetweenLanes(pathLen * static_cast<float>(i) / 10.0f, i % 2 ? 4.5f : -13.5f);
  }
  std::array<rs::ObjectRef, 10> flights_;
};

/// One measured frame. Not inlined, so a profiler run (callgrind --toggle-collect='*raceFrame*') counts the
/// frames alone, without the scene's loading.
[[gnu::noinline]] void raceFrame(Module& module, WeaponsInFlight& weapons, int& frames) {
  module.frame();
  // A weapon's lap lasts seconds: looking for ended ones every 30 frames keeps nearly all ten in flight.
  if (++frames % 30 == 0) weapons.topUp();
}

// One frame of a running race at 60 frames a second (five fixed steps in six frames): five karts at 30 to 40
// units a second, 30 boxes on the track, 10 weapons in flight between the lanes.
void BM_KartRaceFrame(benchmark::State& state) {
  const BenchTempDir folder;
  Module module(benchSettings(folder.path()));
  openRace(module, 0);
  module.call("AppToScene", "obtainBleData", reading(1, 35.0));
  module.frame();
  PropCtrl& boxes = *PropCtrl::Instance;
  while (boxes.boxCount() < 30) boxes.CreateOneProp();
  WeaponsInFlight weapons;
  module.frame();
  int frames = 0;
  for (auto _ : state) raceFrame(module, weapons, frames);
  state.counters["boxes"] = static_cast<double>(boxes.boxCount());
  state.counters["shapes"] = rs::Physics::world().counters().shapeCount;
}
// A fixed number of frames: the race moves on from frame to frame (weapons fly, boxes are taken and placed again),
// so every run measures the same stretch of it.
BENCHMARK(BM_KartRaceFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

/// A closed loop of `n` points (the first repeated at the end) with a wavy radius and gentle hills.
std::vector<glm::vec3> wavyLoop(int n) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    const float r = 900.0f + 80.0f * std::sin(7.0f * a);
    points.emplace_back(r * std::cos(a), 10.0f * std::sin(3.0f * a), r * std::sin(a));
  }
  points.push_back(points.front());
  return points;
}

void BM_SmoothAndMeasure1000(benchmark::State& state) {
  const std::vector<glm::vec3> points = wavyLoop(1000);
  for (auto _ : state) {
    TrackCurve track;
    track.samples = TrackCurve::smooth(points);
    track.measure();
    benchmark::DoNotOptimize(track.length);
  }
  state.counters["samples"] = 100.0 * 1001 + 1;
}
BENCHMARK(BM_SmoothAndMeasure1000)->Unit(benchmark::kMillisecond);

void BM_GetPointByLen(benchmark::State& state) {
  TrackCurve track;
  track.samples = TrackCurve::smooth(wavyLoop(1000));
  track.measure();
  std::vector<float> lengths(4096);
  for (std::size_t i = 0; i < lengths.size(); ++i)
    lengths[i] = track.length * 1.5f * static_cast<float>((i * 2654435761u) % 4096) / 4096.0f;
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.pointAt(lengths[i], 9.0f));
    i = (i + 1) & 4095;
  }
}
BENCHMARK(BM_GetPointByLen)->Unit(benchmark::kNanosecond);

// A whole race on each track at 30 km/h with a reading a second, from the scene's start to the result and its
// upload; the counters are module seconds per wall second, and per second of this process's processor time (which
// other work on a busy machine does not inflate).
void BM_WholeRace(benchmark::State& state) {
  const int track = static_cast<int>(state.range(0));
  double moduleSeconds = 0.0, wallSeconds = 0.0, cpuSeconds = 0.0;
  for (auto _ : state) {
    // Each race in a module of its own with an empty store, as a user's race is: the records the earlier ones
    // kept do not pile up.
    const BenchTempDir folder;
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    Module module(benchSettings(folder.path()));
    const double start = module.time();
    openRace(module, track);
    const double begin = module.time();
    for (int s = 1; GameSceneManager::Instance && !GameUIManager::Instance->resultPopup && s < 3600; ++s) {
      module.call("AppToScene", "obtainBleData", reading(s, 30.0));
      module.runUntil(begin + s);
    }
    moduleSeconds += module.time() - start;
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    cpuSeconds += static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  }
  state.counters["realtime_x"] = moduleSeconds / wallSeconds;
  state.counters["cpu_realtime_x"] = moduleSeconds / cpuSeconds;
  state.counters["race_s"] = moduleSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WholeRace)->DenseRange(0, 2)->ArgName("track")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
