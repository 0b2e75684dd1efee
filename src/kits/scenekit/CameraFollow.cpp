/*
 * Eases the camera toward a point behind its target at each fixed step and then sets its heading
 * outright, without easing; the target's pitch and roll are ignored.
 */
#include "kits/scenekit/CameraFollow.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Time.h"

namespace {

/// Heading in degrees of a local rotation: the turn about the vertical axis of its forward direction.
float localHeading(const glm::quat& rotation) {
  const glm::vec3 f = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  // With x before z, forward +z gives 0 degrees and +x gives 90.
  return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

const std::vector<rs::Operation<CameraFollow>>& CameraFollow::operations() {
  static const std::vector<rs::Operation<CameraFollow>> table;
  return table;
}

glm::vec3 CameraFollow::wantedPosition(const rs::SceneObject& followed) const {
  return followed.position() - followed.forward() * distanceAway + offset;
}

void CameraFollow::fixedUpdate() {
  const rs::SceneObject* followed = target.get();
  if (!followed) return;
  rs::SceneObject& camera = object();
  const glm::vec3 c = camera.position();
  // A step of 0.02 s at smooth 5 covers a tenth of the gap; without the clamp, steps over 0.2 s
  // would overshoot.
  const float t = std::clamp(static_cast<float>(rs::Time::deltaTime()) * smooth, 0.0f, 1.0f);
  camera.setPosition(c + (wantedPosition(*followed) - c) * t);
  const float heading = localHeading(followed->localRotation) - kHeadingLag;
  camera.setRotation(glm::angleAxis(glm::radians(heading), glm::vec3(0.0f, 1.0f, 0.0f)));
}
