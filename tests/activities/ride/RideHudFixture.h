// Test fixture for the scenery ride's HUD: a fresh engine with the shared state reset, the host's messages, the
// uploads and the picture requests captured, and helpers to build the HUD, open a ride scene and press buttons.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "activities/ride/MainCanvas.h"
#include "activities/ride/RideHud.h"
#include "activities/ride/RideScenes.h"
#include "bridge/AppToScene.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/MusicOverlay.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/RecordSummary.h"
#include "platform/core/HostChannel.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TextAsset.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace ride::test {

class RideHudFixture : public rs::test::EngineFixture {
 protected:
  struct PictureRequest {
    std::string url;
    AvatarPicture::Delivery deliver;
  };

  RideHudFixture() : previousDataRoot_(rs::TextAsset::root()) {
    resetShared();
    // The ride's catalogue rows: which scenes are rowed, where readings and stops go.
    registerRideScenes();
    rs::HostChannel::setSink([this](const std::string& message) { sent.push_back(message); });
    RecordSummary::upload = [this](const SportRecord& record) { uploads.push_back(record); };
    AvatarPicture::fetch = [this](const std::string& url, AvatarPicture::Delivery deliver) {
      pictures.push_back({url, std::move(deliver)});
    };
    rs::SceneManager::registerScene("loading", [] {});
    ConfigP::watchType = "0";
  }
  ~RideHudFixture() override {
    RecordSummary::upload = {};
    AvatarPicture::fetch = {};
    rs::TextAsset::setRoot(previousDataRoot_);
    resetShared();
  }

  /// The HUD built in the current scene, started by one frame.
  MainCanvas& startedHud() {
    MainCanvas& hud = buildRideHud();
    runFrames(1);
    return hud;
  }

  /// Loads scene `name` built as the HUD plus `more`, and runs the frame that starts it. Returns its HUD.
  MainCanvas& openScene(const std::string& name, std::function<void()> more = {}) {
    rs::SceneManager::registerScene(name, [more] {
      buildRideHud();
      if (more) more();
    });
    rs::SceneManager::loadScene(name);
    runFrames(2);
    return *MainCanvas::Instance;
  }

  /// The music and resistance overlay as the loading screen leaves it: built, music not started.
  MusicManager& overlay() {
    rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
    registerMusicOverlay();
    MusicManager& music = MusicManager::instance();
    runFrames(1);
    return music;
  }

  static rs::SceneObject& part(MainCanvas& hud, const std::string& path) {
    rs::SceneObject* found = hud.object().findChild(path);
    if (!found) throw std::runtime_error("no HUD part " + path);
    return *found;
  }
  /// Clicks the button at `path` below "Canvas", as the user would.
  static void click(MainCanvas& hud, const std::string& path) { part(hud, path).getComponent<rs::Button>()->click(); }

  int sentCount(const std::string& message) const {
    return static_cast<int>(std::count(sent.begin(), sent.end(), message));
  }

  std::vector<std::string> sent;
  std::vector<SportRecord> uploads;
  std::vector<PictureRequest> pictures;

 private:
  static void resetShared() {
    ConfigP::reset();
    RaceConfig::reset();
    AppToScene::resetState();
    AppToScene::clearHandlers();
    SceneCatalogue::clear();
    MusicManager::resetForNewModule();
  }
  std::string previousDataRoot_;
};

}  // namespace ride::test
