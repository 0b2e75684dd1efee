#include "render/WorldPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>

#include "kits/scenekit/Light.h"
#include "kits/scenekit/Material.h"
#include "kits/scenekit/MeshFilter.h"
#include "kits/scenekit/MeshRenderer.h"
#include "kits/scenekit/RealtimeShadowDisplay.h"
#include "kits/scenekit/SpriteRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/media/Texture.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"
#include "render/Figure.h"
#include "render/SceneWalk.h"

namespace rs::render {
namespace {

constexpr float kDefaultLaneWidth = 2.0f;
constexpr float kGroundBelowRoutes = 0.05f;
// Shadows are drawn this far over the place they lie at, so that the ground they lie on does not hide them.
constexpr float kShadowLift = 0.12f;
const glm::vec4 kRoad{0.34f, 0.34f, 0.37f, 1.0f};
const glm::vec4 kRoadAlternate{0.38f, 0.38f, 0.41f, 1.0f};
const glm::vec4 kLane{0.36f, 0.62f, 0.86f, 1.0f};
const glm::vec4 kLaneAlternate{0.42f, 0.68f, 0.9f, 1.0f};
// A drawn line (a route traced over a film) is a light see-through band, so what lies under it still shows.
const glm::vec4 kLine{0.95f, 0.95f, 1.0f, 0.3f};

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool finite(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

bool underCanvas(const SceneObject& object) {
  for (const SceneObject* o = &object; o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

glm::mat4 localMatrix(const SceneObject& object) {
  return glm::translate(glm::mat4(1.0f), object.localPosition) * glm::mat4_cast(object.localRotation) *
         glm::scale(glm::mat4(1.0f), object.localScale);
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

/// The square of a flat mesh's extent in its object's xz-plane: where a shadow picture on it lies.
glm::mat4 flatExtent(const Mesh& mesh) {
  glm::vec3 low{std::numeric_limits<float>::max()};
  glm::vec3 high{std::numeric_limits<float>::lowest()};
  for (const glm::vec3& v : mesh.vertices) {
    low = glm::min(low, v);
    high = glm::max(high, v);
  }
  if (!(low.x <= high.x)) return glm::scale(glm::mat4(1.0f), glm::vec3(0.0f));
  const glm::vec3 centre = (low + high) * 0.5f;
  return glm::scale(glm::translate(glm::mat4(1.0f), centre), {high.x - low.x, 1.0f, high.z - low.z});
}

glm::mat4 lifted(const glm::mat4& model) {
  return glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, kShadowLift, 0.0f)) * model;
}

class Reader {
 public:
  explicit Reader(WorldPicture& picture) : picture_(picture) {}

  void read() {
    forEachRoot([this](const SceneObject& root) { visit(root, glm::mat4(1.0f)); });
    addRibbons();
  }

  bool hasBounds() const { return low_.x <= high_.x; }
  glm::vec3 low() const { return low_; }
  glm::vec3 high() const { return high_; }

 private:
  // Set while reading what lies below a rider drawn as a figure: its stand-in meshes are not drawn.
  bool underFigure_ = false;

  /// Reads `object` and everything below it; true when any of it shows a mesh of the scene's own. An object that
  /// shows meshes, or holds objects that do, is drawn by them: no figure stands in for it.
  bool visit(const SceneObject& object, const glm::mat4& parentWorld) {
    if (object.isDestroyed() || !object.activeSelf()) return false;
    // A canvas and everything on it belong to the HUD.
    if (object.getComponent<Canvas>()) return false;
    const glm::mat4 world = parentWorld * localMatrix(object);
    if (!finite(world)) return false;
    if (const auto* follower = object.getComponent<PathFollower>(); follower && follower->route())
      if (std::find(routes_.begin(), routes_.end(), follower->route()) == routes_.end())
        routes_.push_back(follower->route());
    if (const auto* line = object.getComponent<LineRenderer>()) addLine(*line);
    if (const auto* text = object.getComponent<Text>(); text && text->enabled && !underCanvas(object)) addLabel(object, *text);
    if (const auto* sprite = object.getComponent<SpriteRenderer>()) addSprite(*sprite, world);
    if (const auto* light = object.getComponent<Light>()) addLight(*light, world);
    // A rider on a bike whose only mesh is its coat's stand-in body is drawn as a rider on a bike in that coat.
    std::optional<glm::vec4> riderCoat;
    if (!underFigure_ && figureKindOf(object) == FigureKind::Bike) riderCoat = coatOfMeshesBelow(object);
    if (riderCoat) underFigure_ = true;
    bool meshes = !underFigure_ && addMeshes(object, world);
    for (const auto& child : object.children()) meshes = visit(*child, world) || meshes;
    if (riderCoat) {
      underFigure_ = false;
      rs::render::addFigure(FigureKind::Bike, world, *riderCoat, glm::vec3(1.0f), glm::vec3(0.0f), picture_.meshes);
      include(glm::vec3(world[3]));
      return true;
    }
    if (!meshes && !underFigure_) addFigure(object, world);
    return meshes;
  }

  /// The coat of the first mesh below `object` with a material: its colour times its picture's mean colour.
  static std::optional<glm::vec4> coatOfMeshesBelow(const SceneObject& object) {
    for (const auto& child : object.children()) {
      if (child->isDestroyed() || !child->activeSelf()) continue;
      const auto* renderer = child->getComponent<MeshRenderer>();
      if (renderer && child->getComponent<MeshFilter>() && renderer->material()) {
        const Material& m = *renderer->material();
        return m.color * (m.mainTexture ? meanColour(*m.mainTexture) : glm::vec4(1.0f));
      }
      if (auto found = coatOfMeshesBelow(*child)) return found;
    }
    return std::nullopt;
  }

  static glm::vec4 meanColour(const Texture& picture) {
    const std::size_t pixels = picture.rgba.size() / 4;
    if (pixels == 0 || picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
      return glm::vec4(1.0f);
    // Every 64th pixel at most a few thousand: a coat is one colour, or near it.
    const std::size_t step = std::max<std::size_t>(1, pixels / 4096);
    glm::dvec4 sum(0.0);
    std::size_t n = 0;
    for (std::size_t i = 0; i < pixels; i += step, ++n)
      sum += glm::dvec4(picture.rgba[i * 4], picture.rgba[i * 4 + 1], picture.rgba[i * 4 + 2], picture.rgba[i * 4 + 3]);
    return glm::vec4(sum / (255.0 * static_cast<double>(n)));
  }

  void addFigure(const SceneObject& object, const glm::mat4& world) {
    const FigureKind kind = figureKindOf(object);
    if (kind == FigureKind::None) return;
    const glm::vec3 position{world[3]};
    glm::vec3 size{1.0f};
    glm::vec3 centre{0.0f};
    if (const auto* collider = object.getComponent<Collider>()) {
      size = collider->size;
      centre = collider->center;
    }
    // The parts of a model in two wear the coat of the model they belong to.
    const bool part = kind == FigureKind::Bicycle || kind == FigureKind::Cyclist;
    const SceneObject& model = part && object.parent() ? *object.parent() : object;
    rs::render::addFigure(kind, world, coatColour(model), size, centre, picture_.meshes);
    include(position);
  }

  bool addMeshes(const SceneObject& object, const glm::mat4& world) {
    const auto* filter = object.getComponent<MeshFilter>();
    const auto* renderer = object.getComponent<MeshRenderer>();
    if (!filter || !filter->mesh || !renderer || !renderer->enabled) return false;
    const Mesh& mesh = *filter->mesh;
    if (object.getComponent<RealtimeShadowDisplay>()) return addShadowMesh(*renderer, mesh, world);
    bool drawn = false;
    const std::size_t parts = std::min(mesh.subMeshes.size(), renderer->materials.size());
    for (std::size_t k = 0; k < parts; ++k) {
      const Material* material = renderer->materials[k].get();
      if (!material || mesh.subMeshes[k].empty() || material->color.a <= 0.0f) continue;
      picture_.sceneMeshes.push_back({filter->mesh, k, world, material->color});
      drawn = true;
    }
    if (drawn) include(glm::vec3(world[3]));
    return drawn;
  }

  // The scenes name their shadow pictures but ship none: a shadow is drawn as the soft dark patch it stands for.
  bool addShadowMesh(const MeshRenderer& renderer, const Mesh& mesh, const glm::mat4& world) {
    const Material* material = renderer.material();
    if (!material || material->color.a <= 0.0f) return false;
    picture_.shadows.push_back({lifted(world * flatExtent(mesh)), material->color.a});
    return true;
  }

  void addSprite(const SpriteRenderer& sprite, const glm::mat4& world) {
    if (!sprite.enabled || sprite.sprite != "shadow" || sprite.color.a <= 0.0f) return;
    picture_.shadows.push_back({lifted(world), sprite.color.a});
  }

  void addLight(const Light& light, const glm::mat4& world) {
    if (!light.enabled || litBy_) return;
    const glm::vec3 shining{world * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f)};
    const float length = glm::length(shining);
    if (!(length > 1e-6f) || !std::isfinite(length) || !std::isfinite(light.intensity)) return;
    litBy_ = true;
    picture_.towardsLight = -shining / length;
    picture_.lightIntensity = std::clamp(light.intensity, 0.0f, 2.0f);
  }

  void addLine(const LineRenderer& line) {
    if (!line.enabled || line.positionCount() < 2) return;
    const float width = (line.startWidth + line.endWidth) * 0.5f;
    if (!(width > 0.0f) || !std::isfinite(width)) return;
    for (const glm::vec3& p : line.positions()) include(p);
    Ribbon ribbon;
    ribbon.points = &line.positions();
    ribbon.skirts = false;
    ribbon.width = width;
    ribbon.colour = kLine;
    picture_.ribbons.push_back(ribbon);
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
      Ribbon ribbon;
      ribbon.points = &route->waypoints();
      ribbon.closed = route->closed();
      ribbon.width = laneWidth(*route, routes_);
      ribbon.colour = water ? (alternate ? kLaneAlternate : kLane) : (alternate ? kRoadAlternate : kRoad);
      ribbon.route = route;
      picture_.ribbons.push_back(std::move(ribbon));
    }
  }

  void include(const glm::vec3& p) {
    if (!finite(p)) return;
    low_ = glm::min(low_, p);
    high_ = glm::max(high_, p);
  }

  WorldPicture& picture_;
  std::vector<std::shared_ptr<const Route>> routes_;
  bool litBy_ = false;
  glm::vec3 low_{std::numeric_limits<float>::max()};
  glm::vec3 high_{std::numeric_limits<float>::lowest()};
};

void clear(WorldPicture& picture) {
  picture.camera.reset();
  picture.sceneCamera = false;
  picture.sky = true;
  picture.clearColour = glm::vec3(0.0f);
  picture.towardsLight = WorldPicture().towardsLight;
  picture.lightIntensity = 1.0f;
  picture.ground = Ground::None;
  picture.groundHeight = 0.0f;
  picture.meshes.clear();
  picture.sceneMeshes.clear();
  picture.shadows.clear();
  picture.ribbons.clear();
  picture.labels.clear();
}

}  // namespace

WorldPicture WorldPicture::read(float aspect) {
  WorldPicture picture;
  read(aspect, picture);
  return picture;
}

void WorldPicture::read(float aspect, WorldPicture& picture) {
  clear(picture);
  if (!Engine::exists()) return;
  // Scenes with "boat" in their name are rowed: the riders are on water.
  const bool water = Engine::get().activeScene().name().find("boat") != std::string::npos;
  picture.ground = water ? Ground::Water : Ground::Grass;
  Reader reader(picture);
  reader.read();
  if (const SceneObject* camera = ViewCamera::mainCamera(); camera && finite(camera->position())) {
    picture.camera = ViewCamera::of(*camera, aspect);
    picture.sceneCamera = true;
    // A camera that clears to one colour shows what the scene puts behind the world (a film), not a sky.
    if (const auto* lens = camera->getComponent<Camera>(); lens && lens->clearFlags == CameraClearFlags::SolidColor) {
      picture.sky = false;
      picture.clearColour = glm::clamp(glm::vec3(lens->backgroundColor), 0.0f, 1.0f);
      picture.ground = Ground::None;
    }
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
}

}  // namespace rs::render
