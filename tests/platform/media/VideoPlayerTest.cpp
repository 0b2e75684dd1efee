// The video player on the module clock: preparing a real film off the main thread, its events, the playback time,
// frames decoded only when the target texture is read, and the errors of films that cannot play.
#include "platform/media/VideoPlayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "support/EngineFixture.h"
#include "support/TestFilms.h"

namespace rs::test {
namespace {

class VideoPlayerTest : public EngineFixture {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<FilmFolder>();
    FilmSpec spec;
    spec.frames = 40;  // 4 s at 10 frames a second
    film = folder->makeFilm("forty.mp4", spec);
  }
  static void TearDownTestSuite() { folder.reset(); }

  VideoPlayer& player(const std::string& url) {
    auto& p = SceneObject::create("Video").addComponent<VideoPlayer>();
    p.playOnAwake = false;
    p.url = url;
    p.targetTexture = std::make_shared<RenderTexture>(16, 16);
    p.prepareCompleted.add([this](VideoPlayer&) { events.push_back("prepared"); });
    p.seekCompleted.add([this](VideoPlayer& v) { events.push_back("seek " + std::to_string(v.time())); });
    p.errorReceived.add([this](VideoPlayer&, const std::string& e) { events.push_back("error " + e); });
    return p;
  }
  /// Runs frames, giving the worker wall time, until `done` or 10 s of wall clock.
  bool pump(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      engine().frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  /// Reads the texture until it holds the frame for the player's time (the clock held still meanwhile); the frame
  /// number its pixels show.
  int frameShownNow(VideoPlayer& p) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::shared_ptr<const Texture> pixels = p.targetTexture->read();
    while (!p.frameShown() && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      pixels = p.targetTexture->read();
    }
    EXPECT_TRUE(p.frameShown());
    return pixels->rgba.size() >= 4 ? frameOfPixel(pixels->rgba.data()) : -1;
  }
  static std::string url(const std::filesystem::path& path) { return "file:///" + path.string(); }

  std::vector<std::string> events;
  static inline std::unique_ptr<FilmFolder> folder;
  static inline std::filesystem::path film;
};

TEST_F(VideoPlayerTest, APreparedFilmPlaysOnTheModuleClockAtItsSpeed) {
  VideoPlayer& p = player(url(film));
  runFrames(1);
  p.prepare();
  EXPECT_FALSE(p.isPrepared());
  ASSERT_TRUE(pump([&] { return p.isPrepared(); }));
  EXPECT_EQ(events, std::vector<std::string>{"prepared"});
  EXPECT_NEAR(p.length(), 4.0, 1e-6);
  EXPECT_EQ(p.width(), 64);
  EXPECT_EQ(p.height(), 36);
  EXPECT_DOUBLE_EQ(p.frameRate(), 10.0);
  EXPECT_EQ(p.time(), 0.0);

  p.play();
  p.setPlaybackSpeed(2.5f);
  runFrames(60);  // one second of clock
  EXPECT_NEAR(p.time(), 2.5, 1e-9);
  p.pause();
  runFrames(30);
  EXPECT_NEAR(p.time(), 2.5, 1e-9);
  p.setPlaybackSpeed(-3.0f);
  EXPECT_EQ(p.playbackSpeed(), 0.0f);
  p.setPlaybackSpeed(1.0f);
  p.play();
  runFrames(120);
  EXPECT_NEAR(p.time(), 4.0, 1e-9) << "the time stops at the film's end";
  EXPECT_FALSE(p.isPlaying());
}

TEST_F(VideoPlayerTest, NothingIsDecodedUntilTheTextureIsReadThenItHoldsTheFrameForTheTimeAtTheFilmsSize) {
  VideoPlayer& p = player(url(film));
  p.play();
  ASSERT_TRUE(pump([&] { return p.isPrepared(); }));
  runFrames(93);  // 1.55 s
  EXPECT_EQ(p.framesDecoded(), 0);
  EXPECT_EQ(frameShownNow(p), 15);
  EXPECT_GT(p.framesDecoded(), 0);
  const auto pixels = p.targetTexture->read();
  EXPECT_EQ(pixels->width, 64);
  EXPECT_EQ(pixels->height, 36);
  EXPECT_EQ(pixels->rgba.size(), 64u * 36u * 4u);
  EXPECT_EQ(RenderTexture::owning(pixels.get()), p.targetTexture.get());

  runFrames(6);  // 1.65 s
  EXPECT_EQ(frameShownNow(p), 16);
}

TEST_F(VideoPlayerTest, SeekingBackAndForthShowsTheFrameOfEachTime) {
  VideoPlayer& p = player(url(film));
  p.prepare();
  ASSERT_TRUE(pump([&] { return p.isPrepared(); }));
  // Key frames every second. Just before one, the seek must land on the key frame before: the container's index
  // counts decoding times, and a time a hair below a frame's own is still the frame before it.
  const std::pair<double, int> visits[] = {{3.05, 30}, {0.0, 0},        {0.95, 9},         {2.0, 20},
                                           {1.99, 19}, {0.9999999, 9},  {1.0, 10},         {2.9999999999, 29},
                                           {3.99, 39}, {9.0, 39}};
  for (const auto& [seconds, frame] : visits) {
    p.setTime(seconds);
    EXPECT_EQ(frameShownNow(p), frame) << seconds;
  }
  runFrames(1);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "seek 4.000000") << "a time past the end is the end";
}

TEST_F(VideoPlayerTest, PlayingAtTenTimesTheFilmsSpeedKeepsUpFrameByFrame) {
  FilmSpec spec;
  spec.frames = 200;
  spec.framesPerSecond = 25;
  spec.keyFrameInterval = 50;
  VideoPlayer& p = player(url(folder->makeFilm("long.mp4", spec)));
  p.play();
  ASSERT_TRUE(pump([&] { return p.isPrepared(); }));
  p.setPlaybackSpeed(10.0f);
  // Off the frames' boundaries, so the frame of each time is plain: 0.013 + n / 6 s never lands on k / 25.
  p.setTime(0.013);
  for (int i = 0; i < 20; ++i) {
    runFrames(1);
    const int expected = static_cast<int>(p.time() * 25.0);
    EXPECT_EQ(frameShownNow(p), std::min(expected, 199)) << p.time();
  }
}

TEST_F(VideoPlayerTest, FilesThatCannotPlayRaiseTheErrorEventAndLeaveThePlayerStopped) {
  const std::string cases[] = {
      url(folder->file("missing.mp4")),
      url(folder->write("text.mp4", "not a film")),
      url(folder->truncated(film, "half.mp4", 0.5)),
      "http://example.org/film.mp4",
      "",
  };
  for (const std::string& u : cases) {
    events.clear();
    VideoPlayer& p = player(u);
    p.play();
    ASSERT_TRUE(pump([&] { return !events.empty(); })) << u;
    ASSERT_EQ(events.size(), 1u) << u;
    EXPECT_EQ(events[0].rfind("error ", 0), 0u) << u << ": " << events[0];
    EXPECT_FALSE(p.isPrepared());
    EXPECT_FALSE(p.isPlaying());
    runFrames(30);
    EXPECT_EQ(p.time(), 0.0);
    p.object().destroy();
    runFrames(1);
  }
}

TEST_F(VideoPlayerTest, FileUrlsNameTheirPathAsItStands) {
  EXPECT_EQ(VideoPlayer::pathOf("file:///films/a.mp4"), "/films/a.mp4");
  EXPECT_EQ(VideoPlayer::pathOf("file:////films/a.mp4"), "/films/a.mp4");
  EXPECT_EQ(VideoPlayer::pathOf("file:///films/a%20b #1.mp4"), "/films/a%20b #1.mp4");
  EXPECT_EQ(VideoPlayer::pathOf("file://"), std::nullopt);
  EXPECT_EQ(VideoPlayer::pathOf("https://x/a.mp4"), std::nullopt);
  EXPECT_EQ(VideoPlayer::pathOf("/films/a.mp4"), std::nullopt);
}

TEST_F(VideoPlayerTest, DestroyingThePlayerWhileItOpensOrDecodesEndsItsWorker) {
  VideoPlayer& opening = player(url(film));
  opening.prepare();
  opening.object().destroy();
  runFrames(1);
  VideoPlayer& decoding = player(url(film));
  decoding.play();
  ASSERT_TRUE(pump([&] { return decoding.isPrepared(); }));
  decoding.targetTexture->read();
  decoding.object().destroy();
  runFrames(1);
  EXPECT_EQ(events, std::vector<std::string>{"prepared"});
}

TEST_F(VideoPlayerTest, OnAClockThatWaitsTheFilmOpensInItsFirstFrameAndEveryReadHoldsItsFrame) {
  engine().setWaitsForWorkers(true);
  VideoPlayer& p = player(url(film));
  p.play();
  runFrames(1);
  EXPECT_TRUE(p.isPrepared()) << "opened within the frame that asked";
  EXPECT_EQ(events, std::vector<std::string>{"prepared"});
  p.setPlaybackSpeed(1.7f);  // times that fall between frames' edges
  for (int k = 0; k < 40; ++k) {
    runFrames(3);
    const auto pixels = p.targetTexture->read();
    ASSERT_TRUE(p.frameShown()) << "at " << p.time();
    EXPECT_EQ(frameOfPixel(pixels->rgba.data()), static_cast<int>(std::floor(p.time() * 10.0)))
        << "at " << p.time();
  }
}

TEST_F(VideoPlayerTest, BelowHalfSpeedTheNextFrameIsOfferedForBlendingWithHowFarTheMomentHasCome) {
  engine().setWaitsForWorkers(true);
  VideoPlayer& p = player(url(film));
  p.play();
  runFrames(1);
  p.setTime(1.0);
  p.setPlaybackSpeed(0.25f);
  Texture next;
  float fraction = -1.0f;
  float last = -1.0f;
  // Frame 10 is shown from 1.0 s to 1.1 s: at a quarter of the speed that is 24 module frames.
  for (int k = 0; k < 20; ++k) {
    runFrames(1);
    const auto pixels = p.targetTexture->read();
    ASSERT_EQ(frameOfPixel(pixels->rgba.data()), 10) << k;
    ASSERT_TRUE(p.targetTexture->readNext(next, fraction)) << k;
    EXPECT_EQ(frameOfPixel(next.rgba.data()), 11) << k;
    EXPECT_NEAR(fraction, (p.time() - 1.0) / 0.1, 1e-4) << k;
    EXPECT_GT(fraction, last) << k;
    last = fraction;
  }
  // At half the speed and more, paused, or before anything was read, there is nothing to blend toward.
  p.setPlaybackSpeed(0.5f);
  runFrames(1);
  p.targetTexture->read();
  EXPECT_FALSE(p.targetTexture->readNext(next, fraction));
  p.setPlaybackSpeed(0.25f);
  p.pause();
  runFrames(1);
  p.targetTexture->read();
  EXPECT_FALSE(p.targetTexture->readNext(next, fraction));
}

}  // namespace
}  // namespace rs::test
