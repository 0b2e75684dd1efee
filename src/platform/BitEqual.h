// Equality to the bit, for values that are worked out again only when what they are made from changed.
#pragma once

#include <cstring>

namespace rs {

/// Whether two values hold the same bytes: a NaN matches itself and −0 does not match +0, so a result made from
/// equal inputs is the same result. For vectors, quaternions and matrices of floats, which have no padding.
template <class T>
bool bitEqual(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace rs
