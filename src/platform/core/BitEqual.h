// Equality to the bit, for values that are worked out again only when what they are made from changed.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rs {

/// Whether two values hold the same bytes: a NaN matches itself and −0 does not match +0, so a result made from
/// equal inputs is the same result. For vectors, quaternions and matrices of floats, which have no padding.
template <class T>
inline bool bitEqual(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0);
  // Word by word without branches, which the compiler keeps to a few loads: a call to memcmp costs more than the
  // comparison of a few words.
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  std::uint32_t differ = 0;
  for (std::size_t at = 0; at < sizeof(T); at += sizeof(std::uint32_t)) {
    std::uint32_t x, y;
    std::memcpy(&x, pa + at, sizeof x);
    std::memcpy(&y, pb + at, sizeof y);
    differ |= x ^ y;
  }
  return differ == 0;
}

}  // namespace rs
