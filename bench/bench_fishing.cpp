// A whole fishing game: 240 s of rowing at 24 strokes a minute, one reading a second, on the virtual clock.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "activities/fishing/fishGameCtrl.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/Engine.h"

namespace {

constexpr int kGameSeconds = 240;
constexpr int kStrokesPerMinute = 24;

std::string reading(int second) {
  // The total of strokes so far; integer division drops a stroke not yet finished: second 4 gives
  // 96 / 60 = 1, second 60 gives 24.
  const int strokes = second * kStrokesPerMinute / 60;
  return "4.1,18,0.52," + std::to_string(kStrokesPerMinute) + ",102,0," + std::to_string(strokes) + ",0,0,0";
}

void BM_WholeFishingGame(benchmark::State& state) {
  // The process id keeps runs at the same time out of each other's folder.
  const auto dir = std::filesystem::temp_directory_path() / ("ridescene-bench-fishing-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  ModuleSettings settings;
  settings.dataDir = dir.string();
  settings.resourceDir = std::string(RIDESCENE_SOURCE_ROOT) + "/data";
  int score = 0;
  for (auto _ : state) {
    // Building the module and loading the scene are not timed. The inner block destroys the module
    // while the timer is paused again.
    state.PauseTiming();
    {
      Module module(settings);
      ConfigP::loadSceneName = "boat5";
      module.engine().activateScene("boat5");
      state.ResumeTiming();
      // Both ends count, so 241 readings are sent, each once the clock has reached its second.
      for (int second = 0; second <= kGameSeconds; ++second) {
        module.runUntil(second);
        module.call("AppToScene", "obtainBleData", reading(second));
      }
      // Gives the reading sent at 240 another half second of module clock before the score is
      // read.
      module.runUntil(kGameSeconds + 0.5);
      if (fishGameCtrl::Instance) score = fishGameCtrl::Instance->currentCode;
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  state.counters["score"] = score;
  // Game seconds per second of running: an iteration taking 0.1 s would show 2405.
  state.counters["x_realtime"] = benchmark::Counter(kGameSeconds + 0.5, benchmark::Counter::kIsIterationInvariantRate);
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_WholeFishingGame)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
