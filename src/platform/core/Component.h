// A behaviour attached to a scene object, with named operations, timed calls and step routines.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Routine.h"

namespace rs {

class SceneObject;

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  /// The object this component is attached to; valid for the component's whole life.
  SceneObject& object() const { return *object_; }
  /// Class name used in log traces and dumps.
  virtual std::string_view typeName() const { return "Component"; }

  // Life cycle, called by the engine on the main thread.
  virtual void awake() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(SceneObject& /*other*/) {}
  virtual void onDestroy() {}
  // Pointer events on the widget object this component sits on.
  virtual void onPointerDown() {}
  virtual void onPointerUp() {}
  virtual void onPointerExit() {}

  /// Runs the operation `name` with one text argument; false when this class has no such operation.
  virtual bool callOperation(std::string_view name, const std::string& argument);
  virtual bool hasOperation(std::string_view name) const;

  bool enabled = true;
  /// True when enabled and the object is active in the hierarchy. The object's state is read again only after an
  /// active flag or a parent changed somewhere, so the frame's phases, which ask every component, visit no object
  /// while nothing changed.
  bool isActiveAndEnabled() const;

  /// Calls operation `op` once, `delaySeconds` of clock time from now.
  void invoke(const std::string& op, double delaySeconds);
  /// Calls operation `op` first after `delaySeconds`, then every `rateSeconds`.
  void invokeRepeating(const std::string& op, double delaySeconds, double rateSeconds);
  /// Cancels every pending timed call of `op` on this component.
  void cancelInvoke(const std::string& op);
  /// Cancels every pending timed call of this component.
  void cancelInvoke();
  /// Whether a timed call of `op` is pending.
  bool isInvoking(const std::string& op) const;

  /// Starts a step routine owned by this component: it runs up to its first wait now and ends with the component.
  RoutineId startRoutine(Routine routine);
  /// Stops one routine of this component (no effect if it has ended).
  void stopRoutine(RoutineId id);
  /// Stops every routine of this component.
  void stopAllRoutines();

  /// Identity that stays unique for the run, for weak references.
  std::uint64_t componentId() const { return id_; }
  /// True once the engine has destroyed the component (its object is going or gone).
  bool isDestroyed() const { return destroyed_; }

 private:
  friend class SceneObject;
  friend class Engine;
  // The frame callbacks a class overrides; the engine calls only those. An override that cannot be named from
  // here (private or overloaded) counts as one.
  enum FrameCallback : unsigned { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };
  template <class T>
  static constexpr unsigned frameCallbacksOf() {
    using Inherited = void (Component::*)();
    unsigned mask = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::fixedUpdate), Inherited>; }) mask |= kFixedUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::update), Inherited>; }) mask |= kUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::lateUpdate), Inherited>; }) mask |= kLateUpdate;
    return mask;
  }

  SceneObject* object_ = nullptr;
  std::uint64_t id_ = 0;
  unsigned frameCallbacks_ = kFixedUpdate | kUpdate | kLateUpdate;
  bool started_ = false;
  bool destroyed_ = false;
  // The object's activeInHierarchy() as last read, and the count of hierarchy changes it was read at.
  mutable bool objectActive_ = false;
  mutable std::uint64_t objectActiveAt_ = 0;
};

/// One entry of a class's table of named operations.
template <class T>
struct Operation {
  std::string_view name;
  std::function<void(T&, const std::string&)> run;
};

/// Base for components whose operations are named: `T::operations()` returns the class's one table and
/// `T::kTypeName` its class name.
template <class T>
class Behaviour : public Component {
 public:
  std::string_view typeName() const override { return T::kTypeName; }
  bool callOperation(std::string_view name, const std::string& argument) override {
    for (const auto& op : T::operations()) {
      if (op.name == name) {
        op.run(static_cast<T&>(*this), argument);
        return true;
      }
    }
    return false;
  }
  bool hasOperation(std::string_view name) const override {
    for (const auto& op : T::operations())
      if (op.name == name) return true;
    return false;
  }
};

}  // namespace rs
