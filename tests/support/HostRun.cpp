/*
 * Runs the host binary through the shell in a scratch folder of its own, sends both output streams
 * to files there, and turns those files into a HostRun once the command has ended. Whether a
 * script file is written and passed as the last argument is the only difference between the two
 * public ways in. levelsAsked works afterwards on the parsed lines alone.
 */
#include "support/HostRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace {

std::string quote(const std::string& s) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
  // escaped quote and opens it again: it's becomes 'it'\''s'.
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

namespace {

HostRun run(const std::optional<std::string>& script, const std::vector<std::string>& arguments,
            const std::filesystem::path& dataDir) {
  // The process id keeps test programs running side by side apart, and the counter keeps the calls
  // within one program apart.
  static std::atomic<int> counter{0};
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ridescene-host-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The default data folder lies inside `dir` and so goes with it at the end.
  const std::filesystem::path data = dataDir.empty() ? dir / "data" : dataDir;
  std::string command = quote(RIDESCENE_HOST_BINARY) + " --data-dir " + quote(data.string());
  for (const auto& a : arguments) command += " " + quote(a);
  if (script) {
    std::ofstream(dir / "script.txt", std::ios::binary) << *script;
    command += " " + quote((dir / "script.txt").string());
  }
  command += " >" + quote((dir / "out.txt").string()) + " 2>" + quote((dir / "err.txt").string());
  HostRun run;
  const int status = std::system(command.c_str());
  // std::system gives a wait status, not an exit code; -1 stands for a shell that did not exit
  // normally or could not be started.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.standardOutput = readFile(dir / "out.txt");
  std::istringstream out(run.standardOutput);
  for (std::string line; std::getline(out, line);)
    if (!line.empty() && line.front() == '{') run.lines.push_back(nlohmann::ordered_json::parse(line));
  run.standardError = readFile(dir / "err.txt");
  std::filesystem::remove_all(dir);
  return run;
}

}  // namespace

HostRun runHost(const std::string& script, const std::vector<std::string>& arguments,
                const std::filesystem::path& dataDir) {
  return run(script, arguments, dataDir);
}

HostRun runHostWith(const std::vector<std::string>& arguments, const std::filesystem::path& dataDir) {
  return run(std::nullopt, arguments, dataDir);
}

std::vector<std::pair<double, int>> levelsAsked(const HostRun& run) {
  std::vector<std::pair<double, int>> out;
  for (const auto& line : run.lines) {
    if (!line.contains("host") || !line["host"].is_string()) continue;
    const std::string message = line["host"];
    // The prefix is 11 characters long, so the level starts at index 11: "changeDrag@12" gives 12.
    if (message.rfind("changeDrag@", 0) == 0) out.push_back({line["t"].get<double>(), std::stoi(message.substr(11))});
  }
  return out;
}
