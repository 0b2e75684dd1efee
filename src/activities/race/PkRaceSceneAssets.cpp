#include "activities/race/PkRaceSceneAssets.h"

#include <cmath>
#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "activities/race/PkHud.h"
#include "activities/race/PkRaceRoutes.h"
#include "activities/race/PkRiderModel.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkInit.h"
#include "bridge/BridgeScenes.h"
#include "kits/overlay/MusicManager.h"
#include "kits/scenekit/Light.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Camera.h"

namespace {

using rs::SceneObject;

constexpr float kGateHeight = 3.0f;
constexpr float kGateDepth = 1.0f;
constexpr float kMapMargin = 20.0f;

// The coats of the riders in creation order: one plain colour each.
const glm::u8vec3 kCoatColours[] = {{220, 40, 40},  {40, 110, 230}, {250, 200, 30}, {40, 180, 80},
                                    {240, 120, 20}, {150, 60, 200}, {20, 190, 200}, {230, 230, 230}};

std::shared_ptr<const rs::Texture> coat(glm::u8vec3 colour) {
  auto texture = std::make_shared<rs::Texture>(2, 2);
  for (std::size_t i = 0; i < texture->rgba.size(); i += 4) {
    texture->rgba[i] = colour.r;
    texture->rgba[i + 1] = colour.g;
    texture->rgba[i + 2] = colour.b;
    texture->rgba[i + 3] = 255;
  }
  return texture;
}

void addGate(const std::string& name, const char* tag, const PkRaceRoutes::Gate& gate, SceneObject* parent) {
  SceneObject& trigger = SceneObject::create(name, parent);
  trigger.tag = tag;
  trigger.localPosition = gate.centre;
  trigger.localRotation = glm::angleAxis(glm::radians(gate.heading), glm::vec3(0.0f, 1.0f, 0.0f));
  trigger.addComponent<rs::Collider>().box({gate.width, kGateHeight, kGateDepth}).trigger();
}

void addCourse(const PkRaceRoutes& routes) {
  SceneObject& checkpoints = SceneObject::create("RankCheckPoints");
  for (std::size_t i = 0; i < routes.checkpoints.size(); ++i)
    addGate("RankCheckPoint" + std::to_string(i + 1), pkBikeManCtrl::kCheckpointTag, routes.checkpoints[i],
            &checkpoints);
  addGate("beginPoint", pkBikeManCtrl::kFinishTag, routes.finish, nullptr);
}

// Ahead of the start, looking back down at the riders waiting for the countdown.
SceneObject& addOverviewCamera(const std::optional<PkRaceRoutes>& routes) {
  SceneObject& camera = SceneObject::create("beginCamera");
  camera.tag = "MainCamera";
  camera.addComponent<rs::Camera>();
  if (!routes || routes->lanes.empty()) return camera;
  const rs::Route& lane = *routes->lanes[routes->lanes.size() / 2];
  const glm::vec3 start = lane.waypoint(1);
  glm::vec3 ahead = lane.waypoint(2) - start;
  ahead.y = 0.0f;
  ahead = glm::normalize(ahead);
  camera.localPosition = start + ahead * 16.0f + glm::vec3(0.0f, 6.0f, 0.0f);
  camera.localRotation = glm::angleAxis(std::atan2(-ahead.x, -ahead.z), glm::vec3(0.0f, 1.0f, 0.0f)) *
                         glm::angleAxis(glm::radians(18.0f), glm::vec3(1.0f, 0.0f, 0.0f));
  return camera;
}

}  // namespace

void buildPkRaceScene() {
  addAppToScene();
  MusicManager::instance();
  SceneObject& sun = SceneObject::create("Directional Light");
  sun.addComponent<Light>();
  sun.setEulerAngles({50.0f, 30.0f, 0.0f});

  const std::optional<PkRaceRoutes> routes = PkRaceRoutes::load();
  if (routes) addCourse(*routes);
  SceneObject& overview = addOverviewCamera(routes);
  SceneObject& riders = SceneObject::create("PlayerBox");

  glm::vec2 mapMin{-100.0f}, mapMax{100.0f};
  if (routes) {
    mapMin = routes->boundsMin - glm::vec2(kMapMargin);
    mapMax = routes->boundsMax + glm::vec2(kMapMargin);
  }
  const PkHudParts hud = buildPkHud(mapMin, mapMax);

  pkInit::SceneParts parts;
  parts.beginCamera = overview;
  parts.PlayerBox = riders;
  parts.PlayerRankBox = hud.PlayerRankBox;
  parts.PlayerRankPrefab = pkRankRowTemplate();
  parts.PlayerPrefab = pkRiderTemplate();
  if (routes) parts.Paths = routes->lanes;
  parts.cutDown = hud.cutDown;
  for (const glm::u8vec3& colour : kCoatColours) parts.Coats.push_back(coat(colour));
  parts.endRankBox = hud.endRankBox;
  parts.endRankPanel = hud.endRankPanel;
  parts.endRankItem = pkResultRowTemplate();
  parts.UIElements = hud.UIElements;
  SceneObject::create("pkInit").addComponent<pkInit>(std::move(parts));
}
