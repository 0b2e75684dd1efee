// Press and hold on the resistance buttons: the shown level, the level sent on release, and the end effects.
#include "kits/overlay/ButtonPressed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kits/overlay/MusicManager.h"
#include "kits/overlay/MusicOverlay.h"
#include "platform/core/HostChannel.h"
#include "platform/core/TextAsset.h"
#include "support/EngineFixture.h"

namespace {

// Works the real overlay by calling the pointer handlers of its buttons and running frames. What
// the player sees is read from the text of the display, what the machine would be told from the
// messages caught in `sent`.
class ButtonPressedTest : public rs::test::EngineFixture {
 protected:
  // The asset root outlives the test, so the old one is kept and put back by the destructor. The
  // manager is reset before the overlay is registered, so that nothing held over from an earlier
  // test reaches this one.
  ButtonPressedTest() : previousRoot_(rs::TextAsset::root()) {
    rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
    MusicManager::resetForNewModule();
    registerMusicOverlay();
    rs::HostChannel::setSink([this](const std::string& message) { sent.push_back(message); });
    manager = &MusicManager::instance();
    runUntil(1.0);
    MusicManager::showResistance("0", true);  // a reading from a machine whose resistance the module may set
  }
  ~ButtonPressedTest() override { rs::TextAsset::setRoot(previousRoot_); }

  ButtonPressed& button(const char* name) {
    return *manager->dragCtrlPanel.get()->findChild(name)->getComponent<ButtonPressed>();
  }
  // Returns a reference, so a test can also write the level, as a reading from the machine would.
  std::string& shown() { return manager->dragValue.get()->text; }

  /// Presses `name` between two frames, as the host does.
  void press(const char* name) { button(name).onPointerDown(); }
  /// Runs frames for `seconds` of clock time; returns every level the display showed, in order.
  std::vector<std::string> holdFor(double seconds) {
    std::vector<std::string> levels;
    const double until = rs::Time::time() + seconds;
    // Frame times add up with rounding errors; the small margin keeps a sum just short of the end
    // from causing one frame too many.
    while (rs::Time::time() + 1e-9 < until) {
      engine().frame();
      if (levels.empty() || levels.back() != shown()) levels.push_back(shown());
    }
    return levels;
  }
  // The button is still down on return, so a test can go on with holdFor() or call release().
  std::vector<std::string> hold(const char* name, double seconds) {
    press(name);
    return holdFor(seconds);
  }
  void release(const char* name) { button(name).onPointerUp(); }

  MusicManager* manager = nullptr;
  std::vector<std::string> sent;

 private:
  std::string previousRoot_;
};

TEST_F(ButtonPressedTest, TheOverlayGivesEachButtonItsFlag) {
  EXPECT_EQ(button("minus").btnFlag, "-");
  EXPECT_NE(button("plus").btnFlag, "-");
}

// Steps fall at 0.2, 0.4 and 0.6 s, three of them within 0.65 s: 50 to 53, 56 and 59. The release
// then sends one level further, 60, without changing the display.
TEST_F(ButtonPressedTest, HoldingPlusFromFiftyForAboutTwoThirdsOfASecondStepsByThreeAndSendsSixty) {
  shown() = "50";
  EXPECT_EQ(hold("plus", 0.65), (std::vector<std::string>{"50", "53", "56", "59"}));
  EXPECT_TRUE(manager->isDragCtrl);
  EXPECT_TRUE(sent.empty()) << "nothing is sent while held";
  release("plus");
  EXPECT_EQ(sent, std::vector<std::string>{"changeDrag@60"});
  EXPECT_FALSE(manager->isDragCtrl);
  EXPECT_FALSE(button("plus").isDown);
  EXPECT_EQ(shown(), "59");
}

TEST_F(ButtonPressedTest, TheRepeatedStepComesEveryPointTwoSeconds) {
  shown() = "50";
  press("plus");
  const double pressed = rs::Time::time();
  std::vector<double> stepTimes;
  std::string last = shown();
  while (stepTimes.size() < 3) {
    engine().frame();
    if (shown() != last) stepTimes.push_back(rs::Time::time() - pressed);
    last = shown();
  }
  release("plus");
  // The first step comes 0.2 s after the press and the others at the same distance, so they are
  // expected at 0.2, 0.4 and 0.6 s.
  for (std::size_t i = 0; i < stepTimes.size(); ++i) EXPECT_NEAR(stepTimes[i], 0.2 * (i + 1), 1e-6) << i;
}

TEST_F(ButtonPressedTest, ATapSendsTheNextLevelAndLeavesTheDisplayForTheMachineToSet) {
  const struct {
    const char* button;
    std::string level;
    std::string sent;
  } cases[] = {{"minus", "10", "changeDrag@9"}, {"plus", "10", "changeDrag@11"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    sent.clear();
    shown() = c.level;
    // At 0.1 s the first step is not yet due, so the display keeps its level and the release alone
    // makes the change by one.
    EXPECT_EQ(hold(c.button, 0.1), std::vector<std::string>{c.level});
    release(c.button);
    EXPECT_EQ(sent, std::vector<std::string>{c.sent});
    EXPECT_EQ(shown(), c.level);
    EXPECT_FALSE(manager->isDragCtrl) << "a tap never holds off the readings";
  }
}

// A step of three stops at the end of the range, so 98 goes to 100 and 2 to 0. One level from the
// end it does not move at all: 99 and 1 stay shown, and the release sends the last level. The
// single level added on release is bounded too: minus from 4 shows 1 and sends 0, minus from 150
// counts from 100, shows 97 and sends 96.
TEST_F(ButtonPressedTest, TheEndsOfTheRangeHoldTheirOwnEffects) {
  const struct {
    const char* button;
    std::string from;
    double seconds;
    std::vector<std::string> levels;
    std::string sent;
  } cases[] = {
      {"minus", "1", 0.65, {"1"}, "changeDrag@0"},
      {"plus", "99", 0.65, {"99"}, "changeDrag@100"},
      {"plus", "98", 0.3, {"98", "100"}, "changeDrag@100"},
      {"plus", "97", 0.3, {"97", "100"}, "changeDrag@100"},
      {"minus", "2", 0.3, {"2", "0"}, "changeDrag@0"},
      {"minus", "3", 0.3, {"3", "0"}, "changeDrag@0"},
      {"minus", "4", 0.3, {"4", "1"}, "changeDrag@0"},
      {"minus", "7", 0.65, {"7", "4", "1"}, "changeDrag@0"},
      {"plus", "100", 0.65, {"100"}, "changeDrag@100"},
      {"minus", "0", 0.65, {"0"}, "changeDrag@0"},
      // The shown level is the machine's text: one outside 0..100 steps from the nearer end of the range, so the
      // machine is never sent a level outside it.
      {"minus", "2147483647", 0.1, {"2147483647"}, "changeDrag@99"},
      {"plus", "-40", 0.1, {"-40"}, "changeDrag@1"},
      {"plus", "150", 0.1, {"150"}, "changeDrag@100"},
      {"plus", "150", 0.65, {"150"}, "changeDrag@100"},
      {"minus", "150", 0.3, {"150", "97"}, "changeDrag@96"},
      {"minus", "-40", 0.65, {"-40"}, "changeDrag@0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " from " + c.from + " for " + std::to_string(c.seconds));
    // All cases use the same overlay, so the messages and the level are set afresh before each
    // press.
    sent.clear();
    shown() = c.from;
    EXPECT_EQ(hold(c.button, c.seconds), c.levels);
    release(c.button);
    EXPECT_EQ(sent, std::vector<std::string>{c.sent});
  }
}

TEST_F(ButtonPressedTest, LeavingTheButtonStopsTheRepetitionButTheReleaseStillSends) {
  shown() = "50";
  EXPECT_EQ(hold("plus", 0.3), (std::vector<std::string>{"50", "53"}));
  button("plus").onPointerExit();
  EXPECT_FALSE(button("plus").isDown);
  // Five more steps would fit into this second if the repetition went on.
  runUntil(rs::Time::time() + 1.0);
  EXPECT_EQ(shown(), "53");
  EXPECT_TRUE(sent.empty());
  release("plus");
  // The release counts from the level the hold had reached: 53 and one more.
  EXPECT_EQ(sent, std::vector<std::string>{"changeDrag@54"});
  EXPECT_FALSE(manager->isDragCtrl);
}

TEST_F(ButtonPressedTest, ReadingsDoNotOverwriteALevelHeldPastTheDelayAndDoAgainAfterRelease) {
  shown() = "40";
  hold("minus", 0.1);
  MusicManager::showResistance("70", true);
  EXPECT_EQ(shown(), "70") << "before the delay the machine's reading still shows";
  // The hold is now 0.3 s long, so one step has come, and it counts from the new reading: 70 less
  // 3 is 67.
  EXPECT_EQ(holdFor(0.2), (std::vector<std::string>{"70", "67"}));
  // From the first step on the reading is dropped, not kept for later; the display takes 20 after
  // the release because the reading is given again.
  MusicManager::showResistance("20", true);
  EXPECT_EQ(shown(), "67");
  release("minus");
  MusicManager::showResistance("20", true);
  EXPECT_EQ(shown(), "20");
}

TEST_F(ButtonPressedTest, ALevelTextThatIsNotANumberStopsTheStepUntilItIsOneAgain) {
  shown() = "50";
  hold("plus", 0.1);
  shown() = "n/a";
  // Two steps fall due in this time and neither can be taken, so the text stays as it is.
  EXPECT_EQ(holdFor(0.5), std::vector<std::string>{"n/a"});
  EXPECT_TRUE(sent.empty());
  shown() = "30";
  // 0.05 s is far less than a step's distance, so the change shows that the step was already due.
  // It counts from the new text, 30 to 33, and the release sends 34.
  const auto levels = holdFor(0.05);
  EXPECT_EQ(levels.back(), "33") << "the overdue step follows as soon as the level reads";
  release("plus");
  EXPECT_EQ(sent, std::vector<std::string>{"changeDrag@34"});
}

TEST_F(ButtonPressedTest, NothingIsSentWithoutALevelReadDuringThePress) {
  shown() = "";
  // The hold is long enough for steps, but an empty text gives no level to count from, so the
  // release has nothing to send either.
  hold("plus", 0.5);
  release("plus");
  release("minus");  // a release with no press before it
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(manager->isDragCtrl);
}

TEST_F(ButtonPressedTest, HidingTheButtonsEndsAHeldPressWithoutSending) {
  shown() = "50";
  hold("plus", 0.3);
  ASSERT_TRUE(manager->isDragCtrl);
  // The panels are hidden in the middle of a hold, with no release. The press has to end here, or
  // `isDragCtrl` would stay set and keep later readings off the display.
  MusicManager::hideResistancePanels();
  EXPECT_FALSE(manager->isDragCtrl) << "readings set the level again";
  runUntil(rs::Time::time() + 1.0);
  MusicManager::showResistance("20", true);
  EXPECT_EQ(holdFor(1.0), std::vector<std::string>{"20"}) << "no press runs on after the panel comes back";
  // The late release belongs to a press that has already ended, so it sends nothing.
  release("plus");
  EXPECT_TRUE(sent.empty());
}

}  // namespace
