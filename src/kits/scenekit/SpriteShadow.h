// A drop shadow on a flat picture: pushed away from the sun, longer when the sun is low, darker when it is bright.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class SpriteShadow : public rs::Behaviour<SpriteShadow> {
 public:
  static constexpr const char* kTypeName = "SpriteShadow";
  static const std::vector<rs::Operation<SpriteShadow>>& operations();

  /// The character and the directional light (a `Light`); the shadow stays as it is until both are set.
  rs::ObjectRef character;
  rs::ObjectRef sunLight;
  /// How far the shadow is pushed away from the light, world units.
  float shadowDistance = 0.5f;
  /// Size range of the shadow, as factors of its scale at the start.
  float minShadowScale = 0.8f;
  float maxShadowScale = 1.2f;

  /// Remembers the shadow's scale.
  void start() override;
  /// Places, sizes and tints the shadow for the light of this frame.
  void update() override;

  /// Degrees between `direction` and straight down; 0 for a direction without length.
  static float angleFromDown(const glm::vec3& direction);
  /// Opacity of the shadow under a light of `intensity`.
  static float alphaFor(float intensity);

 private:
  glm::vec3 baseScale_{1.0f};
};
