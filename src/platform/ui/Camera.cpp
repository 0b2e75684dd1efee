/*
 * Looks the main camera up by tag on each call, keeping no pointer here.
 */
#include "platform/ui/Camera.h"

#include "platform/core/SceneObject.h"

namespace rs {

Camera* Camera::main() {
  SceneObject* tagged = SceneObject::findWithTag("MainCamera");
  return tagged ? tagged->getComponent<Camera>() : nullptr;
}

}  // namespace rs
