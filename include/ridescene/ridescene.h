/* ridescene: the scene module of a home-fitness app, as a host app links it.
 *
 * One module per process at a time. Every function runs on the caller's thread, which must be the same thread
 * for the module's whole life. Texts are UTF-8 and NUL-terminated; the module copies what it keeps. */
#ifndef RIDESCENE_RIDESCENE_H
#define RIDESCENE_RIDESCENE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct rs_module rs_module;

typedef struct rs_settings {
  /* Folder for files that outlive a run (the log file "outLog.txt" and the store); created if missing. */
  const char* data_dir;
  /* Root of the sport-data API, path "/pedalix/new/api"; NULL: the reference service on loopback. */
  const char* api_base_url;
  /* Base URL of the room server: ws:// or wss:// (certificates always verified) with the server's base path, to
   * which the module appends the room's path ("/roadRaceRoom", "/PKRoom", "/boatRaceRoom");
   * NULL: the reference room server on loopback, ws://127.0.0.1:8781. */
  const char* room_base_url;
  /* Seed of the module's one random generator. */
  uint64_t seed;
  /* Frames per second of the module clock; 0: 60. */
  int frames_per_second;
  /* Folder of the module's text resources (the tables, routes and name lists of data/). NULL: the module's own.
   * An installed module (cmake --install) uses share/ridescene of the prefix its build was configured with
   * (CMAKE_INSTALL_PREFIX); the module used from its build tree (its tests, the build's ridescene-host) uses
   * data/ of the source tree it was built from. A folder that does not exist is logged as an error. */
  const char* resource_dir;
  /* PEM bundle of certificate authorities trusted for HTTPS and wss:// besides the system's, for an API, picture or
   * room server with its own authority; NULL: the system's only. Certificates and host names are always verified: a server whose
   * certificate none of these authorities signed is refused (an upload refused so stays in the store). A file that
   * does not exist is logged as an error. Added after the fields above: a host that fills the struct with
   * rs_settings_default first, as its code did before the field existed, leaves it NULL. */
  const char* ca_file;
  /* Nonzero: the module does not recover workouts. By default (0) every running workout keeps a checkpoint in the
   * store at each ten-second sample, and a module created after a run that did not end its workout (the app
   * killed, a crash) completes it as the workout's own end would have at its last checkpoint: its record is stored
   * and sent with the other stored workouts of its own account, and its training file is written. With recovery
   * off no checkpoint is kept, and those found stay for a later module that recovers them. */
  int no_recovery;
  /* Nonzero: each training file the module finishes writing is also told to the host as the message
   * "tcxFile@<full path>" (see rs_module_tcx_file), followed by "fitFile@<full path>" for its FIT file (see
   * rs_module_fit_file); 0: no such messages. Both fields come after those above: a host
   * that fills the struct with rs_settings_default, or zeroes it, gets recovery on and no file messages. */
  int tell_tcx_files;
} rs_settings;

/* Fills `settings` with the defaults. */
void rs_settings_default(rs_settings* settings);

/* Creates the module on its loading screen, from fresh shared state. NULL when a module exists already. */
rs_module* rs_module_create(const rs_settings* settings);

/* Destroys the module and everything it holds. */
void rs_module_destroy(rs_module* module);

/* The rider's resistance settings, which hold from the call on (a new module starts from the defaults).
 *
 * Workout plans (AppToScene "obtainWorkoutPlan" with a .zwo, .erg or .mrc file's text or path) give their targets as
 * shares of the rider's FTP; the module asks the machine for the level they map to: `at_ftp` at 100 % of FTP,
 * `at_half_ftp` at 50 %, linear between and beyond, clamped to 0..100. The defaults are 50 and 25. Returns 0, or -1
 * (nothing changes) for a NULL module or a level outside 0..100. */
int rs_module_set_rider_levels(rs_module* module, int at_ftp, int at_half_ftp);

/* The slope mode of the video ride and the scenery ride: the level follows the road's gradient under the rider,
 * `base` on the flat plus `per_percent` levels for each 1 % of gradient (less on a descent), clamped to 0..100,
 * asked for at most every 2 s and only when it moves by a whole level, on machines whose resistance the module can
 * set. A negative `base` turns it off (the default). Returns 0, or -1 (nothing changes) for a NULL module, a base
 * above 100 or `per_percent` outside 0..100. */
int rs_module_set_slope_resistance(rs_module* module, int base, double per_percent);

/* The host calls `operation` with one text on the object named `object`; it runs at the start of the next frame.
 * Returns 0, or -1 for a NULL module or name. */
int rs_module_call(rs_module* module, const char* object, const char* operation, const char* argument);

/* Receives every message the module sends the host ("gameBegin", "backToApp", ...), on the caller's thread
 * during rs_module_frame. The text is valid only during the call. */
typedef void (*rs_host_message_fn)(const char* message, void* user);
void rs_module_set_host_callback(rs_module* module, rs_host_message_fn callback, void* user);

/* Advances the module by one frame. */
void rs_module_frame(rs_module* module);

/* Runs frames until the module clock has reached `seconds`. */
void rs_module_run_until(rs_module* module, double seconds);

/* The module clock, in seconds since creation. */
double rs_module_time(const rs_module* module);

/* Every workout that ends with a record, and every one the module recovers, is written as a Training Center
 * (TCX) file in the folder "exports" of the data folder, named by its start time and account
 * ("2026-12-29_10-00-00_10086.tcx"), without holding up a frame. A file never replaces another: a workout whose
 * name is taken (one that began in the same second) gets "-2", "-3" ... before the extension. This returns the
 * full path of the newest file the module finished writing (a host may share it), or NULL before the first. The
 * text is the module's and stays valid until the next call of any rs_module function. */
const char* rs_module_tcx_file(rs_module* module);

/* Beside each TCX file, a FIT activity file of the same name ending in ".fit": the file id, a record per second
 * (time, distance, speed, cadence, heart rate), a lap per lap of the workout with its totals (one with the record's
 * totals when the workout began no laps), one session with the workout's totals, the activity, its sport (cycling,
 * rowing or running) and the file's CRC. This returns the full path of the newest one the module finished writing,
 * or NULL before the first; the text stays valid until the next call of any rs_module function. */
const char* rs_module_fit_file(rs_module* module);

#ifdef __cplusplus
}
#endif

#endif
