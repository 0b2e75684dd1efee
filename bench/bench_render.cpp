// The viewer on Mesa's software renderer, a scenery ride "bike1" in mid-race with its HUD:
// - a 1280 × 720 snapshot (goal: at most 50 ms);
// - the live window's frame, module frame included (goal: 60 frames a second; needs a display, e.g. under
//   `xvfb-run -s "-screen 0 1920x1080x24"`);
// - the module's own frame, alone and with the viewer drawing every frame (goal: the same);
// - blending two 1280 × 720 film frames for a film at a crawl (goal: at most 2 ms).
#include <benchmark/benchmark.h>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "activities/ride/Init.h"
#include "activities/ride/playCtrl.h"
#include "bridge/ConfigP.h"
#include "module/Module.h"
#include "render/FrameBlend.h"
#include "platform/core/SceneManager.h"
#include "render/LiveWindow.h"
#include "render/OffscreenView.h"

namespace {

/// The ride every benchmark shares (one module per process), kept in mid-race: laps raised so it never ends, one
/// reading per second of module clock.
class Race {
 public:
  static Race& get() {
    static Race race;
    return race;
  }

  void frame() {
    module_->frame();
    if (module_->time() >= nextReading_) {
      ++second_;
      const double speed = 22.0 + 2.0 * std::sin(second_ / 40.0);
      distance_ += speed / 3600.0;
      char text[128];
      std::snprintf(text, sizeof text, "%.2f,%.1f,%.2f,%d,128,0,%d,0,0,0", speed, second_ * 0.12, distance_,
                    static_cast<int>(speed * 3.4), second_ * 75 / 60);
      module_->call("AppToScene", "obtainBleData", text);
      nextReading_ += 1.0;
    }
  }

 private:
  Race() {
    ModuleSettings settings;
    settings.dataDir = (std::filesystem::temp_directory_path() / "ridescene-bench-render").string();
    settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
    settings.apiBaseUrl = "http://127.0.0.1:9/pedalix/new/api";
    module_ = std::make_unique<Module>(settings);
    module_->call("AppToScene", "obtainUserInfo", "10086,骑行者小王,http://127.0.0.1:9/a.jpg,token,bike");
    module_->runUntil(0.1);
    ConfigP::loadSceneName = "bike1";
    rs::SceneManager::loadScene("bike1");
    module_->frame();
    module_->frame();
    for (auto* rider : Init::Instance->riders())
      if (rider) rider->getComponent<playCtrl>()->shouldRounds = 1000;
    nextReading_ = module_->time() + 9.0;
    const double midRace = module_->time() + 60.0;
    while (module_->time() < midRace) frame();
  }

  std::unique_ptr<Module> module_;
  double nextReading_ = 0.0;
  int second_ = 0;
  double distance_ = 0.0;
};

void BM_RideSnapshot1280x720(benchmark::State& state) {
  Race& race = Race::get();
  rs::render::OffscreenView view;
  std::string error;
  if (!view.capture(1280, 720, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    race.frame();
    benchmark::DoNotOptimize(view.capture(1280, 720, &error));
  }
}
BENCHMARK(BM_RideSnapshot1280x720)->Unit(benchmark::kMillisecond);

/// A snapshot as the host takes it: the frame drawn, read back and written as a PNG file. Goals: 1920 × 1080 within
/// 50 ms, 1280 × 720 within 25 ms.
void BM_RideSnapshotPng(benchmark::State& state) {
  Race& race = Race::get();
  const int width = static_cast<int>(state.range(0));
  const int height = width * 9 / 16;
  rs::render::OffscreenView view;
  const std::string path = (std::filesystem::temp_directory_path() / "ridescene-bench-snapshot.png").string();
  std::string error;
  if (!view.writePng(path, width, height, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    race.frame();
    benchmark::DoNotOptimize(view.writePng(path, width, height, &error));
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_RideSnapshotPng)->Arg(1920)->Arg(1280)->Unit(benchmark::kMillisecond)->UseRealTime();

/// CPU time of this thread: the renderer's worker threads that wake after a picture do not count.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The module's frame alone, timed by hand so that every case times exactly the same work: without a viewer, and
/// with one drawing a picture (16 or 640 pixels wide) between every two frames.
void BM_RideModuleFrame(benchmark::State& state) {
  Race& race = Race::get();
  const bool viewer = state.range(0) != 0;
  const int side = static_cast<int>(state.range(0));
  std::unique_ptr<rs::render::OffscreenView> view;
  if (viewer) view = std::make_unique<rs::render::OffscreenView>();
  std::string error;
  for (auto _ : state) {
    const double start = threadSeconds();
    race.frame();
    state.SetIterationTime(threadSeconds() - start);
    if (view) benchmark::DoNotOptimize(view->capture(side, side * 9 / 16, &error));
  }
  state.SetLabel(viewer ? "viewer drawing " + std::to_string(side) + " pixels wide after every frame" : "no viewer");
}
BENCHMARK(BM_RideModuleFrame)->Arg(0)->Arg(16)->Arg(640)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LiveWindowFrame(benchmark::State& state) {
  Race& race = Race::get();
  std::string error;
  const int width = static_cast<int>(state.range(0));
  auto window = rs::render::LiveWindow::open("ridescene bench", width, width * 9 / 16,
                                             rs::render::RenderSettings::defaults(), &error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    window->poll();
    race.frame();
    window->present();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LiveWindowFrame)->Arg(1280)->Arg(960)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameBlend(benchmark::State& state) {
  rs::Texture a(1280, 720);
  rs::Texture b(1280, 720);
  for (std::size_t i = 0; i < a.rgba.size(); ++i) {
    a.rgba[i] = static_cast<std::uint8_t>(i * 7);
    b.rgba[i] = static_cast<std::uint8_t>(i * 13 + 5);
  }
  rs::Texture out;
  float fraction = 0.0f;
  for (auto _ : state) {
    fraction = fraction >= 1.0f ? 0.0f : fraction + 0.05f;
    rs::render::blendFrames(a, b, fraction, out);
    benchmark::DoNotOptimize(out.rgba.data());
  }
}
BENCHMARK(BM_FrameBlend)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
