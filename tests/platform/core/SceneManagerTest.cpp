// Scene loading: at once and in the background with held activation, persistent objects, unknown names.
#include "platform/core/SceneManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Template.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

using ::testing::ElementsAre;

// Begins each test in a scene with an empty name that holds one object bound to it, "Old", and a
// persistent parent with a child. Loading "ride" should therefore remove the first and spare the
// other two.
class SceneManagerTest : public EngineFixture {
 protected:
  SceneManagerTest() {
    // The builder is kept and run again on each load of "ride", so every load makes a new Driver
    // that writes to this fixture's journal.
    SceneManager::registerScene("ride", [this] {
      SceneObject::create("Driver").addComponent<Probe>(&journal, "driver");
    });
    engine().onSceneActivated = [this](const std::string& name) { activated.push_back(name); };
    SceneObject::create("Old").addComponent<Probe>(&journal, "old");
    auto& kept = SceneObject::create("Kept");
    kept.addComponent<Probe>(&journal, "kept");
    SceneObject::create("KeptChild", &kept).addComponent<Probe>(&journal, "keptChild");
    // Marked after the child is attached; persistence covers the whole subtree, so KeptChild needs
    // no mark of its own.
    kept.markPersistent();
  }
  std::vector<std::string> activated;
};

TEST_F(SceneManagerTest, LoadSceneSwapsScenesAtTheEndOfTheFrame) {
  runFrames(2);
  EXPECT_TRUE(SceneManager::loadScene("ride"));
  // loadScene has only accepted the request at this point. The old scene stays active and gets its
  // full turn in the coming frame.
  EXPECT_EQ(SceneManager::activeScene().name(), "");
  runFrames(1);  // frame 2 ends with the activation

  EXPECT_EQ(SceneManager::activeScene().name(), "ride");
  EXPECT_THAT(activated, ElementsAre("ride"));
  EXPECT_THAT(journal.framesOf("old:onDestroy"), ElementsAre(2));
  // Old is still updated in frame 2, the frame at whose end it is destroyed, so a load never cuts
  // a frame short.
  EXPECT_THAT(journal.framesOf("old:update"), ElementsAre(0, 1, 2));
  EXPECT_EQ(SceneObject::find("Old"), nullptr);
  ASSERT_NE(SceneObject::find("Driver"), nullptr);
  EXPECT_EQ(SceneObject::find("Driver")->scene(), &SceneManager::activeScene());
  // Awake runs while the scene is being built, at the end of frame 2. Start and the first Update
  // wait for frame 3, as the checks below show.
  EXPECT_THAT(journal.framesOf("driver:awake"), ElementsAre(2));

  runFrames(2);
  EXPECT_THAT(journal.framesOf("driver:start"), ElementsAre(3));
  EXPECT_THAT(journal.framesOf("driver:update"), ElementsAre(3, 4));
  EXPECT_EQ(journal.count("kept:onDestroy"), 0);
  EXPECT_EQ(journal.count("keptChild:onDestroy"), 0);
  EXPECT_THAT(journal.framesOf("kept:update"), ElementsAre(0, 1, 2, 3, 4));
  EXPECT_NE(SceneObject::find("KeptChild"), nullptr);
}

TEST_F(SceneManagerTest, PersistentObjectsSurviveEveryLoad) {
  SceneManager::registerScene("other", [] { SceneObject::create("Other"); });
  // The last two loads name the same scene, so loading the scene that is already active must also
  // tear it down and build it again.
  for (const char* name : {"ride", "other", "ride", "ride"}) {
    SceneManager::loadScene(name);
    runFrames(1);
    EXPECT_EQ(SceneManager::activeScene().name(), name);
  }
  EXPECT_EQ(journal.count("kept:onDestroy"), 0);
  EXPECT_EQ(journal.count("kept:start"), 1);
  // "ride" is built by the first, third and fourth loads. The Driver of the last one is still live
  // here, so one fewer has been destroyed than awoken.
  EXPECT_EQ(journal.count("driver:awake"), 3);
  EXPECT_EQ(journal.count("driver:onDestroy"), 2);  // reloading a scene builds it afresh
  EXPECT_THAT(activated, ElementsAre("ride", "other", "ride", "ride"));
}

TEST_F(SceneManagerTest, TimedCallsAndRoutinesOfTheOldSceneEndWithIt) {
  auto& old = *SceneObject::find("Old")->getComponent<Probe>();
  // Due at 1 s, while its scene is replaced shortly after 0.5 s. Running on to 2 s gives a call
  // that outlived its component ample time to show up.
  old.invoke("tick", 1.0);
  runUntil(0.5);
  SceneManager::loadScene("ride");
  runUntil(2.0);
  EXPECT_EQ(journal.count("old:tick"), 0);
}

TEST_F(SceneManagerTest, UnknownSceneNamesAreALoggedErrorAndNothingChanges) {
  runFrames(1);
  EXPECT_FALSE(SceneManager::loadScene("nowhere"));
  // The two loads report failure differently: false from the immediate one, a null operation from
  // the background one. Callers of the latter must test the pointer before using it.
  EXPECT_EQ(SceneManager::loadSceneAsync("nowhere too"), nullptr);
  // A load wrongly queued would be carried out at the end of a frame, so frames have to pass
  // before the checks that nothing changed.
  runFrames(3);
  const auto errors = linesOf(LogKind::Error);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, "Scene 'nowhere' couldn't be loaded: no scene of that name");
  EXPECT_EQ(errors[1].line, "Scene 'nowhere too' couldn't be loaded: no scene of that name");
  EXPECT_EQ(SceneManager::activeScene().name(), "");
  EXPECT_NE(SceneObject::find("Old"), nullptr);
  EXPECT_TRUE(activated.empty());
  EXPECT_FALSE(SceneManager::isRegistered("nowhere"));
  EXPECT_TRUE(SceneManager::isRegistered("ride"));
}

TEST_F(SceneManagerTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  runFrames(3);
  auto load = SceneManager::loadSceneAsync("ride");
  ASSERT_NE(load, nullptr);
  // Set before any frame runs; the load gets no chance to activate first.
  load->allowSceneActivation = false;
  float previous = 0.0f;
  bool reachedHold = false;
  while (Time::time() < 3.0) {
    engine().frame();
    // Asserted in every frame: progress may stand still but not fall, and it may not pass 0.9
    // while activation is held.
    ASSERT_GE(load->progress, previous);
    ASSERT_LE(load->progress, 0.9f);
    ASSERT_FALSE(load->isDone);
    previous = load->progress;
    // Exact comparison is meant: the held load reports the very value 0.9f, not something close to
    // it.
    if (load->progress == 0.9f && !reachedHold) {
      reachedHold = true;
      // The load was requested after frame 2, at t = 2/60 s, so that is subtracted to get the time
      // it took. The 1e-9 absorbs rounding in the sum of frame times.
      EXPECT_GE(Time::time() - 2.0 / 60.0 + 1e-9, SceneManager::kBackgroundLoadSeconds);
    }
  }
  // Without this the loop would also pass for a load that crept along below 0.9 and never got
  // ready.
  EXPECT_TRUE(reachedHold);
  EXPECT_EQ(SceneManager::activeScene().name(), "");
  EXPECT_NE(SceneObject::find("Old"), nullptr);
  EXPECT_TRUE(activated.empty());

  load->allowSceneActivation = true;
  // The load has been ready for a while, so a single frame after the permission is enough to
  // activate, finish and tear down the old scene.
  engine().frame();
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(load->progress, 1.0f);
  EXPECT_EQ(SceneManager::activeScene().name(), "ride");
  EXPECT_THAT(activated, ElementsAre("ride"));
  EXPECT_EQ(journal.count("old:onDestroy"), 1);
}

TEST_F(SceneManagerTest, BackgroundLoadActivatesByItselfWhenAllowed) {
  runFrames(1);
  const double started = Time::time();
  auto load = SceneManager::loadSceneAsync("ride");
  ASSERT_NE(load, nullptr);
  EXPECT_EQ(load->sceneName, "ride");
  while (!load->isDone && Time::time() < 5.0) engine().frame();
  ASSERT_TRUE(load->isDone);
  const double took = Time::time() - started;
  EXPECT_GE(took + 1e-9, SceneManager::kBackgroundLoadSeconds);
  // Completion is noticed once per frame, so the load may overrun its nominal time by up to one
  // frame.
  EXPECT_LE(took, SceneManager::kBackgroundLoadSeconds + Time::deltaTime() + 1e-9);
  EXPECT_EQ(SceneManager::activeScene().name(), "ride");
}

TEST_F(SceneManagerTest, AThrowingSceneBuilderIsLoggedAndTheSceneStillOpens) {
  SceneManager::registerScene("broken", [] {
    // Made before the throw, to show that a failed builder's work is kept and not rolled back.
    SceneObject::create("Built");
    throw std::runtime_error("scene broke");
  });
  SceneManager::loadScene("broken");
  runFrames(1);
  const auto failures = linesOf(LogKind::Exception, "scene broke");
  ASSERT_EQ(failures.size(), 1u);
  // The trace carries the scene's name, which is what tells one failing builder from another in
  // the log.
  EXPECT_EQ(failures[0].trace, "SceneManager.broken\n");
  EXPECT_EQ(SceneManager::activeScene().name(), "broken");
  EXPECT_NE(SceneObject::find("Built"), nullptr);
}

TEST_F(SceneManagerTest, TemplatesInstantiatedByTheBuilderLandInTheNewScene) {
  Resources::add("Prefabs/Rider", [](SceneObject& root) { SceneObject::create("Body", &root); });
  // The builder passes no parent and no scene; the copy has to land in the scene being built,
  // although the request came from the old one.
  SceneManager::registerScene("riders", [] { Resources::load("Prefabs/Rider")->instantiate(); });
  SceneManager::loadScene("riders");
  runFrames(1);
  SceneObject* rider = SceneObject::find("Rider(Clone)");
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(rider->scene(), &SceneManager::activeScene());
  EXPECT_EQ(rider->findChild("Body")->scene(), &SceneManager::activeScene());
}

TEST_F(SceneManagerTest, ObjectsMadeWhileTheOldSceneIsTornDownDoNotOutliveIt) {
  // Called as Old is destroyed during the swap, so the new object appears when the teardown of its
  // scene is already under way.
  SceneObject::find("Old")->getComponent<Probe>()->onDestroyed = [this] {
    SceneObject::create("Straggler").addComponent<Probe>(&journal, "straggler");
  };
  runFrames(1);
  SceneManager::loadScene("ride");
  runFrames(3);  // under the sanitizers a straggler left registered would be a use after free here
  EXPECT_EQ(SceneObject::find("Straggler"), nullptr);
  EXPECT_EQ(journal.count("straggler:onDestroy"), 1);
  // The straggler is made and destroyed within the same swap, so it is cleaned up properly but
  // never reaches an Update.
  EXPECT_EQ(journal.count("straggler:update"), 0);
  EXPECT_NE(SceneObject::find("Driver"), nullptr);
}

}  // namespace
}  // namespace rs::test
