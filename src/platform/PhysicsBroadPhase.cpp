#include "platform/PhysicsBroadPhase.h"

#include <algorithm>

namespace rs {
namespace {

bool hasNaN(const Bounds& b) { return glm::any(glm::isnan(b.min)) || glm::any(glm::isnan(b.max)); }

// The axis along which the least corners spread widest: sweeping it passes the fewest boxes that meet on it only.
int widestAxis(const std::vector<Bounds>& bounds) {
  glm::vec3 low(0.0f), high(0.0f);
  bool any = false;
  for (const Bounds& b : bounds) {
    if (hasNaN(b)) continue;
    low = any ? glm::min(low, b.min) : b.min;
    high = any ? glm::max(high, b.min) : b.min;
    any = true;
  }
  const glm::vec3 spread = high - low;
  int axis = 0;
  for (int k = 1; k < 3; ++k)
    if (spread[k] > spread[axis]) axis = k;
  return axis;
}

}  // namespace

bool boundsOverlap(const Bounds& a, const Bounds& b) {
  // A NaN fails every comparison, so such bounds meet nothing.
  return glm::all(glm::lessThanEqual(a.min, b.max)) && glm::all(glm::lessThanEqual(b.min, a.max));
}

void PhysicsBroadPhase::findPairs(const std::vector<Bounds>& bounds, std::vector<IndexPair>& pairs) {
  pairs.clear();
  entries_.clear();
  const int axis = widestAxis(bounds);
  // Bounds with a NaN are left out: they meet nothing, and they would break the sort.
  for (std::size_t i = 0; i < bounds.size(); ++i)
    if (!hasNaN(bounds[i])) entries_.push_back({bounds[i].min[axis], bounds[i].max[axis], static_cast<std::uint32_t>(i)});
  std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
    return a.min < b.min || (a.min == b.min && a.index < b.index);
  });
  // Each box meets, along the axis, the ones after it that start before it ends; of a pair that meets, the one that
  // starts first finds the other.
  for (std::size_t a = 0; a < entries_.size(); ++a) {
    const Entry& first = entries_[a];
    for (std::size_t b = a + 1; b < entries_.size() && entries_[b].min <= first.max; ++b) {
      const std::uint32_t i = first.index, j = entries_[b].index;
      if (boundsOverlap(bounds[i], bounds[j])) pairs.emplace_back(std::min(i, j), std::max(i, j));
    }
  }
  std::sort(pairs.begin(), pairs.end());
}

}  // namespace rs
