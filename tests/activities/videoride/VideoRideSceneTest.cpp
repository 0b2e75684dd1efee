// The video ride scene with a real film: the film's prepared and error paths, the ride's start, the readings, the
// playback rate, the 98 % end with its record, and the routes that cannot be ridden.
#include <gtest/gtest.h>

#include <cmath>

#include "activities/videoride/SmartVideoPlayer.h"
#include "activities/videoride/SlopeGraph.h"
#include "activities/videoride/VideoRideFixture.h"
#include "bridge/AppToScene.h"
#include "kits/overlay/MusicManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Camera.h"
#include "platform/ui/LineRenderer.h"

namespace videoride::test {
namespace {

class VideoRideSceneTest : public VideoRideFixture {
 protected:
  bool loggedError(const std::string& part) const {
    for (const auto& [line, kind] : logLines)
      if (kind == rs::LogKind::Error && line.find(part) != std::string::npos) return true;
    return false;
  }
  /// Runs frames, with wall time for the film's worker, for `seconds` of wall clock.
  void settle(double seconds = 0.3) {
    pump([] { return false; }, seconds);
  }
};

TEST_F(VideoRideSceneTest, AFilmThatPlaysStartsTheRideOnceWithTheUserAndThreeComputerRiders) {
  open("3", film.string());
  ASSERT_TRUE(ArCanvas::Instance);
  EXPECT_TRUE(active(hud().loadPanel));
  EXPECT_FALSE(driver().GameIsStart);
  EXPECT_EQ(player().url, "file:///" + film.string()) << "four slashes: the path as it stands";
  EXPECT_EQ(rs::Camera::main()->clearFlags, rs::CameraClearFlags::SolidColor);
  EXPECT_EQ(rs::Camera::main()->backgroundColor, glm::vec4(0, 0, 0, 1));
  ASSERT_TRUE(pump([] { return ArInit::Instance->GameIsStart; }));

  EXPECT_FALSE(active(hud().loadPanel));
  EXPECT_TRUE(logged(SmartVideoPlayer::kPlaying));
  EXPECT_EQ(count("gameBegin"), 1);
  EXPECT_TRUE(player().isPlaying());
  EXPECT_NEAR(player().length(), 20.0, 1e-6);
  EXPECT_TRUE(user().isPlayer);
  EXPECT_TRUE(driver().playerCarTrans->activeSelf());
  EXPECT_EQ(driver().playerCarTrans->childCount(), 1u);
  const std::vector<ArPlayerMove*> npcs = computerRiders();
  ASSERT_EQ(npcs.size(), 3u);
  EXPECT_EQ(npcs[0]->xOffset, 1.4f);
  EXPECT_EQ(npcs[1]->xOffset, 0.7f);
  EXPECT_EQ(npcs[2]->xOffset, -0.7f);
  EXPECT_EQ(driver().lineRenderer->positionCount(), 30);
  EXPECT_EQ(driver().lineRenderer->startWidth, 4.0f);
  EXPECT_FALSE(hud().StartTime.empty());
  EXPECT_TRUE(hud().isInvoking("changeTime"));
  EXPECT_TRUE(MusicManager::Instance->musicPlayer->isPlaying());

  // The prepared event once more (a film prepared again) starts nothing twice.
  driver().videoPlayer->prepareCompleted.emit(player());
  runFor(0.5);
  EXPECT_EQ(count("gameBegin"), 1);
  EXPECT_EQ(computerRiders().size(), 3u);
}

TEST_F(VideoRideSceneTest, ARideNobodyLooksAtDecodesNoFrameAndTheScreenShowsTheFrameWhenRead) {
  openAndBegin();
  reading("18.0,5,0.1,60,120,0,10,0,0,0");
  runFor(10.0);
  EXPECT_GT(player().time(), 1.0);
  EXPECT_EQ(player().framesDecoded(), 0);
  rs::SceneObject* screen = rs::SceneObject::find("screen");
  ASSERT_TRUE(screen);
  const auto shown = screen->getComponent<rs::RawImage>()->texture;
  rs::RenderTexture* target = rs::RenderTexture::owning(shown.get());
  ASSERT_EQ(target, player().targetTexture.get());
  ASSERT_TRUE(pump([&] {
    target->read();
    return player().frameShown();
  }));
  EXPECT_EQ(shown->width, 64);
  EXPECT_EQ(rs::test::frameOfPixel(shown->rgba.data()), static_cast<int>(player().time() * 10.0));
}

TEST_F(VideoRideSceneTest, ReadingsFillTheHudAndTheFilmPlaysAtTheRidersSpeedOverTheFilmedSpeed) {
  const auto [position, speeds] = straightRoute(50, 20.0f, 0.0f, "5");
  routeTable({"1,flat,Video," + position + "," + speeds});
  openAndBegin("1");
  EXPECT_EQ(text(hud().playerSpeed), "0");
  ASSERT_EQ(ConfigP::watchType, "1");
  ASSERT_EQ(text(hud().kmhUnit), "Mph");

  reading("18.0,120.5,3.25,80,140,0,900,0,14,35");
  EXPECT_EQ(text(hud().playerSpeed), "18.0");
  EXPECT_EQ(text(hud().distance), "3.25");
  EXPECT_EQ(text(hud().cadence), "80");
  EXPECT_EQ(text(hud().calorie), "120.5");
  EXPECT_EQ(hud().Turns, "900");
  EXPECT_EQ(text(hud().heartRateValue), "140");
  EXPECT_EQ(hud().maxHeart, 140);
  EXPECT_EQ(ConfigP::watchType, "0") << "the machine's unit is kept, for the upload";
  EXPECT_EQ(text(hud().kmhUnit), "Mph") << "the video ride changes no unit label";
  EXPECT_TRUE(active(MusicManager::Instance->dragPanel));
  EXPECT_EQ(text(MusicManager::Instance->dragValue), "35");
  EXPECT_FLOAT_EQ(user().speed, 5.0f);
  EXPECT_FLOAT_EQ(player().playbackSpeed(), 1.0f);

  reading("72.0,121,3.3,90,0,0,910,0,0,0");
  EXPECT_FLOAT_EQ(player().playbackSpeed(), 4.0f);
  EXPECT_FALSE(active(hud().heartRate));
  EXPECT_EQ(hud().maxHeart, 140);
  reading("0.0,121,3.3,0,120,0,910,0,0,0");
  EXPECT_FLOAT_EQ(player().playbackSpeed(), 0.0f);
  const double stopped = player().time();
  runFor(1.0);
  EXPECT_DOUBLE_EQ(player().time(), stopped) << "standing still pauses the film";

  reading("30.0,2,3.4,1,1,0");  // six fields: ignored
  EXPECT_EQ(text(hud().playerSpeed), "0.0");
  reading("fast,122,3.5,91,150,0,920,0,0,0");  // the heart rate is taken, the speed ends the record
  EXPECT_EQ(hud().maxHeart, 150);
  EXPECT_EQ(text(hud().playerSpeed), "0.0");
  reading("10.8,123,3.6,92,151,0,930,3725,0,0");
  EXPECT_EQ(text(hud().time), "01:02");
  EXPECT_EQ(text(hud().secondText), "05");
  EXPECT_FALSE(hud().isInvoking("changeTime"));
  EXPECT_EQ(hud().totalSecond, 3725);
  // The machine's stop carries a reading and is taken as one.
  call("AppToScene", "deviceStopSport", "14.4,124,3.7,93,152,0,940,3726,0,0");
  module->frame();
  EXPECT_EQ(text(hud().playerSpeed), "14.4");
  EXPECT_FALSE(active(hud().endRecordPanel));
}

TEST_F(VideoRideSceneTest, TheFilmAtNinetyEightPercentEndsTheRideWithItsRecordOnce) {
  openAndBegin();
  reading("0.0,88,6.21,0,130,1,1500,0,0,0");
  const rs::ComponentRef<SlopeGraph> graph = rs::SceneObject::find("graphPanel")->getComponent<SlopeGraph>();
  ASSERT_TRUE(graph);
  player().setTime(0.98 * player().length() - 0.001);
  module->frame();
  EXPECT_FALSE(driver().GameIsEnd);
  player().setTime(0.98 * player().length());
  module->frame();
  EXPECT_TRUE(driver().GameIsEnd);
  EXPECT_FALSE(player().isPlaying());
  EXPECT_TRUE(active(hud().endRecordPanel));
  EXPECT_FALSE(active(hud().UIElements));
  module->frame();
  EXPECT_FALSE(graph) << "the slope graph goes with the ride, though the hidden HUD holds it";
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].sumMileage, "10") << "6.21 miles uploaded as kilometres";
  // The record panel shows its values without unit labels.
  for (const char* label : {"EndKmhUnit", "endKmUnit"}) EXPECT_FALSE(rs::SceneObject::find(label)) << label;
  EXPECT_EQ(uploads[0].sumCalorie, "88");
  EXPECT_EQ(uploads[0].deviceType, ConfigP::deviceType);
  EXPECT_EQ(uploads[0].maxHeart, 130);
  EXPECT_EQ(text(hud().recordDistance), "6.21");

  // The riders keep moving behind the panel; a later exit changes nothing.
  const float ridden = computerRiders()[0]->moveLen;
  hud().exitScence();
  runFor(1.0);
  EXPECT_GT(computerRiders()[0]->moveLen, ridden);
  EXPECT_EQ(uploads.size(), 1u);
  EXPECT_EQ(count("backToApp"), 0);
}

TEST_F(VideoRideSceneTest, AnEndUnderHalfAUnitGoesBackToTheHostWithoutARecord) {
  openAndBegin();
  reading("10.0,8,0.3,50,0,0,60,0,0,0");
  player().setTime(player().length());
  module->frame();
  // The ride ended in that frame and went back at its end: the scene is the loading screen again.
  EXPECT_EQ(count("backToApp"), 1);
  EXPECT_TRUE(uploads.empty());
  EXPECT_FALSE(ArInit::Instance);
  EXPECT_EQ(activeScene(), "loading");
}

TEST_F(VideoRideSceneTest, AFilmThatCannotPlayNeverStartsTheRideAndSaysWhy) {
  const std::string cases[][2] = {
      {"", SmartVideoPlayer::kNoVideo},
      {(folder->file("missing.mp4")).string(), "视频播放错误: cannot open the film"},
      {folder->write("notes.mp4", "no film here").string(), "视频播放错误: cannot open the film"},
      {folder->truncated(film, "half.mp4", 0.5).string(), "视频播放错误: cannot open the film"},
      {"relative/film.mp4", "视频播放错误: cannot open the film /relative/film.mp4"},
  };
  for (const auto& [video, why] : cases) {
    logLines.clear();
    open("3", video);
    settle();
    EXPECT_TRUE(loggedError(why)) << video;
    EXPECT_FALSE(driver().GameIsStart) << video;
    EXPECT_TRUE(active(hud().loadPanel)) << video;
    EXPECT_FALSE(player().isPlaying()) << video;
    reading("20.0,1,1,1,100,0,1,0,0,0");
    EXPECT_EQ(text(hud().playerSpeed), "0") << "readings wait for the ride";
  }
  EXPECT_EQ(count("gameBegin"), 0);
}

TEST_F(VideoRideSceneTest, OddCharactersInTheFilmsPathAreJustAPath) {
  std::filesystem::copy_file(film, folder->file("our ride #1 (50%).mp4"),
                             std::filesystem::copy_options::overwrite_existing);
  open("3", folder->file("our ride #1 (50%).mp4").string());
  EXPECT_TRUE(pump([] { return ArInit::Instance->GameIsStart; }));
}

TEST_F(VideoRideSceneTest, RoutesThatCannotBeRiddenSayWhyAndThoseWithBadSpeedsAreRiddenWithTheGoodOnes) {
  const auto [position, speeds] = straightRoute(4, 50.0f, 1.0f, "6");
  routeTable({"1,still,Video,5*5*5^5*5*5^5*5*5,6^6^6", "2,dot,Video,5*5*5,6",
              "3,short,Video," + position + ",6^6", "4,odd,Video," + position + ",abc^-2^4^nan"});
  struct Case {
    const char* route;
    bool rides;
    const char* why;
  };
  const Case cases[] = {
      {"1", false, "no path"},
      {"2", false, "no path"},
      {"9", false, "key : 9 and SpeedList is missing"},
      {"3", true, "has 4 points but 2 speeds"},
      {"4", true, "speed 1 is \"abc\""},
  };
  for (const Case& c : cases) {
    logLines.clear();
    const int backs = count("backToApp");
    const int begins = count("gameBegin");
    open(c.route, film.string());
    if (!c.rides) {
      // The film opens, the route cannot be ridden: the ride goes back to the host at once, never begun.
      ASSERT_TRUE(pump([&] { return count("backToApp") > backs; })) << c.route;
      EXPECT_EQ(count("gameBegin"), begins) << c.route;
      EXPECT_TRUE(logged(c.why)) << c.route;
      EXPECT_TRUE(logged(ArInit::kNoRoute)) << c.route;
      continue;
    }
    ASSERT_TRUE(pump([] { return ArInit::Instance && ArInit::Instance->videoPlayer->isPlaying(); })) << c.route;
    runFor(0.2);
    EXPECT_TRUE(driver().GameIsStart) << c.route;
    EXPECT_TRUE(logged(c.why)) << c.route;
  }
  // The bad speeds took the good one after them: 4 m/s from the first point on.
  EXPECT_FLOAT_EQ(driver().filmSpeedAt(0), 4.0f);
  EXPECT_FLOAT_EQ(driver().filmSpeedAt(3), 4.0f);
  reading("28.8,1,1,1,100,0,1,0,0,0");
  EXPECT_FLOAT_EQ(player().playbackSpeed(), 2.0f);
  EXPECT_EQ(count("gameBegin"), 2);
}

// A film as long as the shipped route 1 takes at its filmed speeds (12 km in 1,499 s), one tiny frame a second.
class FilmLockedToTheRoadTest : public VideoRideFixture {
 protected:
  static void SetUpTestSuite() {
    VideoRideFixture::SetUpTestSuite();
    folder->ffmpeg("-f lavfi -i color=c=gray:size=16x16:rate=1 -t 1499 -c:v libx264 -preset ultrafast route1.mp4");
  }
  void SetUp() override {
    VideoRideFixture::SetUp();
    // The film opens within the frame that asks for it, as off the wall clock.
    module->engine().setWaitsForWorkers(true);
    open("1", folder->file("route1.mp4").string());
    ASSERT_TRUE(driver().GameIsStart);
  }
  /// One reading a second at `kmh` for `seconds`.
  void ride(double kmh, int seconds) {
    for (int k = 0; k < seconds && !driver().GameIsEnd; ++k) {
      reading(std::to_string(kmh) + ",10,1.0,70,120,0,300,0,0,0");
      runFor(1.0 - 1.0 / 60.0);
    }
  }
  double driftNow() { return player().time() - driver().routeTimeAt(user().moveLen); }
};

TEST_F(FilmLockedToTheRoadTest, AWholeRealRouteAtChangingSpeedsEndsWithTheFilmAtTheRidersPlace) {
  ASSERT_TRUE(driver().filmLocked()) << driver().routeTime();
  EXPECT_NEAR(driver().routeTime(), 1499.0, 2.0);
  // Climbs at a crawl, a stall, sprints past ten times the filmed speed: the rate rule alone drifts.
  const std::pair<double, int> stretches[] = {{30.0, 40}, {8.0, 30}, {0.0, 10}, {58.0, 40}, {20.0, 30}};
  for (int lap = 0; lap < 60 && !driver().GameIsEnd; ++lap)
    for (const auto& [kmh, seconds] : stretches) ride(kmh, seconds);
  ASSERT_TRUE(driver().GameIsEnd) << "the film reached 98 %";
  EXPECT_NEAR(driftNow(), 0.0, 1.0) << "at " << user().moveLen << " m of " << driver().pathLen;
}

TEST_F(FilmLockedToTheRoadTest, DriftIsClosedWithinSecondsAndAJumpOnlyPastFiveSeconds) {
  ride(25.0, 30);
  // At a steady speed with no drift the rate rule holds as it stands.
  EXPECT_FLOAT_EQ(driver().steering(), 1.0f);
  EXPECT_FLOAT_EQ(player().playbackSpeed(),
                  ArInit::playbackRate(user().speed, driver().filmSpeedAt(driver().curretPoint)));
  struct Case {
    double pushed;  // seconds the film is moved ahead of the rider
    bool seeks;
  };
  for (const Case c : {Case{3.0, false}, Case{-2.5, false}, Case{8.0, true}, Case{-12.0, true}}) {
    logLines.clear();
    player().setTime(player().time() + c.pushed);
    module->frame();
    logLines.clear();  // the push's own seek
    ride(25.0, 1);
    EXPECT_EQ(logged("视频跳转完成"), c.seeks) << c.pushed;
    if (!c.seeks) {
      // No visible jump: the rate changes by at most half.
      EXPECT_GE(driver().steering(), ArInit::kMinSteering) << c.pushed;
      EXPECT_LE(driver().steering(), ArInit::kMaxSteering) << c.pushed;
      EXPECT_NE(driver().steering(), 1.0f) << c.pushed;
    }
    ride(25.0, 12);
    EXPECT_NEAR(driftNow(), 0.0, 0.25) << c.pushed;
  }
}

TEST_F(VideoRideSceneTest, AFilmOfAnotherLengthThanTheRouteIsNotSteered) {
  openAndBegin("3");
  reading("18.0,1,1,70,120,0,300,0,0,0");
  runFor(3.0);
  EXPECT_FALSE(driver().filmLocked());
  EXPECT_TRUE(logged("its rate is not steered to the road"));
  EXPECT_FLOAT_EQ(player().playbackSpeed(), ArInit::playbackRate(5.0f, driver().filmSpeedAt(driver().curretPoint)));
}

}  // namespace
}  // namespace videoride::test
