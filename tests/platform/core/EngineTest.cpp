// The frame loop: its order, fixed steps, start, timed calls, host calls and destruction.
#include "platform/core/Engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/HostChannel.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/net/NetworkService.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives the engine frame by frame and checks the order and count of what ran. A test creates
// scene objects with Probe components, hooks callbacks onto them, runs frames with runFrames or
// runUntil, then reads the journal, which files each note under the frame it was made in. Frame 0
// has t = 0, and at 60 frames per second frame n has t = n/60, which is where the expected frame
// numbers come from. Objects, clock and log are reached through static calls, so a test that needs
// other engine settings calls restartEngine before it creates its objects.
Routine noteNextFrame(Probe* probe) {
  // The routine suspends here. Started between frames 1 and 2, it resumes in frame 2, after update
  // and before lateUpdate.
  co_await nextFrame();
  probe->note("routine");
}

class EngineTest : public EngineFixture {};

TEST_F(EngineTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  auto& host = SceneObject::create("Host");
  // Keeps Host out of the scene change at the end of the frame, so that its own onDestroy does not
  // join the expected list.
  host.markPersistent();
  auto& probe = host.addComponent<Probe>(&journal);
  // This probe gets no journal, so its updates leave no notes and only the hook below reports its
  // end.
  auto& doomed = SceneObject::create("Doomed").addComponent<Probe>();
  doomed.onDestroyed = [&] { journal.note("doomed:onDestroy"); };
  engine().addFixedStepSystem("triggers", 0, [&] { journal.note("triggers"); });
  SceneManager::registerScene("next", [&] { journal.note("build"); });
  engine().onSceneActivated = [&](const std::string& name) { journal.note("activated:" + name); };
  runFrames(2);  // frames 0 and 1 (t = 1/60): no fixed step is due yet

  // The work is queued in a different order from the one expected below, so the result shows the
  // order of the phases and not the order of the requests.
  HostChannel::call("Host", "ping", "x");
  probe.invoke("tick", 0.0);
  probe.startRoutine(noteNextFrame(&probe));
  doomed.object().destroy();
  SceneManager::loadScene("next");
  engine().network().post([&] { journal.note("network"); });
  // Drops the notes of the setup and of frames 0 and 1. The work queued above has not run yet, so
  // its notes still come.
  journal.clear();
  engine().frame();  // frame 2, t = 2/60: the first fixed step (0.02 s) is due

  EXPECT_THAT(journal.in(2), ElementsAre("ping", "network", "fixedUpdate", "triggers", "tick", "update", "routine",
                                         "lateUpdate", "doomed:onDestroy", "build", "activated:next"));
}

// At 25 fps a frame lasts 0.04 s and must hold two steps of 0.02 s; at 144 fps most frames hold
// none. The count is checked at each whole second, where a step falls due exactly at the frame's
// time, so a rounding error that makes that step one frame late fails the test.
TEST_F(EngineTest, FixedStepsRunFiftyTimesPerSimulatedSecondAtAnyFrameRate) {
  for (int fps : {60, 30, 50, 144, 25}) {
    SCOPED_TRACE("fps " + std::to_string(fps));
    restartEngine({.framesPerSecond = fps});
    journal.clear();
    SceneObject::create("P").addComponent<Probe>(&journal);
    for (int second = 1; second <= 20; ++second) {
      runUntil(second);
      ASSERT_EQ(journal.count("fixedUpdate"), 50 * second) << "after " << second << " s";
    }
  }
}

// 1800 s at 60 fps is 108000 frames, and 1800 / 0.02 is 90000 steps. Over that many frames, small
// errors in a running sum of frame times could add up to a lost or extra step.
TEST_F(EngineTest, FixedStepsKeepTheirCountOverALongRide) {
  int steps = 0;
  SceneObject::create("P").addComponent<Probe>().onFixed = [&] { ++steps; };
  runUntil(1800.0);  // half an hour at 60 fps
  EXPECT_EQ(engine().frameCount(), 108000);
  EXPECT_EQ(steps, 90000);
}

// One row of the table below. The setting goes into the engine and the length is what
// Time::fixedDeltaTime() must then report; the two differ where the engine replaces a setting it
// cannot use.
struct FixedLengthCase {
  const char* name;
  double setting;
  double length;       // what the engine takes
  int stepsPerSecond;  // fixed updates per second of clock time
};

class FixedStepLength : public EngineFixture, public ::testing::WithParamInterface<FixedLengthCase> {};

TEST_P(FixedStepLength, TheFixedStepLengthIsASettingOfTheEngine) {
  const FixedLengthCase c = GetParam();
  restartEngine({.framesPerSecond = 60, .fixedDeltaTime = c.setting});
  journal.clear();
  SceneObject::create("P").addComponent<Probe>(&journal);
  // Three seconds at 60 fps give 3 * 50 = 150 steps of 0.02 s, or 3 * 20 = 60 steps of 0.05 s,
  // which is one step in every third frame.
  runUntil(3.0);
  EXPECT_DOUBLE_EQ(Time::fixedDeltaTime(), c.length);
  EXPECT_EQ(journal.count("fixedUpdate"), 3 * c.stepsPerSecond);
}

constexpr double kInfinite = std::numeric_limits<double>::infinity();

// Zero, negative, NaN and infinite lengths cannot pace a loop, so each falls back to 0.02 s. NaN
// needs care in such a check, since every ordered comparison with it is false. The name of a row
// becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Settings, FixedStepLength,
                         ::testing::Values(FixedLengthCase{"default", 0.02, 0.02, 50},
                                           FixedLengthCase{"halved", 0.01, 0.01, 100},
                                           FixedLengthCase{"longerThanAFrame", 0.05, 0.05, 20},
                                           FixedLengthCase{"zero", 0.0, 0.02, 50},
                                           FixedLengthCase{"negative", -0.01, 0.02, 50},
                                           FixedLengthCase{"notANumber", std::nan(""), 0.02, 50},
                                           FixedLengthCase{"infinite", kInfinite, 0.02, 50}),
                         [](const auto& info) { return std::string(info.param.name); });

// Systems run by ascending order value, here -5, 0, 0, 10, and those with equal values run in the
// order they were added. An exception ends the system that threw, is logged under that system's
// name, and leaves the later systems and the rest of the frame running.
TEST_F(EngineTest, FixedStepSystemsRunInOrderAfterFixedUpdateAndAFailureEndsThatOneOnly) {
  SceneObject::create("P").addComponent<Probe>(&journal);
  engine().addFixedStepSystem("late", 10, [&] { journal.note("late"); });
  engine().addFixedStepSystem("early", -5, [&] { journal.note("early"); });
  engine().addFixedStepSystem("broken", 0, [&] {
    journal.note("broken");
    throw std::runtime_error("system broke");
  });
  engine().addFixedStepSystem("sameOrder", 0, [&] { journal.note("sameOrder"); });
  runFrames(3);  // frame 2 (t = 2/60) holds the first fixed step
  EXPECT_THAT(journal.in(2),
              ElementsAre("fixedUpdate", "early", "broken", "sameOrder", "late", "update", "lateUpdate"));
  const auto failures = linesOf(LogKind::Exception, "system broke");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].trace, "broken.fixedStep\n");

  // The first call reports that something was removed, the second that the name is no longer
  // there.
  EXPECT_TRUE(engine().removeFixedStepSystem("broken"));
  EXPECT_FALSE(engine().removeFixedStepSystem("broken"));
  EXPECT_FALSE(engine().hasFixedStepSystem("broken"));
  // The same name again replaces the system, order included.
  engine().addFixedStepSystem("late", -10, [&] { journal.note("late again"); });
  // Frame 3 is at t = 0.05, so the step due at 0.04 runs in it. With order -10 the replaced system
  // moves from last place to first, and its old callback leaves no note.
  runFrames(1);
  EXPECT_THAT(journal.in(3), ElementsAre("fixedUpdate", "late again", "early", "sameOrder", "update", "lateUpdate"));
}

// Changes to the list of systems while a step walks through it. A system added in step 1 waits for
// step 2 even though its order, 5, is still ahead; a system removed in step 2 is skipped in that
// same step although its turn had not come yet.
TEST_F(EngineTest, ASystemAddedDuringAStepJoinsFromTheNextAndOneRemovedStopsAtOnce) {
  restartEngine({.framesPerSecond = 50});  // from frame 1 on, one fixed step a frame
  journal.clear();
  int step = 0;
  engine().addFixedStepSystem("adder", 0, [&] {
    journal.note("adder");
    if (++step == 1) engine().addFixedStepSystem("added", 5, [&] { journal.note("added"); });
  });
  engine().addFixedStepSystem("remover", 1, [&] {
    journal.note("remover");
    // Frame 0 has no step, so step 2 falls in frame 2. The adder has order 0 and has already
    // raised the count when this runs.
    if (step != 2) return;
    engine().removeFixedStepSystem("victim");
    engine().removeFixedStepSystem("remover");  // removing itself while it runs
  });
  engine().addFixedStepSystem("victim", 2, [&] { journal.note("victim"); });
  runFrames(4);
  EXPECT_THAT(journal.in(1), ElementsAre("adder", "remover", "victim"));
  EXPECT_THAT(journal.in(2), ElementsAre("adder", "remover", "added"));
  EXPECT_THAT(journal.in(3), ElementsAre("adder", "added"));
}

// Where a component is created decides when it starts: before its first update, once.
struct CreationCase {
  const char* where;
  long expectedFirstFrame;  // the frame of its start and first update
};

// The creating call is made in frame 3 from one of five places. Host calls, fixed steps and timed
// calls come before the update phase, so the new component starts and updates in the same frame;
// from update or lateUpdate it has to wait for frame 4.
class StartTest : public EngineFixture, public ::testing::WithParamInterface<CreationCase> {};

TEST_P(StartTest, StartRunsOnceBeforeTheFirstUpdate) {
  const std::string where = GetParam().where;
  auto& maker = SceneObject::create("Maker").addComponent<Probe>();
  bool made = false;
  // Creates the component once, and only in frame 3, since the hooks for update, lateUpdate and
  // fixedUpdate are called in other frames too. Frame 3 (t = 0.05) does hold a fixed step, the one
  // due at 0.04.
  auto make = [&] {
    if (made || Time::frameCount() != 3) return;
    made = true;
    SceneObject::create("Made").addComponent<Probe>(&journal, "made");
  };
  if (where == "host call") maker.handlers["ping"] = [&](const std::string&) { make(); };
  if (where == "fixedUpdate") maker.onFixed = make;
  if (where == "timed call") maker.handlers["tick"] = [&](const std::string&) { make(); };
  if (where == "update") maker.onUpdate = make;
  if (where == "lateUpdate") maker.onLate = make;
  // Runs frames 0 to 2, so that a host call or timed call queued next is carried out in frame 3.
  runFrames(3);
  if (where == "host call") HostChannel::call("Maker", "ping", "");
  if (where == "timed call") maker.invoke("tick", 0.0);
  runFrames(5);

  ASSERT_TRUE(made);
  EXPECT_THAT(journal.framesOf("made:start"), ElementsAre(GetParam().expectedFirstFrame));
  const auto updates = journal.framesOf("made:update");
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.front(), GetParam().expectedFirstFrame);
  EXPECT_LT(journal.indexOf("made:start"), journal.indexOf("made:update"));
  if (where == "update" || where == "lateUpdate") {
    // Frames 4, 5 and 6 hold the steps due at 0.06, 0.08 and 0.10, and frame 7 (t = 0.117) holds
    // none. A start after frame 4's fixed steps would give 2.
    EXPECT_EQ(journal.count("made:fixedUpdate"), 3);  // it started before the next frame's fixed steps
  }
}

INSTANTIATE_TEST_SUITE_P(CreatedDuringAFrame, StartTest,
                         ::testing::Values(CreationCase{"host call", 3}, CreationCase{"fixedUpdate", 3},
                                           CreationCase{"timed call", 3}, CreationCase{"update", 4},
                                           CreationCase{"lateUpdate", 4}),
                         [](const auto& info) {
                           // Test names may not contain spaces, so "host call" becomes "hostcall".
                           std::string name = info.param.where;
                           std::erase(name, ' ');
                           return name;
                         });

// Activation allows start to run, but start is not repeated after a later pause. Frames 0 to 4
// pass inactive, 5 and 6 active, 7 and 8 inactive, 9 and 10 active.
TEST_F(EngineTest, ComponentOfAnInactiveObjectStartsWhenTheObjectIsActivated) {
  auto& object = SceneObject::create("Sleeper");
  object.setActive(false);
  object.addComponent<Probe>(&journal);
  runFrames(5);
  EXPECT_EQ(journal.count("start"), 0);
  EXPECT_EQ(journal.count("update"), 0);

  object.setActive(true);
  runFrames(2);
  object.setActive(false);
  runFrames(2);
  object.setActive(true);
  runFrames(2);
  EXPECT_THAT(journal.framesOf("start"), ElementsAre(5));
  EXPECT_THAT(journal.framesOf("update"), ElementsAre(5, 6, 9, 10));
}

TEST_F(EngineTest, AwakeRunsAtCreationAndNotAgain) {
  SceneObject::create("P").addComponent<Probe>(&journal);
  // The frame count is -1 until the first frame has run, so this shows that awake ran inside
  // addComponent and did not wait for a frame.
  EXPECT_THAT(journal.framesOf("awake"), ElementsAre(-1));
  runFrames(3);
  EXPECT_EQ(journal.count("awake"), 1);
}

// ---- timed calls ----

TEST_F(EngineTest, InvokeCallsOnceAfterTheDelay) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  // start runs in frame 0 at t = 0, so the delay counts from there: 0.5 s * 60 = frame 30.
  probe.onStart = [&] { probe.invoke("tick", 0.5); };
  runUntil(3.0);
  EXPECT_THAT(journal.framesOf("tick"), ElementsAre(30));
  EXPECT_FALSE(probe.isInvoking("tick"));
}

// The first call comes at 1.0 s (frame 60), then one every 30 frames. The call after frame 180
// would be due at 3.5 s, past the end of the run.
TEST_F(EngineTest, InvokeRepeatingCallsFirstAfterTheDelayThenEveryRate) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.onStart = [&] { probe.invokeRepeating("tick", 1.0, 0.5); };
  runUntil(3.2);
  EXPECT_THAT(journal.framesOf("tick"), ElementsAre(60, 90, 120, 150, 180));
  EXPECT_TRUE(probe.isInvoking("tick"));
}

TEST_F(EngineTest, RepeatingCallsDoNotDriftWhenTheRateIsNotAWholeNumberOfFrames) {
  // Every 0.025 s at 60 fps: due times that fall between frames must not push the next one back.
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.onStart = [&] { probe.invokeRepeating("tick", 0.0, 0.025); };
  runUntil(10.0);
  // Calls are due at 0, 0.025, ... 10.0, which makes 10 / 0.025 + 1 = 401. The rate is one and a
  // half frames; if each due time were counted from the frame that ran the last call, the calls
  // would come every second frame and only 301 would run.
  EXPECT_EQ(journal.count("tick"), 401);
}

// A call with no delay is already due when its own handler queues it. It must still wait for the
// next frame, or the timed call phase would never end.
TEST_F(EngineTest, ATimedCallThatReArmsItselfRunsOncePerFrame) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.handlers["tick"] = [&](const std::string&) { probe.invoke("tick", 0.0); };
  probe.onStart = [&] { probe.invoke("tick", 0.0); };
  runFrames(10);
  EXPECT_THAT(journal.framesOf("tick"), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST_F(EngineTest, AFastRepeatingCallDoesNotHoldBackOtherDueCalls) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.onStart = [&] {
    // At 60 fps about three of these fall due in each frame. The test does not fix how many run,
    // only that the other call still comes on time, at 0.1 s in frame 6.
    probe.invokeRepeating("tock", 0.0, 0.005);  // due more often than frames come
    probe.invoke("tick", 0.1);
  };
  runUntil(1.0);
  EXPECT_THAT(journal.framesOf("tick"), ElementsAre(6));
}

// The name covers both the repeating and the single "tick" of this component, so neither the
// repeat at 0.3 s nor the call at 0.5 s comes. The same name on another component and another name
// on this one are left alone.
TEST_F(EngineTest, CancelInvokeByNameLeavesTheOthers) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  auto& other = SceneObject::create("Q").addComponent<Probe>(&journal, "other");
  probe.onStart = [&] {
    probe.invokeRepeating("tick", 0.1, 0.1);
    probe.invoke("tick", 0.5);
    probe.invoke("tock", 0.5);
  };
  other.onStart = [&] { other.invoke("tick", 0.5); };
  runUntil(0.25);
  EXPECT_TRUE(probe.isInvoking("tick"));
  probe.cancelInvoke("tick");
  EXPECT_FALSE(probe.isInvoking("tick"));
  EXPECT_TRUE(probe.isInvoking("tock"));
  runUntil(1.0);
  EXPECT_EQ(journal.count("tick"), 2);  // 0.1 and 0.2, before the cancel
  EXPECT_EQ(journal.count("tock"), 1);
  EXPECT_EQ(journal.count("other:tick"), 1);
}

// The calls are queued and cancelled before the first frame, so this also covers a component that
// has not started yet.
TEST_F(EngineTest, CancelInvokeWithoutANameCancelsEveryCallOfTheComponentOnly) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  auto& other = SceneObject::create("Q").addComponent<Probe>(&journal, "other");
  probe.invokeRepeating("tick", 0.1, 0.1);
  probe.invoke("tock", 0.3);
  other.invoke("tick", 0.3);
  probe.cancelInvoke();
  EXPECT_FALSE(probe.isInvoking("tick"));
  EXPECT_FALSE(probe.isInvoking("tock"));
  EXPECT_TRUE(other.isInvoking("tick"));
  runUntil(1.0);
  EXPECT_EQ(journal.count("tick"), 0);
  EXPECT_EQ(journal.count("tock"), 0);
  EXPECT_EQ(journal.count("other:tick"), 1);
}

// The new call is due at 0.1 + 0.8 = 0.9 s, frame 54. Were a cancel only a mark on the name,
// invoking the name again could revive the old calls, which would then show up in frames 30, 60,
// 120 and 180.
TEST_F(EngineTest, CallsCancelledBeforeTheOperationIsInvokedAgainStayCancelled) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.invoke("tick", 0.5);
  probe.invokeRepeating("tick", 1.0, 1.0);
  runUntil(0.1);
  probe.cancelInvoke("tick");
  probe.invoke("tick", 0.8);
  runUntil(3.0);
  EXPECT_THAT(journal.framesOf("tick"), ElementsAre(54));
  EXPECT_FALSE(probe.isInvoking("tick"));
}

TEST_F(EngineTest, IsInvokingHoldsUntilTheLastPendingCallOfThatOperationHasRun) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.invoke("tick", 0.5);
  probe.invoke("tick", 1.0);
  runUntil(0.6);
  EXPECT_EQ(journal.count("tick"), 1);
  EXPECT_TRUE(probe.isInvoking("tick"));
  runUntil(1.0);
  EXPECT_EQ(journal.count("tick"), 2);
  EXPECT_FALSE(probe.isInvoking("tick"));
}

// The cancel arrives while the call is running, so the repeat must not be queued again once the
// handler returns. Calls come at 0, 0.1 and 0.2 s, and the third is the last.
TEST_F(EngineTest, ARepeatingCallCanCancelItselfWhileRunning) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  int calls = 0;
  probe.handlers["tick"] = [&](const std::string&) {
    if (++calls == 3) probe.cancelInvoke("tick");
  };
  probe.invokeRepeating("tick", 0.0, 0.1);
  runUntil(2.0);
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(probe.isInvoking("tick"));
}

TEST_F(EngineTest, TimedCallsOfADestroyedComponentNeverFire) {
  auto& object = SceneObject::create("P");
  auto& probe = object.addComponent<Probe>(&journal);
  probe.invoke("tick", 1.0);
  probe.invokeRepeating("tock", 0.2, 0.2);
  runUntil(0.5);
  // The request is made after frame 30, and the object goes at the end of frame 31. The repeat due
  // at 0.6 s (frame 36) and the single call at 1.0 s (frame 60) find no component any more.
  object.destroy();
  runUntil(3.0);
  EXPECT_EQ(journal.count("tick"), 0);
  EXPECT_THAT(journal.framesOf("tock"), ElementsAre(12, 24));
}

TEST_F(EngineTest, ATimedCallToAMissingOperationIsLoggedAndIgnored) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.invoke("nothingHere", 0.0);
  runFrames(2);
  EXPECT_EQ(countOf(LogKind::Warning, "nothingHere"), 1);
}

// Calls at 0, 0.5 and 1.0 s give three failures by 1.2 s. The exception ends the one call but does
// not take the repeat off the list.
TEST_F(EngineTest, AThrowingRepeatingCallIsLoggedAndKeepsRepeating) {
  auto& probe = SceneObject::create("P").addComponent<Probe>(&journal);
  probe.invokeRepeating("fail", 0.0, 0.5);
  runUntil(1.2);
  const auto failures = linesOf(LogKind::Exception, "boom");
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_THAT(failures[0].trace, HasSubstr("Probe.fail"));
  EXPECT_TRUE(probe.isInvoking("fail"));
}

// ---- host calls ----

TEST_F(EngineTest, HostCallsRunTheNamedOperationWithItsArgumentVerbatim) {
  auto& probe = SceneObject::create("Target").addComponent<Probe>(&journal);
  const std::string big(1 << 20, 'x');
  HostChannel::call("Target", "ping", " spaced, text ");
  engine().frame();
  EXPECT_EQ(probe.lastArgument, " spaced, text ");
  // Two calls queued for one frame are both delivered, in the order they were made, so the empty
  // argument is the one left in lastArgument. An empty argument still counts as a call.
  HostChannel::call("Target", "ping", big);
  HostChannel::call("Target", "ping", "");
  engine().frame();
  EXPECT_EQ(journal.count("ping"), 3);
  EXPECT_EQ(probe.lastArgument, "");
}

// An inactive object is treated like a missing one: a warning and no call. The valid call comes
// last in the queue to show that the three before it do not stop the rest.
TEST_F(EngineTest, HostCallsToMissingObjectsOrOperationsAreLoggedAndIgnored) {
  SceneObject::create("Target").addComponent<Probe>(&journal);
  auto& hidden = SceneObject::create("Hidden");
  hidden.addComponent<Probe>(&journal, "hidden");
  hidden.setActive(false);
  HostChannel::call("Nobody", "ping", "");
  HostChannel::call("Target", "noSuchOperation", "");
  HostChannel::call("Hidden", "ping", "");
  HostChannel::call("Target", "ping", "after");
  engine().frame();
  EXPECT_EQ(countOf(LogKind::Warning, "Nobody"), 1);
  EXPECT_EQ(countOf(LogKind::Warning, "noSuchOperation"), 1);
  EXPECT_EQ(countOf(LogKind::Warning, "Hidden"), 1);
  EXPECT_EQ(journal.count("hidden:ping"), 0);
  EXPECT_EQ(journal.count("ping"), 1);
}

TEST_F(EngineTest, AThrowingHostCallIsLoggedWithItsTraceAndLaterCallsWork) {
  SceneObject::create("Target").addComponent<Probe>(&journal);
  HostChannel::call("Target", "fail", "");
  HostChannel::call("Target", "ping", "1");
  engine().frame();
  HostChannel::call("Target", "ping", "2");
  engine().frame();
  const auto failures = linesOf(LogKind::Exception);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].line, "boom");
  EXPECT_EQ(failures[0].trace, "Probe.fail\n");
  EXPECT_THAT(journal.framesOf("ping"), ElementsAre(0, 1));
  // The failed call must take its entry off the call stack as the exception passes, or later log
  // lines would carry its name.
  EXPECT_EQ(Log::stackTrace(), "");
}

// The handler queues the same call again each time it runs. Only calls that were waiting when the
// phase began may run in it; draining the queue until it is empty would never finish.
TEST_F(EngineTest, AHostCallQueuedByAHostCallRunsInTheNextFrame) {
  auto& probe = SceneObject::create("Target").addComponent<Probe>(&journal);
  probe.handlers["ping"] = [](const std::string&) { HostChannel::call("Target", "ping", ""); };
  HostChannel::call("Target", "ping", "");
  runFrames(4);
  EXPECT_THAT(journal.framesOf("ping"), ElementsAre(0, 1, 2, 3));
}

TEST_F(EngineTest, HostCallReachesEveryComponentOfTheObjectThatHasTheOperation) {
  auto& target = SceneObject::create("Target");
  target.addComponent<Probe>(&journal, "a");
  target.addComponent<Probe>(&journal, "b");
  HostChannel::call("Target", "ping", "");
  engine().frame();
  EXPECT_EQ(journal.count("a:ping"), 1);
  EXPECT_EQ(journal.count("b:ping"), 1);
}

// ---- failures in frame callbacks ----

TEST_F(EngineTest, AThrowingUpdateEndsThatCallOnly) {
  auto& bad = SceneObject::create("Bad").addComponent<Probe>(&journal, "bad");
  SceneObject::create("Good").addComponent<Probe>(&journal, "good");
  bad.onUpdate = [] { throw std::runtime_error("update broke"); };
  runFrames(3);
  EXPECT_EQ(journal.count("good:update"), 3);
  EXPECT_EQ(journal.count("bad:lateUpdate"), 3);
  const auto failures = linesOf(LogKind::Exception, "update broke");
  ASSERT_EQ(failures.size(), 3u);
  EXPECT_EQ(failures[0].trace, "Probe.update\n");
}

// A second kind of component, so a trace can tell whose call failed.
class Other : public Behaviour<Other> {
 public:
  // This name is what the stack trace prints before the dot, as in "Other.update".
  static constexpr std::string_view kTypeName = "Other";
  static const std::vector<Operation<Other>>& operations() {
    static const std::vector<Operation<Other>> table;
    return table;
  }
  std::function<void()> onUpdate;
  void update() override {
    if (onUpdate) onUpdate();
  }
};

TEST_F(EngineTest, EachFailureOfAPhaseNamesTheComponentWhoseCallFailed) {
  auto& first = SceneObject::create("First").addComponent<Probe>();
  auto& other = SceneObject::create("Second").addComponent<Other>();
  auto& last = SceneObject::create("Third").addComponent<Probe>();
  first.onUpdate = [] { throw std::runtime_error("first broke"); };
  other.onUpdate = [] {
    Log::warning("second warns");
    // sendMessage logs the exception of the called operation and returns, so the next line still
    // runs and throws its own. The inner call is listed first in the trace, and its entry is gone
    // again by the time "second broke" is logged.
    SceneObject::find("Third")->sendMessage("fail");  // a call inside the call: both are on the trace
    throw std::runtime_error("second broke");
  };
  last.onLate = [] { throw std::runtime_error("third broke"); };
  engine().frame();
  EXPECT_EQ(linesOf(LogKind::Exception, "first broke").at(0).trace, "Probe.update\n");
  EXPECT_EQ(linesOf(LogKind::Warning, "second warns").at(0).trace, "Other.update\n");
  EXPECT_EQ(linesOf(LogKind::Exception, "boom").at(0).trace, "Probe.fail\nOther.update\n");
  EXPECT_EQ(linesOf(LogKind::Exception, "second broke").at(0).trace, "Other.update\n");
  EXPECT_EQ(linesOf(LogKind::Exception, "third broke").at(0).trace, "Probe.lateUpdate\n");
  EXPECT_EQ(Log::stackTrace(), "");
  Log::info("after the frame");
  EXPECT_EQ(linesOf(LogKind::Log, "after the frame").at(0).trace, "");
}

// Two of the four frames meet a throwing completion, and update still runs in each of the four.
TEST_F(EngineTest, AThrowingNetworkCompletionIsLoggedAndTheFrameGoesOn) {
  SceneObject::create("P").addComponent<Probe>(&journal);
  for (int i = 0; i < 2; ++i) {
    engine().network().post([] { throw std::runtime_error("socket gone"); });
    runFrames(1);
  }
  runFrames(2);
  EXPECT_EQ(countOf(LogKind::Exception, "socket gone"), 2);
  EXPECT_EQ(journal.count("update"), 4);
}

// ---- destruction ----

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  auto& object = SceneObject::create("Doomed");
  auto& probe = object.addComponent<Probe>(&journal);
  ObjectRef ref(object);
  bool seenDuringFrame = false;
  probe.onUpdate = [&] {
    if (Time::frameCount() != 2) return;
    object.destroy();
    object.destroy();
  };
  probe.onLate = [&] {
    if (Time::frameCount() == 2) seenDuringFrame = SceneObject::find("Doomed") != nullptr;
  };
  runFrames(5);
  EXPECT_TRUE(seenDuringFrame);
  EXPECT_THAT(journal.framesOf("onDestroy"), ElementsAre(2));
  EXPECT_THAT(journal.framesOf("update"), ElementsAre(0, 1, 2));
  EXPECT_FALSE(ref);
  EXPECT_EQ(SceneObject::find("Doomed"), nullptr);
}

TEST_F(EngineTest, DestroyingAParentDestroysItsChildrenOnce) {
  auto& parent = SceneObject::create("Parent");
  parent.addComponent<Probe>(&journal, "parent");
  auto& child = SceneObject::create("Child", &parent);
  child.addComponent<Probe>(&journal, "child");
  auto& grandchild = SceneObject::create("Grandchild", &child);
  grandchild.addComponent<Probe>(&journal, "grandchild");
  ObjectRef grandchildRef(grandchild);
  runFrames(1);
  // The grandchild is asked for by itself and also goes with its parent and grandparent, so it
  // could be reached three times; each object must still get one onDestroy.
  grandchild.destroy();
  parent.destroy();
  child.destroy();
  runFrames(3);
  EXPECT_EQ(journal.count("parent:onDestroy"), 1);
  EXPECT_EQ(journal.count("child:onDestroy"), 1);
  EXPECT_EQ(journal.count("grandchild:onDestroy"), 1);
  EXPECT_FALSE(grandchildRef);
  // Frame 0 and frame 1: destruction waits for the end of frame 1, so the children still update in
  // it.
  EXPECT_EQ(journal.count("child:update"), 2);
}

// The delay counts from frame 0 at t = 0, so the object goes in the frame that reaches 1.0 s,
// which is frame 60.
TEST_F(EngineTest, DestroyAfterADelayWaitsThatMuchClockTime) {
  auto& object = SceneObject::create("Later");
  object.addComponent<Probe>(&journal);
  ObjectRef ref(object);
  runFrames(1);
  object.destroy(1.0);
  runUntil(0.98);
  EXPECT_TRUE(ref);
  runUntil(1.0);
  EXPECT_FALSE(ref);
  EXPECT_THAT(journal.framesOf("onDestroy"), ElementsAre(60));
}

// Second is marked while the end-of-frame destruction is already under way, and it still goes in
// that same frame. It has two updates because frame 1's update phase came before.
TEST_F(EngineTest, OnDestroyMayDestroyOtherObjects) {
  auto& first = SceneObject::create("First");
  auto& second = SceneObject::create("Second");
  second.addComponent<Probe>(&journal, "second");
  first.addComponent<Probe>(&journal, "first").onDestroyed = [&] { second.destroy(); };
  runFrames(1);
  first.destroy();
  runFrames(1);
  EXPECT_THAT(journal.framesOf("first:onDestroy"), ElementsAre(1));
  EXPECT_THAT(journal.framesOf("second:onDestroy"), ElementsAre(1));
  EXPECT_EQ(journal.count("second:update"), 2);
}

// A child and a component are added to an object while it is being destroyed. Both get their
// onDestroy and never an update, so neither outlives the object they belong to.
TEST_F(EngineTest, WhatOnDestroyCreatesOnTheDyingObjectIsDestroyedWithIt) {
  auto& object = SceneObject::create("Dying");
  auto& probe = object.addComponent<Probe>(&journal, "dying");
  probe.onDestroyed = [&] {
    SceneObject::create("LateChild", &object).addComponent<Probe>(&journal, "lateChild");
    object.addComponent<Probe>(&journal, "lateComponent");
  };
  runFrames(1);
  object.destroy();
  runFrames(3);  // under the sanitizers a component left registered would be a use after free here
  EXPECT_EQ(journal.count("lateChild:onDestroy"), 1);
  EXPECT_EQ(journal.count("lateComponent:onDestroy"), 1);
  EXPECT_EQ(journal.count("lateChild:update"), 0);
  EXPECT_EQ(journal.count("lateComponent:update"), 0);
}

TEST_F(EngineTest, TheEngineDestroysEveryObjectWhenItEnds) {
  SceneObject::create("Scene object").addComponent<Probe>(&journal, "scene");
  auto& kept = SceneObject::create("Kept");
  kept.addComponent<Probe>(&journal, "kept");
  kept.markPersistent();
  runFrames(1);
  // Replacing the engine ends the old one. Being persistent protects an object from a scene change
  // but not from this. The journal belongs to the test and not to the engine, so it can still be
  // read afterwards.
  restartEngine({});
  EXPECT_EQ(journal.count("scene:onDestroy"), 1);
  EXPECT_EQ(journal.count("kept:onDestroy"), 1);
  EXPECT_EQ(engine().frameCount(), -1);
  EXPECT_EQ(SceneObject::find("Kept"), nullptr);
}

TEST_F(EngineTest, TheClockAdvancesOneFrameTimeAFrame) {
  restartEngine({.framesPerSecond = 50});
  runFrames(1);
  EXPECT_EQ(Time::time(), 0.0);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_DOUBLE_EQ(Time::deltaTime(), 0.02);
  runUntil(2.0);
  EXPECT_EQ(Time::frameCount(), 100);
  EXPECT_DOUBLE_EQ(Time::time(), 2.0);
}

}  // namespace
}  // namespace rs::test
