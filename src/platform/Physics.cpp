#include "platform/Physics.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/Engine.h"
#include "platform/SceneObject.h"

namespace rs {
namespace {

struct Tracked {
  Collider* collider;
  glm::vec3 previous{0.0f};  // world centre at the last pass
  bool hasPrevious = false;  // false when new, inactive at the last pass or just placed
};

struct World {
  std::vector<Tracked> colliders;  // registration order, which is also the order entries are reported in
  std::set<std::pair<std::uint64_t, std::uint64_t>> touching;
};

// The state lives as long as the engine's fixed-step hook holds it, so a new engine starts with a new one.
std::weak_ptr<World> g_world;

// A collider as it stands in this pass, in world units.
struct Pose {
  Collider* collider;
  SceneObject* object;
  Rigidbody* body;
  std::uint64_t id;
  bool box;
  bool trigger;
  glm::vec3 center;
  glm::vec3 previous;
  glm::mat3 axes;  // the box's unit axes as columns
  glm::vec3 half;  // box half extents along its axes
  float radius;    // sphere radius
  glm::vec3 sweptMin, sweptMax;
};

Pose poseOf(Tracked& entry) {
  Collider& c = *entry.collider;
  SceneObject& object = c.object();
  const glm::mat4 m = object.localToWorld();
  const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
  Pose p{};
  p.collider = &c;
  p.object = &object;
  p.body = c.attachedRigidbody();
  p.id = c.componentId();
  p.box = c.shape == ColliderShape::Box;
  p.trigger = c.isTrigger;
  p.center = glm::vec3(m * glm::vec4(c.center, 1.0f));
  p.previous = entry.hasPrevious ? entry.previous : p.center;
  // The axes come from the same matrix, so the parent chain is walked once.
  for (int k = 0; k < 3; ++k) p.axes[k] = scale[k] > 0.0f ? glm::vec3(m[k]) / scale[k] : glm::vec3(0.0f);
  if (scale.x <= 0.0f || scale.y <= 0.0f || scale.z <= 0.0f) p.axes = glm::mat3_cast(object.rotation());
  p.half = glm::abs(c.size) * 0.5f * scale;
  p.radius = std::abs(c.radius) * std::max({scale.x, scale.y, scale.z});
  glm::vec3 extent(p.radius);
  if (p.box) {
    const glm::mat3 a = p.axes;
    for (int k = 0; k < 3; ++k)
      extent[k] = std::abs(a[0][k]) * p.half.x + std::abs(a[1][k]) * p.half.y + std::abs(a[2][k]) * p.half.z;
  }
  p.sweptMin = glm::min(p.center, p.previous) - extent;
  p.sweptMax = glm::max(p.center, p.previous) + extent;
  return p;
}

bool sweptBoundsMeet(const Pose& a, const Pose& b) {
  return glm::all(glm::lessThanEqual(a.sweptMin, b.sweptMax)) && glm::all(glm::lessThanEqual(b.sweptMin, a.sweptMax));
}

bool canTrigger(const Pose& a, const Pose& b) {
  if (!a.trigger && !b.trigger) return false;
  if (!a.body && !b.body) return false;
  return a.body != b.body;  // two volumes of one body never meet each other
}

// Whether the segment from `from` to `to` meets the box [−half, half] (slab method).
bool segmentMeetsBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& half) {
  double enter = 0.0, leave = 1.0;
  for (int k = 0; k < 3; ++k) {
    const double start = from[k], delta = static_cast<double>(to[k]) - from[k], h = half[k];
    if (std::abs(delta) < 1e-12) {
      if (start < -h || start > h) return false;
      continue;
    }
    double t0 = (-h - start) / delta, t1 = (h - start) / delta;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

double segmentDistanceTo(const glm::vec3& from, const glm::vec3& to, const glm::vec3& point) {
  const glm::dvec3 a(from), d = glm::dvec3(to) - a, p(point);
  const double lengthSquared = glm::dot(d, d);
  const double t = lengthSquared > 0.0 ? std::clamp(glm::dot(p - a, d) / lengthSquared, 0.0, 1.0) : 0.0;
  return glm::length(a + d * t - p);
}

struct Contact {
  bool now = false;    // overlapping at the current positions
  bool swept = false;  // met at some point since the last pass
};

// The guest moves relative to the host; it is tested as its centre against the host grown by the guest's size.
// The same grown volume serves the overlap and the sweep, so a body resting at its edge cannot enter twice.
Contact contact(const Pose& host, const Pose& guest) {
  const glm::vec3 from = host.center + (guest.previous - host.previous);
  const glm::vec3 to = guest.center;
  if (!host.box) {
    const double reach = static_cast<double>(host.radius) + guest.radius;
    return {glm::length(glm::dvec3(to) - glm::dvec3(host.center)) <= reach,
            segmentDistanceTo(from, to, host.center) <= reach};
  }
  glm::vec3 grown = host.half;
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 axis = host.axes[k];
    grown[k] += guest.box ? std::abs(glm::dot(axis, guest.axes[0])) * guest.half.x +
                                std::abs(glm::dot(axis, guest.axes[1])) * guest.half.y +
                                std::abs(glm::dot(axis, guest.axes[2])) * guest.half.z
                          : guest.radius;
  }
  const glm::mat3 toLocal = glm::transpose(host.axes);
  const glm::vec3 localFrom = toLocal * (from - host.center);
  const glm::vec3 localTo = toLocal * (to - host.center);
  const bool inside = glm::all(glm::lessThanEqual(glm::abs(localTo), grown));
  return {inside, inside || segmentMeetsBox(localFrom, localTo, grown)};
}

Contact contactOf(const Pose& a, const Pose& b) {
  if (a.box) return contact(a, b);
  if (b.box) return contact(b, a);
  return contact(a, b);
}

std::pair<std::uint64_t, std::uint64_t> pairKey(std::uint64_t a, std::uint64_t b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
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

Entry entryFor(const Pose& self, const Pose& other) {
  SceneObject* body = self.body ? &self.body->object() : nullptr;
  return {ObjectRef(self.object), ObjectRef(body != self.object ? body : nullptr), ObjectRef(other.object)};
}

void runPass(World& world) {
  std::vector<Pose> poses;
  poses.reserve(world.colliders.size());
  for (auto& tracked : world.colliders) {
    if (!tracked.collider->isActiveAndEnabled() || tracked.collider->object().isDestroyed()) {
      tracked.hasPrevious = false;
      continue;
    }
    poses.push_back(poseOf(tracked));
  }
  // Only pairs with a trigger can report, and scenes hold few triggers: a collider that is not one is paired with
  // the triggers after it only. Pairs come in registration order either way.
  std::vector<std::size_t> triggers;
  for (std::size_t i = 0; i < poses.size(); ++i)
    if (poses[i].trigger) triggers.push_back(i);
  std::set<std::pair<std::uint64_t, std::uint64_t>> touching;
  std::vector<Entry> entries;
  const auto visit = [&](const Pose& a, const Pose& b) {
    if (!canTrigger(a, b) || !sweptBoundsMeet(a, b)) return;
    const Contact c = contactOf(a, b);
    const auto key = pairKey(a.id, b.id);
    if (c.now) touching.insert(key);
    if (!c.swept || world.touching.contains(key)) return;
    entries.push_back(entryFor(a, b));
    entries.push_back(entryFor(b, a));
  };
  for (std::size_t i = 0; i < poses.size(); ++i) {
    if (poses[i].trigger) {
      for (std::size_t j = i + 1; j < poses.size(); ++j) visit(poses[i], poses[j]);
      continue;
    }
    for (auto t = std::upper_bound(triggers.begin(), triggers.end(), i); t != triggers.end(); ++t)
      visit(poses[i], poses[*t]);
  }
  std::size_t next = 0;
  for (auto& tracked : world.colliders) {
    if (next < poses.size() && poses[next].collider == tracked.collider) {
      tracked.previous = poses[next++].center;
      tracked.hasPrevious = true;
    }
  }
  world.touching = std::move(touching);
  // Reported after the pass: handlers may create colliders, which join the next pass.
  for (const Entry& entry : entries) deliver(entry);
}

std::shared_ptr<World> liveWorld() {
  if (!Engine::exists()) return nullptr;
  auto world = g_world.lock();
  if (!world) {
    Physics::install();
    world = g_world.lock();
  }
  return world;
}

void forget(const Collider& collider) {
  auto world = g_world.lock();
  if (!world) return;
  const std::uint64_t id = collider.componentId();
  std::erase_if(world->colliders, [&](const Tracked& t) { return t.collider == &collider; });
  std::erase_if(world->touching, [id](const auto& key) { return key.first == id || key.second == id; });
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
  for (const SceneObject* o = &object(); o; o = o->parent())
    if (auto* body = o->getComponent<Rigidbody>()) return body;
  return nullptr;
}

void Collider::awake() {
  if (auto world = liveWorld()) world->colliders.push_back({this});
}

void Collider::onDestroy() { forget(*this); }

Collider::~Collider() { forget(*this); }

void Physics::install() {
  if (!Engine::exists()) return;
  auto world = g_world.lock();
  if (!world) world = std::make_shared<World>();
  g_world = world;
  Engine::get().setFixedStepHook([world] { runPass(*world); });
}

void Physics::step() {
  if (auto world = g_world.lock()) runPass(*world);
}

void Physics::resetMotion(SceneObject& object) {
  auto world = g_world.lock();
  if (!world) return;
  for (auto& tracked : world->colliders) {
    for (const SceneObject* o = &tracked.collider->object(); o; o = o->parent()) {
      if (o != &object) continue;
      tracked.hasPrevious = false;
      break;
    }
  }
}

std::size_t Physics::overlapCount() {
  auto world = g_world.lock();
  return world ? world->touching.size() : 0;
}

}  // namespace rs
