/*
 * Moves its object a little each update while polling `GameSceneManager` for the start, then swaps
 * the two cameras.
 */
#include "activities/kart/InitCamera.h"

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/GameSceneManager.h"
#include "platform/core/Time.h"

const std::vector<rs::Operation<InitCamera>>& InitCamera::operations() {
  static const std::vector<rs::Operation<InitCamera>> table;
  return table;
}

void InitCamera::update() {
  rs::SceneObject& self = object();
  const float dt = static_cast<float>(rs::Time::deltaTime());
  self.localPosition += glm::vec3(-dt, 0.0f, dt);
  // Multiplying on the left turns about the world's axis, not the camera's own. The step ignores
  // `dt`: 60 frames turn it 3 degrees.
  self.setRotation(glm::angleAxis(glm::radians(kTurnPerFrame), glm::vec3(0.0f, 1.0f, 0.0f)) * self.rotation());
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->gameIsStart) return;
  if (rs::SceneObject* intro = initCamera.get()) intro->destroy();
  if (rs::SceneObject* race = playerCamera.get()) race->setActive(true);
}
