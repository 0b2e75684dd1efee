// The music player widget: song list parsing, playback states, song order and the clock-driven position.
#include "platform/media/MusicPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/core/SceneObject.h"
#include "platform/core/TextAsset.h"
#include "platform/ui/Widgets.h"
#include "support/EngineFixture.h"

namespace rs::test {
namespace {

// Lengths of 2, 60 and 150 seconds: the first is short enough for a test to run past its end, the
// second long enough to stay current through a pause and a resume.
constexpr const char* kThreeSongs = "0:02 First\n1:00 Second\n2:30 Third\n";

class MusicPlayerTest : public EngineFixture {
 protected:
  // The scene object holds the player and the test only borrows the reference. An empty string
  // gives a player without songs.
  MusicPlayer& makePlayer(std::string_view songs = kThreeSongs) {
    auto& object = SceneObject::create("player");
    auto& p = object.addComponent<MusicPlayer>();
    p.setSongList(songs);
    return p;
  }
};

TEST_F(MusicPlayerTest, SongListReadsLengthAndTitleAndReportsBadLinesByNumber) {
  auto& player = makePlayer();
  const std::size_t count = player.setSongList(
      "# comment\r\n"
      "3:42 Sunrise Over the Ridge\r\n"
      "\r\n"
      "  10:05   Tailwind, Boulevard  \r\n"
      "3:7 Short seconds\n"
      "4:60 Too many seconds\n"
      "0:00 No length\n"
      "2:15\n"
      "x:10 Not a number\n"
      "1:30 Last",
      "Music/songs");
  ASSERT_EQ(count, 3u);
  EXPECT_EQ(player.songs()[0].title, "Sunrise Over the Ridge");
  // 3 * 60 + 42 = 222 seconds.
  EXPECT_DOUBLE_EQ(player.songs()[0].seconds, 222.0);
  EXPECT_EQ(player.songs()[1].title, "Tailwind, Boulevard");
  EXPECT_DOUBLE_EQ(player.songs()[1].seconds, 605.0);
  EXPECT_EQ(player.songs()[2].title, "Last");
  std::vector<std::string> warned;
  // Keeps only the text before the first colon, which leaves the wording of each reason out of the
  // comparison. This works as long as the source name holds no colon itself.
  for (const auto& l : linesOf(LogKind::Warning)) warned.push_back(l.line.substr(0, l.line.find(':')));
  EXPECT_EQ(warned, (std::vector<std::string>{"Music/songs line 5", "Music/songs line 6", "Music/songs line 7",
                                              "Music/songs line 8", "Music/songs line 9"}));
}

TEST_F(MusicPlayerTest, TheShippedSongListLoadsThroughTheResourceLoader) {
  const std::string previousRoot = TextAsset::root();
  // The root is static and outlives this test, so the previous one is saved above and put back
  // right after the load.
  TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  auto& player = makePlayer("");
  EXPECT_TRUE(player.loadSongList("Music/songs", TextAsset::load));
  TextAsset::setRoot(previousRoot);
  EXPECT_GE(player.songs().size(), 10u);
  std::set<std::string> titles;
  for (const auto& song : player.songs()) titles.insert(song.title);
  EXPECT_EQ(titles.size(), player.songs().size()) << "titles repeat";
  // Malformed lines are skipped with a warning, so a count of zero shows that the whole shipped
  // list was understood.
  EXPECT_EQ(countOf(LogKind::Warning), 0);
}

TEST_F(MusicPlayerTest, APlainFilePathLoadsWithoutALoaderAndAMissingOneLeavesTheListEmpty) {
  const auto file = std::filesystem::temp_directory_path() / "ridescene-music-player-test.txt";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // player opens the file.
  std::ofstream(file) << "2:00 From a file\n";
  auto& player = makePlayer();
  EXPECT_TRUE(player.loadSongList(file.string()));
  ASSERT_EQ(player.songs().size(), 1u);
  EXPECT_EQ(player.songs()[0].title, "From a file");
  std::filesystem::remove(file);

  // Playback has to be running here, or the later check that a failed load stops it would prove
  // nothing. The file is already gone by now.
  ASSERT_TRUE(player.play());
  EXPECT_FALSE(player.loadSongList(file.string()));
  EXPECT_TRUE(player.songs().empty());
  EXPECT_FALSE(player.isPlaying()) << "a replaced list stops playback";
  EXPECT_EQ(countOf(LogKind::Error, "song list not found"), 1);
}

TEST_F(MusicPlayerTest, PauseInterruptsAndPlayResumesTheSameSongWhereItStopped) {
  auto& player = makePlayer();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(player.isInterrupted());
  EXPECT_EQ(player.currentIndex(), -1);

  player.pause();
  EXPECT_FALSE(player.isInterrupted()) << "pausing nothing interrupts nothing";

  ASSERT_TRUE(player.nextSong());
  // The index goes from -1 to 0 and then to 1.
  ASSERT_TRUE(player.nextSong());  // "Second", one minute long
  // Times given to runUntil are points on the engine's clock, not durations: the song plays from 0
  // to 0.5, rests until 1.5 and plays again until 2.5, which makes 1.5 seconds of song.
  runUntil(0.5);
  player.pause();
  EXPECT_FALSE(player.isPlaying());
  EXPECT_TRUE(player.isInterrupted());
  const double stoppedAt = player.position();
  EXPECT_NEAR(stoppedAt, 0.5, 0.02);
  runUntil(1.5);
  EXPECT_DOUBLE_EQ(player.position(), stoppedAt) << "a paused song does not advance";

  ASSERT_TRUE(player.play());
  EXPECT_TRUE(player.isPlaying());
  EXPECT_FALSE(player.isInterrupted());
  EXPECT_EQ(player.currentTitle(), "Second");
  runUntil(2.5);
  EXPECT_NEAR(player.position(), stoppedAt + 1.0, 0.02);
}

TEST_F(MusicPlayerTest, PlayWithNoSongChosenStartsTheFirst) {
  auto& player = makePlayer();
  ASSERT_TRUE(player.play());
  EXPECT_EQ(player.currentTitle(), "First");
  EXPECT_DOUBLE_EQ(player.position(), 0.0);
}

TEST_F(MusicPlayerTest, NextAndPreviousWrapAroundTheListAndStartFromTheBeginning) {
  auto& player = makePlayer();
  // Three songs and four steps forward pass the end of the list once; the steps back then pass its
  // start twice, at the first and the last of them.
  const struct {
    bool next;
    std::string title;
  } steps[] = {{true, "First"}, {true, "Second"}, {true, "Third"}, {true, "First"},
               {false, "Third"}, {false, "Second"}, {false, "First"}, {false, "Third"}};
  for (const auto& step : steps) {
    // Lets the current song advance first, so that a position of 0.0 after the step shows a real
    // restart.
    runFrames(10);
    ASSERT_TRUE(step.next ? player.nextSong() : player.previousSong());
    EXPECT_EQ(player.currentTitle(), step.title);
    EXPECT_DOUBLE_EQ(player.position(), 0.0);
    EXPECT_TRUE(player.isPlaying());
  }

  // Needs a case of its own: one step back from index -1 is -2, which wraps to 1 in a list of
  // three and would start "Second".
  auto& fresh = makePlayer();
  ASSERT_TRUE(fresh.previousSong());
  EXPECT_EQ(fresh.currentTitle(), "Third") << "previous with none chosen starts the last";
}

TEST_F(MusicPlayerTest, ASongThatEndsGivesWayToTheNextWithTheRestOfTheFrame) {
  auto& player = makePlayer();
  auto& label = SceneObject::create("title").addComponent<Text>();
  // The player writes the title into this label whenever the song changes, including changes it
  // makes by itself at the end of a song.
  player.titleLabel = &label;
  ASSERT_TRUE(player.play());  // "First" lasts 2 s
  EXPECT_EQ(label.text, "First");
  runUntil(1.9);
  EXPECT_EQ(player.currentTitle(), "First");
  // The first song uses up 2 of the 2.5 seconds, so the second stands at 0.5.
  runUntil(2.5);
  EXPECT_EQ(player.currentTitle(), "Second");
  EXPECT_NEAR(player.position(), 0.5, 0.02);
  EXPECT_EQ(label.text, "Second");
}

TEST_F(MusicPlayerTest, RandomSongsComeFromTheSeededGeneratorAndCoverTheList) {
  std::vector<int> firstRun;
  std::set<int> seen;
  // With four equally likely songs, the chance that forty draws miss a given one is 0.75 to the
  // 40th, about 1 in 100,000. The seeds are fixed, so the outcome is the same on every run.
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    // Each round starts the engine again with its own seed, so a draw does not depend on the
    // rounds before it, and the player is made anew afterwards.
    restartEngine({60, seed});
    auto& player = makePlayer("1:00 A\n1:00 B\n1:00 C\n1:00 D\n");
    ASSERT_TRUE(player.playRandomSong());
    ASSERT_GE(player.currentIndex(), 0);
    ASSERT_LT(player.currentIndex(), 4);
    EXPECT_TRUE(player.isPlaying());
    firstRun.push_back(player.currentIndex());
    seen.insert(player.currentIndex());
  }
  EXPECT_EQ(seen.size(), 4u) << "every song can be drawn";
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    restartEngine({60, seed});
    auto& player = makePlayer("1:00 A\n1:00 B\n1:00 C\n1:00 D\n");
    ASSERT_TRUE(player.playRandomSong());
    // Seeds start at 1 and the vector at 0, hence the shift by one.
    EXPECT_EQ(player.currentIndex(), firstRun[seed - 1]) << "seed " << seed;
  }
}

TEST_F(MusicPlayerTest, AnEmptyListRefusesToPlay) {
  auto& player = makePlayer("");
  EXPECT_FALSE(player.playRandomSong());
  EXPECT_FALSE(player.play());
  EXPECT_FALSE(player.nextSong());
  EXPECT_FALSE(player.previousSong());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.currentTitle(), "");
  // Updating a player that has no songs and no current index must do no harm.
  runFrames(5);
}

TEST_F(MusicPlayerTest, TheDumpShowsTitleAndPlaybackState) {
  auto& player = makePlayer();
  ASSERT_TRUE(player.nextSong());
  player.pause();
  nlohmann::ordered_json out;
  player.describe(out);
  EXPECT_EQ(out["text"], "First");
  EXPECT_EQ(out["playing"], false);
  EXPECT_EQ(out["interrupted"], true);
}

}  // namespace
}  // namespace rs::test
