// `ridescene-host ride` in a free ride room: the host app of one workout in a "bikeRoom" or "boatRoom" of the room
// server, with the built-in rider on the machine, telling what the room shows as it changes: remote riders that
// appear and leave, and the ranking.
#pragma once

#include <string>

#include "RideCommand.h"

class HostOutput;
class HostViewer;
class Module;

/// Whether host scene number `number` opens a free ride room. Needs a live module (its scene catalogue).
bool isFreeRideNumber(const std::string& number);

/// Runs the workout for the user `user` (the host's user info) and prints the host's JSON lines, among them
/// {"t":..,"room":{"joined":{socketId,nickName}}} and {"t":..,"room":{"left":socketId}} as remote riders come and
/// go, and every few seconds {"t":..,"room":{"rank":"2/17","ranking":[{place,nickName,distance,rider}...]}} with the
/// leaders, the user ("you") and every remote rider ("remote") of the ranking; the last line is {"t":..,"record":{...}} with the record panel's texts. A room is a
/// conversation in wall time: frames are paced to the wall clock. Returns 0 when the workout ended with its record
/// panel (or the user closed the window), 1 when the ride did not begin or end in time.
int runFreeRide(const RideOptions& options, const std::string& user, Module& module, HostOutput& output,
                HostViewer& viewer);
