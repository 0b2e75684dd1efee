// A small physics world: static, kinematic and simple dynamic bodies with box and sphere shapes, stepped by
// fixed steps, with sensor and contact begin events read after each step, and ray casts.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/PhysicsBroadPhase.h"

namespace rs {

struct PlacedShape;  // a shape where it stands in a step; private to the world

/// A body of one world: its slot, the slot's generation and the world. It goes stale when the body is destroyed
/// (or its world ends); every call given a stale or null id does nothing and returns a neutral value (zero, the
/// identity turn, static, false, a null id).
struct BodyId {
  std::uint32_t index1 = 0;  // slot + 1; 0 is no body
  std::uint32_t world = 0;
  std::uint32_t generation = 0;
  bool isNull() const { return index1 == 0; }
  bool operator==(const BodyId&) const = default;
};

/// A shape of one world; like `BodyId`, stale once the shape or its body is destroyed.
struct ShapeId {
  std::uint32_t index1 = 0;
  std::uint32_t world = 0;
  std::uint32_t generation = 0;
  bool isNull() const { return index1 == 0; }
  bool operator==(const ShapeId&) const = default;
};

/// Static bodies move only when placed; kinematic ones by their velocity or a target; dynamic ones by gravity,
/// impulses and contacts.
enum class BodyType { Static, Kinematic, Dynamic };
enum class ShapeType { Box, Sphere };

struct WorldDef {
  /// Acceleration of dynamic bodies, world units per second squared.
  glm::vec3 gravity{0.0f, -9.81f, 0.0f};
};
/// The defaults of a world: gravity 9.81 down the y axis.
WorldDef defaultWorldDef();

struct BodyDef {
  BodyType type = BodyType::Static;
  /// World position of the body's origin, world units.
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  /// World units per second; static bodies keep none.
  glm::vec3 linearVelocity{0.0f};
  /// Turn about the world's vertical (+y) axis, radians per second; the only turn the world simulates.
  float angularVelocity = 0.0f;
  /// Velocity lost per second, as v ← v / (1 + dt × damping).
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  /// Share of the world's gravity a dynamic body feels.
  float gravityScale = 1.0f;
  /// Mass of a dynamic body, in units of its impulses; not positive and finite counts as 1.
  float mass = 1.0f;
  /// A disabled body does not move and its shapes take no part.
  bool enabled = true;
};
/// The defaults of a body: static, at the origin, unturned, still, no damping, full gravity, mass 1, enabled.
BodyDef defaultBodyDef();

struct ShapeDef {
  /// A sensor reports the shapes it meets instead of blocking them.
  bool isSensor = false;
  bool enabled = true;
};
/// The defaults of a shape: solid and enabled.
ShapeDef defaultShapeDef();

/// A box in its body's space: centre, half edge lengths and turn, world units.
struct Box {
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

/// A sphere in its body's space: centre and radius, world units.
struct Sphere {
  glm::vec3 center{0.0f};
  float radius = 0.5f;
};

/// Two shapes that began to meet in the last step, at least one of them a sensor; `shapeA` was created first.
struct SensorBeginEvent {
  ShapeId shapeA;
  ShapeId shapeB;
};

/// Two solid shapes that began to touch in the last step, at least one on a dynamic body; `shapeA` was created
/// first and `normal` points from A to B.
struct ContactBeginEvent {
  ShapeId shapeA;
  ShapeId shapeB;
  glm::vec3 normal{0.0f};
};

/// The nearest shape a segment meets: where, the shape's outward normal there, and the share of the segment
/// travelled (0 at the origin, 1 at its end). `hit` is false when it meets none.
struct RayResult {
  ShapeId shape;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float fraction = 0.0f;
  bool hit = false;
};

struct QueryFilter {
  bool includeSensors = false;
  /// The shapes of this body are not hit (a kart looking down past its own box).
  BodyId ignoreBody;
};
/// The defaults of a query: solid shapes only, of every body.
QueryFilter defaultQueryFilter();

struct WorldCounters {
  int bodyCount = 0;
  int shapeCount = 0;
  /// Pairs with a sensor overlapping after the last step.
  int sensorOverlapCount = 0;
  /// Pairs of solid shapes touching in the last step.
  int contactCount = 0;
};

class PhysicsWorld {
 public:
  explicit PhysicsWorld(const WorldDef& def = defaultWorldDef());
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Creates a body; the world owns it until `destroyBody` or the world's end.
  BodyId createBody(const BodyDef& def);
  /// Destroys the body and every shape on it; their ids go stale. A stale id is ignored.
  void destroyBody(BodyId id);
  /// Whether `id` names a live body of this world (constant time).
  bool isValid(BodyId id) const;

  /// Creates a box shape on `body` (its geometry in the body's space); a null id when the body is stale.
  ShapeId createBoxShape(BodyId body, const ShapeDef& def, const Box& box);
  /// Creates a sphere shape on `body`; a null id when the body is stale.
  ShapeId createSphereShape(BodyId body, const ShapeDef& def, const Sphere& sphere);
  /// Gives a live shape what `createBoxShape` gives a new one, as `setShapeBody`, `setBox`, `setSensor` and
  /// `setShapeEnabled` would one after the other: it keeps its place in the creation order, and its pairs unless it
  /// changed between solid and sensor or was disabled. False, and nothing done, when the shape is stale; a stale
  /// body leaves it on the body it was on.
  bool setBoxShape(ShapeId id, BodyId body, const ShapeDef& def, const Box& box);
  /// As `setBoxShape`, making the shape this sphere.
  bool setSphereShape(ShapeId id, BodyId body, const ShapeDef& def, const Sphere& sphere);
  /// Destroys the shape; its id goes stale and the pairs it was in are forgotten. A stale id is ignored.
  void destroyShape(ShapeId id);
  /// Whether `id` names a live shape of this world (constant time).
  bool isValid(ShapeId id) const;

  /// Static, kinematic or dynamic; static for a stale id.
  BodyType bodyType(BodyId id) const;
  /// Changes the type; a body made static loses its velocity.
  void setBodyType(BodyId id, BodyType type);
  /// World position of the body's origin, world units.
  glm::vec3 position(BodyId id) const;
  /// World turn of the body.
  glm::quat rotation(BodyId id) const;
  /// Places the body at once: in the next step its shapes are not swept from where they were (a jump, not a move).
  void setTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  /// Moves a static or kinematic body to this pose during the next step, its shapes swept along the way, instead
  /// of by its velocity (which is kept). No effect on a dynamic body. False when the id is stale.
  bool setTargetTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation);
  /// World units per second.
  glm::vec3 linearVelocity(BodyId id) const;
  /// No effect on a static body.
  void setLinearVelocity(BodyId id, const glm::vec3& velocity);
  /// Radians per second about +y.
  float angularVelocity(BodyId id) const;
  /// No effect on a static body.
  void setAngularVelocity(BodyId id, float radiansPerSecond);
  /// Adds `impulse` / mass to a dynamic body's velocity; no effect on the other types.
  void applyLinearImpulse(BodyId id, const glm::vec3& impulse);
  /// Share of the world's gravity a dynamic body feels.
  void setGravityScale(BodyId id, float scale);
  /// Velocity lost per second, as in `BodyDef`.
  void setLinearDamping(BodyId id, float damping);
  void setAngularDamping(BodyId id, float damping);
  /// A mass that is not positive and finite is ignored.
  void setMass(BodyId id, float mass);
  /// Gives a live body the type, gravity share, damping and mass of `def`, as `setBodyType`, `setGravityScale`,
  /// `setLinearDamping`, `setAngularDamping` and `setMass` would one after the other; its pose, velocity and enabled
  /// flag stay. False, and nothing done, when the id is stale.
  bool setBodyProperties(BodyId id, const BodyDef& def);
  /// A disabled body is not simulated and its shapes take no part; enabled again, they are not swept from where they
  /// were.
  void setBodyEnabled(BodyId id, bool enabled);
  /// False for a disabled or stale body.
  bool isBodyEnabled(BodyId id) const;

  /// The body the shape is on; null when the shape is stale.
  BodyId shapeBody(ShapeId id) const;
  /// Moves the shape onto another body of this world, keeping its place in the creation order and its pairs;
  /// ignored when either id is stale. Give it geometry in the new body's space.
  void setShapeBody(ShapeId id, BodyId body);
  /// Box or sphere.
  ShapeType shapeType(ShapeId id) const;
  /// Makes the shape this box (in its body's space), whatever it was.
  void setBox(ShapeId id, const Box& box);
  /// Makes the shape this sphere (in its body's space), whatever it was.
  void setSphere(ShapeId id, const Sphere& sphere);
  /// False for a solid or stale shape.
  bool isSensor(ShapeId id) const;
  /// Makes the shape a sensor or a solid one; the pairs it was in are forgotten.
  void setSensor(ShapeId id, bool sensor);
  /// A disabled shape takes no part; enabled again, it is not swept from where it was.
  void setShapeEnabled(ShapeId id, bool enabled);

  /// Advances the world by `timeStep` seconds: static and kinematic bodies move first, dynamic bodies then move
  /// in `subSteps` equal parts (at least one), each part pushing them out of the solid shapes they overlap; last,
  /// sensors are met along the whole step's motion, so a fast shape cannot pass a thin sensor unseen. The events
  /// of the previous step are replaced. A step that is not positive and finite only clears them.
  void step(float timeStep, int subSteps);
  /// Pairs that began to meet in the last step: those with a sensor (a trigger and any other shape, at least one on a
  /// body that is not static; two shapes of one body never meet), in the creation order of their shapes. Valid
  /// until the next step; the shapes they name may have been destroyed since.
  const std::vector<SensorBeginEvent>& sensorBeginEvents() const { return sensorEvents_; }
  /// Solid pairs that began to touch in the last step, in the creation order of their shapes. Valid until the next
  /// step.
  const std::vector<ContactBeginEvent>& contactBeginEvents() const { return contactEvents_; }

  /// The nearest enabled shape the segment from `origin` to `origin + translation` meets (world units), shapes
  /// holding the origin left out; on equal distance the first created. Read at the bodies' poses now.
  RayResult castRayClosest(const glm::vec3& origin, const glm::vec3& translation,
                           const QueryFilter& filter = defaultQueryFilter()) const;

  /// How many bodies, shapes, overlapping sensor pairs and touching solid pairs the world holds.
  WorldCounters counters() const;

 private:
  struct Body {
    BodyType type = BodyType::Static;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 velocity{0.0f};
    float angularVelocity = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float gravityScale = 1.0f;
    float inverseMass = 1.0f;
    bool enabled = true;
    bool hasTarget = false;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t generation = 0;
    bool alive = false;
  };
  struct Shape {
    std::uint32_t body = 0;  // slot of its body
    ShapeType type = ShapeType::Box;
    Box box;
    Sphere sphere;
    bool sensor = false;
    bool enabled = true;
    std::uint64_t serial = 0;  // creation order, never reused: pair keys and event order
    glm::vec3 previous{0.0f};  // world centre at the end of the last step it took part in
    bool hasPrevious = false;  // false when new, out of play at the last step, or just placed
    std::uint32_t generation = 0;
    bool alive = false;
  };
  using PairKey = std::pair<std::uint64_t, std::uint64_t>;
  struct Touch {
    ShapeId a, b;
    glm::vec3 normal;
  };

  Body* body(BodyId id);
  const Body* body(BodyId id) const;
  Shape* shape(ShapeId id);
  const Shape* shape(ShapeId id) const;
  BodyId bodyIdOf(std::uint32_t slot) const;
  ShapeId shapeIdOf(std::uint32_t slot) const;
  ShapeId createShape(BodyId body, const ShapeDef& def, ShapeType type, const Box& box, const Sphere& sphere);
  /// The flags of `def` on a live shape: its pairs are forgotten when it changes kind or is disabled.
  void applyFlags(Shape& s, const ShapeDef& def);
  /// The live shape `id` made a `type` on `body` (when that body is live) with the flags of `def`; null when stale.
  Shape* reshape(ShapeId id, BodyId body, const ShapeDef& def, ShapeType type);
  void forgetPairsOf(std::uint64_t serial);
  void forgetMotionOf(std::uint32_t bodySlot);
  static void applyType(Body& b, BodyType type);
  bool takesPart(const Shape& s) const;
  /// Fills `p` (every field) with the shape where it stands now.
  void place(std::uint32_t shapeSlot, PlacedShape& p) const;
  /// Places the shapes taking part (solid ones only, if asked) in creation order into `placed_`.
  void placeAll(bool solidOnly);
  void moveBodies(float timeStep);
  void integrate(float h);
  void solveContacts(std::map<PairKey, Touch>& touching);
  void findSensorEvents();

  std::uint32_t serial_;
  WorldDef def_;
  std::vector<Body> bodies_;
  std::vector<std::uint32_t> freeBodies_;
  std::vector<Shape> shapes_;
  std::vector<std::uint32_t> freeShapes_;
  std::vector<std::uint32_t> shapeOrder_;  // live shape slots in creation order
  std::uint64_t nextShapeSerial_ = 1;
  // Overlapping after the last step, sorted: pairs are found in the creation order of their shapes, which is the
  // order of their serials.
  std::vector<PairKey> sensorPairs_;
  std::map<PairKey, Touch> contactPairs_;  // touching in the last step
  std::vector<SensorBeginEvent> sensorEvents_;
  std::vector<ContactBeginEvent> contactEvents_;
  PhysicsBroadPhase broadPhase_;
  // Scratch of one step, kept to spare allocations: the placed shapes, the positions of the dynamic ones among
  // them, their swept bounds, the pairs whose bounds meet and the sensor pairs overlapping now.
  std::vector<PlacedShape> placed_;
  std::vector<std::size_t> dynamics_;
  std::vector<Bounds> bounds_;
  std::vector<IndexPair> meeting_;
  std::vector<PairKey> overlapping_;

  // The slot an id names, when it is of this world and its slot still holds that generation: constant time.
  template <class Slot, class Id>
  static const Slot* liveSlot(const std::vector<Slot>& slots, Id id, std::uint32_t world) {
    if (id.world != world || id.index1 == 0 || id.index1 > slots.size()) return nullptr;
    const Slot& s = slots[id.index1 - 1];
    return s.alive && s.generation == id.generation ? &s : nullptr;
  }
};

// Inline: the handle checks and the move to a target run for every body and shape of every step.

inline PhysicsWorld::Body* PhysicsWorld::body(BodyId id) { return const_cast<Body*>(liveSlot(bodies_, id, serial_)); }
inline const PhysicsWorld::Body* PhysicsWorld::body(BodyId id) const { return liveSlot(bodies_, id, serial_); }
inline PhysicsWorld::Shape* PhysicsWorld::shape(ShapeId id) {
  return const_cast<Shape*>(liveSlot(shapes_, id, serial_));
}
inline const PhysicsWorld::Shape* PhysicsWorld::shape(ShapeId id) const { return liveSlot(shapes_, id, serial_); }
inline bool PhysicsWorld::isValid(BodyId id) const { return body(id) != nullptr; }
inline bool PhysicsWorld::isValid(ShapeId id) const { return shape(id) != nullptr; }

inline bool PhysicsWorld::setTargetTransform(BodyId id, const glm::vec3& position, const glm::quat& rotation) {
  Body* b = body(id);
  if (!b) return false;
  if (b->type == BodyType::Dynamic) return true;
  b->hasTarget = true;
  b->targetPosition = position;
  b->targetRotation = rotation;
  return true;
}

}  // namespace rs
