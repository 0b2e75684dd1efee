/*
 * Limits sampling to one per ten-second mark: a first offer at 20 s is stored, a second at 20 s
 * refused, and 21 s re-arms the flag for 30 s.
 */
#include "ride/TenSecondSamples.h"

bool TenSecondSamples::offer(int second, const std::string& pace, const std::string& rpm, const std::string& heart) {
  if (second % 10 != 0) {
    flag_ = false;
    return false;
  }
  if (flag_) return false;
  flag_ = true;
  pace_.push_back(pace);
  rpm_.push_back(rpm);
  heart_.push_back(heart);
  return true;
}

std::string TenSecondSamples::join(const std::vector<std::string>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    out += entries[i];
  }
  return out;
}
