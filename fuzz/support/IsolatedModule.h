// A whole module for a fuzz target: a fresh data folder, and no server reached but the one the target names.
#pragma once

#include <memory>
#include <string>

#include "module/Module.h"

namespace fuzz {

/// Loopback port 1, where nothing listens: uploads and room connections sent there fail at once.
inline constexpr const char* kClosedApiUrl = "http://127.0.0.1:1/pedalix/new/api";
inline constexpr const char* kClosedRoomUrl = "ws://127.0.0.1:1";

struct IsolatedModuleOptions {
  /// Root of the sport-data API the uploads go to.
  std::string apiUrl = kClosedApiUrl;
  /// Whether avatar pictures are downloaded. Off unless the target serves them: their URLs come from the input,
  /// and a fetch of one would leave the machine.
  bool fetchAvatars = false;
  /// Frames per second of the module clock.
  int framesPerSecond = 60;
};

/// The module of one input, on its loading screen, before its first frame. One at a time.
class IsolatedModule {
 public:
  explicit IsolatedModule(const IsolatedModuleOptions& options = {});
  ~IsolatedModule();
  IsolatedModule(const IsolatedModule&) = delete;
  IsolatedModule& operator=(const IsolatedModule&) = delete;

  Module& operator*() { return *module_; }
  Module* operator->() { return module_.get(); }

  /// The settings of an isolated module's data folder (emptied now) and closed URLs; the C interface's callers
  /// copy them into rs_settings.
  static ModuleSettings settings(const IsolatedModuleOptions& options);
  /// Stops avatar downloads until allowAvatarFetches() (AvatarPicture's fetch drops each request).
  static void blockAvatarFetches();
  static void allowAvatarFetches();

 private:
  std::unique_ptr<Module> module_;
};

}  // namespace fuzz
