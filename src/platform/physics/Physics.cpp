#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/BitEqual.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace rs {
namespace {

// World poses of objects, each worked out once from its parent's and kept until `clear`. The sync of a pass reads
// them many times (a body and its colliders, siblings under one parent) while nothing moves an object, so a pass
// walks each chain of parents once. Every value is computed as SceneObject's own functions compute it, with the same
// shortcut for parents that place nothing; the matrix, which most colliders never need, is made on first request.
class PoseCache {
 public:
  struct Pose {
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};  // the product of the chain's scales, axis by axis, each taken without its sign
    bool activeInHierarchy = true;
    bool placesNothing = true;  // the object and every parent sit at the origin, unturned and unscaled
  };

  // Forgets every pose: objects may have moved since.
  void clear() {
    ++generation_;
    used_ = 0;
  }

  // The pose of `object` now, or as it was at its first look-up since `clear`. Valid until the next call.
  const Pose& of(const SceneObject& object) {
    if (const Slot* slot = find(object)) return slot->pose;
    // Room for the object and all its parents first, so no slot moves while the chain is filled in.
    std::size_t chain = 0;
    for (const SceneObject* o = &object; o; o = o->parent()) ++chain;
    while (2 * (used_ + chain) > slots_.size()) grow();
    return make(object);
  }

  // The local-to-world matrix of `object`, whose pose was looked up since `clear`.
  glm::mat4 localToWorld(const SceneObject& object) {
    Slot& slot = *find(object);
    if (slot.matrixMade) return slot.matrix;
    const SceneObject* parent = object.parent();
    slot.matrix = parent && !find(*parent)->pose.placesNothing ? localToWorld(*parent) * object.localMatrix()
                                                              : object.localMatrix();
    slot.matrixMade = true;
    return slot.matrix;
  }

 private:
  static constexpr std::size_t kFirstCapacity = 64;  // a power of two: 2^(64 − shift_)
  struct Slot {
    const SceneObject* object = nullptr;
    std::uint64_t generation = 0;  // a slot of an earlier generation is empty
    Pose pose;
    bool matrixMade = false;
    glm::mat4 matrix{1.0f};
  };

  static bool sitsAtOrigin(const SceneObject& object) {
    return object.localPosition == glm::vec3(0.0f) && object.localRotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f) &&
           object.localScale == glm::vec3(1.0f);
  }

  // The pose of `object`, made when missing; the table has room for it and its parents.
  const Pose& fill(const SceneObject& object) {
    if (const Slot* slot = find(object)) return slot->pose;
    return make(object);
  }

  // The pose of `object`, which has none yet, made from its parent's (made first when missing).
  const Pose& make(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    const Pose* up = parent ? &fill(*parent) : nullptr;
    Slot& slot = claim(object);
    Pose& pose = slot.pose;
    pose.activeInHierarchy = (!up || up->activeInHierarchy) && object.activeSelf();
    pose.scale = up ? up->scale * glm::abs(object.localScale) : glm::abs(object.localScale);
    if (!up || up->placesNothing) {
      pose.rotation = object.localRotation;
      pose.position = object.localPosition;
      pose.placesNothing = sitsAtOrigin(object);
      return pose;
    }
    pose.rotation = up->rotation * object.localRotation;
    pose.position = glm::vec3(localToWorld(*parent) * glm::vec4(object.localPosition, 1.0f));
    pose.placesNothing = false;
    return pose;
  }

  // Fibonacci hashing: the top bits of the address times 2^64 / φ.
  std::size_t home(const SceneObject& object) const {
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&object));
    return static_cast<std::size_t>((bits * 0x9e3779b97f4a7c15ull) >> shift_);
  }

  Slot* find(const SceneObject& object) {
    for (std::size_t i = home(object);; i = (i + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[i];
      if (slot.generation != generation_) return nullptr;
      if (slot.object == &object) return &slot;
    }
  }

  // A free slot for `object`, marked as of this generation.
  Slot& claim(const SceneObject& object) {
    std::size_t i = home(object);
    while (slots_[i].generation == generation_) i = (i + 1) & (slots_.size() - 1);
    slots_[i].object = &object;
    slots_[i].generation = generation_;
    slots_[i].matrixMade = false;
    ++used_;
    return slots_[i];
  }

  void grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    --shift_;
    used_ = 0;
    for (const Slot& slot : old)
      if (slot.generation == generation_) {
        Slot& moved = claim(*slot.object);
        moved.pose = slot.pose;
        moved.matrixMade = slot.matrixMade;
        moved.matrix = slot.matrix;
      }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(kFirstCapacity);
  std::size_t used_ = 0;
  int shift_ = 58;
  std::uint64_t generation_ = 1;
};

struct State {
  PhysicsWorld world;
  PoseCache poses;  // valid while a pass syncs the world with the objects
  std::vector<Collider*> colliders;  // registration order, which is also the creation order of their shapes
  std::vector<Rigidbody*> bodies;
};

// The state lives as long as the engine's fixed-step system holds it, so a new engine starts with a new world.
std::weak_ptr<State> g_state;

std::shared_ptr<State> liveState() {
  if (!Engine::exists()) return nullptr;
  auto state = g_state.lock();
  if (!state) {
    Physics::install();
    state = g_state.lock();
  }
  return state;
}

bool isWithin(const SceneObject& object, const SceneObject& ancestor) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

struct Entry {
  ObjectRef self, selfBody, other;
};

void deliver(const Entry& entry) {
  SceneObject* other = entry.other.get();
  if (!other) return;
  for (const ObjectRef& ref : {entry.self, entry.selfBody}) {
    SceneObject* receiver = ref.get();
    if (!receiver) continue;
    auto keep = receiver->shared_from_this();
    // As in the engines scenes are written for, every component hears it, disabled ones included.
    const auto components = receiver->components();
    for (const auto& c : components)
      Engine::guarded(c->typeName(), "onTriggerEnter", [&] { c->onTriggerEnter(*other); });
  }
}

Entry entryFor(const Collider& self, const Collider& other) {
  const Rigidbody* body = self.attachedRigidbody();
  SceneObject* bodyObject = body ? &body->object() : nullptr;
  return {ObjectRef(self.object()), ObjectRef(bodyObject != &self.object() ? bodyObject : nullptr),
          ObjectRef(other.object())};
}

Collider* colliderIn(const State& state, ShapeId shape) {
  for (Collider* c : state.colliders)
    if (c->shapeId() == shape) return c;
  return nullptr;
}

}  // namespace

// Keeps the components' shapes and bodies in step with their objects.
struct PhysicsLink {
  static void createBody(PhysicsWorld& world, Rigidbody& rb) {
    BodyDef def = defaultBodyDef();
    def.type = rb.effectiveType();
    def.position = rb.object().position();
    def.rotation = rb.object().rotation();
    rb.body_ = world.createBody(def);
    rb.syncedPosition_ = def.position;
    rb.syncedRotation_ = def.rotation;
  }

  // The fields a scene may have changed since the last step; false when the body is stale.
  static bool pushSettings(PhysicsWorld& world, const Rigidbody& rb) {
    BodyDef def = defaultBodyDef();
    def.type = rb.effectiveType();
    def.gravityScale = rb.gravityScale;
    def.linearDamping = rb.linearDamping;
    def.angularDamping = rb.angularDamping;
    def.mass = rb.mass;
    return world.setBodyProperties(rb.body_, def);
  }

  // Places the body where its object is now: not swept from where it was.
  static void place(PhysicsWorld& world, Rigidbody& rb) {
    rb.syncedPosition_ = rb.object().position();
    rb.syncedRotation_ = rb.object().rotation();
    world.setTransform(rb.body_, rb.syncedPosition_, rb.syncedRotation_);
  }

  static void syncBody(PhysicsWorld& world, Rigidbody& rb, PoseCache& poses) {
    if (!pushSettings(world, rb)) {
      createBody(world, rb);
      pushSettings(world, rb);
    }
    SceneObject& object = rb.object();
    const PoseCache::Pose& pose = poses.of(object);
    world.setBodyEnabled(rb.body_, pose.activeInHierarchy && !object.isDestroyed());
    rb.followed_ = false;
    const glm::vec3 position = pose.position;
    const glm::quat rotation = pose.rotation;
    if (position == rb.syncedPosition_ && rotation == rb.syncedRotation_) return;
    // The object was moved by code: a dynamic body is placed there, the others move there during the step.
    if (rb.effectiveType() == BodyType::Dynamic) {
      place(world, rb);
      return;
    }
    world.setTargetTransform(rb.body_, position, rotation);
    rb.syncedPosition_ = position;
    rb.syncedRotation_ = rotation;
    rb.followed_ = true;
  }

  static void writeBack(PhysicsWorld& world, Rigidbody& rb) {
    if (!world.isBodyEnabled(rb.body_)) return;
    const BodyType type = rb.effectiveType();
    if (type == BodyType::Static) return;
    // A kinematic body that followed its object, or stood still, has nothing to give back: leaving the object's
    // transform untouched keeps it exact.
    if (type == BodyType::Kinematic &&
        (rb.followed_ ||
         (world.linearVelocity(rb.body_) == glm::vec3(0.0f) && world.angularVelocity(rb.body_) == 0.0f)))
      return;
    SceneObject& object = rb.object();
    object.setPosition(world.position(rb.body_));
    object.setRotation(world.rotation(rb.body_));
    rb.syncedPosition_ = object.position();
    rb.syncedRotation_ = object.rotation();
  }

  // The static body of a collider with no rigid body: made when missing, moved to its object's pose in the step.
  static BodyId ownBodyOf(PhysicsWorld& world, Collider& c, const glm::vec3& position, const glm::quat& rotation) {
    if (world.setTargetTransform(c.ownBody_, position, rotation)) return c.ownBody_;
    BodyDef def = defaultBodyDef();
    def.position = position;
    def.rotation = rotation;
    c.ownBody_ = world.createBody(def);
    world.setTargetTransform(c.ownBody_, position, rotation);
    return c.ownBody_;
  }

  static void syncCollider(PhysicsWorld& world, Collider& c, PoseCache& poses) {
    SceneObject& object = c.object();
    const Rigidbody* rb = c.attachedRigidbody();
    if (rb && !world.isValid(rb->body_)) rb = nullptr;
    // The rigid body's pose first: the object's own pose is read last, as a look-up may move the ones before it.
    const bool bodyElsewhere = rb && &rb->object() != &object;
    glm::vec3 bodyPosition{0.0f};
    glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
    if (bodyElsewhere) {
      const PoseCache::Pose& bodyPose = poses.of(rb->object());
      bodyPosition = bodyPose.position;
      bodyRotation = bodyPose.rotation;
    }
    const PoseCache::Pose& pose = poses.of(object);
    const glm::vec3 position = pose.position;
    const glm::quat rotation = pose.rotation;
    // The shape is given in its body's space: the pose of the rigid body's object, or of its own.
    const BodyId body = rb ? rb->body_ : ownBodyOf(world, c, position, rotation);
    Collider::ShapeSource source{pose.scale, c.center, c.size, c.radius, c.shape, bodyElsewhere};
    if (bodyElsewhere) {
      source.worldCenter = glm::vec3(poses.localToWorld(object) * glm::vec4(c.center, 1.0f));
      source.rotation = rotation;
      source.bodyPosition = bodyPosition;
      source.bodyRotation = bodyRotation;
    }
    const bool remade = !c.made_ || !sameSource(source, c.source_);
    if (remade) makeShape(c, source);
    const bool enabled = c.enabled && pose.activeInHierarchy && !object.isDestroyed();
    const bool unchanged = !remade && body == c.sentBody_ && c.isTrigger == c.sentDef_.isSensor &&
                           enabled == c.sentDef_.enabled && world.isValid(c.shape_);
    if (!unchanged) {
      ShapeDef def = defaultShapeDef();
      def.isSensor = c.isTrigger;
      def.enabled = enabled;
      sendShape(world, c, body, def);
    }
    if (body != c.ownBody_ && !c.ownBody_.isNull()) {
      world.destroyBody(c.ownBody_);  // it has a rigid body now
      c.ownBody_ = {};
    }
  }

  static bool sameSource(const Collider::ShapeSource& a, const Collider::ShapeSource& b) {
    if (!bitEqual(a.scale, b.scale) || !bitEqual(a.center, b.center) || !bitEqual(a.size, b.size) ||
        !bitEqual(a.radius, b.radius) || a.shape != b.shape || a.bodyElsewhere != b.bodyElsewhere)
      return false;
    // The poses count only for a body elsewhere; otherwise both hold their defaults.
    return !a.bodyElsewhere || (bitEqual(a.worldCenter, b.worldCenter) && bitEqual(a.rotation, b.rotation) &&
                                bitEqual(a.bodyPosition, b.bodyPosition) && bitEqual(a.bodyRotation, b.bodyRotation));
  }

  // The volume in its body's space, scaled as its object is. A body at the object's own pose (its rigid body, or
  // its own static body) sees the volume unturned around its scaled centre, so moving the object leaves the shape
  // as it is; a body on an ancestor sees it where the two poses put it.
  static void makeShape(Collider& c, const Collider::ShapeSource& source) {
    glm::vec3 center = source.center * source.scale;
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (source.bodyElsewhere) {
      const glm::quat toBody = glm::inverse(source.bodyRotation);
      center = toBody * (source.worldCenter - source.bodyPosition);
      rotation = toBody * source.rotation;
    }
    if (source.shape == ColliderShape::Box)
      c.box_ = {center, glm::abs(source.size) * 0.5f * source.scale, rotation};
    else
      c.sphere_ = {center, std::abs(source.radius) * std::max({source.scale.x, source.scale.y, source.scale.z})};
    c.source_ = source;
    c.made_ = true;
  }

  static void sendShape(PhysicsWorld& world, Collider& c, BodyId body, const ShapeDef& def) {
    if (c.source_.shape == ColliderShape::Box) {
      if (!world.setBoxShape(c.shape_, body, def, c.box_)) c.shape_ = world.createBoxShape(body, def, c.box_);
    } else if (!world.setSphereShape(c.shape_, body, def, c.sphere_)) {
      c.shape_ = world.createSphereShape(body, def, c.sphere_);
    }
    c.sentBody_ = body;
    c.sentDef_ = def;
  }

  static void placeBodyOf(PhysicsWorld& world, Collider& c) {
    if (Rigidbody* rb = c.attachedRigidbody(); rb && world.isValid(rb->body_)) {
      place(world, *rb);
      return;
    }
    world.setTransform(c.ownBody_, c.object().position(), c.object().rotation());
  }

  static void forget(const Collider& c) {
    auto state = g_state.lock();
    if (!state) return;
    std::erase(state->colliders, &c);
    state->world.destroyShape(c.shape_);
    state->world.destroyBody(c.ownBody_);
  }

  // Runs `change` on the body, with the fields a scene may have set since the last step (its type above all) in
  // force first.
  template <class Change>
  static void change(const Rigidbody& rb, Change&& change) {
    auto state = g_state.lock();
    if (!state) return;
    pushSettings(state->world, rb);
    change(state->world, rb.body_);
  }

  static void forget(const Rigidbody& rb) {
    auto state = g_state.lock();
    if (!state) return;
    std::erase(state->bodies, &rb);
    state->world.destroyBody(rb.body_);
  }
};

namespace {

void runPass(State& state) {
  PhysicsWorld& world = state.world;
  state.poses.clear();
  for (Rigidbody* rb : state.bodies) PhysicsLink::syncBody(world, *rb, state.poses);
  for (Collider* c : state.colliders) PhysicsLink::syncCollider(world, *c, state.poses);
  world.step(static_cast<float>(Time::fixedDeltaTime()), Physics::kSubSteps);
  for (Rigidbody* rb : state.bodies) PhysicsLink::writeBack(world, *rb);
  std::vector<Entry> entries;
  for (const SensorBeginEvent& event : world.sensorBeginEvents()) {
    const Collider* a = colliderIn(state, event.shapeA);
    const Collider* b = colliderIn(state, event.shapeB);
    if (!a || !b) continue;  // a shape a scene made in the world itself: it reads the events there
    entries.push_back(entryFor(*a, *b));
    entries.push_back(entryFor(*b, *a));
  }
  // Reported after the pass: handlers may create colliders, which join the next pass.
  for (const Entry& entry : entries) deliver(entry);
}

}  // namespace

Collider& Collider::box(const glm::vec3& boxSize, const glm::vec3& boxCenter) {
  shape = ColliderShape::Box;
  size = boxSize;
  center = boxCenter;
  return *this;
}

Collider& Collider::sphere(float sphereRadius, const glm::vec3& sphereCenter) {
  shape = ColliderShape::Sphere;
  radius = sphereRadius;
  center = sphereCenter;
  return *this;
}

Collider& Collider::trigger(bool value) {
  isTrigger = value;
  return *this;
}

glm::vec3 Collider::worldCenter() const { return glm::vec3(object().localToWorld() * glm::vec4(center, 1.0f)); }

Rigidbody* Collider::attachedRigidbody() const {
  // Only a new parent or a new component changes the answer (a destroyed body stays on its object).
  const std::uint64_t version = SceneObject::hierarchyVersion();
  if (rigidbodyVersion_ == version) return rigidbody_;
  rigidbody_ = nullptr;
  for (const SceneObject* o = &object(); o && !rigidbody_; o = o->parent()) rigidbody_ = o->getComponent<Rigidbody>();
  rigidbodyVersion_ = version;
  return rigidbody_;
}

void Collider::awake() {
  auto state = liveState();
  if (!state) return;
  state->colliders.push_back(this);
  // Made now, so shapes are created in the order colliders are: the order entries are reported in.
  state->poses.clear();
  PhysicsLink::syncCollider(state->world, *this, state->poses);
}

void Collider::onDestroy() { PhysicsLink::forget(*this); }

Collider::~Collider() { PhysicsLink::forget(*this); }

glm::vec3 Rigidbody::velocity() const {
  auto state = g_state.lock();
  return state ? state->world.linearVelocity(body_) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& unitsPerSecond) {
  PhysicsLink::change(*this, [&](PhysicsWorld& world, BodyId body) { world.setLinearVelocity(body, unitsPerSecond); });
}

float Rigidbody::angularVelocity() const {
  auto state = g_state.lock();
  return state ? state->world.angularVelocity(body_) : 0.0f;
}

void Rigidbody::setAngularVelocity(float radiansPerSecond) {
  PhysicsLink::change(*this,
                      [&](PhysicsWorld& world, BodyId body) { world.setAngularVelocity(body, radiansPerSecond); });
}

void Rigidbody::addImpulse(const glm::vec3& impulse) {
  PhysicsLink::change(*this, [&](PhysicsWorld& world, BodyId body) { world.applyLinearImpulse(body, impulse); });
}

void Rigidbody::awake() {
  auto state = liveState();
  if (!state) return;
  state->bodies.push_back(this);
  PhysicsLink::createBody(state->world, *this);
}

void Rigidbody::onDestroy() { PhysicsLink::forget(*this); }

Rigidbody::~Rigidbody() { PhysicsLink::forget(*this); }

void Physics::install() {
  if (!Engine::exists()) return;
  Engine& engine = Engine::get();
  auto state = g_state.lock();
  if (state && engine.hasFixedStepSystem(kSystemName)) return;
  if (!state) {
    state = std::make_shared<State>();
    g_state = state;
  }
  engine.addFixedStepSystem(std::string(kSystemName), kSystemOrder, [state] { runPass(*state); });
}

void Physics::step() {
  if (auto state = g_state.lock()) runPass(*state);
}

void Physics::resetMotion(SceneObject& object) {
  auto state = g_state.lock();
  if (!state) return;
  for (Collider* c : state->colliders)
    if (isWithin(c->object(), object)) PhysicsLink::placeBodyOf(state->world, *c);
}

std::size_t Physics::overlapCount() {
  auto state = g_state.lock();
  return state ? static_cast<std::size_t>(state->world.counters().sensorOverlapCount) : 0;
}

PhysicsWorld& Physics::world() {
  auto state = liveState();
  assert(state && "the physics world lives with an engine");
  return state->world;
}

Collider* Physics::colliderOf(ShapeId shape) {
  auto state = g_state.lock();
  return state ? colliderIn(*state, shape) : nullptr;
}

}  // namespace rs
