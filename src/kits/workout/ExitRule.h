// The 500 m rule of a workout's exit: below 0.5 distance units (500 m, or 0.5 miles) no record is kept.
#pragma once

#include <string>

class ExitRule {
 public:
  /// Distance, in the unit of the shown distance text, from which a record is kept.
  static constexpr float kThreshold = 0.5f;
  /// Exit dialog title below the threshold.
  static constexpr const char* kTooShortTitle = "不足500M，不保存当前记录";
  /// Exit dialog title from the threshold on.
  static constexpr const char* kConfirmTitle = "是否退出当前训练";

  /// The shown distance text as a number; throws FormatError when it is not one, which ends the caller's step.
  static float distanceOf(const std::string& distanceText);
  /// Whether a workout of shown distance `d` keeps its record.
  static bool keepsRecord(float d) { return d >= kThreshold; }
  /// The exit dialog's title for shown distance `d`.
  static const char* dialogTitle(float d) { return keepsRecord(d) ? kConfirmTitle : kTooShortTitle; }
};
