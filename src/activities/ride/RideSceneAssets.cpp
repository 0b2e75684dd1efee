/*
 * Assembles a ride scene from its route geometry: start places, start line, cameras, sounds, HUD,
 * mover and driver. Objects are created before the components that take references to them, so
 * movePlayer comes after the cameras and HUD, and Init comes last. Routes may fail to load; the
 * scene is still built, but without a start line or lane paths and with default places and map
 * corners.
 */
#include "activities/ride/RideSceneAssets.h"

#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "activities/ride/Init.h"
#include "activities/ride/MainCanvas.h"
#include "activities/ride/RideHud.h"
#include "activities/ride/RideRoutes.h"
#include "activities/ride/RiderModels.h"
#include "activities/ride/movePlayer.h"
#include "bridge/BridgeScenes.h"
#include "bridge/SceneCatalogue.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"

namespace {

// The start line lies this far before every lane's first waypoint, so the riders start clear of it and cross it
// only at the end of a lap.
constexpr float kStartLineGap = 5.0f;
constexpr float kStartLineDepth = 1.0f;
constexpr float kStartLineHeight = 4.0f;
// Total extra width, half on each side: evenly spaced lanes spanning 12 units get a box 16 wide,
// reaching 2 past each outer lane.
constexpr float kStartLineMargin = 4.0f;
constexpr float kMapMargin = 20.0f;

glm::quat headingOf(const glm::vec3& direction) {
  // Yaw that turns +z towards `direction`: (0, 0, 1) gives 0 and (1, 0, 0) gives 90 degrees. The y
  // part is ignored, so a sloping lane does not tilt the result.
  return glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

RiderKind riderKindOf(const std::string& scene) {
  return SceneCatalogue::isRowing(scene) ? RiderKind::Boat : RiderKind::Bike;
}

std::array<rs::ObjectRef, 5> addBornPoints(const std::optional<RideRoutes>& routes) {
  std::array<rs::ObjectRef, 5> points;
  rs::SceneObject& holder = rs::SceneObject::create("bornPoints");
  for (int i = 0; i < RideRoutes::kLanes; ++i) {
    rs::SceneObject& point = rs::SceneObject::create("bornPoint" + std::to_string(i + 1), &holder);
    // Without routes the five points still exist, at their default place, so the array handed to
    // Init has no empty entries.
    if (routes) {
      const rs::Route& lane = *routes->lanes[static_cast<std::size_t>(i)];
      point.localPosition = lane.waypoint(0);
      point.localRotation = headingOf(lane.waypoint(1) - lane.waypoint(0));
    }
    points[static_cast<std::size_t>(i)] = point;
  }
  return points;
}

void addStartLine(const RideRoutes& routes) {
  rs::SceneObject& line = rs::SceneObject::create("beginPoint");
  // Raised by half the box's height, so that its lower face is level with the start waypoints
  // instead of sunk 2 units below them.
  line.localPosition = routes.startCentre - routes.startDirection * kStartLineGap +
                       glm::vec3(0.0f, kStartLineHeight * 0.5f, 0.0f);
  line.localRotation = headingOf(routes.startDirection);
  line.addComponent<rs::Collider>()
      .box({routes.startWidth + kStartLineMargin, kStartLineHeight, kStartLineDepth})
      .trigger();
}

rs::SceneObject& addOverviewCamera(const std::optional<RideRoutes>& routes) {
  rs::SceneObject& camera = rs::SceneObject::create("beginCamera");
  camera.tag = "MainCamera";
  if (!routes) return camera;
  // Ahead of the start, looking back down at the five riders waiting for the countdown.
  const glm::vec3 back = -routes->startDirection;
  camera.localPosition = routes->startCentre + routes->startDirection * 14.0f + glm::vec3(0.0f, 6.0f, 0.0f);
  // The pitch is applied first and the heading second, so the camera tilts about its own sideways
  // axis. At 18 degrees the view drops about 4.5 units over the 14 back to the line, so from 6 up
  // it meets the line about 1.5 above the ground.
  camera.localRotation = headingOf(back) * glm::angleAxis(glm::radians(18.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  return camera;
}

rs::SceneObject& addVrRig() {
  rs::SceneObject& rig = rs::SceneObject::create("VrCamera");
  rs::SceneObject& offset = rs::SceneObject::create("Camera Offset", &rig);
  rs::SceneObject::create("Main Camera", &offset);
  rig.setActive(false);
  return rig;
}

}  // namespace

void buildRideScene(const std::string& scene) {
  addAppToScene();
  // The overlay lives for the whole run; a ride opened without the loading screen brings it up here.
  MusicManager::instance();
  const std::optional<RideRoutes> routes = RideRoutes::load(scene);

  const std::array<rs::ObjectRef, 5> bornPoints = addBornPoints(routes);
  if (routes) addStartLine(*routes);
  rs::SceneObject& overview = addOverviewCamera(routes);
  rs::SceneObject& vrRig = addVrRig();
  rs::SceneObject& cheer = rs::SceneObject::create("cheerMusic");
  rs::SceneObject& countdown = rs::SceneObject::create("cutDownMusic");
  countdown.setActive(false);

  RideHudSettings hudSettings;
  if (routes) {
    // Widens the map on every side, so icons on the outermost waypoints stay off its edge: lanes
    // from -50 to 50 give a map from -70 to 70.
    hudSettings.mapWorldMin = routes->boundsMin - glm::vec2(kMapMargin);
    hudSettings.mapWorldMax = routes->boundsMax + glm::vec2(kMapMargin);
  }
  rs::SceneObject& hud = buildRideHud(hudSettings).object();

  rs::SceneObject& mover = rs::SceneObject::create("movePlayer");
  mover.addComponent<movePlayer>(movePlayer::SceneParts{overview, hud, vrRig});

  Init::SceneAssets assets;
  assets.player = riderModels(riderKindOf(scene));
  assets.runningPlayer = riderModels(RiderKind::Runner);
  assets.bornPoint = bornPoints;
  // Copies shared pointers, so the lanes outlive the local `routes`.
  if (routes) assets.path = routes->lanes;
  assets.cheerMusic = cheer;
  assets.cutDownMusic = countdown;
  rs::SceneObject::create("Init").addComponent<Init>(std::move(assets));
}
