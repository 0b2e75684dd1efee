/*
 * Generates the roads and their surroundings from the track of the current race and registers them
 * as named resources. The builders take the samples, the track length and the points along it from
 * `GameSceneManager::Instance`, so a drivable track has to be set up before one of them runs;
 * otherwise the root stays empty. Pads, spectator and buildings are placed by their distance along
 * the track and their offset to the side. The tables near the end supply names, colours and
 * proportions, and each registered builder keeps its own copy of a row.
 */
#include "activities/kart/KartResources.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/GameSceneManager.h"
#include "activities/kart/KartModels.h"
#include "activities/kart/test.h"
#include "kits/scenekit/CombineMesh.h"
#include "kits/scenekit/Light.h"
#include "kits/scenekit/MeshCollider.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widget.h"

namespace {

// Half the road's width: the outer lanes at ±18 and a kart's width of verge.
constexpr float kRoadHalfWidth = 24.0f;
// Samples of the track between two rows of the road's mesh.
constexpr std::size_t kRoadStride = 10;
// x across the lane, y the height of the trigger volume, z along the track. A width of 8 keeps
// pads in neighbouring lanes, 9 apart, from overlapping.
constexpr glm::vec3 kPadSize{8.0f, 1.0f, 6.0f};

/// A speed pad at a share of the track's length, in a lane.
struct Pad {
  // A fraction from 0 to 1, so a layout fits a track of any length: 0.45 on a track of 1000 lies
  // at 450.
  float share;
  float lane;
};

struct RoadLook {
  // Completes the resource name after "Road/" and also names the mesh and its material.
  const char* name;
  glm::vec4 surface;
  std::vector<Pad> pads;
};

struct EnvironmentLook {
  const char* name;
  glm::vec4 ground;
  glm::vec4 buildings;
  /// Buildings along each side of the track, evenly spread.
  int buildingsPerSide;
  // The lowest height; buildings cycle through this, 1.25 times and 1.5 times it.
  float buildingHeight;
  /// The sun: degrees below the horizon it shines from, its heading, its intensity.
  float sunPitch;
  float sunHeading;
  float sunIntensity;
};

std::shared_ptr<Material> materialOf(const std::string& name, const glm::vec4& colour) {
  auto material = std::make_shared<Material>();
  material->name = name;
  material->color = colour;
  return material;
}

// The heading comes from the centre line between `d` and one unit further on. With atan2(x, z), a
// track running along +z gives 0 and one along +x gives 90 degrees. Height is ignored, so objects
// stay upright on a slope.
glm::quat headingAlong(const GameSceneManager& game, float d) {
  const glm::vec3 ahead = game.GetPointByLen(d + 1.0f, 0.0f) - game.GetPointByLen(d, 0.0f);
  return glm::angleAxis(std::atan2(ahead.x, ahead.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

/// A strip of quads along the track's samples, `kRoadHalfWidth` to each side.
Mesh roadMesh(const GameSceneManager& game, const std::string& name) {
  Mesh mesh;
  mesh.name = name;
  const auto& samples = game.smoothPointList;
  const auto& lengths = game.pointLenInPath;
  std::vector<std::uint32_t>& triangles = mesh.subMeshes.emplace_back();
  for (std::size_t i = 0; i < samples.size(); i += kRoadStride) {
    // The closed track's last row is its first: the same point, and the same side direction, so no crack.
    const float len = lengths[std::min(i, lengths.size() - 1)];
    // A row at or beyond the full length is taken at 0, so its two vertices equal those of the
    // first row exactly.
    const float d = len >= game.pathLen ? 0.0f : len;
    mesh.vertices.push_back(game.GetPointByLen(d, kRoadHalfWidth));
    mesh.vertices.push_back(game.GetPointByLen(d, -kRoadHalfWidth));
    // The first row has no row before it to join, so quads start with the second.
    if (mesh.vertices.size() < 4) continue;
    const auto n = static_cast<std::uint32_t>(mesh.vertices.size());
    // For the second row n is 4, giving the triangles 0, 2, 1 and 1, 2, 3. They share the diagonal
    // between 1 and 2 and wind the same way, so both halves of the quad face the same side;
    // changing the order in one alone would turn it over.
    triangles.insert(triangles.end(), {n - 4, n - 2, n - 3, n - 3, n - 2, n - 1});
  }
  return mesh;
}

void buildRoad(rs::SceneObject& root, const RoadLook& look) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->track.drivable()) return;
  // The renderer and the collider share this one mesh, so the surface that is seen is also the one
  // that is hit.
  auto mesh = std::make_shared<const Mesh>(roadMesh(*game, look.name));
  root.addComponent<MeshFilter>().mesh = mesh;
  root.addComponent<MeshRenderer>().materials = {materialOf(look.name, look.surface)};
  root.addComponent<MeshCollider>().sharedMesh = mesh;

  for (std::size_t i = 0; i < look.pads.size(); ++i) {
    const float d = look.pads[i].share * game->pathLen;
    rs::SceneObject& pad = rs::SceneObject::create("Item" + std::to_string(i), &root);
    pad.tag = "Item";
    pad.setPosition(game->GetPointByLen(d, look.pads[i].lane));
    pad.setRotation(headingAlong(*game, d));
    pad.addComponent<rs::Collider>().box(kPadSize, {0.0f, kPadSize.y * 0.5f, 0.0f}).trigger();
    // The picture on a child: the pad itself keeps only its volume, which the physics pass looks at every step.
    rs::SceneObject& picture = rs::SceneObject::create("Model", &pad);
    // Takes its footprint from `kPadSize`, as the volume does, so the picture and the area that
    // reacts change together.
    picture.addComponent<MeshFilter>().mesh =
        std::make_shared<Mesh>(Mesh::quad("SpeedPad", {kPadSize.x, kPadSize.z}));
    picture.addComponent<MeshRenderer>().materials = {materialOf("SpeedPad", rs::rgba255(40, 160, 255))};
  }

  // A spectator beside the start line, cheering while the karts wait.
  rs::SceneObject& fan = KartModels::characters()[3].instantiate(&root);
  fan.setName("Spectator");
  fan.setPosition(game->GetPointByLen(0.0f, kRoadHalfWidth + 6.0f));
  fan.localScale = glm::vec3(2.0f);
  fan.addComponent<test>();
}

void buildEnvironment(rs::SceneObject& root, const EnvironmentLook& look) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->track.drivable()) return;
  // These vectors hold world x and z, so their `y` is a z coordinate. Starting from zero keeps the
  // origin inside the bounds.
  glm::vec2 low(0.0f), high(0.0f);
  for (const glm::vec3& p : game->smoothPointList) {
    low = glm::min(low, glm::vec2(p.x, p.z));
    high = glm::max(high, glm::vec2(p.x, p.z));
  }
  rs::SceneObject& ground = rs::SceneObject::create("Ground", &root);
  // Centred on the bounds and slightly below height 0, so it does not share a plane with a road
  // surface at that height.
  ground.localPosition = {(low.x + high.x) * 0.5f, -0.05f, (low.y + high.y) * 0.5f};
  // The 200 is split between two sides, 100 beyond the bounds on each. Samples from x = -300 to
  // 500 give a ground 1000 wide centred at 100, which leaves room for the road's edges and the
  // buildings 44 from the centre line.
  auto groundMesh = std::make_shared<const Mesh>(Mesh::quad("Ground", high - low + glm::vec2(200.0f)));
  ground.addComponent<MeshFilter>().mesh = groundMesh;
  ground.addComponent<MeshRenderer>().materials = {materialOf("Ground", look.ground)};
  ground.addComponent<MeshCollider>().sharedMesh = groundMesh;

  // The buildings are drawn as one mesh.
  rs::SceneObject& town = rs::SceneObject::create("Buildings", &root);
  // One material for the whole town, as its buildings end up in a single mesh.
  auto walls = materialOf("Buildings", look.buildings);
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < look.buildingsPerSide; ++i) {
      // The two sides are staggered by half a step so that buildings do not face each other. With
      // 12 per side on a track of 1200, one side gets 25, 125, 225 and so on, the other 75, 175,
      // 275.
      const float d = game->pathLen * (static_cast<float>(i) + (side > 0 ? 0.25f : 0.75f)) /
                      static_cast<float>(look.buildingsPerSide);
      rs::SceneObject& house = rs::SceneObject::create("Building", &town);
      house.setPosition(game->GetPointByLen(d, static_cast<float>(side) * (kRoadHalfWidth + 20.0f)));
      house.setRotation(headingAlong(*game, d));
      // Repeats every three buildings: a base height of 30 gives 30, 37.5 and 45.
      const float height = look.buildingHeight * (1.0f + 0.25f * static_cast<float>(i % 3));
      house.addComponent<MeshFilter>().mesh =
          std::make_shared<Mesh>(Mesh::box("Building", {14.0f, height, 12.0f}, {0.0f, height * 0.5f, 0.0f}));
      house.addComponent<MeshRenderer>().materials = {walls};
    }
  }
  // Added after the loops, when the houses it is to merge already hang under `town`.
  town.addComponent<CombineMesh>();

  // The daylight of these surroundings falls on the scene's sun.
  if (rs::SceneObject* sun = rs::SceneObject::find("Directional Light")) {
    sun->setEulerAngles({look.sunPitch, look.sunHeading, 0.0f});
    if (auto* light = sun->getComponent<Light>()) light->intensity = look.sunIntensity;
  }
}

// Two pads with the same share lie side by side, such as those at 0.45 in lanes -9 and 9.
const std::vector<RoadLook>& roads() {
  static const std::vector<RoadLook> list = {
      {"SeasideRoad",
       rs::rgba255(90, 90, 96),
       {{0.2f, 0.0f}, {0.45f, -9.0f}, {0.45f, 9.0f}, {0.7f, 18.0f}, {0.9f, -18.0f}}},
      {"CanyonRoad", rs::rgba255(150, 95, 60), {{0.15f, 9.0f}, {0.35f, -18.0f}, {0.6f, 0.0f}, {0.8f, 18.0f}}},
      {"SnowRoad", rs::rgba255(200, 205, 215),
       {{0.1f, 0.0f}, {0.3f, 18.0f}, {0.3f, -18.0f}, {0.55f, 9.0f}, {0.75f, -9.0f}, {0.92f, 0.0f}}},
  };
  return list;
}

// The five numbers closing a row are buildings per side, height, sun pitch, sun heading and
// intensity: the snow village has 10 a side, 9 high, under a low sun at 20 degrees.
const std::vector<EnvironmentLook>& environments() {
  static const std::vector<EnvironmentLook> list = {
      {"SeasideTown", rs::rgba255(210, 200, 150), rs::rgba255(240, 240, 230), 12, 12.0f, 50.0f, 30.0f, 1.0f},
      {"RedCanyon", rs::rgba255(190, 100, 60), rs::rgba255(160, 70, 40), 8, 30.0f, 35.0f, 120.0f, 1.3f},
      {"SnowVillage", rs::rgba255(245, 245, 250), rs::rgba255(120, 80, 60), 10, 9.0f, 20.0f, 200.0f, 0.6f},
  };
  return list;
}

}  // namespace

// Nothing is built here, so this can run before a race exists. The builders look for the track
// when they are run.
void registerKartResources() {
  for (const RoadLook& look : roads())
    rs::Resources::add(std::string("Road/") + look.name, [look](rs::SceneObject& root) { buildRoad(root, look); });
  for (const EnvironmentLook& look : environments())
    rs::Resources::add(std::string("Environment/") + look.name,
                       [look](rs::SceneObject& root) { buildEnvironment(root, look); });
}
