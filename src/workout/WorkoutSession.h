// One workout as a HUD keeps it: the clock, the ten-second samples, the maximum heart rate, the turns, the start
// and end times, and the shared part of the record it hands to the upload.
#pragma once

#include <string>
#include <vector>

#include "bridge/SportRecord.h"

/// The state every HUD keeps of a workout, under the names the HUDs give it. The HUD drives the clock (its own
/// one-second steps, or the machine's seconds once a reading carries them) and offers samples; the session only
/// applies the rules.
class WorkoutSession {
 public:
  /// Elapsed workout seconds; uploaded as the duration.
  int totalSecond = 0;
  /// Whole minutes in all (never wrapped at the hour) and seconds within the minute.
  int MinPart = 0;
  int SecondPart = 0;
  /// "yyyy-MM-dd HH:mm:ss" local times of the start and the end.
  std::string StartTime;
  std::string EndTime;
  /// Highest heart rate seen, beats per minute.
  int maxHeart = 0;
  /// Field 6 of the last reading.
  std::string Turns;
  /// A sample has been taken for the current ten-second mark.
  bool tenSecondFlag = false;
  /// The speed, cadence and heart-rate texts as shown at each ten-second mark.
  std::vector<std::string> PaceList;
  std::vector<std::string> RpmList;
  std::vector<std::string> HeartList;

  /// One step of the local clock: one second more; 60 seconds carry into a minute. Returns the elapsed seconds.
  int tick();
  /// The machine's elapsed seconds take over: the clock follows `seconds`, 0 to WorkoutClock::kMaxSeconds (the HUD
  /// refuses other machine times before they come here).
  void setElapsed(int seconds);
  /// Whole hours of the minutes counted, and the minute within the hour.
  int hours() const { return MinPart / 60; }
  int minuteOfHour() const { return MinPart % 60; }
  /// Hours as the average speed divides by: (minutes × 60 + seconds) ÷ 3600.
  double elapsedHours() const;

  /// Elapsed `second` of the workout: off a mark clears the flag; on a mark not yet sampled sets it and appends the
  /// three texts. One sample per mark however many clock steps or readings carry it. True when a sample was taken.
  bool offerSample(int second, const std::string& pace, const std::string& rpm, const std::string& heart);
  /// Raises the maximum heart rate to `bpm` when that is higher.
  void raiseMaxHeart(int bpm);

  /// The record's part the session knows: start time, duration, turns, the samples joined with "," and the
  /// maximum heart rate. The HUD adds distance, calories and the machine kind by its own rules.
  SportRecord record() const;
  /// Entries joined with ",".
  static std::string join(const std::vector<std::string>& entries);
};
