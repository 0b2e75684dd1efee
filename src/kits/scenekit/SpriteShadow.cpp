/*
 * Recomputes the shadow's place, size and opacity from the light's direction and intensity in each
 * update. start must run first: sizes are factors of the scale it stores, so they do not build up
 * from frame to frame.
 */
#include "kits/scenekit/SpriteShadow.h"

#include <algorithm>
#include <cmath>

#include "kits/scenekit/Light.h"
#include "kits/scenekit/SpriteRenderer.h"

namespace {
// The shadow lies this far below the character's origin, so it is drawn on the ground rather than in it.
constexpr float kDrop = 0.1f;
}  // namespace

const std::vector<rs::Operation<SpriteShadow>>& SpriteShadow::operations() {
  static const std::vector<rs::Operation<SpriteShadow>> table;
  return table;
}

float SpriteShadow::angleFromDown(const glm::vec3& direction) {
  const float length = glm::length(direction);
  if (length <= 0.0f || !std::isfinite(length)) return 0.0f;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const float cosine = std::clamp(glm::dot(direction / length, glm::vec3(0.0f, -1.0f, 0.0f)), -1.0f, 1.0f);
  return glm::degrees(std::acos(cosine));
}

// Runs from 0.3 in the dark to 0.8 in full light; intensity 0.5 gives 0.55, and values outside 0
// to 1 are held at the ends.
float SpriteShadow::alphaFor(float intensity) { return 0.3f + 0.5f * std::clamp(intensity, 0.0f, 1.0f); }

void SpriteShadow::start() { baseScale_ = object().localScale; }

void SpriteShadow::update() {
  const rs::SceneObject* followed = character.get();
  const rs::SceneObject* sun = sunLight.get();
  if (!followed || !sun) return;
  const glm::vec3 d = sun->forward();
  const glm::vec3 c = followed->position();
  rs::SceneObject& shadow = object();
  shadow.setPosition({c.x - d.x * shadowDistance, c.y - kDrop, c.z - d.z * shadowDistance});
  // A light 45 degrees from straight down gives share 0.5, which is factor 1.0 with the default
  // range of 0.8 to 1.2.
  const float share = std::clamp(angleFromDown(d) / 90.0f, 0.0f, 1.0f);
  shadow.localScale = baseScale_ * (minShadowScale + (maxShadowScale - minShadowScale) * share);
  const auto* light = sun->getComponent<Light>();
  if (auto* picture = shadow.getComponent<SpriteRenderer>())
    picture->color = {0.0f, 0.0f, 0.0f, alphaFor(light ? light->intensity : 0.0f)};
}
