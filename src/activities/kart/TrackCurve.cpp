#include "activities/kart/TrackCurve.h"

#include <algorithm>
#include <cmath>

std::vector<glm::vec3> TrackCurve::smooth(const std::vector<glm::vec3>& closed) {
  std::vector<glm::vec3> out;
  const int n = static_cast<int>(closed.size());
  if (n < 2) return out;
  // The list is closed, so the outer control points are its second-to-last and second points: the curve runs on
  // smoothly through the seam.
  std::vector<glm::vec3> control;
  control.reserve(static_cast<std::size_t>(n) + 2);
  control.push_back(closed[static_cast<std::size_t>(n - 2)]);
  control.insert(control.end(), closed.begin(), closed.end());
  control.push_back(closed[1]);

  const int sections = n - 1;
  const int last = kSamplesPerPoint * n;
  out.reserve(static_cast<std::size_t>(last) + 1);
  for (int i = 0; i <= last; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(last);
    const int k = std::min(static_cast<int>(std::floor(t * static_cast<float>(sections))), sections - 1);
    const float u = t * static_cast<float>(sections) - static_cast<float>(k);
    const glm::vec3& a = control[static_cast<std::size_t>(k)];
    const glm::vec3& b = control[static_cast<std::size_t>(k) + 1];
    const glm::vec3& c = control[static_cast<std::size_t>(k) + 2];
    const glm::vec3& d = control[static_cast<std::size_t>(k) + 3];
    const glm::vec3 cubic = -a + 3.0f * b - 3.0f * c + d;
    const glm::vec3 square = 2.0f * a - 5.0f * b + 4.0f * c - d;
    out.push_back(0.5f * (cubic * (u * u * u) + square * (u * u) + (-a + c) * u + 2.0f * b));
  }
  return out;
}

bool TrackCurve::measure() {
  if (samples.size() < 2) return false;
  lengths.assign(1, 0.0f);
  lengths.reserve(samples.size());
  length = 0.0f;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    length += glm::distance(samples[i - 1], samples[i]);
    lengths.push_back(length);
  }
  stretchStarts.clear();
  sides.clear();
  if (!drivable()) return true;
  sides.reserve(samples.size() - 1);
  for (std::size_t i = 1; i < samples.size(); ++i) sides.push_back(unitSide(samples[i - 1], samples[i]));
  stretchStarts.resize(samples.size());
  const float stretch = stretchLength();
  std::size_t segment = 0;
  for (std::size_t b = 0; b < stretchStarts.size(); ++b) {
    const float start = static_cast<float>(b) * stretch;
    while (segment + 2 < lengths.size() && lengths[segment + 1] <= start) ++segment;
    stretchStarts[b] = static_cast<std::uint32_t>(segment);
  }
  return true;
}

bool TrackCurve::drivable() const {
  return samples.size() >= 2 && lengths.size() == samples.size() && length > 0.0f && std::isfinite(length);
}

std::size_t TrackCurve::segmentAt(float len) const {
  const std::size_t last = lengths.size() - 1;
  if (stretchStarts.empty() || !(len > 0.0f)) return bisect(len, 0, last);
  // The stretch whose start is at or before `len` and whose end is past it, by the same products as `measure`.
  const std::size_t count = stretchStarts.size();
  const float stretch = stretchLength();
  std::size_t b = std::min(static_cast<std::size_t>(len / stretch), count - 1);
  while (b > 0 && static_cast<float>(b) * stretch > len) --b;
  while (b + 1 < count && static_cast<float>(b + 1) * stretch <= len) ++b;
  const std::size_t hi = b + 1 < count ? std::min<std::size_t>(stretchStarts[b + 1] + 1, last) : last;
  return bisect(len, stretchStarts[b], hi);
}

std::size_t TrackCurve::bisect(float len, std::size_t lo, std::size_t hi) const {
  // Without a branch on the comparison, which a look-up cannot predict.
  while (hi - lo > 1) {
    const std::size_t mid = (lo + hi) / 2;
    const bool right = len >= lengths[mid];
    lo = right ? mid : lo;
    hi = right ? hi : mid;
  }
  return lo;
}

glm::vec3 TrackCurve::pointAt(float len, float offset) const {
  if (!drivable()) return samples.empty() ? glm::vec3(0.0f) : samples.front();
  if (!std::isfinite(len)) len = 0.0f;
  if (!std::isfinite(offset)) offset = 0.0f;
  // Subtracting the length while the distance is above it, in one exact step: a remainder of 0 is a whole number
  // of laps, which the subtraction leaves at the length itself.
  if (len > length) {
    // Within the second lap the subtraction is exact (the two differ by at most a factor of two) and so equals the
    // remainder, which costs far more.
    len = len <= 2.0f * length ? len - length : std::fmod(len, length);
    if (len == 0.0f) len = length;
  }
  const std::size_t k = segmentAt(len);
  const std::size_t j = k + 1 < samples.size() ? k + 1 : 0;
  const glm::vec3& from = samples[k];
  const glm::vec3& to = samples[j];
  const float span = lengths[j] - lengths[k];
  // Two samples in one place make a segment without length: its start stands for it.
  const float f = span > 0.0f ? std::clamp((len - lengths[k]) / span, 0.0f, 1.0f) : 0.0f;
  glm::vec3 point = from + (to - from) * f;
  if (offset == 0.0f) return point;
  const glm::vec3 side = k < sides.size() ? sides[k] : unitSide(from, to);
  if (side != glm::vec3(0.0f)) point += side * offset;
  return point;
}

glm::vec3 TrackCurve::unitSide(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 side = glm::cross(to - from, glm::vec3(0.0f, 1.0f, 0.0f));
  const float sideLength = glm::length(side);
  return sideLength > kTiny ? side / sideLength : glm::vec3(0.0f);
}
