// The texts of a workout clock: hours and minutes, seconds of the minute, and the machine's seconds read as a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class WorkoutClock {
 public:
  /// "hh:mm" of a whole number of seconds, each part in at least two digits (3725 → "01:02").
  static std::string hoursMinutesOf(int seconds);
  /// Seconds within the minute of a whole number of seconds, two digits (3725 → "05").
  static std::string secondsOf(int seconds);
  /// The machine's elapsed-time text as whole seconds; nothing when it is not an integer.
  static std::optional<int> parseSeconds(std::string_view text);
};
