/*
 * Moves one rider of a free ride room, at a fixed speed for an NPC or at the speed carried by
 * messages for its own socketId. The operations table turns named text messages into calls; speeds
 * then go through setRiderSpeed to the path follower and the animator. The camera operations show
 * a rider's view for a limited time.
 */
#include "freeride/FreeMotionPlayerCtrl.h"

#include "bridge/ConfigP.h"
#include "platform/PathFollower.h"
#include "rooms/RoomFields.h"

const std::vector<rs::Operation<FreeMotionPlayerCtrl>>& FreeMotionPlayerCtrl::operations() {
  static const std::vector<rs::Operation<FreeMotionPlayerCtrl>> table = {
      {"changePosition", [](FreeMotionPlayerCtrl& c, const std::string& s) { c.changePosition(nlohmann::json::parse(s)); }},
      {"showMeCamera", [](FreeMotionPlayerCtrl& c, const std::string& id) { c.showMeCamera(id); }},
      {"hideCamera", [](FreeMotionPlayerCtrl& c, const std::string&) { c.hideCamera(); }},
  };
  return table;
}

// The follower gets the speed in either case; `animate` false skips only the model's "Speed"
// value.
void FreeMotionPlayerCtrl::setRiderSpeed(rs::SceneObject& rider, float speed, bool animate) {
  if (auto* follower = rider.getComponent<rs::PathFollower>()) follower->setSpeed(speed);
  if (!animate) return;
  if (auto* control = rider.getComponent<FreeMotionPlayerCtrl>())
    if (rs::Animator* model = control->animator.get()) model->setFloat("Speed", speed);
}

void FreeMotionPlayerCtrl::update() {
  // The follower has just turned the rider along its route; the models of the room face the other way.
  const glm::vec3 angles = object().eulerAngles();
  // Relies on a fresh heading each frame: a route heading of 90 becomes -90, but without the
  // follower's turn the rider would flip on every update.
  object().setEulerAngles({0.0f, angles.y - 180.0f, 0.0f});
  if (!isNpc) return;
  userSpeed = kNpcSpeed;
  setRiderSpeed(object(), kNpcSpeed * Config::coefficientOfSpeed);
}

void FreeMotionPlayerCtrl::changePosition(const nlohmann::json& data) {
  if (RoomFields::text(data, "socketId") != socketId) return;
  // userSpeed keeps the unscaled number; the coefficient is applied only to what the follower and
  // animator receive.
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
