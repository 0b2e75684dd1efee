/*
 * Implements the part of a component that leans on the engine: timers and routines are handed over
 * under the component's id, and the active check caches the object's state.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace rs {

Component::~Component() = default;

bool Component::callOperation(std::string_view, const std::string&) { return false; }
bool Component::hasOperation(std::string_view) const { return false; }

bool Component::isActiveAndEnabled() const {
  if (!enabled || !object_) return false;
  const std::uint64_t changes = SceneObject::activeStateChanges_;
  // Only the object's state is cached against the change counter; enabled is tested on every call,
  // so switching it takes effect at once.
  if (objectActiveAt_ != changes) {
    objectActive_ = object_->activeInHierarchy();
    objectActiveAt_ = changes;
  }
  return objectActive_;
}

void Component::invoke(const std::string& op, double delaySeconds) {
  // A rate of 0 marks a call that does not repeat.
  Engine::get().scheduleTimer(*this, op, delaySeconds, 0.0);
}

void Component::invokeRepeating(const std::string& op, double delaySeconds, double rateSeconds) {
  Engine::get().scheduleTimer(*this, op, delaySeconds, rateSeconds);
}

void Component::cancelInvoke(const std::string& op) { Engine::get().cancelTimers(id_, &op); }
// Null in place of a name selects every operation's timers.
void Component::cancelInvoke() { Engine::get().cancelTimers(id_, nullptr); }
bool Component::isInvoking(const std::string& op) const { return Engine::get().hasTimer(id_, op); }

RoutineId Component::startRoutine(Routine routine) {
  // A destroyed component starts nothing and gets id 0.
  if (destroyed_) return 0;
  return Engine::get().startRoutine(*this, std::move(routine));
}

void Component::stopRoutine(RoutineId id) { Engine::get().stopRoutine(id); }
void Component::stopAllRoutines() { Engine::get().stopRoutines(id_); }

}  // namespace rs
