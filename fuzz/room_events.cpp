// The room client's packet decoder with the room event handlers: the input is what a room server sends, one
// WebSocket text frame a line ("#binary N" stands for a binary frame of N bytes), handed to the controller's
// connection as its link would hand it, with a frame of the module after each. A first line "scene NAME" opens the
// connection in that scene's namespace ("bikeRoom", "boatRoom", "Lobby", or "bikePkRoom", where the race's events
// go); the default is "bikeRoom". The lobby and the race are the module's own, their scenes opened as the module
// opens them; in the free ride rooms a stand-in driver reads every field the free ride reads. A first line
// "room bikeRoom" or "room boatRoom" opens that free ride scene itself instead, whose driver, riders, rank entries
// and HUD take the free ride's events.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/rooms/RoomFields.h"
#include "platform/core/SceneManager.h"
#include "platform/net/RoomTransport.h"
#include "support/IsolatedModule.h"

namespace {

// Frames after which an input ends, and frames run after its last line (so that rider lists go on applying).
constexpr int kMaxFrames = 1200;
constexpr int kFramesAfter = 60;
constexpr std::size_t kMaxBinaryBytes = 1 << 16;

// The controller's link: it hands over the input's frames and drops what the module sends.
class FeedLink : public rs::RoomTransport {
 public:
  void open(const rs::RoomUrl&, Events events) override { events_ = std::move(events); }
  void send(std::string, bool) override {}
  void close() override { events_ = {}; }
  std::size_t queuedBytes() const override { return 0; }
  void text(std::string frame) {
    if (events_.text) events_.text(std::move(frame));
  }
  void binary(std::size_t bytes) {
    if (events_.binary) events_.binary(bytes);
  }

 private:
  Events events_;
};

class Riders : public FreeRideRoomDriver {
 public:
  void gameModelStart() override {}
  std::vector<std::string>& PlayerSocketId() override { return ids_; }
  void InstantiationRealPlayer(const nlohmann::json& data) override {
    RoomFields::integer(data, "playerPath");
    RoomFields::integer(data, "currentPoint");
    RoomFields::text(data, "nickName");
    RoomFields::text(data, "gameModel");
    RoomFields::text(data, "watchType");
    RoomFields::text(data, "avator");
  }
  void changeNetPlayerPosition(const nlohmann::json& data) override { RoomFields::number(data, "speed"); }
  void changePlayerPanelInfo(const nlohmann::json& data) override { RoomFields::number(data, "distance"); }
  void destroyRealPlayer(const std::string&) override {}
  void destroyPlayer(const std::string&) override {}

 private:
  std::vector<std::string> ids_;
};

std::vector<std::string_view> lines(std::string_view input) {
  std::vector<std::string_view> out;
  while (!input.empty()) {
    const std::size_t end = input.find('\n');
    out.push_back(input.substr(0, end));
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + 1);
  }
  return out;
}

void feed(FeedLink& link, std::string_view line) {
  constexpr std::string_view kBinary = "#binary ";
  if (line.substr(0, kBinary.size()) != kBinary) return link.text(std::string(line));
  std::size_t bytes = 0;
  std::from_chars(line.data() + kBinary.size(), line.data() + line.size(), bytes);
  link.binary(bytes % (kMaxBinaryBytes + 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string_view> frames = lines(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string scene = "bikeRoom";
  bool freeRideScene = false;
  constexpr std::string_view kScene = "scene ";
  constexpr std::string_view kRoom = "room ";
  if (!frames.empty() && frames.front().substr(0, kScene.size()) == kScene) {
    scene = std::string(frames.front().substr(kScene.size()));
    frames.erase(frames.begin());
  } else if (!frames.empty() && frames.front().substr(0, kRoom.size()) == kRoom) {
    scene = frames.front().substr(kRoom.size()) == "boatRoom" ? "boatRoom" : "bikeRoom";
    freeRideScene = true;
    frames.erase(frames.begin());
  }

  fuzz::IsolatedModule module;
  Riders riders;
  if (!freeRideScene) RaceSocketCtrl::setFreeRideDriver([&riders] { return &riders; });
  module->frame();
  RaceSocketCtrl& ctrl = RaceSocketCtrl::instance();
  auto link = std::make_shared<FeedLink>();
  ctrl.socketIO.setTransportFactory([link](const rs::RoomUrl&) { return link; });
  if (freeRideScene) {
    // The scene's driver connects when it is created.
    ConfigP::loadSceneName = scene;
    rs::SceneManager::loadScene(scene);
    module->frame();
  } else if (scene == "Lobby" || scene == "bikePkRoom") {
    // The lobby connects as it starts (the frame after the one that opens it); the race runs on the lobby's
    // connection.
    ConfigP::loadSceneName = "Lobby";
    rs::SceneManager::loadScene("Lobby");
    module->frame();
    module->frame();
    if (scene == "bikePkRoom") {
      ConfigP::loadSceneName = scene;
      rs::SceneManager::loadScene(scene);
      module->frame();
      module->frame();
    }
  } else {
    ConfigP::loadSceneName = scene;
    ctrl.ConnectSocket();
  }

  int frame = 0;
  for (std::string_view line : frames) {
    if (++frame > kMaxFrames) break;
    feed(*link, line);
    module->frame();
  }
  for (int i = 0; i < kFramesAfter; ++i) module->frame();
  // However long the lists, the entries waiting stay within the controller's bound.
  if (RaceSocketCtrl::Instance && ctrl.waitingRiderEntries() > RaceSocketCtrl::kMaxWaitingRiderEntries) std::abort();
  RaceSocketCtrl::resetForNewModule();
  return 0;
}
