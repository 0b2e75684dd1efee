// The video ride on the whole shipped race route (row 2 of Data/Vector3Data, 208 km): the point at a distance, a
// frame without decoding, an hour headless, the slope graph's redraw, and decoding a 1280 × 720 H.264 film at
// playback rates 1 and 10.
// Goals: GetPointByLen at most 100 ns a call; a frame at most 5 µs; the hour at least 2,000 times faster than real
// time (at most 1.8 s); the redraw at most 1 ms; decoding reported as film frames decoded per second against the
// film's frame rate times the playback rate.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

/// A module riding the whole route with a film longer than it, begun; the film is never looked at.
std::unique_ptr<Module> beginRide() {
  ModuleSettings settings;
  settings.dataDir = (scratch() / "data").string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
  ArRoadData::resetAll();
  auto module = std::make_unique<Module>(settings);
  module->runUntil(0.1);
  ConfigP::localVideo =
      film("whole-route.mp4", "-f lavfi -i testsrc=size=32x18:rate=1 -t 27000 -c:v libx264 -preset ultrafast");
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
  const std::string path =
      film("hd.mp4", "-f lavfi -i testsrc2=size=1280x720:rate=30 -t 60 -c:v libx264 -preset veryfast -pix_fmt yuv420p");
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
BENCHMARK(BM_DecodeAtRate)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

BENCHMARK_MAIN();
