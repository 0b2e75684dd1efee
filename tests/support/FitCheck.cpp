#include "support/FitCheck.h"

#include <array>
#include <cstdio>
#include <memory>

namespace rs::test {

namespace {

std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

FitSummary::FitSummary(const std::filesystem::path& file) {
  const std::string tools = RIDESCENE_SOURCE_ROOT "/tests/tools";
  const std::string command = "node " + quote(tools + "/fit-summary.mjs") + " " + quote(file.string()) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) {
    failure_ = "node could not be started";
    return;
  }
  std::string out;
  std::array<char, 4096> chunk;
  while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) out.append(chunk.data(), n);
  const int status = pclose(pipe.release());
  json_ = nlohmann::json::parse(out, nullptr, false);
  if (status != 0 || !json_.is_object()) {
    failure_ = "fit-summary exit " + std::to_string(status) + ": " + out.substr(0, 2000);
    json_ = nlohmann::json::object();
  }
}

std::string FitSummary::problems() const {
  if (!failure_.empty()) return failure_;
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
