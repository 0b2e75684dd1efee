// `ridescene-host ride` on the race lobby: the host app of one head-to-head race, with the built-in rider on the
// machine and a user who joins a room of the lobby, waits there for the room to fill and races to the finish.
#pragma once

#include <string>

#include "RideCommand.h"

class HostOutput;
class HostViewer;
class Module;

/// Whether host scene number `number` opens the race lobby. Needs a live module.
bool isRaceLobby(const std::string& number);

/// Runs the race for the user `user` (the host's user info) in the lobby room `options.room`, shown in `viewer`,
/// and prints the host's JSON lines, the last one {"t":..,"race":[{"rank","nickName","spendTime","socketId"}...]}
/// with the result panel's rows in arrival order. Returns 0 when the result showed (or the window was closed), 1
/// when the room was refused, or the race did not begin or finish in time.
int runPkRace(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
              HostViewer& viewer);
