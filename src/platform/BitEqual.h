// Equality to the bit, for values that are worked out again only when what they are made from changed.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace rs {

/// Whether two values hold the same bytes: a NaN matches itself and −0 does not match +0, so a result made from
/// equal inputs is the same result. For vectors, quaternions and matrices of floats, which have no padding.
template <class T>
inline bool bitEqual(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(std::uint32_t) == 0);
  // Word by word without branches, which the compiler keeps inline: a call to memcmp costs more than the
  // comparison of a few words.
  std::array<std::uint32_t, sizeof(T) / sizeof(std::uint32_t)> x, y;
  std::memcpy(x.data(), &a, sizeof(T));
  std::memcpy(y.data(), &b, sizeof(T));
  std::uint32_t differ = 0;
  for (std::size_t i = 0; i < x.size(); ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

}  // namespace rs
