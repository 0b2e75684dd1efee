// Runs ridescene-host with a script and collects its output lines.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

struct HostRun {
  int exitCode = -1;
  /// The lines of standard output that are JSON objects, in order.
  std::vector<nlohmann::ordered_json> lines;
  std::string standardOutput;
  std::string standardError;
};

/// Writes `script` to a file and runs `ridescene-host [arguments] FILE` in a fresh data folder, or in `dataDir` when
/// one is given (which is kept).
HostRun runHost(const std::string& script, const std::vector<std::string>& arguments = {},
                const std::filesystem::path& dataDir = {});
/// Runs `ridescene-host [arguments]` in a fresh data folder, or in `dataDir` when one is given (which is kept), with
/// no script of its own.
HostRun runHostWith(const std::vector<std::string>& arguments, const std::filesystem::path& dataDir = {});
/// Each resistance level the module asked the machine for ("changeDrag@N"), with its module-clock time.
std::vector<std::pair<double, int>> levelsAsked(const HostRun& run);
