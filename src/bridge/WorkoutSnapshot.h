// A workout as its record would stand at one moment, with its per-second track: what a checkpoint keeps and what a
// workout's file is written from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/SportRecord.h"

/// One second of a workout as the readings showed it. 16 bytes: an hour of them takes 56 KiB.
struct TrackPoint {
  /// Marks a value the readings did not give (a text that was no number).
  static constexpr float kNone = -1.0f;
  /// Cadence and heart rate of a point that has none.
  static constexpr std::uint8_t kNoCadence = 255;
  static constexpr std::uint8_t kNoHeart = 0;

  std::int32_t second = 0;         ///< elapsed workout seconds
  float metres = kNone;            ///< distance covered, metres
  float metresPerSecond = kNone;   ///< speed
  std::uint8_t cadence = kNoCadence;  ///< revolutions or strokes per minute, 0 to 254
  std::uint8_t heart = kNoHeart;      ///< beats per minute, 1 to 255; 0 when no sensor reports
};

/// A lap begun during the workout: from `startSecond` (the elapsed seconds when it began) to the next lap's start or
/// the workout's end. `note` says what the lap is for (a planned step's target), as training files show it.
struct WorkoutLap {
  std::int32_t startSecond = 0;
  std::string note;
};

/// The record a workout's own end would make at this moment, with what is needed to finish it later.
struct WorkoutSnapshot {
  /// The account the workout was ridden under: its record is kept and sent under that account only.
  std::string accountId;
  /// Scene the workout was ridden in ("bike1").
  std::string scene;
  /// The kind of exercise as training files name it: "Biking", "Running" or "Other" (rowing).
  std::string sport;
  /// "yyyy-MM-dd HH:mm:ss" local time of this moment on the workout's clock: the record's end if it ends here.
  std::string endTime;
  /// Whether the activity's own rule keeps a record ending here (the 0.5 rule where the activity has one).
  bool kept = true;
  /// The record as the activity's end would hand it to the upload.
  SportRecord record;
  /// The track, oldest first, one point per elapsed second the clock showed.
  std::vector<TrackPoint> points;
  /// The laps begun, in the order of their starts; none: the whole workout is one lap.
  std::vector<WorkoutLap> laps;
};
