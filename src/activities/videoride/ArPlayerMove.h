// One rider of the video ride: moves along the route by the distance it has ridden, turns toward the road ahead,
// paces a computer rider after the user, and picks its pedalling animation by speed and bend.
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class ArInit;

/// The animation state a rider last triggered.
enum class ArCurrentState {
  Idle = 0,
  EasyPedaling = 1,
  EasyPedalingLeft = 2,
  EasyPedalingRight = 3,
  MediumPedaling = 4,
  MediumPedalingLeft = 5,
  MediumPedalingRight = 6,
  HardPedaling = 7,
  Victory = 8,  ///< in the models' animations; the rider's rules never choose it
};

class ArPlayerMove : public rs::Behaviour<ArPlayerMove> {
 public:
  static constexpr const char* kTypeName = "ArPlayerMove";
  static const std::vector<rs::Operation<ArPlayerMove>>& operations();

  /// Distance to the road behind and ahead at which the heading and the bend are taken, metres.
  static constexpr float kLookAhead = 25.0f;
  /// The bend measure beyond which the road turns (right above it, left below its negative).
  static constexpr float kBendThreshold = 200.0f;

  /// Every rider that exists, in creation order (the slope graph shows one marker each); valid until a rider is
  /// created or destroyed.
  static const std::vector<ArPlayerMove*>& all();

  bool isPlayer = false;
  /// Distance ridden along the route, metres.
  float moveLen = 0.0f;
  /// Metres per second; the user's is set from each reading (km/h ÷ 3.6).
  float speed = 0.0f;
  float startPosLen = 0.0f;
  /// Sideways offset from the route's centre line, metres (positive: left of the direction of travel).
  float xOffset = 0.0f;
  bool isRunning = false;
  ArCurrentState currentState = ArCurrentState::Idle;
  float baseNormalSpeed = 0.0f;
  float minNormalSpeed = 4.0f;
  float maxNormalSpeed = 10.0f;
  float speedMultiplier = 1.5f;
  float farDistance = 10.0f;
  glm::vec3 prePos{0.0f};
  glm::vec3 carMoveDir{0.0f, 0.0f, 1.0f};

  void awake() override;
  void onDestroy() override;
  /// The motion step; the rider starts at its first one.
  void fixedUpdate() override;

  void StartRun();
  void changPlayerSpeed(float _speed);

  /// The trigger name of an animation state ("EasyPedalingRight"; "GoToIdle" for Idle).
  static const char* triggerOf(ArCurrentState state);

 private:
  /// The computer rider's pace for the user's place and its own, `q`.
  void paceAfterUser(const glm::vec3& q);
  void turnToward(float h);
  /// +1 on a right-hand bend, −1 on a left-hand one, 0 on the straight, for a rider at `p`.
  int bend(const glm::vec3& p) const;
  void animate(int bendSide);
  void enter(ArCurrentState state);
  /// The object whose first two children carry the animations: the model under the user's carrier, or the rider.
  rs::SceneObject* animated() const;
  ArInit* driver() const;

  rs::ComponentRef<ArInit> arInit_;
  bool placed_ = false;  // a step has placed the rider at prePos
};
