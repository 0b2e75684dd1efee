// An object of a scene: a name, a tag, an active flag, a transform, children and components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneArena.h"

namespace rs {

class Scene;

class SceneObject : public std::enable_shared_from_this<SceneObject> {
  // What a frame reads of every object comes first, the transform right after it: a visit to an object (is it
  // alive, is it active, where is it) touches one or two cache lines, which counts in a scene of thousands.
  bool active_ = true;
  bool destroyed_ = false;
  // activeInHierarchy() as last worked out, and the count of hierarchy changes it was worked out at.
  mutable bool activeInHierarchy_ = false;
  mutable std::uint64_t activeWorkedOutAt_ = 0;
  SceneObject* parent_ = nullptr;

 public:
  /// Creates an object at the root of the scene being built or active (or under `parent`). The scene owns it.
  static SceneObject& create(const std::string& name, SceneObject* parent = nullptr);
  /// First active object of that name in the active scene or among persistent objects; null when none.
  static SceneObject* find(std::string_view name);
  /// First active object with that tag; null when none.
  static SceneObject* findWithTag(std::string_view tag);

  explicit SceneObject(std::string name);
  ~SceneObject();
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return active_; }
  /// Whether this object and all its parents are active. Worked out again only after an active flag or a parent
  /// changed somewhere, so asking every frame costs a comparison.
  bool activeInHierarchy() const {
    return activeWorkedOutAt_ == activeStateChanges_ ? activeInHierarchy_ : workOutActiveInHierarchy();
  }
  void setActive(bool active);

  // Transform. Local values are relative to the parent; world values combine the chain of parents.
  glm::vec3 localPosition{0.0f};
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale{1.0f};
  std::string tag = "Untagged";
  /// World position in world units.
  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  /// setPosition(world) then setRotation(rotation), looking at the parents once: a mover that sets both each frame.
  void setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation);
  /// Rotation as Euler angles in degrees (pitch x, heading y, roll z), world space.
  glm::vec3 eulerAngles() const;
  void setEulerAngles(const glm::vec3& degrees);
  /// Unit vector the object faces (its +z axis) in world space.
  glm::vec3 forward() const;
  /// Its local position, rotation and scale as one matrix, relative to the parent; made again only when one of them
  /// changed since the last call.
  glm::mat4 localMatrix() const;
  /// The parents' matrices times its own: object space to world space.
  glm::mat4 localToWorld() const;
  /// Whether this object and all its parents sit at the origin unturned and unscaled (plain containers), so that
  /// its world transform is its local one's parent-free form. The world getters and setters skip such chains.
  bool placesNothing() const;

  SceneObject* parent() const { return parent_; }
  /// A count that changes whenever an object anywhere changes parent or gains a component, so a lookup up the
  /// chain of parents (the rigid body a collider moves with) can be kept until it changes. Never 0.
  static std::uint64_t hierarchyVersion() { return hierarchyVersion_; }
  /// Moves the object under `parent` (null: to the root of its scene). Keeps the world pose when asked.
  void setParent(SceneObject* parent, bool worldPositionStays = true);
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  SceneObject* child(std::size_t index) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsLastSibling();
  /// Descendant by a child path ("Camera Offset/Main Camera"), inactive ones included; null when none.
  SceneObject* findChild(std::string_view path) const;
  /// Path from the scene root, names joined with "/".
  std::string path() const;

  /// Keeps the object (and its children) across scene loads; it becomes a root object if it was not.
  void markPersistent();
  bool isPersistent() const;
  /// Destroys the object at the end of this frame, or `delaySeconds` of clock time later.
  void destroy(double delaySeconds = 0.0);
  bool isDestroyed() const { return destroyed_; }
  Scene* scene() const { return scene_; }

  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto component = std::allocate_shared<T>(SceneAllocator<T>(), std::forward<Args>(args)...);
    T& ref = *component;
    component->frameCallbacks_ = Component::frameCallbacksOf<T>();
    attach(component);
    return ref;
  }
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (auto* t = getComponent<T>(); t && (includeInactive || activeInHierarchy())) return t;
    for (const auto& c : children_)
      if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out) const {
    if (auto* t = getComponent<T>()) out.push_back(t);
    for (const auto& c : children_) c->getComponentsInChildren(out);
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
  std::shared_ptr<Component> sharedComponent(const Component* c) const;

  /// Runs `op` on every component of this object that has it; false when none has it.
  bool sendMessage(std::string_view op, const std::string& argument = {});
  /// Runs `op` on this object and every descendant; no receiver is required.
  void broadcastMessage(std::string_view op, const std::string& argument = {});

  std::weak_ptr<SceneObject> weak() { return weak_from_this(); }

 private:
  friend class Component;
  friend class Engine;
  friend class Scene;
  void attach(std::shared_ptr<Component> component);
  std::vector<std::shared_ptr<SceneObject>>& siblings();
  std::shared_ptr<SceneObject> detach();

  bool workOutActiveInHierarchy() const;

  static inline std::uint64_t hierarchyVersion_ = 1;
  // Counts every change of an active flag or of a parent anywhere: an object's activeInHierarchy() worked out since
  // the last change still holds.
  static inline std::uint64_t activeStateChanges_ = 1;
  std::string name_;
  Scene* scene_ = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
  // The last local matrix made and the values it was made from.
  struct LocalMatrix {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 matrix{1.0f};
    bool made = false;
  };
  mutable LocalMatrix localMatrix_;
};

/// A reference to an object that may be destroyed before the reference is used.
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(SceneObject* object)  // NOLINT
      : ref_(object ? object->weak() : std::weak_ptr<SceneObject>{}), raw_(object) {}
  ObjectRef(SceneObject& object) : ref_(object.weak()), raw_(&object) {}  // NOLINT
  /// The object, or null when it is gone or being destroyed. Main thread only: scene objects live and die there, so
  /// an object whose last owner has not let go of it is alive for the caller's step, without taking a share of it.
  SceneObject* get() const { return !ref_.expired() && !raw_->isDestroyed() ? raw_ : nullptr; }
  SceneObject* operator->() const { return get(); }
  SceneObject& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ObjectRef& other) const { return get() == other.get(); }
  /// Where the object is or was, without looking at it: for asking memory for it ahead of a visit.
  const void* address() const { return raw_; }

 private:
  std::weak_ptr<SceneObject> ref_;
  SceneObject* raw_ = nullptr;  // valid while `ref_` has not expired
};

/// A reference to a component that may be destroyed before the reference is used; checking it costs O(1).
template <class T>
class ComponentRef {
 public:
  ComponentRef() = default;
  ComponentRef(T* component) {  // NOLINT
    if (!component) return;
    owner_ = component->object().weak();
    ownerRaw_ = &component->object();
    component_ = component->weak_from_this();
    raw_ = component;
  }
  /// The component, or null when it or its object is gone or being destroyed. Main thread only, as ObjectRef.
  T* get() const {
    if (owner_.expired() || ownerRaw_->isDestroyed() || component_.expired()) return nullptr;
    return raw_->isDestroyed() ? nullptr : raw_;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ComponentRef& other) const { return get() == other.get(); }
  /// Where the component and its object are or were, without looking at them: for asking memory for them ahead of
  /// a visit.
  const void* address() const { return raw_; }
  const void* ownerAddress() const { return ownerRaw_; }

 private:
  std::weak_ptr<SceneObject> owner_;
  SceneObject* ownerRaw_ = nullptr;  // valid while `owner_` has not expired
  std::weak_ptr<Component> component_;
  T* raw_ = nullptr;  // the component's own type, valid while `component_` is alive
};

}  // namespace rs
