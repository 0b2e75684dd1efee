// The host app's side of one workout's conversation with the module: it prints what the module says and which
// scenes open, answers "loadSceneType" once with the user info and the scene number, reports the machine as
// connected, and notes when the workout began and whether the module went back to the app.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>

class HostOutput;
class HostViewer;
class Module;

class HostConversation {
 public:
  /// `user` is the host's user info, `scene` the scene number it sends; `realtime` paces frames to the wall clock;
  /// `viewer`, when given, shows each frame. The module, the output and the viewer must outlive the conversation.
  HostConversation(Module& module, HostOutput& output, std::string user, std::string scene, bool realtime,
                   HostViewer* viewer = nullptr);
  ~HostConversation();
  HostConversation(const HostConversation&) = delete;
  HostConversation& operator=(const HostConversation&) = delete;

  /// A film the host hands the module (`obtainLocalVideo`, the path as given) before the scene number, as the host
  /// of a video ride does.
  void handOverFilm(std::string path) { film_ = std::move(path); }
  /// A workout plan the host hands the module (`obtainWorkoutPlan`, the path as given) before the scene number.
  /// Each step the plan begins is then printed as {"t":..,"plan":{"step":N,"of":M,"note":..}}, and its end as
  /// {"t":..,"plan":{"name":..,"completed":N,"of":M}}.
  void handOverPlan(std::string path) { plan_ = std::move(path); }
  /// Receives each level the module asks the machine for ("changeDrag@N").
  std::function<void(int level)> onLevel;

  /// Runs one frame and answers the messages it brought.
  void frame();
  /// Module clock time of "gameBegin", seconds; negative until it came.
  double beginAt() const { return beginAt_; }
  bool begun() const { return beginAt_ >= 0.0; }
  /// Whether the module sent "backToApp".
  bool wentBack() const { return backToApp_; }
  /// Whether the user closed the viewer's window.
  bool closed() const { return closed_; }

  /// The end of a workout with a record: delivers the posts still running, prints {"t":..,"record":{...}} with the
  /// texts of the widgets `texts`, and returns the exit status 0.
  int endWithRecord(std::initializer_list<const char*> texts);
  /// The end without a record: prints {"t":..,"record":null} and returns 0.
  int endWithoutRecord();
  /// A workout that did not come to its end: says why on standard error and returns the exit status 1.
  int fail(const std::string& reason) const;

 private:
  void answer(const std::string& message);
  void printPlanStep();

  Module& module_;
  HostOutput& output_;
  std::string user_;
  std::string scene_;
  bool realtime_;
  HostViewer* viewer_;
  bool closed_ = false;
  std::chrono::steady_clock::time_point wallStart_;
  std::deque<std::string> messages_;
  std::string film_;
  std::string plan_;
  int planStepsPrinted_ = 0;
  const void* planPrinted_ = nullptr;  // the plan whose steps were printed
  bool planEndPrinted_ = false;
  bool askedScene_ = false;
  bool backToApp_ = false;
  double beginAt_ = -1.0;
};
