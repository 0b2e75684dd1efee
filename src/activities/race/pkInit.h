// The head-to-head race's scene driver: the riders of the room with their lanes, coats and standings rows, the
// ready check, the start timeout and countdown, the user's live records, the relayed speeds, leavers, the standings
// pass of every physics step and the result panel. It is what the race's room events reach (RaceRoomDriver).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/race/pkArrivedInfo.h"
#include "kits/rooms/RaceRoomDriver.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/ui/Route.h"

namespace rs {
struct Texture;
}

class pkBikeManCtrl;
class pkRankItem;

class EquipmentRecord;

class pkInit : public rs::Behaviour<pkInit>, public RaceRoomDriver {
 public:
  static constexpr const char* kTypeName = "pkInit";
  static const std::vector<rs::Operation<pkInit>>& operations();

  /// Calls of the start timeout after which a device that is still gathering starts without the countdown.
  static constexpr int kStartTimeoutCalls = 11;
  /// Seconds of the countdown shown before the start.
  static constexpr double kCountdownSeconds = 3.0;
  /// Riders one race takes at most; members beyond are not made (logged).
  static constexpr int kMaxRiders = 64;
  /// Colour of the user's name in the standings, and of the user's texts and the odd rows in the result panel.
  static constexpr glm::vec4 kUserRowColour{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr glm::vec4 kUserResultColour{0.0f, 176.0f / 255.0f, 1.0f, 1.0f};
  /// Height of a result row, canvas units.
  static constexpr float kResultRowHeight = 95.0f;
  static constexpr glm::vec4 kOddResultRow{75.0f / 255.0f, 74.0f / 255.0f, 74.0f / 255.0f, 67.0f / 255.0f};

  /// The scene objects and templates the driver works on (scene content, never assigned by the driver).
  struct SceneParts {
    rs::ObjectRef beginCamera;
    rs::ObjectRef PlayerBox;
    rs::ObjectRef PlayerRankBox;
    rs::Template PlayerRankPrefab;
    rs::Template PlayerPrefab;
    std::vector<std::shared_ptr<const rs::Route>> Paths;
    rs::ObjectRef cutDown;
    std::vector<std::shared_ptr<const rs::Texture>> Coats;
    rs::ObjectRef endRankBox;
    rs::ObjectRef endRankPanel;
    rs::Template endRankItem;
    rs::ObjectRef UIElements;
  };

  /// The live driver; set when the scene starts.
  static inline rs::InstanceRef<pkInit> Instance;

  explicit pkInit(SceneParts parts);

  int roomStartTimg = 0;
  bool canBeginGame = false;
  bool pkComplete = false;
  int isCreatePlayers = 0;
  int isReadyPlayers = 0;
  rs::ObjectRef beginCamera;
  rs::ObjectRef PlayerBox;
  rs::ObjectRef PlayerRankBox;
  rs::Template PlayerRankPrefab;
  rs::Template PlayerPrefab;
  std::vector<std::shared_ptr<const rs::Route>> Paths;
  std::string houseOwner = "0";
  std::vector<std::string> RealPersionId;
  rs::ComponentRef<pkBikeManCtrl> mySelfObject;
  rs::ObjectRef cutDown;
  std::vector<std::shared_ptr<const rs::Texture>> Coats;
  std::vector<pkArrivedInfo> arrivedPeopleInfo;
  rs::ObjectRef endRankBox;
  rs::ObjectRef endRankPanel;
  rs::Template endRankItem;
  rs::ObjectRef UIElements;

  void awake() override;
  void start() override;
  void fixedUpdate() override;

  // RaceRoomDriver.
  /// Makes a rider, its standings row, lane and coat from a room member. A member already in the race, one beyond
  /// kMaxRiders, or one without its fields is not made (logged); the race goes on with the riders it has.
  void InstantiationPlayer(const nlohmann::json& data) override;
  /// One element of a ready answer. Answers that come after the owner's "PKBegin" or the start change nothing.
  void obtainPlayerReadyState(const nlohmann::json& data, int playerCount) override;
  /// The countdown, once: a repeat while it runs or after the start changes nothing.
  void playCutDownAndBeginGame() override;
  void changeNpcSpeed(const nlohmann::json& data) override;
  void destroyWhoLeave(const std::string& socketId) override;
  void showRoomNotice(const std::string& text) override;

  /// One equipment record from the host (a reading, or the machine's stop).
  void obtainDataByApp(const std::string& data);
  /// A standings row's button: a 5 s view from rider `id`.
  void showMe(const std::string& id);

  void obtainRoomUsers();
  void obtainRoomUsersPKInfo();
  void tellOtherIsReady();
  void tellOtheGameBegin();
  void InvokeStartTime();
  void showPlayerCamera();
  /// The user's rider takes `speed` on its path follower and its animation.
  void changePlayerSpeed(float speed);
  /// A rider crossed the line: its finish record is kept in arrival order. After the result panel has shown, the
  /// late finisher's row is added to it.
  void arrive(pkArrivedInfo info);
  void showEndPanel();

  /// m:ss of `seconds`: whole minutes and the rest, each in at least two digits; minutes are not wrapped (7265 →
  /// "121:05").
  static std::string formatSecond(int seconds);

  /// A rider or row that goes leaves the driver's lists (their components call it as they are destroyed).
  void forget(const pkBikeManCtrl& rider);
  void forget(const pkRankItem& row);

  /// Whether the owner's "PKBegin" went out.
  bool sentPKBegin() const { return sentPKBegin_; }

 private:
  /// The record's steps in order; throws at the first field a short record lacks, after applying the steps before.
  void applyRecord(const EquipmentRecord& record);
  struct Member;
  bool mayMake(const Member& member);
  pkBikeManCtrl* makeRider(const Member& member);
  void placeOnLane(pkBikeManCtrl& rider, int n);
  void standingsPass();
  void checkEnd();
  void addResultRow(std::size_t i);
  rs::Routine countdown();
  /// The riders that are not on their way out, in creation order (their order under PlayerBox).
  void liveRiders(std::vector<pkBikeManCtrl*>& out) const;
  bool hasRider(const std::string& socketId) const;

  bool countingDown_ = false;
  bool sentPKBegin_ = false;
  bool laneWarned_ = false;
  bool limitWarned_ = false;
  // The riders under PlayerBox in creation order and the rows under PlayerRankBox in their shown order, kept as
  // they are made, moved and destroyed, so that the pass of every physics step walks no tree. A component leaves
  // its list as the engine destroys it.
  std::vector<pkBikeManCtrl*> riderList_;
  std::vector<pkRankItem*> rowList_;
};
