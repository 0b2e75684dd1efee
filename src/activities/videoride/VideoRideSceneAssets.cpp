#include "activities/videoride/VideoRideSceneAssets.h"

#include <memory>
#include <string>

#include "activities/videoride/ArHud.h"
#include "activities/videoride/ArInit.h"
#include "activities/videoride/SmartVideoPlayer.h"
#include "activities/videoride/VideoRiderModels.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/scenekit/CameraFollow.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr int kDefaultPath = 4;

int routeOfScene() {
  if (isInt(ConfigP::ARSceneType)) return parseInt(ConfigP::ARSceneType);
  rs::Log::error("ConfigP.ARSceneType \"" + ConfigP::ARSceneType.substr(0, 16) + "\" is no route number; route " +
                 std::to_string(kDefaultPath) + " is ridden");
  return kDefaultPath;
}

// Behind the user's rider (followed once the rider is made), over the film: the riders are seen on the road the
// film shows.
CameraFollow& addCamera() {
  rs::SceneObject& camera = rs::SceneObject::create("Main Camera");
  camera.tag = "MainCamera";
  camera.localPosition = {0.0f, 2.2f, -6.0f};
  camera.addComponent<rs::Camera>();
  auto& follow = camera.addComponent<CameraFollow>();
  follow.distanceAway = 6.0f;
  follow.offset = {0.0f, 2.2f, 0.0f};
  return follow;
}

// The film's screen: a canvas of its own, made before the HUD's so that the HUD lies over it.
void addScreen(const std::shared_ptr<rs::RenderTexture>& target) {
  rs::SceneObject& canvas = rs::SceneObject::create("VideoScreen");
  canvas.addComponent<rs::Canvas>().renderMode = rs::CanvasRenderMode::ScreenSpace;
  auto& screen = rs::SceneObject::create("screen", &canvas).addComponent<rs::RawImage>();
  screen.place({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  screen.texture = target->texture();
  screen.source = "VideoPlayer";
}

rs::VideoPlayer& addVideoPlayer() {
  rs::SceneObject& holder = rs::SceneObject::create("VideoPlayer");
  auto& player = holder.addComponent<rs::VideoPlayer>();
  player.playOnAwake = false;
  player.targetTexture = std::make_shared<rs::RenderTexture>(kVideoTargetWidth, kVideoTargetHeight);
  addScreen(player.targetTexture);
  holder.addComponent<SmartVideoPlayer>().videoPlayer = &player;
  return player;
}

}  // namespace

void buildVideoRideScene() {
  addAppToScene();
  // The overlay lives for the whole run; a ride opened without the loading screen brings it up here.
  MusicManager::instance();
  CameraFollow& camera = addCamera();
  rs::VideoPlayer& player = addVideoPlayer();
  buildArHud();

  ArInit::SceneAssets assets;
  assets.characterList = {userRiderModel()};
  assets.NpcPrefab = computerRider();
  rs::SceneObject& carrier = addRiderCarrier();
  camera.target = carrier;
  assets.playerCarTrans = carrier;
  assets.NpcPrarent = rs::SceneObject::create("NpcPrarent");
  assets.groundPanel = rs::SceneObject::create("groundPanel");
  assets.videoPlayer = &player;
  assets.pathId = routeOfScene();
  rs::SceneObject& driver = rs::SceneObject::create("ArInit");
  driver.addComponent<rs::LineRenderer>();
  driver.addComponent<ArInit>(std::move(assets));
}
