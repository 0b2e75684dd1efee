// The engine: owns the clock, the scenes, timed calls and routines, and runs the frames in a fixed order.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"

namespace rs {

class Component;
class NetworkService;
class Scene;
class SceneObject;

struct EngineSettings {
  int framesPerSecond = 60;
  std::uint64_t seed = 1;
  /// Length of one fixed step in seconds of clock time; a value that is not positive and finite takes 0.02.
  double fixedDeltaTime = 0.02;
};

class Engine {
 public:
  /// One engine per process at a time; creating it resets the clock, scenes, random generator and log receivers.
  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The live engine; only valid while one exists.
  static Engine& get();
  static bool exists();

  /// Runs one frame: clock advance, host calls, network, fixed steps, timed calls, update, routines, lateUpdate,
  /// destruction and scene activation.
  void frame();
  /// Runs frames until the clock has reached `seconds` (at least one frame if none has run yet).
  void runUntil(double seconds);

  double time() const { return time_; }
  double deltaTime() const { return deltaTime_; }
  long frameCount() const { return frameCount_; }
  /// Length of one fixed step in seconds (the setting, 0.02 unless set).
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  /// Whether the clock waits for what a worker does for a frame (a film being opened, a film's frame a viewer
  /// reads), each wait bounded in wall time. A host that runs frames faster than the wall clock (a script, a test)
  /// turns it on, so the same run gives the same result however fast the worker is; a host in wall time (an app,
  /// a paced run) leaves it off, and nothing waits. Off unless set.
  bool waitsForWorkers() const { return waitsForWorkers_; }
  void setWaitsForWorkers(bool wait) { waitsForWorkers_ = wait; }

  /// The network service every network client of this engine uses; its poll() is the frame's network phase.
  /// Lives as long as the engine, and outlives every object of its scenes. Made on first use; defined by the
  /// network floor (NetworkService.cpp), which the core does not include.
  NetworkService& network();
  /// Adds the fixed-step system `name`: `step` runs at every fixed step after every component's fixedUpdate, in
  /// ascending `order` (equal orders in the order added). A system of the same name is replaced. One added during a
  /// fixed step runs from the next step. A failure is logged as "<name>.fixedStep" and ends that call only.
  void addFixedStepSystem(std::string name, int order, std::function<void()> step);
  /// Removes the system `name`; false when there is none. Removed during a fixed step, it does not run again.
  bool removeFixedStepSystem(std::string_view name);
  /// Whether a fixed-step system of that name is present.
  bool hasFixedStepSystem(std::string_view name) const;
  /// Called with the scene name each time a scene becomes active.
  std::function<void(const std::string&)> onSceneActivated;

  /// Runs `fn` as the named call of `type`: a failure is logged and ends that call only.
  static void guarded(std::string_view type, std::string_view operation, const std::function<void()>& fn);

  // Used by the platform layer.
  void registerComponent(Component& component);
  /// An object became active: components waiting for it may start.
  void noteActivation() { activationSeen_ = true; }
  void scheduleTimer(Component& owner, const std::string& op, double delay, double rate);
  void scheduleAction(double delay, std::function<void()> action);
  void cancelTimers(std::uint64_t componentId, const std::string* op);
  bool hasTimer(std::uint64_t componentId, const std::string& op) const;
  RoutineId startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineId id);
  /// Whether routine `id` has started and not yet ended.
  bool isRoutineRunning(RoutineId id) const;
  void stopRoutines(std::uint64_t componentId);
  void requestDestroy(SceneObject& object);
  void requestScene(const std::string& name, std::shared_ptr<AsyncOperation> operation);
  /// Replaces the active scene by `name` now (module start).
  void activateScene(const std::string& name) { activate(name); }
  void queueHostCall(std::string objectName, std::string operation, std::string argument);
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Where objects created now belong: the scene being assembled during activation, else the active one.
  Scene& creationScene() { return building_ ? *building_ : *active_; }
  std::unordered_map<std::string, SceneManager::Builder>& sceneBuilders() { return builders_; }

 private:
  // A pending timed call. Its slot is reused once the call has fired or been found stale.
  struct Timer {
    std::uint64_t componentId = 0;  // 0 for a plain delayed action
    std::string op;
    double rate = 0.0;
    std::uint64_t epoch = 0;  // the epoch of the operation's pending calls when this one was scheduled
    std::function<void()> action;
  };
  struct DueTimer {
    double due;
    std::uint64_t order;  // scheduling order: ties fire first-scheduled first
    std::uint32_t slot;
    bool operator>(const DueTimer& o) const { return due != o.due ? due > o.due : order > o.order; }
  };
  // The pending calls of one operation of one component. Cancelling drops the entry; calls still queued then
  // meet a missing entry or a newer epoch when they come due, and are dropped.
  struct PendingCalls {
    int count = 0;
    std::uint64_t epoch = 0;
  };
  struct RoutineEntry {
    RoutineId id;
    std::uint64_t ownerId;
    Routine::Handle handle;
  };
  struct HostCall {
    std::string objectName, operation, argument;
  };
  struct FixedStepSystem {
    std::string name;
    int order;
    std::function<void()> step;
    bool removed = false;  // a snapshot taken for the running step may still hold it
  };

  void runHostCalls();
  void runFixedSteps();
  void runTimers();
  void runStarts();
  void runUpdates(const std::vector<Component*>& list, void (Component::*phase)(), std::string_view name);
  void runRoutines();
  void runDestruction();
  void runSceneActivation();
  void fireTimer(const DueTimer& due);
  std::uint32_t addTimer(Timer timer);
  void releaseTimer(std::uint32_t slot);
  PendingCalls* pendingFor(std::uint64_t componentId, const std::string& op);
  /// Resumes a routine; false when it has ended (and is destroyed).
  bool resumeRoutine(RoutineEntry& entry);
  bool routineDue(const RoutineEntry& entry) const;
  void destroyNow(SceneObject& object);
  void compactComponentLists();
  void unregister(Component& component);
  void activate(const std::string& name);
  Component* liveComponent(std::uint64_t id) const;

  EngineSettings settings_;
  // Declared first so it goes last: components close their network clients as the scenes go.
  std::unique_ptr<FrameService> network_;
  double time_ = 0.0;
  double deltaTime_;
  double fixedDeltaTime_;
  long frameCount_ = -1;
  double fixedTime_ = 0.0;
  long fixedSteps_ = 0;
  bool waitsForWorkers_ = false;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  std::unordered_map<std::string, SceneManager::Builder> builders_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  double asyncStartTime_ = 0.0;

  // Components in creation order, one list per frame callback holding those that override it; null where
  // destroyed, compacted at frame end. A component without an update costs the update phase nothing.
  std::vector<Component*> fixedUpdaters_;
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::unordered_map<std::uint64_t, Component*> byId_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> dormant_;  // not started: their objects were inactive when last looked at
  bool activationSeen_ = false;
  std::uint64_t nextComponentId_ = 1;

  std::vector<Timer> timers_;
  std::vector<std::uint32_t> freeTimerSlots_;
  std::priority_queue<DueTimer, std::vector<DueTimer>, std::greater<DueTimer>> dueTimers_;
  std::unordered_map<std::uint64_t, std::unordered_map<std::string, PendingCalls>> pendingCalls_;
  std::uint64_t nextTimerEpoch_ = 1;
  std::uint64_t nextTimerOrder_ = 1;

  std::vector<RoutineEntry> routines_;
  RoutineId nextRoutineId_ = 1;
  RoutineId runningRoutine_ = 0;
  std::uint64_t runningOwner_ = 0;
  bool stopRunningRoutine_ = false;

  std::vector<std::weak_ptr<SceneObject>> pendingDestroy_;
  std::deque<HostCall> hostCalls_;
  // Sorted by order, then by when they were added. Shared so that one removed while it runs stays alive.
  std::vector<std::shared_ptr<FixedStepSystem>> fixedSystems_;
};

}  // namespace rs
