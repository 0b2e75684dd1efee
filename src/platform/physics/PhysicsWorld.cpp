/*
 * Bodies and shapes live in reusable slots reached through checked ids, and a step carries them
 * from pose to events. Targets and kinematic motion come first, then dynamic bodies are integrated
 * and pushed out of solids in sub-steps, and last the sensor pass compares where shapes are with
 * where they were. The solver, the sensor pass and the ray casts work on world-space copies
 * derived from a shape and its body, the first two in one shared scratch list that each refills
 * before reading. Pairs are keyed by creation serials, and the pairs kept from the last step
 * decide which meetings are new enough to report.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace rs {

// A shape's world-space copy, valid only for the pass that placed it. The contact solver moves the
// centres of these copies together with their bodies, so the two must not drift apart within a
// part.
struct PlacedShape {
  std::uint32_t slot = 0;
  std::uint32_t body = 0;
  bool box = true;
  bool sensor = false;
  bool moving = false;  // on a kinematic or dynamic body: a pair needs one
  bool dynamic = false;
  glm::vec3 center{0.0f};
  glm::vec3 previous{0.0f};  // the centre at the last step, or the centre now when it was not in play
  glm::mat3 axes{1.0f};      // the box's unit axes as columns
  glm::vec3 half{0.0f};      // box half extents along its axes
  float radius = 0.0f;       // sphere radius
  glm::vec3 extent{0.0f};    // half size of its world bounds
};

namespace {

// Handles carry the world they came from, so an id of an ended world is stale in the next one.
std::atomic<std::uint32_t> g_nextWorldSerial{1};

const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
// Solid shapes this close count as touching, so a body resting on a floor keeps one contact.
constexpr float kContactMargin = 0.005f;
// An edge axis must beat a face axis by this much to be taken as the push direction: a box resting on a face
// stays on it.
constexpr float kEdgeAxisBias = 1e-3f;

// A mass of 4 gives 0.25; zero, a negative value, infinity and NaN all give 1, the same as a mass
// of 1.
float inverseMassOf(float mass) { return std::isfinite(mass) && mass > 0.0f ? 1.0f / mass : 1.0f; }

// Where the shape has been since the last step.
Bounds sweptBounds(const PlacedShape& p) {
  // A shape with half size 0.5 that went from x = 0 to x = 3 covers −0.5 to 3.5. The current half
  // size serves both ends.
  return {glm::min(p.center, p.previous) - p.extent, glm::max(p.center, p.previous) + p.extent};
}

// Compares current centres only, without the sweep. The margin lets pairs with a small gap through
// to the exact test, which would otherwise never see a resting contact.
bool boundsMeet(const PlacedShape& a, const PlacedShape& b, float margin) {
  const glm::vec3 reach = a.extent + b.extent + glm::vec3(margin);
  return glm::all(glm::lessThanEqual(glm::abs(a.center - b.center), reach));
}

// A pair needs a sensor and a moving body, not necessarily on the same side: a still sensor and a
// moving solid qualify, and so do two sensors when one of them moves.
bool canMeet(const PlacedShape& a, const PlacedShape& b) {
  if (!a.sensor && !b.sensor) return false;
  if (!a.moving && !b.moving) return false;
  return a.body != b.body;  // two shapes of one body never meet each other
}

// Whether the segment from `from` to `to` meets the box [−half, half] (slab method).
bool segmentMeetsBox(const glm::vec3& from, const glm::vec3& to, const glm::vec3& half) {
  // The segment's parameter runs from 0 at `from` to 1 at `to`, and each axis narrows the stretch
  // spent between its two faces. Going from x = −3 to 3 with half 1 leaves 1/3 to 2/3; an empty
  // stretch on any axis is a miss.
  double enter = 0.0, leave = 1.0;
  for (int k = 0; k < 3; ++k) {
    const double start = from[k], delta = static_cast<double>(to[k]) - from[k], h = half[k];
    // With almost no motion along this axis the divisions below would blow up; the whole segment
    // is either between the two faces or outside them.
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

// Projects the point on the segment and clamps to its ends. From (0,0,0) to (4,0,0) with the point
// (1,3,0), t is 4/16 = 0.25 and the distance 3. A segment of no length is measured from its start.
double segmentDistanceTo(const glm::vec3& from, const glm::vec3& to, const glm::vec3& point) {
  const glm::dvec3 a(from), d = glm::dvec3(to) - a, p(point);
  const double lengthSquared = glm::dot(d, d);
  const double t = lengthSquared > 0.0 ? std::clamp(glm::dot(p - a, d) / lengthSquared, 0.0, 1.0) : 0.0;
  return glm::length(a + d * t - p);
}

// The two answers serve different ends: `now` decides which pairs are remembered for the next
// step, `swept` which are reported. A shape that passed right through in one step is reported but
// not remembered.
struct Meeting {
  bool now = false;    // overlapping at the current places
  bool swept = false;  // met at some point since the last step
};

// The guest moves relative to the host; it is tested as its centre against the host grown by the guest's size.
// The same grown volume serves the overlap and the sweep, so a shape resting at its edge cannot meet it twice.
Meeting sweep(const PlacedShape& host, const PlacedShape& guest) {
  // Takes the host's own motion out, so that only the guest moves. If the host went from 0 to 2
  // while the guest stayed at 5, the guest's path runs from 7 to 5.
  const glm::vec3 from = host.center + (guest.previous - host.previous);
  const glm::vec3 to = guest.center;
  if (!host.box) {
    const double reach = static_cast<double>(host.radius) + guest.radius;
    return {glm::length(glm::dvec3(to) - glm::dvec3(host.center)) <= reach,
            segmentDistanceTo(from, to, host.center) <= reach};
  }
  // Along each host axis the box grows by the guest's reach on that axis. The grown box keeps
  // square corners, so a sphere of radius 0.5 may be 0.5 away on several axes at once and still
  // count.
  glm::vec3 grown = host.half;
  for (int k = 0; k < 3; ++k) {
    const glm::vec3 axis = host.axes[k];
    grown[k] += guest.box ? std::abs(glm::dot(axis, guest.axes[0])) * guest.half.x +
                                std::abs(glm::dot(axis, guest.axes[1])) * guest.half.y +
                                std::abs(glm::dot(axis, guest.axes[2])) * guest.half.z
                          : guest.radius;
  }
  // The axes are orthonormal, so the transpose undoes the host's rotation. The host's current axes
  // are used for both ends of the path.
  const glm::mat3 toLocal = glm::transpose(host.axes);
  const glm::vec3 localFrom = toLocal * (from - host.center);
  const glm::vec3 localTo = toLocal * (to - host.center);
  const bool inside = glm::all(glm::lessThanEqual(glm::abs(localTo), grown));
  // An overlap now always counts as swept, whatever rounding does in the slab test; otherwise a
  // pair could be remembered as overlapping without ever having been reported.
  return {inside, inside || segmentMeetsBox(localFrom, localTo, grown)};
}

// A box must be the host whenever there is one: with a sphere as host, `sweep` reads only the
// radii, and the radius of a placed box is 0.
Meeting meetingOf(const PlacedShape& a, const PlacedShape& b) {
  if (a.box) return sweep(a, b);
  if (b.box) return sweep(b, a);
  return sweep(a, b);
}

// How deep two solid shapes overlap (negative: the gap, down to the contact margin) and along which unit normal,
// pointing from the first to the second.
struct Penetration {
  // False in a default value, which is what the tests below return as `{}` for a miss.
  bool touching = false;
  glm::vec3 normal{0.0f};
  float depth = 0.0f;
};

// Radii 1 and 0.5 with centres 1.2 apart give a depth of 0.3. A gap of up to the margin still
// touches, with a negative depth.
Penetration sphereSphere(const PlacedShape& a, const PlacedShape& b) {
  const glm::vec3 d = b.center - a.center;
  const float distance = glm::length(d);
  const float depth = a.radius + b.radius - distance;
  if (depth < -kContactMargin) return {};
  // Centres that coincide give no direction and would divide by zero, so up is taken instead.
  return {true, distance > 1e-6f ? d / distance : kUp, depth};
}

// The normal points from the box to the sphere. Clamping the sphere's centre to the box, in the
// box's space, gives the box's nearest point to it.
Penetration boxSphere(const PlacedShape& box, const PlacedShape& sphere) {
  const glm::vec3 local = glm::transpose(box.axes) * (sphere.center - box.center);
  const glm::vec3 closest = glm::clamp(local, -box.half, box.half);
  // Clamping changes the centre only when it lies outside the box, so the distance below is not
  // zero here.
  if (local != closest) {
    const glm::vec3 d = local - closest;
    const float distance = glm::length(d);
    const float depth = sphere.radius - distance;
    if (depth < -kContactMargin) return {};
    return {true, box.axes * (d / distance), depth};
  }
  // The centre is inside: out through the nearest face.
  int nearest = 0;
  // The nearest face is the one with the least room left between it and the centre; on a tie the
  // lower axis stays.
  for (int k = 1; k < 3; ++k)
    if (box.half[k] - std::abs(local[k]) < box.half[nearest] - std::abs(local[nearest])) nearest = k;
  glm::vec3 out(0.0f);
  out[nearest] = local[nearest] < 0.0f ? -1.0f : 1.0f;
  // The way out is the distance to the face plus the full radius. With half 1, the centre at 0.8
  // and radius 0.5, it is 0.2 + 0.5 = 0.7, which leaves the sphere just touching the face from
  // outside.
  return {true, box.axes * out, box.half[nearest] - std::abs(local[nearest]) + sphere.radius};
}

// Half the length of the box's shadow on a unit axis. A cube with half extents 0.5 seen along
// (1,1,0)/√2 gives about 0.707.
float projectedRadius(const PlacedShape& box, const glm::vec3& axis) {
  return box.half.x * std::abs(glm::dot(box.axes[0], axis)) + box.half.y * std::abs(glm::dot(box.axes[1], axis)) +
         box.half.z * std::abs(glm::dot(box.axes[2], axis));
}

// Separating axes: the least overlap over the 15 axes of two boxes is the way out.
Penetration boxBox(const PlacedShape& a, const PlacedShape& b) {
  const glm::vec3 d = b.center - a.center;
  // The depth starts at the largest float so that the first axis tested replaces it.
  Penetration best{true, kUp, std::numeric_limits<float>::max()};
  const auto test = [&](glm::vec3 axis, float bias) {
    const float length = glm::length(axis);
    // Returning true means only that this axis does not separate the boxes, so the search goes on;
    // the face axes have already been tested.
    if (length < 1e-6f) return true;  // parallel edges: no axis of its own
    axis /= length;
    const float separation = glm::dot(d, axis);
    const float overlap = projectedRadius(a, axis) + projectedRadius(b, axis) - std::abs(separation);
    // One axis with a gap beyond the margin proves the boxes apart, and the whole test ends there.
    if (overlap < -kContactMargin) return false;
    // The axis is turned to point from the first box to the second. With a bias of 0.001, an edge
    // overlap of 0.0995 does not replace a face overlap of 0.1, since 0.1005 is not less.
    if (overlap + bias < best.depth) best = {true, separation < 0.0f ? -axis : axis, overlap};
    return true;
  };
  // Faces go before edges because the bias only favours faces if a face result is already in
  // `best` when the edge axes are tried.
  for (int k = 0; k < 3; ++k)
    if (!test(a.axes[k], 0.0f) || !test(b.axes[k], 0.0f)) return {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!test(glm::cross(a.axes[i], b.axes[j]), kEdgeAxisBias)) return {};
  return best;
}

Penetration penetration(const PlacedShape& a, const PlacedShape& b) {
  if (a.box && b.box) return boxBox(a, b);
  if (!a.box && !b.box) return sphereSphere(a, b);
  if (a.box) return boxSphere(a, b);
  // A sphere against a box is solved the other way round and its normal reversed, so callers can
  // rely on it pointing from `a` to `b`.
  Penetration p = boxSphere(b, a);
  p.normal = -p.normal;
  return p;
}

// Where the segment from `origin` along `translation` enters the shape; false when it misses or starts inside.
bool raySphere(const PlacedShape& s, const glm::vec3& origin, const glm::vec3& translation, RayResult& out) {
  // Solves for the point where the distance to the centre equals the radius. With radius 1, a
  // start 5 before the centre and a translation of 10, a = 100, b = −50 and c = 24, so t = (50 −
  // 10) / 100 = 0.4.
  const glm::vec3 m = origin - s.center;
  const float c = glm::dot(m, m) - s.radius * s.radius;
  const float a = glm::dot(translation, translation);
  // `c` is not positive when the ray starts inside or on the sphere, `a` when the ray has no
  // length; the second would also divide by zero below.
  if (c <= 0.0f || a <= 0.0f) return false;
  const float b = glm::dot(m, translation);
  const float discriminant = b * b - a * c;
  if (discriminant < 0.0f) return false;
  // The smaller root is the entry. Below 0 the sphere lies behind the start, above 1 it lies past
  // the end of the translation.
  const float t = (-b - std::sqrt(discriminant)) / a;
  if (t < 0.0f || t > 1.0f) return false;
  out.fraction = t;
  out.point = origin + translation * t;
  out.normal = glm::normalize(out.point - s.center);
  return true;
}

bool rayBox(const PlacedShape& box, const glm::vec3& origin, const glm::vec3& translation, RayResult& out) {
  // Works in the box's space, where its faces line up with the axes. Turning the ray does not
  // change the fraction, so the hit point can be taken from the world-space ray.
  const glm::mat3 toLocal = glm::transpose(box.axes);
  const glm::vec3 o = toLocal * (origin - box.center);
  const glm::vec3 d = toLocal * translation;
  if (glm::all(glm::lessThanEqual(glm::abs(o), box.half))) return false;
  float enter = -std::numeric_limits<float>::max(), leave = std::numeric_limits<float>::max();
  // The axis whose faces are crossed last on the way in is the one actually hit, so it is noted
  // each time `enter` grows and gives the normal.
  int face = -1;
  float faceSign = 0.0f;
  for (int k = 0; k < 3; ++k) {
    if (std::abs(d[k]) < 1e-12f) {
      if (std::abs(o[k]) > box.half[k]) return false;
      continue;
    }
    // For a ray moving towards the negative side, the positive face comes first: the times swap
    // and the entry normal points to +1.
    float t0 = (-box.half[k] - o[k]) / d[k], t1 = (box.half[k] - o[k]) / d[k];
    float sign = -1.0f;  // entering through the face on the negative side
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1.0f;
    }
    if (t0 > enter) {
      enter = t0;
      face = k;
      faceSign = sign;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (face < 0 || enter < 0.0f || enter > 1.0f) return false;
  glm::vec3 normal(0.0f);
  normal[face] = faceSign;
  out.fraction = enter;
  out.point = origin + translation * enter;
  out.normal = box.axes * normal;
  return true;
}

// The turn is applied on the left, so it is about the world's vertical however the body is tilted.
// Normalising every time keeps rounding from building up over many steps.
glm::quat turnedAboutUp(const glm::quat& rotation, float radians) {
  return glm::normalize(glm::angleAxis(radians, kUp) * rotation);
}

// Takes a free slot (or a new one), cleared but for its generation, and marks it alive.
template <class Slot>
std::uint32_t takeSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free) {
  // May grow the list, which invalidates references into it; callers take theirs after this
  // returns. The slot freed last is reused first.
  std::uint32_t slot;
  if (free.empty()) {
    slot = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  } else {
    slot = free.back();
    free.pop_back();
  }
  // The generation must outlast the reset, or an id from the slot's earlier life could match
  // again.
  const std::uint32_t generation = slots[slot].generation;
  slots[slot] = Slot{};
  slots[slot].generation = generation;
  slots[slot].alive = true;
  return slot;
}

// Ends the slot's life: the next generation makes every id of it stale.
template <class Slot>
void releaseSlot(std::vector<Slot>& slots, std::vector<std::uint32_t>& free, std::uint32_t slot) {
  slots[slot].alive = false;
  ++slots[slot].generation;
  free.push_back(slot);
}

}  // namespace

WorldDef defaultWorldDef() { return WorldDef{}; }
BodyDef defaultBodyDef() { return BodyDef{}; }
ShapeDef defaultShapeDef() { return ShapeDef{}; }
QueryFilter defaultQueryFilter() { return QueryFilter{}; }

// The counter is atomic, so worlds made on different threads still get different serials.
PhysicsWorld::PhysicsWorld(const WorldDef& def) : serial_(g_nextWorldSerial++), def_(def) {}
PhysicsWorld::~PhysicsWorld() = default;

// ---- handles ----

BodyId PhysicsWorld::bodyIdOf(std::uint32_t slot) const { return {slot + 1, serial_, bodies_[slot].generation}; }
// An id's index is the slot plus one: slot 0 gives 1, and the code that goes from an id back to a
// slot subtracts one again.
ShapeId PhysicsWorld::shapeIdOf(std::uint32_t slot) const { return {slot + 1, serial_, shapes_[slot].generation}; }


// ---- bodies ----

BodyId PhysicsWorld::createBody(const BodyDef& def) {
  const std::uint32_t slot = takeSlot(bodies_, freeBodies_);
  Body& b = bodies_[slot];
  b.type = def.type;
  b.position = def.position;
  b.rotation = def.rotation;
  // A static body takes no velocity here, in keeping with the setters, which ignore static bodies,
  // and `applyType`, which clears it.
  if (def.type != BodyType::Static) {
    b.velocity = def.linearVelocity;
    b.angularVelocity = def.angularVelocity;
  }
  b.linearDamping = def.linearDamping;
  b.angularDamping = def.angularDamping;
  b.gravityScale = def.gravityScale;
  b.inverseMass = inverseMassOf(def.mass);
  b.enabled = def.enabled;
  return bodyIdOf(slot);
}

void PhysicsWorld::destroyBody(BodyId id) {
  if (!body(id)) return;
  const std::uint32_t slot = id.index1 - 1;
  // Iterates over a copy because `destroyShape` erases from `shapeOrder_`. The shapes go before
  // the body's slot is released; left behind, they would end up on whichever body takes that slot
  // next.
  for (std::uint32_t shapeSlot : std::vector(shapeOrder_))
    if (shapes_[shapeSlot].body == slot) destroyShape(shapeIdOf(shapeSlot));
  releaseSlot(bodies_, freeBodies_, slot);
}

BodyType PhysicsWorld::bodyType(BodyId id) const {
  const Body* b = body(id);
  return b ? b->type : BodyType::Static;
}

// A body turned dynamic drops its pending target, which would otherwise override its position at
// the next step. Changing between kinematic and dynamic keeps the velocities; becoming static
// clears them.
void PhysicsWorld::applyType(Body& b, BodyType type) {
  if (b.type == type) return;
  b.type = type;
  if (type == BodyType::Dynamic) b.hasTarget = false;
  if (type != BodyType::Static) return;
  b.velocity = glm::vec3(0.0f);
  b.angularVelocity = 0.0f;
}

void PhysicsWorld::setBodyType(BodyId id, BodyType type) {
  if (Body* b = body(id)) applyType(*b, type);
}

glm::vec3 PhysicsWorld::position(BodyId id) const {
  const Body* b = body(id);
  return b ? b->position : glm::vec3(0.0f);
}

glm::quat PhysicsWorld::rotation(BodyId id) const {
  const Body* b = body(id);
  return b ? b->rotation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Without a previous centre, `place` uses the current one, so the next sweep has no length and
// whatever lies between the two places is not met.
void PhysicsWorld::forgetMotionOf(std::uint32_t bodySlot) {
  for (std::uint32_t slot : shapeOrder_)
    if (shapes_[slot].body == bodySlot) shapes_[slot].hasPrevious = false;
}

// A jump, not a motion: the pending target goes too, or the next step would undo the placement.
// Remembered pairs stay, so a sensor still overlapped after the jump is not reported again.
void PhysicsWorld::setTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  Body* b = body(id);
  if (!b) return;
  b->position = position;
  b->rotation = rotation;
  b->hasTarget = false;
  forgetMotionOf(id.index1 - 1);
}

glm::vec3 PhysicsWorld::linearVelocity(BodyId id) const {
  const Body* b = body(id);
  return b ? b->velocity : glm::vec3(0.0f);
}

void PhysicsWorld::setLinearVelocity(BodyId id, const glm::vec3& velocity) {
  Body* b = body(id);
  if (b && b->type != BodyType::Static) b->velocity = velocity;
}

float PhysicsWorld::angularVelocity(BodyId id) const {
  const Body* b = body(id);
  return b ? b->angularVelocity : 0.0f;
}

void PhysicsWorld::setAngularVelocity(BodyId id, float radiansPerSecond) {
  Body* b = body(id);
  if (b && b->type != BodyType::Static) b->angularVelocity = radiansPerSecond;
}

void PhysicsWorld::applyLinearImpulse(BodyId id, const glm::vec3& impulse) {
  Body* b = body(id);
  // An impulse of 6 on a mass of 2 adds 3 to the velocity.
  if (b && b->type == BodyType::Dynamic) b->velocity += impulse * b->inverseMass;
}

void PhysicsWorld::setGravityScale(BodyId id, float scale) {
  if (Body* b = body(id)) b->gravityScale = scale;
}

void PhysicsWorld::setLinearDamping(BodyId id, float damping) {
  if (Body* b = body(id)) b->linearDamping = damping;
}

void PhysicsWorld::setAngularDamping(BodyId id, float damping) {
  if (Body* b = body(id)) b->angularDamping = damping;
}

void PhysicsWorld::setMass(BodyId id, float mass) {
  Body* b = body(id);
  // Unlike at creation, where a bad mass counts as 1, here it leaves the earlier mass in place.
  if (b && std::isfinite(mass) && mass > 0.0f) b->inverseMass = 1.0f / mass;
}

// Of the definition, only type, gravity scale, damping and mass are read; its pose, velocities and
// enabled flag are ignored. False means the id is stale and nothing was changed.
bool PhysicsWorld::setBodyProperties(BodyId id, const BodyDef& def) {
  Body* b = body(id);
  if (!b) return false;
  applyType(*b, def.type);
  b->gravityScale = def.gravityScale;
  b->linearDamping = def.linearDamping;
  b->angularDamping = def.angularDamping;
  if (std::isfinite(def.mass) && def.mass > 0.0f) b->inverseMass = 1.0f / def.mass;
  return true;
}

// Disabling forgets where the shapes were and what they met, so after enabling again there is no
// sweep across the pause and overlaps are reported as new. Enabling therefore has nothing to
// clear.
void PhysicsWorld::setBodyEnabled(BodyId id, bool enabled) {
  Body* b = body(id);
  if (!b || b->enabled == enabled) return;
  b->enabled = enabled;
  if (enabled) return;
  const std::uint32_t bodySlot = id.index1 - 1;
  for (std::uint32_t slot : shapeOrder_) {
    if (shapes_[slot].body != bodySlot) continue;
    shapes_[slot].hasPrevious = false;
    forgetPairsOf(shapes_[slot].serial);
  }
}

bool PhysicsWorld::isBodyEnabled(BodyId id) const {
  const Body* b = body(id);
  return b && b->enabled;
}

// ---- shapes ----

ShapeId PhysicsWorld::createShape(BodyId bodyId, const ShapeDef& def, ShapeType type, const Box& box,
                                  const Sphere& sphere) {
  if (!body(bodyId)) return {};
  const std::uint32_t slot = takeSlot(shapes_, freeShapes_);
  Shape& s = shapes_[slot];
  s.body = bodyId.index1 - 1;
  s.type = type;
  s.box = box;
  s.sphere = sphere;
  s.sensor = def.isSensor;
  s.enabled = def.enabled;
  // Slots are reused but serials only grow, and the shape goes to the end of `shapeOrder_`, so
  // that list stays in increasing serial order. Pair keys and the sorted pair lists depend on
  // this.
  s.serial = nextShapeSerial_++;
  shapeOrder_.push_back(slot);
  return shapeIdOf(slot);
}

ShapeId PhysicsWorld::createBoxShape(BodyId body, const ShapeDef& def, const Box& box) {
  return createShape(body, def, ShapeType::Box, box, Sphere{});
}

ShapeId PhysicsWorld::createSphereShape(BodyId body, const ShapeDef& def, const Sphere& sphere) {
  return createShape(body, def, ShapeType::Sphere, Box{}, sphere);
}

// A changed sensor flag forgets the shape's pairs, so a meeting that goes on is judged afresh at
// the next step. Its last centre is dropped only when it is disabled.
void PhysicsWorld::applyFlags(Shape& s, const ShapeDef& def) {
  if (s.sensor != def.isSensor) {
    s.sensor = def.isSensor;
    forgetPairsOf(s.serial);
  }
  if (s.enabled == def.enabled) return;
  s.enabled = def.enabled;
  if (def.enabled) return;
  s.hasPrevious = false;
  forgetPairsOf(s.serial);
}

// Keeps the serial, the last centre and, unless a flag changes, the pairs, so a resized shape does
// not report its overlaps again. With a stale body id the shape stays on the body it had.
PhysicsWorld::Shape* PhysicsWorld::reshape(ShapeId id, BodyId bodyId, const ShapeDef& def, ShapeType type) {
  Shape* s = shape(id);
  if (!s) return nullptr;
  if (body(bodyId)) s->body = bodyId.index1 - 1;
  s->type = type;
  applyFlags(*s, def);
  return s;
}

bool PhysicsWorld::setBoxShape(ShapeId id, BodyId bodyId, const ShapeDef& def, const Box& box) {
  Shape* s = reshape(id, bodyId, def, ShapeType::Box);
  if (s) s->box = box;
  return s != nullptr;
}

bool PhysicsWorld::setSphereShape(ShapeId id, BodyId bodyId, const ShapeDef& def, const Sphere& sphere) {
  Shape* s = reshape(id, bodyId, def, ShapeType::Sphere);
  if (s) s->sphere = sphere;
  return s != nullptr;
}

// Erasing keeps the rest of `sensorPairs_` in order, which the binary search in the sensor pass
// needs.
void PhysicsWorld::forgetPairsOf(std::uint64_t serial) {
  const auto involves = [serial](const PairKey& key) { return key.first == serial || key.second == serial; };
  std::erase_if(sensorPairs_, involves);
  std::erase_if(contactPairs_, [&](const auto& pair) { return involves(pair.first); });
}

void PhysicsWorld::destroyShape(ShapeId id) {
  Shape* s = shape(id);
  if (!s) return;
  forgetPairsOf(s->serial);
  const std::uint32_t slot = id.index1 - 1;
  // Erases by value and keeps the order of the others; swapping in the last entry would break the
  // creation order.
  std::erase(shapeOrder_, slot);
  releaseSlot(shapes_, freeShapes_, slot);
}

BodyId PhysicsWorld::shapeBody(ShapeId id) const {
  const Shape* s = shape(id);
  return s ? bodyIdOf(s->body) : BodyId{};
}

void PhysicsWorld::setShapeBody(ShapeId id, BodyId bodyId) {
  Shape* s = shape(id);
  // The last centre is kept, so if the new body puts the shape elsewhere, the next step sweeps the
  // way there.
  if (s && body(bodyId)) s->body = bodyId.index1 - 1;
}

ShapeType PhysicsWorld::shapeType(ShapeId id) const {
  const Shape* s = shape(id);
  return s ? s->type : ShapeType::Box;
}

void PhysicsWorld::setBox(ShapeId id, const Box& box) {
  if (Shape* s = shape(id)) {
    s->type = ShapeType::Box;
    s->box = box;
  }
}

void PhysicsWorld::setSphere(ShapeId id, const Sphere& sphere) {
  if (Shape* s = shape(id)) {
    s->type = ShapeType::Sphere;
    s->sphere = sphere;
  }
}

bool PhysicsWorld::isSensor(ShapeId id) const {
  const Shape* s = shape(id);
  return s && s->sensor;
}

void PhysicsWorld::setSensor(ShapeId id, bool sensor) {
  // Passes the current enabled flag along, so only the sensor flag can change.
  if (Shape* s = shape(id)) applyFlags(*s, {sensor, s->enabled});
}

void PhysicsWorld::setShapeEnabled(ShapeId id, bool enabled) {
  if (Shape* s = shape(id)) applyFlags(*s, {s->sensor, enabled});
}

bool PhysicsWorld::takesPart(const Shape& s) const { return s.alive && s.enabled && bodies_[s.body].enabled; }

// Must set every field, since `placeAll` hands in entries still holding another shape's values.
void PhysicsWorld::place(std::uint32_t shapeSlot, PlacedShape& p) const {
  const Shape& s = shapes_[shapeSlot];
  const Body& b = bodies_[s.body];
  p.slot = shapeSlot;
  p.body = s.body;
  p.box = s.type == ShapeType::Box;
  p.sensor = s.sensor;
  p.moving = b.type != BodyType::Static;
  p.dynamic = b.type == BodyType::Dynamic;
  if (p.box) {
    p.center = b.position + b.rotation * s.box.center;
    // Most boxes sit unturned on their body: the product would only give the body's turn back.
    const bool unturned = s.box.rotation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Normalising gives unit, perpendicular axes, which the transposes used as inverses and the
    // projections rely on.
    p.axes = glm::mat3_cast(glm::normalize(unturned ? b.rotation : b.rotation * s.box.rotation));
    // Negative half extents count by their size, as does a negative radius below.
    p.half = glm::abs(s.box.halfExtents);
    // The half size of the world bounds adds up each axis's share. A box with half (2,1,1) turned
    // 90° about the vertical gets (1,1,2).
    for (int k = 0; k < 3; ++k)
      p.extent[k] = std::abs(p.axes[0][k]) * p.half.x + std::abs(p.axes[1][k]) * p.half.y +
                    std::abs(p.axes[2][k]) * p.half.z;
    p.radius = 0.0f;
  } else {
    p.center = b.position + b.rotation * s.sphere.center;
    p.axes = glm::mat3(1.0f);
    p.half = glm::vec3(0.0f);
    p.radius = std::abs(s.sphere.radius);
    p.extent = glm::vec3(p.radius);
  }
  p.previous = s.hasPrevious ? s.previous : p.center;
}

void PhysicsWorld::placeAll(bool solidOnly) {
  // The entries of the last call are written over (`place` sets every field), not made anew.
  std::size_t count = 0;
  // Filled in creation order, so a lower index means a lower serial; both passes build their pair
  // keys on that.
  for (std::uint32_t slot : shapeOrder_) {
    const Shape& s = shapes_[slot];
    if (!takesPart(s) || (solidOnly && s.sensor)) continue;
    if (count == placed_.size()) placed_.emplace_back();
    place(slot, placed_[count++]);
  }
  placed_.resize(count);
}

// ---- the step ----

void PhysicsWorld::step(float timeStep, int subSteps) {
  // Cleared before the time step is checked, so a refused step leaves no events from the one
  // before.
  sensorEvents_.clear();
  contactEvents_.clear();
  if (!std::isfinite(timeStep) || timeStep <= 0.0f) return;
  // Kinematic bodies move once for the whole step, before the parts, so dynamic ones meet them at
  // their new places.
  moveBodies(timeStep);
  // Contacts need a dynamic body: a ride of kinematic riders skips the parts altogether.
  const bool anyDynamic = std::any_of(bodies_.begin(), bodies_.end(), [](const Body& b) {
    return b.alive && b.enabled && b.type == BodyType::Dynamic;
  });
  // Four parts of a 0.02 s step make h = 0.005. With no dynamic body there are 0 parts, the
  // divisor is still at least 1, and `touching` stays empty, which ends all remembered contacts.
  const int parts = anyDynamic ? std::max(1, subSteps) : 0;
  const float h = timeStep / static_cast<float>(std::max(1, parts));
  std::map<PairKey, Touch> touching;
  for (int i = 0; i < parts; ++i) {
    integrate(h);
    solveContacts(touching);
  }
  // A touch in any part counts for the whole step, and only pairs that did not touch during the
  // last step are reported. The old set must be read here before it is replaced below.
  for (const auto& [key, touch] : touching)
    if (!contactPairs_.contains(key)) contactEvents_.push_back({touch.a, touch.b, touch.normal});
  contactPairs_ = std::move(touching);
  findSensorEvents();
}

void PhysicsWorld::moveBodies(float timeStep) {
  for (Body& b : bodies_) {
    if (!b.alive) continue;
    // A target is a placement by its owner, so it applies to a disabled body too.
    if (b.hasTarget) {
      // The shapes keep their last centres, unlike in `setTransform`, so the way to the target is
      // swept for sensors. The velocity is not applied in a step that takes a target.
      b.position = b.targetPosition;
      b.rotation = b.targetRotation;
      b.hasTarget = false;
      continue;
    }
    if (b.type != BodyType::Kinematic || !b.enabled) continue;
    b.position += b.velocity * timeStep;
    if (b.angularVelocity != 0.0f) b.rotation = turnedAboutUp(b.rotation, b.angularVelocity * timeStep);
  }
}

void PhysicsWorld::integrate(float h) {
  for (Body& b : bodies_) {
    if (!b.alive || !b.enabled || b.type != BodyType::Dynamic) continue;
    // The velocity is updated before the position, which then uses the new value: from rest, with
    // gravity −10 and h = 0.005, it becomes −0.05 and the body moves −0.00025.
    b.velocity += def_.gravity * (b.gravityScale * h);
    // For damping of zero or more the factor stays between 0 and 1, so even a large value slows
    // the body without reversing it.
    b.velocity *= 1.0f / (1.0f + h * b.linearDamping);
    b.angularVelocity *= 1.0f / (1.0f + h * b.angularDamping);
    b.position += b.velocity * h;
    if (b.angularVelocity != 0.0f) b.rotation = turnedAboutUp(b.rotation, b.angularVelocity * h);
  }
}

void PhysicsWorld::solveContacts(std::map<PairKey, Touch>& touching) {
  // Places solids only, so sensors never push. This runs once per part, as the bodies have just
  // moved.
  placeAll(true);
  std::vector<PlacedShape>& solids = placed_;
  std::vector<std::size_t>& dynamics = dynamics_;
  dynamics.clear();
  for (std::size_t i = 0; i < solids.size(); ++i)
    if (solids[i].dynamic) dynamics.push_back(i);
  if (dynamics.empty()) return;
  // Moves the body and all its placed shapes at once, so later pairs in the same part see the
  // corrected position.
  const auto shift = [&](std::uint32_t bodySlot, const glm::vec3& delta) {
    bodies_[bodySlot].position += delta;
    for (PlacedShape& p : solids)
      if (p.body == bodySlot) p.center += delta;
  };
  const auto visit = [&](const PlacedShape& a, const PlacedShape& b) {
    if (a.body == b.body || !boundsMeet(a, b, kContactMargin)) return;
    const Penetration pen = penetration(a, b);
    if (!pen.touching) return;
    const PairKey key{shapes_[a.slot].serial, shapes_[b.slot].serial};
    // Noted before the depth is looked at, so a pair within the margin counts as touching. The
    // first normal found in the step is the one kept.
    touching.try_emplace(key, Touch{shapeIdOf(a.slot), shapeIdOf(b.slot), pen.normal});
    Body& bodyA = bodies_[a.body];
    Body& bodyB = bodies_[b.body];
    // Static and kinematic bodies count as infinitely heavy. The loops below pass only pairs with
    // a dynamic side, so `total` is not zero.
    const float inverseA = a.dynamic ? bodyA.inverseMass : 0.0f;
    const float inverseB = b.dynamic ? bodyB.inverseMass : 0.0f;
    const float total = inverseA + inverseB;
    // Closing speed along the normal is taken out (no bounce), shared by inverse mass.
    const float closing = glm::dot(bodyB.velocity - bodyA.velocity, pen.normal);
    // Only approaching bodies are slowed. One falling at 4 with inverse mass 0.5 onto a static
    // floor gets an impulse of 4 / 0.5 = 8, which adds 8 × 0.5 = 4 and stops it along the normal.
    if (closing < 0.0f) {
      const float impulse = -closing / total;
      bodyA.velocity -= pen.normal * (impulse * inverseA);
      bodyB.velocity += pen.normal * (impulse * inverseB);
    }
    if (pen.depth <= 0.0f) return;
    // The depth is shared by inverse mass, so lighter bodies move further: with 1 and 3 and a
    // depth of 0.4, the shares are 0.1 and 0.3.
    if (inverseA > 0.0f) shift(a.body, -pen.normal * (pen.depth * inverseA / total));
    if (inverseB > 0.0f) shift(b.body, pen.normal * (pen.depth * inverseB / total));
  };
  // Pairs come in creation order: a shape on a dynamic body meets every later one, another only later dynamic ones.
  for (std::size_t i = 0; i < solids.size(); ++i) {
    if (solids[i].dynamic) {
      for (std::size_t j = i + 1; j < solids.size(); ++j) visit(solids[i], solids[j]);
      continue;
    }
    // `dynamics` was filled in rising order, which `upper_bound` needs to find the first dynamic
    // shape after this one.
    for (auto d = std::upper_bound(dynamics.begin(), dynamics.end(), i); d != dynamics.end(); ++d)
      visit(solids[i], solids[*d]);
  }
}

void PhysicsWorld::findSensorEvents() {
  // Placed again, now with sensors and after the solver's last push, so overlaps are judged at the
  // final poses.
  placeAll(false);
  const std::vector<PlacedShape>& placed = placed_;
  for (std::uint32_t slot : shapeOrder_)
    if (!takesPart(shapes_[slot])) shapes_[slot].hasPrevious = false;
  // Only shapes whose swept bounds meet can meet; the broad phase gives those pairs in creation order.
  bounds_.clear();
  // Each entry sits at the same index as its placed shape, so the pairs the broad phase returns
  // index `placed` directly.
  for (const PlacedShape& p : placed) bounds_.push_back(sweptBounds(p));
  broadPhase_.findPairs(bounds_, meeting_);
  overlapping_.clear();
  for (const auto& [i, j] : meeting_) {
    const PlacedShape& a = placed[i];
    const PlacedShape& b = placed[j];
    if (!canMeet(a, b)) continue;
    const Meeting m = meetingOf(a, b);
    // The pairs come sorted by index, and thus by serial, so `overlapping_` is filled already
    // sorted for the binary search of the next step.
    const PairKey key{shapes_[a.slot].serial, shapes_[b.slot].serial};
    if (m.now) overlapping_.push_back(key);
    // An overlap remembered from the last step is not news. A pair that parted was not remembered,
    // so its return is reported again.
    if (!m.swept || std::binary_search(sensorPairs_.begin(), sensorPairs_.end(), key)) continue;
    sensorEvents_.push_back({shapeIdOf(a.slot), shapeIdOf(b.slot)});
  }
  // The final centres become the start of the next step's sweep.
  for (const PlacedShape& p : placed) {
    shapes_[p.slot].previous = p.center;
    shapes_[p.slot].hasPrevious = true;
  }
  // The swap makes this step's overlaps the remembered ones and keeps the old list's storage for
  // the next step.
  sensorPairs_.swap(overlapping_);
}

// ---- queries ----

RayResult PhysicsWorld::castRayClosest(const glm::vec3& origin, const glm::vec3& translation,
                                       const QueryFilter& filter) const {
  RayResult best;
  for (std::uint32_t slot : shapeOrder_) {
    const Shape& s = shapes_[slot];
    if (!takesPart(s) || (s.sensor && !filter.includeSensors)) continue;
    // A null `ignoreBody` leaves no body out.
    if (!filter.ignoreBody.isNull() && bodyIdOf(s.body) == filter.ignoreBody) continue;
    // Placed in a local copy from the current poses, so a cast sees bodies moved since the last
    // step and leaves the step's scratch list alone.
    PlacedShape p;
    place(slot, p);
    RayResult r;
    if (!(p.box ? rayBox(p, origin, translation, r) : raySphere(p, origin, translation, r))) continue;
    // Keeps the smallest fraction; on a tie the shape created first stays.
    if (best.hit && r.fraction >= best.fraction) continue;
    best = r;
    best.shape = shapeIdOf(slot);
    best.hit = true;
  }
  return best;
}

WorldCounters PhysicsWorld::counters() const {
  WorldCounters c;
  // Slots in use are all slots less the free ones: 5 slots with 2 free make 3 bodies, disabled
  // ones included.
  c.bodyCount = static_cast<int>(bodies_.size() - freeBodies_.size());
  c.shapeCount = static_cast<int>(shapeOrder_.size());
  c.sensorOverlapCount = static_cast<int>(sensorPairs_.size());
  c.contactCount = static_cast<int>(contactPairs_.size());
  return c;
}

}  // namespace rs
