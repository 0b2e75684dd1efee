/*
 * Keeps a HUD's three clock fields in step and renders them as two-digit texts. tick carries by
 * hand, so 59 s becomes 0 s and one minute more, while setElapsed recomputes minutes and seconds
 * from the total, which lets the machine's time replace the local count at any step.
 */
#include "ride/WorkoutClock.h"

#include "bridge/TextFormat.h"

int WorkoutClock::tick() {
  ++secondPart_;
  ++totalSecond_;
  if (secondPart_ >= 60) {
    secondPart_ = 0;
    ++minPart_;
  }
  return totalSecond_;
}

void WorkoutClock::setElapsed(int seconds) {
  totalSecond_ = seconds;
  minPart_ = seconds / 60;
  secondPart_ = seconds % 60;
}

double WorkoutClock::elapsedHours() const { return (minPart_ * 60.0 + secondPart_) / 3600.0; }

std::string WorkoutClock::hoursMinutesText() const { return twoDigits(hours()) + ":" + twoDigits(minuteOfHour()); }

std::string WorkoutClock::secondText() const { return twoDigits(secondPart_); }

std::string WorkoutClock::hoursMinutesOf(int seconds) {
  return twoDigits(seconds / 3600) + ":" + twoDigits(seconds / 60 % 60);
}

std::string WorkoutClock::secondsOf(int seconds) { return twoDigits(seconds % 60); }

std::optional<int> WorkoutClock::parseSeconds(std::string_view text) {
  if (!isInt(text)) return std::nullopt;
  return parseInt(text);
}
