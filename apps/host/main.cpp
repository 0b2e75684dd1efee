// ridescene-host: runs the module from a host script, or as the host app of one workout with a built-in rider.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "HostOutput.h"
#include "HostViewer.h"
#include "ImportRouteCommand.h"
#include "RideCommand.h"
#include "ScriptRunner.h"
#include "module/Module.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace {

// A variable set to an empty text counts as unset: an empty RIDESCENE_DATA_DIR still gives ".".
std::string fromEnvironment(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

// The environment is read when the struct is built, before the command line is parsed, so an
// option given there overrides its variable.
struct CommonOptions {
  std::string dataDir = fromEnvironment("RIDESCENE_DATA_DIR", ".");
  std::uint64_t seed = 1;
  int fps = 60;
  bool realtime = false;
  std::string apiUrl = fromEnvironment("RIDESCENE_API_URL", "");
  std::string roomUrl = fromEnvironment("RIDESCENE_ROOM_URL", "");
  std::string resourceDir = fromEnvironment("RIDESCENE_RESOURCE_DIR", "");
  std::string caFile = fromEnvironment("RIDESCENE_CA_FILE", "");
  // Any non-empty value other than "0" switches this on, even "false".
  bool noRecovery = fromEnvironment("RIDESCENE_NO_RECOVERY", "0") != "0";
  bool tellTcxFiles = fromEnvironment("RIDESCENE_TELL_TCX_FILES", "0") != "0";
  bool log = false;
  std::vector<std::string> snapshotEvery;
  std::string snapshotSize = "1280x720";
  bool view = false;
};

// The parser keeps references to the fields of `o` and writes them while parsing, so `o` must
// still exist when the command line is parsed.
void addCommon(CLI::App& app, CommonOptions& o) {
  app.add_option("--data-dir", o.dataDir, "persistent data folder (log file, store)");
  app.add_option("--seed", o.seed, "seed of the module's random generator");
  app.add_option("--fps", o.fps, "frames per second of the module clock")->check(CLI::Range(1, 1000));
  app.add_flag("--realtime", o.realtime, "pace frames to the wall clock");
  app.add_option("--api-url", o.apiUrl, "root of the sport-data API (path /pedalix/new/api)");
  app.add_option("--room-url", o.roomUrl, "base URL of the room server (ws:// or wss://)");
  app.add_option("--resource-dir", o.resourceDir, "folder of the module's text resources (the data/ folder)");
  app.add_option("--ca-file", o.caFile,
                 "PEM bundle of certificate authorities trusted for HTTPS and wss:// besides the system's");
  app.add_flag("--no-recovery", o.noRecovery, "keep no workout checkpoints and recover none a killed run left");
  app.add_flag("--tell-tcx-files", o.tellTcxFiles,
               "tell each pair of training files written as the host messages tcxFile@PATH and fitFile@PATH");
  app.add_flag("--log", o.log, "copy log lines to standard error");
  // Takes exactly two values. Extra ones are refused so that a script path following DIR is left
  // for the positional argument.
  app.add_option("--snapshot-every", o.snapshotEvery, "write a PNG of the frame every S seconds of module clock into DIR")
      ->expected(2)
      ->allow_extra_args(false)
      ->type_name("S DIR");
  app.add_option("--snapshot-size", o.snapshotSize, "size of the snapshots, WIDTHxHEIGHT (default 1280x720)");
  app.add_flag("--view", o.view, "show the running module in a window, at real time");
}

/// The view options, or the reason they cannot be used.
std::string viewFrom(const CommonOptions& o, ViewOptions& view) {
  // The size is checked even when no snapshots are asked for, so a malformed one is an error in
  // either case.
  const auto size = parsePictureSize(o.snapshotSize);
  if (!size) return "--snapshot-size must be WIDTHxHEIGHT, each 1 to 8192 pixels";
  view.snapshotWidth = size->x;
  view.snapshotHeight = size->y;
  view.window = o.view;
  if (o.snapshotEvery.empty()) return {};
  try {
    std::size_t used = 0;
    view.snapshotEvery = std::stod(o.snapshotEvery[0], &used);
    // std::stod stops at the first character it cannot use: "5s" gives 5 with one of two
    // characters used, and is refused here.
    if (used != o.snapshotEvery[0].size()) throw std::invalid_argument("seconds");
  } catch (const std::exception&) {
    // Text that is no number and numbers out of range end as 0, which the range test below turns
    // into the one error message.
    view.snapshotEvery = 0.0;
  }
  // std::stod accepts "nan" and "inf". The negated comparison is true for NaN, which a plain `<
  // 0.01` would let through, and isfinite stops infinity.
  if (!(view.snapshotEvery >= 0.01) || !std::isfinite(view.snapshotEvery))
    return "--snapshot-every needs seconds of at least 0.01 and a folder";
  view.snapshotDir = o.snapshotEvery[1];
  return {};
}

ModuleSettings settingsFrom(const CommonOptions& o) {
  ModuleSettings s;
  s.dataDir = o.dataDir;
  s.apiBaseUrl = o.apiUrl;
  s.roomBaseUrl = o.roomUrl;
  s.seed = o.seed;
  s.framesPerSecond = o.fps;
  s.resourceDir = o.resourceDir;
  s.caFile = o.caFile;
  // The option names what to switch off and the setting what to keep on, hence the negation.
  s.recoverWorkouts = !o.noRecovery;
  s.tellTcxFiles = o.tellTcxFiles;
  return s;
}

void wireOutput(Module& module, HostOutput& output) {
  // The listener holds both arguments by reference, so the output has to outlive every message the
  // module sends.
  module.setHostListener([&](const std::string& message) { output.line(module.time(), "host", message); });
  printScenes(module, output);
}

/// Registered before the module is built, so that the lines it logs while it is built are copied too. The module
/// drops the receiver when it is destroyed.
void copyLogToStandardError() {
  rs::Log::addReceiver([](const std::string& line, const std::string&, rs::LogKind kind) {
    std::cerr << "[" << rs::logKindName(kind) << "] " << line << '\n';
  });
}

// Returns the exit code of the process: 0 when the script ran, 2 when it could not be opened or
// raised a ScriptError.
int runScript(const CommonOptions& common, const ViewOptions& view, const std::string& scriptPath) {
  std::ifstream file;
  std::istream* script = &std::cin;
  if (scriptPath != "-") {
    std::error_code ignored;
    // Opening a directory as a stream can succeed and fail only on reading, so it is tested first.
    // If the test itself fails, the error is ignored and the opening below decides.
    if (std::filesystem::is_directory(scriptPath, ignored)) {
      std::cerr << "cannot open script " << scriptPath << ": it is a directory\n";
      return 2;
    }
    file.open(scriptPath);
    if (!file) {
      std::cerr << "cannot open script " << scriptPath << '\n';
      return 2;
    }
    script = &file;
  }
  // The order of these locals matters: they are destroyed in reverse, so the output is still there
  // while the module, which reports to it, goes away.
  HostOutput output(std::cout);
  Module module(settingsFrom(common));
  wireOutput(module, output);
  HostViewer viewer(module, output, view);
  // An open window forces real time, even without --realtime.
  const bool realtime = common.realtime || viewer.windowOpen();
  // Off the wall clock the module's clock waits for its workers, so a script gives the same lines every run.
  module.engine().setWaitsForWorkers(!realtime);
  ScriptRunner runner(module, output, {realtime, &viewer});
  try {
    // A script that runs out without `end` leaves the window showing the module until the user closes it.
    if (runner.run(*script)) viewer.holdOpen();
  } catch (const ScriptError& e) {
    std::cerr << scriptPath << ":" << e.what() << '\n';
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"ridescene-host: runs the ridescene module from a host script"};
  CommonOptions common;
  addCommon(app, common);
  std::string scriptPath;
  app.add_option("SCRIPT", scriptPath, "host script, or - for standard input");
  RideOptions ride;
  CLI::App* rideCommand = addRideCommand(app, ride);
  ImportRouteOptions importRoute;
  CLI::App* importCommand = addImportRouteCommand(app, importRoute);
  try {
    // The options write straight into the structs declared above. A request for help also leaves
    // through the exception, with exit code 0.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Help asked for is a success; any other mistake on the command line is a usage error, like a script's.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // Importing comes before the view options are checked, so a bad snapshot size does not stop it.
  if (importCommand->parsed()) return runImportRoute(importRoute);
  ViewOptions view;
  if (const std::string problem = viewFrom(common, view); !problem.empty()) {
    std::cerr << problem << '\n';
    return 2;
  }
  if (common.log) copyLogToStandardError();
  if (rideCommand->parsed()) {
    // Pacing is no part of the module settings, so the ride gets it separately.
    ride.realtime = common.realtime;
    return runRide(ride, settingsFrom(common), view);
  }
  // The script path can be required only here, because the subcommands handled above run without
  // one. The help goes to standard error, as this is a usage error.
  if (scriptPath.empty()) {
    std::cerr << app.help();
    return 2;
  }
  return runScript(common, view, scriptPath);
}
