// The broad phase of the physics world: which axis-aligned boxes meet, found by sorting them along one axis and
// sweeping it instead of testing every pair.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace rs {

/// An axis-aligned box in world units, from its least corner to its greatest.
struct Bounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};

/// Two positions in a list of bounds, the first the smaller.
using IndexPair = std::pair<std::uint32_t, std::uint32_t>;

/// Whether two bounds meet on every axis, touching included; false when either holds a NaN.
bool boundsOverlap(const Bounds& a, const Bounds& b);

class PhysicsBroadPhase {
 public:
  /// Replaces `pairs` with every pair (i, j), i < j, of positions in `bounds` whose bounds overlap (as
  /// `boundsOverlap` says), in increasing order of i, then of j: the pairs, and their order, that testing every
  /// pair would give. Its scratch is kept from call to call, so a steady scene allocates nothing.
  void findPairs(const std::vector<Bounds>& bounds, std::vector<IndexPair>& pairs);

 private:
  struct Entry {
    float min = 0.0f;  // the bounds along the axis swept
    float max = 0.0f;
    std::uint32_t index = 0;
  };
  /// Sorts the entries by where they start along the axis (then by position).
  void sortEntries();

  std::vector<Entry> entries_;  // as the last call sorted them
  int axis_ = 0;                // the axis swept: 0, 1 or 2 for x, y or z
};

}  // namespace rs
