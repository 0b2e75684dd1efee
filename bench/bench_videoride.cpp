// The video ride on the whole shipped race route (row 2 of Data/Vector3Data, 208 km): the point at a distance, a
// frame without decoding, a frame with the film steered to the road, an hour headless (in the module, and as a
// whole ridescene-host process), the slope graph's redraw, decoding 1280 × 720 and 1920 × 1080 H.264 films at
// playback rates 1 and 10, and the peak memory of importing a 78 MB GPX track.
// Goals: GetPointByLen at most 100 ns a call; a frame at most 5 µs, with steering at most 2 µs; the hour at least
// 2,000 times faster than real time in the module and 10,000 times as a whole process; the redraw at most 1 ms;
// decoding reported as film frames decoded per second against the film's frame rate times the playback rate; the
// GPX import at most 64 MiB of peak resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "activities/videoride/ArInit.h"
#include "activities/videoride/SlopeGraph.h"
#include "bridge/ArRoadData.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextAsset.h"
#include "platform/media/Texture.h"
#include "platform/media/VideoPlayer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWholeRoute = 2;

fs::path scratch() {
  const fs::path dir = fs::temp_directory_path() / "ridescene-bench-videoride";
  fs::create_directories(dir);
  return dir;
}

/// A film made once with the ffmpeg command-line tool; aborts the benchmark when it cannot be made.
std::string film(const std::string& name, const std::string& arguments) {
  const fs::path path = scratch() / name;
  if (fs::exists(path)) return path.string();
  const std::string command = "ffmpeg -nostdin -y -loglevel error " + arguments + " '" + path.string() + "'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot make %s with ffmpeg\n", name.c_str());
    std::exit(1);
  }
  return path.string();
}

std::vector<glm::vec3> wholeRoute() {
  rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  ArRoadData::resetAll();
  return ArRoadData::Instance().GetPointList(kWholeRoute);
}

void BM_GetPointByLen(benchmark::State& state) {
  rs::Engine engine;
  ArInit& driver = rs::SceneObject::create("ArInit").addComponent<ArInit>();
  driver.origPointList = wholeRoute();
  driver.CalPahtLen();
  // Distances spread over the route and a little beyond its end, in an order no cache can follow.
  std::vector<float> lengths(4096);
  std::uint32_t x = 12345;
  for (float& len : lengths) {
    x = x * 1664525u + 1013904223u;
    len = driver.pathLen * 1.1f * static_cast<float>(x >> 8) / 16777216.0f;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(driver.GetPointByLen(lengths[i++ & 4095], 0.7f, true));
  }
  state.counters["points"] = static_cast<double>(driver.origPointList.size());
}
BENCHMARK(BM_GetPointByLen);

void BM_SlopeGraphRedraw(benchmark::State& state) {
  const std::vector<glm::vec3> points = wholeRoute();
  rs::Texture texture(256, 100);
  for (auto _ : state) {
    SlopeGraph::drawProfile(points, 6, texture);
    benchmark::DoNotOptimize(texture.rgba.data());
  }
  state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_SlopeGraphRedraw)->Unit(benchmark::kMicrosecond);

/// A reading of second `s` at about 30 km/h, as the machine sends it.
std::string reading(int s, double& distance) {
  const double speed = 30.0 + 2.0 * ((s % 40) - 20) / 20.0;
  distance += speed / 3600.0;
  char text[128];
  std::snprintf(text, sizeof text, "%.2f,%.1f,%.2f,%d,%d,0,%d,0,0,0", speed, s * 0.12, distance, 85, 130, s);
  return text;
}

/// A module riding the whole route with a film longer than it (or the film at `filmPath`), begun; the film is never
/// looked at.
std::unique_ptr<Module> beginRide(const std::string& filmPath = {}) {
  ModuleSettings settings;
  settings.dataDir = (scratch() / "data").string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  ArRoadData::resetAll();
  auto module = std::make_unique<Module>(settings);
  module->runUntil(0.1);
  ConfigP::localVideo =
      !filmPath.empty()
          ? filmPath
          : film("whole-route.mp4", "-f lavfi -i testsrc=size=32x18:rate=1 -t 27000 -c:v libx264 -preset ultrafast");
  ConfigP::ARSceneType = std::to_string(kWholeRoute);
  ConfigP::loadSceneName = "ARScene";
  rs::SceneManager::loadScene("ARScene");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(ArInit::Instance && ArInit::Instance->GameIsStart) && std::chrono::steady_clock::now() < until) {
    module->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ArInit::Instance || !ArInit::Instance->GameIsStart) {
    std::fprintf(stderr, "the video ride did not begin\n");
    std::exit(1);
  }
  return module;
}

/// One frame of the ride, with a reading every 60th; on its own so a profiler can pick it out.
[[gnu::noinline]] void rideFrame(Module& module, int frame, double& distance) {
  if (frame % 60 == 0) module.call("AppToScene", "obtainBleData", reading(frame / 60, distance));
  module.frame();
}

void BM_VideoRideFrame(benchmark::State& state) {
  std::unique_ptr<Module> module = beginRide();
  double distance = 0.0;
  int frame = 0;
  for (auto _ : state) rideFrame(*module, ++frame, distance);
  state.counters["decoded"] = static_cast<double>(ArInit::Instance->videoPlayer->framesDecoded());
}
BENCHMARK(BM_VideoRideFrame)->Unit(benchmark::kMicrosecond);

void BM_VideoRideFrameSteered(benchmark::State& state) {
  // A film as long as the route takes at its filmed speeds, so that it is steered to the road.
  double seconds = 0.0;
  {
    std::unique_ptr<Module> probe = beginRide();
    seconds = ArInit::Instance->routeTime();
  }
  std::unique_ptr<Module> module = beginRide(film(
      "route-length.mp4",
      "-f lavfi -i testsrc=size=32x18:rate=1 -t " + std::to_string(seconds) + " -c:v libx264 -preset ultrafast"));
  double distance = 0.0;
  int frame = 0;
  for (auto _ : state) rideFrame(*module, ++frame, distance);
  const ArInit& driver = *ArInit::Instance;
  state.counters["locked"] = driver.filmLocked() ? 1.0 : 0.0;
  state.counters["drift"] = driver.drift();
  state.counters["routeSeconds"] = driver.routeTime();
}
BENCHMARK(BM_VideoRideFrameSteered)->Unit(benchmark::kMicrosecond);

struct ProcessRun {
  double seconds = 0.0;
  double peakMiB = 0.0;
  int status = -1;
};

/// Runs ridescene-host with `arguments` as a process of its own, its output thrown away: its wall time, its peak
/// resident memory and its exit status.
ProcessRun runHost(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{RIDESCENE_HOST_BINARY};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    execv(argv[0], argv.data());
    _exit(127);
  }
  ProcessRun run;
  rusage usage{};
  int status = 0;
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// `ridescene-host ride --scene 18 --video FILM --minutes 60`: the whole process, from its start to its record.
void BM_VideoRideHourWholeProcess(benchmark::State& state) {
  const std::string path =
      film("four-hours.mp4", "-f lavfi -i testsrc=size=32x18:rate=1 -t 14400 -c:v libx264 -preset ultrafast");
  const std::string data = (scratch() / "hour-data").string();
  for (auto _ : state) {
    fs::remove_all(data);
    const ProcessRun run = runHost({"--data-dir", data, "--api-url", "http://127.0.0.1:9/pedalix/new/api", "ride",
                                    "--scene", "18", "--video", path, "--minutes", "60"});
    if (run.status != 0) state.SkipWithError("the ride did not end with its record");
    state.SetIterationTime(run.seconds);
    state.counters["timesRealTime"] = run.seconds > 0.0 ? 3600.0 / run.seconds : 0.0;
  }
}
BENCHMARK(BM_VideoRideHourWholeProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(3);

/// A GPX track of `bytes` or a little more: points along a winding road with an elevation and a time each.
std::string longTrack(std::size_t bytes) {
  const fs::path path = scratch() / ("track-" + std::to_string(bytes) + ".gpx");
  if (fs::exists(path)) return path.string();
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Long</name><trkseg>\n";
  char line[200];
  for (long i = 0; static_cast<std::size_t>(out.tellp()) < bytes; ++i) {
    const double lat = 50.0 + 0.00005 * static_cast<double>(i) * std::cos(static_cast<double>(i) / 5000.0) / 10.0;
    const double lon = 4.0 + 0.00005 * static_cast<double>(i) * std::sin(static_cast<double>(i) / 7000.0) / 10.0;
    const long t = 1677320000L + i;
    const long day = t / 86400 - 19413;  // days after 2023-02-25
    std::snprintf(line, sizeof line,
                  "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2023-%02ld-%02ldT%02ld:%02ld:%02ldZ</time>"
                  "</trkpt>\n",
                  lat, lon, 20.0 + 10.0 * std::sin(static_cast<double>(i) / 300.0), 2 + (day / 28) % 10,
                  1 + day % 28, (t / 3600) % 24, (t / 60) % 60, t % 60);
    out << line;
  }
  out << "</trkseg></trk></gpx>\n";
  return path.string();
}

// `ridescene-host import-route` of a 78 MB track, as a process of its own: its peak resident memory.
void BM_GpxImportPeakMemory(benchmark::State& state) {
  const std::string path = longTrack(78'000'000);
  for (auto _ : state) {
    const ProcessRun run = runHost({"import-route", path});
    if (run.status != 0) state.SkipWithError("the import failed");
    state.SetIterationTime(run.seconds);
    state.counters["peakMiB"] = run.peakMiB;
  }
}
BENCHMARK(BM_GpxImportPeakMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_VideoRideHour(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<Module> module = beginRide();
    state.ResumeTiming();
    const double begin = module->time();
    double distance = 0.0;
    for (int s = 1; s <= 3600; ++s) {
      module->call("AppToScene", "obtainBleData", reading(s, distance));
      module->runUntil(begin + s);
    }
    state.counters["filmSeconds"] = ArInit::Instance->videoPlayer->time();
    state.counters["decoded"] = static_cast<double>(ArInit::Instance->videoPlayer->framesDecoded());
    state.PauseTiming();
    module.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VideoRideHour)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Plays a 1280 × 720, 30 frames-a-second H.264 film at a playback rate, reading the frame for the current time after
// every module frame and waiting (wall clock) until the worker has it: what a viewer that always shows the right
// frame costs. "decodedPerSecond" is film frames decoded per wall second; "needed" what real time at that rate asks.
void BM_DecodeAtRate(benchmark::State& state) {
  const float rate = static_cast<float>(state.range(0));
  const bool fullHd = state.range(1) == 1080;
  const std::string path =
      fullHd ? film("full-hd.mp4", "-f lavfi -i testsrc2=size=1920x1080:rate=30 -t 60 -c:v libx264 -preset veryfast "
                                   "-pix_fmt yuv420p")
             : film("hd.mp4", "-f lavfi -i testsrc2=size=1280x720:rate=30 -t 60 -c:v libx264 -preset veryfast "
                              "-pix_fmt yuv420p");
  rs::Engine engine;
  auto& player = rs::SceneObject::create("Video").addComponent<rs::VideoPlayer>();
  player.playOnAwake = false;
  player.url = "file://" + path;
  player.targetTexture = std::make_shared<rs::RenderTexture>(16, 16);
  player.play();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!player.isPrepared() && std::chrono::steady_clock::now() < until) {
    engine.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  player.setPlaybackSpeed(rate);
  long frames = 0;
  double wall = 0.0;
  const long decodedBefore = player.framesDecoded();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.frame();
    if (player.time() >= player.length() - 0.5) player.setTime(0.0);
    player.targetTexture->read();
    while (!player.frameShown()) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      player.targetTexture->read();
    }
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  const double decoded = static_cast<double>(player.framesDecoded() - decodedBefore);
  state.counters["decodedPerSecond"] = wall > 0.0 ? decoded / wall : 0.0;
  state.counters["needed"] = player.frameRate() * rate;
  state.counters["moduleFramesPerSecond"] = wall > 0.0 ? static_cast<double>(frames) / wall : 0.0;
}
BENCHMARK(BM_DecodeAtRate)
    ->Args({1, 720})
    ->Args({10, 720})
    ->Args({10, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
