/*
 * Turns module clock seconds into local date text by adding them to a wall time fixed at
 * construction.
 */
#include "platform/core/WallClock.h"

#include <ctime>

#include "platform/core/Time.h"

namespace rs {
namespace {

std::chrono::system_clock::duration seconds(double value) {
  return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(value));
}

}  // namespace

// Subtracting the module time already elapsed gives the wall time of module second 0: at 10:00:30
// with 30 seconds elapsed, 10:00:00.
WallClock::WallClock() : origin_(std::chrono::system_clock::now() - seconds(Time::time())) {}

std::string WallClock::at(double moduleSeconds) const {
  const std::time_t when = std::chrono::system_clock::to_time_t(origin_ + seconds(moduleSeconds));
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string WallClock::now() const { return at(Time::time()); }

}  // namespace rs
