// The height profile of a route, as the slope graph draws it: the running straight-line distance at each point and
// the point's height, with the height between points interpolated.
#pragma once

#include <vector>

#include <glm/glm.hpp>

class RouteProfile {
 public:
  /// Metres ahead over which the gradient under a rider is smoothed.
  static constexpr double kAhead = 50.0;

  RouteProfile() = default;
  /// The profile of `points` (y is the height); `closed` adds the stretch from the last point back to the first.
  explicit RouteProfile(const std::vector<glm::vec3>& points, bool closed = false);

  bool usable() const { return distances_.size() >= 2 && length() > 0.0; }
  double length() const { return distances_.empty() ? 0.0 : distances_.back(); }
  /// The distance along the route of a point `offset` past point `index`.
  double distanceAt(std::size_t index, double offset) const {
    return index < distances_.size() ? distances_[index] + offset : length();
  }
  /// The height at `distance` along the route: linear between the points around it, the first point's before it,
  /// the last one's beyond it. O(log n).
  double elevationAt(double distance) const;
  /// The mean gradient (rise over run, 0.05 is 5 %) from `distance` to `ahead` further on; on a closed route the
  /// distance wraps round the lap, on an open one the stretch stops at the end. 0 on a profile that is not usable.
  double gradientAhead(double distance, double ahead = kAhead) const;

 private:
  std::vector<double> distances_;
  std::vector<double> elevations_;
  bool closed_ = false;
};
