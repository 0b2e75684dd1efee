// Reads the XML workout files of the training apps (root <workout_file>): the plan's name and its steps
// <Warmup>, <Cooldown>, <SteadyState>, <Ramp>, <IntervalsT>, <FreeRide>, <MaxEffort> with their text events.
#pragma once

#include <string_view>

#include "kits/plans/WorkoutPlan.h"

class ZwoPlan {
 public:
  /// The plan in `bytes`; throws PlanError with the reason for a file that is not such a plan, or one with a step
  /// that has no duration or no power target where its kind needs one. The reader takes no document type
  /// declaration, substitutes no entity and reaches no network.
  static WorkoutPlan parse(std::string_view bytes);
};
