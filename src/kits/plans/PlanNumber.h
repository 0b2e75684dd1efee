// Numbers in plan files: decimal with a point, no locale, finite.
#pragma once

#include <optional>
#include <string_view>

class PlanNumber {
 public:
  /// `text` without surrounding blanks as a finite decimal number ("600", "0.75", "1e2"), or nothing.
  static std::optional<double> read(std::string_view text);
};
