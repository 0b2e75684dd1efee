// What the 3D world of the active scene looks like from its camera, read from the scene tree: the ground, every
// route and drawn line as a ribbon, the scene's own meshes with their materials' colours, the figures the viewer
// draws for animated models and volumes that have no mesh (riders, boats, karts, gates), shadows, and the name tags.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/ui/Route.h"
#include "render/ViewCamera.h"

struct Mesh;

namespace rs::render {

enum class MeshKind { Box, Cylinder, Sphere };

/// One lit mesh: a unit box (edges 1), a unit cylinder (radius 0.5, height 1 along y) or a unit sphere (radius
/// 0.5), all centred on their origin, placed by `model`.
struct MeshDraw {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};
};

/// One sub-mesh of a mesh the scene holds, placed by `model` (its object's world matrix), in its material's colour
/// (alpha below 1 is see-through).
struct SceneMeshDraw {
  std::shared_ptr<const Mesh> mesh;
  std::size_t subMesh = 0;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};
};

/// A soft dark patch lying in the xz-plane of `model` over the square −0.5 … 0.5 (a drop shadow), `alpha` at its
/// middle.
struct ShadowDraw {
  glm::mat4 model{1.0f};
  float alpha = 0.5f;
};

/// A band of `width` world units along `points` (a route's waypoints, a drawn line). `points` belong to the scene
/// (the route is kept alive by `route` when it is one): valid until the module runs its next frame.
struct Ribbon {
  const std::vector<glm::vec3>* points = nullptr;
  bool closed = false;
  /// Routes reach down to the ground on both sides (a climb reads as an embankment); a drawn line is a band only.
  bool skirts = true;
  float width = 2.0f;
  glm::vec4 colour{0.3f, 0.3f, 0.33f, 1.0f};
  std::shared_ptr<const Route> route;
};

/// A text shown over something in the world (a rider's nickname), drawn facing the eye.
struct WorldLabel {
  glm::vec3 position{0.0f};
  std::string text;
  int fontSize = 28;
  glm::vec4 colour{1.0f};
};

enum class Ground { None, Grass, Water };

struct WorldPicture {
  /// Nothing of the world is drawn without a view: no camera and nothing to look at.
  std::optional<ViewCamera> camera;
  /// True when the view is the scene's own camera rather than the viewer's look over the routes.
  bool sceneCamera = false;
  /// What fills the picture behind the world: the sky (with the ground drawn to the horizon), or the colour the
  /// scene's camera clears to (what is behind is the scene's own: a film, nothing).
  bool sky = true;
  glm::vec3 clearColour{0.0f};
  /// The sunlight: the direction towards the sun (unit) and its strength, from the scene's first light.
  glm::vec3 towardsLight = glm::normalize(glm::vec3(0.35f, 1.0f, 0.25f));
  float lightIntensity = 1.0f;
  Ground ground = Ground::None;
  float groundHeight = 0.0f;
  std::vector<MeshDraw> meshes;
  std::vector<SceneMeshDraw> sceneMeshes;
  std::vector<ShadowDraw> shadows;
  std::vector<Ribbon> ribbons;
  std::vector<WorldLabel> labels;

  /// Reads the live engine's scenes for a view of `aspect` (width / height). Reads only; changes nothing.
  static WorldPicture read(float aspect);
  /// The same into `picture`, whose storage is reused (a viewer that draws every frame keeps one).
  static void read(float aspect, WorldPicture& picture);
};

}  // namespace rs::render
