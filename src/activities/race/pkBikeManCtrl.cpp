#include "activities/race/pkBikeManCtrl.h"

#include <algorithm>
#include <cmath>

#include "activities/race/pkInit.h"
#include "activities/race/pkUI.h"
#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

#include <glm/gtc/quaternion.hpp>

const std::vector<rs::Operation<pkBikeManCtrl>>& pkBikeManCtrl::operations() {
  static const std::vector<rs::Operation<pkBikeManCtrl>> table = {
      {"changeNpcSpeed", [](pkBikeManCtrl& r, const std::string&) { r.changeNpcSpeed(); }},
      {"changeMySpeed",
       [](pkBikeManCtrl& r, const std::string& data) { r.changeMySpeed(nlohmann::json::parse(data)); }},
      {"destroyMyself", [](pkBikeManCtrl& r, const std::string& id) { r.destroyMyself(id); }},
      {"showMeTreeSecond", [](pkBikeManCtrl& r, const std::string& id) { r.showMeTreeSecond(id); }},
  };
  return table;
}

void pkBikeManCtrl::start() {
  pkInit* race = pkInit::Instance.get();
  if (race && socketId == ConfigP::socketId) race->mySelfObject = rs::ComponentRef<pkBikeManCtrl>(this);
  invokeRepeating("changeNpcSpeed", 0.0, 1.0);
}

// The model is built facing away from its +z; the path follower turns it along the lane every frame. The rider box
// is a plain container, so the heading is the local one.
void pkBikeManCtrl::update() {
  rs::SceneObject& self = object();
  const glm::vec3 f = self.localRotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const float level = std::sqrt(f.x * f.x + f.z * f.z);
  if (level < 1e-6f) return;  // straight up or down: no heading to keep
  // The turn about the vertical axis by heading h − 180°, from h's cosine and sine by the half-angle formulas:
  // (cos((h − π)/2), sin((h − π)/2)) = (sin(h/2), −cos(h/2)).
  const float cosH = f.z / level;
  const float halfCos = std::sqrt(std::max(0.0f, (1.0f + cosH) * 0.5f));
  const float halfSin = std::copysign(std::sqrt(std::max(0.0f, (1.0f - cosH) * 0.5f)), f.x);
  self.localRotation = glm::quat(halfSin, 0.0f, -halfCos, 0.0f);
}

void pkBikeManCtrl::onDestroy() {
  if (pkInit* race = pkInit::Instance.get()) race->forget(*this);
}

void pkBikeManCtrl::changeNpcSpeed() {
  const pkInit* race = pkInit::Instance.get();
  if (!race || !race->canBeginGame || !isNpc || isCompleteGame || race->houseOwner != ConfigP::socketId) return;
  const int a = rs::Random::range(kLowestNpcSpeed, kHighestNpcSpeed + 1);
  setSpeed(static_cast<float>(a) * Config::coefficientOfSpeed, static_cast<float>(a));
  RaceSocketCtrl::instance().send(RoomPayloads::npcSpeed(socketId, accountId, std::to_string(a), true));
}

void pkBikeManCtrl::changeMySpeed(const nlohmann::json& data) {
  if (RoomFields::text(data, "socketId") != socketId) return;
  const float speed = static_cast<float>(RoomFields::number(data, "speed"));
  setSpeed(speed * Config::coefficientOfSpeed, speed);
}

void pkBikeManCtrl::setSpeed(float followerSpeed, float animationSpeed) {
  if (auto* follower = object().getComponent<rs::PathFollower>()) follower->setSpeed(followerSpeed);
  if (auto* animator = object().getComponent<rs::Animator>()) animator->setFloat("Speed", animationSpeed);
}

void pkBikeManCtrl::onTriggerEnter(rs::SceneObject& other) {
  if (other.tag == kCheckpointTag) {
    // Passing the same checkpoint again takes its count back.
    const glm::vec3 key = other.position();
    if (auto it = RankCheckPonintList.find(key); it != RankCheckPonintList.end()) {
      --crossRankPanle;
      RankCheckPonintList.erase(it);
    } else {
      ++crossRankPanle;
      RankCheckPonintList.emplace(key, crossRankPanle);
    }
    return;
  }
  if (other.tag == kFinishTag && !isCompleteGame && !removed_) finish();
}

void pkBikeManCtrl::finish() {
  isCompleteGame = true;
  pkUI* hud = pkUI::Instance.get();
  const bool mine = socketId == ConfigP::socketId;
  if (hud) {
    if (mine)
      hud->showFinishPanel();
    else
      hud->showBleTips(shownName() + kFinishedTip);
  }
  setSpeed(0.0f, 0.0f);
  cancelInvoke("changeNpcSpeed");
  pkInit* race = pkInit::Instance.get();
  if (!race) return;
  const int seconds = hud ? hud->totalSecond : 0;
  race->arrive({shownName(), avatar, socketId, std::to_string(seconds)});
}

void pkBikeManCtrl::destroyMyself(const std::string& id) {
  if (id != socketId) return;
  removed_ = true;
  cancelInvoke();
  object().destroy();
}

void pkBikeManCtrl::showMeTreeSecond(const std::string& id) {
  if (id != socketId || socketId == ConfigP::socketId) return;
  if (!object().findChild("Camera")) return;
  startRoutine(peek());
}

rs::Routine pkBikeManCtrl::peek() {
  rs::ObjectRef camera(object().findChild("Camera"));
  if (rs::SceneObject* c = camera.get()) c->setActive(true);
  co_await rs::waitSeconds(kPeekSeconds);
  if (rs::SceneObject* c = camera.get()) c->setActive(false);
}

std::string pkBikeManCtrl::shownName() const {
  const rs::Text* tag = nickName.get();
  return tag ? tag->text : std::string();
}
