/*
 * Plays the fishing game frame by frame and checks its start, spawners, readings, stroke rhythm,
 * fish motion, countdown, end and restart. A test opens the game first, since the helpers reach it
 * through the controller's instance pointer. It then either sends readings through the host
 * bridge, which take effect in the next frame, or sets the controller's fields directly to isolate
 * one rule. Expected heights and times follow from counting frames.
 */
#include "activities/fishing/fishGameCtrl.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "activities/fishing/FishingFixture.h"
#include "bridge/ConfigP.h"
#include "platform/core/Scene.h"
#include "platform/ui/Widgets.h"

namespace {

// Converts the frame counts below to seconds: 6 frames are 0.1 s and 30 frames are half a second.
constexpr double kFrame = 1.0 / 60.0;

// What was seen of a fish when it first appeared. Names are copied instead of keeping the object,
// because the fish may be destroyed before the test looks at the list.
struct Creation {
  double time;
  std::string name;
  std::string point;
  int fishType;
};

class FishGameCtrlTest : public FishingGame {
 protected:
  /// Brings the game to its last half second and runs to its end.
  void playToTheEnd() {
    // Only the game's own elapsed time jumps; now() does not, so tests that continue from here
    // must count from the module's clock.
    game().spendTime = static_cast<float>(game().gameTime) - 0.5f;
    runFor(0.5 + kFrame);
    ASSERT_FALSE(game().gameStart);
  }
  /// Runs to `until`, noting every fish the moment it appears.
  std::vector<Creation> watchSpawns(double until) {
    std::vector<Creation> out;
    std::set<std::uint64_t> seen;
    auto scan = [&] {
      for (auto* fish : fishes()) {
        auto* item = fish->getComponent<fishItem>();
        // Component ids mark the fish already noted. An address would not do, as a new fish could
        // reuse that of a destroyed one.
        if (!seen.insert(item->componentId()).second) continue;
        out.push_back({now(), fish->name(), fish->parent()->name(), item->fishType});
      }
    };
    // Looks once before the first step, so that fish already present are listed with the current
    // time.
    scan();
    // The small margin keeps rounding in the clock from adding one frame too many.
    while (now() + 1e-9 < until) {
      module->frame();
      scan();
    }
    return out;
  }

  rs::Text& text(const std::string& name) {
    rs::SceneObject* object = rs::Engine::get().activeScene().find(name, true);
    EXPECT_NE(object, nullptr) << name;
    return *object->getComponent<rs::Text>();
  }
  rs::SceneObject& endPanel() { return *game().gameEndPanel.get(); }
  void click(const std::string& name) {
    rs::SceneObject* object = rs::Engine::get().activeScene().find(name);
    ASSERT_NE(object, nullptr) << name;
    object->getComponent<rs::Button>()->click();
  }
};

// ---- start -------------------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, StartTellsTheHostAndCreatesTheFirstSmallFishAtPointOneOrTwo) {
  openGame();
  EXPECT_EQ(timesOf("gameBegin"), std::vector<double>{0.0});
  auto fish = fishes();
  ASSERT_EQ(fish.size(), 1u);
  EXPECT_EQ(fish[0]->name(), "smallFish(Clone)");
  const std::string point = fish[0]->parent()->name();
  EXPECT_TRUE(point == "fishPorint1" || point == "fishPorint2") << point;
  EXPECT_EQ(fish[0]->getComponent<fishItem>()->fishType, 1);
  // Created at the point, then one frame of swimming.
  EXPECT_FLOAT_EQ(fish[0]->position().y, fish[0]->parent()->position().y);
  // One frame at 250 units per second to the left is about 4.17 units.
  EXPECT_NEAR(fish[0]->position().x, fish[0]->parent()->position().x - 250.0 * kFrame, 1e-3);
  EXPECT_TRUE(game().isInvoking("createBigFishFunction"));
  EXPECT_TRUE(game().isInvoking("createOtherFishFunction"));
}

TEST_F(FishGameCtrlTest, TheFirstFishPointIsDrawnFromBothMiddlePoints) {
  std::set<std::string> points;
  // The draw depends on the module's seed, so every try restarts the module with another one.
  // Twelve tries must show both points and no third.
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    ModuleSettings settings;
    settings.seed = seed;
    restart(settings);
    openGame();
    ASSERT_EQ(fishes().size(), 1u);
    points.insert(fishes()[0]->parent()->name());
  }
  EXPECT_EQ(points, (std::set<std::string>{"fishPorint1", "fishPorint2"}));
}

TEST_F(FishGameCtrlTest, AHostThatCannotBeReachedDoesNotStopTheGame) {
  module->setHostListener([](const std::string&) { throw std::runtime_error("host gone"); });
  openGame();
  EXPECT_EQ(fishes().size(), 1u);
  runUntil(2.0);
  EXPECT_TRUE(game().gameStart);
  EXPECT_GT(game().spendTime, 1.9f);
  // The first frame already counts, so the frame at 2 s brings the elapsed time to about 2.02 s;
  // the 237.98 s left are cut to 237, "03:57".
  EXPECT_EQ(text("gameTimeText").text, "03:57");
}

// ---- spawners ----------------------------------------------------------------------------------------------

/// Matches calls to creations in order; each creation must come a whole number of seconds from `waits` later.
void expectCreatedAfter(const std::vector<double>& calls, const std::vector<double>& created,
                        const std::set<int>& waits, const std::string& kind) {
  ASSERT_EQ(created.size(), calls.size()) << kind;
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const double wait = created[i] - calls[i];
    // A wait has to be whole seconds before it is rounded for the lookup; otherwise a fish 3.4 s
    // late would pass as 3.
    EXPECT_NEAR(wait, std::round(wait), 1e-6) << kind << " call at " << calls[i];
    EXPECT_TRUE(waits.contains(static_cast<int>(std::lround(wait)))) << kind << " call at " << calls[i]
                                                                    << " waited " << wait;
  }
}

TEST_F(FishGameCtrlTest, SpawnersFollowTheTenSecondRhythmWithTheirTemplatesAndPoints) {
  openGame();
  const auto creations = watchSpawns(65.0);
  std::vector<double> small, top, big;
  for (const auto& c : creations) {
    if (c.time == 0.0) continue;  // the first fish of tellBegin
    if (c.name == "smallFish(Clone)") {
      EXPECT_TRUE(c.point == "fishPorint1" || c.point == "fishPorint2") << c.time;
      EXPECT_EQ(c.fishType, 1);
      // The last small-fish call compared is the one at 57 s, whose fish comes by 61 s. The call
      // at 61 s can bring one at 64 s, inside the watched time, and this limit keeps it out.
      if (c.time < 63.5) small.push_back(c.time);
    } else if (c.name == "topFish(Clone)") {
      EXPECT_EQ(c.point, "fishPorint0") << c.time;
      EXPECT_EQ(c.fishType, 2);
      top.push_back(c.time);
    } else {
      EXPECT_EQ(c.name, "bigFish(Clone)");
      EXPECT_EQ(c.point, "fishPorint3") << c.time;
      EXPECT_EQ(c.fishType, 3);
      big.push_back(c.time);
    }
  }
  // Other fish: called at 1, 3, 5, ...; the call at 9 s of every 10 sends a top fish after 2 to 5 s, the others a
  // small fish after 3 or 4 s. Big fish: called at 1, 7, 13, ...; after 3 or 4 s at 9 s of every 10, else 6 to 9 s.
  std::vector<double> smallCalls, topCalls, bigCalls;
  for (int c = 1; c <= 59; c += 2) (c % 10 == 9 ? topCalls : smallCalls).push_back(c);
  for (int c = 1; c <= 55; c += 6) bigCalls.push_back(c);
  expectCreatedAfter(smallCalls, small, {3, 4}, "small fish");
  expectCreatedAfter(topCalls, top, {2, 3, 4, 5}, "top fish");
  // Pairing by order works because the waits never let a later call overtake an earlier one: the
  // call at 13 s creates from 19 to 22 s, the one at 19 s at 22 or 23 s.
  std::sort(big.begin(), big.end());
  ASSERT_EQ(big.size(), bigCalls.size());
  for (std::size_t i = 0; i < bigCalls.size(); ++i) {
    const int c = static_cast<int>(bigCalls[i]);
    expectCreatedAfter({bigCalls[i]}, {big[i]}, c % 10 == 9 ? std::set<int>{3, 4} : std::set<int>{6, 7, 8, 9},
                       "big fish");
  }
}

TEST_F(FishGameCtrlTest, AfterTheEndOnlyFishAlreadyWaitedForAppearAndNoFishSwims) {
  openGame();
  runUntil(240.0);
  ASSERT_FALSE(game().gameStart);
  const auto creations = watchSpawns(262.0);
  // The last calls ran at 239 s (other fish) and 235 s (big fish); their waits end by 244 s, and the big fish of
  // the call at 235 s comes after the end.
  int late = 0;
  for (const auto& c : creations) {
    if (c.time < 240.5) continue;
    ++late;
    EXPECT_LE(c.time, 244.0 + 1e-9) << c.name;
  }
  EXPECT_GE(late, 1);
  // Each position is kept with an object reference that can be tested later, since a fish may be
  // gone after the three seconds. Those that remain must not have moved at all, hence the exact
  // comparison.
  std::vector<std::pair<rs::ObjectRef, float>> at;
  for (auto* fish : fishes()) at.emplace_back(rs::ObjectRef(fish), fish->position().x);
  ASSERT_FALSE(at.empty());
  runFor(3.0);
  for (const auto& [ref, x] : at) {
    if (ref) {
      EXPECT_EQ(ref->position().x, x);
    }
  }
}

// ---- readings ----------------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, ReadingsUseStrokeCountAndRateOnlyWhenWellFormed) {
  openGame();
  struct Case {
    const char* record;
    int newStr;
    int newSpm;
    std::vector<int> rates;
    bool isRowing;
    bool failureLogged;
  };
  // A count that cannot be read discards the whole reading. A bad rate comes to light only after
  // the count is stored, so newStr changes while the rates and the rowing state stay as they were.
  const Case cases[] = {
      {"3.2,14,0.42,24,96,0,5,0,0,0", 5, 24, {24}, true, false},
      {"0,0,0,22,0,0,7", 7, 22, {22}, true, false},      // seven fields are enough
      {"0,0,0,24,0,0,0,0,0,0", 0, 24, {24}, false, false},  // same count: not rowing
      {"0,0,0,24,0,0", 0, 0, {}, false, false},           // six fields: nothing
      {"", 0, 0, {}, false, false},
      {"0,0,0,24,0,0,x,0,0,0", 0, 0, {}, false, true},    // bad count: nothing
      {"0,0,0,24,0,0,5.5,0,0,0", 0, 0, {}, false, true},
      {"0,0,0,abc,0,0,5,0,0,0", 5, 0, {}, false, true},   // bad rate: only the count
      {"0,0,0,24.5,0,0,6,0,0,0", 6, 0, {}, false, true},
  };
  for (const auto& c : cases) {
    // Every case starts from the same state; otherwise a count left by the case before could make
    // a new one look unchanged.
    game().oldStr = game().newStr = game().newSpm = 0;
    game().oldSpm.clear();
    game().isRowing = false;
    const auto before = logLines.size();
    call("AppToScene", "obtainBleData", c.record);
    frames(1);
    EXPECT_EQ(game().newStr, c.newStr) << c.record;
    EXPECT_EQ(game().newSpm, c.newSpm) << c.record;
    EXPECT_EQ(game().oldSpm, c.rates) << c.record;
    EXPECT_EQ(game().isRowing, c.isRowing) << c.record;
    bool failure = false;
    for (auto i = before; i < logLines.size(); ++i)
      failure = failure || (logLines[i].second == rs::LogKind::Exception &&
                            logLines[i].first.find("not in a correct format") != std::string::npos);
    EXPECT_EQ(failure, c.failureLogged) << c.record;
  }
}

TEST_F(FishGameCtrlTest, TheRateListKeepsThreeRatesNewestFirstOnceFull) {
  openGame();
  // The first three rates are appended. After that the last entry is dropped and the new rate goes
  // to the front: 40 turns {10, 20, 30} into {40, 10, 20}, so it is 30 that leaves, not the
  // oldest.
  const std::vector<std::vector<int>> expected = {{10}, {10, 20}, {10, 20, 30}, {40, 10, 20}, {50, 40, 10}};
  for (int i = 0; i < 5; ++i) {
    reading(10 * (i + 1), 0);
    frames(1);
    EXPECT_EQ(game().oldSpm, expected[i]) << i;
  }
}

TEST_F(FishGameCtrlTest, TheMachineStoppingChangesNothing) {
  openGame();
  reading(24, 3);
  frames(1);
  const float spent = game().spendTime;
  call("AppToScene", "deviceStopSport", record(0, 3));
  frames(1);
  EXPECT_TRUE(game().gameStart);
  EXPECT_FLOAT_EQ(game().spendTime, spent + static_cast<float>(kFrame));
  // The stop carries rate 0. A list still holding only 24 shows that it was not taken as a
  // reading.
  EXPECT_EQ(game().oldSpm, std::vector<int>{24});
  EXPECT_FALSE(endPanel().activeSelf());
}

// ---- stroke rhythm -----------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, ANewCountIsRegisteredOnly0_4sAfterTheLastStroke) {
  openGame();
  runUntil(5.0);
  reading(20, 1);
  frames(1);  // 5 s without strokes: registered at once, as a normal stroke
  ASSERT_EQ(game().oldStr, 1);
  EXPECT_FALSE(game().veryFastRow);
  EXPECT_FALSE(game().isFastRow);
  EXPECT_EQ(game().equalTimeflag, 0.0f);
  frames(18);  // 0.3 s later the count changes
  reading(20, 2);
  frames(1);
  float y = fishY();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(game().oldStr, 1) << i;
    EXPECT_FALSE(game().veryFastRow) << i;
    frames(1);
    EXPECT_GT(fishY(), y) << "the fish keeps moving while the stroke waits";
    y = fishY();
  }
  // 0.1 s after the change (six frames) the stroke is registered, very fast.
  EXPECT_EQ(game().oldStr, 2);
  EXPECT_TRUE(game().veryFastRow);
  // The interval is stored when the stroke is registered, so it lies at the threshold or less than
  // one frame beyond it.
  EXPECT_GE(game().oldEqualTimeflag, 0.4f);
  EXPECT_LT(game().oldEqualTimeflag, 0.4f + kFrame);
  EXPECT_EQ(game().equalTimeflag, 0.0f);
}

TEST_F(FishGameCtrlTest, TheStrokeIntervalSetsTheRhythm) {
  openGame();
  runUntil(5.0);
  reading(20, 1);
  frames(1);
  struct Step {
    int frames;  // from the last registered stroke to the next count
    bool veryFast;
    bool fast;
  };
  // Very fast sets only its own flag; fast clears very fast; normal clears both.
  const Step steps[] = {{60, true, false}, {120, false, true}, {60, true, true}, {150, false, true},
                        {170, false, false}, {96, true, false}};
  int strokes = 1;
  for (const auto& s : steps) {
    frames(s.frames - 1);
    reading(20, ++strokes);
    frames(1);
    ASSERT_EQ(game().oldStr, strokes) << s.frames;
    // The frame that registers the stroke is not part of the interval: 60 frames give 59 / 60 s.
    EXPECT_NEAR(game().oldEqualTimeflag, (s.frames - 1) * kFrame, 1e-4) << s.frames;
    EXPECT_EQ(game().veryFastRow, s.veryFast) << s.frames;
    EXPECT_EQ(game().isFastRow, s.fast) << s.frames;
  }
}

TEST_F(FishGameCtrlTest, PausesSinkTheFishAndThreeSecondsWithoutAStrokeEndTheRowing) {
  openGame();
  row({10, 10, 10});  // weak rate below the reference height: rises at 10 per second
  setFishY(200.0f);
  struct Mark {
    int frames;
    float y;
  };
  // 0–1 s: +10; 1–1.6 s: +10 −20; 1.6–2.5 s: +10 −30; 2.5–3 s: +10.
  const Mark marks[] = {{60, 210.0f}, {96, 204.0f}, {150, 186.0f}, {179, 190.8f}};
  int done = 0;
  for (const auto& m : marks) {
    for (; done < m.frames; ++done) {
      frames(1);
      EXPECT_EQ(game().isRowing, game().equalTimeflag < 3.0f) << done;
    }
    // The tolerance lets a change of speed fall one frame early or late, which shifts the height
    // by at most 30 / 60 = 0.5.
    EXPECT_NEAR(fishY(), m.y, 0.6) << m.frames;
  }
  // The last mark is one frame short of 3 s; three more frames carry the counter past it.
  frames(3);
  EXPECT_FALSE(game().isRowing);
  // Not rowing: down at 280 per second onto the lower limit, and it stays there.
  const float y = fishY();
  frames(6);
  EXPECT_NEAR(fishY(), y - 280.0 * 6 * kFrame, 1e-3);
  frames(12);
  EXPECT_EQ(fishY(), kBottom);
  frames(30);
  EXPECT_EQ(fishY(), kBottom);
}

// ---- motion ------------------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, TheFishMovesByTheRatesAndTheRhythm) {
  openGame();
  struct Case {
    const char* band;
    bool rowing;
    std::vector<int> rates;
    bool veryFast;
    bool fast;
    float from;
    float perSecond;
  };
  // S is the sum of the three rates: up to 56 is weak, 57 to 71 is middling and 72 is strong. A
  // strong sum gives the same speed at any height, as its case climbs from 300 to 480 past kY1. In
  // the middling band height and rhythm decide, and very fast wins when both flags are set. The
  // other starting heights keep the fish within one height zone for the whole half second.
  const Case cases[] = {
      {"not rowing", false, {24, 24, 24}, true, false, 400.0f, -280.0f},
      {"S 72", true, {24, 24, 24}, false, false, 300.0f, 360.0f},
      {"S 56 above y2", true, {18, 19, 19}, true, false, 400.0f, -100.0f},
      {"S 56 below y2", true, {18, 19, 19}, true, false, 250.0f, 10.0f},
      {"S 57 very fast", true, {19, 19, 19}, true, false, 375.0f, 120.0f},
      {"S 71 fast", true, {23, 24, 24}, false, true, 375.0f, 60.0f},
      {"S 64 normal", true, {21, 21, 22}, false, false, 375.0f, -30.0f},
      {"S 64 normal, low", true, {21, 21, 22}, false, false, 250.0f, 20.0f},
      {"S 64 very fast, high", true, {21, 21, 22}, true, true, 500.0f, 40.0f},
      {"S 64 fast, high", true, {21, 21, 22}, false, true, 500.0f, -20.0f},
  };
  for (const auto& c : cases) {
    // Also resets the stroke interval, so the 30 frames end before the one-second mark at which a
    // pause begins to pull the fish down.
    row(c.rates, c.veryFast, c.fast);
    game().isRowing = c.rowing;
    setFishY(c.from);
    frames(30);
    EXPECT_NEAR(fishY(), c.from + c.perSecond * 0.5f, 5e-3) << c.band;
  }
}

TEST_F(FishGameCtrlTest, TheFishIsKeptBetweenTheTopAndBottomPoints) {
  openGame();
  row({30, 30, 30});
  setFishY(580.0f);
  frames(3);
  // A sum of 90 is strong, 6 units a frame: 580 becomes 598 after three frames, and the fourth
  // would give 604 but stops at 600.
  EXPECT_NEAR(fishY(), 598.0f, 1e-3);
  frames(1);
  EXPECT_EQ(fishY(), kTop);
  frames(20);
  EXPECT_EQ(fishY(), kTop);
  game().isRowing = false;
  frames(10);
  EXPECT_NEAR(fishY(), kTop - 280.0f * 10 * kFrame, 1e-3);
  // The whole way from 600 to 150 takes about 97 frames at 280 per second, so 110 frames in all
  // are enough to reach the limit.
  frames(100);
  EXPECT_EQ(fishY(), kBottom);
}

TEST_F(FishGameCtrlTest, ReadingsDriveTheFishUpWhenRowingHard) {
  openGame();
  runUntil(2.0);
  EXPECT_EQ(fishY(), kBottom);  // sank while not rowing
  // Three readings are needed before the sum reaches 72; the height is taken after the third, and
  // 30 frames at 360 per second then add 180.
  for (int i = 1; i <= 3; ++i) {
    reading(24, i);
    frames(1);
  }
  EXPECT_TRUE(game().isRowing);
  const float y = fishY();
  frames(30);
  EXPECT_NEAR(fishY(), y + 180.0f, 1e-2);
}

// ---- clock and end -----------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, TheClockCountsDownAndTheGameEndsAt240s) {
  openGame();
  clearFish();  // no contact may change the score set below
  EXPECT_EQ(text("gameTimeText").text, "03:59");
  EXPECT_EQ(text("currentCodeUI").text, "0");
  runUntil(60.5);
  EXPECT_EQ(text("gameTimeText").text, "02:59");
  call("fishGameCtrl", "formatTime", "5");
  frames(1);  // the clock shows its own time again in the same frame
  EXPECT_EQ(text("gameTimeText").text, "02:59");
  game().currentCode = 75;
  frames(1);
  EXPECT_EQ(text("currentCodeUI").text, "75");
  runUntil(180.0);
  EXPECT_EQ(text("gameTimeText").text, "00:59");
  EXPECT_FALSE(endPanel().activeSelf());
  runUntil(240.0 - kFrame);
  EXPECT_TRUE(game().gameStart);
  // Less than a second is left, so the text reads zero although the game is still running.
  EXPECT_EQ(text("gameTimeText").text, "00:00");
  EXPECT_FALSE(endPanel().activeSelf());
  // Set one frame before the end, so the end panel has to show the score as it stands at the final
  // frame, not an earlier one.
  game().currentCode = 120;
  frames(1);  // the frame at 240 s
  EXPECT_NEAR(now(), 240.0, 1e-9);
  EXPECT_FALSE(game().gameStart);
  EXPECT_TRUE(endPanel().activeInHierarchy());
  EXPECT_EQ(text("gameEndCode").text, "120");
  EXPECT_EQ(text("currentCodeUI").text, "120");
  EXPECT_EQ(text("gameTimeText").text, "00:00");
  const float spent = game().spendTime;
  runFor(5.0);
  EXPECT_EQ(game().spendTime, spent);
  EXPECT_EQ(text("gameTimeText").text, "00:00");
}

TEST_F(FishGameCtrlTest, FormatTimeShowsWholeMinutesAndSecondsInTwoDigits) {
  openGame();
  game().gameStart = false;  // the clock leaves the text alone
  const std::pair<const char*, const char*> cases[] = {
      {"240", "04:00"}, {"239.98", "03:59"}, {"125", "02:05"}, {"59.9", "00:59"}, {"0.01", "00:00"}, {"0", "00:00"}};
  for (const auto& [seconds, shown] : cases) {
    call("fishGameCtrl", "formatTime", seconds);
    frames(1);
    EXPECT_EQ(text("gameTimeText").text, shown) << seconds;
  }
  // The last case left "00:00". Showing 125 s first gives the text a value of its own, so the
  // check can tell that "soon", which is no number, changed nothing.
  call("fishGameCtrl", "formatTime", "125");
  call("fishGameCtrl", "formatTime", "soon");
  frames(1);
  EXPECT_EQ(text("gameTimeText").text, "02:05");
}

TEST_F(FishGameCtrlTest, ReadingsAfterTheEndStillMoveTheFishAndNeverRestartTheClock) {
  openGame();
  runUntil(2.0);
  playToTheEnd();
  ASSERT_EQ(fishY(), kBottom);
  const float spent = game().spendTime;
  for (int i = 1; i <= 3; ++i) {
    // Three rates of 25 make 75, a strong sum, so the 30 frames lift the fish by about 180, clear
    // of the 150 asked for below.
    reading(25, i);
    frames(1);
  }
  EXPECT_TRUE(game().isRowing);
  frames(30);
  EXPECT_GT(fishY(), kBottom + 150.0f);
  EXPECT_FALSE(game().gameStart);
  EXPECT_EQ(game().spendTime, spent);
  EXPECT_TRUE(endPanel().activeSelf());
}

// ---- a new game and the way back ---------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, GameAgainLoadsBoat5WithAFreshGame) {
  openGame();
  playToTheEnd();
  // The id tells the new controller from the old one even if both were placed at the same address.
  const std::uint64_t old = game().componentId();
  click("gameAgain");
  frames(1);  // the scene is replaced at the end of this frame
  EXPECT_EQ(fishGameCtrl::Instance, nullptr);
  frames(1);
  ASSERT_NE(fishGameCtrl::Instance, nullptr);
  EXPECT_NE(game().componentId(), old);
  EXPECT_EQ(scenes, (std::vector<std::string>{"boat5", "boat5"}));
  EXPECT_EQ(timesOf("gameBegin").size(), 2u);
  EXPECT_TRUE(game().gameStart);
  EXPECT_EQ(game().currentCode, 0);
  EXPECT_FLOAT_EQ(game().spendTime, static_cast<float>(kFrame));
  EXPECT_EQ(game().oldStr, 0);
  EXPECT_TRUE(game().oldSpm.empty());
  EXPECT_FALSE(game().isRowing);
  EXPECT_FALSE(endPanel().activeSelf());
  EXPECT_EQ(fishes().size(), 1u);
  EXPECT_EQ(text("gameTimeText").text, "03:59");
  reading(24, 4);
  frames(1);
  EXPECT_EQ(game().newStr, 4);  // readings reach the new game
}

TEST_F(FishGameCtrlTest, GoBackToLobbyReturnsToTheHost) {
  openGame();
  playToTheEnd();
  click("goBackToLobby");
  // Checked before another frame runs: the click itself sends the message, and the scene changes
  // only afterwards.
  EXPECT_EQ(timesOf("backToApp").size(), 1u);
  frames(1);
  EXPECT_EQ(activeScene(), "loading");
  EXPECT_EQ(RaceConfig::socketId, "123");
  EXPECT_EQ(fishGameCtrl::Instance, nullptr);
  reading(24, 9);
  frames(1);  // a reading now goes nowhere
  EXPECT_EQ(activeScene(), "loading");
}

// ---- bubbles -----------------------------------------------------------------------------------------------

TEST_F(FishGameCtrlTest, TwoBubblesRiseEveryThreeSecondsWhateverTheFrameRate) {
  for (int fps : {60, 100, 120}) {
    ModuleSettings settings;
    settings.framesPerSecond = fps;
    restart(settings);
    openGame();
    std::vector<double> made;
    std::set<std::uint64_t> seen;
    // Pairs are due at 1, 4, 7 and 10 s and the next at 13 s, so stopping at 11.5 s leaves eight
    // bubbles. Halving the index as an integer gives both bubbles of a pair the same expected
    // time.
    while (now() < 11.5) {
      module->frame();
      for (auto* bubble : bubbles()) {
        auto* item = bubble->getComponent<waterPItem>();
        if (!seen.insert(item->componentId()).second) continue;
        made.push_back(now());
        // Made at (x, 0, 0) this frame, not moved yet.
        EXPECT_EQ(bubble->position().y, 0.0f);
        EXPECT_GE(bubble->position().x, 0.0f);
        EXPECT_LE(bubble->position().x, fishGameCtrl::kPictureWidth);
        EXPECT_GE(item->movexValue, -5.0f);
        EXPECT_LE(item->movexValue, 4.0f);
        EXPECT_GE(item->moveyValue, 30.0f);
        EXPECT_LE(item->moveyValue, 50.0f);
      }
    }
    ASSERT_EQ(made.size(), 8u) << fps;
    for (std::size_t i = 0; i < made.size(); ++i) EXPECT_NEAR(made[i], 1.0 + 3.0 * (i / 2), 0.011) << fps;
    std::set<std::string> parents;
    for (auto* bubble : bubbles()) parents.insert(bubble->parent()->name());
    EXPECT_EQ(parents, (std::set<std::string>{"waterPosition0", "waterPosition1"})) << fps;
  }
}

TEST_F(FishGameCtrlTest, BubblesDriftUpAndGoAbove700) {
  openGame();
  runUntil(1.0);
  auto made = bubbles();
  ASSERT_EQ(made.size(), 2u);
  // The bubbles disappear during this test, so they are followed through references that turn
  // false, not through bare pointers.
  std::vector<rs::ObjectRef> refs(made.begin(), made.end());
  std::vector<glm::vec2> drift;
  for (auto* b : made) drift.emplace_back(b->getComponent<waterPItem>()->movexValue,
                                          b->getComponent<waterPItem>()->moveyValue);
  const glm::vec3 start = made[0]->position();
  runFor(1.0);
  EXPECT_NEAR(refs[0]->position().x, start.x + drift[0].x, 1e-2);
  EXPECT_NEAR(refs[0]->position().y, drift[0].y, 1e-2);
  std::vector<std::size_t> order = {0, 1};
  if (drift[1].y > drift[0].y) std::swap(order[0], order[1]);  // the faster one leaves first
  for (std::size_t i : order) {
    // A bubble starts at height 0 at 1 s; at 35 units per second it passes 700 after 20 s, so it
    // must exist at 20.95 s and be gone at 21.05 s. The earlier exit is checked first because the
    // clock cannot run back.
    const double leaves = 700.0 / drift[i].y;
    runUntil(1.0 + leaves - 0.05);
    EXPECT_TRUE(static_cast<bool>(refs[i])) << i;
    runUntil(1.0 + leaves + 0.05);
    EXPECT_FALSE(static_cast<bool>(refs[i])) << i;
  }
}

TEST_F(FishGameCtrlTest, NoBubblesAfterTheEnd) {
  openGame();
  runUntil(30.0);
  playToTheEnd();
  ASSERT_FALSE(bubbles().empty());
  // The slowest bubble rises 30 units per second and needs 700 / 30, about 23.3 s, to leave. After
  // 24 s any bubble still there would have been made after the end.
  runFor(24.0);
  EXPECT_TRUE(bubbles().empty());
}

}  // namespace
