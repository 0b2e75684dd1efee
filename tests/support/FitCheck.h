// Test helper: a FIT file decoded by Garmin's own FIT SDK (the npm package in tests/tools, run by node), so the
// module's encoder is checked against a reader it does not share any code with.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace rs::test {

/// What tests/tools/fit-summary.mjs prints of `file`: integrity, decoder errors, message counts, file id, activity,
/// sessions, laps, events and the records.
class FitSummary {
 public:
  explicit FitSummary(const std::filesystem::path& file);

  /// Empty when the SDK read the file whole (integrity check passed, no decoder error); else what it reported.
  std::string problems() const;
  const nlohmann::json& json() const { return json_; }
  /// Messages of one kind ("recordMesgs", "lapMesgs" …): how many the file holds.
  int count(const std::string& kind) const;
  const nlohmann::json& session() const { return json_["sessions"][0]; }
  const nlohmann::json& laps() const { return json_["laps"]; }
  /// The records as [seconds from the first, metres, m/s, cadence, heart rate], null where none.
  const nlohmann::json& records() const { return json_["records"]; }

 private:
  nlohmann::json json_;
  std::string failure_;
};

}  // namespace rs::test
