/*
 * Runs a node script on a FIT file and keeps its JSON summary, or a failure text that problems()
 * reports before it looks at the JSON.
 */
#include "support/FitCheck.h"

#include "support/CommandOutput.h"

namespace rs::test {

FitSummary::FitSummary(const std::filesystem::path& file) {
  const std::string tools = RIDESCENE_SOURCE_ROOT "/tests/tools";
  const auto run = runCommand("node " + shellQuoted(tools + "/fit-summary.mjs") + " " + shellQuoted(file.string()));
  if (!run) {
    failure_ = "node could not be started";
    return;
  }
  // With exceptions off, bad JSON gives a discarded value, which fails the is_object() test.
  // Standard error is joined to the text, so a stray warning fails too.
  json_ = nlohmann::json::parse(run->text, nullptr, false);
  if (run->status != 0 || !json_.is_object()) {
    failure_ = "fit-summary exit " + std::to_string(run->status) + ": " + run->text.substr(0, 2000);
    json_ = nlohmann::json::object();
  }
}

std::string FitSummary::problems() const {
  if (!failure_.empty()) return failure_;
  // A missing flag counts as false.
  if (!json_.value("isFIT", false)) return "not a FIT file";
  if (!json_.value("integrity", false)) return "the integrity check failed";
  if (!json_["errors"].empty()) return json_["errors"].dump();
  return {};
}

int FitSummary::count(const std::string& kind) const {
  const auto& counts = json_["counts"];
  return counts.contains(kind) ? counts[kind].get<int>() : 0;
}

}  // namespace rs::test
