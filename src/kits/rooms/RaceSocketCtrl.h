// The room server controller: the one connection of every online scene, on the persistent object
// "SocketController". It chooses the server path by the scene, registers the table of every event it receives,
// keeps the connection-level rules (identities, the "requstStart" repetition, the room's close, the move to the
// race) and hands the rest to the drivers that the free ride, the lobby and the race register.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kits/rooms/FreeRideRoomDriver.h"
#include "kits/rooms/LobbyRoomDriver.h"
#include "kits/rooms/RaceRoomDriver.h"
#include "kits/rooms/RoomPayloads.h"
#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"
#include "platform/core/Routine.h"
#include "platform/net/RoomClient.h"

class RaceSocketCtrl : public rs::Behaviour<RaceSocketCtrl> {
 public:
  static constexpr const char* kTypeName = "RaceSocketCtrl";
  static const std::vector<rs::Operation<RaceSocketCtrl>>& operations();

  /// The room server of a module whose settings name none: the reference room server of peer/ on loopback.
  static constexpr const char* kDefaultRoomServerBaseUrl = "ws://127.0.0.1:8781";
  /// Seconds between two "requstStart" emits (the first comes as long after "connect").
  static constexpr double kRequstStartSeconds = 1.0;
  /// Seconds between two riders applied from one "obtainPlayerTransform" list.
  static constexpr double kDelayInstantiateSeconds = 0.2;
  /// List entries that may wait in running DelayInstantiate routines at once; a list that would go beyond is
  /// dropped (and logged), so a flood of long lists cannot grow the module's memory without end.
  static constexpr std::size_t kMaxWaitingRiderEntries = 16384;
  /// Riders a free ride shows at once, its few dozen computer riders included: 3,000 users and more. A newcomer
  /// beyond is not made (nor known, so a later list makes it once a rider has left) and the first is logged: a
  /// server that announces rider after rider cannot grow the module's memory without end.
  static constexpr std::size_t kMaxRoomRiders = 3100;

  /// Rejoining after the server's end of the connection in a ride: attempts after exponential waits from
  /// kRejoinFirstDelay up to kRejoinLongestDelay, each drawn between half and all of its step (never below the
  /// first), for kRejoinWindow seconds from the drop; then the ride goes on alone.
  static constexpr double kRejoinFirstDelay = 0.5;
  static constexpr double kRejoinLongestDelay = 8.0;
  static constexpr double kRejoinWindow = 60.0;
  static constexpr const char* kReconnectingNotice = "网络已断开，正在重新连接";
  static constexpr const char* kReconnectedNotice = "已重新连接";
  static constexpr const char* kGivenUpNotice = "无法连接服务器，继续单人骑行";

  /// The single controller; empty once its object goes with the engine.
  static inline rs::InstanceRef<RaceSocketCtrl> Instance;
  /// The controller, created on first use on a new persistent object "SocketController" with its room client.
  /// Needs a live engine.
  static RaceSocketCtrl& instance();
  /// Base URL of the room server, a ws:// or wss:// URL with the server's base path (a setting); ConnectSocket
  /// appends the path of the scene.
  static inline std::string roomServerBaseUrl = kDefaultRoomServerBaseUrl;
  /// Limits of the room client made with the controller (settings): its send queue and its received events
  /// waiting for handlers; past either the connection ends with a log line.
  static inline rs::RoomClientOptions roomClientOptions;
  /// The path ConnectSocket appends in `loadSceneName`: "/roadRaceRoom", "/PKRoom" or "/boatRaceRoom".
  static std::string pathForScene(const std::string& loadSceneName);

  /// Finds the live driver of an activity, or null when none is alive (such as an activity's `Instance.get()`).
  template <class Driver>
  using DriverLookup = std::function<Driver*()>;
  /// The free ride driver that "mySocketId", "otherInRoomModel_0", "obtainPlayerTransform" and "whoLeaveRace"
  /// reach. Registered once per module by the free ride activity; an event that finds no driver does nothing.
  static void setFreeRideDriver(DriverLookup<FreeRideRoomDriver> lookup);
  /// The lobby that the lobby events reach (same rules).
  static void setLobbyDriver(DriverLookup<LobbyRoomDriver> lookup);
  /// The race driver that the race events reach (same rules).
  static void setRaceDriver(DriverLookup<RaceRoomDriver> lookup);
  /// Forgets the drivers and the base URL (a new module).
  static void resetForNewModule();

  RaceSocketCtrl() = default;

  /// The connection. Other parts emit through it (or through send()) and close it.
  rs::RoomClient socketIO{roomClientOptions};
  /// Diagnostic text the scene router writes to the log when it opens the race lobby.
  std::string i = "ss";

  /// Sets the room client's URL (base URL and the path of `ConfigP::loadSceneName`), connects, and registers
  /// the receive table (OnAddEvemt). Ends any "requstStart" repetition of the connection before.
  void ConnectSocket();
  /// Registers one handler per received event, in the table's order.
  void OnAddEvemt();
  /// Emits "requstStart", as long as the connection whose "connect" started the repetition is open; otherwise
  /// the repetition ends here.
  void sendMyInRoombyOneSec();
  /// The step routine that applies one "obtainPlayerTransform" list `jd`, in order: the user's own entry is
  /// skipped at once; a known rider is updated, a new one added to PlayerSocketId and created; each of those is
  /// followed by a wait of kDelayInstantiateSeconds. An entry that cannot be applied is logged and skipped.
  rs::Routine DelayInstantiate(nlohmann::json jd);
  /// A remote free ride rider from one list entry.
  void createPlayer(const nlohmann::json& jd);
  /// A known remote rider takes one list entry: its speed, then its rank entry's distance.
  void changePlayerPosition(const nlohmann::json& jd);

  /// Emits `message` on the connection; false (dropped, as the room client says) while it is not open.
  bool send(const RoomMessage& message);
  /// True from a dropped ride's connection until it is back or given up.
  bool rejoining() const { return rejoin_ != Ride::None; }
  /// One rejoin attempt (a timed call): connects again to the same URL with the receive table.
  void rejoinAfterDrop();
  /// Entries of "obtainPlayerTransform" lists that running routines have still to apply.
  std::size_t waitingRiderEntries() const { return waitingEntries_; }

 private:
  enum class Ride { None, FreeRide, Race };
  /// The ride whose connection this is, when one runs that rejoins after a drop.
  Ride rideInProgress();
  void beginRejoin();
  void scheduleRejoin();
  void finishRejoin();
  void stopRejoin(const char* notice);
  void notice(Ride ride, const std::string& text);

  using Handler = void (RaceSocketCtrl::*)(const nlohmann::json& data);
  struct Receiver {
    const char* event;
    Handler handler;
  };
  static const std::vector<Receiver>& receiveTable();

  FreeRideRoomDriver* freeRide(const char* event);
  LobbyRoomDriver* lobby(const char* event);
  RaceRoomDriver* race(const char* event);
  void missing(const char* event, const char* driver);
  bool applyEntry(std::string_view entryText);

  void onConnect(const nlohmann::json& data);
  void onMySocketId(const nlohmann::json& data);
  void onSocketId(const nlohmann::json& data);
  void onOtherInRoomModel(const nlohmann::json& data);
  void onObtainPlayerTransform(const nlohmann::json& data);
  void onWhoLeaveRace(const nlohmann::json& data);
  void onRaceWillClose(const nlohmann::json& data);
  void onPkRoomInfo(const nlohmann::json& data);
  void onCurrentRoomPlayerInfo(const nlohmann::json& data);
  void onPkCanJoin(const nlohmann::json& data);
  void onPlayerJoinRoom(const nlohmann::json& data);
  void onPlayerLeaveRoom(const nlohmann::json& data);
  void onJoinNpc(const nlohmann::json& data);
  void onGoToPk(const nlohmann::json& data);
  void onPkRoomUsersInfo(const nlohmann::json& data);
  void onPkRoomPlayerUsersInfo(const nlohmann::json& data);
  void onGameBegin(const nlohmann::json& data);
  void onChangeNpcSpeed(const nlohmann::json& data);
  void onDisconnect(const nlohmann::json& data);
  // Whether the free ride has room for the newcomer `socketId`; the first that finds it full is logged.
  bool roomForNewRider(FreeRideRoomDriver& driver, const std::string& socketId);

  Ride rejoin_ = Ride::None;
  double droppedAt_ = 0.0;
  int rejoinStep_ = 0;
  bool rejoinedRace_ = false;  // the race's connection was made again: ConfigP.socketId stays
  std::uint64_t requstStartConnection_ = 0;  // the connection whose "connect" started the repetition
  std::size_t waitingEntries_ = 0;
  std::set<std::string> warned_;  // events that found no driver on this connection (logged once each)
  bool riderLimitLogged_ = false;  // a newcomer found the room full on this connection
};
