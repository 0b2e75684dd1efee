// What each lap of a workout says of itself in a training file: its time, distance, calories, speeds, heart rate
// and cadence, and the part of the track it covers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bridge/WorkoutSnapshot.h"

struct LapTotals {
  /// Elapsed seconds at the lap's start, and its length in seconds.
  int startSecond = 0;
  double seconds = 0;
  double metres = 0;
  int calories = 0;
  /// -1 when no point of the lap has a speed, a cadence.
  double maxSpeed = -1;
  int averageCadence = -1;
  /// 0 when no point of the lap has a heart rate (the maximum: nor the record).
  int averageHeart = 0;
  int maxHeart = 0;
  /// What the lap is for; empty for the lap of a workout that began none.
  std::string note;
  /// The lap's points: `points[firstPoint]` up to, not including, `points[endPoint]`.
  std::size_t firstPoint = 0;
  std::size_t endPoint = 0;

  /// The laps of `workout`, in order: one for the whole workout when it began none (or none before its first
  /// began at second 0), and one more for each lap begun. The whole workout's totals are the record's (duration,
  /// kilometres, calories, maximum heart rate); a lap's distance runs from the track's distance at its start to
  /// that at its end (the record's at the last end), its calories are the record's share of its time, and its
  /// speeds, heart rates and cadence are those of its points. A lap holds the points after its start second up to
  /// its end second.
  static std::vector<LapTotals> of(const WorkoutSnapshot& workout);
  /// The workout as one lap: the sums and extremes of `laps`.
  static LapTotals whole(const std::vector<LapTotals>& laps);
};
