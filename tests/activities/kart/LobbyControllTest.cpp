// The prop lobby: its first choices, the character stage and the track buttons, bad numbers, and the way into the
// race with the choices made.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "KartSceneFixture.h"
#include "activities/kart/LobbyControll.h"
#include "kits/scenekit/MeshFilter.h"
#include "platform/core/Scene.h"
#include "platform/ui/Animator.h"

namespace kart::test {
namespace {

// These tests enter the lobby the way the app does, with a sign-in and then a scene type, and
// press its buttons by object name. A choice shows in three places that must agree: the lobby's
// own index, the stage or button on screen, and the ConfigP field that the race reads when it
// opens. Each test starts from a freshly loaded lobby with character 0 and track 0 chosen. The
// later tests carry the choices into the race scene or leave for the app.
class LobbyControllTest : public KartSceneFixture {
 protected:
  void SetUp() override {
    KartSceneFixture::SetUp();
    call("AppToScene", "obtainUserInfo", "30003,骑行者小赵,http://127.0.0.1:9/a.jpg,t,bike");
    runFor(2.0);
    call("AppToScene", "obtainSceneType", "2");
    // Loading takes a varying number of frames; 1200 of them, 20 s at 60 a second, is the limit.
    // The loop ends quietly there, and it is the first test that asserts the scene.
    for (int i = 0; i < 1200 && activeScene() != "PropLobby"; ++i) module->frame();
    module->frame();
  }
  static LobbyControll& lobby() { return *rs::SceneObject::find("LobbyControll")->getComponent<LobbyControll>(); }
  // Relies on the column's children standing in track order, so child i is the button of track i.
  static rs::Image& trackButton(int i) {
    return *lobby().btnFatherObj->child(static_cast<std::size_t>(i))->getComponent<rs::Image>();
  }
  // A missing object fails the test and returns before it is dereferenced; the return leaves only
  // this helper, and the calling test goes on.
  static void click(const std::string& name) {
    rs::SceneObject* object = rs::SceneObject::find(name);
    ASSERT_NE(object, nullptr) << name;
    object->getComponent<rs::Button>()->click();
  }
};

TEST_F(LobbyControllTest, TheLobbyOpensOnTheFirstCharacterAndTheFirstTrack) {
  ASSERT_EQ(activeScene(), "PropLobby");
  EXPECT_EQ(lobby().currentIndex, 0);
  EXPECT_EQ(lobby().currentSceneIndex, 0);
  EXPECT_EQ(ConfigP::propPlayerIndex, 0);
  EXPECT_EQ(ConfigP::propSceneIndex, 0);
  ASSERT_GE(lobby().PlayerList.size(), 11u);
  EXPECT_EQ(lobby().currentPlayer->name(), "Racer 0(Clone)");
  // Character 0 is not turned; it faces the camera as built.
  EXPECT_NEAR(glm::angle(lobby().currentPlayer->rotation()), 0.0f, 1e-4f);
  EXPECT_TRUE(lobby().currentPlayer->getComponent<rs::Animator>()->isTriggerSet("InShow"));
  EXPECT_EQ(trackButton(0).sprite, "sceneSelected0");
  EXPECT_EQ(trackButton(1).sprite, "scene1");
  // There is one button for each row of the scene table, so a track added to the table needs a
  // button as well.
  EXPECT_EQ(lobby().btnFatherObj->childCount(), static_cast<std::size_t>(SceneData::Instance().GetDataRow()));
}

TEST_F(LobbyControllTest, TheStageShowsEveryCharacterAtItsSizeTheChosenOneMarkedAndNoPanelCoversAButton) {
  // The first character stands on the stage from the start, as tall as any other.
  const auto heightOf = [] {
    // The height is the span of the body mesh's own vertices. The scale of the object on the stage
    // plays no part in it.
    const auto* body = lobby().currentPlayer->findChild("Body")->getComponent<MeshFilter>();
    glm::vec3 low(1e9f), high(-1e9f);
    for (const glm::vec3& v : body->mesh->vertices) {
      low = glm::min(low, v);
      high = glm::max(high, v);
    }
    return high.y - low.y;
  };
  const float first = heightOf();
  EXPECT_GT(first, 1.0f);
  // Character 3 comes last on purpose: it is the one the button check below expects to be chosen.
  for (int i : {5, 3}) {
    click("player" + std::to_string(i));
    module->frame();
    // Within 30 percent of the first: a height of 2.0 would allow 1.4 to 2.6.
    EXPECT_NEAR(heightOf(), first, first * 0.3f) << i;
  }
  // The chosen character's button shows it is chosen; no other does.
  for (int i = 0; i < 11; ++i)
    EXPECT_EQ(rs::SceneObject::find("player" + std::to_string(i))->getComponent<rs::Image>()->sprite,
              (i == 3 ? "characterSelected" : "character") + std::to_string(i));

  // No control lies over another: the track column, the character row, the start button, the song list's tab.
  const glm::vec2 screen{1920, 1080};
  std::vector<std::pair<std::string, rs::Rect>> controls;
  for (const char* name : {"btnFatherObj", "goToGameScene", "Arrow"}) {
    rs::SceneObject* o = rs::SceneObject::find(name);
    ASSERT_NE(o, nullptr) << name;
    // The image's rectangle is used where the control has an image, and the plain widget's
    // otherwise.
    controls.emplace_back(name, o->getComponent<rs::Image>() ? o->getComponent<rs::Image>()->canvasRect(screen)
                                                              : o->getComponent<rs::Widget>()->canvasRect(screen));
  }
  for (int i = 0; i < 11; ++i) {
    const std::string name = "player" + std::to_string(i);
    controls.emplace_back(name, rs::SceneObject::find(name)->getComponent<rs::Image>()->canvasRect(screen));
  }
  // Each pair is tested once: 3 + 11 = 14 controls make 91 pairs.
  for (std::size_t a = 0; a < controls.size(); ++a)
    for (std::size_t b = a + 1; b < controls.size(); ++b) {
      const rs::Rect& p = controls[a].second;
      const rs::Rect& q = controls[b].second;
      // Two rectangles are apart when one ends at or before the other's start on either axis.
      // Touching edges pass: one from x 0 with width 100 does not cover one that starts at x 100.
      const bool apart = p.x + p.width <= q.x || q.x + q.width <= p.x || p.y + p.height <= q.y || q.y + q.height <= p.y;
      EXPECT_TRUE(apart) << controls[a].first << " covers " << controls[b].first;
    }
}

TEST_F(LobbyControllTest, ACharacterReplacesTheOneShownTurnedToFaceTheCameraAndTheSameOneChangesNothing) {
  // A reference turns false once its object is destroyed, so it tells a replaced character from
  // one that was kept.
  rs::ObjectRef first = lobby().currentPlayer;
  click("player7");
  module->frame();
  EXPECT_FALSE(first);
  EXPECT_EQ(lobby().currentIndex, 7);
  EXPECT_EQ(ConfigP::propPlayerIndex, 7);
  rs::ObjectRef seventh = lobby().currentPlayer;
  EXPECT_EQ(seventh->name(), "Racer 7(Clone)");
  // The other end of the rule for character 0, which stands at 0 degrees.
  EXPECT_NEAR(glm::degrees(glm::angle(seventh->rotation())), 180.0f, 1e-3f);
  EXPECT_EQ(seventh->position(), lobby().BornPoint->position());
  click("player7");
  module->frame();
  // Still alive after the second click: the same choice does not build the character again.
  EXPECT_TRUE(seventh);
  EXPECT_EQ(lobby().currentPlayer, seventh);
  // A replaced character left on the stage would be counted here as a second one.
  EXPECT_EQ(objectsNamed("Racer ").size(), 1u);
}

TEST_F(LobbyControllTest, ATrackMarksItsButtonAndUnmarksTheOneBeforeAndNumbersWithoutOneAreRefused) {
  click("scene2");
  EXPECT_EQ(trackButton(2).sprite, "sceneSelected2");
  EXPECT_EQ(trackButton(0).sprite, "scene0");
  EXPECT_EQ(ConfigP::propSceneIndex, 2);
  // Moving from 2 to 1 shows that the button unmarked is the one chosen before, not always the
  // first.
  click("scene1");
  EXPECT_EQ(trackButton(1).sprite, "sceneSelected1");
  EXPECT_EQ(trackButton(2).sprite, "scene2");

  struct Case {
    const char* track;
    const char* character;
    const char* log;
  };
  // 3 and 11 are the first numbers past the last track and character, and "x" and "y" are no
  // numbers at all. Each case sends both values but looks for one message, about the track in some
  // and the character in others.
  for (const Case c : {Case{"3", "11", "no track 3"}, Case{"-1", "-1", "no character -1"},
                       Case{"50", "50", "no track 50"}, Case{"x", "y", "Input string was not in a correct format"}}) {
    logLines.clear();
    // Sent as messages by object and method name, since no button carries such numbers.
    call("LobbyControll", "sceneBtnClick", c.track);
    call("LobbyControll", "InstantiateLobPly", c.character);
    module->frame();
    EXPECT_TRUE(logged(c.log)) << c.track;
    // Track 1 was the last good click, and the character was never changed from 0; a refused
    // number must disturb neither.
    EXPECT_EQ(ConfigP::propSceneIndex, 1) << c.track;
    EXPECT_EQ(ConfigP::propPlayerIndex, 0) << c.character;
    EXPECT_EQ(lobby().currentIndex, 0) << c.character;
  }
}

TEST_F(LobbyControllTest, StartingGoesThroughTheLoadingScreenToTheRaceOnTheChosenTrackWithTheChosenCharacter) {
  click("player5");
  click("scene2");
  click("goToGameScene");
  EXPECT_EQ(ConfigP::loadSceneName, "PropGameScene");
  for (int i = 0; i < 1200 && activeScene() != "PropGameScene"; ++i) module->frame();
  module->frame();
  ASSERT_EQ(scenes, (std::vector<std::string>{"PropLobby", "loadingScene", "PropGameScene"}));
  // Path ids count from 1 and buttons from 0, so button 2 is path 3.
  EXPECT_EQ(game().pathId, 3);
  EXPECT_EQ(user().object().child(1)->name(), "Racer 5(Clone)");
  // The readings of the race go to its own handler.
  runFor(kCountdown + 0.1);
  reading(record("22"));
  EXPECT_EQ(user().speed, 22.0f);
}

TEST_F(LobbyControllTest, TheBackButtonReturnsToTheApp) {
  click("goBackToApp");
  runFor(0.1);
  EXPECT_EQ(timesOf("backToApp").size(), 1u);
  // Leaving does not stop the module: it tells the app once and goes back to its loading scene.
  EXPECT_EQ(activeScene(), "loading");
}

}  // namespace
}  // namespace kart::test
