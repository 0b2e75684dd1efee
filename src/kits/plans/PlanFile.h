// A workout plan as the host hands it over: the text of a .zwo, .erg or .mrc file, or the path of one.
#pragma once

#include <string>
#include <string_view>

#include "kits/plans/WorkoutPlan.h"

class PlanFile {
 public:
  /// Largest plan file read, bytes.
  static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;

  /// The plan in `text`, told apart by its content (XML, or a course header); throws PlanError with the reason.
  static WorkoutPlan parse(std::string_view text);
  /// The plan in the regular file at `path`; its name, when the plan gives none, is the file's. Throws PlanError.
  static WorkoutPlan read(const std::string& path);
  /// The plan in `argument`: its text when it holds a line break or starts as a plan does ("<", "["), else the
  /// path of its file. Throws PlanError.
  static WorkoutPlan load(const std::string& argument);
};
