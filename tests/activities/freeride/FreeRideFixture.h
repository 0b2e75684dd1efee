// Test fixture for the free ride rooms: a whole module that opens a room scene against a room server the test
// chooses (the reference server, or a peer of our own), with uploads and picture downloads captured, and helpers to
// reach the driver, the HUD, the riders and their rank entries.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "activities/freeride/FreeMotionInit.h"
#include "activities/freeride/FreeMotionPlayerCtrl.h"
#include "activities/freeride/FreeMotionUICtrl.h"
#include "activities/freeride/PlayerRaceResult.h"
#include "bridge/ConfigP.h"
#include "kits/rooms/RaceSocketCtrl.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/RecordSummary.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/media/Texture.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"
#include "support/ScriptedRoom.h"

namespace freeride::test {

class FreeRideFixture : public ModuleFixture {
 protected:
  void SetUp() override {
    RecordSummary::upload = [this](const SportRecord& record) { uploads.push_back(record); };
    // Pictures come from no server: the URL is noted and, when asked, a small picture arrives at once.
    AvatarPicture::fetch = [this](const std::string& url, AvatarPicture::Delivery delivery) {
      pictures.push_back(url);
      if (deliverPictures) delivery(std::make_shared<rs::Texture>(2, 2));
    };
  }
  void TearDown() override {
    ModuleFixture::TearDown();
    room.reset();
    RecordSummary::upload = {};
    AvatarPicture::fetch = {};
  }

  /// Builds the module with the room server `roomUrl`, signs the user in and opens room `scene` with model kind
  /// `gameModel`, running the frame in which its objects start.
  void open(const std::string& scene, const std::string& roomUrl, int gameModel = 0) {
    ModuleSettings settings;
    settings.roomBaseUrl = roomUrl;
    start(settings);
    runFor(0.1);
    ConfigP::nickName = "骑手甲";
    ConfigP::avatar = "http://pictures.test/me.jpg";
    ConfigP::watchType = "0";
    RaceConfig::GameModel = gameModel;
    ConfigP::loadSceneName = scene;
    rs::SceneManager::loadScene(scene);
    module->frame();
    module->frame();
  }
  /// Opens `scene` ("bikeRoom" or "boatRoom") against a peer of our own that answers "requstStart" with "s-1", and
  /// waits for the ride; `room` is that peer and `startedAt` the clock time the ride started at.
  void rideWithPeer(const std::string& scene = "bikeRoom", int gameModel = 0) {
    room = std::make_unique<rs::test::ScriptedRoom>(scene == "bikeRoom" ? "/roadRaceRoom" : "/boatRaceRoom");
    room->answer = true;
    open(scene, room->baseUrl(), gameModel);
    ASSERT_TRUE(waitForRide());
    startedAt = now();
  }
  /// Frames paced by the wall clock until the user's rider exists.
  bool waitForRide(double seconds = 8) {
    return pump([] { return FreeMotionInit::Instance && FreeMotionInit::Instance->Mycharacter; }, seconds);
  }
  /// Sends one reading and runs the frame that handles it.
  void reading(const std::string& record) {
    call("AppToScene", "obtainBleData", record);
    module->frame();
  }

  static FreeMotionInit& driver() { return *FreeMotionInit::Instance; }
  static FreeMotionUICtrl& hud() { return *FreeMotionUICtrl::Instance; }
  static rs::SceneObject& user() { return *driver().Mycharacter.get(); }
  static std::string text(const rs::ComponentRef<rs::Text>& widget) { return widget ? widget->text : "<none>"; }
  static std::string textOf(const std::string& name) {
    const rs::SceneObject* o = rs::SceneObject::find(name);
    const auto* t = o ? o->getComponent<rs::Text>() : nullptr;
    return t ? t->text : "<none>";
  }
  static float speedOf(const rs::SceneObject& rider) { return rider.getComponent<rs::PathFollower>()->speed(); }
  static float animatedSpeedOf(const rs::SceneObject& rider) {
    return rider.getComponent<FreeMotionPlayerCtrl>()->animator->getFloat("Speed");
  }
  static FreeMotionPlayerCtrl& control(rs::SceneObject& rider) { return *rider.getComponent<FreeMotionPlayerCtrl>(); }
  /// The riders under the box of remote and computer riders.
  static std::vector<rs::SceneObject*> boxRiders(bool npc) {
    std::vector<rs::SceneObject*> out;
    for (const auto& child : driver().realPlayerBox->children())
      if (!child->isDestroyed() && child->getComponent<FreeMotionPlayerCtrl>()->isNpc == npc) out.push_back(child.get());
    return out;
  }
  static rs::SceneObject* remoteRider(const std::string& id) {
    for (rs::SceneObject* rider : boxRiders(false))
      if (control(*rider).socketId == id) return rider;
    return nullptr;
  }
  /// The rank entries in display order.
  static std::vector<PlayerRaceResult*> entries() {
    std::vector<PlayerRaceResult*> out;
    for (const auto& child : driver().RankContent->children())
      if (!child->isDestroyed()) out.push_back(child->getComponent<PlayerRaceResult>());
    return out;
  }
  static PlayerRaceResult* entryOf(const std::string& id) {
    for (PlayerRaceResult* e : entries())
      if (e->socketId == id) return e;
    return nullptr;
  }
  /// A rider object of the room as another rider announces itself ("otherInRoomModel_0").
  static std::string announce(const std::string& id, const std::string& path = "2", const std::string& point = "5",
                              const std::string& model = "0", const std::string& watchType = "0") {
    nlohmann::ordered_json o;
    o["currentPoint"] = point;
    o["playerPath"] = path;
    o["socketId"] = id;
    o["nickName"] = "rider " + id;
    o["avator"] = "http://pictures.test/" + id + ".jpg";
    o["room"] = "bikeRoom1";
    o["watchType"] = watchType;
    o["gameModel"] = model;
    return o.dump();
  }
  /// One entry of a rider list ("obtainPlayerTransform").
  static nlohmann::ordered_json listEntry(const std::string& id, const std::string& speed, const std::string& distance,
                                          const std::string& watchType = "0") {
    nlohmann::ordered_json o;
    o["socketId"] = id;
    o["speed"] = speed;
    o["distance"] = distance;
    o["gameModel"] = "0";
    o["currentPoint"] = "7";
    o["playerPath"] = "1";
    o["nickName"] = "rider " + id;
    o["watchType"] = watchType;
    o["avator"] = "";
    return o;
  }

  std::unique_ptr<rs::test::ScriptedRoom> room;
  double startedAt = 0.0;
  std::vector<SportRecord> uploads;
  std::vector<std::string> pictures;
  bool deliverPictures = false;
};

}  // namespace freeride::test
