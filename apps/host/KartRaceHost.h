// `ridescene-host ride` on the prop lobby: the host app of one whole kart race, with the built-in rider on the
// machine and a user who picks a character and a track, steers now and then and fires what the kart picks up.
#pragma once

#include <string>

#include "RideCommand.h"

class HostOutput;
class HostViewer;
class Module;

/// Empty when the lobby's character and track of `options` exist, else the reason. Needs a live module.
std::string checkKartOptions(const RideOptions& options);

/// Runs the race for the user `user` (the host's user info), shown in `viewer`, and prints the host's JSON lines,
/// the last one {"t":..,"record":{...}} with the result popup's texts (null when the user closed the window first).
/// The viewer's window then stays open until the user closes it. Returns 0 when the race finished and its record
/// was shown (or the window was closed), 1 when it did not begin or finish in time.
int runKartRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
                HostViewer& viewer);
