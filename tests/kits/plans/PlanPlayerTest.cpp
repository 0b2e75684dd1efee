// Playing a plan in a ride: the levels asked for at each step's start and every 10 s of a ramp, the user's bias,
// machines that take no levels, the text events, the end of the ride, and the slope mode beside it.
#include "kits/plans/PlanPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "bridge/AppToScene.h"
#include "bridge/EquipmentRecord.h"
#include "kits/overlay/ButtonPressed.h"
#include "kits/overlay/MusicManager.h"
#include "kits/overlay/MusicOverlay.h"
#include "kits/overlay/ResistanceRule.h"
#include "kits/plans/PlanFile.h"
#include "kits/plans/RiderResistance.h"
#include "kits/plans/SlopeResistance.h"
#include "kits/workout/HudLayout.h"
#include "platform/core/HostChannel.h"
#include "platform/core/TextAsset.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace {

// 20 s steady at half FTP, a 30 s ramp from half FTP to FTP, 10 s at 120 %: levels 25; 25, 33, 42; 60.
const char* kPlan = R"(<workout_file><name>Test plan</name><workout>
  <SteadyState Duration="20" Power="0.5" Cadence="90"><textevent timeoffset="5" message="Settle in"/></SteadyState>
  <Ramp Duration="30" PowerLow="0.5" PowerHigh="1.0"/>
  <SteadyState Duration="10" Power="1.2"/>
</workout></workout_file>)";

struct Sent {
  double at;
  std::string message;
};

class PlanPlayerTest : public rs::test::EngineFixture {
 protected:
  PlanPlayerTest() : previousRoot_(rs::TextAsset::root()) {
    rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
    MusicManager::resetForNewModule();
    PlanPlayer::resetForNewModule();
    AppToScene::clearHandlers();
    PlanPlayer::registerHostOperation();
    registerMusicOverlay();
    rs::HostChannel::setSink([this](const std::string& m) { sent.push_back({rs::Time::time(), m}); });
    overlay = &MusicManager::instance();
    runUntil(1.0);
    reading("14");
    canvas = &rs::SceneObject::create("Canvas");
    canvas->addComponent<rs::Canvas>();
    rs::SceneObject& live = HudLayout::stretched("UIElements", *canvas);
    notice = HudLayout::notice(*canvas);
    record = HudLayout::recordPanel(*canvas, [] {});
    player = &PlanPlayer::attach(*canvas, {live, notice, record.panel}, [this] { return riding; });
    player->onStepBegan = [this](const std::string& note) { notes.push_back(note); };
  }
  ~PlanPlayerTest() override {
    RiderResistance::reset();
    PlanPlayer::resetForNewModule();
    AppToScene::clearHandlers();
    rs::TextAsset::setRoot(previousRoot_);
  }

  /// A reading whose field 8 is `indicator`.
  void reading(const char* indicator) {
    ResistanceRule::apply(EquipmentRecord(std::string("20,1,1,80,120,0,10,0,") + indicator + ",30"));
  }
  /// Starts the ride now, with `plan` handed over before it.
  double rideWith(const char* plan) {
    PlanPlayer::handOver(PlanFile::parse(plan));
    riding = true;
    const double start = rs::Time::time();
    engine().frame();
    return start;
  }
  /// The levels asked for, each with its time from `start`, rounded to the frame.
  std::vector<std::pair<int, int>> levelsSince(double start) const {
    std::vector<std::pair<int, int>> out;
    for (const Sent& s : sent)
      if (s.message.rfind("changeDrag@", 0) == 0)
        out.push_back({static_cast<int>(std::lround(s.at - start)), std::stoi(s.message.substr(11))});
    return out;
  }
  std::string textOf(const char* name) const {
    const rs::SceneObject* o = canvas->findChild(name);
    if (!o) {
      std::vector<rs::Text*> texts;
      canvas->getComponentsInChildren(texts);
      for (rs::Text* t : texts)
        if (t->object().name() == name) return t->text;
      return "(none)";
    }
    return o->getComponent<rs::Text>()->text;
  }

  MusicManager* overlay = nullptr;
  rs::SceneObject* canvas = nullptr;
  NoticeParts notice;
  RecordPanel record;
  PlanPlayer* player = nullptr;
  bool riding = false;
  std::vector<Sent> sent;
  std::vector<std::string> notes;

 private:
  std::string previousRoot_;
};

using Levels = std::vector<std::pair<int, int>>;

TEST_F(PlanPlayerTest, AsksForEachStepsLevelAtItsStartAndEveryTenSecondsOfARamp) {
  const double start = rideWith(kPlan);
  runUntil(start + 75.0);
  EXPECT_EQ(levelsSince(start), (Levels{{0, 25}, {20, 25}, {30, 33}, {40, 42}, {50, 60}}));
  // The ride after the last step begins a lap without a note.
  EXPECT_EQ(notes, (std::vector<std::string>{"稳定 0:20 50% FTP 阻力 25", "渐变 0:30 50%→100% FTP 阻力 25→50",
                                             "稳定 0:10 120% FTP 阻力 60", ""}));
  // The plan is over after its last step: nothing more goes out, and the ride goes on.
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(player->stepsCompleted(), 3);
  EXPECT_EQ(textOf("planSummary"), "训练计划 Test plan  完成 3/3 段");
}

TEST_F(PlanPlayerTest, ThePanelShowsTheStepItsTargetsTimeLeftAndTheNextStep) {
  const double start = rideWith(kPlan);
  runUntil(start + 6.5);
  EXPECT_EQ(textOf("planName"), "Test plan");
  EXPECT_EQ(textOf("planStep"), "稳定");
  EXPECT_EQ(textOf("planTarget"), "阻力 25");
  EXPECT_EQ(textOf("planCadence"), "踏频 90");
  EXPECT_EQ(textOf("planTimeLeft"), "0:14");
  EXPECT_EQ(textOf("planNext"), "下一段 渐变 0:30 阻力 25");
  // The text event shows as a notice at its time.
  EXPECT_EQ(notice.content.get()->text, "Settle in");
  EXPECT_TRUE(notice.panel.get()->activeSelf());
  // One bar per step, as wide as its share of the plan, and the marker at the rider's place.
  const rs::SceneObject* strip = canvas->findChild("UIElements/planPanel/planStrip");
  ASSERT_NE(strip, nullptr);
  EXPECT_FLOAT_EQ(strip->findChild("planBar2")->getComponent<rs::Panel>()->rect.sizeDelta.x, 260.0f);
  const float marker = strip->findChild("planMarker")->getComponent<rs::Panel>()->rect.anchoredPosition.x;
  EXPECT_NEAR(marker, 6.0f / 60.0f * PlanPanel::kStripWidth, 1.0f);
}

TEST_F(PlanPlayerTest, TheUsersButtonsShiftTheRestOfThePlan) {
  const double start = rideWith(kPlan);
  runUntil(start + 5.0);
  // Holding + for 0.65 s from the plan's 25 sends 35: ten above the plan.
  ButtonPressed& plus = *overlay->dragCtrlPanel.get()->findChild("plus")->getComponent<ButtonPressed>();
  plus.onPointerDown();
  runUntil(rs::Time::time() + 0.65);
  plus.onPointerUp();
  runUntil(start + 75.0);
  EXPECT_EQ(levelsSince(start), (Levels{{0, 25}, {6, 35}, {20, 35}, {30, 43}, {40, 52}, {50, 70}}));
  EXPECT_EQ(player->bias(), 10);
}

TEST_F(PlanPlayerTest, AMachineThatTakesNoLevelsIsOnlyShownTheTargets) {
  reading("12");
  const double start = rideWith(kPlan);
  runUntil(start + 10.0);
  EXPECT_EQ(textOf("planTarget"), "阻力 25");
  runUntil(start + 25.0);
  EXPECT_TRUE(levelsSince(start).empty());
  // Once a reading says the machine takes levels, the level of the step's last mark goes out.
  reading("14");
  runUntil(start + 31.0);
  EXPECT_EQ(levelsSince(start), (Levels{{25, 25}, {30, 33}}));
}

TEST_F(PlanPlayerTest, TheEndOfTheRideEndsThePlan) {
  const double start = rideWith(kPlan);
  runUntil(start + 25.0);
  riding = false;
  runUntil(start + 75.0);
  EXPECT_EQ(levelsSince(start), (Levels{{0, 25}, {20, 25}}));
  EXPECT_FALSE(player->playing());
  EXPECT_EQ(textOf("planSummary"), "训练计划 Test plan  完成 1/3 段");
  // A plan kept for a ride that is left before it begins goes with it.
  PlanPlayer::handOver(PlanFile::parse(kPlan));
  EXPECT_TRUE(PlanPlayer::planWaiting());
  canvas->destroy();
  engine().frame();
  EXPECT_FALSE(PlanPlayer::planWaiting());
}

TEST_F(PlanPlayerTest, TheHostsPlanStartsAtOnceInARunningRideAndABrokenOneIsLogged) {
  riding = true;
  runUntil(rs::Time::time() + 3.0);
  const double handed = rs::Time::time();
  AppToScene bridge;
  bridge.obtainWorkoutPlan("<workout_file><workout><Ramp PowerLow=\"1\"/></workout></workout_file>");
  EXPECT_EQ(countOf(rs::LogKind::Error, "训练计划无法读取: step 1 (<Ramp>, line 1) has no duration (Duration)"), 1);
  bridge.obtainWorkoutPlan(kPlan);
  engine().frame();
  EXPECT_TRUE(player->playing());
  EXPECT_EQ(levelsSince(handed), (Levels{{0, 25}}));
}

class SlopeResistanceTest : public PlanPlayerTest {
 protected:
  SlopeResistanceTest() {
    RiderResistance::slope = SlopeSetting{30, 5.0};
    SlopeResistance::attach(*canvas, [this]() -> std::optional<double> {
      if (!riding) return std::nullopt;
      return gradient;
    });
  }
  double gradient = 0.0;
};

TEST_F(SlopeResistanceTest, FollowsTheGradientAtMostEveryTwoSecondsAndOnlyByWholeLevels) {
  riding = true;
  const double start = rs::Time::time();
  engine().frame();
  gradient = 0.04;  // 50
  runUntil(start + 1.0);
  gradient = 0.041;  // 50.5: rounds to 51 only after the 2 s
  runUntil(start + 3.0);
  gradient = 0.0409;  // still 50
  runUntil(start + 8.0);
  gradient = -0.02;  // 20
  runUntil(start + 9.0);
  EXPECT_EQ(levelsSince(start), (Levels{{0, 30}, {2, 51}, {4, 50}, {8, 20}}));
}

TEST_F(SlopeResistanceTest, WaitsWhileAPlanPlaysAndFollowsTheUsersBias) {
  const double start = rideWith(kPlan);
  runUntil(start + 5.0);
  EXPECT_EQ(levelsSince(start), (Levels{{0, 25}})) << "the plan sets the level";
  riding = false;
  runUntil(start + 6.0);
  riding = true;  // a new ride without a plan: its player has ended, the road sets the level
  runUntil(start + 7.0);
  ButtonPressed& minus = *overlay->dragCtrlPanel.get()->findChild("minus")->getComponent<ButtonPressed>();
  minus.onPointerDown();
  engine().frame();
  minus.onPointerUp();
  gradient = 0.02;  // 40, less the user's bias
  runUntil(start + 12.0);
  const Levels levels = levelsSince(start);
  ASSERT_EQ(levels.size(), 4u);
  EXPECT_EQ(levels[1], (std::pair<int, int>{6, 30}));
  EXPECT_EQ(levels[2].second, 29) << "the user's tap of −";
  EXPECT_EQ(levels[3].second, 39);
}

}  // namespace
