// What the 3D world of the active scene looks like from its camera, read from the scene tree: the ground, every
// route as a ribbon, the figures (riders, boats, karts), props and start gates as lit meshes, and the name tags.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Route.h"
#include "render/ViewCamera.h"

namespace rs::render {

enum class MeshKind { Box, Cylinder, Sphere };

/// One lit mesh: a unit box (edges 1), a unit cylinder (radius 0.5, height 1 along y) or a unit sphere (radius
/// 0.5), all centred on their origin, placed by `model`.
struct MeshDraw {
  MeshKind mesh = MeshKind::Box;
  glm::mat4 model{1.0f};
  glm::vec4 colour{1.0f};
};

/// A route drawn as a band of `width` world units along its waypoints, over the ground.
struct Ribbon {
  std::shared_ptr<const Route> route;
  float width = 2.0f;
  glm::vec4 colour{0.3f, 0.3f, 0.33f, 1.0f};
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
  Ground ground = Ground::None;
  float groundHeight = 0.0f;
  std::vector<MeshDraw> meshes;
  std::vector<Ribbon> ribbons;
  std::vector<WorldLabel> labels;

  /// Reads the live engine's scenes for a view of `aspect` (width / height). Reads only; changes nothing.
  static WorldPicture read(float aspect);
};

}  // namespace rs::render
