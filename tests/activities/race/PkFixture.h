// Test fixture for the race lobby and the head-to-head race: a whole module whose room server is a peer of our own
// on "/PKRoom" (every frame the module sends is read back, and the test sends the room events), avatars fetched by
// a fake that notes each URL, and helpers to open the lobby or the race and to reach their parts.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/race/pkInit.h"
#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/workout/AvatarPicture.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"
#include "support/PeerProcess.h"
#include "support/ScriptedRoom.h"

namespace pk::test {

/// An equipment record: speed, calories, distance, cadence, heart rate, unit flag, turns, seconds, resistance.
inline std::string record(const std::string& speed, const std::string& seconds = "0", const std::string& heart = "120",
                          const std::string& unit = "0") {
  return speed + ",12.5,0.80,66," + heart + "," + unit + ",300," + seconds + ",0,0";
}

/// One room member of "pkRoomUsersInfo".
inline nlohmann::json member(const std::string& id, bool npc, const std::string& name = {}) {
  return {{"socketId", id},
          {"isNpc", npc ? "True" : "false"},
          {"nickName", name.empty() ? "骑手" + id : name},
          {"accountId", "acc-" + id},
          {"avatar", "http://pictures.test/" + id + ".jpg"}};
}

/// A JSON text {"data": "<the JSON text of `list`>"}, as the list events carry their arrays.
inline std::string dataOf(const nlohmann::json& list) { return nlohmann::json{{"data", list.dump()}}.dump(); }

class PkFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    AvatarPicture::fetch = [this](const std::string& url, AvatarPicture::Delivery) { avatars.push_back(url); };
    ModuleSettings settings;
    settings.roomBaseUrl = room.baseUrl();
    start(settings);
    ConfigP::socketId = "me";
    ConfigP::pkRoomName = "raceRoom1";
    ConfigP::accountId = "10086";
    ConfigP::nickName = "骑行者小王";
    ConfigP::avatar = "http://pictures.test/me.jpg";
  }
  void TearDown() override {
    ModuleFixture::TearDown();
    AvatarPicture::fetch = {};
  }

  /// Opens the lobby and waits until its connection is open.
  void openLobby() {
    ConfigP::loadSceneName = "Lobby";
    rs::SceneManager::loadScene("Lobby");
    module->frame();
    ASSERT_TRUE(pump([] { return RaceSocketCtrl::Instance && RaceSocketCtrl::Instance->socketIO.connected(); }));
  }
  /// Opens the race on the lobby's connection, as "goToPk" does without the loading screen, and runs its first
  /// frame (the scene start).
  void openRace() {
    openLobby();
    ConfigP::loadSceneName = "bikePkRoom";
    rs::SceneManager::loadScene("bikePkRoom");
    module->frame();
    module->frame();
    openedAt = now();
  }
  /// The race's riders in `members`, handed to the driver as the room's answer does.
  static void riders(const std::vector<nlohmann::json>& members) {
    for (const auto& m : members) pkInit::Instance->InstantiationPlayer(m);
  }
  /// Runs the network without advancing the clock until `done` holds: frames sent go out, events that came in are
  /// handled.
  bool settle(const std::function<bool()>& done, double seconds = 5) {
    return rs::test::pollUntil(rs::Engine::get().network(), done, seconds);
  }
  /// Payloads (the JSON text as it went out) of every `event` the module sent on connection `connection`.
  std::vector<std::string> sent(const std::string& event, int connection = 0) const {
    std::vector<std::string> out;
    const std::string head = "[\"" + event + "\",";
    for (const std::string& frame : room.frames(connection)) {
      const auto at = frame.find(head);
      if (at == std::string::npos) continue;
      std::string payload = frame.substr(at + head.size());
      payload.pop_back();
      out.push_back(payload);
    }
    return out;
  }
  /// Waits (network only) until `count` frames of `event` went out; true when they did.
  bool sentCount(const std::string& event, std::size_t count, int connection = 0) {
    return settle([&] { return sent(event, connection).size() >= count; }, 3) && sent(event, connection).size() == count;
  }
  /// Sends a room event and waits (network only) until `done` holds.
  bool deliver(const std::string& event, const std::string& data, const std::function<bool()>& done) {
    room.send(event, data);
    return settle(done);
  }

  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) module->frame();
  }
  /// Log lines of `kind` that contain `part`.
  int countOf(rs::LogKind kind, const std::string& part) const {
    int n = 0;
    for (const auto& [line, k] : logLines) n += k == kind && line.find(part) != std::string::npos;
    return n;
  }

  static rs::SceneObject* find(const std::string& path) {
    for (const auto& root : rs::SceneManager::activeScene().roots()) {
      if (root->name() == path) return root.get();
      const std::string head = root->name() + "/";
      if (path.rfind(head, 0) == 0)
        if (rs::SceneObject* o = root->findChild(path.substr(head.size()))) return o;
      if (rs::SceneObject* o = root->findChild(path)) return o;
    }
    return nullptr;
  }
  static std::string text(const rs::ComponentRef<rs::Text>& widget) { return widget ? widget->text : "<none>"; }
  static std::string textAt(const std::string& path) {
    rs::SceneObject* o = find(path);
    auto* t = o ? o->getComponent<rs::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static bool shown(const rs::ObjectRef& object) { return object && object->activeInHierarchy(); }

  rs::test::ScriptedRoom room{"/PKRoom"};
  std::vector<std::string> avatars;
  double openedAt = 0.0;
};

}  // namespace pk::test
