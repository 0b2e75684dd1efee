// The one seeded random generator of the module; every draw of every scene comes from it.
#pragma once

#include <cstdint>

namespace rs {

class Random {
 public:
  /// Restarts the sequence from `seed` (module creation).
  static void seed(std::uint64_t seed);
  /// Integer uniform in [min, maxExclusive); returns min when the range is empty.
  static int range(int min, int maxExclusive);
  /// Float uniform in [min, max] (both ends possible).
  static float range(float min, float max);
  /// Float uniform in [0, 1].
  static float value();
  /// Next raw 64-bit value.
  static std::uint64_t next();
};

}  // namespace rs
