#include "activities/freeride/FreeMotionPlayerCtrl.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "bridge/ConfigP.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/BitEqual.h"
#include "platform/ui/PathFollower.h"

const std::vector<rs::Operation<FreeMotionPlayerCtrl>>& FreeMotionPlayerCtrl::operations() {
  static const std::vector<rs::Operation<FreeMotionPlayerCtrl>> table = {
      {"changePosition", [](FreeMotionPlayerCtrl& c, const std::string& s) { c.changePosition(nlohmann::json::parse(s)); }},
      {"showMeCamera", [](FreeMotionPlayerCtrl& c, const std::string& id) { c.showMeCamera(id); }},
      {"hideCamera", [](FreeMotionPlayerCtrl& c, const std::string&) { c.hideCamera(); }},
  };
  return table;
}

void FreeMotionPlayerCtrl::setRiderSpeed(rs::SceneObject& rider, float speed, bool animate) {
  if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setSpeed(speed);
  if (!animate) return;
  if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>())
    if (rs::Animator* model = control->animator.get()) model->setFloat("Speed", speed);
}

std::optional<glm::quat> FreeMotionPlayerCtrl::halfTurned(const glm::quat& rotation) {
  // The heading's half angle comes from where the rider faces, without trigonometry.
  const glm::vec3 facing = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
  const float level = std::sqrt(facing.x * facing.x + facing.z * facing.z);
  if (!(level > 1e-6f)) return std::nullopt;
  const float cosine = facing.z / level;
  const float halfCos = std::sqrt(std::max(0.0f, (1.0f + cosine) * 0.5f));
  const float halfSin = std::copysign(std::sqrt(std::max(0.0f, (1.0f - cosine) * 0.5f)), facing.x);
  // (halfCos, 0, halfSin, 0) turns by the heading; times half a turn about y: (−halfSin, 0, halfCos, 0).
  return glm::quat(-halfSin, 0.0f, halfCos, 0.0f);
}

void FreeMotionPlayerCtrl::update() {
  // The follower has just turned the rider along its route; the models of the room face the other way. Level, with
  // the heading half turned.
  const glm::quat rotation = object().rotation();
  if (!halfTurn_.known || !rs::bitEqual(rotation, halfTurn_.from)) halfTurn_ = {rotation, halfTurned(rotation), true};
  if (halfTurn_.to) object().setRotation(*halfTurn_.to);
  if (!isNpc) return;
  userSpeed = kNpcSpeed;
  // Set back only when something else changed it: the same values again would change nothing.
  const float speed = kNpcSpeed * Config::coefficientOfSpeed;
  const rs::PathFollower* follower = object().getComponent<rs::PathFollower>();
  const rs::Animator* model = animator.get();
  if (follower && follower->speed() == speed && (!model || model->getFloat("Speed") == speed)) return;
  setRiderSpeed(object(), speed);
}

void FreeMotionPlayerCtrl::changePosition(const nlohmann::json& data) {
  if (RoomFields::text(data, "socketId") != socketId) return;
  userSpeed = static_cast<float>(RoomFields::number(data, "speed"));
  setRiderSpeed(object(), userSpeed * Config::coefficientOfSpeed, object().activeSelf());
}

void FreeMotionPlayerCtrl::showMeCamera(const std::string& Id) {
  if (Id != socketId) return;
  object().setActive(true);
  if (rs::SceneObject* camera = object().findChild("Camera")) camera->setActive(true);
  // Every press ends its own view: pressing again while one shows does not make it longer.
  invoke("hideCamera", kCameraSeconds);
}

void FreeMotionPlayerCtrl::hideCamera() {
  if (rs::SceneObject* camera = object().findChild("Camera")) camera->setActive(false);
}
