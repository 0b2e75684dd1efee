// The class-level reference to a class's live component (`MainCanvas::Instance`), set and cleared the same way
// for every class that publishes one.
#pragma once

#include "platform/core/SceneObject.h"

namespace rs {

/// Holds the component that a class publishes as its instance. It empties itself when that component or its object
/// is destroyed (checked in O(1) on every use), so it never points at a component that is gone, and a newer
/// component that publishes itself replaces an older one.
template <class T>
class InstanceRef {
 public:
  /// Makes `component` the instance (null clears it).
  void publish(T* component) { ref_ = ComponentRef<T>(component); }
  /// Clears the instance if it is `component`: a component that goes leaves a newer instance in place.
  void withdraw(const T* component) {
    if (ref_.get() == component) ref_ = {};
  }
  void clear() { ref_ = {}; }

  /// The live instance, or null.
  T* get() const { return ref_.get(); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* component) const { return get() == component; }

 private:
  ComponentRef<T> ref_;
};

}  // namespace rs
