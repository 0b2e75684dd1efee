// The scenery ride's rider mover: applies the readings to the user's rider and the HUD, ranks the five riders,
// starts the ride and switches between the normal and the VR view.
#pragma once

#include <string>
#include <vector>

#include "bridge/RankingClass.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"

class movePlayer : public rs::Behaviour<movePlayer> {
 public:
  static constexpr const char* kTypeName = "movePlayer";
  static const std::vector<rs::Operation<movePlayer>>& operations();

  /// The objects of the scene the mover works with; the scene assembly hands them over at creation.
  struct SceneParts {
    rs::ObjectRef beginCamera;
    rs::ObjectRef Canvas;
    rs::ObjectRef VrCamera;
  };

  /// The scene's mover; set when the component is created.
  static inline rs::InstanceRef<movePlayer> instance;

  /// Sets the path-follow speed and the "Speed" animation parameter of `rider` to the same value.
  static void setRiderSpeed(rs::SceneObject& rider, float speed);
  /// The path-follow speed of `rider` in world units per second; 0 without a path follower.
  static float riderSpeed(const rs::SceneObject& rider);

  movePlayer() = default;
  explicit movePlayer(SceneParts parts);

  rs::ObjectRef playerObj;
  std::vector<rs::ObjectRef> NPC;
  rs::ObjectRef beginCamera;
  rs::ObjectRef Canvas;
  rs::ObjectRef VrCamera;
  rs::ObjectRef playerCamera;
  bool isStart = false;
  bool isCompleteGame = false;
  std::vector<RankingClass> rankingList;
  RankingClass self, npcOne, npcTwo, npcThree, npcFour;
  float selfDistance = 0.0f;
  float npcOneDistance = 0.0f;
  float npcTwoDistance = 0.0f;
  float npcThreeDistance = 0.0f;
  float npcFourDistance = 0.0f;
  int changeRankTimeTag = 0;

  void awake() override;
  /// The ranking: every 11th fixed step, while the riders are known and the finish is not processed.
  void fixedUpdate() override;

  void obtainDataByApp(const std::string& data);
  void changePlayerSpeed(float speed);
  void beginGame();
  void abortCountToScene(const std::string& s);
  void obtainPlayerObj(rs::SceneObject* player);
  void showPlayerCamera();
  void changeToVr();
  void changeTo2D();
  void madeMyIconToTop();
  void stopNpc();
  void stopPlayer();

 private:
  void rankRiders();
  void finishRide();
  rs::Routine switchToVr();
};
