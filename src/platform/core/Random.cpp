#include "platform/core/Random.h"

#include <algorithm>

namespace rs {
namespace {

// splitmix64 seeding a xoshiro256** generator: the same numbers on every platform and compiler.
struct State {
  std::uint64_t s[4] = {0x9E3779B97F4A7C15ull, 0xBF58476D1CE4E5B9ull, 0x94D049BB133111EBull, 0x2545F4914F6CDD1Dull};
};

State& state() {
  static State st;
  return st;
}

std::uint64_t splitmix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  for (auto& word : state().s) word = splitmix(x);
}

std::uint64_t Random::next() {
  auto& s = state().s;
  const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
  const std::uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(next() % span));
}

float Random::value() {
  // 24 random bits spread over [0, 1] inclusive.
  return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::range(float min, float max) {
  // Rounding can carry min + (max - min) past max; the bounds hold either way round.
  return std::clamp(min + (max - min) * value(), std::min(min, max), std::max(min, max));
}

}  // namespace rs
