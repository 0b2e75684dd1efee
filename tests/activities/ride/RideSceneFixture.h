// Test fixture for the scenery ride scenes: a whole module that opens a ride scene directly, with the uploads
// captured, and helpers to reach the riders, the mover, the driver and the HUD.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "activities/ride/Init.h"
#include "activities/ride/MainCanvas.h"
#include "activities/ride/movePlayer.h"
#include "activities/ride/playCtrl.h"
#include "bridge/ConfigP.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/RecordSummary.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Animator.h"
#include "platform/ui/PathFollower.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"

namespace ride::test {

class RideSceneFixture : public ModuleFixture {
 protected:
  /// Seconds from the scene's activation to the start of the ride.
  static constexpr double kCountdown = 9.0;

  void SetUp() override {
    RecordSummary::upload = [this](const SportRecord& record) { uploads.push_back(record); };
    // Pictures are not fetched: the tests reach no server.
    AvatarPicture::fetch = [this](const std::string& url, AvatarPicture::Delivery) { pictures.push_back(url); };
    ModuleFixture::SetUp();
  }
  void TearDown() override {
    ModuleFixture::TearDown();
    RecordSummary::upload = {};
    AvatarPicture::fetch = {};
  }

  /// Opens ride scene `scene` as the router would, and runs the frame in which its objects start; `beforeStart`
  /// runs between the scene's assembly and that frame.
  void open(const std::string& scene, const std::function<void()>& beforeStart = {}) {
    runFor(0.1);
    ConfigP::loadSceneName = scene;
    rs::SceneManager::loadScene(scene);
    module->frame();
    openedAt = now();
    if (beforeStart) beforeStart();
    module->frame();
  }
  /// Opens the scene and runs to just after the countdown has started the ride.
  void openAndBegin(const std::string& scene) {
    open(scene);
    runUntil(openedAt + kCountdown + 0.05);
  }
  /// Sends one reading and runs the frame that handles it.
  void reading(const std::string& record) {
    call("AppToScene", "obtainBleData", record);
    module->frame();
  }

  static movePlayer& mover() { return *movePlayer::instance; }
  static Init& driver() { return *Init::Instance; }
  static MainCanvas& hud() { return *MainCanvas::Instance; }
  static rs::SceneObject& user() { return *mover().playerObj.get(); }
  static std::array<rs::SceneObject*, 5> riders() { return driver().riders(); }
  static std::vector<rs::SceneObject*> npcs() {
    std::vector<rs::SceneObject*> out;
    for (const auto& ref : mover().NPC) out.push_back(ref.get());
    return out;
  }
  static playCtrl& control(rs::SceneObject& rider) { return *rider.getComponent<playCtrl>(); }
  static float speedOf(const rs::SceneObject& rider) { return rider.getComponent<rs::PathFollower>()->speed(); }
  static float animatedSpeedOf(const rs::SceneObject& rider) {
    return rider.getComponent<rs::Animator>()->getFloat("Speed");
  }
  static std::string label(const rs::SceneObject& rider) {
    return rider.findChild("NickName/name")->getComponent<rs::Text>()->text;
  }
  static std::string text(const rs::Text* widget) { return widget ? widget->text : std::string("<none>"); }
  static std::string text(const rs::ComponentRef<rs::Text>& widget) { return text(widget.get()); }

  double openedAt = 0.0;
  std::vector<SportRecord> uploads;
  std::vector<std::string> pictures;
};

}  // namespace ride::test
