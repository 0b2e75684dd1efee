// The eye the 3D world is drawn from: the active object tagged "MainCamera", or a view over the routes.
#pragma once

#include <optional>

#include <glm/glm.hpp>

namespace rs {
class SceneObject;
}

namespace rs::render {

struct ViewCamera {
  /// Vertical field of view of every camera, in degrees.
  static constexpr float kFieldOfViewDegrees = 60.0f;
  static constexpr float kNear = 0.1f;
  static constexpr float kFar = 3000.0f;

  glm::vec3 position{0.0f};
  glm::mat4 view{1.0f};
  glm::mat4 projection{1.0f};

  /// The camera of `object`: it looks along the object's forward (+z) with its up, at `aspect` (width / height).
  static ViewCamera of(const SceneObject& object, float aspect);
  /// A view from above and behind the middle of a world box (lower and upper corners), looking down at it.
  static ViewCamera overlooking(const glm::vec3& low, const glm::vec3& high, float aspect);
  /// The active object tagged "MainCamera" in the active scene (persistent objects included); null when none.
  static const SceneObject* mainCamera();

  /// Where a world point falls in a viewport of `width` × `height` pixels: x, y from the lower-left corner and
  /// depth 0..1; nothing when it is behind the eye.
  std::optional<glm::vec3> project(const glm::vec3& world, int width, int height) const;
};

}  // namespace rs::render
