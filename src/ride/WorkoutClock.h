// The workout clock of the HUDs: elapsed seconds counted by the HUD's own one-second steps or taken from the
// machine, kept in the HUD's own fields.
#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Works on three int fields of a HUD: `totalSecond` (elapsed seconds), `MinPart` (whole minutes in all, never
/// wrapped at the hour) and `SecondPart` (seconds within the minute). The HUD keeps the fields; the clock only
/// applies the rules to them, so it must not outlive them.
class WorkoutClock {
 public:
  WorkoutClock(int& totalSecond, int& MinPart, int& SecondPart)
      : totalSecond_(totalSecond), minPart_(MinPart), secondPart_(SecondPart) {}

  /// One step of the local clock: one second more; 60 seconds carry into a minute. Returns the elapsed seconds.
  int tick();
  /// The machine's elapsed seconds take over: all three fields follow `seconds`.
  void setElapsed(int seconds);

  int totalSeconds() const { return totalSecond_; }
  /// Whole hours of the minutes counted.
  int hours() const { return minPart_ / 60; }
  int minuteOfHour() const { return minPart_ % 60; }
  int totalMinutes() const { return minPart_; }
  int secondOfMinute() const { return secondPart_; }
  /// Hours as the average speed divides by: (minutes × 60 + seconds) ÷ 3600.
  double elapsedHours() const;

  /// Hours and minute of the hour, each in two digits: "01:02".
  std::string hoursMinutesText() const;
  /// Seconds of the minute in two digits: "05".
  std::string secondText() const;

  /// "hh:mm" of a whole number of seconds (3725 → "01:02").
  static std::string hoursMinutesOf(int seconds);
  /// Seconds within the minute of a whole number of seconds, two digits (3725 → "05").
  static std::string secondsOf(int seconds);
  /// The machine's elapsed-time text as whole seconds; nothing when it is not an integer.
  static std::optional<int> parseSeconds(std::string_view text);

 private:
  int& totalSecond_;
  int& minPart_;
  int& secondPart_;
};
