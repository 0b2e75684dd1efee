/*
 * Connects the room server's socket events to whichever ride, lobby or race is live. ConnectSocket
 * picks the address from the scene name, connects and registers the receive table; each handler
 * then looks up its driver through a registered function and passes the payload on, or ignores the
 * event when no driver is there. Long rider lists are worked through by a routine that waits
 * between riders, with a shared count limiting how much may be queued. When the connection drops
 * during a ride, the last part retries with growing delays until the ride is rejoined or the time
 * window runs out.
 */
#include "kits/rooms/RaceSocketCtrl.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "bridge/ConfigP.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

namespace {

// These names link the timers to the methods: invoke and cancelInvoke are given the same strings
// that operations() lists, so a name changed in one place only would break the timed call.
constexpr const char* kRequstStart = "sendMyInRoombyOneSec";
constexpr const char* kRejoin = "rejoinAfterDrop";

// Lookups are kept instead of driver pointers because drivers come and go with their scenes. Each
// use asks again, and either the lookup or its result may be null.
struct Drivers {
  RaceSocketCtrl::DriverLookup<FreeRideRoomDriver> freeRide;
  RaceSocketCtrl::DriverLookup<LobbyRoomDriver> lobby;
  RaceSocketCtrl::DriverLookup<RaceRoomDriver> race;
};

Drivers& drivers() {
  static Drivers registered;
  return registered;
}

bool contains(const std::vector<std::string>& ids, const std::string& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Counts a list's entries as waiting for as long as its routine holds them, however the routine ends.
class WaitingEntries {
 public:
  // Adds the whole list to the shared total at once. `total` is held by reference and must outlive
  // this object.
  WaitingEntries(std::size_t& total, std::size_t count) : total_(total), left_(count) { total_ += count; }
  // Gives back only what done() has not: a routine ended after 4 of 10 entries takes the remaining
  // 6 off the total.
  ~WaitingEntries() { total_ -= left_; }
  WaitingEntries(const WaitingEntries&) = delete;
  WaitingEntries& operator=(const WaitingEntries&) = delete;
  void done() {
    --left_;
    --total_;
  }

 private:
  std::size_t& total_;
  std::size_t left_;
};

}  // namespace

const std::vector<rs::Operation<RaceSocketCtrl>>& RaceSocketCtrl::operations() {
  static const std::vector<rs::Operation<RaceSocketCtrl>> table = {
      {"ConnectSocket", [](RaceSocketCtrl& c, const std::string&) { c.ConnectSocket(); }},
      {"OnAddEvemt", [](RaceSocketCtrl& c, const std::string&) { c.OnAddEvemt(); }},
      {kRequstStart, [](RaceSocketCtrl& c, const std::string&) { c.sendMyInRoombyOneSec(); }},
      {kRejoin, [](RaceSocketCtrl& c, const std::string&) { c.rejoinAfterDrop(); }},
  };
  return table;
}

// The receive table, in the order it is registered.
const std::vector<RaceSocketCtrl::Receiver>& RaceSocketCtrl::receiveTable() {
  static const std::vector<Receiver> table = {
      {"connect", &RaceSocketCtrl::onConnect},
      {"mySocketId", &RaceSocketCtrl::onMySocketId},
      {"socketId", &RaceSocketCtrl::onSocketId},
      {"otherInRoomModel_0", &RaceSocketCtrl::onOtherInRoomModel},
      {"obtainPlayerTransform", &RaceSocketCtrl::onObtainPlayerTransform},
      {"whoLeaveRace", &RaceSocketCtrl::onWhoLeaveRace},
      {"raceWillClose", &RaceSocketCtrl::onRaceWillClose},
      {"pkRoomInfo", &RaceSocketCtrl::onPkRoomInfo},
      {"currentRoomPlayerInfo", &RaceSocketCtrl::onCurrentRoomPlayerInfo},
      {"pkCanJoin", &RaceSocketCtrl::onPkCanJoin},
      {"playerJoinRoom", &RaceSocketCtrl::onPlayerJoinRoom},
      {"playerLeaveRoom", &RaceSocketCtrl::onPlayerLeaveRoom},
      {"joinNpc", &RaceSocketCtrl::onJoinNpc},
      {"goToPk", &RaceSocketCtrl::onGoToPk},
      {"pkRoomUsersInfo", &RaceSocketCtrl::onPkRoomUsersInfo},
      {"pkRoomPlayerUsersInfo", &RaceSocketCtrl::onPkRoomPlayerUsersInfo},
      {"gameBegin", &RaceSocketCtrl::onGameBegin},
      {"changeNpcSpeed", &RaceSocketCtrl::onChangeNpcSpeed},
      {"disconnect", &RaceSocketCtrl::onDisconnect},
  };
  return table;
}

// Creates the controller on first use, on a holder marked persistent because the connection is
// shared between scenes: the race goes on with the lobby's.
RaceSocketCtrl& RaceSocketCtrl::instance() {
  if (Instance) return *Instance;
  rs::SceneObject& holder = rs::SceneObject::create("SocketController");
  holder.markPersistent();
  Instance.publish(&holder.addComponent<RaceSocketCtrl>());
  return *Instance;
}

// Any scene other than the two named gets the boat path, "bikePkRoom" included. A race therefore
// must not derive its address from here; it stays on the lobby's connection.
std::string RaceSocketCtrl::pathForScene(const std::string& loadSceneName) {
  if (loadSceneName == "bikeRoom") return "/roadRaceRoom";
  if (loadSceneName == "Lobby") return "/PKRoom";
  return "/boatRaceRoom";
}

void RaceSocketCtrl::setFreeRideDriver(DriverLookup<FreeRideRoomDriver> lookup) {
  drivers().freeRide = std::move(lookup);
}

void RaceSocketCtrl::setLobbyDriver(DriverLookup<LobbyRoomDriver> lookup) { drivers().lobby = std::move(lookup); }

void RaceSocketCtrl::setRaceDriver(DriverLookup<RaceRoomDriver> lookup) { drivers().race = std::move(lookup); }

// Puts the shared state back to its defaults: no drivers registered, the default server address
// and options, and no published instance, so the next instance() makes a new controller.
void RaceSocketCtrl::resetForNewModule() {
  drivers() = {};
  roomServerBaseUrl = kDefaultRoomServerBaseUrl;
  roomClientOptions = {};
  Instance.clear();
}

void RaceSocketCtrl::ConnectSocket() {
  // A new connection starts its own repetition on its "connect"; the one before ends here.
  cancelInvoke(kRequstStart);
  cancelInvoke(kRejoin);
  // A connection asked for here is a fresh visit, not a rejoin, so its "connect" must take the
  // normal path in onConnect and its "socketId" must be accepted again.
  rejoin_ = Ride::None;
  rejoinedRace_ = false;
  // Clearing these lets the once-only warnings appear again for the new connection.
  warned_.clear();
  riderLimitLogged_ = false;
  std::string base = roomServerBaseUrl;
  while (!base.empty() && base.back() == '/') base.pop_back();
  socketIO.setUrl(base + pathForScene(ConfigP::loadSceneName));
  socketIO.connect();
  OnAddEvemt();
}

void RaceSocketCtrl::OnAddEvemt() {
  // A failed rejoin attempt is followed by the next.
  socketIO.on("connect_error", [this](const nlohmann::json&) {
    // Outside a rejoin a failed connection is not retried from here.
    if (rejoining()) scheduleRejoin();
  });
  for (const Receiver& receiver : receiveTable()) {
    // The handler and the event name are copied into the callback; the name points to a string
    // literal, so it stays valid for as long as the callback does.
    socketIO.on(receiver.event, [this, event = receiver.event, handler = receiver.handler](const nlohmann::json& data) {
      // The line names the event, so a server's malformed payload can be told from the module's own fault.
      try {
        (this->*handler)(data);
      } catch (const std::exception& e) {
        rs::Log::exception(std::string("处理房间事件失败 \"") + event + "\": " + e.what());
      }
    });
  }
}

void RaceSocketCtrl::sendMyInRoombyOneSec() {
  // A repetition belongs to the connection that started it. If that one is gone or another has
  // replaced it, the timer stops itself instead of sending on the wrong connection.
  if (!socketIO.connected() || socketIO.connectionId() != requstStartConnection_) {
    cancelInvoke(kRequstStart);
    return;
  }
  send(RoomPayloads::requstStart());
}

bool RaceSocketCtrl::send(const RoomMessage& message) { return socketIO.emit(message.event, message.payload); }

void RaceSocketCtrl::createPlayer(const nlohmann::json& jd) {
  if (auto* driver = freeRide("obtainPlayerTransform")) driver->InstantiationRealPlayer(jd);
}

void RaceSocketCtrl::changePlayerPosition(const nlohmann::json& jd) {
  auto* driver = freeRide("obtainPlayerTransform");
  if (!driver) return;
  driver->changeNetPlayerPosition(jd);
  driver->changePlayerPanelInfo(jd);
}

// The list is taken by value because the routine outlives the event handler that passed it in, and
// the handler's payload is only a reference.
rs::Routine RaceSocketCtrl::DelayInstantiate(nlohmann::json jd) {
  // Entries wait as their text, side by side in one block: a fraction of what the parsed list holds. Each is
  // parsed again at its turn.
  std::string texts;
  std::vector<std::size_t> ends;
  ends.reserve(jd.size());
  for (const nlohmann::json& entry : jd) {
    texts += entry.dump();
    // Each value is where an entry's text stops, and the next entry starts there: texts of 40 and
    // 50 bytes give ends 40 and 90, read back as bytes 0 to 39 and 40 to 89.
    ends.push_back(texts.size());
  }
  texts.shrink_to_fit();
  // Frees the parsed list now; otherwise it would stay in the routine's frame through all the
  // waits below.
  jd = nullptr;
  WaitingEntries waiting(waitingEntries_, ends.size());
  std::size_t begin = 0;
  for (const std::size_t end : ends) {
    const bool applied = applyEntry(std::string_view(texts).substr(begin, end - begin));
    begin = end;
    // The entry stops counting before the pause, so the total holds only entries not yet handled.
    waiting.done();
    // Only a rider made or updated costs a pause. Skipped and failed entries go straight on to the
    // next.
    if (applied) co_await rs::waitSeconds(kDelayInstantiateSeconds);
  }
}

// One list entry; true when a rider was updated or created (and so the routine waits before the next).
bool RaceSocketCtrl::applyEntry(std::string_view entryText) {
  // Caught per entry, so a malformed one is logged and the rest of the list still runs.
  try {
    const nlohmann::json entry = nlohmann::json::parse(entryText);
    const std::string socketId = RoomFields::text(entry, "socketId");
    // The server's list can include the user, who must not be made again as a remote rider.
    if (socketId == RaceConfig::socketId) return false;
    // Looked up for each entry because the ride may end during the routine's pauses.
    auto* driver = freeRide("obtainPlayerTransform");
    if (!driver) return false;
    std::vector<std::string>& known = driver->PlayerSocketId();
    if (contains(known, socketId)) {
      changePlayerPosition(entry);
    } else {
      // A refused rider is not added to the known ids, so a later list can still bring it in once
      // there is a place.
      if (!roomForNewRider(*driver, socketId)) return false;
      // Known before it is made, so a list running beside this one updates it instead of making it twice.
      known.push_back(socketId);
      createPlayer(entry);
    }
    return true;
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("创建玩家失败: ") + e.what());
    return false;
  }
}

// Gives the live driver, or null after a warning. Callers that treat a missing driver as normal
// use drivers() directly to stay quiet.
FreeRideRoomDriver* RaceSocketCtrl::freeRide(const char* event) {
  FreeRideRoomDriver* driver = drivers().freeRide ? drivers().freeRide() : nullptr;
  if (!driver) missing(event, "free ride driver");
  return driver;
}

LobbyRoomDriver* RaceSocketCtrl::lobby(const char* event) {
  LobbyRoomDriver* driver = drivers().lobby ? drivers().lobby() : nullptr;
  if (!driver) missing(event, "lobby");
  return driver;
}

RaceRoomDriver* RaceSocketCtrl::race(const char* event) {
  RaceRoomDriver* driver = drivers().race ? drivers().race() : nullptr;
  if (!driver) missing(event, "race driver");
  return driver;
}

void RaceSocketCtrl::missing(const char* event, const char* driver) {
  // insert reports true only for a new name, so an event that repeats many times a minute is
  // logged once until ConnectSocket clears the set.
  if (warned_.insert(event).second) {
    rs::Log::warning(std::string("RaceSocketCtrl: \"") + event + "\" finds no " + driver + "; ignored");
  }
}

void RaceSocketCtrl::onConnect(const nlohmann::json&) {
  // A ride being rejoined has already started, so it announces itself with a rejoin message and
  // does not begin the repeated start request.
  if (rejoining()) {
    finishRejoin();
    return;
  }
  // At most one repetition: it belongs to this connection and ends with it.
  cancelInvoke(kRequstStart);
  requstStartConnection_ = socketIO.connectionId();
  invokeRepeating(kRequstStart, kRequstStartSeconds, kRequstStartSeconds);
}

void RaceSocketCtrl::onMySocketId(const nlohmann::json& data) {
  // "123" is the value held before the server has given an id. Only the first id is taken, so
  // after a rejoin the user keeps the one the ride began with.
  if (RaceConfig::socketId != "123") return;
  RaceConfig::socketId = RoomFields::text(data, "socketId");
  // The id answers the repeated start request, so the repetition ends before the ride starts.
  cancelInvoke(kRequstStart);
  if (auto* driver = drivers().freeRide ? drivers().freeRide() : nullptr) driver->gameModelStart();
}

void RaceSocketCtrl::onSocketId(const nlohmann::json& data) {
  // A rejoined race keeps the identity its riders know; the server's new id names only the new connection.
  if (rejoinedRace_) return;
  ConfigP::socketId = RoomFields::text(data, "socketId");
}

void RaceSocketCtrl::onOtherInRoomModel(const nlohmann::json& data) {
  auto* driver = freeRide("otherInRoomModel_0");
  if (!driver) return;
  const std::string socketId = RoomFields::text(data, "socketId");
  std::vector<std::string>& known = driver->PlayerSocketId();
  // The known check comes first: a rider already in the ride needs no place and must not set off
  // the limit warning.
  if (contains(known, socketId) || !roomForNewRider(*driver, socketId)) return;
  known.push_back(socketId);
  driver->InstantiationRealPlayer(data);
}

// Counts the riders that exist now, not the known ids, so a rider who leaves frees a place
// although the id stays known.
bool RaceSocketCtrl::roomForNewRider(FreeRideRoomDriver& driver, const std::string& socketId) {
  if (driver.roomRiderCount() < kMaxRoomRiders) return true;
  if (!riderLimitLogged_) {
    riderLimitLogged_ = true;
    // Logged for the first refusal only, until the next ConnectSocket. The id comes from the
    // server, so at most 64 bytes of it go into the log.
    rs::Log::warning("RaceSocketCtrl: the room shows " + std::to_string(kMaxRoomRiders) + " riders; " +
                     socketId.substr(0, 64) + " and later newcomers wait for a place");
  }
  return false;
}

void RaceSocketCtrl::onObtainPlayerTransform(const nlohmann::json& data) {
  const nlohmann::json& list = RoomFields::array(data, "raceDataList");
  if (list.empty() || !freeRide("obtainPlayerTransform")) return;
  // The limit covers all lists still being worked through, not this one alone. Were it 100, with
  // 90 entries waiting, a list of 20 would be dropped whole, not cut to 10.
  if (waitingEntries_ + list.size() > kMaxWaitingRiderEntries) {
    rs::Log::warning("RaceSocketCtrl: rider list of " + std::to_string(list.size()) + " entries dropped, " +
                     std::to_string(waitingEntries_) + " entries of earlier lists still wait");
    return;
  }
  startRoutine(DelayInstantiate(list));
}

void RaceSocketCtrl::onWhoLeaveRace(const nlohmann::json& data) {
  auto* driver = freeRide("whoLeaveRace");
  if (!driver) return;
  const std::string socketId = RoomFields::text(data, "socketId");
  driver->destroyRealPlayer(socketId);
  // The id stays known: a rider that comes back under it in this visit is not made again.
  if (contains(driver->PlayerSocketId(), socketId)) driver->destroyPlayer(socketId);
}

void RaceSocketCtrl::onRaceWillClose(const nlohmann::json&) {
  cancelInvoke(kRequstStart);
  // A connection closed by the module itself counts as no ride in rideInProgress, so this does not
  // set off a rejoin.
  socketIO.close();
}

void RaceSocketCtrl::onPkRoomInfo(const nlohmann::json& data) {
  auto* driver = lobby("pkRoomInfo");
  if (!driver) return;
  for (const nlohmann::json& room : RoomFields::dataArray(data)) driver->changeBtnState(room);
}

void RaceSocketCtrl::onCurrentRoomPlayerInfo(const nlohmann::json& data) {
  auto* driver = lobby("currentRoomPlayerInfo");
  if (!driver) return;
  for (const nlohmann::json& player : RoomFields::dataArray(data)) driver->InstantiationPlayerSheet(player);
}

void RaceSocketCtrl::onPkCanJoin(const nlohmann::json& data) {
  if (!RoomFields::flag(data, "canJoin")) return;
  if (auto* driver = lobby("pkCanJoin")) driver->showLobbyRoomPanel();
}

void RaceSocketCtrl::onPlayerJoinRoom(const nlohmann::json& data) {
  if (auto* driver = lobby("playerJoinRoom")) driver->InstantiationPlayerSheet(data);
}

void RaceSocketCtrl::onPlayerLeaveRoom(const nlohmann::json& data) {
  try {
    // The same event serves two scenes: in the lobby a player's card goes, in the race the rider
    // does. In any other scene it is ignored.
    if (ConfigP::loadSceneName == "Lobby") {
      const std::string socketId = RoomFields::text(data, "socketId");
      auto* driver = lobby("playerLeaveRoom");
      if (!driver) return;
      // The id is read before the count is lowered, so a payload that throws while being read
      // leaves the count as it was.
      --driver->currentRoomPlayerCount();
      driver->destroySheet(socketId);
    } else if (ConfigP::loadSceneName == "bikePkRoom") {
      const std::string socketId = RoomFields::text(data, "socketId");
      if (auto* driver = race("playerLeaveRoom")) driver->destroyWhoLeave(socketId);
    }
  } catch (const std::exception& e) {
    rs::Log::exception(std::string("处理房间事件失败 \"playerLeaveRoom\": ") + e.what());
  }
}

void RaceSocketCtrl::onJoinNpc(const nlohmann::json& data) {
  if (auto* driver = lobby("joinNpc")) driver->InstantiationPlayerSheet(data);
}

void RaceSocketCtrl::onGoToPk(const nlohmann::json&) {
  // A repeat while the race is loading or running would load it again and drop the riders it has.
  if (ConfigP::loadSceneName == "bikePkRoom") {
    rs::Log::warning("RaceSocketCtrl: \"goToPk\" repeated on the way to the race or in it; ignored");
    return;
  }
  // The connection and its handlers stay: the race uses the lobby's.
  ConfigP::loadSceneName = "bikePkRoom";
  rs::SceneManager::loadScene("loadingScene");
}

void RaceSocketCtrl::onPkRoomUsersInfo(const nlohmann::json& data) {
  auto* driver = race("pkRoomUsersInfo");
  if (!driver) return;
  for (const nlohmann::json& member : RoomFields::dataArray(data)) driver->InstantiationPlayer(member);
}

void RaceSocketCtrl::onPkRoomPlayerUsersInfo(const nlohmann::json& data) {
  auto* driver = race("pkRoomPlayerUsersInfo");
  if (!driver) return;
  const nlohmann::json states = RoomFields::dataArray(data);
  // The size of the whole answer goes along with each element: three states give three calls, each
  // with a count of 3, so the driver can tell when it has them all.
  const int count = static_cast<int>(states.size());
  for (const nlohmann::json& state : states) driver->obtainPlayerReadyState(state, count);
}

void RaceSocketCtrl::onGameBegin(const nlohmann::json&) {
  if (auto* driver = race("gameBegin")) driver->playCutDownAndBeginGame();
}

void RaceSocketCtrl::onChangeNpcSpeed(const nlohmann::json& data) {
  if (auto* driver = race("changeNpcSpeed")) driver->changeNpcSpeed(data);
}

void RaceSocketCtrl::onDisconnect(const nlohmann::json&) {
  // The repeated start request belongs to the lost connection. A rejoin does not restart it.
  cancelInvoke(kRequstStart);
  rs::Log::info("断开");
  beginRejoin();
}

// --- Rejoining a ride after a drop ----------------------------------------------------------------------------

RaceSocketCtrl::Ride RaceSocketCtrl::rideInProgress() {
  // A connection the module closed itself (the ride ended, the room closed, the user left) stays closed.
  if (socketIO.state() == rs::RoomState::Idle) return Ride::None;
  // The scene name changes as soon as the race starts loading, so a live driver is required as
  // well before a drop counts as one during a race.
  if (ConfigP::loadSceneName == "bikePkRoom") return drivers().race && drivers().race() ? Ride::Race : Ride::None;
  if (ConfigP::loadSceneName != "bikeRoom" && ConfigP::loadSceneName != "boatRoom") return Ride::None;
  // Before the server gave the user an id there is nobody to be again.
  if (RaceConfig::socketId == "123") return Ride::None;
  return drivers().freeRide && drivers().freeRide() ? Ride::FreeRide : Ride::None;
}

void RaceSocketCtrl::beginRejoin() {
  // A drop during a rejoin only schedules the next attempt. droppedAt_ and rejoinStep_ are kept,
  // so the window still runs from the first drop.
  if (rejoining()) return scheduleRejoin();
  const Ride ride = rideInProgress();
  if (ride == Ride::None) return;
  rejoin_ = ride;
  droppedAt_ = rs::Time::time();
  rejoinStep_ = 0;
  rs::Log::warning("RaceSocketCtrl: the room connection dropped; rejoining for up to 60 s");
  notice(ride, kReconnectingNotice);
  scheduleRejoin();
}

void RaceSocketCtrl::scheduleRejoin() {
  // The step doubles with each attempt up to kRejoinLongestDelay: at rejoinStep_ 3 it is 8 times
  // kRejoinFirstDelay, unless that is over the longest delay.
  const double step = std::min(kRejoinLongestDelay, kRejoinFirstDelay * std::pow(2.0, rejoinStep_));
  // The random factor spreads the attempts of many riders dropped at the same moment. The lower
  // bound makes the first wait exactly kRejoinFirstDelay, since the factor could only shorten it.
  const double delay = std::max(kRejoinFirstDelay, step * static_cast<double>(rs::Random::range(0.5f, 1.0f)));
  // The cap keeps the power of two bounded however many attempts are made.
  rejoinStep_ = std::min(rejoinStep_ + 1, 16);
  // Judged by when the next attempt would start: with a window of 60 s, a delay of 8 s at 55 s
  // after the drop gives up now instead of waiting first.
  if (rs::Time::time() + delay - droppedAt_ > kRejoinWindow) return stopRejoin(kGivenUpNotice);
  invoke(kRejoin, delay);
}

void RaceSocketCtrl::rejoinAfterDrop() {
  if (!rejoining()) return;
  // The ride may have ended or changed during the delay. The rejoin then stops without a notice,
  // as the ride it was about is gone.
  if (rideInProgress() != rejoin_) {
    rejoin_ = Ride::None;
    return;
  }
  rs::Log::info("RaceSocketCtrl: rejoin attempt " + std::to_string(rejoinStep_));
  // The address from ConnectSocket is kept on purpose. In a race the scene name is "bikePkRoom" by
  // now, for which pathForScene would give the boat path instead of the lobby's.
  socketIO.connect();
  OnAddEvemt();
}

void RaceSocketCtrl::finishRejoin() {
  const Ride ride = rejoin_;
  // Cleared before anything is sent, with the ride kept in a local for the message and the notice.
  // From here a new drop counts as a new one, with its own window.
  rejoin_ = Ride::None;
  cancelInvoke(kRejoin);
  // Makes onSocketId ignore the new connection's id. A free ride needs no such flag, because
  // onMySocketId already takes only the first id.
  rejoinedRace_ = ride == Ride::Race;
  send(ride == Ride::Race ? RoomPayloads::rejoinRace() : RoomPayloads::rejoinFreeRide());
  rs::Log::info("RaceSocketCtrl: the room connection is back");
  notice(ride, kReconnectedNotice);
}

// Ends the rejoin but not the ride: no driver is stopped, only the notice is shown.
void RaceSocketCtrl::stopRejoin(const char* text) {
  const Ride ride = rejoin_;
  rejoin_ = Ride::None;
  cancelInvoke(kRejoin);
  rs::Log::warning("RaceSocketCtrl: the room connection could not be made again within 60 s; the ride goes on alone");
  notice(ride, text);
}

// Uses the lookups directly, so a driver that has gone in the meantime means no notice and no
// warning. Ride::None shows nothing.
void RaceSocketCtrl::notice(Ride ride, const std::string& text) {
  if (ride == Ride::Race) {
    if (auto* driver = drivers().race ? drivers().race() : nullptr) driver->showRoomNotice(text);
  } else if (ride == Ride::FreeRide) {
    if (auto* driver = drivers().freeRide ? drivers().freeRide() : nullptr) driver->showRoomNotice(text);
  }
}
