// The scene catalogue as the module fills it: one row per scene, the host's numbers unique, the machine each
// scene is ridden on, the default routing, and rows that replace or collide.
#include "bridge/SceneCatalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "support/ModuleFixture.h"

namespace {

// Adds nothing to the module fixture; the name groups these tests.
class SceneCatalogueTest : public ModuleFixture {};

TEST_F(SceneCatalogueTest, EveryHostNumberOpensOneSceneThroughTheLoadingScreen) {
  std::set<std::string> numbers;
  for (const SceneRow& row : SceneCatalogue::rows()) {
    for (const SceneNumber& n : row.numbers) {
      // insert reports false in `second` when the number is already in the set, that is, when an
      // earlier row or entry has claimed it.
      EXPECT_TRUE(numbers.insert(n.number).second) << n.number << " opens two scenes";
      EXPECT_EQ(row.entry, SceneEntry::Host) << row.scene;
      EXPECT_FALSE(row.activity.empty()) << row.scene;
      EXPECT_TRUE(row.build) << row.scene;
    }
  }
  std::set<std::string> expected;
  // The host's numbers run from 1 to 22 without 5 and 9, twenty in all. Comparing whole sets
  // catches a missing number as well as an extra one.
  for (int n = 1; n <= 22; ++n)
    if (n != 5 && n != 9) expected.insert(std::to_string(n));
  EXPECT_EQ(numbers, expected);
}

TEST_F(SceneCatalogueTest, RowingScenesAreTheBoatsAndTheirVrHome) {
  // Checked against each row in both directions: a listed scene has to be rowed, and a scene
  // outside the list must not be.
  const std::set<std::string> rowed = {"boat1", "boat2", "boat3", "boat4", "boat5", "boatRoom", "VRBoatHome"};
  for (const SceneRow& row : SceneCatalogue::rows())
    EXPECT_EQ(row.rowing(), rowed.contains(row.scene)) << row.scene;
  EXPECT_FALSE(SceneCatalogue::isRowing("no such scene"));
}

TEST_F(SceneCatalogueTest, ScenesWithoutAHandlerOfTheirOwnTakeTheDefaultRouting) {
  // Readings and stop are looked up separately. PropGameScene has its own readings handler but the
  // default stop, boat5 has a readings handler and no stop, and the two spellings of loading have
  // neither, while an unknown name gets both defaults.
  const struct {
    const char* scene;
    const char* readings;
    const char* stop;
  } cases[] = {
      {"Lobby", "movePlayer.obtainDataByApp", "MainCanvas.exitScence"},
      {"PropLobby", "movePlayer.obtainDataByApp", "MainCanvas.exitScence"},
      {"AppLoading", "movePlayer.obtainDataByApp", "MainCanvas.exitScence"},
      {"an unknown scene", "movePlayer.obtainDataByApp", "MainCanvas.exitScence"},
      {"PropGameScene", "movePlayerProp.obtainDataByApp", "MainCanvas.exitScence"},
      {"loading", "", ""},
      {"Loading", "", ""},
      {"boat5", "fishGameCtrl.obtainDataByApp", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SceneCatalogue::readingsHandler(c.scene), c.readings) << c.scene;
    EXPECT_EQ(SceneCatalogue::stopHandler(c.scene), c.stop) << c.scene;
  }
}

TEST_F(SceneCatalogueTest, ARowReplacesTheRowOfItsSceneAndANumberTakenElsewhereIsRefused) {
  const std::size_t before = SceneCatalogue::rows().size();
  SceneRow row;
  row.scene = "bike1";
  row.activity = "test";
  // The row is still added when one of its numbers is refused: "12" leads to the new row
  // afterwards, while "1" stays with boat5.
  row.numbers = {{"12", {}}, {"1", {}}};  // "1" opens the fishing game
  row.readings = "test.readings";
  SceneCatalogue::add(row);
  // The count is unchanged because bike1 already had a row, which the new one replaces.
  EXPECT_EQ(SceneCatalogue::rows().size(), before);
  EXPECT_EQ(SceneCatalogue::forNumber("12")->activity, "test");
  EXPECT_EQ(SceneCatalogue::forNumber("1")->scene, "boat5");
  EXPECT_EQ(SceneCatalogue::readingsHandler("bike1"), "test.readings");
  EXPECT_TRUE(logged("scene number 1 already opens another scene"));
}

}  // namespace
