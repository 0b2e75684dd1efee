// The reading rules every handler applies, on a HUD of real widgets and a workout session: texts as received, the
// heart-rate group and maximum, the unit labels, the machine's clock and the overlay's resistance panels.
#include "kits/workout/RecordRules.h"

#include <gtest/gtest.h>

#include "bridge/ConfigP.h"
#include "bridge/EquipmentRecord.h"
#include "bridge/TextFormat.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/workout/WorkoutSession.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Widgets.h"
#include "support/ModuleFixture.h"

namespace {

// Feeds comma-separated machine records through the rules and reads the outcome off real Text
// widgets, the session and two callbacks. applyAll() plays the part of a handler: one parsed
// record passes through the rules in a fixed order, and RecordTargets tells them where to write.
// State carries over between calls within a test, such as the heart maximum, the unit setting and
// the visible panels, and several tests check exactly what a later record may change.
class RecordRulesTest : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    runUntil(0.1);  // the overlay exists from the loading screen's first frame
    auto text = [](const char* name) { return &rs::SceneObject::create(name).addComponent<rs::Text>(); };
    targets.speed = text("playerSpeed");
    targets.distance = text("distance");
    targets.cadence = text("cadence");
    targets.calorie = text("calorie");
    targets.heartRateValue = text("heartRateValue");
    targets.heartRateGroup = &rs::SceneObject::create("heartRate");
    targets.session = &session;
    targets.speedUnitLabels = {text("kmhUnit"), text("EndKmhUnit")};
    targets.distanceUnitLabels = {text("kmUnit"), text("endKmUnit")};
    // The two callbacks note what the rules ask of the HUD: how often its own timer is stopped,
    // and which texts of seconds are to be shown, in order.
    targets.cancelTime = [this] { ++cancels; };
    targets.formatTime = [this](const std::string& s) { shownSeconds.push_back(s); };
  }
  // The ten fields are speed, calories, distance, cadence, heart rate, unit flag, turns, machine
  // time in seconds, and two that the resistance rule reads.
  void applyAll(const std::string& text) {
    EquipmentRecord record(text);
    ResistanceRule::apply(record);
    RecordRules::cadenceCalorieTurns(record, targets);
    RecordRules::heartRate(record, targets);
    RecordRules::units(record, targets);
    RecordRules::speedDistance(record, targets);
    RecordRules::workoutTime(record, targets);
  }
  RecordTargets targets;
  WorkoutSession session;
  int cancels = 0;
  std::vector<std::string> shownSeconds;
};

TEST_F(RecordRulesTest, TextsAreShownAsReceived) {
  applyAll("20.50,33,1.20,61,98,0,412,0,0,0");
  EXPECT_EQ(targets.speed->text, "20.50");
  EXPECT_EQ(targets.distance->text, "1.20");
  EXPECT_EQ(targets.cadence->text, "61");
  EXPECT_EQ(targets.calorie->text, "33");
  EXPECT_EQ(session.Turns, "412");
  EXPECT_EQ(targets.heartRateValue->text, "98");
}

TEST_F(RecordRulesTest, HeartRateZeroHidesTheGroupAndKeepsTheMaximum) {
  applyAll("20,1,1,60,120,0,1,0,0,0");
  EXPECT_TRUE(targets.heartRateGroup->activeSelf());
  // Zero hides the group yet leaves the maximum at 120; the 110 that follows shows the group again
  // without lowering it.
  applyAll("20,1,1,60,0,0,1,0,0,0");
  EXPECT_FALSE(targets.heartRateGroup->activeSelf());
  EXPECT_EQ(session.maxHeart, 120);
  applyAll("20,1,1,60,110,0,1,0,0,0");
  EXPECT_TRUE(targets.heartRateGroup->activeSelf());
  EXPECT_EQ(session.maxHeart, 120);
  applyAll("20,1,1,60,0,0,1,0,0,0");
  EXPECT_FALSE(targets.heartRateGroup->activeSelf());
}

TEST_F(RecordRulesTest, HeartRateThatIsNotAnIntegerStopsBeforeItsText) {
  applyAll("20,1,1,60,90,0,1,0,0,0");
  // 9x starts with a digit but is refused as a whole before the label is touched, so the 90 of the
  // previous record stays.
  EquipmentRecord bad("20,1,1,60,9x,0,1,0,0,0");
  EXPECT_THROW(RecordRules::heartRate(bad, targets), FormatError);
  EXPECT_EQ(targets.heartRateValue->text, "90");
}

TEST_F(RecordRulesTest, UnitFlagSwitchesLabelsOnlyForZeroOrOne) {
  struct Case {
    const char* flag;
    const char* watchType;
    const char* speedLabel;
    const char* distanceLabel;
  };
  // The order matters: 20 is sent while the setting is 0, and 2 and the empty flag while it is 1,
  // so these three show that the setting already in force is kept.
  const Case cases[] = {{"0", "0", "Km/h", "Km"}, {"20", "0", "Km/h", "Km"}, {"1", "1", "Mph", "Miles"},
                        {"2", "1", "Mph", "Miles"}, {"", "1", "Mph", "Miles"}};
  for (const auto& c : cases) {
    applyAll(std::string("20,1,1,60,90,") + c.flag + ",1,0,0,0");
    EXPECT_EQ(ConfigP::watchType, c.watchType) << c.flag;
    for (const auto& label : targets.speedUnitLabels) EXPECT_EQ(label->text, c.speedLabel) << c.flag;
    for (const auto& label : targets.distanceUnitLabels) EXPECT_EQ(label->text, c.distanceLabel) << c.flag;
  }
}

TEST_F(RecordRulesTest, MachineTimeTakesOverOnlyWhenNotZero) {
  applyAll("20,1,1,60,90,0,1,0,0,0");
  EXPECT_EQ(cancels, 0);
  // 3958 stops the HUD's timer once and is shown; the 0 after it neither stops the timer again nor
  // adds a text.
  applyAll("20,1,1,60,90,0,1,3958,0,0");
  applyAll("20,1,1,60,90,0,1,0,0,0");
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(shownSeconds, (std::vector<std::string>{"3958"}));
}

TEST_F(RecordRulesTest, AMachineTimeOutsideAWeekIsRefusedAndTheHudsOwnTimerGoesOn) {
  // A week is 7 * 24 * 3600 = 604800 seconds, so 604801 is the first value above the limit, and
  // 604800, tried last, is still accepted. The longer texts are logged by their length alone, and
  // 99999999999 does not even fit a 32-bit integer.
  const std::pair<const char*, const char*> cases[] = {
      {"-3600", "-3600"},           {"-1", "-1"},
      {"604801", "604801"},         {"2147483647", "(10 bytes)"},
      {"-2147483648", "(11 bytes)"}, {"99999999999", "(11 bytes)"},
  };
  for (const auto& [seconds, logs] : cases) {
    SCOPED_TRACE(seconds);
    // Earlier lines go, so the expected refusal has to come from this case.
    logLines.clear();
    applyAll(std::string("20,1,1,60,90,0,1,") + seconds + ",0,0");
    EXPECT_EQ(cancels, 0);
    EXPECT_TRUE(shownSeconds.empty());
    EXPECT_TRUE(logged(std::string("machine time refused: ") + logs));
  }
  applyAll("20,1,1,60,90,0,1,604800,0,0");
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(shownSeconds, (std::vector<std::string>{"604800"}));
}

TEST_F(RecordRulesTest, ResistancePanelsAreShownNeverHidden) {
  auto& music = MusicManager::instance();
  auto* panel = music.dragPanel.get();
  auto* controls = music.dragCtrlPanel.get();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(controls, nullptr);
  panel->setActive(false);
  controls->setActive(false);
  // With 12 and 40 in the last two fields the value panel appears showing 40 and the controls stay
  // hidden; 14 brings up the controls too; 0 hides nothing, and its 55 is not shown.
  applyAll("20,1,1,60,90,0,1,0,12,40");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_EQ(music.dragValue->text, "40");
  applyAll("20,1,1,60,90,0,1,0,14,41");
  EXPECT_TRUE(controls->activeSelf());
  applyAll("20,1,1,60,90,0,1,0,0,55");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_EQ(music.dragValue->text, "41");
  // While this flag is set an incoming value leaves the shown one alone: 70 arrives, 41 stays.
  music.isDragCtrl = true;
  applyAll("20,1,1,60,90,0,1,0,14,70");
  EXPECT_EQ(music.dragValue->text, "41");
}

}  // namespace
