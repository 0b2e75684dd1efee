/*
 * Names the first impossible value found in a workout record, or gives an empty text when there is
 * none. problemOf takes the typed record and problemOfForm the upload form; each checks the heart
 * rate itself and then hands start time, distance, duration and calories to problemOfNumbers, so
 * both apply the same limits. The duration has to pass there before the distance limit is computed
 * from it.
 */
#include "bridge/RecordCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bridge/TextFormat.h"

namespace {

bool leapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table directly; isDateTime tests it before calling.
int daysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leapYear(year) ? 29 : kDays[month - 1];
}

// `text` as a finite number, or nothing.
bool numberIn(const std::string& text, double& value) {
  try {
    value = parseFloat(text);
  } catch (const FormatError&) {
    return false;
  }
  return std::isfinite(value);
}

std::string quoted(const std::string& text) { return "\"" + safeShortForm(text) + "\""; }

std::string problemOfNumbers(const std::string& startTime, const std::string& mileage, const std::string& duration,
                             const std::string& calories) {
  if (!RecordCheck::isDateTime(startTime)) return "a start time of " + quoted(startTime);
  if (!isInt(duration) || parseInt(duration) < 0 || parseInt(duration) > RecordCheck::kMaxSeconds)
    return "a duration of " + quoted(duration);
  double km = 0;
  // The limit grows with the duration: 3600 s allow 1 + 3600 * 0.1 = 361, and 0 s still allow 1.
  const double mostKm = 1 + parseInt(duration) * RecordCheck::kMaxKilometresPerSecond;
  if (!numberIn(mileage, km) || km < 0 || km > mostKm) return "a distance of " + quoted(mileage);
  // The calorie text is shown as the machine sends it; one that is none is no number a reader would misread.
  double kcal = 0;
  if (!calories.empty() && (!numberIn(calories, kcal) || kcal < 0 || kcal > RecordCheck::kMaxCalories))
    return "calories of " + quoted(calories);
  return {};
}

}  // namespace

bool RecordCheck::isDateTime(const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, consumed = 0;
  // `consumed` stays 0 unless the whole pattern matched, and it is not counted among the six
  // results; 19 means no text is left over.
  if (text.size() != 19 || std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &year, &month, &day, &hour,
                                       &minute, &second, &consumed) != 6 || consumed != 19)
    return false;
  // The pattern alone accepts shifted fields: "2024-1-05  09:05:07" yields six numbers from 19
  // characters, but its text[7] is '0', so it is refused here.
  if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':') return false;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysIn(year, month)) return false;
  return hour <= 23 && minute <= 59 && second <= 59;
}

std::string RecordCheck::problemOf(const SportRecord& record) {
  if (record.maxHeart < 0 || record.maxHeart > kMaxHeart)
    return "a maximum heart rate of " + std::to_string(record.maxHeart);
  return problemOfNumbers(record.startTime, record.sumMileage, record.sumDuration, record.sumCalorie);
}

std::string RecordCheck::problemOfForm(const Form& form) {
  const auto field = [&form](const char* key) -> const std::string* {
    const auto it = std::find_if(form.begin(), form.end(), [key](const auto& f) { return f.first == key; });
    return it == form.end() ? nullptr : &it->second;
  };
  // These fields must be present before the dereferences in the last line; maxHeart may be missing
  // and is then not checked.
  for (const char* key : {"accountId", "startTime", "sumMileage", "sumDuration", "sumCalorie", "deviceType"})
    if (!field(key)) return std::string("no field \"") + key + "\"";
  if (const std::string* heart = field("maxHeart"); heart && (!isInt(*heart) || parseInt(*heart) < 0 ||
                                                               parseInt(*heart) > kMaxHeart))
    return "a maximum heart rate of " + quoted(*heart);
  return problemOfNumbers(*field("startTime"), *field("sumMileage"), *field("sumDuration"), *field("sumCalorie"));
}
