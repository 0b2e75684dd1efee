// What the host shows of the module: PNG snapshots on the module clock, and the live window in which the user's
// keys and pointer act on the running module. It reads the scene tree; only the user's own actions change it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "HostOutput.h"
#include "platform/core/SceneObject.h"

class Module;

namespace rs::render {
class LiveWindow;
class OffscreenView;
struct WindowEvent;
}  // namespace rs::render

struct ViewOptions {
  /// Seconds of module clock between two snapshots into `snapshotDir`; 0 for none.
  double snapshotEvery = 0.0;
  std::string snapshotDir;
  int snapshotWidth = 1280;
  int snapshotHeight = 720;
  /// Open the live window (the run is then paced to the wall clock).
  bool window = false;
  int windowWidth = 1280;
  int windowHeight = 720;
};

/// "1280x720" as width and height of 1 to 8192 pixels; nothing when it is not that.
std::optional<glm::ivec2> parsePictureSize(const std::string& text);

/// Waits up to `seconds` of wall-clock time until every prepared film of the running scenes has its frame for the
/// current time in its target texture (its decoder works on a worker, and frames are only asked for when the
/// texture is read). True when all have it; a picture taken then shows each film where the ride is.
bool settleFilms(double seconds);

class HostViewer {
 public:
  /// Opens the window when asked. Without a display it says so on standard error and the run goes on without it.
  HostViewer(Module& module, HostOutput& output, ViewOptions options);
  ~HostViewer();
  HostViewer(const HostViewer&) = delete;
  HostViewer& operator=(const HostViewer&) = delete;

  /// Whether anything runs after each frame (snapshots or the window); else the host may run frames in bulk.
  bool active() const;
  bool windowOpen() const;
  /// After each module frame: the snapshots that came due, then the window's events and picture. False once the
  /// user has closed the window.
  bool afterFrame();
  /// Writes the frame as it stands to `path` (PNG, the snapshot size) and prints {"t":..,"snapshot":path}; a failure
  /// is said on standard error and the run goes on.
  void snapshot(const std::string& path);
  /// Keeps showing the running module, paced to the wall clock, until the user closes the window.
  void holdOpen();

  /// Keys the host handles itself (the built-in rider's speed); others go to the module's key input.
  std::function<bool(const std::string& key)> onKey;

 private:
  void handle(const rs::render::WindowEvent& event);
  void pointerDown(glm::vec2 pixel);
  void pointerMove(glm::vec2 pixel);
  void pointerUp(glm::vec2 pixel);
  const rs::SceneObject* widgetAt(glm::vec2 pixel, bool* overHud) const;
  void reportProblems();

  Module& module_;
  HostOutput& output_;
  ViewOptions options_;
  std::unique_ptr<rs::render::OffscreenView> offscreen_;
  std::unique_ptr<rs::render::LiveWindow> window_;
  double nextSnapshot_ = 0.0;
  bool closed_ = false;
  rs::ObjectRef pressed_;
  bool pressedInside_ = false;
};
