// Colliders and rigid bodies, whose shapes and bodies live in the engine's physics world, and the fixed-step pass
// that moves the world with the objects and tells components of the trigger volumes they entered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace rs {

class Rigidbody;

enum class ColliderShape { Box, Sphere };

/// A volume in its object's space: a box of `size` or a sphere of `radius`, both around `center`. It follows the
/// object's world position, rotation and scale. A trigger reports entries instead of blocking.
class Collider : public Component {
 public:
  std::string_view typeName() const override { return "Collider"; }

  ColliderShape shape = ColliderShape::Box;
  /// Centre of the volume in the object's space (object units).
  glm::vec3 center{0.0f};
  /// Full edge lengths of the box in object units.
  glm::vec3 size{1.0f};
  /// Radius of the sphere in object units; the largest axis of the world scale applies. The world scale is the
  /// product of the scales of the object and its parents, axis by axis.
  float radius = 0.5f;
  bool isTrigger = false;

  /// Makes this a box of `boxSize` around `boxCenter`; returns itself for chaining.
  Collider& box(const glm::vec3& boxSize, const glm::vec3& boxCenter = glm::vec3(0.0f));
  /// Makes this a sphere of `sphereRadius` around `sphereCenter`; returns itself for chaining.
  Collider& sphere(float sphereRadius, const glm::vec3& sphereCenter = glm::vec3(0.0f));
  /// Makes this a trigger (or not); returns itself for chaining.
  Collider& trigger(bool value = true);

  /// Centre of the volume in world units.
  glm::vec3 worldCenter() const;
  /// The rigid body this collider moves with: on its object or the nearest ancestor; null when none. Looked up again
  /// only after an object changed parent or gained a component.
  Rigidbody* attachedRigidbody() const;

  /// The collider's shape in the engine's world, on its rigid body's body or on a static body of its own; null
  /// without an engine. Replaced by a new shape when its body was destroyed under it.
  ShapeId shapeId() const { return shape_; }

  /// Makes its shape in the live engine's world (installing the pass when needed).
  void awake() override;
  /// Destroys its shape; pairs with this collider are forgotten.
  void onDestroy() override;
  /// Destroys its shape too, for a collider freed without going through destruction.
  ~Collider() override;

 private:
  friend struct PhysicsLink;
  // What the shape in the world was last made from: the volume's own fields and its object's world scale and, for a
  // body on another object only, where the volume is in the world and where that body is.
  struct ShapeSource {
    glm::vec3 scale{1.0f};
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};
    float radius = 0.0f;
    ColliderShape shape = ColliderShape::Box;
    bool bodyElsewhere = false;
    glm::vec3 worldCenter{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 bodyPosition{0.0f};
    glm::quat bodyRotation{1.0f, 0.0f, 0.0f, 0.0f};
  };

  ShapeId shape_;
  BodyId ownBody_;  // the static body of a collider with no rigid body
  mutable Rigidbody* rigidbody_ = nullptr;       // the last lookup of attachedRigidbody
  mutable std::uint64_t rigidbodyVersion_ = 0;  // the hierarchy version it was made at; 0: none yet
  // The shape as last given to the world, made again only when its source changed, and given again only when it,
  // its body or its flags changed (or the world lost it).
  ShapeSource source_;
  Box box_;
  Sphere sphere_;
  bool made_ = false;
  BodyId sentBody_;
  ShapeDef sentDef_;
};

/// A moving body for the colliders on its object and its descendants: only pairs in which at least one side has a
/// body that is not static report trigger entries.
class Rigidbody : public Component {
 public:
  std::string_view typeName() const override { return "Rigidbody"; }
  /// Moved by code rather than by forces, whatever `bodyType` says.
  bool isKinematic = false;
  /// How the body moves. Kinematic (the default): with its object's transform, or by its velocity, which is then
  /// written to the object after each step. Dynamic: by gravity, impulses and contacts, its pose written to the
  /// object after each step; moving the object places it there. Static: with its object, and it counts as no body
  /// for trigger pairs.
  BodyType bodyType = BodyType::Kinematic;
  /// Share of gravity a dynamic body feels.
  float gravityScale = 1.0f;
  /// Velocity lost per second, as v ← v / (1 + dt × damping).
  float linearDamping = 0.0f;
  float angularDamping = 0.0f;
  /// In units of impulses; not positive and finite counts as 1.
  float mass = 1.0f;

  /// The type the body moves as: kinematic when `isKinematic` is set, else `bodyType`.
  BodyType effectiveType() const { return isKinematic ? BodyType::Kinematic : bodyType; }
  /// World units per second; zero without an engine.
  glm::vec3 velocity() const;
  /// No effect on a static body.
  void setVelocity(const glm::vec3& unitsPerSecond);
  /// Spin about the world's vertical axis, radians per second (positive turns +z towards +x).
  float angularVelocity() const;
  void setAngularVelocity(float radiansPerSecond);
  /// Adds `impulse` / `mass` to the velocity of a dynamic body; no effect on the other types.
  void addImpulse(const glm::vec3& impulse);
  /// The body in the engine's world; null without an engine.
  BodyId bodyId() const { return body_; }

  /// Makes its body in the live engine's world (installing the pass when needed).
  void awake() override;
  /// Destroys its body; colliders left on it get bodies of their own at the next step.
  void onDestroy() override;
  ~Rigidbody() override;

 private:
  friend struct PhysicsLink;
  BodyId body_;
  // The object's pose when the body last matched it: a change since then is the code moving the object.
  glm::vec3 syncedPosition_{0.0f};
  glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool followed_ = false;  // moved to its object's pose in the current step
};

/// The physics pass, one of the engine's fixed-step systems. At each fixed step, after every component's fixedUpdate,
/// static and kinematic bodies (and colliders without a body) take their objects' poses, the world steps, dynamic
/// bodies write their poses to their objects, and pairs (a trigger and another collider, at least one with a body)
/// that have started to overlap are told to every component of both objects (and of a body's object when the body
/// sits on an ancestor), disabled ones included, through `onTriggerEnter`, once per new overlap; leaving and coming
/// back is a new one. Motion between two steps is swept, so a fast body cannot pass a thin trigger unseen. Inactive
/// objects and disabled colliders take no part.
class Physics {
 public:
  /// The pass's name and order among the engine's fixed-step systems.
  static constexpr std::string_view kSystemName = "Physics";
  static constexpr int kSystemOrder = 0;
  /// Parts each step of dynamic bodies is cut into.
  static constexpr int kSubSteps = 4;

  /// Adds the pass to the live engine's fixed-step systems. The first collider or body of each engine calls it, and a
  /// new engine starts with a new, empty world; call it again only if the system was removed.
  static void install();
  /// Runs one pass now, as a fixed step does.
  static void step();
  /// Forgets where the colliders of `object` and its descendants were, so a jump (a placement) is not swept: their
  /// bodies are placed where their objects are now.
  static void resetMotion(SceneObject& object);
  /// Number of trigger pairs overlapping since the last pass.
  static std::size_t overlapCount();
  /// The live engine's world (made by its first collider or body, or by this call), for scenes that add shapes of
  /// their own, cast rays or read contacts. Only valid while an engine exists; it ends with the engine.
  static PhysicsWorld& world();
  /// The collider a shape of the live engine's world belongs to; null for a stale shape or one made without one.
  static Collider* colliderOf(ShapeId shape);
};

}  // namespace rs
