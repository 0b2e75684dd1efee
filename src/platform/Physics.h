// Trigger volumes: box and sphere colliders, rigid bodies, and the fixed-step pass that finds trigger entries.
#pragma once

#include <glm/glm.hpp>

#include "platform/Component.h"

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
  /// Radius of the sphere in object units; the largest axis of the world scale applies.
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
  /// The rigid body this collider moves with: on its object or the nearest ancestor; null when none.
  Rigidbody* attachedRigidbody() const;

  /// Registers with the trigger pass of the live engine (installing it when needed).
  void awake() override;
  /// Leaves the trigger pass; pairs with this collider are forgotten.
  void onDestroy() override;
  /// Leaves the trigger pass too, for a collider freed without going through destruction.
  ~Collider() override;
};

/// Marks a moving body: only pairs in which at least one side has a body report trigger entries.
class Rigidbody : public Component {
 public:
  std::string_view typeName() const override { return "Rigidbody"; }
  /// Moved by code rather than by forces. There is no force simulation: the flag is kept for the scenes that set it,
  /// and kinematic bodies report triggers like any other.
  bool isKinematic = false;
};

/// The trigger pass. At each fixed step it finds pairs (a trigger and another collider, at least one with a rigid
/// body) that have started to overlap, and tells every component of both objects (and of a body's object when the
/// body sits on an ancestor) through `onTriggerEnter`, once per new overlap; leaving and coming back is a new one.
/// Motion between two steps is swept, so a fast body cannot pass a thin trigger unseen. Inactive objects and
/// disabled colliders take no part.
class Physics {
 public:
  /// Hooks the pass into the live engine's fixed steps. The first collider of each engine calls it, and a new engine
  /// starts with no colliders and no overlaps; call it again only if something else replaced the hook.
  static void install();
  /// Runs one pass now (the engine's fixed-step hook calls it after every component's fixedUpdate).
  static void step();
  /// Forgets where the colliders of `object` and its descendants were, so a jump (a placement) is not swept.
  static void resetMotion(SceneObject& object);
  /// Number of pairs overlapping since the last pass.
  static std::size_t overlapCount();
};

}  // namespace rs
