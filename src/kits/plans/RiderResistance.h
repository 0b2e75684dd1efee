// The rider's own resistance settings: the machine level they ride at FTP and at half of it (the plans' power
// targets map through them), and the slope mode, in which the level follows the road's gradient.
#pragma once

#include <optional>
#include <string>

struct SlopeSetting {
  /// The level on the flat.
  int base = 30;
  /// Levels added for each 1 % of climb (taken off for each 1 % of descent).
  double perPercent = 5.0;

  /// The level for `gradient` (0.05 is a 5 % climb), clamped to 0..100.
  int levelFor(double gradient) const;
  /// "BASE,PERCENT" as the host writes it ("30,5"): BASE 0..100, PERCENT 0..100; nothing for any other text.
  static std::optional<SlopeSetting> parse(const std::string& text);
};

class RiderResistance {
 public:
  static constexpr int kDefaultAtFtp = 50;
  static constexpr int kDefaultAtHalfFtp = 25;

  /// Level at 100 % and at 50 % of FTP, each 0..100.
  static inline int levelAtFtp = kDefaultAtFtp;
  static inline int levelAtHalfFtp = kDefaultAtHalfFtp;
  /// The slope mode of the video ride and the scenery ride; none: off.
  static inline std::optional<SlopeSetting> slope;

  /// The level for `share` of FTP: linear through the two settings, rounded, clamped to 0..100.
  static int levelFor(double share);
  /// Sets both levels; false (and nothing changes) when either lies outside 0..100.
  static bool setLevels(int atFtp, int atHalfFtp);
  /// The defaults again (a new module).
  static void reset();
};
