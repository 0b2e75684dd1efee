// Cost of keeping a finished workout in the store file: one add and its remove, each a durable commit.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "BenchTempDir.h"
#include "bridge/WorkoutRecordStore.h"
#include "platform/store/Database.h"

namespace fs = std::filesystem;

namespace {

// A 30-minute ride: 180 ten-second samples in each list.
WorkoutRecordStore::Fields rideRecord() {
  std::string pace, rpm, heart;
  for (int i = 0; i < 180; ++i) {
    if (i > 0) {
      pace += ',';
      rpm += ',';
      heart += ',';
    }
    pace += std::to_string(20 + i % 7);
    pace += ".5";
    rpm += std::to_string(70 + i % 9);
    heart += std::to_string(110 + i % 20);
  }
  return {{"accountId", "10001"}, {"startTime", "2024-05-01 07:30:00"}, {"sumMileage", "12.40"},
          {"sumDuration", "1800"}, {"sumCalorie", "305"}, {"deviceType", "1"}, {"turns", "5400"},
          {"paceList", pace}, {"rpmList", rpm}, {"heartList", heart}, {"maxHeart", "129"}};
}

void BM_AddAndRemoveOneRecord(benchmark::State& state) {
  BenchTempDir dir;
  rs::Database db(rs::Database::fileIn(dir.path()));
  if (!db.persistent()) {
    state.SkipWithError("the store file could not be opened");
    return;
  }
  WorkoutRecordStore store(db);
  const auto fields = rideRecord();
  for (auto _ : state) {
    const auto id = store.add("10001", fields);
    if (!id || !store.remove(*id)) {
      state.SkipWithError("store failed");
      return;
    }
  }
}
BENCHMARK(BM_AddAndRemoveOneRecord)->Unit(benchmark::kMillisecond)->UseRealTime();

// How long opening waits on a file that another connection holds locked before it falls back to memory.
void BM_OpenLockedFile(benchmark::State& state) {
  BenchTempDir dir;
  const fs::path file = rs::Database::fileIn(dir.path());
  { rs::Database create(file); }
  sqlite3* other = nullptr;
  sqlite3_open(file.string().c_str(), &other);
  sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
  for (auto _ : state) {
    rs::Database db(file);
    benchmark::DoNotOptimize(db.persistent());
  }
  sqlite3_close(other);
}
BENCHMARK(BM_OpenLockedFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
