#include "platform/physics/PhysicsBroadPhase.h"

#include <algorithm>
#include <limits>

namespace rs {
namespace {

bool hasNaN(const Bounds& b) { return glm::any(glm::isnan(b.min)) || glm::any(glm::isnan(b.max)); }

// The axis along which the least corners spread widest: sweeping it passes the fewest boxes that meet on it only.
int widestAxis(const std::vector<Bounds>& bounds) {
  glm::vec3 low(std::numeric_limits<float>::infinity()), high(-std::numeric_limits<float>::infinity());
  for (const Bounds& b : bounds) {
    low = glm::min(low, b.min);  // a NaN in the second argument is passed over
    high = glm::max(high, b.min);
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
  // The last call's entries are the first guess: between two steps of a scene little moves, so they come nearly
  // sorted. A new count starts afresh, along the axis the boxes spread widest on now.
  if (entries_.size() != bounds.size()) {
    axis_ = widestAxis(bounds);
    entries_.resize(bounds.size());
    for (std::size_t i = 0; i < bounds.size(); ++i) entries_[i].index = static_cast<std::uint32_t>(i);
  }
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  for (Entry& e : entries_) {
    const Bounds& b = bounds[e.index];
    // Bounds with a NaN meet nothing: sorted last, starting after every box ends, they would break no sort.
    const bool nan = hasNaN(b);
    e.min = nan ? kInfinity : b.min[axis_];
    e.max = nan ? -kInfinity : b.max[axis_];
  }
  sortEntries();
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

void PhysicsBroadPhase::sortEntries() {
  const auto before = [](const Entry& a, const Entry& b) {
    return a.min < b.min || (a.min == b.min && a.index < b.index);
  };
  // Insertion sort, which passes nearly sorted entries in about one go; a shuffled list is handed to std::sort
  // before the moves grow quadratic.
  std::size_t moves = 0;
  const std::size_t budget = 4 * entries_.size() + 16;
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    const Entry entry = entries_[i];
    std::size_t j = i;
    for (; j > 0 && before(entry, entries_[j - 1]) && moves < budget; --j, ++moves) entries_[j] = entries_[j - 1];
    entries_[j] = entry;
    if (moves >= budget) {
      std::sort(entries_.begin(), entries_.end(), before);
      return;
    }
  }
}

}  // namespace rs
