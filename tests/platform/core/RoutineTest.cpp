// Step routines: when they resume, how they stop, and what happens when they fail or their owner goes.
#include "platform/core/Routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;

/// Whether a routine's frame still exists; shared, as the frame may outlive the test body.
using Alive = std::shared_ptr<bool>;
// Starts out false: the flag turns true when a routine body reaches its FrameSentinel, so a true
// value also shows that the body began.
Alive makeAlive() { return std::make_shared<bool>(false); }

/// Clears `alive` when the routine's frame is destroyed, so a test sees the routine end.
struct FrameSentinel {
  Alive alive;
  // The flag is set through the member, as `a` has been moved from by then and points at nothing.
  explicit FrameSentinel(Alive a) : alive(std::move(a)) { *alive = true; }
  ~FrameSentinel() { *alive = false; }
  // A copy's destructor would clear the flag while the routine's own sentinel still stood.
  FrameSentinel(const FrameSentinel&) = delete;
  FrameSentinel& operator=(const FrameSentinel&) = delete;
};

// Takes a function that makes the awaiter, so the wait is created at the co_await inside the
// routine. As a by-value parameter the function is kept in the coroutine frame together with its
// captures.
Routine waitOnce(std::function<RoutineAwaiter()> wait, Journal* journal) {
  journal->note("begin");
  co_await wait();
  journal->note("resumed");
}

// Has no way out of its loop, so its frame goes when someone else stops it or its owner is
// destroyed. The label and the flag are taken by value because later rounds run long after the
// caller's temporaries are gone; the journal is a plain pointer and must outlive the routine.
Routine everyFrame(Journal* journal, std::string label, Alive alive) {
  FrameSentinel sentinel(alive);
  for (;;) {
    journal->note(label);
    co_await nextFrame();
  }
}

// Takes the address of the id, not its value: the first round runs inside startRoutine, before the
// caller has an id to store. By round 3 the caller has assigned it.
Routine stopsItselfOnTheThirdFrame(Component* owner, const RoutineId* self, Journal* journal, Alive alive) {
  FrameSentinel sentinel(alive);
  for (int round = 1;; ++round) {
    journal->note("round");
    if (round == 3) {
      // Stopping the routine that is running must leave its frame in place until the next
      // co_await; the following line still uses the frame's parameters.
      owner->stopRoutine(*self);
      journal->note("after stop");
    }
    co_await nextFrame();
  }
}

Routine throwsOnSecondSegment(Journal* journal, Alive alive) {
  FrameSentinel sentinel(alive);
  journal->note("first");
  co_await nextFrame();
  throw std::runtime_error("routine broke");
}

Routine throwsAtOnce() {
  throw std::runtime_error("broke at once");
  // Unreachable, but its presence makes this function a coroutine. Without it the throw would
  // happen while the argument of startRoutine is evaluated, before startRoutine is entered.
  co_return;
}

Routine startsAnother(Component* owner, Journal* journal, Alive innerAlive) {
  co_await nextFrame();
  journal->note("outer:before");
  owner->startRoutine(everyFrame(journal, "inner", innerAlive));
  journal->note("outer:after");
}

class RoutineTest : public EngineFixture {
 protected:
  // The owner is made before any frame has run, so what a test starts ahead of its first runFrames
  // is journalled under frame -1.
  RoutineTest() : owner(SceneObject::create("Owner").addComponent<Probe>()) {}
  Probe& owner;
};

TEST_F(RoutineTest, TheFirstSegmentRunsInsideStartRoutine) {
  runFrames(5);
  const RoutineId id = owner.startRoutine(waitOnce([] { return nextFrame(); }, &journal));
  EXPECT_NE(id, 0u);
  // Five frames are numbered 0 to 4, and the first segment is noted under the last one run, not
  // under frame 5.
  EXPECT_THAT(journal.framesOf("begin"), ElementsAre(4));
  EXPECT_EQ(journal.count("resumed"), 0);
}

TEST_F(RoutineTest, ARoutineThatNeverWaitsEndsInsideStartRoutine) {
  auto alive = makeAlive();
  // Everything the routine needs comes in as parameters, which are copied into the coroutine
  // frame. Captures would stay in the closure object and dangle if the routine outlived it.
  auto once = [](Journal* journal, Alive a) -> Routine {
    FrameSentinel sentinel(a);
    journal->note("ran");
    co_return;
  };
  owner.startRoutine(once(&journal, alive));
  EXPECT_EQ(journal.count("ran"), 1);
  // No frame has run since the start, so the coroutine frame was already destroyed when
  // startRoutine returned.
  EXPECT_FALSE(*alive);
}

struct WaitCase {
  const char* name;
  std::function<RoutineAwaiter()> wait;
  long resumeFrame;  // started after frame 4 (t = 4/60 s)
};

class RoutineWaitTest : public EngineFixture, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheFrameTheWaitEnds) {
  auto& owner = SceneObject::create("Owner").addComponent<Probe>();
  runFrames(5);
  owner.startRoutine(waitOnce(GetParam().wait, &journal));
  // Runs frames 5 to 64, well past the latest expected resume at 35. Matching a one-element list
  // also proves that the routine resumes just once.
  runFrames(60);
  EXPECT_THAT(journal.framesOf("resumed"), ElementsAre(GetParam().resumeFrame));
}

// Each wait starts at frame 4. Three frames give 4 + 3 = 7. Half a second is 30 frames, giving 34,
// while 0.51 s is 30.6 frames and so ends at the first frame past it, 35. A wait of zero, or one
// whose condition already holds, still gives up the current frame and resumes at 5.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineWaitTest,
    ::testing::Values(WaitCase{"nextFrame", [] { return nextFrame(); }, 5},
                      WaitCase{"threeFrames", [] { return waitFrames(3); }, 7},
                      WaitCase{"zeroFramesMeansOne", [] { return waitFrames(0); }, 5},
                      WaitCase{"halfSecond", [] { return waitSeconds(0.5); }, 34},
                      WaitCase{"justOverHalfSecond", [] { return waitSeconds(0.51); }, 35},
                      WaitCase{"zeroSeconds", [] { return waitSeconds(0.0); }, 5},
                      WaitCase{"untilFrameTen", [] { return waitUntil([] { return Time::frameCount() >= 10; }); }, 10},
                      WaitCase{"untilAlreadyTrue", [] { return waitUntil([] { return true; }); }, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, WaitUntilChecksItsConditionOncePerFrameAfterUpdate) {
  int checks = 0;
  bool open = false;
  // True during frame 8 alone. A check made before Update would see the value left from the frame
  // before and resume the routine at 9.
  owner.onUpdate = [&] { open = Time::frameCount() == 8; };
  auto wait = [&] {
    return waitUntil([&] {
      ++checks;
      return open;
    });
  };
  owner.startRoutine(waitOnce(wait, &journal));
  runFrames(20);
  EXPECT_THAT(journal.framesOf("resumed"), ElementsAre(8));
  // Reaching the co_await at frame -1 makes no check of its own, or the count would be 10.
  EXPECT_EQ(checks, 9);  // frames 0 to 8
}

TEST_F(RoutineTest, WaitSecondsCountsFromTheAwaitNotFromTheStart) {
  auto twoWaits = [](Journal* journal) -> Routine {
    co_await waitFrames(10);
    co_await waitSeconds(0.25);
    journal->note("done");
  };
  owner.startRoutine(twoWaits(&journal));
  runUntil(2.0);
  // Ten frames after frame -1 is frame 9 (t = 0.15 s); 0.25 s later is frame 24.
  EXPECT_THAT(journal.framesOf("done"), ElementsAre(24));
}

TEST_F(RoutineTest, ARoutineCanStopItselfAndEndsAtItsNextWait) {
  auto alive = makeAlive();
  RoutineId id = 0;
  // `id` has to exist before the call because the routine keeps its address; it is filled in when
  // startRoutine returns.
  id = owner.startRoutine(stopsItselfOnTheThirdFrame(&owner, &id, &journal, alive));
  runFrames(10);
  EXPECT_THAT(journal.framesOf("round"), ElementsAre(-1, 0, 1));
  EXPECT_EQ(journal.count("after stop"), 1);
  EXPECT_FALSE(*alive);
}

TEST_F(RoutineTest, ARoutineCanBeStoppedFromAnUpdateOrAnotherRoutine) {
  auto aAlive = makeAlive(), bAlive = makeAlive(), cAlive = makeAlive();
  const RoutineId a = owner.startRoutine(everyFrame(&journal, "a", aAlive));
  const RoutineId b = owner.startRoutine(everyFrame(&journal, "b", bAlive));
  owner.startRoutine(everyFrame(&journal, "c", cAlive));
  owner.onUpdate = [&] {
    // Update comes before routines resume, so b gets no turn in frame 2 and its last note is from
    // frame 1.
    if (Time::frameCount() == 2) owner.stopRoutine(b);
  };
  auto stopper = [](Component* o, RoutineId target) -> Routine {
    co_await waitFrames(4);
    o->stopRoutine(target);
  };
  owner.startRoutine(stopper(&owner, a));
  runFrames(8);
  EXPECT_THAT(journal.framesOf("b"), ElementsAre(-1, 0, 1));
  // The stopper's four frames from -1 end at frame 3. It was started after a, so a has had its
  // turn in that frame before it is stopped.
  EXPECT_EQ(journal.framesOf("a").back(), 3);
  EXPECT_EQ(journal.framesOf("c").back(), 7);
  EXPECT_FALSE(*aAlive);
  EXPECT_FALSE(*bAlive);
  EXPECT_TRUE(*cAlive);
  owner.stopRoutine(b);  // already ended: no effect
  owner.stopAllRoutines();
  // Outside a frame, stopping a suspended routine destroys its coroutine frame at once, with no
  // further frame needed.
  EXPECT_FALSE(*cAlive);
  runFrames(2);
  EXPECT_EQ(journal.framesOf("c").back(), 7);
}

TEST_F(RoutineTest, AThrowingRoutineIsLoggedAndEndedAndTheOthersGoOn) {
  auto failingAlive = makeAlive(), otherAlive = makeAlive();
  owner.startRoutine(throwsOnSecondSegment(&journal, failingAlive));
  owner.startRoutine(everyFrame(&journal, "other", otherAlive));
  runFrames(5);
  const auto failures = linesOf(LogKind::Exception, "routine broke");
  ASSERT_EQ(failures.size(), 1u);
  // The trace names the component's type and the word "routine", not the coroutine function.
  EXPECT_EQ(failures[0].trace, "Probe.routine\n");
  EXPECT_FALSE(*failingAlive);
  EXPECT_TRUE(*otherAlive);
  // One note from the first segment at frame -1 and five from frames 0 to 4: the failure in frame
  // 0 cost the other routine no turn.
  EXPECT_EQ(journal.count("other"), 6);
}

TEST_F(RoutineTest, AFailureInTheFirstSegmentIsLoggedAndDoesNotReachTheCaller) {
  EXPECT_NO_THROW(owner.startRoutine(throwsAtOnce()));
  EXPECT_EQ(countOf(LogKind::Exception, "broke at once"), 1);
  runFrames(3);
  // Still one after three more frames, so the failed routine is neither resumed nor reported
  // again.
  EXPECT_EQ(countOf(LogKind::Exception), 1);
}

TEST_F(RoutineTest, AThrowingWaitConditionIsLoggedOnceAndEndsTheRoutine) {
  // The explicit bool return type is needed: a body that just throws would be deduced as void,
  // which can't serve as a condition.
  auto wait = [] { return waitUntil([]() -> bool { throw std::runtime_error("condition broke"); }); };
  owner.startRoutine(waitOnce(wait, &journal));
  runFrames(10);
  EXPECT_EQ(countOf(LogKind::Exception, "condition broke"), 1);
  EXPECT_EQ(journal.count("resumed"), 0);
}

Routine waitsOnShared(std::shared_ptr<bool> flag) {
  // Named, not written inside the co_await: see waitUntil.
  auto raised = [flag] { return *flag; };
  co_await waitUntil(raised);
}

TEST_F(RoutineTest, AWaitConditionIsReleasedOnceWhenTheRoutineEndsOrIsStopped) {
  auto finishing = std::make_shared<bool>(false);
  auto stopped = std::make_shared<bool>(false);
  owner.startRoutine(waitsOnShared(finishing));
  const RoutineId second = owner.startRoutine(waitsOnShared(stopped));
  runFrames(2);
  // The suspended routine holds copies of the pointer in its parameter and in the condition.
  // Seeing them here gives the final count of 1 its meaning.
  EXPECT_GT(finishing.use_count(), 1);
  *finishing = true;
  // Covers the second way out: this routine is stopped while waiting, whereas the first sees its
  // flag raised and runs to its end.
  owner.stopRoutine(second);
  runFrames(2);
  EXPECT_EQ(finishing.use_count(), 1);
  EXPECT_EQ(stopped.use_count(), 1);
}

TEST_F(RoutineTest, RoutinesOfADestroyedComponentNeverResume) {
  auto alive = makeAlive();
  owner.startRoutine(everyFrame(&journal, "tick", alive));
  owner.startRoutine(waitOnce([] { return waitSeconds(1.0); }, &journal));
  runUntil(0.5);
  owner.object().destroy();
  // destroy() takes effect at the end of a frame, so right after the call the routine is still
  // suspended and gets one more turn.
  EXPECT_TRUE(*alive);
  runUntil(2.0);
  EXPECT_FALSE(*alive);
  EXPECT_EQ(journal.framesOf("tick").back(), 31);  // the frame at whose end it was destroyed
  // The one-second wait would have ended around frame 59, long before the run stops at 2 s.
  EXPECT_EQ(journal.count("resumed"), 0);
}

TEST_F(RoutineTest, ARoutineStartedByARoutineRunsItsFirstSegmentAtOnce) {
  auto innerAlive = makeAlive();
  owner.startRoutine(startsAnother(&owner, &journal, innerAlive));
  runFrames(4);
  // The inner routine's first segment runs nested inside the outer one's startRoutine call, hence
  // its place between the two notes.
  EXPECT_THAT(journal.in(0), ElementsAre("outer:before", "inner", "outer:after"));
  // Frame 0 appears once: a routine started while routines are being resumed isn't resumed again
  // in that same frame.
  EXPECT_THAT(journal.framesOf("inner"), ElementsAre(0, 1, 2, 3));
  EXPECT_TRUE(*innerAlive);
}

}  // namespace
}  // namespace rs::test
