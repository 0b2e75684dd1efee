// The music and resistance overlay owner: creation on first use, its parts, music, the song list slide, the
// resistance panels and its life across scene loads.
#include "kits/overlay/MusicManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kits/overlay/MusicOverlay.h"
#include "platform/core/HostChannel.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Template.h"
#include "platform/core/TextAsset.h"
#include "platform/ui/Tween.h"
#include "support/EngineFixture.h"

namespace {

using rs::LogKind;

// Drives the one MusicManager through its own calls, its buttons and host messages, and checks the
// overlay objects, the player, the log and the outgoing messages that result. The fixture forgets
// the former manager and registers the overlay before each test, and the parts of the overlay
// exist only after a frame has run, which is why nearly all tests begin with created(). Outgoing
// host messages collect in sent. Times passed to runUntil are points on the engine's clock, not
// durations, so a slide begun at 1.0 is over at 2.0.
class MusicManagerTest : public rs::test::EngineFixture {
 protected:
  MusicManagerTest() : previousRoot_(rs::TextAsset::root()) {
    rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
    // The manager is reached through static state, so the former one must be forgotten first;
    // otherwise flags such as isFirst could carry over from one test to the next.
    MusicManager::resetForNewModule();
    registerMusicOverlay();
    rs::HostChannel::setSink([this](const std::string& message) { sent.push_back(message); });
  }
  // The text root is shared by the whole process, so the root found at construction is put back
  // for the tests that follow.
  ~MusicManagerTest() override { rs::TextAsset::setRoot(previousRoot_); }

  /// First use, then the frame in which the component builds its overlay.
  MusicManager& created() {
    // instance() alone creates just the holder. The part references stay empty until the frame has
    // run, so a test that dereferences them without that frame would use null.
    MusicManager& m = MusicManager::instance();
    runFrames(1);
    return m;
  }
  // The height is the anchored y: -220 when closed and 220 when open, so a reading near 0 means
  // the slide is halfway.
  static float panelHeight(const MusicManager& m) {
    return m.musicPanel.get()->getComponent<rs::Widget>()->rect.anchoredPosition.y;
  }
  // The angle is expected signed, -90 for the closed list and not 270, and it is compared with a
  // tolerance.
  static float arrowAngle(const MusicManager& m) { return rs::Tween::localEulerAngles(*m.Arrow.get()).z; }

  std::vector<std::string> sent;

 private:
  std::string previousRoot_;
};

TEST_F(MusicManagerTest, FirstUseCreatesOnePersistentHolderThatBuildsTheOverlayBeforeItsFirstFrame) {
  MusicManager& m = MusicManager::instance();
  EXPECT_EQ(&MusicManager::instance(), &m);
  EXPECT_EQ(MusicManager::Instance, &m);
  EXPECT_EQ(m.object().name(), "MusicManager");
  EXPECT_TRUE(m.object().isPersistent());
  EXPECT_FALSE(m.dragPanel) << "the overlay is built when the component starts";
  EXPECT_EQ(m.rotationZ, -90.0f);
  EXPECT_EQ(m.transformY, -220.0f);
  EXPECT_FALSE(m.isUpNow);
  EXPECT_TRUE(m.isFirst);
  EXPECT_FALSE(m.isDragCtrl);
  EXPECT_EQ(m.ss, 1);

  runFrames(1);
  // The frame above fills these references, so they are read only now. Comparing the full path and
  // not just the name proves that each one points below this overlay and not at an object of the
  // same name elsewhere.
  const struct {
    const rs::ObjectRef& ref;
    std::string path;
  } parts[] = {
      {m.nextBtn, "MusicManager/MusicPlayer(Clone)/Panel/nextSong"},
      {m.preBtn, "MusicManager/MusicPlayer(Clone)/Panel/preSong"},
      {m.musicPanel, "MusicManager/MusicPlayer(Clone)/Panel"},
      {m.Arrow, "MusicManager/MusicPlayer(Clone)/Panel/Arrow"},
      {m.dragPanel, "MusicManager/MusicPlayer(Clone)/DragPanel"},
      {m.dragCtrlPanel, "MusicManager/MusicPlayer(Clone)/DragPanel/dragCtrl"},
  };
  for (const auto& part : parts) {
    // An assertion and not an expectation, because the next line dereferences the part.
    ASSERT_TRUE(part.ref) << part.path;
    EXPECT_EQ(part.ref.get()->path(), part.path);
  }
  ASSERT_TRUE(m.dragValue);
  EXPECT_EQ(m.dragValue.get()->object().path(), "MusicManager/MusicPlayer(Clone)/DragPanel/dragValue");
  ASSERT_TRUE(m.audioListener);
  EXPECT_EQ(m.audioListener.get()->object().name(), "MusicPlayer(Clone)");
  ASSERT_TRUE(m.musicPlayer);
  EXPECT_GE(m.musicPlayer.get()->songs().size(), 10u);
  EXPECT_EQ(rs::SceneManager::persistentScene().roots().size(), 1u) << "the overlay lives under the holder";
  EXPECT_TRUE(logged.empty()) << logged.front().line;
}

TEST_F(MusicManagerTest, AHolderThatCannotBeFoundIsLoggedAsParent) {
  MusicManager& m = MusicManager::instance();
  // The rename has to come before the first frame, since that is when the overlay is built and the
  // holder is searched for by its name.
  m.object().setName("Renamed");
  runFrames(1);
  EXPECT_EQ(countOf(LogKind::Error, "parent"), 1);
  rs::SceneObject* overlay = rs::SceneObject::find("MusicPlayer(Clone)");
  ASSERT_NE(overlay, nullptr);
  // The overlay is still created when the search fails, but it stays a root object without a
  // parent.
  EXPECT_EQ(overlay->parent(), nullptr);
  EXPECT_FALSE(m.dragPanel) << "the parts are looked up below the holder";
}

TEST_F(MusicManagerTest, AMissingOverlayResourceIsLoggedAndLeavesEveryOperationHarmless) {
  // This drops what the fixture registered, and it must happen before the frame in created() that
  // asks for the overlay.
  rs::Resources::clear();
  MusicManager& m = created();
  EXPECT_EQ(countOf(LogKind::Error, "Prefabs/MusicPlayer"), 1);
  // All part references are empty from here on, so every call in this sequence has to cope with
  // null parts, the two static ones included.
  m.setArrowActive(true);
  m.playBgMusic();
  m.stopPlayMusic();
  m.onArrowClick();
  m.hideMusicPanel();
  MusicManager::showResistance("30", true);
  MusicManager::hideResistancePanels();
  // Waiting past the one second of a slide lets anything the arrow click started run to its end,
  // so an exception in a later frame would be counted too.
  runUntil(2.0);
  EXPECT_EQ(countOf(LogKind::Error, "eee"), 1);
  EXPECT_EQ(countOf(LogKind::Exception), 0);
}

TEST_F(MusicManagerTest, TheOverlaySurvivesSceneLoads) {
  // The scene brings a root object named "Panel", the same name as the song list, so a lookup by
  // bare name after the load could pick the wrong one.
  rs::SceneManager::registerScene("bike1", [] { rs::SceneObject::create("Panel"); });
  rs::SceneManager::registerScene("loading", [] {});
  MusicManager& m = created();
  m.playBgMusic();
  const std::string song = m.musicPlayer.get()->currentTitle();

  // The same scene is loaded twice with another between, which covers both a first visit and a
  // return to it.
  for (const char* scene : {"bike1", "loading", "bike1"}) {
    ASSERT_TRUE(rs::SceneManager::loadScene(scene));
    runFrames(2);
    SCOPED_TRACE(scene);
    EXPECT_EQ(MusicManager::Instance, &m);
    EXPECT_EQ(&MusicManager::instance(), &m);
    ASSERT_TRUE(m.dragPanel);
    ASSERT_TRUE(m.dragValue);
    ASSERT_TRUE(m.audioListener);
    // Comparing addresses shows that the search finds the overlay built at first, and not a second
    // one made by the load.
    EXPECT_EQ(rs::SceneObject::find("MusicPlayer(Clone)"), &m.audioListener.get()->object());
    EXPECT_TRUE(m.musicPlayer.get()->isPlaying());
    EXPECT_EQ(m.musicPlayer.get()->currentTitle(), song) << "the music plays on through the load";
  }
  // The scene's own "Panel" is not the song list.
  EXPECT_EQ(m.musicPanel.get()->path(), "MusicManager/MusicPlayer(Clone)/Panel");
}

TEST_F(MusicManagerTest, PlayBgMusicStartsARandomSongOnceThenOnlyResumesAPause) {
  MusicManager& m = created();
  rs::MusicPlayer& player = *m.musicPlayer.get();

  // A stop before the first song must leave isFirst set. If it were cleared here, the next
  // playBgMusic would only try to resume and no song would start.
  m.stopPlayMusic();
  EXPECT_FALSE(player.isInterrupted()) << "nothing to pause before the first song";
  EXPECT_TRUE(m.isFirst);

  m.playBgMusic();
  EXPECT_FALSE(m.isFirst);
  ASSERT_TRUE(player.isPlaying());
  const int song = player.currentIndex();
  runUntil(1.0);
  const double position = player.position();

  // No frame runs between the two readings, so the position has to match exactly; a restart would
  // send it back to the beginning.
  m.playBgMusic();
  EXPECT_EQ(player.currentIndex(), song) << "a playing song is not restarted";
  EXPECT_DOUBLE_EQ(player.position(), position);

  m.stopPlayMusic();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.isInterrupted());
  // The engine clock moves on by a second while the song is paused, and the position must not move
  // with it.
  runUntil(2.0);
  m.playBgMusic();
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(player.currentIndex(), song);
  EXPECT_DOUBLE_EQ(player.position(), position) << "resumes where it paused";
}

TEST_F(MusicManagerTest, TheFirstSongIsDrawnFromTheSeededGenerator) {
  // Each draw needs an engine restarted with its seed and a new manager, whose isFirst is set
  // again. On the old manager playBgMusic would only resume and draw nothing.
  const auto firstSong = [this](std::uint64_t seed) {
    restartEngine({60, seed});
    MusicManager::resetForNewModule();
    registerMusicOverlay();
    MusicManager& m = created();
    m.playBgMusic();
    return m.musicPlayer.get()->currentIndex();
  };
  std::set<int> drawn;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) drawn.insert(firstSong(seed));
  // Different seeds may draw the same song, so twelve draws are only asked for more than three
  // distinct ones.
  EXPECT_GT(drawn.size(), 3u) << "the first song is not always the same";
  EXPECT_EQ(firstSong(5), firstSong(5)) << "the same seed draws the same song";
}

TEST_F(MusicManagerTest, AFailedFirstSongIsLoggedAsEeeAndLaterCallsDoNotRetryIt) {
  MusicManager& m = created();
  m.musicPlayer.get()->setSongList("");
  m.playBgMusic();
  EXPECT_EQ(countOf(LogKind::Error, "eee"), 1);
  // The flag is cleared even though the start failed, so the second call takes the resume path and
  // logs nothing more.
  EXPECT_FALSE(m.isFirst);
  m.playBgMusic();
  EXPECT_EQ(countOf(LogKind::Error, "eee"), 1);
  EXPECT_FALSE(m.musicPlayer.get()->isPlaying());
}

TEST_F(MusicManagerTest, ArrowClicksSlideTheSongListOutAndBackOverOneSecondWithTheListenerOff) {
  MusicManager& m = created();
  // Fixes the start of the slide at 1.0, so that the times below can be read as halfway, just
  // before the end and the end.
  runUntil(1.0);
  EXPECT_FLOAT_EQ(panelHeight(m), -220.0f);
  EXPECT_NEAR(arrowAngle(m), -90.0f, 1e-3f);

  m.onArrowClick();
  EXPECT_TRUE(m.isUpNow);
  // rotationZ and transformY hold the target of the slide and change at the click, while the panel
  // itself still stands at -220.
  EXPECT_EQ(m.rotationZ, 90.0f);
  EXPECT_EQ(m.transformY, 220.0f);
  EXPECT_FALSE(m.audioListener.get()->enabled);
  runUntil(1.5);
  // Halfway between -220 and 220 is 0, and so is halfway between -90 and 90. The tolerance leaves
  // room for where the frame falls.
  EXPECT_NEAR(panelHeight(m), 0.0f, 1.0f);
  EXPECT_NEAR(arrowAngle(m), 0.0f, 1.0f);
  EXPECT_FALSE(m.audioListener.get()->enabled);
  // The listener stays off up to the last frames and comes back only when the slide is done, which
  // these two close times pin down.
  runUntil(1.98);
  EXPECT_FALSE(m.audioListener.get()->enabled);
  runUntil(2.0);
  EXPECT_EQ(panelHeight(m), 220.0f);
  EXPECT_NEAR(arrowAngle(m), 90.0f, 1e-3f);
  EXPECT_TRUE(m.audioListener.get()->enabled);

  m.onArrowClick();
  EXPECT_FALSE(m.isUpNow);
  runUntil(3.0);
  EXPECT_EQ(panelHeight(m), -220.0f);
  EXPECT_NEAR(arrowAngle(m), -90.0f, 1e-3f);
  EXPECT_EQ(m.rotationZ, -90.0f);
  EXPECT_EQ(m.transformY, -220.0f);
  EXPECT_TRUE(m.audioListener.get()->enabled);
}

TEST_F(MusicManagerTest, HideMusicPanelOnlyClosesAnOpenList) {
  MusicManager& m = created();
  // Hiding must not simply act as an arrow click, because on a closed list that would open it.
  m.hideMusicPanel();
  EXPECT_FALSE(m.isUpNow);
  EXPECT_EQ(m.transformY, -220.0f) << "a closed list stays closed";
  m.onArrowClick();
  runUntil(2.0);
  m.hideMusicPanel();
  EXPECT_FALSE(m.isUpNow);
  runUntil(3.5);
  EXPECT_EQ(panelHeight(m), -220.0f);
}

TEST_F(MusicManagerTest, TheArrowButtonAndTheSongButtonsDoWhatTheyShow) {
  MusicManager& m = created();
  rs::MusicPlayer& player = *m.musicPlayer.get();
  m.musicPanel.get()->findChild("Arrow")->getComponent<rs::Button>()->click();
  EXPECT_TRUE(m.isUpNow);

  m.playBgMusic();
  const int count = static_cast<int>(player.songs().size());
  const int first = player.currentIndex();
  m.nextBtn.get()->getComponent<rs::Button>()->click();
  EXPECT_EQ(player.currentIndex(), (first + 1) % count);
  m.preBtn.get()->getComponent<rs::Button>()->click();
  m.preBtn.get()->getComponent<rs::Button>()->click();
  // Two steps back from first + 1 end at first - 1. Adding count keeps the remainder from going
  // negative: with 10 songs and first at 0, (0 - 1 + 10) % 10 gives 9, the last song.
  EXPECT_EQ(player.currentIndex(), (first - 1 + count) % count);
  EXPECT_EQ(m.musicPanel.get()->findChild("songTitle")->getComponent<rs::Text>()->text, player.currentTitle());
}

TEST_F(MusicManagerTest, SetArrowActiveShowsAndHidesBothSongButtons) {
  MusicManager& m = created();
  m.setArrowActive(false);
  EXPECT_FALSE(m.nextBtn.get()->activeSelf());
  EXPECT_FALSE(m.preBtn.get()->activeSelf());
  // The panel must stay active, or hiding the two buttons would take the whole song list with
  // them.
  EXPECT_TRUE(m.musicPanel.get()->activeSelf());
  m.setArrowActive(true);
  EXPECT_TRUE(m.nextBtn.get()->activeSelf());
  EXPECT_TRUE(m.preBtn.get()->activeSelf());
}

TEST_F(MusicManagerTest, OperationsAreReachableByName) {
  MusicManager& m = created();
  rs::HostChannel::call("MusicManager", "setArrowActive", "False");
  rs::HostChannel::call("MusicManager", "onArrowClick", "");
  rs::HostChannel::call("MusicManager", "playBgMusic", "");
  rs::HostChannel::call("MusicManager", "sendDragValueToBle", "42");
  // Arguments arrive as text, so the flag has to be parsed. "maybe" is neither value: it logs a
  // warning and leaves the buttons as "False" set them.
  rs::HostChannel::call("MusicManager", "setArrowActive", "maybe");
  runFrames(1);
  EXPECT_FALSE(m.nextBtn.get()->activeSelf());
  EXPECT_TRUE(m.isUpNow);
  EXPECT_TRUE(m.musicPlayer.get()->isPlaying());
  // The whole list is compared, so this also shows that none of the other calls sends anything to
  // the host.
  EXPECT_EQ(sent, std::vector<std::string>{"changeDrag@42"});
  EXPECT_EQ(countOf(LogKind::Warning, "setArrowActive"), 1);

  rs::HostChannel::call("MusicManager", "stopPlayMusic", "");
  rs::HostChannel::call("MusicManager", "hideMusicPanel", "");
  runFrames(1);
  EXPECT_TRUE(m.musicPlayer.get()->isInterrupted());
  EXPECT_FALSE(m.isUpNow);
}

TEST_F(MusicManagerTest, ReadingsShowTheResistancePanelsAndSetTheLevelUnlessAButtonIsHeld) {
  MusicManager& m = created();
  EXPECT_FALSE(m.dragPanel.get()->activeSelf());
  EXPECT_FALSE(m.dragCtrlPanel.get()->activeSelf());

  MusicManager::showResistance("12", false);
  EXPECT_TRUE(m.dragPanel.get()->activeSelf());
  EXPECT_FALSE(m.dragCtrlPanel.get()->activeSelf());
  EXPECT_EQ(m.dragValue.get()->text, "12");

  MusicManager::showResistance("14", true);
  // dragCtrl lies below DragPanel, so it can be seen only if both are active; activeInHierarchy
  // checks the two together.
  EXPECT_TRUE(m.dragCtrlPanel.get()->activeInHierarchy());

  // Stands for a button being held. The reading of 80 is then dropped and the text keeps 14, so a
  // reading cannot overwrite the level the user is setting.
  m.isDragCtrl = true;
  MusicManager::showResistance("80", true);
  EXPECT_EQ(m.dragValue.get()->text, "14");
  m.isDragCtrl = false;
  MusicManager::showResistance("80", false);
  EXPECT_EQ(m.dragValue.get()->text, "80");
  EXPECT_TRUE(m.dragCtrlPanel.get()->activeSelf()) << "readings never hide a panel";

  MusicManager::hideResistancePanels();
  EXPECT_FALSE(m.dragPanel.get()->activeSelf());
  EXPECT_FALSE(m.dragCtrlPanel.get()->activeSelf());
}

TEST_F(MusicManagerTest, TheLayoutFitsTheCanvasWithTheListAtTheBottomAndResistanceAtTheSide) {
  MusicManager& m = created();
  MusicManager::showResistance("10", true);
  const auto rectOf = [](const rs::SceneObject& o) { return o.getComponent<rs::Widget>()->canvasRect(); };
  const rs::Rect list = rectOf(*m.musicPanel.get());
  // y grows upwards from the bottom edge, so y + height is the top of the list. The half unit
  // leaves room for rounding.
  EXPECT_LE(list.y + list.height, 0.5f) << "a closed list is below the bottom edge";
  const rs::Rect arrow = rectOf(*m.Arrow.get());
  EXPECT_GE(arrow.y, 0.0f) << "but its arrow shows";
  EXPECT_LE(arrow.y + arrow.height, 200.0f);

  m.onArrowClick();
  runUntil(2.0);
  const rs::Rect open = rectOf(*m.musicPanel.get());
  EXPECT_GE(open.y, 0.0f);
  for (const auto* part : {m.nextBtn.get(), m.preBtn.get(), m.musicPanel.get()->findChild("songTitle")}) {
    const rs::Rect r = rectOf(*part);
    EXPECT_GE(r.x, open.x);
    EXPECT_LE(r.x + r.width, open.x + open.width);
    EXPECT_GE(r.y, open.y);
    EXPECT_LE(r.y + r.height, open.y + open.height);
  }
  const rs::Rect drag = rectOf(*m.dragPanel.get());
  // On a canvas 1920 wide this means x beyond 1440, so the resistance panel keeps to the last
  // quarter.
  EXPECT_GT(drag.x, 1920.0f * 0.75f);
  EXPECT_LE(drag.x + drag.width, 1920.0f);
  for (const char* button : {"minus", "plus"}) {
    const rs::Rect r = rectOf(*m.dragCtrlPanel.get()->findChild(button));
    EXPECT_GE(r.x, drag.x) << button;
    EXPECT_LE(r.x + r.width, drag.x + drag.width) << button;
    EXPECT_GE(r.y, drag.y) << button;
    EXPECT_LE(r.y + r.height, drag.y + drag.height) << button;
  }
  const rs::Rect minus = rectOf(*m.dragCtrlPanel.get()->findChild("minus"));
  const rs::Rect plus = rectOf(*m.dragCtrlPanel.get()->findChild("plus"));
  EXPECT_GT(plus.y, minus.y + minus.height) << "+ above −, apart";
  const rs::Rect level = rectOf(m.dragValue.get()->object());
  // The level may overlap the button above which it sits by less than one unit.
  EXPECT_GT(level.y, plus.y + plus.height - 1.0f) << "the level above the buttons";
}

}  // namespace
