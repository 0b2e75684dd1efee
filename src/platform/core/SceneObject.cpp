#include "platform/core/SceneObject.h"

#include <algorithm>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "platform/core/BitEqual.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

namespace rs {

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject& SceneObject::create(const std::string& name, SceneObject* parent) {
  auto object = std::allocate_shared<SceneObject>(SceneAllocator<SceneObject>(), name);
  SceneObject& ref = *object;
  if (parent) {
    ref.parent_ = parent;
    ref.scene_ = parent->scene_;
    parent->children_.push_back(std::move(object));
  } else {
    Scene& scene = Engine::get().creationScene();
    ref.scene_ = &scene;
    scene.roots_.push_back(std::move(object));
  }
  return ref;
}

SceneObject* SceneObject::find(std::string_view name) {
  auto& engine = Engine::get();
  if (auto* found = engine.activeScene().find(std::string(name))) return found;
  return engine.persistentScene().find(std::string(name));
}

namespace {

SceneObject* findTag(const SceneObject& object, std::string_view tag) {
  if (!object.activeInHierarchy() || object.isDestroyed()) return nullptr;
  if (object.tag == tag) return const_cast<SceneObject*>(&object);
  for (const auto& child : object.children())
    if (auto* found = findTag(*child, tag)) return found;
  return nullptr;
}

}  // namespace

SceneObject* SceneObject::findWithTag(std::string_view tag) {
  auto& engine = Engine::get();
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (const auto& root : scene->roots())
      if (auto* found = findTag(*root, tag)) return found;
  return nullptr;
}

void SceneObject::setActive(bool active) {
  // Components waiting on an inactive object are looked at again only after something became active.
  if (active && !active_) Engine::get().noteActivation();
  if (active != active_) ++activeStateChanges_;
  active_ = active;
}

bool SceneObject::workOutActiveInHierarchy() const {
  bool active = true;
  for (const SceneObject* o = this; o && active; o = o->parent_) active = o->active_;
  activeInHierarchy_ = active;
  activeWorkedOutAt_ = activeStateChanges_;
  return active;
}

glm::mat4 SceneObject::localMatrix() const {
  LocalMatrix& m = localMatrix_;
  if (m.made && bitEqual(m.position, localPosition) && bitEqual(m.rotation, localRotation) &&
      bitEqual(m.scale, localScale))
    return m.matrix;
  m.position = localPosition;
  m.rotation = localRotation;
  m.scale = localScale;
  m.matrix = glm::translate(glm::mat4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
             glm::scale(glm::mat4(1.0f), localScale);
  m.made = true;
  return m.matrix;
}

bool SceneObject::placesNothing() const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (o->localPosition != glm::vec3(0.0f) || o->localRotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f) ||
        o->localScale != glm::vec3(1.0f))
      return false;
  }
  return true;
}

// A parent chain of plain containers transforms nothing: the results are the same, without the matrix work (riders
// under a rider box, icons under a list).
glm::mat4 SceneObject::localToWorld() const {
  const glm::mat4 local = localMatrix();
  return parent_ && !parent_->placesNothing() ? parent_->localToWorld() * local : local;
}

glm::vec3 SceneObject::position() const {
  if (!parent_ || parent_->placesNothing()) return localPosition;
  return glm::vec3(parent_->localToWorld() * glm::vec4(localPosition, 1.0f));
}

void SceneObject::setPosition(const glm::vec3& world) {
  if (!parent_ || parent_->placesNothing()) {
    localPosition = world;
    return;
  }
  localPosition = glm::vec3(glm::inverse(parent_->localToWorld()) * glm::vec4(world, 1.0f));
}

glm::quat SceneObject::rotation() const {
  return parent_ && !parent_->placesNothing() ? parent_->rotation() * localRotation : localRotation;
}

void SceneObject::setRotation(const glm::quat& world) {
  localRotation = parent_ && !parent_->placesNothing() ? glm::inverse(parent_->rotation()) * world : world;
}

void SceneObject::setPositionAndRotation(const glm::vec3& world, const glm::quat& rotation) {
  if (parent_ && !parent_->placesNothing()) {
    setPosition(world);
    setRotation(rotation);
    return;
  }
  localPosition = world;
  localRotation = rotation;
}

glm::vec3 SceneObject::eulerAngles() const {
  // The inverse of setEulerAngles: heading about y, then pitch about x, then roll about z.
  float heading = 0, pitch = 0, roll = 0;
  glm::extractEulerAngleYXZ(glm::mat4_cast(rotation()), heading, pitch, roll);
  return glm::degrees(glm::vec3(pitch, heading, roll));
}

void SceneObject::setEulerAngles(const glm::vec3& degrees) {
  // Heading about y first, then pitch about x, then roll about z, as a rider turns.
  const glm::vec3 r = glm::radians(degrees);
  const glm::quat q = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                      glm::angleAxis(r.z, glm::vec3(0, 0, 1));
  setRotation(q);
}

glm::vec3 SceneObject::forward() const { return glm::normalize(rotation() * glm::vec3(0, 0, 1)); }

std::vector<std::shared_ptr<SceneObject>>& SceneObject::siblings() {
  return parent_ ? parent_->children_ : scene_->roots_;
}

std::shared_ptr<SceneObject> SceneObject::detach() {
  if (!scene_ && !parent_) return shared_from_this();
  auto& list = siblings();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; });
  std::shared_ptr<SceneObject> self = it != list.end() ? *it : shared_from_this();
  if (it != list.end()) list.erase(it);
  parent_ = nullptr;
  ++hierarchyVersion_;
  ++activeStateChanges_;
  return self;
}

namespace {

void setSceneRecursive(SceneObject& object, Scene* scene, void (*assign)(SceneObject&, Scene*)) {
  assign(object, scene);
  for (const auto& child : object.children()) setSceneRecursive(*child, scene, assign);
}

}  // namespace

void SceneObject::setParent(SceneObject* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  for (SceneObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  Scene* scene = parent ? parent->scene_ : (scene_ ? scene_ : &Engine::get().creationScene());
  Engine::get().noteActivation();  // a new parent may make the object active in the hierarchy
  auto self = detach();
  parent_ = parent;
  ++hierarchyVersion_;
  ++activeStateChanges_;
  if (parent) {
    parent->children_.push_back(self);
  } else {
    scene->roots_.push_back(self);
  }
  setSceneRecursive(*this, scene, [](SceneObject& o, Scene* s) { o.scene_ = s; });
  if (worldPositionStays) {
    setPosition(worldPosition);
    setRotation(worldRotation);
  }
}

SceneObject* SceneObject::child(std::size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

int SceneObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void SceneObject::setSiblingIndex(int index) {
  auto& list = siblings();
  if (list.empty()) return;
  const auto last = static_cast<std::ptrdiff_t>(list.size() - 1);
  const auto at = list.begin() + std::clamp(static_cast<std::ptrdiff_t>(index), std::ptrdiff_t{0}, last);
  // A list being put in order asks for places near where its objects already are: look from there first.
  const auto isThis = [this](const auto& p) { return p.get() == this; };
  auto it = std::find_if(at, list.end(), isThis);
  if (it == list.end()) it = std::find_if(list.begin(), at, isThis);
  if (it == at) return;  // already there, or not among its siblings
  // Only the objects between the two places move, each by one.
  if (it > at) {
    std::rotate(at, it, it + 1);
  } else {
    std::rotate(it, it + 1, at + 1);
  }
}

void SceneObject::setAsLastSibling() { setSiblingIndex(static_cast<int>(siblings().size())); }

SceneObject* SceneObject::findChild(std::string_view path) const {
  const SceneObject* current = this;
  while (!path.empty() && current) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    for (const auto& c : current->children_)
      if (!c->destroyed_ && c->name_ == part) {
        next = c.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(current == this ? nullptr : current);
}

std::string SceneObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

void SceneObject::markPersistent() {
  if (destroyed_) return;
  Scene* persistent = &Engine::get().persistentScene();
  if (!parent_ && scene_ == persistent) return;
  // A child becoming a root keeps where it is in the world.
  const glm::vec3 worldPosition = position();
  const glm::quat worldRotation = rotation();
  auto self = detach();
  persistent->roots_.push_back(self);
  setSceneRecursive(*this, persistent, [](SceneObject& o, Scene* s) { o.scene_ = s; });
  localPosition = worldPosition;
  localRotation = worldRotation;
}

bool SceneObject::isPersistent() const { return scene_ == &Engine::get().persistentScene(); }

void SceneObject::destroy(double delaySeconds) {
  if (destroyed_) return;
  if (delaySeconds <= 0.0) {
    Engine::get().requestDestroy(*this);
    return;
  }
  auto weak = weak_from_this();
  Engine::get().scheduleAction(delaySeconds, [weak] {
    if (auto object = weak.lock()) object->destroy();
  });
}

void SceneObject::attach(std::shared_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(component);
  ++hierarchyVersion_;
  Engine::get().registerComponent(*component);
  Engine::guarded(component->typeName(), "awake", [&] { component->awake(); });
}

std::shared_ptr<Component> SceneObject::sharedComponent(const Component* c) const {
  for (const auto& p : components_)
    if (p.get() == c) return p;
  return nullptr;
}

bool SceneObject::sendMessage(std::string_view op, const std::string& argument) {
  bool handled = false;
  auto components = components_;
  for (const auto& c : components) {
    if (c->destroyed_ || !c->hasOperation(op)) continue;
    handled = true;
    Engine::guarded(c->typeName(), op, [&] { c->callOperation(op, argument); });
  }
  return handled;
}

void SceneObject::broadcastMessage(std::string_view op, const std::string& argument) {
  if (destroyed_) return;
  auto keep = shared_from_this();
  sendMessage(op, argument);
  auto children = children_;
  for (const auto& child : children) child->broadcastMessage(op, argument);
}

}  // namespace rs
