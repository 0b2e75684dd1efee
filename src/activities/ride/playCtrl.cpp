/*
 * Drives one rider from registration to the finish. start reads the scene's laps and scale and
 * hands the object to movePlayer, so isPlayer must be set before it runs. Each frame the model is
 * set upright, and a computer rider may take a new speed derived from the user's. The user's hits
 * on the start line count up to the target, where flags on the HUD let the mover's next ranking
 * close the ride.
 */
#include "activities/ride/playCtrl.h"

#include <cmath>
#include <exception>

#include <glm/gtc/quaternion.hpp>

#include "activities/ride/MainCanvas.h"
#include "activities/ride/movePlayer.h"
#include "bridge/ConfigP.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Minimap.h"

namespace {

// Frames between two new offsets of a computer rider that shadows a moving user.
constexpr int kShadowFrames = 51;
constexpr float kDriftMax = 2.5f;
constexpr float kSpeedAfterFinish = 10.0f;
// Replaces a negative result in followUser, so a computer rider does not run backwards.
constexpr float kFloorSpeed = 2.0f;

void showOnMap(rs::SceneObject& rider, int iconType) {
  if (rs::Minimap* map = rs::Minimap::main()) map->show(rider, iconType);
}

}  // namespace

const std::vector<rs::Operation<playCtrl>>& playCtrl::operations() {
  static const std::vector<rs::Operation<playCtrl>> table = {
      {"GameOver", [](playCtrl& p, const std::string&) { p.GameOver(); }},
  };
  return table;
}

playCtrl::SceneLaps playCtrl::lapsOf(const std::string& sceneName) {
  if (sceneName == "bike1" || sceneName == "bike2" || sceneName == "bike3") return {4, 1.0f};
  if (sceneName == "boat3" || sceneName == "boat4") return {4, 1.5f};
  if (sceneName == "boat1" || sceneName == "boat2") return {3, 0.0f};
  return {2, 0.0f};
}

void playCtrl::start() {
  const SceneLaps laps = lapsOf(rs::SceneManager::activeScene().name());
  shouldRounds = laps.rounds;
  // Replaces the built 1.2: bike scenes get 1, boat3 and boat4 get 1.5, and a 0 leaves 1.2.
  if (laps.modelScale > 0.0f) object().localScale = glm::vec3(laps.modelScale);
  movePlayer* mover = movePlayer::instance.get();
  if (isPlayer) {
    if (mover) mover->playerObj = &object();
    showOnMap(object(), 1);
    return;
  }
  npcLevel = rs::Random::range(0, 3);
  showOnMap(object(), 2);
  if (mover) mover->NPC.emplace_back(&object());
}

void playCtrl::update() {
  keepUpright();
  if (!isPlayer) followUser();
}

// Keeping only the heading drops pitch and roll: a forward of (1, 0, 0) gives 90 degrees, or -90
// after the half turn. The follower must set the direction afresh each frame, or the half turn
// would flip the model back and forth.
void playCtrl::keepUpright() {
  rs::SceneObject& self = object();
  const glm::vec3 f = self.forward();
  float heading = std::atan2(f.x, f.z);
  // The models face away from their +z axis; the path follower turns them along the route every frame.
  if (ConfigP::deviceType == "bike" || ConfigP::deviceType == "boat") heading -= glm::pi<float>();
  self.setRotation(glm::angleAxis(heading, glm::vec3(0.0f, 1.0f, 0.0f)));
}

void playCtrl::followUser() {
  movePlayer* mover = movePlayer::instance.get();
  if (!mover || !mover->isStart) return;
  try {
    rs::SceneObject* user = mover->playerObj.get();
    const float u = user ? movePlayer::riderSpeed(*user) : 0.0f;
    // With the user standing still, a new drift speed is drawn every frame, without the frame
    // counter.
    if (u == 0.0f) {
      movePlayer::setRiderSpeed(object(), rs::Random::range(0.0f, kDriftMax));
      return;
    }
    if (++second < kShadowFrames) return;
    second = 0;
    // Level 2 can outrun the user; other levels at best match them. At u = 8, d = -0.5 gives 7.5;
    // at u = 0.4, d = -0.9 gives -0.5, which becomes 2.
    const float d = npcLevel == 2 ? rs::Random::range(-1.0f, 2.0f) : rs::Random::range(-1.0f, 0.0f);
    const float speed = u + d;
    movePlayer::setRiderSpeed(object(), speed < 0.0f ? kFloorSpeed : speed);
  } catch (const std::exception& e) {
    rs::Log::exception(e.what());
  }
}

void playCtrl::onTriggerEnter(rs::SceneObject& other) {
  if (other.name() != "beginPoint" || !isPlayer) return;
  ++rounds;
  MainCanvas* hud = MainCanvas::Instance.get();
  // The HUD flag lets the finish fire once.
  if (rounds == shouldRounds && hud && !hud->isCompleteTheGame) {
    hud->isCompleteTheGame = true;
    GameOver();
  }
}

void playCtrl::GameOver() {
  MainCanvas* hud = MainCanvas::Instance.get();
  if (hud) hud->isEndGame = true;
  if (movePlayer::instance) movePlayer::instance->changePlayerSpeed(kSpeedAfterFinish);
  if (hud) hud->cancelInvoke();
}
