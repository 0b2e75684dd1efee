// Local date and time that advance with the module clock: the wall clock read once, then moved on by clock time,
// so the times a scene shows follow the virtual clock as well as the real one.
#pragma once

#include <chrono>
#include <string>

namespace rs {

class WallClock {
 public:
  /// Anchors the wall clock's present moment to the module clock's present time (Time::time()).
  WallClock();
  /// The local date and time at module clock time `moduleSeconds`, as "yyyy-MM-dd HH:mm:ss".
  std::string at(double moduleSeconds) const;
  /// The same at the module clock's present time.
  std::string now() const;

 private:
  std::chrono::system_clock::time_point origin_;  // the wall time when the module clock stood at 0
};

}  // namespace rs
