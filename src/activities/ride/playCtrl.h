// One rider of the scenery ride: registers with the mover, keeps the model upright, counts the user's laps at
// the start/finish line and paces a computer rider after the user.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class playCtrl : public rs::Behaviour<playCtrl> {
 public:
  static constexpr const char* kTypeName = "playCtrl";
  static const std::vector<rs::Operation<playCtrl>>& operations();

  /// Laps of the workout in scene `sceneName` and the scale its rider models take (0 when left as built).
  struct SceneLaps {
    int rounds;
    float modelScale;
  };
  static SceneLaps lapsOf(const std::string& sceneName);

  bool isPlayer = false;
  int rounds = 0;
  int shouldRounds = 2;
  int npcLevel = 0;
  int second = 0;

  void start() override;
  void update() override;
  void onTriggerEnter(rs::SceneObject& other) override;
  void GameOver();

 private:
  void keepUpright();
  /// The computer rider's pacing: it shadows the user's speed.
  void followUser();
};
