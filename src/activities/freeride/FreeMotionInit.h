// The free ride room's scene driver: names the room, connects to the room server, makes the user's rider, the
// remote riders of the room and the computer riders with their rank entries, ranks them every 0.5 s, sends the
// user's position every 1.2 s and sweeps remote riders that stand still.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/freeride/PlayerRaceResult.h"
#include "kits/rooms/FreeRideRoomDriver.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/WallClock.h"
#include "platform/media/Texture.h"
#include "platform/ui/Route.h"

class FreeMotionInit : public rs::Behaviour<FreeMotionInit>, public FreeRideRoomDriver {
 public:
  static constexpr const char* kTypeName = "FreeMotionInit";
  /// Host and scene calls by name: "beginCreateNpc" takes "<count>,<distance>", "InstantiationRealPlayer" a rider
  /// object's JSON; the timed calls take nothing.
  static const std::vector<rs::Operation<FreeMotionInit>>& operations();

  static constexpr int kPaths = 4;
  /// Computer riders made before the first frame: a count from kNpcAtStartMin to kNpcAtStartMax, each with a start
  /// distance up to kNpcStartDistance kilometres.
  static constexpr int kNpcAtStartMin = 10;
  static constexpr int kNpcAtStartMax = 21;
  static constexpr float kNpcStartDistance = 25.8f;
  /// Seconds of the three timed calls of a ride.
  static constexpr double kSendEvery = 1.2;
  static constexpr double kRankEvery = 0.5;
  static constexpr double kSweepEvery = 60.0;
  static constexpr double kFirstSend = 2.0;
  static constexpr double kFirstRank = 2.0;
  static constexpr double kFirstSweep = 30.0;

  /// What the scene supplies.
  struct SceneAssets {
    /// [0] the cyclist ("Character/Cyclist_Mesh/Cyclist_body"), [1] the model whose coat is the 4th material of
    /// "Male", [2] the model whose coat is on "Male_01".
    std::array<rs::Template, 3> PlayerPrefabs;
    std::array<std::shared_ptr<const rs::Route>, kPaths> Paths;
    /// At least 9: path index for models 0 and 1, path index + 5 for remote riders of model 2.
    std::vector<std::shared_ptr<const rs::Texture>> Coats;
    rs::Template RankItem;
    rs::ObjectRef RankContent;
    rs::ObjectRef RankPanelParent;
    rs::ObjectRef realPlayerBox;
    /// The scene's view until the user's rider has its own camera.
    rs::ObjectRef beginCamera;
  };

  /// The scene's driver; set when it is created, so room events of the first frame find it.
  static inline rs::InstanceRef<FreeMotionInit> Instance;

  FreeMotionInit() = default;
  explicit FreeMotionInit(SceneAssets assets);

  std::array<rs::Template, 3> PlayerPrefabs;
  std::array<std::shared_ptr<const rs::Route>, kPaths> Paths;
  std::vector<std::shared_ptr<const rs::Texture>> Coats;
  rs::Template RankItem;
  rs::ObjectRef RankContent;
  rs::ObjectRef RankPanelParent;
  rs::ObjectRef realPlayerBox;
  rs::ObjectRef beginCamera;
  rs::ObjectRef Mycharacter;
  int selfRank = 1;
  int rankCount = 0;
  std::vector<std::string> NpcName;
  std::vector<std::string> NpcAvatar;

  /// Scene creation: the room's name, the connection, the computer riders' pools.
  void awake() override;
  /// Before the first frame: the music and the first computer riders.
  void start() override;
  /// The user's rider stays level while the ride runs.
  void fixedUpdate() override;

  // The room events (FreeRideRoomDriver).
  void gameModelStart() override;
  std::vector<std::string>& PlayerSocketId() override { return playerSocketId_; }
  std::size_t roomRiderCount() override;
  void InstantiationRealPlayer(const nlohmann::json& data) override;
  void changeNetPlayerPosition(const nlohmann::json& data) override;
  void changePlayerPanelInfo(const nlohmann::json& data) override;
  void destroyRealPlayer(const std::string& socketId) override;
  void destroyPlayer(const std::string& socketId) override;
  void showRoomNotice(const std::string& text) override;

  /// Makes the user's rider; its "otherInRoomModel_0" leaves with the first reading that names the unit.
  void InstantiationOfMySelf_0();
  /// A reading named the unit of the user's distances (`ConfigP.watchType` holds it now).
  void unitKnown();
  /// `index` computer riders of the room's model kind, each with a start distance drawn from [0, `distance`].
  void beginCreateNpc(int index, float distance);
  /// One computer rider of model kind `_model` ("1" the second template, anything else the first); nothing when
  /// the pools of names or pictures are used up.
  void InstantiationNPC(const std::string& _model, double distance);
  void InstantiationOfMyRankItem(const std::string& socketId, const std::string& nickName, const std::string& avator,
                                 const std::string& watchType, const std::string& dis);
  /// Refreshes the user's rank entry, then sends "sendPlayerTransform" for rider `g` with the speed text `speed`.
  void sendPlayerTransformInfo(rs::SceneObject& g, const std::string& speed);
  /// The workout clock's schedule of computer riders: more join at elapsed seconds 15, 354, 612, 920 and 931.
  void npcSchedule(int elapsedSeconds);
  /// Local date and time of the module clock, "yyyy-MM-dd HH:mm:ss".
  std::string obtainDateNow() const { return wallClock_.now(); }

  // Timed calls.
  void sendMyPositon();
  void RankInfoUpdate();
  void ClearSpeedZeroPlayer();

 private:
  /// A rank entry under RankContent for a rider other than the user: white texts on black, "00.00" shown.
  rs::SceneObject& makeOtherRankItem(const std::string& socketId, const std::string& nickName,
                                     const std::string& watchType, const std::string& avatarUrl, bool npc,
                                     double distance);
  /// Loads the user's picture onto its rider's badge.
  void loadBadge(rs::SceneObject& rider, const std::string& url);
  /// Sends "otherInRoomModel_0" for the user's rider.
  void announceMyRider();

  std::vector<std::string> playerSocketId_;
  /// The rank entries this driver made, in the order of the last ranking.
  std::vector<rs::ComponentRef<PlayerRaceResult>> ranked_;
  rs::ComponentRef<PlayerRaceResult> myEntry_;
  bool unitKnown_ = false;
  bool announcePending_ = false;
  rs::WallClock wallClock_;
};
