/*
 * Turns power shares and road gradients into machine levels, both along a straight line that ends
 * in the same rounding and clamping.
 */
#include "kits/plans/RiderResistance.h"

#include <algorithm>
#include <cmath>

#include "bridge/TextFormat.h"

namespace {

int clampedLevel(double level) {
  // lround has no usable result for NaN or infinity, so these become level 0.
  if (!std::isfinite(level)) return 0;
  return static_cast<int>(std::lround(std::clamp(level, 0.0, 100.0)));
}

}  // namespace

// With base 30 and 5 per percent, a 5 % climb gives 55, and an 8 % descent comes to -10 and is
// held at 0.
int SlopeSetting::levelFor(double gradient) const { return clampedLevel(base + perPercent * gradient * 100.0); }

std::optional<SlopeSetting> SlopeSetting::parse(const std::string& text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const auto base = readDouble(std::string_view(text).substr(0, comma));
  const auto percent = readDouble(std::string_view(text).substr(comma + 1));
  // The base must be a whole number, so "30.5,5" is refused, while the second value may have a
  // fraction.
  if (!base || !percent || *base != std::floor(*base) || *base < 0 || *base > 100 || *percent < 0 || *percent > 100)
    return std::nullopt;
  return SlopeSetting{static_cast<int>(*base), *percent};
}

int RiderResistance::levelFor(double share) {
  // Two points of a line: (0.5, at half FTP) and (1.0, at FTP).
  const double slope = (levelAtFtp - levelAtHalfFtp) / 0.5;
  // With 25 and 50 the slope is 50, so 0.75 gives 37.5, rounded to 38.
  return clampedLevel(levelAtHalfFtp + (share - 0.5) * slope);
}

bool RiderResistance::setLevels(int atFtp, int atHalfFtp) {
  // Both are tested before either is written, so a refusal leaves the old pair intact.
  if (atFtp < 0 || atFtp > 100 || atHalfFtp < 0 || atHalfFtp > 100) return false;
  levelAtFtp = atFtp;
  levelAtHalfFtp = atHalfFtp;
  return true;
}

void RiderResistance::reset() {
  levelAtFtp = kDefaultAtFtp;
  levelAtHalfFtp = kDefaultAtHalfFtp;
  slope.reset();
}
