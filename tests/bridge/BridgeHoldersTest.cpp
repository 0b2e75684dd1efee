// The persistent holders, the in-module loading screen and the routine runner.
#include <filesystem>
#include <fstream>

#include "bridge/AppToScene.h"
#include "bridge/BridgeScenes.h"
#include "bridge/ConfigP.h"
#include "bridge/FlutterManager.h"
#include "bridge/RoutineRunner.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/SceneData.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "support/ModuleFixture.h"

namespace {

class BridgeHoldersTest : public ModuleFixture {};

TEST_F(BridgeHoldersTest, TheHostBridgeHolderAndItsResourceOutliveSceneLoads) {
  runUntil(0.1);
  rs::SceneObject* holder = rs::SceneObject::find("FlutterManager");
  ASSERT_NE(holder, nullptr);
  EXPECT_TRUE(holder->isPersistent());
  EXPECT_NE(holder->findChild("FlutterManager(Clone)/HostView"), nullptr);
  EXPECT_EQ(FlutterManager::Instance->et, 1);
  rs::SceneManager::loadScene("AppLoading");
  runFor(0.1);
  // Comparing the pointer with the one found earlier shows that the same object survived, not that
  // a new one was built under the same name.
  EXPECT_EQ(rs::SceneObject::find("FlutterManager"), holder);
  EXPECT_EQ(&FlutterManager::instance(), FlutterManager::Instance);
}

TEST_F(BridgeHoldersTest, TheInModuleLoadingScreenLoadsTheChosenScene) {
  runUntil(0.1);
  ConfigP::loadSceneName = "bike2";
  rs::SceneManager::loadScene("loadingScene");
  runFor(0.05);
  EXPECT_EQ(activeScene(), "loadingScene");
  runFor(8);
  // Reads the last scene recorded rather than the active one, so the chosen scene must be the
  // latest to have been loaded.
  EXPECT_EQ(scenes.back(), "bike2");
}

TEST_F(BridgeHoldersTest, EverySceneTheModuleKnowsLoadsWithItsBridgeObject) {
  runUntil(0.1);
  std::vector<std::string> names;
  for (const SceneRow& row : SceneCatalogue::rows())
    if (row.build) names.push_back(row.scene);
  // Guards the loop below: with an empty or shortened catalogue it would pass without testing
  // much.
  ASSERT_GE(names.size(), 20u);
  for (const auto& name : names) {
    ASSERT_TRUE(rs::SceneManager::loadScene(name)) << name;
    runFor(0.05);
    EXPECT_EQ(activeScene(), name);
    rs::SceneObject* bridge = rs::SceneObject::find("AppToScene");
    ASSERT_NE(bridge, nullptr) << name;
    EXPECT_NE(bridge->getComponent<AppToScene>(), nullptr) << name;
  }
}

// The counter is held by reference across the wait, so it must outlive the routine. The caller's
// local does, as the test runs the routine to its end.
rs::Routine twoSteps(int& steps) {
  ++steps;
  co_await rs::waitSeconds(1.0);
  ++steps;
}

TEST_F(BridgeHoldersTest, TheRoutineRunnerRunsToTheEndThenRemovesItsObject) {
  runUntil(0.1);
  int steps = 0;
  RoutineRunner::DestroyWhenComplete(twoSteps(steps), true);
  // No frame has run yet, so the routine's first part runs inside the call, up to its first wait.
  EXPECT_EQ(steps, 1);
  rs::SceneObject* runner = rs::SceneObject::find("RoutineRunner");
  ASSERT_NE(runner, nullptr);
  EXPECT_TRUE(runner->isPersistent());
  rs::SceneManager::loadScene("AppLoading");
  runFor(0.5);
  EXPECT_NE(rs::SceneObject::find("RoutineRunner"), nullptr) << "a persistent runner survives the scene load";
  // Together with the 0.5 s before, this makes 1.2 s and passes the 1 s wait. The second step has
  // then run and the runner's object is gone.
  runFor(0.7);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(rs::SceneObject::find("RoutineRunner"), nullptr);
}

}  // namespace

namespace {

// The first lookup loads and caches the shipped table. The restart must drop that cache, or track
// 2 would still be RedCanyon.
TEST_F(BridgeHoldersTest, ANewModuleReadsTheDataTablesOfItsOwnResourceFolder) {
  EXPECT_EQ(SceneData::Instance().GetSceneName(2), "RedCanyon");
  // A second resource folder whose scene table names another surrounding for track 2.
  const std::filesystem::path resources = dataDir / "resources";
  std::filesystem::copy(RIDESCENE_SOURCE_ROOT "/data", resources, std::filesystem::copy_options::recursive);
  // Replaces the copied table. The temporary stream closes at the end of the statement, so the
  // file is complete before the module restarts.
  std::ofstream(resources / "Data/SceneData.txt", std::ios::binary)
      << "Id,SceneName,PathModelName,PathId\r\n2,FrozenLake,CanyonRoad,2\r\n";
  ModuleSettings settings;
  settings.resourceDir = resources.string();
  restart(settings);
  EXPECT_EQ(SceneData::Instance().GetSceneName(2), "FrozenLake");
}

}  // namespace
