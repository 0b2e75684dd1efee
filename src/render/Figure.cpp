/*
 * Turns a scene object into a handful of coloured boxes, spheres and cylinders. A caller asks
 * figureKindOf for the kind and coatColour for the coat, then hands both to addFigure with the
 * object's world matrix. addFigure wraps the matrix and the output list in a Parts, and the add
 * functions place their pieces through it in the object's own space, with y up and the front
 * towards +z. Nothing is kept between calls, so the same object gives the same meshes.
 */
#include "render/Figure.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"

namespace rs::render {
namespace {

const glm::vec4 kTyre{0.12f, 0.12f, 0.14f, 1.0f};
const glm::vec4 kSteel{0.74f, 0.75f, 0.79f, 1.0f};
const glm::vec4 kSkin{0.93f, 0.78f, 0.65f, 1.0f};
const glm::vec4 kTrousers{0.16f, 0.17f, 0.22f, 1.0f};
const glm::vec4 kHull{0.93f, 0.93f, 0.9f, 1.0f};
const glm::vec4 kWood{0.6f, 0.45f, 0.26f, 1.0f};
const glm::vec4 kBanner{0.86f, 0.18f, 0.16f, 1.0f};
const glm::vec4 kPost{0.95f, 0.95f, 0.95f, 1.0f};

// coatColour picks from this list by remainder, so adding, removing or reordering entries changes
// the coat of riders already known by a colour.
constexpr std::array<glm::vec4, 5> kCoats = {{
    {0.86f, 0.22f, 0.18f, 1.0f},
    {0.16f, 0.45f, 0.88f, 1.0f},
    {0.97f, 0.76f, 0.12f, 1.0f},
    {0.2f, 0.7f, 0.32f, 1.0f},
    {0.62f, 0.32f, 0.82f, 1.0f},
}};

/// Builds the parts of one figure in its object's space.
class Parts {
 public:
  // Keeps a reference to the output list, so the list must outlive this object; the matrix is
  // copied.
  Parts(const glm::mat4& model, std::vector<MeshDraw>& out) : model_(model), out_(out) {}

  /// A part of `kind` centred at `at`, turned `pitchDegrees` about x (its top towards +z), of edge lengths `size`.
  void add(MeshKind kind, glm::vec3 at, glm::vec3 size, const glm::vec4& colour, float pitchDegrees = 0.0f) {
    // The matrices apply to a vertex from right to left: the mesh is scaled first, then pitched
    // about its own centre, then moved to its place. Scaling last would skew a tilted part.
    glm::mat4 m = glm::translate(model_, at);
    if (pitchDegrees != 0.0f) m = glm::rotate(m, glm::radians(pitchDegrees), glm::vec3(1.0f, 0.0f, 0.0f));
    out_.push_back({kind, glm::scale(m, size), colour});
  }
  /// A wheel of `radius` and `width` whose axle runs along x through `at`.
  void wheel(glm::vec3 at, float radius, float width) {
    glm::mat4 m = glm::translate(model_, at);
    // The cylinder's own axis is y, so a quarter turn about z lays it along x as the axle. The
    // scale acts before the turn, which is why the width stands in the y slot and the diameter in
    // x and z.
    m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    out_.push_back({MeshKind::Cylinder, glm::scale(m, glm::vec3(radius * 2.0f, width, radius * 2.0f)), kTyre});
  }

 private:
  glm::mat4 model_;
  std::vector<MeshDraw>& out_;
};

void addBicycle(Parts& p) {
  // A centre height equal to the radius makes the wheel touch the ground at y = 0; the kart's
  // wheels follow the same rule with 0.2.
  p.wheel({0.0f, 0.35f, 0.55f}, 0.35f, 0.06f);
  p.wheel({0.0f, 0.35f, -0.55f}, 0.35f, 0.06f);
  p.add(MeshKind::Box, {0.0f, 0.62f, 0.0f}, {0.06f, 0.07f, 1.05f}, kSteel);
  p.add(MeshKind::Box, {0.0f, 0.8f, -0.22f}, {0.05f, 0.36f, 0.05f}, kSteel);
  p.add(MeshKind::Box, {0.0f, 0.95f, 0.48f}, {0.52f, 0.05f, 0.05f}, kSteel);
}

void addCyclist(Parts& p, const glm::vec4& coat) {
  p.add(MeshKind::Box, {0.12f, 0.78f, -0.1f}, {0.12f, 0.5f, 0.13f}, kTrousers, 20.0f);
  p.add(MeshKind::Box, {-0.12f, 0.78f, -0.1f}, {0.12f, 0.5f, 0.13f}, kTrousers, -15.0f);
  p.add(MeshKind::Box, {0.0f, 1.24f, -0.02f}, {0.42f, 0.62f, 0.26f}, coat, 32.0f);
  p.add(MeshKind::Box, {0.22f, 1.2f, 0.26f}, {0.09f, 0.48f, 0.09f}, coat, 58.0f);
  p.add(MeshKind::Box, {-0.22f, 1.2f, 0.26f}, {0.09f, 0.48f, 0.09f}, coat, 58.0f);
  p.add(MeshKind::Sphere, {0.0f, 1.64f, 0.22f}, glm::vec3(0.28f), kSkin);
  p.add(MeshKind::Sphere, {0.0f, 1.7f, 0.2f}, {0.31f, 0.2f, 0.34f}, coat);
}

// Both halves share one origin, so a bicycle and a cyclist drawn from two objects fit together
// just as well when the objects stand in the same place.
void addBike(Parts& p, const glm::vec4& coat) {
  addBicycle(p);
  addCyclist(p, coat);
}

void addBoat(Parts& p, const glm::vec4& coat) {
  p.add(MeshKind::Box, {0.0f, 0.15f, 0.0f}, {0.56f, 0.3f, 3.1f}, kHull);
  p.add(MeshKind::Box, {0.0f, 0.24f, 0.0f}, {0.58f, 0.08f, 2.9f}, coat);
  p.add(MeshKind::Box, {0.0f, 0.42f, 0.05f}, {2.9f, 0.04f, 0.06f}, kWood);
  p.add(MeshKind::Box, {0.0f, 0.68f, 0.0f}, {0.4f, 0.56f, 0.26f}, coat, -14.0f);
  p.add(MeshKind::Sphere, {0.0f, 1.1f, -0.05f}, glm::vec3(0.26f), kSkin);
}

void addRunner(Parts& p, const glm::vec4& coat) {
  p.add(MeshKind::Box, {0.12f, 0.48f, 0.0f}, {0.13f, 0.9f, 0.13f}, kTrousers, 18.0f);
  p.add(MeshKind::Box, {-0.12f, 0.48f, 0.0f}, {0.13f, 0.9f, 0.13f}, kTrousers, -18.0f);
  p.add(MeshKind::Box, {0.0f, 1.24f, 0.0f}, {0.4f, 0.62f, 0.24f}, coat, 6.0f);
  p.add(MeshKind::Box, {0.27f, 1.2f, 0.0f}, {0.09f, 0.55f, 0.09f}, coat, -25.0f);
  p.add(MeshKind::Box, {-0.27f, 1.2f, 0.0f}, {0.09f, 0.55f, 0.09f}, coat, 25.0f);
  p.add(MeshKind::Sphere, {0.0f, 1.7f, 0.02f}, glm::vec3(0.28f), kSkin);
}

void addKart(Parts& p, const glm::vec4& coat) {
  p.add(MeshKind::Box, {0.0f, 0.3f, 0.0f}, {1.0f, 0.28f, 1.7f}, coat);
  p.add(MeshKind::Box, {0.0f, 0.5f, -0.2f}, {0.5f, 0.3f, 0.5f}, kTrousers);
  p.add(MeshKind::Sphere, {0.0f, 0.9f, -0.15f}, glm::vec3(0.34f), coat);
  for (float x : {-0.55f, 0.55f})
    for (float z : {-0.6f, 0.6f}) p.wheel({x, 0.2f, z}, 0.2f, 0.18f);
}

void addGate(Parts& p, const glm::vec3& size, const glm::vec3& centre) {
  const float half = size.x * 0.5f;
  const float bottom = centre.y - size.y * 0.5f;
  for (float side : {-1.0f, 1.0f})
    p.add(MeshKind::Box, {centre.x + side * half, bottom + size.y * 0.5f, centre.z}, {0.25f, size.y, 0.25f}, kPost);
  p.add(MeshKind::Box, {centre.x, bottom + size.y - 0.3f, centre.z}, {size.x, 0.6f, 0.12f}, kBanner);
}

// FNV-1a over the bytes of the name: unsigned overflow wraps by definition, so a name gets the
// same hash, and thus the same coat, in every run.
std::uint32_t nameHash(const std::string& name) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

}  // namespace

// The name tests are case-sensitive and the first match wins, so their order matters: "BikeRider"
// must meet the "Bike" test before "Rider", or the whole model would be drawn as one of its
// halves. A controller that matches nothing falls through to the collider tests.
FigureKind figureKindOf(const SceneObject& object) {
  if (const auto* animator = object.getComponent<Animator>()) {
    const std::string& c = animator->controller;
    if (c.find("Bike") != std::string::npos) return FigureKind::Bike;
    // A rider animated in two parts, "bike" and "rider", each under the same controller.
    if (c.find("Rider") != std::string::npos) return object.name() == "bike" ? FigureKind::Bicycle : FigureKind::Cyclist;
    if (c.find("Row") != std::string::npos || c.find("Boat") != std::string::npos) return FigureKind::Boat;
    if (c.find("Run") != std::string::npos) return FigureKind::Runner;
    if (c.find("Kart") != std::string::npos || c.find("Car") != std::string::npos) return FigureKind::Kart;
  }
  const auto* collider = object.getComponent<Collider>();
  if (!collider || !collider->enabled || collider->shape != ColliderShape::Box) return FigureKind::None;
  return collider->isTrigger ? FigureKind::Gate : FigureKind::Block;
}

glm::vec4 coatColour(const SceneObject& object) {
  const std::string& name = object.name();
  // Only the first run of digits counts.
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(name[i]))) continue;
    int number = 0;
    // At most six digits are read, so the number stays below a million and cannot overflow an int.
    for (std::size_t j = i; j < name.size() && j < i + 6 && std::isdigit(static_cast<unsigned char>(name[j])); ++j)
      number = number * 10 + (name[j] - '0');
    // Number 1 takes the first coat. Adding the count less one, instead of subtracting one, keeps
    // 0 from wrapping: 3 gives (3 + 4) % 5 = 2, and 0 gives 4, the last coat.
    return kCoats[static_cast<std::size_t>((number + kCoats.size() - 1) % kCoats.size())];
  }
  // Copies of one template (computer riders) tell apart by their place among their namesakes.
  if (const SceneObject* parent = object.parent()) {
    // The index becomes the number of namesakes that come before this object among the children,
    // so it depends on sibling order.
    std::size_t index = 0;
    std::size_t namesakes = 0;
    for (const auto& sibling : parent->children()) {
      if (sibling->name() != name) continue;
      if (sibling.get() == &object) index = namesakes;
      ++namesakes;
    }
    // A lone object skips this and is coloured by its name. The first of several copies takes
    // entry 1, the fourth entry 4 and the fifth entry 0.
    if (namesakes > 1) return kCoats[(index + 1) % kCoats.size()];
  }
  return kCoats[nameHash(name) % kCoats.size()];
}

// Appends without clearing the list, so the figures of many objects can share it. The box size and
// centre matter only to gates and blocks, and the bicycle and the gate ignore the coat.
void addFigure(FigureKind kind, const glm::mat4& model, const glm::vec4& coat, const glm::vec3& boxSize,
               const glm::vec3& boxCentre, std::vector<MeshDraw>& out) {
  Parts parts(model, out);
  switch (kind) {
    case FigureKind::Bike: addBike(parts, coat); return;
    case FigureKind::Bicycle: addBicycle(parts); return;
    case FigureKind::Cyclist: addCyclist(parts, coat); return;
    case FigureKind::Boat: addBoat(parts, coat); return;
    case FigureKind::Runner: addRunner(parts, coat); return;
    case FigureKind::Kart: addKart(parts, coat); return;
    case FigureKind::Gate: addGate(parts, boxSize, boxCentre); return;
    case FigureKind::Block: parts.add(MeshKind::Box, boxCentre, boxSize, coat); return;
    case FigureKind::None: return;
  }
}

}  // namespace rs::render
