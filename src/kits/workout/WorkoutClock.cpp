/*
 * Formats whole seconds as clock texts and screens the machine's own time text before a clock
 * takes it over.
 */
#include "kits/workout/WorkoutClock.h"

#include "bridge/TextFormat.h"
#include "platform/core/Log.h"

std::string WorkoutClock::hoursMinutesOf(int seconds) {
  // Hours do not wrap at a day: 90000 seconds give "25:00".
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60);
}

std::string WorkoutClock::secondsOf(int seconds) { return twoDigits(seconds % 60); }

std::optional<int> WorkoutClock::parseSeconds(std::string_view text) {
  if (!isInt(text)) return std::nullopt;
  return parseInt(text);
}

bool WorkoutClock::refuses(std::string_view text) {
  if (!isWholeNumber(text)) return false;
  // A whole number beyond 32 bits is outside the range as well.
  const std::optional<int> seconds = parseSeconds(text);
  // 604800 still passes and 604801 does not.
  if (seconds && *seconds >= 0 && *seconds <= kMaxSeconds) return false;
  rs::Log::warning("machine time refused: " + safeShortForm(text));
  return true;
}
