// `ridescene-host ride`: the host app of one whole workout, with the built-in rider on the machine: a scenery ride,
// a video ride with its film, a kart race from the prop lobby, or a head-to-head race from the race lobby.
#pragma once

#include <cstdint>
#include <string>

#include <CLI/CLI.hpp>

#include "HostViewer.h"
#include "RiderSimulator.h"
#include "module/Module.h"

struct RideOptions {
  /// The host's scene number of a scenery ride ("12" is "bike1"), of a video ride ("18" … "22"), of a free ride
  /// room ("6", "10", "15") or of the prop lobby ("2").
  std::string scene = "12";
  /// Length of the workout; a video ride without it lasts until its film ends.
  double minutes = 5.0;
  bool minutesGiven = false;
  /// The film of a video ride, handed to the module as its local video (needed there, refused elsewhere).
  std::string video;
  /// When the video ride begins, its slope graph is written here as a PNG.
  std::string slopePng;
  /// Speed the rider rides around, km/h ("km") or mph ("mi").
  double speed = 20.0;
  std::string unit = "km";
  bool machineClock = false;
  bool resistanceControl = false;
  /// A workout plan (.zwo, .erg, .mrc) the host hands over before the scene number; the machine then takes levels.
  std::string plan;
  /// "BASE,PERCENT": the slope mode of a scenery or video ride; the machine then takes levels.
  std::string slopeResistance;
  /// The user info the host sends: account id, nickname, picture URL, token, device type; empty: a demo user.
  std::string user;
  /// End with the user's confirmed exit instead of the machine's stop.
  bool exit = false;
  /// Pace frames to the wall clock.
  bool realtime = false;
  std::uint32_t riderSeed = 1;
  /// The prop lobby's character and track the user picks.
  int character = 0;
  int track = 0;
  /// The race lobby's room the user joins.
  std::string room = "raceRoom1";
};

/// The host's scene numbers of `activity`'s scenes in increasing order, for usage texts ("3, 4, … 16 or 17"). Needs a
/// live module (its scene catalogue).
std::string sceneNumbersOf(const std::string& activity);

/// Adds the subcommand `ride` and its options to `app`; the options land in `options`.
CLI::App* addRideCommand(CLI::App& app, RideOptions& options);

/// Empty when the options can be ridden, else the reason. Needs a live module (its scene catalogue).
std::string checkRideOptions(const RideOptions& options);
/// The built-in rider of the options: a rowing machine in the rowing scenes, else a bike. Needs a live module.
RiderOptions riderOptionsFor(const RideOptions& options);
/// Empty when the built-in rider can ride the options (length, speed, unit), else the reason.
std::string checkRiderOptions(const RideOptions& options);

/// Runs the workout and prints the host's JSON lines on standard output, the last one
/// {"t":..,"record":{...}} with the record panel's texts (null when no record was shown), or with the kart race's
/// result popup. Returns the exit status: 0 when the workout ended (or the user closed the live window), 1 when it
/// did not (the scene never began, or it did not end in time), 2 for options that cannot be ridden. `view` adds snapshots and the live window, in which
/// the arrow keys Up and Down change the built-in rider's speed; the window stays open after the workout until the
/// user closes it.
int runRide(const RideOptions& options, const ModuleSettings& settings, const ViewOptions& view = {});
