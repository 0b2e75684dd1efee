// Parsing and applying one equipment record with the common rules, on a HUD of real widgets.
#include <benchmark/benchmark.h>

#include <string>

#include "bridge/EquipmentRecord.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/workout/RecordRules.h"
#include "kits/workout/WorkoutSession.h"
#include "module/Module.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"

namespace {

// The module, the widgets and the session are built once, ahead of the loop, so the time per
// iteration covers only parsing the text and running the rules on it.
void BM_ParseAndApplyRecord(benchmark::State& state) {
  ModuleSettings settings;
  settings.dataDir = "/tmp/ridescene-bench-record";
  Module module(settings);
  module.runUntil(0.1);
  // Each call makes a new scene object with its own Text, so no two targets share a label.
  auto text = [](const char* name) { return &rs::SceneObject::create(name).addComponent<rs::Text>(); };
  RecordTargets targets;
  WorkoutSession session;
  int seconds = 0;
  targets.speed = text("playerSpeed");
  targets.distance = text("distance");
  targets.cadence = text("cadence");
  targets.calorie = text("calorie");
  targets.heartRateValue = text("heartRateValue");
  targets.heartRateGroup = &rs::SceneObject::create("heartRate");
  targets.session = &session;
  targets.speedUnitLabels = {text("kmhUnit"), text("EndKmhUnit")};
  targets.distanceUnitLabels = {text("kmUnit"), text("endKmUnit")};
  targets.cancelTime = [] {};
  // Keeps the length of the text it is given, not a time: "00:10" would store 5.
  targets.formatTime = [&](const std::string& s) { seconds = static_cast<int>(s.size()); };
  // Ten comma-separated fields, the same in every iteration, while the targets and session carry
  // over from one iteration to the next.
  const std::string reading = "21.35,158.2,3.47,68,132,0,2231,612,14,42";
  for (auto _ : state) {
    // Built inside the loop so that parsing is timed too.
    EquipmentRecord record(reading);
    ResistanceRule::apply(record);
    benchmark::DoNotOptimize(record.speed());
    RecordRules::cadenceCalorieTurns(record, targets);
    RecordRules::heartRate(record, targets);
    RecordRules::units(record, targets);
    RecordRules::speedDistance(record, targets);
    RecordRules::workoutTime(record, targets);
  }
  benchmark::DoNotOptimize(seconds);
}
BENCHMARK(BM_ParseAndApplyRecord);

}  // namespace

BENCHMARK_MAIN();
