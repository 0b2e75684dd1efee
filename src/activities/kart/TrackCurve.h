// The closed track of the prop race as a dense list of samples on a uniform Catmull-Rom curve, measured along its
// length, with the point at any distance and side offset.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

struct TrackCurve {
  /// Samples of the smoothed track, in world units; the last coincides with the first.
  std::vector<glm::vec3> samples;
  /// Length from the first sample to each sample; entry 0 is 0.
  std::vector<float> lengths;
  /// Total length (the last entry of `lengths`).
  float length = 0.0f;
  /// For the search: the track cut into as many equal stretches as it has samples, and for each the segment that
  /// holds its start. Made by `measure`; without it the search runs over the whole track.
  std::vector<std::uint32_t> stretchStarts;
  /// For each segment, the unit vector to the left of its direction of travel (zero for a vertical or empty one).
  /// Made by `measure`; without it each look-up works its segment's out.
  std::vector<glm::vec3> sides;

  /// Samples per control point of the closed list.
  static constexpr int kSamplesPerPoint = 100;
  /// Side vectors and heading directions shorter than this count as none.
  static constexpr float kTiny = 1e-5f;

  /// The uniform Catmull-Rom curve through the closed list `closed` (its last point repeats its first): control
  /// points P(n-2), P0 … P(n-1), P1, n - 1 sections, 100 × n + 1 samples at t = i / (100 × n). Empty for fewer than
  /// 2 points.
  static std::vector<glm::vec3> smooth(const std::vector<glm::vec3>& closed);

  /// Measures `samples`: false (and nothing changed) with fewer than 2 of them.
  bool measure();
  /// Whether karts can ride it: measured, with a positive, finite length.
  bool drivable() const;

  /// The point at distance `len` along the track (wrapped into the track once it passes the whole length; a value
  /// equal to the length, or below 0, is not wrapped), moved `offset` to the left of the direction of travel
  /// (positive left, negative right). The first sample, or the origin without samples, when the track is not
  /// drivable; a distance or offset that is not finite counts as 0.
  glm::vec3 pointAt(float len, float offset) const;
  /// Index of the sample that starts the segment holding distance `len` (already wrapped): the last sample, short
  /// of the final one, whose distance is not above `len` (the first for a negative one). By bisection, within the
  /// stretch that holds `len`.
  std::size_t segmentAt(float len) const;

 private:
  /// The unit vector to the left of travel from `from` to `to`, in the ground plane; zero when the two are one
  /// above the other.
  static glm::vec3 unitSide(const glm::vec3& from, const glm::vec3& to);
  /// The bisection between samples `lo` (at or before `len`) and `hi` (past it, or the last sample).
  std::size_t bisect(float len, std::size_t lo, std::size_t hi) const;
  float stretchLength() const { return length / static_cast<float>(stretchStarts.size()); }
};
