// The scenery ride's scene driver: pace level, the user's place among the five riders, rider creation with
// nicknames, the countdown that starts the ride, and the speed bursts of the computer riders.
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/RankingClass.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Route.h"

class Init : public rs::Behaviour<Init> {
 public:
  static constexpr const char* kTypeName = "Init";
  /// Host and scene calls by name. Text arguments: `standardRules` "<rider>", `changeNpcSpeedBase` and
  /// `secondPartNpcSpeed` "<speed>,<rider>", `thirdPartNpcSpeed` "<rider>" or "<rider>,<true|false>"; a rider is
  /// the name of its object ("Player 2(Clone)").
  static const std::vector<rs::Operation<Init>>& operations();

  /// What the scene supplies: the model lists, the start positions, the routes and the cheer and countdown objects.
  struct SceneAssets {
    std::vector<rs::Template> player;
    std::vector<rs::Template> runningPlayer;
    std::array<rs::ObjectRef, 5> bornPoint;
    std::array<std::shared_ptr<const rs::Route>, 5> path;
    rs::ObjectRef cheerMusic;
    rs::ObjectRef cutDownMusic;
  };

  /// Lowest index of each rider's nickname band in `NPCNames`, and one past its highest (rider 5 ends at the list's
  /// last entry).
  static constexpr std::array<int, 5> kNameBandFirst = {0, 13, 25, 37, 49};
  static constexpr std::array<int, 5> kNameBandEnd = {12, 24, 36, 48, 74};

  /// The scene's driver; set when the component is created.
  static inline rs::InstanceRef<Init> Instance;

  Init() = default;
  explicit Init(SceneAssets assets);

  std::vector<rs::Template> player;
  std::vector<rs::Template> runningPlayer;
  std::array<rs::ObjectRef, 5> bornPoint;
  std::array<std::shared_ptr<const rs::Route>, 5> path;
  rs::ObjectRef cheerMusic;
  rs::ObjectRef cutDownMusic;
  rs::ObjectRef Player1, Player2, Player3, Player4, Player5;
  playerInfo info;
  std::map<std::string, playerInfo> infoList;
  std::string playerName;
  int randomIndex = 0;
  float rate1 = 0.0f, rate2 = 0.0f, rate3 = 0.0f, rate4 = 0.0f;
  std::vector<float> npcSpeedRateList;
  float npcBaseSpeed = 17.0f;
  float coefficientOfSpeed = 0.5f;
  int timePointOfChange = 30;
  int durationOfAccelerationMin = 3;
  int durationOfAccelerationMax = 9;
  float accelerationMin = 0.2f;
  float accelerationMax = 0.4f;

  /// Scene load: pace level, the user's place, the rate pool and the countdown.
  void awake() override;
  /// Rider creation, once before the first frame.
  void start() override;

  /// Local date and time of the module clock, "yyyy-MM-dd HH:mm:ss".
  std::string obtainDateNow() const;
  void setGameLevel();
  void setRate();
  void showCutdown();
  void destroyCheer();
  /// The five riders in rider order (Player1 … Player5); null where one is missing.
  std::array<rs::SceneObject*, 5> riders() const;

  void beginMoveNPC();
  void standardRules(rs::SceneObject* player);
  void changeNpcSpeedBase(float speed, rs::SceneObject* npc);
  void secondPartNpcSpeed(float speed, rs::SceneObject* npc);
  void thirdPartNpcSpeed(rs::SceneObject* npc, bool isAccelerat);

 private:
  void buildInfoList();
  void createRiders();
  rs::SceneObject& createRider(int number, const rs::Template& model);
  void arrangeMapIcons();
  rs::Routine countdown();
  rs::Routine standardRulesRoutine(rs::ObjectRef player);
  rs::Routine burst(float speed, rs::ObjectRef npc);

  std::chrono::system_clock::time_point clockOrigin_;
};
