// A route: ordered waypoints in world units, open or closed into a loop, shared by the followers that ride it.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace rs {

/// A position on a route: the segment that starts at waypoint `segment` and the distance already covered on it.
struct RoutePosition {
  std::size_t segment = 0;
  double offset = 0.0;
};

class Route {
 public:
  /// Takes the waypoints in world units; `closed` joins the last one back to the first.
  Route(std::vector<glm::vec3> waypoints, bool closed);
  /// Makes a route held by shared ownership, so several followers can ride it for as long as any needs it.
  static std::shared_ptr<const Route> make(std::vector<glm::vec3> waypoints, bool closed);

  /// The waypoints in world units, in riding order; valid while the route lives.
  const std::vector<glm::vec3>& waypoints() const { return waypoints_; }
  /// Number of waypoints.
  std::size_t size() const { return waypoints_.size(); }
  /// True when the route has no waypoint.
  bool empty() const { return waypoints_.empty(); }
  /// True when the last waypoint leads back to the first.
  bool closed() const { return closed_; }
  /// World position of waypoint `index`; `index` must be below `size()`.
  const glm::vec3& waypoint(std::size_t index) const { return waypoints_[index]; }

  /// Number of segments: size() on a closed route of two or more waypoints, size() − 1 on an open one.
  std::size_t segmentCount() const { return segmentLengths_.size(); }
  /// Length in world units of the segment from waypoint `segment` to the next one (0 outside the route).
  double segmentLength(std::size_t segment) const {
    return segment < segmentLengths_.size() ? segmentLengths_[segment] : 0.0;
  }
  /// The waypoint a segment ends at (wraps to 0 on a closed route).
  std::size_t segmentEnd(std::size_t segment) const;
  /// Length of one lap (closed) or of the whole route (open), in world units.
  double length() const { return length_; }

  /// World position at `position`; the offset is clamped to its segment.
  glm::vec3 pointAt(const RoutePosition& position) const;
  /// Unit direction of travel at `position`, skipping segments of zero length; zero when the route has none.
  glm::vec3 directionAt(const RoutePosition& position) const;

 private:
  std::vector<glm::vec3> waypoints_;
  std::vector<double> segmentLengths_;  // one per segment, so its size is the segment count
  bool closed_;
  double length_ = 0.0;
};

}  // namespace rs
