/*
 * Keeps one material of its own for the shadow picture and moves the object under the character.
 * start makes the material and refresh fills it and hands it to the renderer; the renderer then
 * shares it until onDestroy.
 */
#include "kits/scenekit/RealtimeShadowDisplay.h"

#include <algorithm>

#include "kits/scenekit/MeshRenderer.h"

const std::vector<rs::Operation<RealtimeShadowDisplay>>& RealtimeShadowDisplay::operations() {
  static const std::vector<rs::Operation<RealtimeShadowDisplay>> table = {
      {"refresh", [](RealtimeShadowDisplay& s, const std::string&) { s.refresh(); }},
  };
  return table;
}

void RealtimeShadowDisplay::start() {
  material_ = std::make_shared<Material>();
  material_->name = "Shadow";
  material_->shader = kShader;
  refresh();
}

void RealtimeShadowDisplay::refresh() {
  // The "refresh" operation can come before start, when there is no material yet.
  if (!material_) return;
  material_->mainTexture = shadowTexture;
  material_->color.a = shadowAlpha;
  auto* renderer = object().getComponent<MeshRenderer>();
  if (!renderer) return;
  renderer->materials = {material_};
  renderer->castShadows = false;
  renderer->receiveShadows = false;
}

void RealtimeShadowDisplay::lateUpdate() {
  const rs::SceneObject* followed = character.get();
  if (!followed) return;
  const glm::vec3 under = followed->position();
  rs::SceneObject& shadow = object();
  // Only x and z follow, so the shadow stays at its height when the character jumps.
  shadow.setPosition({under.x, shadow.position().y, under.z});
  shadow.localScale = glm::vec3(shadowScale);
}

void RealtimeShadowDisplay::onDestroy() {
  // The renderer holds a second reference, so resetting material_ alone would leave the material
  // in use.
  if (auto* renderer = object().getComponent<MeshRenderer>())
    std::erase(renderer->materials, material_);
  material_.reset();
}
