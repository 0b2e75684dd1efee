/*
 * Turns whole seconds into clock texts; in 3725 s there are 62 whole minutes, and the remainder by
 * 60 leaves the 2 shown after the hour.
 */
#include "workout/WorkoutClock.h"

#include "bridge/TextFormat.h"

std::string WorkoutClock::hoursMinutesOf(int seconds) {
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60);
}

std::string WorkoutClock::secondsOf(int seconds) { return twoDigits(seconds % 60); }

std::optional<int> WorkoutClock::parseSeconds(std::string_view text) {
  if (!isInt(text)) return std::nullopt;
  return parseInt(text);
}
