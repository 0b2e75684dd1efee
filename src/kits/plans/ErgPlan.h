// Reads the classic course text files of indoor trainers: "[COURSE HEADER]" (with "MINUTES WATTS" and the FTP for
// an .erg file, "MINUTES PERCENT" for an .mrc file), "[COURSE DATA]" (minutes against watts or percent of FTP, each
// pair of rows one stretch, steady when both rows name the same value, a ramp when not) and an optional
// "[COURSE TEXT]" (seconds, then the message, tab-separated).
#pragma once

#include <string_view>

#include "kits/plans/WorkoutPlan.h"

class ErgPlan {
 public:
  /// The plan in `text`; throws PlanError with the reason for a file that is not such a course, one in watts
  /// without an FTP, or rows that run back in time or name no number.
  static WorkoutPlan parse(std::string_view text);
};
