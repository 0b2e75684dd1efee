// The workout plan reader: any bytes as a plan file's text (a .zwo's XML, an .erg or .mrc course), read, and every
// step it gives mapped to machine levels as a ride would. A refusal is a PlanError; anything else, or a plan
// that breaks the limits the reader promises, is a fault.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "kits/plans/PlanFile.h"
#include "kits/plans/RiderResistance.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

void checkPlan(const WorkoutPlan& plan) {
  check(!plan.steps.empty() && plan.steps.size() <= WorkoutPlan::kMaxSteps);
  check(plan.totalSeconds() <= WorkoutPlan::kMaxSeconds);
  for (const PlanStep& s : plan.steps) {
    check(std::isfinite(s.seconds) && s.seconds > 0.0);
    check(s.powerStart >= 0.0 && s.powerStart <= WorkoutPlan::kMaxPower);
    check(s.powerEnd >= 0.0 && s.powerEnd <= WorkoutPlan::kMaxPower);
    check(s.cadenceLow <= s.cadenceHigh);
    for (double at : {0.0, s.seconds / 2, s.seconds}) {
      const int level = RiderResistance::levelFor(s.powerAt(at));
      check(level >= 0 && level <= 100);
    }
  }
  for (std::size_t i = 1; i < plan.texts.size(); ++i) check(plan.texts[i - 1].at <= plan.texts[i].at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    checkPlan(PlanFile::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
  } catch (const PlanError&) {
  }
  return 0;
}
