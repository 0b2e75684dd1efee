// The head-to-head race and its lobby: one race frame on the room owner's device with 5 and with 32 riders racing
// (the owner sets the computer riders' speeds every second, the standings run every physics step), and the lobby
// with 100 room buttons taking one "pkRoomInfo" of 100 rooms, from the frame off the link to the last button.
// Goals: a race frame with 5 riders at most 5 µs, with 32 riders at most 25 µs; the room list at most 200 µs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "activities/race/LobbyBroadMessage.h"
#include "activities/race/LobbyRoomLink.h"
#include "activities/race/lobbyRoomItem.h"
#include "activities/race/pkBikeManCtrl.h"
#include "activities/race/pkInit.h"
#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "kits/workout/AvatarPicture.h"
#include "module/Module.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/net/RoomTransport.h"
#include "platform/physics/Physics.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"

namespace {

// Frames after which the riders go back to their start, well before the fastest reaches the line.
constexpr int kFramesPerHeat = 1200;

ModuleSettings benchSettings(const char* folder) {
  ModuleSettings settings;
  settings.dataDir = (std::filesystem::temp_directory_path() / folder).string();
  settings.resourceDir = RIDESCENE_SOURCE_ROOT "/data";
  settings.roomBaseUrl = "ws://127.0.0.1:1";
  return settings;
}

nlohmann::json member(int k) {
  const bool user = k == 0;
  const std::string id = user ? "me" : "npc" + std::to_string(k);
  return {{"socketId", id}, {"isNpc", user ? "false" : "True"}, {"nickName", "骑手" + std::to_string(k)},
          {"accountId", std::to_string(k)}, {"avatar", ""}};
}

void backToStart(pkInit& race) {
  for (const auto& child : race.PlayerBox->children()) {
    auto* rider = child->getComponent<pkBikeManCtrl>();
    auto* follower = child->getComponent<rs::PathFollower>();
    if (!rider || !follower) continue;
    follower->setRoute(follower->route(), 1);
    rs::Physics::resetMotion(*child);
    rider->crossRankPanle = 0;
    rider->RankCheckPonintList.clear();
  }
}

// One frame of a running race at 60 frames a second (five physics steps in six frames) on the room owner's device:
// the user rides at a record's speed, the computer riders at speeds the device draws every second.
void BM_PkRaceFrame(benchmark::State& state) {
  AvatarPicture::fetch = [](const std::string&, AvatarPicture::Delivery) {};
  Module module(benchSettings("ridescene-bench-race-frame"));
  module.runUntil(0.1);
  ConfigP::socketId = "me";
  ConfigP::loadSceneName = "bikePkRoom";
  rs::SceneManager::loadScene("bikePkRoom");
  module.frame();
  module.frame();
  pkInit& race = *pkInit::Instance;
  const int riders = static_cast<int>(state.range(0));
  for (int k = 0; k < riders; ++k) race.InstantiationPlayer(member(k));
  module.frame();
  race.showPlayerCamera();
  module.call("AppToScene", "obtainBleData", "30.0,10.0,1.00,70,120,0,100,0,0,0");
  module.frame();
  module.frame();
  int frames = 0;
  for (auto _ : state) {
    module.frame();
    if (++frames % kFramesPerHeat != 0) continue;
    state.PauseTiming();
    backToStart(race);
    state.ResumeTiming();
  }
  state.counters["riders"] = riders;
  state.counters["finished"] = static_cast<double>(race.arrivedPeopleInfo.size());
  AvatarPicture::fetch = {};
}
BENCHMARK(BM_PkRaceFrame)->Arg(5)->Arg(32)->Unit(benchmark::kMicrosecond);

// The controller's link in the lobby: it hands over the frames the benchmark gives and drops what the module sends.
class FeedLink : public rs::RoomTransport {
 public:
  void open(const rs::RoomUrl&, Events events) override { events_ = std::move(events); }
  void send(std::string, bool) override {}
  void close() override { events_ = {}; }
  std::size_t queuedBytes() const override { return 0; }
  void text(std::string frame) {
    if (events_.text) events_.text(std::move(frame));
  }

 private:
  Events events_;
};

void addRoomButton(rs::SceneObject& list, const std::string& room) {
  rs::SceneObject& entry = rs::SceneObject::create(room, &list);
  entry.addComponent<lobbyRoomItem>().roomName = room;
  rs::SceneObject& button = rs::SceneObject::create("Button", &entry);
  button.addComponent<rs::Image>();
  rs::SceneObject::create("Text", &button).addComponent<rs::Text>();
}

/// Opens the lobby (its connection on `link` when given), fills its room list up to 100 buttons, and returns the
/// "data" of a "pkRoomInfo" that names each of them.
std::string lobbyOfHundredRooms(Module& module, const std::shared_ptr<FeedLink>& link) {
  module.runUntil(0.1);
  if (link) RaceSocketCtrl::instance().socketIO.setTransportFactory([link](const rs::RoomUrl&) { return link; });
  ConfigP::loadSceneName = "Lobby";
  rs::SceneManager::loadScene("Lobby");
  module.frame();
  module.frame();
  rs::SceneObject& list = *LobbyBroadMessage::Instance->RoomContent;
  for (int k = static_cast<int>(list.childCount()); k < 100; ++k) addRoomButton(list, "benchRoom" + std::to_string(k));
  nlohmann::json rooms = nlohmann::json::array();
  for (int k = 0; k < 100; ++k)
    rooms.push_back({{"roomName", k < 4 ? "raceRoom" + std::to_string(k + 1) : "benchRoom" + std::to_string(k)},
                     {"playerCount", std::to_string(k % 6)}, {"isAllowIn", k % 2 == 0}});
  return rooms.dump();
}

// The lobby with 100 room buttons takes one "pkRoomInfo" of 100 rooms: the frame off the link (decoded by the room
// client), its "data" read a second time, and each room's state handed to the buttons.
void BM_LobbyRoomInfo(benchmark::State& state) {
  Module module(benchSettings("ridescene-bench-lobby"));
  auto link = std::make_shared<FeedLink>();
  const std::string rooms = lobbyOfHundredRooms(module, link);
  link->text(R"(0{"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
  link->text(R"(40/PKRoom,{"sid":"me"})");
  module.frame();
  const std::string frame = "42/PKRoom," + nlohmann::json::array({"pkRoomInfo", {{"data", rooms}}}).dump();
  rs::SceneObject& list = *LobbyBroadMessage::Instance->RoomContent;
  for (auto _ : state) {
    link->text(frame);
    module.frame();
  }
  auto* last = list.child(99)->getComponent<lobbyRoomItem>();
  state.counters["buttons"] = static_cast<double>(list.childCount());
  state.counters["lastCount"] = last ? last->roomCount : -1;
}
BENCHMARK(BM_LobbyRoomInfo)->Unit(benchmark::kMicrosecond);

// The same list with its frame decoded already (the room client's share left out): the lobby's own handling.
void BM_LobbyRoomInfoHandling(benchmark::State& state) {
  Module module(benchSettings("ridescene-bench-lobby-handling"));
  const nlohmann::json event = {{"data", lobbyOfHundredRooms(module, nullptr)}};
  LobbyRoomDriver* lobby = LobbyRoomLink::live();
  for (auto _ : state)
    for (const nlohmann::json& room : RoomFields::dataArray(event)) lobby->changeBtnState(room);
}
BENCHMARK(BM_LobbyRoomInfoHandling)->Unit(benchmark::kMicrosecond);

// The lobby's frame alone (the showroom camera, the cards' fixed step), to tell the room list's share.
void BM_LobbyFrame(benchmark::State& state) {
  Module module(benchSettings("ridescene-bench-lobby-frame"));
  module.runUntil(0.1);
  ConfigP::loadSceneName = "Lobby";
  rs::SceneManager::loadScene("Lobby");
  module.frame();
  module.frame();
  for (auto _ : state) module.frame();
}
BENCHMARK(BM_LobbyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
