// Workout plans. Goals: a 200-step .zwo file read in at most 1 ms; the plan's cost per frame of a ride at most
// 0.5 µs (the player's frame: the clock, the step and ramp marks, the user's buttons, the panel's texts once a
// second and the levels it sends at its marks).
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/AppToScene.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/MusicOverlay.h"
#include "kits/plans/PlanFile.h"
#include "kits/plans/PlanPlayer.h"
#include "kits/plans/ZwoPlan.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/HostChannel.h"
#include "platform/core/TextAsset.h"
#include "platform/ui/Widgets.h"

namespace {

/// A plan of `steps` steps of every kind, a text event on every tenth, 30 to 90 s each.
std::string zwoOf(int steps) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workout_file>\n  <name>Bench plan</name>\n"
                    "  <sportType>bike</sportType>\n  <workout>\n";
  for (int i = 0; i < steps; ++i) {
    const std::string d = std::to_string(30 + (i * 7) % 60);
    const std::string text = i % 10 == 0 ? "<textevent timeoffset=\"5\" message=\"Step " + std::to_string(i) + "\"/>" : "";
    switch (i % 4) {
      case 0:
        xml += "    <SteadyState Duration=\"" + d + "\" Power=\"0.8\" Cadence=\"90\">" + text + "</SteadyState>\n";
        break;
      case 1:
        xml += "    <Ramp Duration=\"" + d + "\" PowerLow=\"0.6\" PowerHigh=\"1.05\">" + text + "</Ramp>\n";
        break;
      case 2:
        xml += "    <SteadyState Duration=\"" + d + "\" Power=\"1.15\" CadenceLow=\"95\" CadenceHigh=\"105\"/>\n";
        break;
      default:
        xml += "    <FreeRide Duration=\"" + d + "\"/>\n";
    }
  }
  return xml + "  </workout>\n</workout_file>\n";
}

void BM_ParseZwo200Steps(benchmark::State& state) {
  const std::string xml = zwoOf(200);
  for (auto _ : state) {
    WorkoutPlan plan = ZwoPlan::parse(xml);
    benchmark::DoNotOptimize(plan.steps.data());
  }
  state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_ParseZwo200Steps)->Unit(benchmark::kMicrosecond);

// One frame of a plan played in a ride, on a machine that takes levels (each frame is 1/60 s of the plan).
void BM_PlanFrame(benchmark::State& state) {
  rs::Engine engine(rs::EngineSettings{60, 1});
  rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  MusicManager::resetForNewModule();
  PlanPlayer::resetForNewModule();
  registerMusicOverlay();
  long sent = 0;
  rs::HostChannel::setSink([&sent](const std::string&) { ++sent; });
  MusicManager& overlay = MusicManager::instance();
  engine.runUntil(1.0);
  overlay.levelSettable = true;
  rs::SceneObject& canvas = rs::SceneObject::create("Canvas");
  canvas.addComponent<rs::Canvas>();
  rs::SceneObject& live = HudLayout::stretched("UIElements", canvas);
  PlanPlayer& player = PlanPlayer::attach(canvas, {live, HudLayout::notice(canvas), {}}, [] { return true; });
  const WorkoutPlan plan = PlanFile::parse(zwoOf(200));
  const auto restart = [&] {
    PlanPlayer::handOver(plan);
    engine.frame();
  };
  restart();
  for (auto _ : state) {
    if (!player.playing()) {
      state.PauseTiming();
      restart();
      state.ResumeTiming();
    }
    player.update();
  }
  state.counters["levels_sent"] = static_cast<double>(sent);
  rs::HostChannel::setSink(nullptr);
}
BENCHMARK(BM_PlanFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
