// Checkpoints of running workouts, kept in the store file so that a workout survives a killed or crashed run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge/WorkoutSnapshot.h"
#include "platform/store/Database.h"

// One row per running workout, rewritten at each ten-second sample, and what grows with the workout as rows
// appended as it comes: its track points and the entries of its sample lists. A checkpoint writes what changed since
// the one before, so its cost stays the same at hour 24 as at minute 1.
// Writes are deferred (Database::Durability::Deferred): a killed process keeps them, a power cut may lose the
// newest. A checkpoint this build cannot read (one of a newer build's format, or damaged) is set aside: kept in
// the file for a build that can, never listed again. Borrows the Database, which must outlive the store.
class WorkoutCheckpointStore {
 public:
  /// Version of what a checkpoint holds; a newer build that changes it writes a higher one.
  /// Format 1 kept the sample lists in the row's content; format 2 keeps them as rows of their own.
  static constexpr int kFormat = 2;
  /// Set-aside checkpoints kept at most; setting one more aside drops the oldest.
  static constexpr std::size_t kMaxSetAside = 20;
  /// KiB of the store file's page cache.
  static constexpr int kCacheKiB = 512;
  /// Elapsed seconds a track point may carry: a week, the longest workout a clock shows.
  static constexpr std::int32_t kMaxSecond = 7 * 24 * 60 * 60;

  /// A checkpoint as read back: its snapshot, or why it cannot be used.
  struct Found {
    std::int64_t id = 0;
    std::optional<WorkoutSnapshot> snapshot;
    /// Empty when `snapshot` is there; else "from a newer build (format 2)" or what is damaged.
    std::string problem;
  };

  explicit WorkoutCheckpointStore(rs::Database& db);

  /// Writes `snapshot` (its points ignored) as checkpoint `id`, or as a new one when `id` is 0, and appends
  /// `newPoints`, in one deferred transaction. Of the record's sample lists only the entries after those this store
  /// wrote last for `id` are written (the lists only grow; one that does not go on from what was written is
  /// written anew). The checkpoint's id; nullopt when the write failed (logged) or `id` is no longer stored, and
  /// then nothing changed.
  std::optional<std::int64_t> save(std::int64_t id, const WorkoutSnapshot& snapshot,
                                   std::span<const TrackPoint> newPoints);
  /// Removes checkpoint `id` with its points in a deferred transaction; true when it is gone (or was not there).
  bool remove(std::int64_t id);
  /// Removes checkpoint `id` inside the caller's transaction; false when the write failed.
  bool removeWithin(std::int64_t id);
  /// Every checkpoint not set aside, oldest first, read back with its points.
  std::vector<Found> waiting() const;
  /// Sets checkpoint `id` aside; past kMaxSetAside the oldest set aside are dropped. False when the write failed.
  bool setAside(std::int64_t id);
  /// Checkpoints stored: those waiting, and with `withSetAside` those set aside too. 0 when reading failed.
  std::size_t count(bool withSetAside = false) const;

 private:
  std::optional<std::int64_t> writeRow(std::int64_t id, const WorkoutSnapshot& snapshot);
  bool appendPoints(std::int64_t id, std::span<const TrackPoint> points);
  bool writeSamples(std::int64_t id, const SportRecord& record);
  std::string problemOfPoints(std::int64_t id, std::vector<TrackPoint>& points) const;
  bool readSamples(std::int64_t id, SportRecord& record) const;

  /// Of each checkpoint written by this store: how far each of its sample lists (pace, rpm, heart) is written, in
  /// bytes of the list's text and in entries.
  struct Written {
    std::size_t bytes[3] = {0, 0, 0};
    std::int64_t entries[3] = {0, 0, 0};
  };

  rs::Database& db_;
  std::map<std::int64_t, Written> written_;
  // What each checkpoint runs, kept prepared; they borrow `db_`.
  rs::Database::Statement insertRow_;
  rs::Database::Statement updateRow_;
  rs::Database::Statement insertPoint_;
  rs::Database::Statement insertSample_;
};
