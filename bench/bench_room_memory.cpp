// The module's memory in a free ride room whose server floods it (bench/flood-room-server.js, the stock socket.io
// package on loopback): every turn of the server's event loop a list of 400 riders never seen before, a newcomer
// and a 2 kB chat line, for 20 s, and never a read of what the module sends. The module runs as a host runs it:
// the host's answers to the loading screen ("bikeRoom", scene number 6), a reading every second, frames paced to
// the wall clock at 60 a second, for 30 s. Goal: the module's memory under 64 MiB whatever the server sends.
//
// What the figures count (the largest seen, sampled every frame):
//   anon_MiB     the process's private memory in use (RssAnon: heap, thread stacks, buffers): the module's own
//                share, with the benchmark library's few pages;
//   heap_MiB     what malloc has handed out and not taken back (mallinfo2: arena in use plus mapped blocks);
//   rss_MiB      the whole resident set (VmRSS), which adds the code pages of the shared libraries a run touches
//                (libstdc++, OpenSSL, libcurl, SQLite...), shared with every other process that maps them;
//   file_MiB     that file-backed part alone (RssFile);
//   arena_MiB    of the private memory, the regions the scene's objects and components live in (SceneArena).
// The first row is the same room without the flood (a server that only lets the module join), the baseline.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "activities/freeride/FreeMotionInit.h"
#include "module/Module.h"
#include "platform/core/SceneArena.h"
#include "support/PeerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRunSeconds = 30.0;
constexpr double kMiB = 1024.0 * 1024.0;

rs::test::PeerProcess& server(bool flood) {
  if (flood) {
    static rs::test::PeerProcess flooding("../bench/flood-room-server.js", {"--seconds", "20"});
    return flooding;
  }
  static rs::test::PeerProcess quiet("../bench/flood-room-server.js", {"--seconds", "0"});
  return quiet;
}

/// A field of /proc/self/status in MiB ("VmRSS", "RssAnon", "RssFile"); 0 when it is not there.
double statusMiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    return std::stod(line.substr(field.size() + 1)) / 1024.0;  // kB
  }
  return 0.0;
}

double heapMiB() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd) / kMiB;
}

struct Peaks {
  double anon = 0, heap = 0, rss = 0, file = 0;
  void sample() {
    anon = std::max(anon, statusMiB("RssAnon"));
    heap = std::max(heap, heapMiB());
    rss = std::max(rss, statusMiB("VmRSS"));
    file = std::max(file, statusMiB("RssFile"));
  }
};

void BM_FreeRideRoomMemory(benchmark::State& state) {
  const bool flood = state.range(0) != 0;
  rs::test::PeerProcess& room = server(flood);
  if (!room.running()) return state.SkipWithError(("no room server: " + room.startError()).c_str());
  for (auto _ : state) {
    ModuleSettings settings;
    settings.dataDir = "/tmp/ridescene-bench-room-memory";
    settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
    settings.roomBaseUrl = room.wsUrl();
    settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";  // nothing answers: records stay queued
    settings.recoverWorkouts = false;
    Module module(settings);
    module.setHostListener([&module](const std::string& message) {
      if (message == "loadSceneType") {
        module.call("AppToScene", "obtainUserInfo", "10086,骑行者小王,,demo-token,bike");
        module.call("AppToScene", "obtainSceneType", "6");
      } else if (message == "tellMeBleState") {
        module.call("AppToScene", "obtainBleState", "true");
      }
    });
    Peaks peaks;
    const auto start = Clock::now();
    long frames = 0;
    while (std::chrono::duration<double>(Clock::now() - start).count() < kRunSeconds) {
      module.frame();
      ++frames;
      if (frames % 60 == 0) module.call("AppToScene", "obtainBleData", "21.5,30,2.5,80,120,0,300,0,0,0");
      peaks.sample();
      std::this_thread::sleep_until(start + std::chrono::microseconds(16667 * frames));
    }
    FreeMotionInit* driver = FreeMotionInit::Instance.get();
    state.counters["remote_riders"] = driver ? static_cast<double>(driver->PlayerSocketId().size()) : 0.0;
    state.counters["anon_MiB"] = peaks.anon;
    state.counters["heap_MiB"] = peaks.heap;
    state.counters["rss_MiB"] = peaks.rss;
    state.counters["file_MiB"] = peaks.file;
    state.counters["arena_MiB"] = static_cast<double>(rs::SceneArena::get().reservedBytes()) / kMiB;
  }
}
BENCHMARK(BM_FreeRideRoomMemory)->Arg(0)->Arg(1)->ArgName("flood")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
