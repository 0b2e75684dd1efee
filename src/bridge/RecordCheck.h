// Whether a workout record read back from the store file is one a workout can have made: a checkpoint or a stored
// record that is not is damaged, and is set aside rather than recovered or posted.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "bridge/SportRecord.h"

class RecordCheck {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;

  /// The longest workout a clock shows: a week, in seconds.
  static constexpr int kMaxSeconds = 7 * 24 * 60 * 60;
  /// Kilometres (or miles) a workout may cover: this many a second at most, and one more for a reading's start.
  static constexpr double kMaxKilometresPerSecond = 0.1;
  /// Kilocalories a workout may burn.
  static constexpr double kMaxCalories = 100000;
  /// Highest heart rate a sensor reports.
  static constexpr int kMaxHeart = 255;

  /// What is impossible in `record`, or empty: a start that is no "yyyy-MM-dd HH:mm:ss" date, a duration that is no
  /// whole number of seconds from 0 to a week, a distance or calories that are no finite, non-negative number in
  /// range, a maximum heart rate out of 0 to 255.
  static std::string problemOf(const SportRecord& record);
  /// The same for a stored record's upload form, and a field of the record missing from it.
  static std::string problemOfForm(const Form& form);
  /// Whether `text` is a "yyyy-MM-dd HH:mm:ss" time of a day the calendar has.
  static bool isDateTime(const std::string& text);
};
