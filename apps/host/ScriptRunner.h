// Runs a host script: timed lines of host calls, pointer actions, dumps, and the end.
#pragma once

#include <istream>
#include <stdexcept>
#include <string>

#include "HostOutput.h"

class Module;

/// A script line the host cannot run: its number and the reason. Exits the host with status 2.
class ScriptError : public std::runtime_error {
 public:
  ScriptError(int line, const std::string& reason)
      : std::runtime_error(std::to_string(line) + ": " + reason), line_(line) {}
  int lineNumber() const { return line_; }

 private:
  int line_;
};

class HostViewer;

struct RunnerOptions {
  bool realtime = false;
  /// Snapshots and the live window, run after every frame; null for none (the `snapshot` command then fails).
  HostViewer* viewer = nullptr;
};

class ScriptRunner {
 public:
  ScriptRunner(Module& module, HostOutput& output, RunnerOptions options = {});
  /// Runs every line; throws ScriptError. Returns when the script ends (its `end` line or its last line); true when
  /// it ended at its last line rather than by `end` or the window's closing.
  bool run(std::istream& script);
  /// Runs one line (already numbered); false when it was `end` (or the user closed the live window).
  bool runLine(const std::string& line, int number);
  /// Runs frames up to clock time `seconds`, pacing them to the wall clock in real-time mode. False when the user
  /// closed the live window on the way.
  bool advanceTo(double seconds);

 private:
  void pointer(const std::string& command, const std::string& widget, int number);
  Module& module_;
  HostOutput& output_;
  RunnerOptions options_;
  double lastTime_ = 0.0;
};
