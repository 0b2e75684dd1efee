#include "videoride/VideoRideScenes.h"

#include <string>
#include <vector>

#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"

void registerVideoRideScenes() {
  SceneRow row = bareSceneRow("ARScene", "videoride");
  // Scene numbers 18 to 22 choose the five routes.
  for (int route = 1; route <= 5; ++route)
    row.numbers.push_back({std::to_string(17 + route), [route] { ConfigP::ARSceneType = std::to_string(route); }});
  // The video ride takes a stop that carries a reading as a reading.
  row.readings = "ArInit.obtainDataByApp";
  row.stop = "ArInit.obtainDataByApp";
  SceneCatalogue::add(std::move(row));
}
