/*
 * Moves riders by distance along the route: a motion step adds speed times step length to moveLen,
 * asks the driver's GetPointByLen for the place, and takes heading and bend from points 25 m
 * further on or back. The user's speed is set from outside, while a computer rider adjusts its own
 * against the user's place before it moves. Riders enter a shared registry in awake and leave it
 * in onDestroy.
 */
#include "activities/videoride/ArPlayerMove.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "activities/videoride/ArInit.h"
#include "bridge/TextFormat.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Animator.h"

namespace {

constexpr float kTurnRate = 8.0f;
constexpr float kTinyLength = 0.00001f;
constexpr float kEasyTop = 3.0f;
constexpr float kMediumTop = 7.0f;
constexpr float kMoving = 0.01f;

// Every rider from its creation to its destruction (which always runs onDestroy, the engine's end included).
std::vector<ArPlayerMove*>& registry() {
  // Built on first use, so it exists by the time the first rider registers.
  static std::vector<ArPlayerMove*> riders;
  return riders;
}

glm::vec3 normalisedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  // A vector too short to have a direction gives zero, which keeps NaN out of the headings.
  return length > kTinyLength ? v / length : glm::vec3(0.0f);
}

// The rotation that turns +z (an object's forward) to `direction`, keeping y up.
glm::quat facing(const glm::vec3& direction) {
  const float yaw = std::atan2(direction.x, direction.z);
  // Negated because a positive turn about x tips +z downward. The clamp keeps rounding from
  // handing asin a value beyond 1, which would give NaN.
  const float pitch = -std::asin(std::clamp(direction.y, -1.0f, 1.0f));
  return glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)) * glm::angleAxis(pitch, glm::vec3(1.0f, 0.0f, 0.0f));
}

}  // namespace

const std::vector<rs::Operation<ArPlayerMove>>& ArPlayerMove::operations() {
  static const std::vector<rs::Operation<ArPlayerMove>> table = {
      {"StartRun", [](ArPlayerMove& m, const std::string&) { m.StartRun(); }},
      {"changPlayerSpeed", [](ArPlayerMove& m, const std::string& s) { m.changPlayerSpeed(parseFloat(s)); }},
  };
  return table;
}

const std::vector<ArPlayerMove*>& ArPlayerMove::all() { return registry(); }

void ArPlayerMove::awake() { registry().push_back(this); }

void ArPlayerMove::onDestroy() { std::erase(registry(), this); }

const char* ArPlayerMove::triggerOf(ArCurrentState state) {
  switch (state) {
    case ArCurrentState::Idle: return "GoToIdle";
    case ArCurrentState::EasyPedaling: return "EasyPedaling";
    case ArCurrentState::EasyPedalingLeft: return "EasyPedalingLeft";
    case ArCurrentState::EasyPedalingRight: return "EasyPedalingRight";
    case ArCurrentState::MediumPedaling: return "MediumPedaling";
    case ArCurrentState::MediumPedalingLeft: return "MediumPedalingLeft";
    case ArCurrentState::MediumPedalingRight: return "MediumPedalingRight";
    case ArCurrentState::HardPedaling: return "HardPedaling";
    case ArCurrentState::Victory: return "Victory";
  }
  // Reached only by a value outside the enumeration, for instance one made by a cast.
  return "GoToIdle";
}

// Calling this again puts the rider back at startPosLen. The user keeps the speed already set; a
// computer rider draws a pace, by default between 4 and 10 m/s.
void ArPlayerMove::StartRun() {
  isRunning = true;
  moveLen = startPosLen;
  arInit_ = ArInit::Instance.get();
  if (isPlayer) return;
  baseNormalSpeed = rs::Random::range(minNormalSpeed, maxNormalSpeed);
  speed = baseNormalSpeed;
}

void ArPlayerMove::changPlayerSpeed(float _speed) { speed = _speed; }

// The driver kept by StartRun is preferred; the shared instance serves when that reference is
// empty.
ArInit* ArPlayerMove::driver() const { return arInit_ ? arInit_.get() : ArInit::Instance.get(); }

void ArPlayerMove::fixedUpdate() {
  if (!isRunning) StartRun();
  ArInit* path = driver();
  if (!path) return;
  const float h = static_cast<float>(rs::Time::fixedDeltaTime());
  // Where the rider stands: where the last step put it (nothing else moves a rider), else where it was placed.
  const glm::vec3 standing = placed_ ? prePos : object().position();
  // The pace is chosen before the distance is advanced, so it already counts in this step.
  if (!isPlayer) paceAfterUser(standing);
  moveLen += speed * h;
  const glm::vec3 position = path->GetPointByLen(moveLen, xOffset, isPlayer);
  object().setPosition(position);
  turnToward(h);
  // Renewed only after turnToward, which measures the heading from the previous place.
  prePos = position;
  placed_ = true;
  animate(bend(position));
}

// Near the user a computer rider keeps its own pace; far behind it speeds up, far ahead it waits.
void ArPlayerMove::paceAfterUser(const glm::vec3& q) {
  ArInit* path = driver();
  const rs::SceneObject* user = path ? path->playerCarTrans.get() : nullptr;
  if (!user) return;
  const glm::vec3 u = user->position();
  const glm::vec3 f = normalisedOrZero(object().forward());
  const glm::vec3 a = normalisedOrZero(u - q);
  const bool near = glm::length(q - u) <= farDistance;
  // A positive dot product means the user is in front. The pace is derived from baseNormalSpeed,
  // not from speed, so the factor does not build up over steps: a base of 6 gives 9 when more than
  // 10 m behind and 4 when more than 10 m ahead.
  if (glm::dot(f, a) > 0.0f) {
    speed = near ? baseNormalSpeed : baseNormalSpeed * speedMultiplier;
  } else {
    speed = near ? baseNormalSpeed : baseNormalSpeed / speedMultiplier;
  }
}

void ArPlayerMove::turnToward(float h) {
  ArInit* path = driver();
  const glm::vec3 look = path->GetPointByLen(moveLen + kLookAhead, xOffset, false);
  carMoveDir = normalisedOrZero(look - prePos);
  const glm::vec3 forward = object().forward();
  // Covers a share of the turn per step: with h = 0.02 it is 0.16. The clamp keeps a long step
  // from overshooting the target direction.
  const glm::vec3 turned = normalisedOrZero(forward + (carMoveDir - forward) * std::clamp(h * kTurnRate, 0.0f, 1.0f));
  // When old and new direction cancel out there is no heading to face, so the rotation is left
  // alone.
  if (turned != glm::vec3(0.0f)) object().setRotation(facing(turned));
}

int ArPlayerMove::bend(const glm::vec3& p) const {
  ArInit* path = driver();
  // Both points lie on the centre line. Within the first 25 m the distance is negative and gives
  // the route's first point.
  const glm::vec3 b = path->GetPointByLen(moveLen - kLookAhead, 0.0f, false);
  const glm::vec3 a = path->GetPointByLen(moveLen + kLookAhead, 0.0f, false);
  // The vertical part of (p − b) × (a − p): positive where the road turns right.
  const float g = (p.z - b.z) * (a.x - p.x) - (p.x - b.x) * (a.z - p.z);
  // With b at (0, 0), p at (0, 25) and a at (25, 25) in x and z, g is 25 × 25 = 625, a right turn.
  // For straight 25 m arms the threshold of 200 is passed at about 19 degrees.
  if (g > kBendThreshold) return 1;
  if (g < -kBendThreshold) return -1;
  return 0;
}

void ArPlayerMove::animate(int bendSide) {
  if (bendSide != 0) {
    const bool right = bendSide > 0;
    // Only the plain pedalling states react to a bend. A left or right state matches neither test,
    // so it is held through the bend without triggering again in each step.
    if (currentState == ArCurrentState::EasyPedaling)
      enter(right ? ArCurrentState::EasyPedalingRight : ArCurrentState::EasyPedalingLeft);
    // Hard pedalling has no left or right state of its own and borrows the medium ones.
    if (currentState == ArCurrentState::MediumPedaling || currentState == ArCurrentState::HardPedaling)
      enter(right ? ArCurrentState::MediumPedalingRight : ArCurrentState::MediumPedalingLeft);
    return;
  }
  // Starting from the current state gives speeds outside the bands, such as 0.005, no change. The
  // upper limits are inclusive: 3 is easy, 7 is medium.
  ArCurrentState chosen = currentState;
  if (speed > kMoving && speed <= kEasyTop) {
    chosen = ArCurrentState::EasyPedaling;
  } else if (speed > kEasyTop && speed <= kMediumTop) {
    chosen = ArCurrentState::MediumPedaling;
  } else if (speed > kMediumTop) {
    chosen = ArCurrentState::HardPedaling;
  } else if (speed == 0.0f) {
    chosen = ArCurrentState::Idle;
  }
  if (chosen != currentState) enter(chosen);
}

void ArPlayerMove::enter(ArCurrentState state) {
  // Recorded even when there is no model to animate, so the choice of state does not depend on
  // one.
  currentState = state;
  rs::SceneObject* model = animated();
  if (!model) return;
  const char* trigger = triggerOf(state);
  for (std::size_t i = 0; i < 2 && i < model->childCount(); ++i)
    if (auto* animation = model->child(i)->getComponent<rs::Animator>()) animation->setTrigger(trigger);
}

rs::SceneObject* ArPlayerMove::animated() const {
  if (!isPlayer) return &object();
  // The user's model is a child of the carrier, added by ArInit::createRiders; until then there is
  // nothing to animate.
  return object().childCount() > 0 ? object().child(0) : nullptr;
}
