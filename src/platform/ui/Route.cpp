/*
 * Measures the segments between waypoints once, in the constructor, and afterwards answers from
 * those lengths where a position on the route lies and which way it faces. The waypoints and
 * lengths are not modified after that, so the queries are const. The number of stored lengths
 * serves as the segment count that the queries check against.
 */
#include "platform/ui/Route.h"

#include <algorithm>

namespace rs {

namespace {

// A lone waypoint has no segment even when closed, as it would only join itself. Four waypoints
// give 4 segments closed and 3 open.
std::size_t segmentsOf(std::size_t waypoints, bool closed) {
  if (waypoints < 2) return 0;
  return closed ? waypoints : waypoints - 1;
}

}  // namespace

Route::Route(std::vector<glm::vec3> waypoints, bool closed) : waypoints_(std::move(waypoints)), closed_(closed) {
  // Reads the member, since the parameter has already been moved from.
  const std::size_t count = segmentsOf(waypoints_.size(), closed_);
  segmentLengths_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Lengths in double: a rider covers tens of thousands of units in an hour and sums must not drift.
    const glm::dvec3 a(waypoints_[i]);
    const glm::dvec3 b(waypoints_[segmentEnd(i)]);
    segmentLengths_.push_back(glm::length(b - a));
    length_ += segmentLengths_.back();
  }
}

std::shared_ptr<const Route> Route::make(std::vector<glm::vec3> waypoints, bool closed) {
  return std::make_shared<const Route>(std::move(waypoints), closed);
}

// With four waypoints, segment 3 ends at 0 when closed; when open, it stays at waypoint 3.
std::size_t Route::segmentEnd(std::size_t segment) const {
  if (waypoints_.empty()) return 0;
  const std::size_t next = segment + 1;
  if (next < waypoints_.size()) return next;
  return closed_ ? 0 : waypoints_.size() - 1;
}

glm::vec3 Route::pointAt(const RoutePosition& position) const {
  if (waypoints_.empty()) return glm::vec3(0.0f);
  if (position.segment >= segmentCount()) return waypoints_[std::min(position.segment, waypoints_.size() - 1)];
  const double length = segmentLengths_[position.segment];
  // Coinciding waypoints make a zero length, which must not reach the division below.
  if (length <= 0.0) return waypoints_[position.segment];
  const double t = std::clamp(position.offset / length, 0.0, 1.0);
  const glm::dvec3 a(waypoints_[position.segment]);
  const glm::dvec3 b(waypoints_[segmentEnd(position.segment)]);
  return glm::vec3(a + (b - a) * t);
}

glm::vec3 Route::directionAt(const RoutePosition& position) const {
  const std::size_t count = segmentCount();
  if (count == 0) return glm::vec3(0.0f);
  // Look forward from the current segment for one with a length; at the end of an open route, look back.
  const std::size_t start = std::min(position.segment, count - 1);
  for (std::size_t step = 0; step < count; ++step) {
    std::size_t s = start + step;
    if (s >= count) {
      if (!closed_) break;
      s -= count;
    }
    if (segmentLengths_[s] > 0.0) return glm::normalize(waypoints_[segmentEnd(s)] - waypoints_[s]);
  }
  // The test runs before the decrement, so the body sees start - 1 down to 0 and the unsigned
  // index never wraps inside it.
  for (std::size_t s = start; s-- > 0;)
    if (segmentLengths_[s] > 0.0) return glm::normalize(waypoints_[segmentEnd(s)] - waypoints_[s]);
  return glm::vec3(0.0f);
}

}  // namespace rs
