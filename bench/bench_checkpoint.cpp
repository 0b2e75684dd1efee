// What a workout's checkpoints cost the frames they land in, over a whole hour of riding in a real store file and
// along a whole day, and what its training files cost to write: time and size of an hour's TCX and FIT files.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BenchTempDir.h"
#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "kits/workout/FitFile.h"
#include "kits/workout/TcxFile.h"
#include "kits/workout/WorkoutSession.h"
#include "module/Module.h"
#include "platform/store/Database.h"

namespace fs = std::filesystem;

namespace {

constexpr int kHour = 3600;

// The texts a ride shows at `second`: about 24 km/h with some variation, a cadence and a heart rate.
WorkoutSession::ShownReading shownAt(int second) {
  const double km = second * 24.0 / 3600.0;
  return {std::to_string(22 + second % 5) + ".5", std::to_string(km).substr(0, 5), std::to_string(70 + second % 13),
          std::to_string(110 + second % 40)};
}

double threadMilliseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Costs {
  std::vector<double> wall;  // what the frame waits, preemption by other processes included
  std::vector<double> cpu;   // what the main thread itself spends
};

// One clock step of a HUD: the track's point and the ten-second sample. The second stepped to when it took a
// sample (a checkpoint is due), else 0.
int stepAsAHud(WorkoutSession& session) {
  const int second = session.tick();
  const auto shown = shownAt(second);
  session.offerPoint(second, shown, WorkoutSession::DistanceUnit::Kilometres);
  return session.offerSample(second, shown.speed, shown.cadence, shown.heart) ? second : 0;
}

// The checkpoint a HUD writes at `second`, its draft included.
void checkpointAsAHud(WorkoutSession& session, int second) {
  WorkoutSession::RecordDraft draft{session.record(), true};
  draft.record.sumMileage = shownAt(second).distance;
  draft.record.sumCalorie = std::to_string(second / 6);
  draft.record.deviceType = "1";
  session.checkpoint(std::move(draft));
}

// A ride leaves ten seconds between two checkpoints; this bench leaves none. What the store's own thread does in
// them, folding the log into the store file (about 3 ms once in forty minutes of riding), it is given the time for
// here, outside the frame, as a ride gives it. Without them each fold would still be running beside the next
// commits, the log could never start anew at its beginning (it grew to 90 MB over the day) and one fold would
// follow another all day long: a store that no ride makes. The milliseconds waited for a fold still running.
double theSecondsBetweenCheckpoints() {
  const auto begin = std::chrono::steady_clock::now();
  if (rs::Database* db = SportDataUploader::database()) db->waitForFold();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// One hour of a HUD's clock steps; each checkpoint, the HUD's draft included, timed on its own.
Costs checkpointsOfAnHour() {
  WorkoutSession session;
  session.StartTime = "2026-12-29 10:00:00";
  Costs costs;
  for (int s = 0; s < kHour; ++s) {
    const int second = stepAsAHud(session);
    if (second == 0) continue;
    const auto begin = std::chrono::steady_clock::now();
    const double cpuBegin = threadMilliseconds();
    checkpointAsAHud(session, second);
    costs.cpu.push_back(threadMilliseconds() - cpuBegin);
    costs.wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count());
    theSecondsBetweenCheckpoints();
  }
  session.discard();
  return costs;
}

// A module on a store of its own, with a user and the scenery ride's scene, as a ride's checkpoints find it.
struct RidingModule {
  BenchTempDir dir;
  Module module{settingsIn(dir)};

  RidingModule() {
    module.runUntil(0.1);
    ConfigP::accountId = "10086";
    ConfigP::loadSceneName = "bike1";
  }
  static ModuleSettings settingsIn(const BenchTempDir& dir) {
    ModuleSettings settings;
    settings.dataDir = dir.path().string();
    return settings;
  }
};

void BM_CheckpointsOfAnHourOfRiding(benchmark::State& state) {
  const RidingModule riding;
  std::vector<double> wall, cpu;
  for (auto _ : state) {
    const Costs hour = checkpointsOfAnHour();
    wall.insert(wall.end(), hour.wall.begin(), hour.wall.end());
    cpu.insert(cpu.end(), hour.cpu.begin(), hour.cpu.end());
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["checkpoints"] = static_cast<double>(wall.size());
  state.counters["median_ms"] = wall[wall.size() / 2];
  state.counters["p99_ms"] = wall[wall.size() * 99 / 100];
  state.counters["worst_ms"] = wall.back();
  state.counters["worst_cpu_ms"] = cpu.back();
}
BENCHMARK(BM_CheckpointsOfAnHourOfRiding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The frame cost of each checkpoint along a whole day's ride in one store file, at minute 1, hour 10 and hour 24: the
// median of the checkpoints of the five minutes there (30 of them), and at hour 1 beside them. Goal: each under
// 1 ms, hour 24 at most 1.2 × minute 1. Beside them the size of the store's log file at the day's end, in MiB (the
// largest it grew, as a log written anew from its beginning keeps its size), the longest wait for a fold, and the
// most main-thread time one checkpoint took (the wall time adds preemption by other processes).
void BM_CheckpointAlongADay(benchmark::State& state) {
  const RidingModule riding;
  constexpr int kDay = 24 * kHour;
  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::vector<double> minute1, hour1, hour10, hour24;
  std::vector<double> all;
  double foldWait = 0;
  double worstCpu = 0;
  for (auto _ : state) {
    WorkoutSession session;
    session.StartTime = "2026-12-29 10:00:00";
    for (int s = 0; s < kDay; ++s) {
      const int second = stepAsAHud(session);
      if (second == 0) continue;
      const auto begin = std::chrono::steady_clock::now();
      const double cpuBegin = threadMilliseconds();
      checkpointAsAHud(session, second);
      worstCpu = std::max(worstCpu, threadMilliseconds() - cpuBegin);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      foldWait = std::max(foldWait, theSecondsBetweenCheckpoints());
      all.push_back(ms);
      if (second <= 300) minute1.push_back(ms);
      else if (second > kHour && second <= kHour + 300) hour1.push_back(ms);
      else if (second > 10 * kHour && second <= 10 * kHour + 300) hour10.push_back(ms);
      else if (second > kDay - 300) hour24.push_back(ms);
    }
    std::error_code ec;
    const auto log = fs::file_size(rs::Database::fileIn(riding.dir.path()).string() + "-wal", ec);
    if (!ec) state.counters["log_MiB"] = static_cast<double>(log) / (1024.0 * 1024.0);
    session.discard();
  }
  state.counters["fold_wait_ms"] = foldWait;
  state.counters["minute1_ms"] = median(minute1);
  state.counters["hour1_ms"] = median(hour1);
  state.counters["hour10_ms"] = median(hour10);
  state.counters["hour24_ms"] = median(hour24);
  state.counters["hour24_per_minute1"] = median(hour24) / median(minute1);
  std::sort(all.begin(), all.end());
  state.counters["p999_ms"] = all[all.size() * 999 / 1000];
  state.counters["worst_ms"] = all.back();
  state.counters["worst_cpu_ms"] = worstCpu;
}
BENCHMARK(BM_CheckpointAlongADay)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

// An hour's workout as its end hands it to the training file.
WorkoutSnapshot anHourOfRiding() {
  WorkoutSession session;
  for (int second = 1; second <= kHour; ++second)
    session.offerPoint(second, shownAt(second), WorkoutSession::DistanceUnit::Kilometres);
  WorkoutSnapshot w;
  w.accountId = "10086";
  w.scene = "bike1";
  w.sport = "Biking";
  w.record = {"2026-12-29 10:00:00", "24.00", "600", "1", "3600", "4300", "", "", "", 149};
  w.points = session.points();
  return w;
}

// Writes the hour with `write` into `name` as often as the benchmark asks; the file's size in KiB.
template <class Write>
void fileOfAnHour(benchmark::State& state, const char* name, Write write) {
  BenchTempDir dir;
  const WorkoutSnapshot hour = anHourOfRiding();
  const std::time_t start = *TcxFile::parseLocalTime(hour.record.startTime);
  const fs::path file = dir.path() / name;
  for (auto _ : state) {
    if (!write(hour, start, file).empty()) {
      state.SkipWithError("the file was not written");
      return;
    }
  }
  state.counters["size_KiB"] = static_cast<double>(fs::file_size(file)) / 1024.0;
}

void BM_TrainingFileOfAnHour(benchmark::State& state) { fileOfAnHour(state, "hour.tcx", TcxFile::write); }
BENCHMARK(BM_TrainingFileOfAnHour)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same hour as a FIT file. Goal: written in at most 10 ms, at most 150 KiB.
void BM_FitFileOfAnHour(benchmark::State& state) { fileOfAnHour(state, "hour.fit", FitFile::write); }
BENCHMARK(BM_FitFileOfAnHour)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
