/*
 * Builds view and projection matrices from an object's pose or from a world box, and maps world
 * points to pixels through the same matrices.
 */
#include "render/ViewCamera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"

namespace rs::render {
namespace {

glm::mat4 perspective(float aspect) {
  // A zero, negative or non-finite aspect falls back to a square view.
  const float safeAspect = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
  return glm::perspective(glm::radians(ViewCamera::kFieldOfViewDegrees), safeAspect, ViewCamera::kNear,
                          ViewCamera::kFar);
}

}  // namespace

ViewCamera ViewCamera::of(const SceneObject& object, float aspect) {
  ViewCamera c;
  c.position = object.position();
  const glm::quat rotation = object.rotation();
  const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  c.view = glm::lookAt(c.position, c.position + forward, up);
  c.projection = perspective(aspect);
  return c;
}

ViewCamera ViewCamera::overlooking(const glm::vec3& low, const glm::vec3& high, float aspect) {
  ViewCamera c;
  const glm::vec3 centre = (low + high) * 0.5f;
  // The floor of 10 keeps the eye away from a tiny or empty box. A box 200 wide puts it 110 above
  // the centre and 150 behind.
  const float span = std::max({high.x - low.x, high.z - low.z, 10.0f});
  c.position = centre + glm::vec3(0.0f, span * 0.55f, -span * 0.75f);
  c.view = glm::lookAt(c.position, centre, glm::vec3(0.0f, 1.0f, 0.0f));
  c.projection = perspective(aspect);
  return c;
}

const SceneObject* ViewCamera::mainCamera() { return SceneObject::findWithTag("MainCamera"); }

std::optional<glm::vec3> ViewCamera::project(const glm::vec3& world, int width, int height) const {
  const glm::vec4 clip = projection * view * glm::vec4(world, 1.0f);
  // clip.w is the distance ahead of the eye, so this also prevents a division by zero. Points
  // beside the viewport still return a position outside it.
  if (clip.w <= kNear * 0.5f) return std::nullopt;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  return glm::vec3((ndc.x * 0.5f + 0.5f) * static_cast<float>(width), (ndc.y * 0.5f + 0.5f) * static_cast<float>(height),
                   ndc.z * 0.5f + 0.5f);
}

}  // namespace rs::render
