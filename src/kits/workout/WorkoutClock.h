// The texts of a workout clock: hours and minutes, seconds of the minute, and the machine's seconds read as a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class WorkoutClock {
 public:
  /// The longest workout time a machine's clock may report: one week, in seconds. A count beyond it, or below 0, is
  /// a counter gone wrong, not a workout: taken as the time, it would show a negative or absurd clock, go up as the
  /// workout's duration, and near the top of the integer range overflow at the next one-second step.
  static constexpr int kMaxSeconds = 7 * 24 * 60 * 60;

  /// "hh:mm" of a whole number of seconds, each part in at least two digits (3725 → "01:02").
  static std::string hoursMinutesOf(int seconds);
  /// Seconds within the minute of a whole number of seconds, two digits (3725 → "05").
  static std::string secondsOf(int seconds);
  /// The machine's elapsed-time text as whole seconds; nothing when it is not an integer.
  static std::optional<int> parseSeconds(std::string_view text);
  /// Whether the machine's elapsed-time text is a whole number (of any size) outside 0..kMaxSeconds: such a time is
  /// refused and logged ("machine time refused: …"), and the clock goes on as if the machine had reported none.
  /// A text that is no whole number is not refused here: the clock that reads it fails on it.
  static bool refuses(std::string_view text);
};
