/*
 * Draws a bubble's drift once, at creation, and applies it every frame until the bubble passes
 * kTopHeight.
 */
#include "activities/fishing/waterPItem.h"

#include "activities/fishing/PictureSpace.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<waterPItem>>& waterPItem::operations() {
  static const std::vector<rs::Operation<waterPItem>> table;
  return table;
}

void waterPItem::awake() {
  movexValue = rs::Random::range(-5.0f, 4.0f);
  // At 30 to 50 units per second, a rise of 700 units takes between 14 and about 23 seconds.
  moveyValue = rs::Random::range(30.0f, 50.0f);
}

void waterPItem::update() {
  const glm::vec3 step = glm::vec3(movexValue, moveyValue, 0.0f) * static_cast<float>(rs::Time::deltaTime());
  const float y = picturePosition(object()).y + step.y;
  object().localPosition += step;
  if (y > kTopHeight) object().destroy();
}
