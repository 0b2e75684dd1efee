// A workout that a run did not end (the app killed, a crash, a battery gone) is completed by the next module from
// its last checkpoint, as the activity's own end would have made it then.
#pragma once

#include <cstddef>

class WorkoutRecovery {
 public:
  /// Whether workouts keep checkpoints and a new module completes those it finds: the host's setting, on unless
  /// it turned it off.
  static bool enabled() { return enabled_; }

  /// A new module, its uploader and exports open: with `enabled`, completes every checkpoint found. One whose
  /// activity keeps its record (the 0.5 rule where it has one, as the checkpoint says) becomes a stored record of its
  /// own account, sent with that account's stored workouts, in place of the checkpoint, and gets its training
  /// file; it is logged as a recovered workout. One kept by no rule is removed, and logged. One of a newer build or
  /// damaged is set aside with a log line. Turned off, it writes no checkpoint, and those found stay for a later
  /// module that completes them (logged). Returns the workouts recovered.
  static std::size_t open(bool enabled);

 private:
  static inline bool enabled_ = true;
};
