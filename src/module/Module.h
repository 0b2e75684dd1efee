// The whole module: the engine, the shared state, every scene, the persistent holders and the services.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rs {
class Engine;
}

struct ModuleSettings {
  /// Folder for files that outlive a run.
  std::string dataDir = ".";
  /// Root of the sport-data API; empty: the reference service on loopback.
  std::string apiBaseUrl;
  /// Base URL of the room server: ws:// or wss:// with the server's base path; empty: the reference room server
  /// on loopback (RaceSocketCtrl::kDefaultRoomServerBaseUrl, ws://127.0.0.1:8781).
  std::string roomBaseUrl;
  /// Most bytes the room connection holds unsent (a server that stops reading), and most bytes of received room
  /// events waiting for the main thread (a server that floods), counted as parsed; past either the connection
  /// ends, logged, and a ride begins to rejoin.
  std::size_t roomSendQueueBytes = 1u << 20;
  std::size_t roomReceiveBytes = 16u << 20;
  std::uint64_t seed = 1;
  int framesPerSecond = 60;
  /// PEM bundle of certificate authorities trusted for HTTPS and wss:// besides the system's (a host's own
  /// authority); empty: the system's only. Certificates are verified always.
  std::string caFile;
  /// Folder of the text resources; empty: the installed share/ridescene of an installed module, the source tree's
  /// data/ of one used from its build tree.
  std::string resourceDir;
  /// Whether workouts keep checkpoints and the module completes, when it is built, those a run left unended.
  bool recoverWorkouts = true;
  /// Whether each training file written is also told to the host ("tcxFile@" and its path, "fitFile@" and its path).
  bool tellTcxFiles = false;
  /// The rider's machine levels at 100 % and at 50 % of FTP, through which workout plans set the resistance.
  int levelAtFtp = 50;
  int levelAtHalfFtp = 25;
  /// The slope mode of the video ride and the scenery ride: the level on the flat and the levels added per 1 % of
  /// gradient; a negative base leaves it off.
  int slopeBase = -1;
  double slopePerPercent = 0.0;
};

class Module {
 public:
  /// Builds the module on its loading screen. One module per process at a time.
  explicit Module(const ModuleSettings& settings);
  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  static bool exists();
  /// The room server root of this run.
  static const std::string& roomBaseUrl();

  /// Queues a host call; it runs at the start of the next frame.
  void call(std::string object, std::string operation, std::string argument);
  void setHostListener(std::function<void(const std::string&)> listener);
  void setSceneListener(std::function<void(const std::string&)> listener);
  void frame();
  void runUntil(double seconds);
  double time() const;
  /// Name of the active scene; "loading" from creation until the first scene change.
  const std::string& activeScene() const;
  /// Sets the rider's levels at FTP and at half FTP (each 0..100); false and no change otherwise.
  static bool setRiderLevels(int atFtp, int atHalfFtp);
  /// Sets the slope mode (base 0..100, levels per 1 % 0..100), or turns it off with a negative base; false and no
  /// change for values outside those ranges.
  static bool setSlopeResistance(int base, double perPercent);
  /// Full path of the newest training file this module finished writing; empty before the first.
  static const std::string& newestTcxFile();
  /// Full path of the newest FIT training file this module finished writing; empty before the first.
  static const std::string& newestFitFile();
  rs::Engine& engine() { return *engine_; }

 private:
  std::unique_ptr<rs::Engine> engine_;
};
