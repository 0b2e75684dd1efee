/*
 * Moves one kart along the track in two rhythms. The frame update caps the speed, checks the
 * user's finish and paces computer karts; the fixed step fires a computer kart's weapon, applies
 * active effects to the speed, advances moveLen and shifts xOffset. Trigger contacts leave their
 * results in curProp and particleTable, which the fixed steps read. Readings, pacing, the cap and
 * the effects all write the one speed field, so the order of those writes decides how far a step
 * carries the kart.
 */
#include "activities/kart/CarMove.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "activities/kart/AudioManager.h"
#include "activities/kart/GameSceneManager.h"
#include "activities/kart/PropCtrl.h"
#include "activities/kart/PropMove.h"
#include "bridge/ConvertTool.h"
#include "bridge/TextFormat.h"
#include "kits/scenekit/ParticleEffect.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/ui/Animator.h"

namespace {

// At and above this speed a lane change may run at its higher ceiling.
constexpr float kFastLaneChange = 45.0f;
// How far past the requested offset a lane change aims, so that its slowing phase still has a
// little way to go.
constexpr float kOvershoot = 0.04f;
constexpr float kTurnMargin = 0.5f;
constexpr float kPadBoostSpeed = 50.0f;
constexpr float kSlowedSpeed = 10.0f;
// Pacing of the computer karts on the user's kart: at or below this user speed they ride 15 to 19.
constexpr float kSlowUser = 10.0f;

// An object counts as within itself, because the walk up the parents starts at the object.
bool isWithin(const rs::SceneObject& object, const rs::SceneObject& ancestor) {
  for (const rs::SceneObject* o = &object; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

// Lands exactly on the target once it is within one step, so it cannot swing back and forth around
// it.
float moveTowards(float from, float to, float step) {
  if (std::fabs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

std::vector<std::string> fieldsOf(const std::string& text) {
  const auto pieces = ConvertTool::Split(text, ',');
  return {pieces.begin(), pieces.end()};
}

bool isTrue(const std::string& text) { return text == "true" || text == "True"; }

template <class E>
E required(std::optional<E> value, const std::string& text) {
  if (!value) throw FormatError("no such kind: \"" + text.substr(0, 32) + "\"");
  return *value;
}

}  // namespace

const std::vector<rs::Operation<CarMove>>& CarMove::operations() {
  static const std::vector<rs::Operation<CarMove>> table = {
      {"changPlayerSpeed", [](CarMove& c, const std::string& a) { c.changPlayerSpeed(parseFloat(a)); }},
      {"LaunchProps", [](CarMove& c, const std::string& a) { c.LaunchProps(required(currentPropNamed(a), a)); }},
      {"ChangeOffsetTo",
       [](CarMove& c, const std::string& a) {
         const auto f = fieldsOf(a);
         c.ChangeOffsetTo(parseFloat(f[0]), f.size() > 1 && isTrue(f[1]));
       }},
      {"PlayParticle",
       [](CarMove& c, const std::string& a) {
         // Fields left out fall back to no automatic stop and 0 seconds; the effect then lasts
         // until StopParticle is called.
         const auto f = fieldsOf(a);
         const CarParticleType type = required(carParticleTypeNamed(f[0]), f[0]);
         c.PlayParticle(type, f.size() > 1 && isTrue(f[1]), f.size() > 2 ? parseFloat(f[2]) : 0.0f);
       }},
      {"StopParticle", [](CarMove& c, const std::string& a) { c.StopParticle(required(carParticleTypeNamed(a), a)); }},
  };
  return table;
}

void CarMove::start() {
  moveLen = startPosLen;
  curProp = CurrentProp::NoProp;
  particleTable.clear();
}

void CarMove::update() {
  // The cap works per frame while a pad's boost is added per fixed step, so a boosted kart can
  // still advance faster than maxSpeed: capped at 40, it takes its next step at 90.
  if (speed >= maxSpeed) speed = maxSpeed;
  GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game) return;
  if (!isPlayer && !playerTrans && game->gameIsStart) playerTrans = game->playerCarTrans;
  if (isPlayer) {
    // With a pathLen of 500 and two circles, the finish lies at 1010.
    if (game->gameIsStart && moveLen >= game->pathLen * static_cast<float>(circleCount) + kFinishMargin)
      finishRace(*game);
    return;
  }
  if (!game->gameIsStart) return;
  followUser();
  // A computer kart's animator is on child 0; the user's character is child 1.
  setAnimatedSpeed(0, speed);
}

void CarMove::finishRace(GameSceneManager& game) {
  game.gameIsEnd = true;
  if (hud.finished) hud.finished();
  speed = 0.0f;
  // A pad met just before the line would otherwise carry the kart on past it.
  StopParticle(CarParticleType::SpeedUp);
  if (rs::SceneObject* character = object().child(1))
    if (auto* animator = character->getComponent<rs::Animator>()) animator->setTrigger("Win");
}

// Sets a computer kart's speed from its distance to the user's kart, with a new draw each frame in
// which a rule applies. The user's component is looked up again for as long as the reference is
// empty.
void CarMove::followUser() {
  if (!userCar_) {
    rs::SceneObject* userKart = playerTrans.get();
    userCar_ = userKart ? userKart->getComponent<CarMove>() : nullptr;
  }
  const CarMove* user = userCar_.get();
  if (!user) return;
  const float u = user->speed;
  // The user's speed plus a whole number drawn from lo..hi, at least 1.
  const auto around = [&](int lo, int hi) {
    // The upper bound of range is exclusive, hence hi + 1. At a user speed of 20, around(-2, 4)
    // gives 18 to 24.
    const float s = u + static_cast<float>(rs::Random::range(lo, hi + 1));
    speed = s <= 0.0f ? 1.0f : s;
  };
  if (u <= kSlowUser) {
    speed = static_cast<float>(rs::Random::range(15, 20));
    return;
  }
  // Example: at moveLen 150 with a lead of 60, the first rule draws -2 to 4 and the second
  // replaces that with -2 to 0. At moveLen 500 with a lead of 30 no rule holds, and the speed
  // stays as it was.
  if (user->moveLen < moveLen) {
    // Ahead: each rule that holds overrides the one before.
    const float lead = moveLen - user->moveLen;
    if (moveLen < 200.0f) around(-2, 4);
    if (lead > 50.0f && lead <= 100.0f) around(-2, 0);
    if (lead > 100.0f && lead < 200.0f) around(-5, 1);
    if (lead > 300.0f) speed = 2.0f;
    return;
  }
  // Level karts come here too, with a gap of 0. Up to a gap of 50 the speed is left alone.
  const float gap = user->moveLen - moveLen;
  if (gap > 50.0f && gap <= 100.0f) around(-1, 3);
  else if (gap > 100.0f && gap <= 200.0f) around(-2, 4);
  else if (gap > 200.0f) around(-2, 0);
}

bool CarMove::standsStill() const {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game) return false;
  // On the grid until the start, whatever lies under it; the user's kart also from its finish on.
  if (!game->gameIsStart && !game->gameIsEnd) return true;
  return isPlayer && game->gameIsEnd;
}

void CarMove::fixedUpdate() {
  if (standsStill()) {
    if (isPlayer) speed = 0.0f;
    return;
  }
  // A computer kart fires on the next step in which it may move after picking up a box. Clearing
  // curProp afterwards limits each box to one shot.
  if (!isPlayer && curProp != CurrentProp::NoProp) {
    LaunchProps(curProp);
    curProp = CurrentProp::NoProp;
  }
  // Right means a smaller offset. Each step asks again from the current offset, so the target
  // keeps moving ahead while the turn is held: at 0 a right turn asks for -0.6.
  if (isTurnRight && xOffset > minXOffset + kTurnMargin) ChangeOffsetTo(xOffset - leftRightChange, false);
  else if (isTurnLeft && xOffset < maxXOffset - kTurnMargin) ChangeOffsetTo(xOffset + leftRightChange, false);
  const float dt = static_cast<float>(rs::Time::fixedDeltaTime());
  // The kart is placed with the offset it had before this step's lane change, so a shift shows one
  // step later.
  MoveToNextPoint(dt);
  UpdateOffsetChange(dt);
}

void CarMove::MoveToNextPoint(float dt) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (!game || !game->track.drivable()) return;
  // A stun outlasts a pad's boost: it is applied after it.
  if (hasEffect(CarParticleType::SpeedUp)) speed += kPadBoostSpeed;
  if (hasEffect(CarParticleType::SettleDown)) speed = 0.0f;
  // A slowed kart rides at 10 from the first step on: 10 itself counts as slowed, or the user's kart, whose speed
  // only the next reading sets again, would stop at its second step.
  if (hasEffect(CarParticleType::SlowDown)) speed = speed >= kSlowedSpeed ? kSlowedSpeed : 0.0f;
  moveLen += speed * dt;
  game->followTrack(object(), moveLen, xOffset, prePos, carMoveDir, dt);
}

void CarMove::ChangeOffsetTo(float request, bool isLock) {
  // A NaN would pass through clamp and end up in xOffset, so requests that are not finite are
  // dropped.
  if (isLockChange || !std::isfinite(request)) return;
  targetOffset = std::clamp(request, minXOffset, maxXOffset);
  // Overshoots in the direction of travel: from 0, a request for 9 gives a targetOffset of 9 and a
  // targetOffsetEnd of 9.04. At the track's edge the clamp removes the overshoot, and a request
  // for 18 gives 18 for both.
  const float overshoot = xOffset < request ? kOvershoot : -kOvershoot;
  targetOffsetEnd = std::clamp(request + overshoot, minXOffset, maxXOffset);
  isChangeXOffset = true;
  isChangeSpeedUp = true;
  isLockChange = isLock;
}

// Runs a lane change in two phases: it gains speed until targetOffset is one step away, then slows
// towards minChangeSpeed until targetOffsetEnd is. Reaching the end also releases the lock, so a
// locked change blocks other requests only until then.
void CarMove::UpdateOffsetChange(float dt) {
  if (!isChangeXOffset) return;
  maxChangeSpeed = speed < kFastLaneChange ? maxChangeSpeedDown : maxChangeSpeedUp;
  // Uses the speed left by the previous step: at 10 and a step of 0.02 s, anything within 0.2
  // counts as reached.
  const float reach = changeSpeed * dt;
  if (isChangeSpeedUp) {
    if (std::fabs(targetOffset - xOffset) <= reach) isChangeSpeedUp = false;
  } else if (std::fabs(targetOffsetEnd - xOffset) <= reach) {
    isChangeXOffset = false;
    isLockChange = false;
    changeSpeed = 0.0f;
    return;
  }
  // A locked change skips the gradual speed-up and runs at one fixed speed in both phases.
  if (isLockChange) changeSpeed = explodeChangeSpeed;
  else if (isChangeSpeedUp) changeSpeed = std::min(changeSpeed + changeSpeedAcc, maxChangeSpeed);
  else changeSpeed = std::max(changeSpeed - changeSpeedAcc, minChangeSpeed);
  // Both phases head for targetOffsetEnd; targetOffset only marks where the slowing begins.
  xOffset = moveTowards(xOffset, targetOffsetEnd, changeSpeed * dt);
}

void CarMove::onTriggerEnter(rs::SceneObject& other) {
  const GameSceneManager* game = GameSceneManager::Instance.get();
  if (game && (game->gameIsEnd || !game->gameIsStart)) return;
  // A box that another kart took in the same step is gone.
  if (!other.activeInHierarchy()) return;
  const std::string& tag = other.tag;
  if (tag == "GloveAction") {
    // A launched glove is a child of its own kart, which must not be stunned by it.
    if (isWithin(other, object())) return;
    takeHit(CarParticleType::SettleDown, kGloveStun, AttackPropType::Gloves);
  } else if (tag == "greenTurAction") {
    takeHit(CarParticleType::SlowDown, kShellSlow, AttackPropType::GreenTur);
  } else if (tag == "FlyBombAction") {
    takeHit(CarParticleType::SettleDown, kBombStun, AttackPropType::Bomb);
  } else if (tag == "Item") {
    PlayParticle(CarParticleType::SpeedUp, true, kPadBoost);
    playSound(PropAudioType::SpeedUp);
    // Returning here skips the destroy below, so the pad stays on the track.
    return;
  } else if (tag == "FlyBomb") {
    pickUp(CurrentProp::Bomb, other);
    return;
  } else if (tag == "greenTur") {
    pickUp(CurrentProp::GreenTur, other);
    return;
  } else if (tag == "Gloves") {
    pickUp(CurrentProp::Gloves, other);
    return;
  } else {
    return;
  }
  // A weapon goes at the end of the frame: every kart it met in this step is hit.
  other.destroy();
}

// The effect applies to whichever kart was hit, while the sound and the notice are for the user's
// kart only.
void CarMove::takeHit(CarParticleType effect, float seconds, AttackPropType notice) {
  PlayParticle(effect, true, seconds);
  playSound(PropAudioType::Bomb);
  if (!isPlayer) return;
  if (hud.hit) hud.hit(notice);
}

void CarMove::pickUp(CurrentProp prop, rs::SceneObject& box) {
  // A weapon still held is replaced: a kart carries one at a time.
  curProp = prop;
  playSound(PropAudioType::Pickup);
  // Taken at once, so that a second kart meeting it in the same step finds it gone: one box, one new box.
  box.setActive(false);
  box.destroy();
  if (PropCtrl* boxes = PropCtrl::Instance.get()) boxes->CreateOneProp();
}

void CarMove::playSound(PropAudioType type) const {
  if (!isPlayer) return;
  if (AudioManager* audio = AudioManager::Instance.get()) audio->PlayAudio(type);
}

void CarMove::setAnimatedSpeed(std::size_t child, float value) const {
  // There are two cached slots, so child must be 0 or 1. An empty slot is searched again on the
  // next call.
  rs::ComponentRef<rs::Animator>& animator = animators_[child];
  if (!animator)
    if (rs::SceneObject* animated = object().child(child)) animator = animated->getComponent<rs::Animator>();
  if (rs::Animator* a = animator.get()) a->setFloat("Speed", value);
}

// Stores the reading uncapped; the next update applies maxSpeed.
void CarMove::changPlayerSpeed(float _speed) {
  speed = _speed;
  setAnimatedSpeed(1, _speed);
}

// The bounds are tested in rising order, so each line covers only what the earlier ones left: -12
// gives -9, -5 gives 0, and 0 itself already gives 9.
float CarMove::aimedOffset(float x, float keep) {
  if (x <= -20.0f) return keep;
  if (x < -9.0f) return -9.0f;
  if (x < 0.0f) return 0.0f;
  if (x < 9.0f) return 9.0f;
  if (x < 18.0f) return 0.0f;
  return 9.0f;
}

void CarMove::LaunchProps(CurrentProp prop) {
  if (prop == CurrentProp::NoProp) return;
  if (prop == CurrentProp::Gloves) {
    // Made as a child of the kart, so the glove travels with it until its time runs out.
    rs::SceneObject& glove = PropList[2].instantiate(&object());
    glove.localPosition = glm::vec3(0.0f);
    glove.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glove.destroy(kGloveSeconds);
    playSound(PropAudioType::Hit);
    return;
  }
  const rs::Template& weapon = PropList[prop == CurrentProp::Bomb ? 0 : 1];
  // Made under the kart's parent, so the weapon moves independently of the kart that fired it.
  rs::SceneObject& launched = weapon.instantiate(object().parent());
  launched.localPosition = glm::vec3(0.0f);
  launched.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  playSound(PropAudioType::Fire);
  auto* flight = launched.getComponent<PropMove>();
  if (!flight) return;
  // The start distance and offset have to be set before placeAtStart. A kart at 100 launches from
  // 120.
  flight->startPosLen = moveLen + kLaunchAhead;
  // The user's weapon keeps the kart's exact lane; a computer kart's takes an aimed one, or the
  // weapon's own offset when the kart is at -20 or below.
  flight->xOffset = isPlayer ? xOffset : aimedOffset(xOffset, flight->xOffset);
  flight->placeAtStart();
}

void CarMove::PlayParticle(CarParticleType particleType, bool autoStop, float waitTime) {
  if (hasEffect(particleType)) return;
  const rs::Template& visual = SpecialEffects[static_cast<std::size_t>(particleType)];
  // Without a visual an empty object stands in, because hasEffect needs an object in the table for
  // the effect to count.
  rs::SceneObject& effect = visual.valid() ? visual.instantiate(&object())
                                           : rs::SceneObject::create(std::string(nameOf(particleType)), &object());
  effect.localScale = glm::vec3(object().localScale.x);
  effect.localPosition = glm::vec3(0.0f);
  if (particleType == CarParticleType::SpeedUp) effect.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  effect.setActive(true);
  if (auto* particles = effect.getComponent<ParticleEffect>()) particles->play();
  // Stored before the wait starts, so the routine can later compare the table's object with its
  // own.
  particleTable[particleType] = effect;
  if (autoStop) startRoutine(endEffectLater(particleType, effect, waitTime));
}

rs::Routine CarMove::endEffectLater(CarParticleType particleType, rs::ObjectRef effect, float waitTime) {
  co_await rs::waitSeconds(waitTime);
  // Only the effect this wait belongs to: one stopped early and started again keeps its own length.
  const auto found = particleTable.find(particleType);
  if (found != particleTable.end() && found->second == effect) StopParticle(particleType);
}

void CarMove::StopParticle(CarParticleType particleType) {
  const auto found = particleTable.find(particleType);
  if (found == particleTable.end()) return;
  if (rs::SceneObject* effect = found->second.get()) {
    if (auto* particles = effect->getComponent<ParticleEffect>()) particles->stop();
    effect->destroy();
  }
  // The entry goes even if its object is already gone, which leaves the table ready for the next
  // start.
  particleTable.erase(found);
}

// An entry alone is not enough: its reference must also still hold an object.
bool CarMove::hasEffect(CarParticleType particleType) const {
  const auto found = particleTable.find(particleType);
  return found != particleTable.end() && found->second;
}
