// One kart of the prop race: rides the track at its speed, changes lanes, holds and fires a weapon, meets boxes,
// pads and weapons, wears timed effects; a computer kart paces itself on the user's kart.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "activities/kart/PropTypes.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"

class GameSceneManager;

namespace rs {
class Animator;
}

class CarMove : public rs::Behaviour<CarMove> {
 public:
  static constexpr const char* kTypeName = "CarMove";
  /// Calls by name: `changPlayerSpeed` "<speed>", `LaunchProps` "<weapon>" (name or number), `ChangeOffsetTo`
  /// "<offset>[,true]", `PlayParticle` "<effect>,<true|false>,<seconds>", `StopParticle` "<effect>".
  static const std::vector<rs::Operation<CarMove>>& operations();

  /// What the race's HUD shows when the user's kart finishes or is hit. The HUD reads the karts and sets these
  /// when it wakes; a kart never names the HUD. Each does nothing while unset.
  struct HudHooks {
    std::function<void()> finished;
    std::function<void(AttackPropType)> hit;
  };
  static inline HudHooks hud;

  /// Distance past the track's whole laps at which the user's kart finishes.
  static constexpr float kFinishMargin = 10.0f;
  /// Lengths of the effects a hit or a pad gives, seconds.
  static constexpr float kGloveStun = 1.0f;
  static constexpr float kShellSlow = 2.0f;
  static constexpr float kBombStun = 2.0f;
  static constexpr float kPadBoost = 2.0f;
  /// Seconds a glove stays on its kart.
  static constexpr double kGloveSeconds = 4.0;
  /// How far ahead of the kart a launched bomb or shell starts.
  static constexpr float kLaunchAhead = 20.0f;

  bool isPlayer = false;
  float moveLen = 0.0f;
  float startPosLen = 0.0f;
  float speed = 0.0f;
  float maxSpeed = 40.0f;
  int circleCount = 1;
  float xOffset = 0.0f;
  float minXOffset = -18.0f;
  float maxXOffset = 18.0f;
  float leftRightChange = 0.6f;
  bool isTurnLeft = false;
  bool isTurnRight = false;
  bool isChangeXOffset = false;
  bool isChangeSpeedUp = false;
  bool isLockChange = false;
  float targetOffset = 0.0f;
  float targetOffsetEnd = 0.0f;
  float changeSpeed = 0.0f;
  float changeSpeedAcc = 1.0f;
  float maxChangeSpeed = 25.0f;
  float maxChangeSpeedUp = 25.0f;
  float maxChangeSpeedDown = 10.0f;
  float minChangeSpeed = 5.0f;
  float explodeChangeSpeed = 35.0f;
  CurrentProp curProp = CurrentProp::NoProp;
  /// Launchable weapons: [0] flying bomb, [1] green shell, [2] glove.
  std::array<rs::Template, 3> PropList;
  /// Effect visuals: [0] speed-up, [1] stunned, [2] slowed.
  std::array<rs::Template, 3> SpecialEffects;
  /// The effects now active.
  std::map<CarParticleType, rs::ObjectRef> particleTable;
  glm::vec3 prePos{0.0f};
  glm::vec3 carMoveDir{0.0f};
  /// Computer karts: the user's kart, taken once the race runs.
  rs::ObjectRef playerTrans;

  /// Starts at the start distance, holding nothing, without effects.
  void start() override;
  /// The speed ceiling, the finish of the user's kart, the pacing of a computer kart.
  void update() override;
  /// A computer kart fires what it holds; turning, the advance along the track, the lane change.
  void fixedUpdate() override;
  /// Boxes, pads and weapons met (after the physics step that found them).
  void onTriggerEnter(rs::SceneObject& other) override;

  /// The speed of the readings: `speed` and the "Speed" of the user's character (child 1).
  void changPlayerSpeed(float _speed);
  /// Fires `prop` (a weapon held); nothing for `NoProp`.
  void LaunchProps(CurrentProp prop);
  /// Asks for a lane change to `targetOffset`; ignored while a locked change runs.
  void ChangeOffsetTo(float targetOffset, bool isLock);
  /// Starts the effect unless it is active (its end is not moved), and ends it `waitTime` seconds later if asked.
  void PlayParticle(CarParticleType particleType, bool autoStop, float waitTime);
  void StopParticle(CarParticleType particleType);
  /// Whether the effect is active.
  bool hasEffect(CarParticleType particleType) const;

  /// One advance along the track by the fixed step `dt`, the effects applied to the speed first.
  void MoveToNextPoint(float dt);
  /// One step of a lane change under way.
  void UpdateOffsetChange(float dt);

  /// Where a computer kart's bomb or shell flies for its kart's offset `x`; `keep` below −20.
  static float aimedOffset(float x, float keep);

 private:
  void finishRace(GameSceneManager& game);
  /// Whether the fixed step leaves the kart where it is: before the start, and the user's kart after its finish.
  bool standsStill() const;
  void followUser();
  /// A hit by a weapon: the effect for `seconds`, the sound, the user's notice.
  void takeHit(CarParticleType effect, float seconds, AttackPropType notice);
  void pickUp(CurrentProp prop, rs::SceneObject& box);
  void playSound(PropAudioType type) const;
  void setAnimatedSpeed(std::size_t child, float value) const;
  rs::Routine endEffectLater(CarParticleType particleType, rs::ObjectRef effect, float waitTime);

  // Found once and kept: asked for every frame.
  rs::ComponentRef<CarMove> userCar_;
  mutable std::array<rs::ComponentRef<rs::Animator>, 2> animators_;
};
