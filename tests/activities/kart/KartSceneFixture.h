// Test fixture for the kart race: a whole module that opens "PropGameScene" directly (on a chosen track and
// character, from the source tree's tables or from tables of the test's own), with the uploads captured, and
// helpers to reach the scene driver, the HUD, the karts and the sounds.
#pragma once

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

#include "activities/kart/AudioManager.h"
#include "activities/kart/CarMove.h"
#include "activities/kart/GameSceneManager.h"
#include "activities/kart/GameUIManager.h"
#include "activities/kart/PropCtrl.h"
#include "activities/kart/PropMove.h"
#include "bridge/ConfigP.h"
#include "bridge/RoadData.h"
#include "bridge/SceneData.h"
#include "kits/workout/RecordSummary.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"

namespace kart::test {

/// An equipment record: speed, calories, distance, cadence, heart rate, unit flag, turns, seconds, resistance.
inline std::string record(const std::string& speed, const std::string& distance = "0.10",
                          const std::string& heart = "120", const std::string& seconds = "0",
                          const std::string& unit = "0") {
  return speed + ",12.5," + distance + ",66," + heart + "," + unit + ",300," + seconds + ",0,0";
}

class KartSceneFixture : public ModuleFixture {
 protected:
  /// Seconds from the scene's first frame to the start of the race.
  static constexpr double kCountdown = 5.0;

  void SetUp() override {
    RecordSummary::upload = [this](const SportRecord& r) { uploads.push_back(r); };
    // The tables are read once per run; each test reads its own.
    RoadData::resetAll();
    SceneData::resetAll();
    ModuleFixture::SetUp();
  }
  void TearDown() override {
    ModuleFixture::TearDown();
    RecordSummary::upload = {};
    RoadData::resetAll();
    SceneData::resetAll();
    if (!resources.empty()) std::filesystem::remove_all(resources);
  }

  /// Restarts the module on a copy of data/ whose scene and route tables are `sceneTable` and `roadTable` (lines
  /// joined with CR LF, as the tables are written).
  void useTables(const std::vector<std::string>& sceneTable, const std::vector<std::string>& roadTable) {
    resources = dataDir.parent_path() / (dataDir.filename().string() + "-resources");
    std::filesystem::remove_all(resources);
    std::filesystem::copy(RIDESCENE_SOURCE_ROOT "/data", resources, std::filesystem::copy_options::recursive);
    write(resources / "Data/SceneData.txt", sceneTable);
    write(resources / "Data/RoadData.txt", roadTable);
    RoadData::resetAll();
    SceneData::resetAll();
    ModuleSettings settings;
    settings.resourceDir = resources.string();
    restart(settings);
  }

  /// Opens the race on track `track` with character `character`, and runs its first frame (the set-up).
  void open(int track = 0, int character = 3) {
    runFor(0.1);
    ConfigP::propSceneIndex = track;
    ConfigP::propPlayerIndex = character;
    ConfigP::loadSceneName = "PropGameScene";
    rs::SceneManager::loadScene("PropGameScene");
    module->frame();
    openedAt = now();
    module->frame();
  }
  /// Opens the race and runs to just after its start.
  void openAndStart(int track = 0, int character = 3) {
    open(track, character);
    runUntil(openedAt + kCountdown + 0.05);
  }
  /// Sends one reading and runs the frame that handles it.
  void reading(const std::string& text) {
    call("AppToScene", "obtainBleData", text);
    module->frame();
  }
  /// Runs frames until `seconds` of clock time have passed.
  void runSeconds(double seconds) { runFor(seconds); }
  void runFrames(int frames) {
    for (int i = 0; i < frames; ++i) module->frame();
  }

  static GameSceneManager& game() { return *GameSceneManager::Instance; }
  static GameUIManager& hud() { return *GameUIManager::Instance; }
  static CarMove& user() { return *game().playerCar(); }
  static CarMove& opponent(std::size_t i) { return *game().opponentCars().at(i); }
  static AudioManager& audio() { return *AudioManager::Instance; }
  static std::string text(const rs::ComponentRef<rs::Text>& widget) { return widget ? widget->text : "<none>"; }
  static bool shown(const rs::ObjectRef& object) { return object && object->activeInHierarchy(); }
  /// The sounds played, by name, in order.
  static std::vector<std::string> sounds() {
    std::vector<std::string> out;
    for (const auto& p : audio().played) out.emplace_back(nameOf(p.type));
    return out;
  }
  /// The objects under `parent` (or at the scene root) whose name starts with `prefix` and that are not going.
  static std::vector<rs::SceneObject*> objectsNamed(const std::string& prefix, rs::SceneObject* parent = nullptr);

  /// Puts `car` at `moveLen` (and `xOffset`) on the track at once, without sweeping it there.
  static void teleport(CarMove& car, float moveLen, std::optional<float> xOffset = std::nullopt) {
    car.moveLen = moveLen;
    if (xOffset) car.xOffset = *xOffset;
    car.prePos = game().GetPointByLen(moveLen, car.xOffset);
    game().followTrack(car.object(), moveLen, car.xOffset, car.prePos, car.carMoveDir, 1.0f);
    rs::Physics::resetMotion(car.object());
  }
  /// Takes every box off the track.
  void clearBoxes() {
    for (const auto& box : PropCtrl::Instance->object().children()) box->destroy();
    module->frame();
  }
  /// A box of template `kind` (0 bomb, 1 shell, 2 glove) at `d` and `lane`.
  static rs::SceneObject& boxAt(int kind, float d, float lane) {
    PropCtrl& boxes = *PropCtrl::Instance;
    rs::SceneObject& box = boxes.propList[static_cast<std::size_t>(kind)].instantiate(&boxes.object());
    box.setPosition(game().GetPointByLen(d, lane));
    return box;
  }

  /// A weapon of `kind` (0 bomb, 1 shell) standing still on the track at `moveLen` and `xOffset`.
  static rs::SceneObject& parkedWeapon(int kind, float moveLen, float xOffset) {
    rs::SceneObject& weapon = user().PropList[static_cast<std::size_t>(kind)].instantiate();
    auto* flight = weapon.getComponent<PropMove>();
    flight->speed = 0.0f;
    flight->startPosLen = moveLen;
    flight->xOffset = xOffset;
    flight->placeAtStart();
    return weapon;
  }

  double openedAt = 0.0;
  std::vector<SportRecord> uploads;
  std::filesystem::path resources;

 private:
  static void write(const std::filesystem::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : lines) out << line << "\r\n";
  }
};

inline std::vector<rs::SceneObject*> KartSceneFixture::objectsNamed(const std::string& prefix,
                                                                   rs::SceneObject* parent) {
  std::vector<rs::SceneObject*> out;
  const auto& list = parent ? parent->children() : rs::SceneManager::activeScene().roots();
  for (const auto& object : list)
    if (!object->isDestroyed() && object->activeSelf() && object->name().rfind(prefix, 0) == 0)
      out.push_back(object.get());
  return out;
}

}  // namespace kart::test
