// The ride HUD's assembly: every widget named after its field and wired, the buttons calling their actions, and
// a layout a rider can read on the 1920 × 1080 canvas.
#include "activities/ride/RideHud.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RideHudFixture.h"
#include "platform/ui/Minimap.h"

namespace ride::test {
namespace {

// Adds rectangle checks to the fixture. Rectangles are in canvas units with x and y at the
// bottom-left corner and y growing upwards, which is why the layout test expects the top strip at
// large y values.
class RideHudTest : public RideHudFixture {
 protected:
  // Edges are inclusive, so a rectangle flush with the border still counts as inside: x 1820 with
  // width 100 ends at 1920 and passes on a 1920-wide screen.
  static bool inside(const rs::Rect& inner, const rs::Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
  }
  // The comparisons are strict, so rectangles that merely touch do not overlap: one spanning x 0
  // to 100 and another starting at 100 give 100 < 100, which is false.
  static bool overlap(const rs::Rect& a, const rs::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
  }
  // The component passed in must be an rs::Widget, because the result of the cast is used without
  // a null check.
  static rs::Rect rectOf(const rs::Component* widget) { return dynamic_cast<const rs::Widget*>(widget)->canvasRect(); }
};

// No frame runs here, so the fields have to be wired by buildRideHud() itself. The lookups also
// have to reach into groups that start hidden, such as exitGameToast.
TEST_F(RideHudTest, EveryFieldIsAWidgetOnAnObjectNamedAfterIt) {
  MainCanvas& hud = buildRideHud();
  EXPECT_EQ(hud.object().name(), "Canvas");
  EXPECT_NE(hud.object().getComponent<rs::Canvas>(), nullptr);
  // Paths are relative to the Canvas object. Holding the fields as rs::Component pointers lets
  // texts, buttons and pictures share one table; a new HUD widget needs its own row to be covered.
  const std::pair<const rs::Component*, const char*> widgets[] = {
      {hud.time.get(), "UIElements/liveValues/time"},
      {hud.secondText.get(), "UIElements/liveValues/secondText"},
      {hud.playerSpeed.get(), "UIElements/liveValues/playerSpeed"},
      {hud.cadence.get(), "UIElements/liveValues/cadence"},
      {hud.calorie.get(), "UIElements/liveValues/calorie"},
      {hud.distance.get(), "UIElements/liveValues/distance"},
      {hud.heartRateValue.get(), "UIElements/liveValues/heartRate/heartRateValue"},
      {hud.kmhUnit.get(), "UIElements/liveValues/kmhUnit"},
      {hud.kmUnit.get(), "UIElements/liveValues/kmUnit"},
      {hud.firstPlayer.get(), "UIElements/rankList/firstPlayer"},
      {hud.secondPlayer.get(), "UIElements/rankList/secondPlayer"},
      {hud.thirdPlayer.get(), "UIElements/rankList/thirdPlayer"},
      {hud.fourthPlayer.get(), "UIElements/rankList/fourthPlayer"},
      {hud.fifthPlayer.get(), "UIElements/rankList/fifthPlayer"},
      {hud.muteBtn.get(), "UIElements/muteBtn"},
      {hud.bleStateBtn.get(), "UIElements/bleStateBtn"},
      {hud.toastTitle.get(), "exitGameToast/toastTitle"},
      {hud.endPanelFirstPlayer.get(), "endPanelRank/endPanelFirstPlayer"},
      {hud.endPanelSecondPlayer.get(), "endPanelRank/endPanelSecondPlayer"},
      {hud.endPanelThirdPlayer.get(), "endPanelRank/endPanelThirdPlayer"},
      {hud.endPanelFourthPlayer.get(), "endPanelRank/endPanelFourthPlayer"},
      {hud.endPanelFifthPlayer.get(), "endPanelRank/endPanelFifthPlayer"},
      {hud.recordTime.get(), "endRecordPanel/recordTime"},
      {hud.recordSpeed.get(), "endRecordPanel/recordSpeed"},
      {hud.recordCalorie.get(), "endRecordPanel/recordCalorie"},
      {hud.recordDistance.get(), "endRecordPanel/recordDistance"},
      {hud.EndKmhUnit.get(), "endRecordPanel/EndKmhUnit"},
      {hud.endKmUnit.get(), "endRecordPanel/endKmUnit"},
      {hud.endPanelPlayerAvatar.get(), "endRecordPanel/endPanelPlayerAvatar"},
      {hud.endPanelPlayerName.get(), "endRecordPanel/endPanelPlayerName"},
      {hud.TipsContent.get(), "Tips/TipsContent"},
  };
  for (const auto& [widget, path] : widgets) {
    // An assertion rather than an expectation, since the next line dereferences the widget.
    ASSERT_NE(widget, nullptr) << path;
    // Compares addresses, not names, so a field wired to a like-named object elsewhere in the tree
    // fails too.
    EXPECT_EQ(&widget->object(), hud.object().findChild(path)) << path;
  }
  const std::pair<const rs::SceneObject*, const char*> groups[] = {
      {hud.UIElements.get(), "UIElements"},           {hud.heartRate.get(), "UIElements/liveValues/heartRate"},
      {hud.exitGameToast.get(), "exitGameToast"},     {hud.endRecordPanel.get(), "endRecordPanel"},
      {hud.endPanelRank.get(), "endPanelRank"},       {hud.Tips.get(), "Tips"},
  };
  for (const auto& [group, path] : groups) EXPECT_EQ(group, hud.object().findChild(path)) << path;
}

TEST_F(RideHudTest, OnlyTheLiveHudShowsAtTheStart) {
  MainCanvas& hud = buildRideHud();
  EXPECT_TRUE(hud.UIElements->activeSelf());
  for (const rs::SceneObject* hidden : {hud.exitGameToast.get(), hud.endRecordPanel.get(), hud.endPanelRank.get(), hud.Tips.get()})
    EXPECT_FALSE(hidden->activeSelf()) << hidden->name();
  EXPECT_EQ(hud.time->text, "00:00");
  EXPECT_EQ(hud.secondText->text, "00");
  EXPECT_EQ(hud.distance->text, "0") << "an exit before any reading goes straight back";
}

// The unit is set before each build and the labels are read before any frame runs, so the choice
// must be made while the HUD is being built.
TEST_F(RideHudTest, UnitLabelsStartInTheUnitInUse) {
  const struct {
    const char* watchType;
    const char* speed;
    const char* distance;
  } cases[] = {{"0", "Km/h", "Km"}, {"1", "Mph", "Miles"}};
  for (const auto& c : cases) {
    ConfigP::watchType = c.watchType;
    MainCanvas& hud = buildRideHud();
    EXPECT_EQ(hud.kmhUnit->text, c.speed);
    EXPECT_EQ(hud.EndKmhUnit->text, c.speed);
    EXPECT_EQ(hud.kmUnit->text, c.distance);
    EXPECT_EQ(hud.endKmUnit->text, c.distance);
    // Retires this round's HUD and gives the engine a frame, so that the next round does not build
    // its canvas beside the old one.
    hud.object().destroy();
    runFrames(1);
  }
}

// Both end panels have a goBackToApp button, so buttons are looked up by full path rather than by
// name alone.
TEST_F(RideHudTest, ButtonsAreNamedAfterTheirActionsAndCallThem) {
  MainCanvas& hud = startedHud();
  const char* buttons[] = {"UIElements/showExitGame", "UIElements/muteBtn", "UIElements/changeAngle",
                           "UIElements/bleStateBtn", "exitGameToast/hideExitGame", "exitGameToast/exitScence",
                           "endPanelRank/showRecordPanal", "endPanelRank/goBackToApp", "endRecordPanel/goBackToApp"};
  for (const char* path : buttons) {
    const rs::SceneObject* object = hud.object().findChild(path);
    ASSERT_NE(object, nullptr) << path;
    const auto* button = object->getComponent<rs::Button>();
    ASSERT_NE(button, nullptr) << path;
    // Exactly one listener: a second would run the action twice for each press.
    EXPECT_EQ(button->onClick.size(), 1u) << path;
  }

  click(hud, "UIElements/showExitGame");
  EXPECT_TRUE(hud.exitGameToast->activeSelf());
  click(hud, "exitGameToast/hideExitGame");
  EXPECT_FALSE(hud.exitGameToast->activeSelf());
  // The sink keeps appending to the same list, and ElementsAre matches it whole, so earlier
  // messages must go before the click under test.
  sent.clear();
  click(hud, "UIElements/bleStateBtn");
  EXPECT_THAT(sent, ::testing::ElementsAre("connectToBle"));
  // Gives the HUD a time and a distance other than the initial "0", which stands for a ride
  // without readings, before the record panel is opened.
  hud.formatTime("120");
  hud.distance->text = "1";
  click(hud, "endPanelRank/showRecordPanal");
  EXPECT_TRUE(hud.endRecordPanel->activeSelf());
  sent.clear();
  click(hud, "endRecordPanel/goBackToApp");
  EXPECT_THAT(sent, ::testing::ElementsAre("backToApp"));
}

TEST_F(RideHudTest, ButtonsOutlivingTheirHudDoNothing) {
  MainCanvas& hud = startedHud();
  rs::Button& exit = *hud.object().findChild("UIElements/showExitGame")->getComponent<rs::Button>();
  // A copy, not a reference: the button and its listener list go away with the HUD, while the
  // copied callable can still be called afterwards.
  auto listener = exit.onClick.front();
  hud.object().destroy();
  runFrames(1);
  listener();
  // Checks the engine's log as well, because an exception that is caught and logged would not fail
  // the test by itself.
  EXPECT_EQ(countOf(rs::LogKind::Exception), 0);
}

TEST_F(RideHudTest, MinimapShowsRidersInTheIconsContainer) {
  RideHudSettings settings;
  // The corners are asymmetric, so swapped axes or swapped corners would show up in the
  // comparisons below.
  settings.mapWorldMin = {-50, -20};
  settings.mapWorldMax = {150, 80};
  MainCanvas& hud = buildRideHud(settings);
  rs::SceneObject* map = hud.object().findChild("UIElements/Minimap");
  ASSERT_NE(map, nullptr);
  auto* minimap = map->getComponent<rs::Minimap>();
  ASSERT_NE(minimap, nullptr);
  EXPECT_EQ(rs::Minimap::main(), minimap);
  EXPECT_EQ(minimap->worldMin, glm::vec2(-50, -20));
  EXPECT_EQ(minimap->worldMax, glm::vec2(150, 80));

  rs::SceneObject& rider = rs::SceneObject::create("Player 1(Clone)");
  rs::SceneObject* icon = minimap->show(rider, 1);
  ASSERT_NE(icon, nullptr);
  // path() starts at the scene root and so includes "Canvas", unlike the paths given to
  // findChild().
  EXPECT_EQ(icon->parent()->path(), "Canvas/UIElements/Minimap/MapContent/MapTexture/Icons");
}

// The overlay is built first because the resistance panel's rectangle is needed for the last group
// of checks.
TEST_F(RideHudTest, LayoutPutsLiveValuesAlongTheTopRanksInAColumnAndDialogsInTheMiddle) {
  MusicManager& music = overlay();
  MainCanvas& hud = buildRideHud();
  const rs::Rect screen{0, 0, 1920, 1080};

  // Live values: in the top strip, left to right, none overlapping another.
  const std::vector<const rs::Component*> live = {hud.time.get(), hud.secondText.get(), hud.playerSpeed.get(), hud.kmhUnit.get(),
                                                  hud.distance.get(), hud.kmUnit.get(), hud.cadence.get(), hud.calorie.get(),
                                                  hud.heartRateValue.get()};
  // Together with the screen check, a lower edge of at least 900 keeps each value within the top
  // 180 units. The list is in reading order, since each left edge must lie beyond the previous
  // one.
  for (std::size_t i = 0; i < live.size(); ++i) {
    const rs::Rect r = rectOf(live[i]);
    EXPECT_TRUE(inside(r, screen)) << live[i]->object().name();
    EXPECT_GE(r.y, 900.0f) << live[i]->object().name() << " along the top edge";
    if (i > 0) {
      EXPECT_GT(r.x, rectOf(live[i - 1]).x) << live[i]->object().name();
    }
    // Comparing only with earlier entries covers each pair once, 36 pairs for the nine values.
    for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(overlap(r, rectOf(live[j]))) << live[i]->object().name();
  }

  // Ranking: one column, best on top.
  const rs::Text* rows[] = {hud.firstPlayer.get(), hud.secondPlayer.get(), hud.thirdPlayer.get(), hud.fourthPlayer.get(), hud.fifthPlayer.get()};
  for (int k = 1; k < 5; ++k) {
    EXPECT_EQ(rectOf(rows[k]).x, rectOf(rows[0]).x);
    // A row's top edge may touch the bottom of the row above; the 0.001 absorbs float rounding.
    // With the upper row at y 500, a row at 460 with height 40 tops out at 500, which is below
    // 500.001.
    EXPECT_LT(rectOf(rows[k]).y + rectOf(rows[k]).height, rectOf(rows[k - 1]).y + 1e-3f) << k;
  }

  // Dialogs and panels: centred.
  for (const rs::SceneObject* panel : {hud.exitGameToast.get(), hud.endRecordPanel.get(), hud.endPanelRank.get()}) {
    // The panels are still hidden at this point, so their rectangles must be valid without being
    // shown. The expected centre is half of 1920 by 1080.
    const rs::Rect r = rectOf(panel->getComponent<rs::Widget>());
    EXPECT_FLOAT_EQ(r.x + r.width / 2, 960.0f) << panel->name();
    EXPECT_FLOAT_EQ(r.y + r.height / 2, 540.0f) << panel->name();
  }

  // Buttons and the map: on screen, clear of the live values, of each other and of the resistance panel.
  const rs::Rect resistance = rectOf(music.dragPanel->getComponent<rs::Widget>());
  std::vector<rs::Rect> placed;
  for (const char* path : {"UIElements/showExitGame", "UIElements/muteBtn", "UIElements/changeAngle",
                           "UIElements/bleStateBtn", "UIElements/Minimap", "UIElements/rankList"}) {
    const rs::Rect r = rectOf(hud.object().findChild(path)->getComponent<rs::Widget>());
    EXPECT_TRUE(inside(r, screen)) << path;
    EXPECT_FALSE(overlap(r, resistance)) << path;
    for (const auto* value : live) EXPECT_FALSE(overlap(r, rectOf(value))) << path << " / " << value->object().name();
    for (const rs::Rect& other : placed) EXPECT_FALSE(overlap(r, other)) << path;
    // Added only after the comparisons, as a rectangle would otherwise be found to overlap itself.
    placed.push_back(r);
  }
}

}  // namespace
}  // namespace ride::test
