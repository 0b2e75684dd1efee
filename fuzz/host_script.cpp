// The script parser of ridescene-host: any text as a script, run line by line against a whole module as the host
// runs it. A line the host refuses (its ScriptError, exit status 2) ends the input; any other failure is a finding.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "HostOutput.h"
#include "PendingUploads.h"
#include "ScriptRunner.h"
#include "support/IsolatedModule.h"

namespace {

// Module clock an input may reach, in seconds: a script timed later is the same parser running longer. It covers
// a visit up to the first seconds of a ride, whose countdown ends about 15 s after the first scene number.
constexpr double kMaxClock = 30.0;
// The host's --fps 20: a third of the frames per clock second, so more scripts run in the same time.
constexpr int kFramesPerSecond = 20;

// The time word of a script line, read the way the runner reads it, when it is one.
bool timeOf(std::string_view line, double& seconds) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return false;
  const std::string word(line.substr(first, line.find(' ', first) - first));
  char* end = nullptr;
  seconds = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0';
}

// Whether the line stays within the input's clock budget. Times that are not finite go to the runner, which
// refuses them.
bool withinBudget(std::string_view line) {
  double seconds = 0.0;
  if (!timeOf(line, seconds)) return true;
  return !std::isfinite(seconds) || seconds <= kMaxClock;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::IsolatedModule module({.framesPerSecond = kFramesPerSecond});
  std::ostringstream printed;
  HostOutput output(printed);
  printScenes(*module, output);
  module->setHostListener([&](const std::string& message) { output.line(module->time(), "host", message); });
  ScriptRunner runner(*module, output);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  std::string line;
  int number = 0;
  try {
    while (std::getline(script, line) && withinBudget(line)) {
      if (!runner.runLine(line, ++number)) break;
    }
  } catch (const ScriptError&) {
    // The host refuses the script at this line and exits with status 2.
  }
  // As the host does before it closes the module; uploads to the closed port end at once.
  deliverPendingUploads(2.0);
  return 0;
}
