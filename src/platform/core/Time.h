// The module clock: virtual by default, advanced one frame at a time by the engine.
#pragma once

namespace rs {

class Time {
 public:
  /// Clock time of the current frame, in seconds since the module started.
  static double time();
  /// Length of the current frame, in seconds (1 / frames per second).
  static double deltaTime();
  /// Length of one fixed step, in seconds (the engine's setting, 0.02 unless set).
  static double fixedDeltaTime();
  /// Number of the current frame, 0 for the first.
  static long frameCount();
  /// Seconds since the module started; on the virtual clock the same as `time`.
  static double realtimeSinceStartup();
};

}  // namespace rs
