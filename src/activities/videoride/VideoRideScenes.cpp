#include "activities/videoride/VideoRideScenes.h"

#include <string>
#include <vector>

#include "activities/videoride/ArInit.h"
#include "activities/videoride/VideoRideSceneAssets.h"
#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"

namespace {

constexpr const char* kReadings = "ArInit.obtainDataByApp";

}  // namespace

void registerVideoRideScenes() {
  AppToScene::setHandler(kReadings, [](const std::string& data) {
    if (ArInit::Instance) ArInit::Instance->obtainDataByApp(data);
  });
  SceneRow row = bareSceneRow("ARScene", "videoride");
  // Scene numbers 18 to 22 choose the five routes.
  for (int route = 1; route <= 5; ++route)
    row.numbers.push_back({std::to_string(17 + route), [route] { ConfigP::ARSceneType = std::to_string(route); }});
  // The video ride takes a stop that carries a reading as a reading.
  row.readings = kReadings;
  row.stop = kReadings;
  row.build = buildVideoRideScene;
  SceneCatalogue::add(std::move(row));
}
