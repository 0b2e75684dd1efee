#include "render/WorldPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Engine.h"
#include "platform/PathFollower.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Widgets.h"
#include "render/Figure.h"
#include "render/SceneWalk.h"

namespace rs::render {
namespace {

constexpr float kDefaultLaneWidth = 2.0f;
constexpr float kGroundBelowRoutes = 0.05f;
const glm::vec4 kRoad{0.34f, 0.34f, 0.37f, 1.0f};
const glm::vec4 kRoadAlternate{0.38f, 0.38f, 0.41f, 1.0f};
const glm::vec4 kLane{0.36f, 0.62f, 0.86f, 1.0f};
const glm::vec4 kLaneAlternate{0.42f, 0.68f, 0.9f, 1.0f};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool underCanvas(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

/// A route's width: the gap to the nearest other route where both start (lanes side by side), else a default.
float laneWidth(const Route& route, const std::vector<std::shared_ptr<const Route>>& all) {
  float nearest = std::numeric_limits<float>::max();
  for (const auto& other : all) {
    if (other.get() == &route || other->empty()) continue;
    const float d = glm::distance(route.waypoint(0), other->waypoint(0));
    if (d > 0.2f) nearest = std::min(nearest, d);
  }
  return nearest <= 10.0f ? nearest * 1.02f : kDefaultLaneWidth;
}

class Reader {
 public:
  explicit Reader(WorldPicture& picture) : picture_(picture) {}

  void read() {
    walkScenes([this](const SceneObject& object) { return visit(object); });
    addRibbons();
  }

  bool hasBounds() const { return low_.x <= high_.x; }
  glm::vec3 low() const { return low_; }
  glm::vec3 high() const { return high_; }

 private:
  bool visit(const SceneObject& object) {
    // A canvas and everything on it belong to the HUD.
    if (object.getComponent<Canvas>()) return false;
    if (const auto* follower = object.getComponent<PathFollower>(); follower && follower->route())
      if (std::find(routes_.begin(), routes_.end(), follower->route()) == routes_.end())
        routes_.push_back(follower->route());
    if (const auto* text = object.getComponent<Text>(); text && text->enabled && !underCanvas(object)) addLabel(object, *text);
    const FigureKind kind = figureKindOf(object);
    if (kind == FigureKind::None) return true;
    const glm::vec3 position = object.position();
    if (!finite(position)) return true;
    glm::vec3 size{1.0f};
    glm::vec3 centre{0.0f};
    if (const auto* collider = object.getComponent<Collider>()) {
      size = collider->size;
      centre = collider->center;
    }
    addFigure(kind, object.localToWorld(), coatColour(object), size, centre, picture_.meshes);
    include(position);
    return true;
  }

  void addLabel(const SceneObject& object, const Text& text) {
    if (text.text.empty() || text.color.a <= 0.0f) return;
    const glm::vec3 position = object.position();
    if (!finite(position)) return;
    picture_.labels.push_back({position, text.text, text.fontSize, text.color});
  }

  void addRibbons() {
    int index = 0;
    const bool water = picture_.ground == Ground::Water;
    for (const auto& route : routes_) {
      if (route->size() < 2) continue;
      for (const glm::vec3& p : route->waypoints()) include(p);
      const bool alternate = index++ % 2 == 1;
      const glm::vec4 colour = water ? (alternate ? kLaneAlternate : kLane) : (alternate ? kRoadAlternate : kRoad);
      picture_.ribbons.push_back({route, laneWidth(*route, routes_), colour});
    }
  }

  void include(const glm::vec3& p) {
    if (!finite(p)) return;
    low_ = glm::min(low_, p);
    high_ = glm::max(high_, p);
  }

  WorldPicture& picture_;
  std::vector<std::shared_ptr<const Route>> routes_;
  glm::vec3 low_{std::numeric_limits<float>::max()};
  glm::vec3 high_{std::numeric_limits<float>::lowest()};
};

}  // namespace

WorldPicture WorldPicture::read(float aspect) {
  WorldPicture picture;
  if (!Engine::exists()) return picture;
  // Scenes with "boat" in their name are rowed: the riders are on water.
  const bool water = Engine::get().activeScene().name().find("boat") != std::string::npos;
  picture.ground = water ? Ground::Water : Ground::Grass;
  Reader reader(picture);
  reader.read();
  if (const SceneObject* camera = ViewCamera::mainCamera(); camera && finite(camera->position())) {
    picture.camera = ViewCamera::of(*camera, aspect);
    picture.sceneCamera = true;
  } else if (reader.hasBounds()) {
    picture.camera = ViewCamera::overlooking(reader.low(), reader.high(), aspect);
  }
  if (!reader.hasBounds()) {
    // A camera over nothing sees the ground at its feet; no camera and nothing in the world: no world at all.
    picture.groundHeight = 0.0f;
    if (!picture.sceneCamera) picture.ground = Ground::None;
  } else {
    picture.groundHeight = reader.low().y - kGroundBelowRoutes;
  }
  return picture;
}

}  // namespace rs::render
