/*
 * Strict number reading: the text left after trimming must be one number from end to end.
 */
#include "kits/plans/PlanNumber.h"

#include <charconv>
#include <cmath>

std::optional<double> PlanNumber::read(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  // from_chars accepts a leading minus but no plus, so "+5" needs this.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses "75%"; from_chars also reads "inf" and "nan", which isfinite stops.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}
