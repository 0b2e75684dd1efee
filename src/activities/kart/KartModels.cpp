/*
 * Builds the race's characters, karts, weapons, effects and weapon boxes from coloured boxes and
 * components. Except for the kart, which is created at once, objects are described as templates
 * whose builders fill in the root they are given. Tags and trigger volumes sit on that root, and
 * the visible mesh on a child. Karts, flying weapons and weapon boxes also carry a Watched entry
 * whose callback reads their current state whenever it is called.
 */
#include "activities/kart/KartModels.h"

#include <cmath>
#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/CarMove.h"
#include "activities/kart/PropMove.h"
#include "activities/kart/RandomProp.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "kits/scenekit/ParticleEffect.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Watched.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Widget.h"

namespace {

using Json = nlohmann::ordered_json;

// Keeps three decimals in the dumped values: 12.34567 becomes 12.346.
double rounded(double value) { return std::round(value * 1000.0) / 1000.0; }

/// A mesh of `size` on `object`, drawn in `colour`.
void addBox(rs::SceneObject& object, const std::string& name, const glm::vec3& size, const glm::vec4& colour,
            const glm::vec3& center = glm::vec3(0.0f)) {
  object.addComponent<MeshFilter>().mesh = std::make_shared<Mesh>(Mesh::box(name, size, center));
  auto material = std::make_shared<Material>();
  material->name = name;
  material->color = colour;
  object.addComponent<MeshRenderer>().materials = {material};
}

/// The same mesh on a child "Model": an object with a trigger volume keeps few components, which the physics
/// pass looks through at every step.
void addModel(rs::SceneObject& object, const std::string& name, const glm::vec3& size, const glm::vec4& colour,
              const glm::vec3& center = glm::vec3(0.0f)) {
  addBox(rs::SceneObject::create("Model", &object), name, size, colour, center);
}

// `height` is the height before the race's scale is applied; `builtSizeOf` corrects it for the two
// characters drawn at a scale of their own.
struct CharacterLook {
  glm::vec4 colour;
  float height;
};

// Indexed by character number, so the order of the rows matters. Raising `kCharacters` without
// adding a row would leave a character of height zero.
const CharacterLook kCharacterLooks[KartModels::kCharacters] = {
    {rs::rgba255(240, 240, 240), 1.6f}, {rs::rgba255(230, 80, 70), 1.5f},  {rs::rgba255(70, 140, 230), 1.6f},
    {rs::rgba255(250, 200, 60), 1.4f},  {rs::rgba255(120, 200, 90), 1.7f}, {rs::rgba255(170, 110, 220), 1.2f},
    {rs::rgba255(250, 150, 190), 1.5f}, {rs::rgba255(90, 90, 90), 1.8f},   {rs::rgba255(60, 200, 200), 1.5f},
    {rs::rgba255(240, 130, 40), 1.6f},  {rs::rgba255(150, 100, 60), 1.4f},
};

// Character 0's model is drawn at 150 where the others are drawn at 2, character 5's at 1.35.
float builtSizeOf(int number) {
  // The factor cancels the differing race scale. Character 0, 1.6 high, is built 1.6 * 2 / 150 =
  // 0.0213 high, and at 150 comes out at 3.2, just as a character of that height does at scale 2.
  // Character 5 goes from 1.2 to about 1.78, and 1.35 times that is 2.4.
  if (number == 0) return 2.0f / 150.0f;
  if (number == 5) return 2.0f / 1.35f;
  return 1.0f;
}

// `number` indexes the table of looks unchecked and must lie within 0 to `kCharacters` - 1. With
// `atShownSize` the size correction is left out, for a place that applies no race scale.
void buildCharacter(rs::SceneObject& root, int number, bool atShownSize) {
  const CharacterLook& look = kCharacterLooks[number];
  root.addComponent<rs::Animator>().controller = "Racer";
  rs::SceneObject& body = rs::SceneObject::create("Body", &root);
  const float size = atShownSize ? 1.0f : builtSizeOf(number);
  // The box is centred half its scaled height up, so the feet stay at the root's origin at
  // whatever size it is built.
  addBox(body, "Racer" + std::to_string(number), glm::vec3(0.6f, look.height, 0.5f) * size, look.colour,
         {0.0f, look.height * size * 0.5f, 0.0f});
  // Built facing backwards, as its race seat turns it round.
  if (number == 0) body.localRotation = glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
}

void watchFlight(rs::SceneObject& root) {
  // The callback may hold `root` by reference because it belongs to a component of that same
  // object. The flight is fetched anew at each call, and without one just the tag is written.
  root.addComponent<rs::Watched>().describe = [&root](Json& out) {
    out["tag"] = root.tag;
    if (const auto* flight = root.getComponent<PropMove>()) {
      out["moveLen"] = rounded(flight->moveLen);
      out["xOffset"] = rounded(flight->xOffset);
    }
  };
}

void buildFlyingWeapon(rs::SceneObject& root, const char* tag, const glm::vec4& colour) {
  root.tag = tag;
  root.addComponent<PropMove>();
  root.addComponent<rs::Rigidbody>().isKinematic = true;
  // The sphere encloses the drawn cube: both are centred 1 above the root, and the cube's corners
  // lie 0.8 * √3, about 1.39, from that centre, inside the radius of 1.5.
  root.addComponent<rs::Collider>().sphere(1.5f, {0.0f, 1.0f, 0.0f}).trigger();
  addModel(root, tag, {1.6f, 1.6f, 1.6f}, colour, {0.0f, 1.0f, 0.0f});
  watchFlight(root);
}

// Unlike the two flying weapons, the glove gets no `PropMove` and no rigid body of its own. The
// volume reaches 11 to either side: with lanes 9 apart, a kart 4 wide in the next lane spans 7 to
// 11 and is covered, while one two lanes away starts at 16 and is not.
void buildGlove(rs::SceneObject& root) {
  root.tag = "GloveAction";
  // Its volume rides on its kart's body and reaches the karts in the lanes beside it.
  root.addComponent<rs::Collider>().box({22.0f, 3.0f, 14.0f}, {0.0f, 1.5f, 0.0f}).trigger();
  addModel(root, "Glove", {1.2f, 1.2f, 1.2f}, rs::rgba255(220, 40, 40), {1.8f, 1.2f, 0.0f});
}

void buildEffect(rs::SceneObject& root, const glm::quat& turn) {
  root.addComponent<ParticleEffect>();
  root.localRotation = turn;
}

void buildBox(rs::SceneObject& root, const char* tag, const glm::vec4& colour) {
  root.tag = tag;
  root.addComponent<RandomProp>();
  // The volume stands on the ground, from 0 to 3 high, and the smaller cube floats inside it from
  // 0.5 to 2.5, so a kart touches the box slightly before it reaches the picture.
  root.addComponent<rs::Collider>().box({3.0f, 3.0f, 3.0f}, {0.0f, 1.5f, 0.0f}).trigger();
  addModel(root, tag, {2.0f, 2.0f, 2.0f}, colour, {0.0f, 1.5f, 0.0f});
  root.addComponent<rs::Watched>().describe = [&root](Json& out) { out["tag"] = root.tag; };
}

void describeKart(rs::SceneObject& root, Json& out) {
  const auto* car = root.getComponent<CarMove>();
  if (!car) return;
  out["isPlayer"] = car->isPlayer;
  out["moveLen"] = rounded(car->moveLen);
  out["speed"] = rounded(car->speed);
  out["xOffset"] = rounded(car->xOffset);
  out["curProp"] = nameOf(car->curProp);
  Json effects = Json::array();
  // An entry can remain in the table with its effect gone; such entries test false and are left
  // out of the dump.
  for (const auto& [type, effect] : car->particleTable)
    if (effect) effects.push_back(nameOf(type));
  out["effects"] = effects;
}

}  // namespace

namespace KartModels {

// The position in the list is the character's number. Each builder captures `i` by value, since it
// may run long after the loop has ended.
std::vector<rs::Template> characters() {
  std::vector<rs::Template> list;
  for (int i = 0; i < kCharacters; ++i)
    list.emplace_back("Racer " + std::to_string(i), [i](rs::SceneObject& root) { buildCharacter(root, i, false); });
  return list;
}

std::vector<rs::Template> stageCharacters() {
  std::vector<rs::Template> list;
  for (int i = 0; i < kCharacters; ++i)
    list.emplace_back("Racer " + std::to_string(i), [i](rs::SceneObject& root) { buildCharacter(root, i, true); });
  return list;
}

std::array<rs::Template, 3> weapons() {
  return {rs::Template("FlyBomb",
                       [](rs::SceneObject& r) { buildFlyingWeapon(r, "FlyBombAction", rs::rgba255(40, 40, 40)); }),
          rs::Template("GreenTur",
                       [](rs::SceneObject& r) { buildFlyingWeapon(r, "greenTurAction", rs::rgba255(40, 200, 60)); }),
          rs::Template("Glove", buildGlove)};
}

std::array<rs::Template, 3> effects() {
  // glm's constructor takes w first, so this is the identity rotation.
  const glm::quat level(1.0f, 0.0f, 0.0f, 0.0f);
  // The stars of a stunned kart circle above it, tilted toward the camera behind.
  const glm::quat tilted = glm::angleAxis(glm::radians(-20.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  return {rs::Template("SpeedUpEffect", [level](rs::SceneObject& r) { buildEffect(r, level); }),
          rs::Template("SettleDownEffect", [tilted](rs::SceneObject& r) { buildEffect(r, tilted); }),
          rs::Template("SlowDownEffect", [level](rs::SceneObject& r) { buildEffect(r, level); })};
}

std::vector<rs::Template> boxes() {
  // Tag and template name are separate strings: the green shell's box is tagged "greenTur" with a
  // small g.
  return {rs::Template("FlyBombBox", [](rs::SceneObject& r) { buildBox(r, "FlyBomb", rs::rgba255(250, 90, 40)); }),
          rs::Template("GreenTurBox", [](rs::SceneObject& r) { buildBox(r, "greenTur", rs::rgba255(80, 220, 90)); }),
          rs::Template("GlovesBox", [](rs::SceneObject& r) { buildBox(r, "Gloves", rs::rgba255(240, 200, 50)); })};
}

std::vector<AudioManager::Clip> soundClips() {
  return {{"fire", 0.6}, {"bomb", 1.2}, {"pickup", 0.4}, {"hit", 0.9}, {"speedUp", 1.0}};
}

rs::SceneObject& kart(const std::string& name, float startPosLen) {
  rs::SceneObject& root = rs::SceneObject::create(name);
  auto& car = root.addComponent<CarMove>();
  car.startPosLen = startPosLen;
  // Every call makes a fresh set of templates, so karts share neither the weapon list nor the
  // effect list.
  car.PropList = weapons();
  car.SpecialEffects = effects();
  root.addComponent<rs::Rigidbody>().isKinematic = true;
  // Raised by half its height, the volume stands on the ground from 0 to 3. At 4 by 6 it is
  // somewhat larger than the drawn body of 3.2 by 5.
  root.addComponent<rs::Collider>().box(kKartSize, {0.0f, kKartSize.y * 0.5f, 0.0f}).trigger();
  root.addComponent<rs::Watched>().describe = [&root](Json& out) { describeKart(root, out); };
  // Must stay the first child created under the root, as the kart's body is promised to be child
  // 0; create further children after it.
  rs::SceneObject& body = rs::SceneObject::create("Kart", &root);
  body.addComponent<rs::Animator>().controller = "Kart";
  addBox(body, "Kart", {3.2f, 1.0f, 5.0f}, rs::rgba255(60, 60, 70), {0.0f, 0.5f, 0.0f});
  return root;
}

}  // namespace KartModels
