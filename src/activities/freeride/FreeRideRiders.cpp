/*
 * Builds the three kinds of rider and holds the numbers in which they differ. A single index, 0 to
 * 2, selects the row of kShapes, the template and the camera and badge places, so these must stay
 * in the same order. build creates a rider's objects from its row; coatMaterial later finds the
 * coat again by the same path, and putOnCoat gives it one of the pictures made by coats.
 */
#include "activities/freeride/FreeRideRiders.h"

#include <stdexcept>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

// One row per template. coatPath is relative to the rider's root, and the coat is the last of the
// `materials` on that child. labelHeight is the name tag's local y.
struct Shape {
  const char* name;
  const char* controller;  // what the viewer draws: a bike, a rowing boat
  const char* coatPath;
  int materials;
  float labelHeight;
};

// The position in this table is the prefab number used throughout, and build also passes it to
// cameraPlace as the model kind.
constexpr Shape kShapes[3] = {
    {"Cyclist", "BikeRider", "Character/Cyclist_Mesh/Cyclist_body", 1, 2.4f},
    {"Rower", "Rower", "Male", 4, 1.9f},
    {"Rider", "BikeRider", "Male_01", 1, 2.4f},
};

glm::quat heading(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)); }

// Creates one nested child per part of the path and returns the innermost, which gets the
// renderer. "Character/Cyclist_Mesh/Cyclist_body" gives three levels and "Male" one. For the last
// part slash is npos, and substr cuts the huge length down to the rest of the text. Children are
// always created, so a path should be built once per root.
rs::SceneObject& childPath(rs::SceneObject& root, const std::string& path) {
  rs::SceneObject* parent = &root;
  std::string::size_type begin = 0;
  while (true) {
    const auto slash = path.find('/', begin);
    parent = &rs::SceneObject::create(path.substr(begin, slash - begin), parent);
    if (slash == std::string::npos) return *parent;
    begin = slash + 1;
  }
}

// Writes the rider's dump entry. It goes through a reference that can come back null, and then
// adds nothing.
void describe(const rs::ComponentRef<FreeMotionPlayerCtrl>& ref, nlohmann::ordered_json& out) {
  const FreeMotionPlayerCtrl* c = ref.get();
  if (!c) return;
  out["socketId"] = c->socketId;
  out["isPlayer"] = c->isPlayer;
  out["isNpc"] = c->isNpc;
  out["userSpeed"] = c->userSpeed;
}

// Fills the root of one rider. `prefab` indexes kShapes and must be 0, 1 or 2.
void build(rs::SceneObject& root, int prefab) {
  const Shape& shape = kShapes[prefab];
  // The follower turns the rider along its route before its control turns it about in the same frame.
  root.addComponent<rs::PathFollower>();
  auto& control = root.addComponent<FreeMotionPlayerCtrl>();
  rs::ComponentRef<FreeMotionPlayerCtrl> ref(&control);
  root.addComponent<rs::Watched>().describe = [ref](nlohmann::ordered_json& out) { describe(ref, out); };

  // The models of the room face the rider's -z; the figure the viewer draws faces its own +z.
  rs::SceneObject& figure = rs::SceneObject::create("Figure 1", &root);
  figure.localRotation = heading(180.0f);
  auto& animator = figure.addComponent<rs::Animator>();
  animator.controller = shape.controller;
  control.animator = &animator;

  auto& coat = childPath(root, shape.coatPath).addComponent<MeshRenderer>();
  // Every rider gets materials of its own, so a coat put on one does not recolour the others. The
  // count must reach shape.materials, or coatMaterial returns null.
  for (int k = 0; k < shape.materials; ++k) coat.materials.push_back(std::make_shared<Material>());

  rs::SceneObject& camera = rs::SceneObject::create("Camera", &root);
  FreeRideRiders::Place place{};
  // The result can be ignored, because all three prefabs have a place in view "0".
  FreeRideRiders::cameraPlace(prefab, "0", place);
  camera.localPosition = place.position;
  camera.localRotation = heading(place.headingDegrees);
  // Each rider carries a camera, so it starts inactive; otherwise every new rider would bring
  // another active view into the room.
  camera.setActive(false);

  rs::SceneObject& label = rs::SceneObject::create("NickName", &root);
  label.localPosition = {0.0f, shape.labelHeight, 0.0f};
  auto& name = rs::SceneObject::create("name", &label).addComponent<rs::Text>();
  name.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {320.0f, 60.0f});
  name.fontSize = 28;

  rs::SceneObject& badge = rs::SceneObject::create("avator", &root);
  // Position and size stay zero here; the values for each model come from badgePlace.
  badge.addComponent<rs::RawImage>().place({0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0});
  control.avator = badge;
}

}  // namespace

namespace FreeRideRiders {

std::array<rs::Template, 3> models() {
  std::array<rs::Template, 3> out;
  // k is captured by value, because the template keeps the function after the loop has ended.
  for (int k = 0; k < 3; ++k) out[k] = rs::Template(kShapes[k].name, [k](rs::SceneObject& root) { build(root, k); });
  return out;
}

// Finds the coat by the path build used and returns the last material: index 0 for a cyclist,
// index 3 for a rower. The renderer keeps ownership, so the pointer must not outlive the rider.
Material* coatMaterial(rs::SceneObject& rider, int prefab) {
  const Shape& shape = kShapes[prefab];
  rs::SceneObject* holder = rider.findChild(shape.coatPath);
  auto* renderer = holder ? holder->getComponent<MeshRenderer>() : nullptr;
  if (!renderer || static_cast<int>(renderer->materials.size()) < shape.materials) return nullptr;
  return renderer->materials[static_cast<std::size_t>(shape.materials - 1)].get();
}

void putOnCoat(rs::SceneObject& rider, int prefab, const std::vector<std::shared_ptr<const rs::Texture>>& coats,
               int index) {
  // Both checks come before any change, so a throw leaves the rider as it was. With 9 coats, index
  // 9 throws "coat 9 of 9".
  if (index < 0 || index >= static_cast<int>(coats.size()))
    throw std::out_of_range("coat " + std::to_string(index) + " of " + std::to_string(coats.size()));
  Material* material = coatMaterial(rider, prefab);
  if (!material) throw std::runtime_error(rider.name() + " has no coat material");
  material->mainTexture = coats[static_cast<std::size_t>(index)];
  // The viewer tells riders apart by the number in their figure's name.
  if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>())
    if (rs::Animator* figure = control->animator.get()) figure->object().setName("Figure " + std::to_string(index + 1));
}

bool cameraPlace(int gameModel, const std::string& cameraType, Place& place) {
  const bool one = cameraType == "1";
  switch (gameModel) {
    case 0: place = one ? Place{{0.0f, 1.46f, -1.0f}, 180.0f} : Place{{-0.05f, 2.18f, 4.77f}, 180.0f}; return true;
    case 1: place = one ? Place{{-0.031f, 0.48f, 0.04f}, 0.0f} : Place{{0.0f, 0.989f, 5.83f}, 180.0f}; return true;
    case 2: place = one ? Place{{-0.08f, 1.46f, 0.73f}, 0.0f} : Place{{0.0f, 2.8f, -5.8f}, 0.0f}; return true;
    default: return false;
  }
}

// Unlike cameraPlace this cannot fail: every kind other than 0 and 1 gets the values of model 2,
// and `size` is always set.
Place badgePlace(int gameModel, float& size) {
  switch (gameModel) {
    case 0: size = 0.35f; return {{1.385f, 2.171f, -0.022f}, 0.0f};
    case 1: size = 0.3f; return {{0.9f, 1.28f, 0.11f}, 0.0f};
    default: size = 0.3f; return {{-0.959f, 2.05f, 0.11f}, 0.0f};
  }
}

std::vector<std::shared_ptr<const rs::Texture>> coats(int count) {
  std::vector<std::shared_ptr<const rs::Texture>> out;
  for (int k = 0; k < count; ++k) {
    auto picture = std::make_shared<rs::Texture>(4, 4);
    // Hues round the colour wheel, one per coat.
    const float hue = static_cast<float>(k) / static_cast<float>(count);
    // Turns the hue into a fully saturated colour. For k = 3 of 9 the hue is 1/3: the sums 2, 6, 4
    // become 2, 0, 4 after the mod, then 1, 3, 1 after the distance from 3, and 0, 1, 0 after the
    // clamp, which is green. The clamp also keeps the byte casts below in range.
    const glm::vec3 rgb = glm::clamp(glm::abs(glm::mod(hue * 6.0f + glm::vec3(0.0f, 4.0f, 2.0f), 6.0f) - 3.0f) - 1.0f,
                                     0.0f, 1.0f);
    for (std::size_t p = 0; p < picture->rgba.size(); p += 4) {
      picture->rgba[p] = static_cast<std::uint8_t>(rgb.r * 255.0f);
      picture->rgba[p + 1] = static_cast<std::uint8_t>(rgb.g * 255.0f);
      picture->rgba[p + 2] = static_cast<std::uint8_t>(rgb.b * 255.0f);
      picture->rgba[p + 3] = 255;
    }
    // From here on the picture is shared as const, so several riders can wear the same coat
    // without copying it.
    out.push_back(std::move(picture));
  }
  return out;
}

}  // namespace FreeRideRiders
