/*
 * Builds the rider templates for a kind. A switch picks one set of measurements, each template
 * keeps a copy of it, and buildRider later assembles the object with its components, camera and
 * label. The five templates of a kind differ in nothing but their name. Other classes reach the
 * parts by component type or child name, so a renamed "Camera" would no longer be found by
 * movePlayer.
 */
#include "activities/ride/RiderModels.h"

#include <string>

#include <glm/gtc/quaternion.hpp>

#include "activities/ride/playCtrl.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kModels = 5;
// The models are built a little larger than life; most scenes set them back to 1.
constexpr float kBuiltScale = 1.2f;

// One row of measurements for a kind; positions and sizes are in the model's own units and grow
// with its scale.
struct ModelShape {
  const char* controller;
  glm::vec3 bodySize;   // collider, object units
  glm::vec3 camera;     // the ride camera behind the rider
  float cameraHeading;  // degrees
  float labelHeight;
};

// Bike leaves the switch and takes the last return, which also serves a value outside the enum.
// Bikes and boats travel towards their own -z, so their camera sits at +z and is turned 180
// degrees; the runner's sits at -z with heading 0.
ModelShape shapeOf(RiderKind kind) {
  switch (kind) {
    case RiderKind::Boat: return {"Rower", {1.0f, 1.2f, 3.2f}, {0.0f, 0.989f, 5.83f}, 180.0f, 1.9f};
    case RiderKind::Runner: return {"Runner", {0.6f, 1.8f, 0.6f}, {0.0f, 2.8f, -5.8f}, 0.0f, 2.3f};
    case RiderKind::Bike: break;
  }
  return {"BikeRider", {0.7f, 1.8f, 1.8f}, {-0.05f, 2.18f, 4.77f}, 180.0f, 2.4f};
}

void describeRider(rs::SceneObject& rider, nlohmann::ordered_json& out) {
  const playCtrl* control = rider.getComponent<playCtrl>();
  if (!control) return;
  out["isPlayer"] = control->isPlayer;
  out["rounds"] = control->rounds;
  out["npcLevel"] = control->npcLevel;
}

void buildRider(rs::SceneObject& root, const ModelShape& shape) {
  root.localScale = glm::vec3(kBuiltScale);
  // The follower moves and turns the model before its rider component sets it upright in the same frame.
  root.addComponent<rs::PathFollower>();
  root.addComponent<rs::Animator>().controller = shape.controller;
  root.addComponent<rs::Rigidbody>().isKinematic = true;
  // Half the height as offset stands the box on the origin: a bike's 1.8 gives 0.9, so it spans 0
  // to 1.8.
  root.addComponent<rs::Collider>().box(shape.bodySize, {0.0f, shape.bodySize.y * 0.5f, 0.0f});
  root.addComponent<playCtrl>();
  // The callback holds a reference to root, so it must not outlive the object.
  root.addComponent<rs::Watched>().describe = [&root](nlohmann::ordered_json& out) { describeRider(root, out); };

  rs::SceneObject& camera = rs::SceneObject::create("Camera", &root);
  camera.localPosition = shape.camera;
  camera.localRotation = glm::angleAxis(glm::radians(shape.cameraHeading), glm::vec3(0.0f, 1.0f, 0.0f));
  // Stays off until movePlayer::showPlayerCamera turns on the user's; otherwise each rider would
  // bring an active camera.
  camera.setActive(false);

  rs::SceneObject& label = rs::SceneObject::create("NickName", &root);
  label.localPosition = {0.0f, shape.labelHeight, 0.0f};
  auto& name = rs::SceneObject::create("name", &label).addComponent<rs::Text>();
  name.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 60.0f});
  name.fontSize = 28;
}

}  // namespace

std::vector<rs::Template> riderModels(RiderKind kind) {
  const ModelShape shape = shapeOf(kind);
  std::vector<rs::Template> models;
  models.reserve(kModels);
  // The shape is captured by value because the local is gone by the time a template is built.
  for (int k = 1; k <= kModels; ++k)
    models.emplace_back("Player " + std::to_string(k), [shape](rs::SceneObject& root) { buildRider(root, shape); });
  return models;
}
