// Positions in the flat underwater picture of the fishing game, in its units.
#pragma once

#include <glm/glm.hpp>

#include "platform/core/SceneObject.h"

/// World position of `object`, in picture units. Neither the picture nor anything in it is turned or scaled, so
/// the world position is the sum of the local positions up the chain of parents, found without building a matrix
/// per parent (this runs for every fish and bubble in every frame).
inline glm::vec3 picturePosition(const rs::SceneObject& object) {
  glm::vec3 p = object.localPosition;
  for (const rs::SceneObject* o = object.parent(); o; o = o->parent()) p += o->localPosition;
  return p;
}
