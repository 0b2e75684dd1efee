// Tweens: move or turn an object to a target over clock time, linearly, one tween per object and property.
#pragma once

#include <glm/glm.hpp>

namespace rs {

class SceneObject;

/// What a tween drives on its object.
enum class TweenProperty {
  LocalPosition,     // SceneObject::localPosition, world units in the parent's space
  LocalEulerAngles,  // the local rotation as Euler angles in degrees (x pitch, y heading, z roll)
  AnchoredPosition,  // the anchored position of the object's first widget, canvas units (z unused)
};

class Tween {
 public:
  /// Moves `object`'s local position to `target` (parent space, world units) over `seconds` of clock time.
  /// Replaces a running position tween of the object; 0 s or less sets the target at once. The tween lives on
  /// the object and ends with it.
  static void localMove(SceneObject& object, const glm::vec3& target, double seconds);
  /// Turns `object`'s local rotation to the Euler angles `targetDegrees` over `seconds`, interpolating each
  /// angle linearly from the current local Euler angles (so −90° to 90° about z passes through 0°).
  static void localRotate(SceneObject& object, const glm::vec3& targetDegrees, double seconds);
  /// Moves the anchored position of `object`'s first widget (the one that places it) to `target`
  /// (canvas units) over `seconds`. Does nothing when the object carries no widget.
  static void anchorMove(SceneObject& object, const glm::vec2& target, double seconds);

  /// Stops the tween of `property` on `object`, leaving the value where it is now.
  static void kill(SceneObject& object, TweenProperty property);
  /// Whether a tween of `property` is still running on `object`.
  static bool isRunning(const SceneObject& object, TweenProperty property);

  /// The object's local rotation as Euler angles in degrees, in the order SceneObject::setEulerAngles uses
  /// (heading about y, then pitch about x, then roll about z); each angle in (−180, 180].
  static glm::vec3 localEulerAngles(const SceneObject& object);
  /// Sets the object's local rotation from Euler angles in degrees (same order as localEulerAngles).
  static void setLocalEulerAngles(SceneObject& object, const glm::vec3& degrees);
};

}  // namespace rs
