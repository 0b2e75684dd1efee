/*
 * Turns route points into two parallel arrays, distance so far and height, and answers height and
 * gradient queries from them. The constructor fills both in step, so distances never decrease and
 * can be searched by halving.
 */
#include "kits/plans/RouteProfile.h"

#include <algorithm>
#include <cmath>

RouteProfile::RouteProfile(const std::vector<glm::vec3>& points, bool closed) : closed_(closed) {
  if (points.empty()) return;
  double run = 0.0;
  distances_.push_back(0.0);
  elevations_.push_back(points.front().y);
  const auto add = [&](const glm::vec3& from, const glm::vec3& to) {
    run += glm::length(glm::dvec3(to) - glm::dvec3(from));
    distances_.push_back(run);
    elevations_.push_back(to.y);
  };
  for (std::size_t i = 1; i < points.size(); ++i) add(points[i - 1], points[i]);
  // Ends the arrays with the first point's height at the full lap length, so the profile meets
  // itself at the seam.
  if (closed && points.size() > 1) add(points.back(), points.front());
}

double RouteProfile::elevationAt(double distance) const {
  if (distances_.empty()) return 0.0;
  if (distance <= distances_.front()) return elevations_.front();
  // Finds the first point at or beyond the distance; the test above guarantees that it has a
  // predecessor.
  const auto it = std::lower_bound(distances_.begin(), distances_.end(), distance);
  if (it == distances_.end()) return elevations_.back();
  const std::size_t k = static_cast<std::size_t>(it - distances_.begin());
  const double span = distances_[k] - distances_[k - 1];
  const double f = span > 0.0 ? std::clamp((distance - distances_[k - 1]) / span, 0.0, 1.0) : 1.0;
  return elevations_[k - 1] + (elevations_[k] - elevations_[k - 1]) * f;
}

double RouteProfile::gradientAhead(double distance, double ahead) const {
  if (!usable() || ahead <= 0.0 || !std::isfinite(distance)) return 0.0;
  const double lap = length();
  if (closed_) {
    // The height is that of the lap position; the rise wraps round with it.
    const double from = std::fmod(std::fmod(distance, lap) + lap, lap);
    const double to = from + ahead;
    // On a lap of 400, a start of -30 becomes 370 and 50 ahead is 420: the rise from 370 to 400 is
    // added to that from 0 to 20.
    const double rise = to <= lap ? elevationAt(to) - elevationAt(from)
                                  : (elevationAt(lap) - elevationAt(from)) + (elevationAt(to - lap) - elevationAt(0.0));
    return rise / ahead;
  }
  const double from = std::clamp(distance, 0.0, lap);
  const double to = std::min(from + ahead, lap);
  if (to - from <= 0.0) return 0.0;
  // Near the end of an open route the divisor is the shortened stretch, so the gradient is not
  // diluted.
  return (elevationAt(to) - elevationAt(from)) / (to - from);
}
