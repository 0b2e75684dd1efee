#include "activities/kart/RandomProp.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/SceneObject.h"

const std::vector<rs::Operation<RandomProp>>& RandomProp::operations() {
  static const std::vector<rs::Operation<RandomProp>> table;
  return table;
}

void RandomProp::update() {
  rs::SceneObject& box = object();
  box.localRotation = box.localRotation * glm::angleAxis(glm::radians(kDegreesPerFrame), glm::vec3(0.0f, 1.0f, 0.0f));
}
