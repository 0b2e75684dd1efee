// One rider of the head-to-head race: keeps its model facing along its lane, takes the speeds relayed for it, sets
// a computer rider's speed on the room owner's device, counts checkpoints, finishes at the line, and lends its
// camera for a peek.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"

namespace rs {
class Text;
}

class pkRankItem;

/// Orders world positions, so that a checkpoint's position can key a map.
struct PositionOrder {
  bool operator()(const glm::vec3& a, const glm::vec3& b) const {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
  }
};

class pkBikeManCtrl : public rs::Behaviour<pkBikeManCtrl> {
 public:
  static constexpr const char* kTypeName = "pkBikeManCtrl";
  static const std::vector<rs::Operation<pkBikeManCtrl>>& operations();

  /// A computer rider's speed is drawn from kLowestNpcSpeed to kHighestNpcSpeed (whole numbers) every second.
  static constexpr int kLowestNpcSpeed = 25;
  static constexpr int kHighestNpcSpeed = 39;
  /// Seconds a peek through this rider's camera lasts.
  static constexpr double kPeekSeconds = 5.0;
  static constexpr const char* kFinishedTip = "完成比赛";
  static constexpr const char* kCheckpointTag = "RankCheckPoint";
  static constexpr const char* kFinishTag = "beginPoint";

  bool isNpc = false;
  /// The name tag above the rider.
  rs::ComponentRef<rs::Text> nickName;
  std::string avatar;
  std::string socketId;
  std::string accountId;
  bool isReady = false;
  bool isCompleteGame = false;
  int crossRankPanle = 0;
  std::map<glm::vec3, int, PositionOrder> RankCheckPonintList;
  /// The rider's standings row (made with it).
  rs::ComponentRef<pkRankItem> rankRow;

  void start() override;
  void update() override;
  void onTriggerEnter(rs::SceneObject& other) override;
  /// Leaves the race driver's list of riders.
  void onDestroy() override;

  /// The timed call of every second: on the room owner's device, a computer rider of a started race takes a new
  /// speed and the room hears it.
  void changeNpcSpeed();
  /// A relayed speed {"socketId", "speed"}: the rider it names takes it (× 0.45 on the path follower).
  void changeMySpeed(const nlohmann::json& data);
  /// Removes the rider when it is the rider of `id`.
  void destroyMyself(const std::string& id);
  /// Whether the rider is on its way out (objects go at the end of the frame; until then it races no more).
  bool removed() const { return removed_; }
  /// When this is the rider `id` and not the user's: its camera shows for 5 s.
  void showMeTreeSecond(const std::string& id);
  /// The name on the tag.
  std::string shownName() const;
  /// Sets the path follower's speed and the animation's "Speed".
  void setSpeed(float followerSpeed, float animationSpeed);

 private:
  void finish();
  rs::Routine peek();
  bool removed_ = false;
};
