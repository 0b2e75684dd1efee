// Test fixture for the video ride: a whole module on a resource folder whose route table the test may replace, the
// uploads captured, a real film made at test time, and the scene "ARScene" opened as the router would open it.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "activities/videoride/ArCanvas.h"
#include "activities/videoride/ArInit.h"
#include "activities/videoride/ArPlayerMove.h"
#include "bridge/ArRoadData.h"
#include "bridge/ConfigP.h"
#include "kits/workout/AvatarPicture.h"
#include "kits/workout/RecordSummary.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/media/VideoPlayer.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"
#include "support/TestFilms.h"

namespace videoride::test {

/// A straight route along +z of `points` points `spacing` metres apart, rising `rise` metres per point, filmed at
/// `speed` metres per second: its "Position" and "SpeedList" cells.
inline std::pair<std::string, std::string> straightRoute(int points, float spacing, float rise,
                                                         const std::string& speed) {
  std::string position, speeds;
  for (int i = 0; i < points; ++i) {
    if (i > 0) {
      position += "^";
      speeds += "^";
    }
    position += "0*" + std::to_string(10.0f + rise * i) + "*" + std::to_string(spacing * i);
    speeds += speed;
  }
  return {position, speeds};
}

/// A fresh copy at `folder` of the module's text resources (tables, songs, names), for a test to change.
inline void copyResources(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* part : {"Data", "Music", "Names"})
    std::filesystem::copy(RIDESCENE_SOURCE_ROOT "/data/" + std::string(part), folder / part,
                          std::filesystem::copy_options::recursive);
}

class VideoRideFixture : public ModuleFixture {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<rs::test::FilmFolder>();
    rs::test::FilmSpec spec;
    spec.frames = 200;  // 20 s
    film = folder->makeFilm("route.mp4", spec);
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    RecordSummary::upload = [this](const SportRecord& record) { uploads.push_back(record); };
    AvatarPicture::fetch = [](const std::string&, AvatarPicture::Delivery) {};
    resources = std::filesystem::temp_directory_path() / ("ridescene-video-data-" + std::to_string(::getpid()) + "-" +
                                                           std::to_string(counter++));
    copyResources(resources);
    ArRoadData::resetAll();
    ModuleSettings settings;
    settings.resourceDir = resources.string();
    start(settings);
  }
  void TearDown() override {
    ModuleFixture::TearDown();
    ArRoadData::resetAll();
    RecordSummary::upload = {};
    AvatarPicture::fetch = {};
    std::filesystem::remove_all(resources);
  }

  /// Replaces the route table with the header and `rows` ("id,note,type,position,speeds" each).
  void routeTable(const std::vector<std::string>& rows) {
    std::string text = "Id,Note,Type,Position,SpeedList\r\n";
    for (const auto& row : rows) text += row + "\r\n";
    std::ofstream(resources / "Data" / "Vector3Data.txt", std::ios::binary) << text;
    ArRoadData::resetAll();
  }

  /// Opens "ARScene" on route `route` with the film at `video`, and runs the frame in which its objects start.
  void open(const std::string& route, const std::string& video) {
    runFor(0.1);
    ConfigP::localVideo = video;
    ConfigP::ARSceneType = route;
    ConfigP::loadSceneName = "ARScene";
    rs::SceneManager::loadScene("ARScene");
    module->frame();
    module->frame();
  }
  /// Opens the scene with the test film and waits (wall clock) until the film plays and the ride has begun.
  void openAndBegin(const std::string& route = "3") {
    open(route, film.string());
    ASSERT_TRUE(pump([] { return ArInit::Instance && ArInit::Instance->GameIsStart; })) << "the ride did not begin";
  }
  void reading(const std::string& record) {
    call("AppToScene", "obtainBleData", record);
    module->frame();
  }

  static ArInit& driver() { return *ArInit::Instance; }
  static ArCanvas& hud() { return *ArCanvas::Instance; }
  static rs::VideoPlayer& player() { return *driver().videoPlayer.get(); }
  static ArPlayerMove& user() { return *driver().playerCarTrans->getComponent<ArPlayerMove>(); }
  static std::vector<ArPlayerMove*> computerRiders() {
    std::vector<ArPlayerMove*> out;
    for (ArPlayerMove* m : ArPlayerMove::all())
      if (!m->isPlayer) out.push_back(m);
    return out;
  }
  static std::string text(const rs::ComponentRef<rs::Text>& widget) { return widget ? widget->text : "<none>"; }
  static bool active(const rs::ObjectRef& object) { return object && object->activeInHierarchy(); }
  int count(const std::string& message) const { return static_cast<int>(timesOf(message).size()); }

  std::vector<SportRecord> uploads;
  std::filesystem::path resources;
  static inline int counter = 0;
  static inline std::unique_ptr<rs::test::FilmFolder> folder;
  static inline std::filesystem::path film;
};

}  // namespace videoride::test
