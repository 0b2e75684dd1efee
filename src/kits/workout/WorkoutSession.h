// One workout as a HUD keeps it: the clock, the ten-second samples, the maximum heart rate, the turns, the start
// and end times, the per-second track, and the shared part of the record it hands to the upload. The session also
// keeps the workout's checkpoint, so that a killed or crashed run loses at most the last ten seconds, and writes
// the workout's training file when it ends with a record.
//
// What a HUD built on the session calls, whatever its activity:
//
//  1. At every clock step and every machine-clock reading (its `addDetailSportData(second)`), in this order:
//       session.offerPoint(second, {speed, distance, cadence, heart}, unit);   // heart "0" while hidden
//       if (session.offerSample(second, speed, cadence, heart)) {
//         if (auto draft = recordDraft()) session.checkpoint(std::move(*draft));
//       }
//     `recordDraft()` is the HUD's own: the record its end would hand to the upload now (the same function its
//     record panel uses), and whether its rule keeps it (ExitRule::keepsRecord on the shown distance where the
//     activity has the 0.5 rule; always true for one that uploads whatever the distance).
//  2. When the workout ends with a record: `session.end(record)` instead of RecordSummary::post: it posts the
//     record, replaces the checkpoint by the stored record in one transaction, and writes the training file.
//  3. When it ends without one, by the activity's own rule (below 0.5, the user leaving without a record):
//     `session.discard()`, which removes the checkpoint. A record the HUD still hands over later goes out all the
//     same (`end` after `discard` posts it; only its checkpoint is gone).
//  A workout left without either (the scene changed under it, the module closed) keeps its checkpoint: the next
//  module completes it as `recordDraft()` last said (WorkoutRecovery). Activities that keep no record (the fishing
//  game, the head-to-head race) call none of this and keep no checkpoint.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bridge/SportRecord.h"
#include "bridge/WorkoutSnapshot.h"

/// The state every HUD keeps of a workout, under the names the HUDs give it. The HUD drives the clock (its own
/// one-second steps, or the machine's seconds once a reading carries them) and offers samples; the session only
/// applies the rules.
class WorkoutSession {
 public:
  /// The unit of the HUD's shown speed and distance, as its record's mileage rule reads them.
  enum class DistanceUnit { Kilometres, Miles };
  /// The live texts as the HUD shows them at a clock step.
  struct ShownReading {
    std::string speed;
    std::string distance;
    std::string cadence;
    /// "0" while the heart-rate group is hidden (no sensor reports).
    std::string heart;
  };
  /// What the HUD's own end would make of the workout now.
  struct RecordDraft {
    SportRecord record;
    /// Whether the activity's rule keeps a record ending now.
    bool kept = true;
  };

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

  /// Elapsed `second` as the HUD shows it: the track's point for that second, unless one for it or a later one is
  /// there (the first showing of a second is kept). Texts that are no numbers leave that value out of the point.
  void offerPoint(int second, const ShownReading& shown, DistanceUnit unit);
  /// The track, one point per second offered, oldest first; handed to the training files (and empty) once the
  /// workout ended with its record.
  const std::vector<TrackPoint>& points() const { return points_; }

  /// A new lap begins at the elapsed seconds now (`totalSecond`); `note` is what it is for (a planned step's target
  /// text), written with the lap in the training files. The time before the first lap begun is a lap of its own
  /// (none when it is begun in the workout's first second); a lap begun at the same second as the one before takes
  /// its place. Kept with the checkpoint, so a recovered workout has its laps.
  void beginLap(std::string note);
  /// The laps begun, oldest first.
  const std::vector<WorkoutLap>& laps() const { return laps_; }

  /// Writes the workout's checkpoint as `draft` says, with the track points since the last one, in one
  /// transaction of the store file. Nothing once the workout ended, when recovery is off, or without a store file.
  /// A failed write is logged once until one succeeds again; the last checkpoint written stays.
  void checkpoint(RecordDraft draft);
  /// The workout ends with `record`: hands it to the upload, which stores it in place of the checkpoint, and
  /// writes its training files (the track moves there). Once per workout; later ends and checkpoints do nothing.
  void end(const SportRecord& record);
  /// The workout ends without a record by the activity's rule: its checkpoint goes, and no other is written.
  void discard();
  /// Whether `end` or `discard` ran.
  bool ended() const { return ended_ || discarded_; }
  /// The id of the workout's checkpoint in the store; 0 while it has none.
  std::int64_t checkpointId() const { return checkpointId_; }

  /// The record's part the session knows: start time, duration, turns, the samples joined with "," and the
  /// maximum heart rate. The HUD adds distance, calories and the machine kind by its own rules. The joined lists
  /// are kept as the samples come, so a record costs a copy, not a join of the whole workout.
  SportRecord record() const;
  /// Entries joined with ",".
  static std::string join(const std::vector<std::string>& entries);
  /// The kind of exercise a training file names for `scene` and the machine `deviceType`: "Other" when rowing,
  /// "Running" for a running machine, else "Biking".
  static std::string sportOf(const std::string& scene, const std::string& deviceType);

 private:
  /// The snapshot of the workout now, under the signed-in account, without its points.
  WorkoutSnapshot snapshot(SportRecord record, bool kept) const;

  std::vector<TrackPoint> points_;
  std::vector<WorkoutLap> laps_;
  // PaceList, RpmList and HeartList joined with ",", as far as offerSample appended to them.
  std::string joined_[3];
  std::size_t joinedCount_ = 0;
  std::size_t savedPoints_ = 0;  // points written with a checkpoint
  std::int64_t checkpointId_ = 0;
  bool checkpointFailing_ = false;
  bool ended_ = false;
  bool discarded_ = false;
};
