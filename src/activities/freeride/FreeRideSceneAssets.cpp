/*
 * Puts a free ride room together from its routes. The route points are read first, because their
 * extent places both the overview camera and the mini-map. The HUD, the riders' container and the
 * message fan-out follow, and everything is collected in SceneAssets, which FreeMotionInit takes
 * over at the end. BroadMessage and FreeMotionInit are given the same riders' box and ranking
 * container, so both work on the same riders and entries.
 */
#include "activities/freeride/FreeRideSceneAssets.h"

#include <limits>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "activities/freeride/BroadMessage.h"
#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeMotionMovePlayer.h"
#include "activities/freeride/FreeRideHud.h"
#include "activities/freeride/FreeRideRiders.h"
#include "bridge/BridgeScenes.h"
#include "kits/overlay/MusicManager.h"
#include "kits/scenekit/LaneFile.h"
#include "platform/core/SceneObject.h"

namespace {

// Computer riders start anywhere up to waypoint 199: every route has more.
constexpr std::size_t kMinWaypoints = 200;
constexpr int kCoats = 9;
constexpr float kMapMargin = 20.0f;

// The extent of the routes on the ground: the y of `min` and `max` holds world z. The defaults, a
// square of 200 around the origin, stay in force when no routes could be loaded.
struct Bounds {
  glm::vec2 min{-100.0f};
  glm::vec2 max{100.0f};
  glm::vec3 centre{0.0f};
};

std::array<std::shared_ptr<const rs::Route>, FreeMotionInit::kPaths> loadPaths(const std::string& scene, Bounds& bounds) {
  std::array<std::shared_ptr<const rs::Route>, FreeMotionInit::kPaths> paths;
  const auto lanes = LaneFile::load("Routes/" + scene, paths.size(), kMinWaypoints);
  // Without a usable lane file every path stays null and the bounds keep their defaults, so the
  // camera and the mini-map can still be built.
  if (!lanes) return paths;
  // Starting from the opposite extremes makes the first point set both corners. lowest() is
  // needed, as min() of a float is the smallest positive value and would lose negative
  // coordinates.
  bounds.min = glm::vec2(std::numeric_limits<float>::max());
  bounds.max = glm::vec2(std::numeric_limits<float>::lowest());
  for (std::size_t i = 0; i < paths.size(); ++i) {
    for (const glm::vec3& p : (*lanes)[i]) {
      bounds.min = glm::min(bounds.min, glm::vec2(p.x, p.z));
      bounds.max = glm::max(bounds.max, glm::vec2(p.x, p.z));
    }
    paths[i] = rs::Route::make((*lanes)[i], true);
  }
  const glm::vec2 middle = (bounds.min + bounds.max) * 0.5f;
  bounds.centre = {middle.x, 0.0f, middle.y};
  return paths;
}

// High above the middle of the routes, looking down, until the user's own camera takes over.
rs::SceneObject& addOverviewCamera(const Bounds& bounds) {
  rs::SceneObject& camera = rs::SceneObject::create("beginCamera");
  camera.tag = "MainCamera";
  const float span = glm::max(bounds.max.x - bounds.min.x, bounds.max.y - bounds.min.y);
  // Equal height and setback match the tilt of 45 degrees, so the view meets the ground exactly at
  // the centre. A span of 200 puts the camera 120 up and 120 back.
  camera.localPosition = bounds.centre + glm::vec3(0.0f, span * 0.6f, -span * 0.6f);
  camera.localRotation = glm::angleAxis(glm::radians(45.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  return camera;
}

}  // namespace

void buildFreeRideScene(const std::string& scene) {
  addAppToScene();
  // The overlay lives for the whole run; a room opened without the loading screen brings it up here.
  MusicManager::instance();
  Bounds bounds;
  FreeMotionInit::SceneAssets assets;
  assets.Paths = loadPaths(scene, bounds);
  assets.beginCamera = addOverviewCamera(bounds);

  // The margin keeps riders on the outermost points off the map's edge: bounds of -100 to 100
  // become -120 to 120.
  FreeRideHudParts hud = buildFreeRideHud(bounds.min - glm::vec2(kMapMargin), bounds.max + glm::vec2(kMapMargin));
  rs::SceneObject& box = rs::SceneObject::create("realPlayerBox");

  auto& fanOut = rs::SceneObject::create("BroadMessage").addComponent<BroadMessage>();
  fanOut.NetRealPlayerBox = box;
  fanOut.RankPanelBox = hud.rankContent;
  rs::SceneObject::create("FreeMotionMovePlayer").addComponent<FreeMotionMovePlayer>();

  assets.PlayerPrefabs = FreeRideRiders::models();
  assets.Coats = FreeRideRiders::coats(kCoats);
  assets.RankItem = hud.rankItem;
  assets.RankContent = hud.rankContent;
  assets.RankPanelParent = hud.rankPanelParent;
  assets.realPlayerBox = box;
  // Comes last because the assets are moved into the component: every field must be filled before,
  // and `assets` must not be read afterwards.
  rs::SceneObject::create("FreeMotionInit").addComponent<FreeMotionInit>(std::move(assets));
}
