#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/HostChannel.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

namespace rs {
namespace {

Engine* g_engine = nullptr;
// Clock comparisons allow for the rounding of sums of frame times.
constexpr double kEpsilon = 1e-9;
constexpr double kDefaultFixedDeltaTime = 0.02;
// How many components ahead a frame phase asks memory for.
constexpr std::size_t kPrefetchAhead = 8;

double validFixedDeltaTime(double seconds) {
  return std::isfinite(seconds) && seconds > 0.0 ? seconds : kDefaultFixedDeltaTime;
}

}  // namespace

Engine::Engine(EngineSettings settings)
    : settings_(settings),
      deltaTime_(1.0 / std::max(1, settings.framesPerSecond)),
      fixedDeltaTime_(validFixedDeltaTime(settings.fixedDeltaTime)),
      active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  assert(g_engine == nullptr && "one engine per process at a time");
  g_engine = this;
  Random::seed(settings.seed);
  Resources::clear();
  Input::reset();
}

Engine::~Engine() {
  // Destroy every object first so components can still reach the engine in onDestroy.
  for (auto* scene : {active_.get(), persistent_.get()}) {
    auto roots = scene->roots_;
    for (auto& root : roots) destroyNow(*root);
  }
  for (auto& entry : routines_)
    if (entry.handle) entry.handle.destroy();
  routines_.clear();
  Resources::clear();
  g_engine = nullptr;
}

Engine& Engine::get() {
  assert(g_engine);
  return *g_engine;
}

bool Engine::exists() { return g_engine != nullptr; }

void Engine::guarded(std::string_view type, std::string_view operation, const std::function<void()>& fn) {
  LogScope scope(type, operation);
  try {
    fn();
  } catch (const std::exception& e) {
    Log::exception(e.what());
  } catch (...) {
    Log::exception("unknown failure");
  }
}

// The frame order, written down once:
//   1. clock advance            5. update
//   2. host calls (queued)      6. step routines whose wait is over
//   3. network (below)          7. lateUpdate
//   4. due fixed steps (fixedUpdate, then the fixed-step systems in order: trigger entries), then due timed calls
//   8. destruction and scene activation
// The network phase advances every HTTP transfer and socket without waiting, then runs network completions and
// room events from one queue, in arrival order.
// Components created since the last frame start before the fixed steps; those created later in the frame start
// before update.
void Engine::frame() {
  ++frameCount_;
  time_ = static_cast<double>(frameCount_) * deltaTime_;
  Input::beginFrame();
  runHostCalls();
  if (network_) network_->poll();
  runStarts();
  runFixedSteps();
  runTimers();
  runStarts();
  runUpdates(updaters_, &Component::update, "update");
  runRoutines();
  runUpdates(lateUpdaters_, &Component::lateUpdate, "lateUpdate");
  runDestruction();
  runSceneActivation();
}

void Engine::runUntil(double seconds) {
  if (frameCount_ < 0) frame();
  while (time_ + kEpsilon < seconds) frame();
}

void Engine::runHostCalls() {
  // Calls queued while these run wait for the next frame, so a call that queues another cannot loop.
  std::deque<HostCall> calls = std::move(hostCalls_);
  hostCalls_.clear();
  for (HostCall& call : calls) {
    SceneObject* target = SceneObject::find(call.objectName);
    if (!target) {
      Log::warning("host call to a missing object: " + call.objectName.substr(0, 64));
      continue;
    }
    bool handled = false;
    auto components = target->components();
    for (const auto& c : components) {
      if (!c->hasOperation(call.operation)) continue;
      handled = true;
      guarded(c->typeName(), call.operation, [&] { c->callOperation(call.operation, call.argument); });
    }
    if (!handled) Log::warning("host call to a missing operation: " + call.operation.substr(0, 64));
  }
}

void Engine::runStarts() {
  if (activationSeen_) {
    activationSeen_ = false;
    pendingStart_.insert(pendingStart_.end(), dormant_.begin(), dormant_.end());
    dormant_.clear();
  }
  // start() may create components or activate objects: keep going until nothing new can start.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (Component* c : batch) {
      if (c->destroyed_ || c->started_) continue;
      if (!c->object().activeInHierarchy()) {
        dormant_.push_back(c);  // starts once its object is active
        continue;
      }
      c->started_ = true;
      guarded(c->typeName(), "start", [c] { c->start(); });
    }
    if (activationSeen_) {
      activationSeen_ = false;
      pendingStart_.insert(pendingStart_.end(), dormant_.begin(), dormant_.end());
      dormant_.clear();
    }
  }
}

void Engine::addFixedStepSystem(std::string name, int order, std::function<void()> step) {
  removeFixedStepSystem(name);
  auto system = std::make_shared<FixedStepSystem>(FixedStepSystem{std::move(name), order, std::move(step)});
  // After every system of the same order: equal orders run in the order added.
  const auto at = std::upper_bound(fixedSystems_.begin(), fixedSystems_.end(), order,
                                   [](int o, const auto& s) { return o < s->order; });
  fixedSystems_.insert(at, std::move(system));
}

bool Engine::removeFixedStepSystem(std::string_view name) {
  auto it = std::find_if(fixedSystems_.begin(), fixedSystems_.end(), [&](const auto& s) { return s->name == name; });
  if (it == fixedSystems_.end()) return false;
  (*it)->removed = true;
  fixedSystems_.erase(it);
  return true;
}

bool Engine::hasFixedStepSystem(std::string_view name) const {
  return std::any_of(fixedSystems_.begin(), fixedSystems_.end(), [&](const auto& s) { return s->name == name; });
}

void Engine::runFixedSteps() {
  while (fixedTime_ + fixedDeltaTime_ <= time_ + kEpsilon) {
    fixedTime_ = static_cast<double>(++fixedSteps_) * fixedDeltaTime_;
    runUpdates(fixedUpdaters_, &Component::fixedUpdate, "fixedUpdate");
    // The systems of this step are those present now: one added by another joins from the next step.
    const auto systems = fixedSystems_;
    for (const auto& system : systems)
      if (!system->removed) guarded(system->name, "fixedStep", system->step);
  }
}

void Engine::runUpdates(const std::vector<Component*>& list, void (Component::*phase)(), std::string_view name) {
  // Components added during the phase are beyond `count`; they have not started yet anyway.
  const std::size_t count = list.size();
  // One scope for the phase, named after each component as its turn comes: a failure is reported as that
  // component's, and the phase costs one push instead of one per component.
  LogScope scope({}, name);
  for (std::size_t i = 0; i < count; ++i) {
    // The components lie wherever they were made: asking for one a few turns ahead overlaps its wait for memory
    // with this turn's work, which keeps the cost per component flat in scenes of thousands.
    if (i + kPrefetchAhead < count) __builtin_prefetch(list[i + kPrefetchAhead]);
    // Its object too, once the component asked for earlier has come: most updates move or read their object.
    if (i + kPrefetchAhead / 2 < count)
      if (const Component* soon = list[i + kPrefetchAhead / 2]) __builtin_prefetch(soon->object_);
    Component* c = list[i];
    if (!c || !c->started_ || !c->isActiveAndEnabled()) continue;
    scope.setType(c->typeName());
    try {
      (c->*phase)();
    } catch (const std::exception& e) {
      Log::exception(e.what());
    } catch (...) {
      Log::exception("unknown failure");
    }
  }
}

void Engine::registerComponent(Component& component) {
  component.id_ = nextComponentId_++;
  if (component.frameCallbacks_ & Component::kFixedUpdate) fixedUpdaters_.push_back(&component);
  if (component.frameCallbacks_ & Component::kUpdate) updaters_.push_back(&component);
  if (component.frameCallbacks_ & Component::kLateUpdate) lateUpdaters_.push_back(&component);
  byId_[component.id_] = &component;
  pendingStart_.push_back(&component);
}

Component* Engine::liveComponent(std::uint64_t id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : it->second;
}

std::uint32_t Engine::addTimer(Timer timer) {
  if (freeTimerSlots_.empty()) {
    timers_.push_back(std::move(timer));
    return static_cast<std::uint32_t>(timers_.size() - 1);
  }
  const std::uint32_t slot = freeTimerSlots_.back();
  freeTimerSlots_.pop_back();
  timers_[slot] = std::move(timer);
  return slot;
}

void Engine::releaseTimer(std::uint32_t slot) {
  timers_[slot] = Timer{};
  freeTimerSlots_.push_back(slot);
}

void Engine::scheduleTimer(Component& owner, const std::string& op, double delay, double rate) {
  PendingCalls& pending = pendingCalls_[owner.id_][op];
  if (pending.count++ == 0) pending.epoch = nextTimerEpoch_++;
  const std::uint32_t slot = addTimer({owner.id_, op, rate, pending.epoch, nullptr});
  dueTimers_.push({time_ + std::max(0.0, delay), nextTimerOrder_++, slot});
}

void Engine::scheduleAction(double delay, std::function<void()> action) {
  const std::uint32_t slot = addTimer({0, {}, 0.0, 0, std::move(action)});
  dueTimers_.push({time_ + std::max(0.0, delay), nextTimerOrder_++, slot});
}

void Engine::cancelTimers(std::uint64_t componentId, const std::string* op) {
  auto it = pendingCalls_.find(componentId);
  if (it == pendingCalls_.end()) return;
  if (op) it->second.erase(*op);
  if (!op || it->second.empty()) pendingCalls_.erase(it);
}

Engine::PendingCalls* Engine::pendingFor(std::uint64_t componentId, const std::string& op) {
  auto it = pendingCalls_.find(componentId);
  if (it == pendingCalls_.end()) return nullptr;
  auto calls = it->second.find(op);
  return calls == it->second.end() ? nullptr : &calls->second;
}

bool Engine::hasTimer(std::uint64_t componentId, const std::string& op) const {
  auto it = pendingCalls_.find(componentId);
  return it != pendingCalls_.end() && it->second.contains(op);
}

void Engine::runTimers() {
  // Timers scheduled while this phase runs wait for the next frame, so a call that re-arms itself cannot loop.
  // They are set aside, not left on top, so they cannot hold back older calls that are due later.
  const std::uint64_t orderLimit = nextTimerOrder_;
  std::vector<DueTimer> nextFrame;
  while (!dueTimers_.empty()) {
    const DueTimer top = dueTimers_.top();
    if (top.due > time_ + kEpsilon) break;
    dueTimers_.pop();
    if (top.order >= orderLimit) {
      nextFrame.push_back(top);
      continue;
    }
    fireTimer(top);
  }
  for (const DueTimer& t : nextFrame) dueTimers_.push(t);
}

void Engine::fireTimer(const DueTimer& due) {
  Timer& timer = timers_[due.slot];
  if (timer.action) {
    auto action = std::move(timer.action);
    releaseTimer(due.slot);
    guarded("Engine", "delayed", action);
    return;
  }
  Component* owner = liveComponent(timer.componentId);
  PendingCalls* pending = pendingFor(timer.componentId, timer.op);
  if (!owner || !pending || pending->epoch != timer.epoch) {
    releaseTimer(due.slot);  // cancelled, or its component is gone
    return;
  }
  // The call may schedule more timers, which can move the slots: it runs on a copy of the name.
  const std::string op = timer.op;
  if (timer.rate > 0.0) {
    dueTimers_.push({due.due + timer.rate, nextTimerOrder_++, due.slot});
  } else {
    releaseTimer(due.slot);
    if (--pending->count == 0) cancelTimers(owner->id_, &op);
  }
  guarded(owner->typeName(), op, [&] {
    if (!owner->callOperation(op, {})) Log::warning("timed call to a missing operation: " + op);
  });
}

RoutineId Engine::startRoutine(Component& owner, Routine routine) {
  if (!routine.valid()) return 0;
  RoutineEntry entry{nextRoutineId_++, owner.id_, routine.release()};
  const RoutineId id = entry.id;
  if (resumeRoutine(entry)) routines_.push_back(entry);
  return id;
}

bool Engine::resumeRoutine(RoutineEntry& entry) {
  auto& promise = entry.handle.promise();
  promise.wait = RoutineWait{};
  const RoutineId outer = runningRoutine_;
  const std::uint64_t outerOwner = runningOwner_;
  const bool outerStop = stopRunningRoutine_;
  runningRoutine_ = entry.id;
  runningOwner_ = entry.ownerId;
  stopRunningRoutine_ = false;
  entry.handle.resume();
  const bool stop = stopRunningRoutine_;
  runningRoutine_ = outer;
  runningOwner_ = outerOwner;
  stopRunningRoutine_ = outerStop;
  if (promise.failure) {
    try {
      std::rethrow_exception(promise.failure);
    } catch (const std::exception& e) {
      Log::exception(e.what());
    } catch (...) {
      Log::exception("unknown failure in a routine");
    }
  }
  if (entry.handle.done() || stop || promise.failure) {
    entry.handle.destroy();
    entry.handle = {};
    return false;
  }
  return true;
}

bool Engine::routineDue(const RoutineEntry& entry) const {
  const auto& wait = entry.handle.promise().wait;
  switch (wait.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::Seconds: return time_ + kEpsilon >= wait.untilTime;
    case RoutineWait::Kind::Frames: return frameCount_ >= wait.untilFrame;
    case RoutineWait::Kind::Condition: return !wait.condition || wait.condition();
  }
  return true;
}

void Engine::runRoutines() {
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!routines_[i].handle) continue;
    Component* owner = liveComponent(routines_[i].ownerId);
    if (!owner) continue;
    LogScope scope(owner->typeName(), "routine");
    bool due = false;
    bool failed = false;
    try {
      due = routineDue(routines_[i]);
    } catch (const std::exception& e) {
      Log::exception(e.what());
      failed = true;
    } catch (...) {
      Log::exception("unknown failure in a routine");
      failed = true;
    }
    if (failed) {
      // A wait that cannot be decided never ends: the routine ends here, like one that throws.
      routines_[i].handle.destroy();
      routines_[i].handle = {};
      continue;
    }
    if (!due) continue;
    RoutineEntry entry = routines_[i];
    routines_[i].handle = {};
    if (resumeRoutine(entry)) routines_[i].handle = entry.handle;
  }
  std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
}

void Engine::stopRoutine(RoutineId id) {
  if (id == runningRoutine_) {
    stopRunningRoutine_ = true;
    return;
  }
  for (auto& entry : routines_) {
    if (entry.id != id || !entry.handle) continue;
    entry.handle.destroy();
    entry.handle = {};
  }
}

bool Engine::isRoutineRunning(RoutineId id) const {
  if (id != 0 && id == runningRoutine_) return true;
  for (const auto& entry : routines_)
    if (entry.id == id && entry.handle) return true;
  return false;
}

void Engine::stopRoutines(std::uint64_t componentId) {
  for (auto& entry : routines_) {
    if (entry.ownerId != componentId || !entry.handle) continue;
    entry.handle.destroy();
    entry.handle = {};
  }
  // The routine running now, if it is this component's, ends when it next suspends.
  if (runningRoutine_ != 0 && runningOwner_ == componentId) stopRunningRoutine_ = true;
}

void Engine::requestDestroy(SceneObject& object) { pendingDestroy_.push_back(object.weak()); }

void Engine::runDestruction() {
  while (!pendingDestroy_.empty()) {
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& weak : batch)
      if (auto object = weak.lock(); object && !object->destroyed_) destroyNow(*object);
  }
  compactComponentLists();
}

void Engine::compactComponentLists() {
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) std::erase(*list, nullptr);
}

void Engine::unregister(Component& component) {
  if (component.destroyed_) return;
  component.destroyed_ = true;
  cancelTimers(component.id_, nullptr);
  stopRoutines(component.id_);
  byId_.erase(component.id_);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_})
    std::replace(list->begin(), list->end(), &component, static_cast<Component*>(nullptr));
  std::erase(pendingStart_, &component);
  std::erase(dormant_, &component);
}

void Engine::destroyNow(SceneObject& object) {
  auto keep = object.shared_from_this();
  object.destroyed_ = true;
  // onDestroy may give the dying object new children or components; they go with it, or they would be freed
  // with it while still registered.
  bool more = true;
  while (more) {
    for (auto& child : std::vector(object.children_)) destroyNow(*child);
    for (auto& c : std::vector(object.components_)) {
      if (c->destroyed_) continue;
      guarded(c->typeName(), "onDestroy", [&] { c->onDestroy(); });
      unregister(*c);
    }
    more = !object.children_.empty() || std::any_of(object.components_.begin(), object.components_.end(),
                                                     [](const auto& c) { return !c->destroyed_; });
  }
  object.detach();
}

void Engine::requestScene(const std::string& name, std::shared_ptr<AsyncOperation> operation) {
  if (operation) {
    pendingAsync_ = std::move(operation);
    asyncStartTime_ = time_;
    pendingScene_.clear();
    return;
  }
  pendingScene_ = name;
  pendingAsync_.reset();
}

void Engine::runSceneActivation() {
  if (pendingAsync_) {
    auto& op = *pendingAsync_;
    const double elapsed = time_ - asyncStartTime_;
    op.progress = static_cast<float>(std::min(0.9, 0.9 * elapsed / SceneManager::kBackgroundLoadSeconds));
    if (op.progress >= 0.9f && op.allowSceneActivation) {
      auto finished = std::move(pendingAsync_);
      const std::string name = finished->sceneName;
      activate(name);
      finished->progress = 1.0f;
      finished->isDone = true;
    }
    return;
  }
  if (pendingScene_.empty()) return;
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  activate(name);
}

void Engine::activate(const std::string& name) {
  // Objects that onDestroy makes while the old scene goes land in it too, and go with it.
  while (!active_->roots_.empty()) {
    auto roots = active_->roots_;
    for (auto& root : roots) destroyNow(*root);
  }
  compactComponentLists();
  auto next = std::make_unique<Scene>(name);
  building_ = next.get();
  auto it = builders_.find(name);
  if (it != builders_.end()) guarded("SceneManager", name, it->second);
  building_ = nullptr;
  active_ = std::move(next);
  if (onSceneActivated) guarded("SceneManager", "activated", [&] { onSceneActivated(name); });
}

void Engine::queueHostCall(std::string objectName, std::string operation, std::string argument) {
  hostCalls_.push_back({std::move(objectName), std::move(operation), std::move(argument)});
}

}  // namespace rs
