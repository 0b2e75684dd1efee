// The scenery ride's HUD on the virtual clock: both clocks, the ten-second samples, the exit and its 500 m rule,
// the record panel and its upload, the rankings, signal loss, view angle, mute, connection button and notices.
#include "activities/ride/MainCanvas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RideHudFixture.h"
#include "activities/ride/movePlayer.h"
#include "activities/ride/playCtrl.h"
#include "kits/workout/ExitRule.h"
#include "platform/core/Scene.h"
#include "platform/media/MusicPlayer.h"
#include "platform/media/Texture.h"

namespace ride::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Reads the HUD through its text widgets and counters, and through the fixture's lists `sent`,
// `uploads` and `pictures`, which collect what the HUD asks of the host, the record upload and the
// picture loader.
class MainCanvasTest : public RideHudFixture {
 protected:
  /// Runs frames until the clock reaches `seconds` after the moment of the call.
  void runFor(double seconds) { runUntil(engine().time() + seconds); }

  static std::string shown(const rs::ComponentRef<rs::Text>& text) { return text->text; }
};

TEST_F(MainCanvasTest, StartsPublishedAndAsksTheHostForTheConnectionStateOnce) {
  MainCanvas& hud = buildRideHud();
  EXPECT_EQ(MainCanvas::Instance, &hud) << "published when created";
  // Creating the HUD sends nothing yet. The question goes out once frames run, and three frames
  // show that it is not repeated.
  EXPECT_THAT(sent, IsEmpty());
  runFrames(3);
  EXPECT_THAT(sent, ElementsAre("tellMeBleState"));
}

// ---- Local clock ----

TEST_F(MainCanvasTest, LocalClockShowsThePreviousStepAndCountsTotalMinutesPastTheHour) {
  MainCanvas& hud = startedHud();
  hud.beginTimeing();
  // A step writes the clock before it adds its second, so the display stays one behind
  // `totalSecond`: after the first step it shows 0 while the counter holds 1.
  EXPECT_EQ(shown(hud.time), "00:00") << "the first step runs at once and shows 00:00";
  EXPECT_EQ(shown(hud.secondText), "00");
  EXPECT_EQ(hud.totalSecond, 1);

  const double t0 = engine().time();
  struct Mark {
    double after;  // seconds after beginTimeing
    const char* time;
    const char* seconds;
    int totalSecond;
  };
  // The marks lie half a second between steps, so rounding of the clock cannot decide whether a
  // step has run. At 59.5 s the steps of 0 to 59 s are done: 60 counted, 59 shown.
  const Mark marks[] = {
      {59.5, "00:00", "59", 60},     {60.5, "00:01", "00", 61},    {3599.5, "00:59", "59", 3600},
      {3600.5, "01:00", "00", 3601}, {3660.5, "01:01", "00", 3661},
  };
  for (const Mark& m : marks) {
    runUntil(t0 + m.after);
    SCOPED_TRACE(m.after);
    EXPECT_EQ(shown(hud.time), m.time);
    EXPECT_EQ(shown(hud.secondText), m.seconds);
    EXPECT_EQ(hud.totalSecond, m.totalSecond);
  }
  EXPECT_EQ(hud.MinPart, 61) << "total minutes, never wrapped at the hour";
  // `MinPart` and `SecondPart` split the counter 3661 into 61 minutes and 1 second, while the
  // display still shows the step before, 01:01 and 00. `minPart` in lower case is the text, with
  // the minutes taken within the hour.
  EXPECT_EQ(hud.SecondPart, 1);
  EXPECT_EQ(hud.HourPart, 1);
  EXPECT_EQ(hud.minPart, "01");
  EXPECT_EQ(hud.hourPart, "01");

  // The average speed divides by all 61 minutes: 10 ÷ (3661 s / 3600) = 9.833…
  hud.cancelTime();
  hud.distance->text = "10";
  hud.exitScence();
  EXPECT_EQ(shown(hud.recordTime), "01:01");
  EXPECT_EQ(shown(hud.recordSpeed), "9.83");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].sumDuration, "3661");
}

TEST_F(MainCanvasTest, CancelTimeAndTheFinishStopTheLocalClock) {
  MainCanvas& hud = startedHud();
  hud.beginTimeing();
  // Steps run at 0, 1, 2, 3 and 4 s, which makes five. Stopping halfway between two steps keeps
  // the count definite.
  runFor(4.5);
  EXPECT_EQ(hud.totalSecond, 5);
  hud.cancelTime();
  runFor(10);
  EXPECT_EQ(hud.totalSecond, 5);

  // A restart keeps the count and again runs a step at once: 5 plus the steps at 0, 1 and 2 s
  // gives 8.
  hud.beginTimeing();
  runFor(2.5);
  EXPECT_EQ(hud.totalSecond, 8) << "again at once, then every second";
  hud.cancelInvoke();  // the rider's finish cancels every timed call of the HUD
  runFor(10);
  EXPECT_EQ(hud.totalSecond, 8);
}

TEST_F(MainCanvasTest, LocalClockTakesItsFirstSampleAfterItsTenthStep) {
  MainCanvas& hud = startedHud();
  hud.playerSpeed->text = "18.5";
  hud.cadence->text = "72";
  hud.heartRateValue->text = "0";
  hud.beginTimeing();
  const double t0 = engine().time();
  runUntil(t0 + 8.5);
  EXPECT_THAT(hud.PaceList, IsEmpty()) << "nine steps, nine seconds";
  runUntil(t0 + 9.5);
  EXPECT_THAT(hud.PaceList, ElementsAre("18.5")) << "the tenth step, 9 s after the start";
  EXPECT_THAT(hud.RpmList, ElementsAre("72"));
  EXPECT_THAT(hud.HeartList, ElementsAre("0"));
  // Changed after the first sample, so the second one, taken at the twentieth step 19 s after the
  // start, must read the widget anew.
  hud.playerSpeed->text = "20";
  runUntil(t0 + 19.5);
  EXPECT_THAT(hud.PaceList, ElementsAre("18.5", "20"));
}

// ---- Machine clock ----

TEST_F(MainCanvasTest, MachineClockShowsHoursMinutesAndSecondsOfTheMachinesTime) {
  MainCanvas& hud = startedHud();
  // 3725 s is 3600 + 120 + 5, shown as 01:02 and 05, while `MinPart` keeps the total of 62
  // minutes.
  hud.formatTime("3725");
  EXPECT_EQ(shown(hud.time), "01:02");
  EXPECT_EQ(shown(hud.secondText), "05");
  EXPECT_EQ(hud.totalSecond, 3725);
  EXPECT_EQ(hud.MinPart, 62);
  EXPECT_EQ(hud.SecondPart, 5);
}

TEST_F(MainCanvasTest, MachineClockTakesOneSamplePerTenSecondMark) {
  MainCanvas& hud = startedHud();
  // The second reading of 10 has a speed of its own, so a repeated mark that was sampled twice
  // would show up as "10.5". The readings 9 and 11 lie off the marks.
  const struct {
    const char* seconds;
    const char* speed;
  } readings[] = {{"9", "9.0"}, {"10", "10.0"}, {"10", "10.5"}, {"11", "11.0"}, {"20", "20.0"}};
  for (const auto& r : readings) {
    hud.playerSpeed->text = r.speed;
    hud.formatTime(r.seconds);
  }
  EXPECT_THAT(hud.PaceList, ElementsAre("10.0", "20.0"));
  EXPECT_EQ(hud.RpmList.size(), 2u);
  EXPECT_EQ(hud.HeartList.size(), 2u);
}

TEST_F(MainCanvasTest, MachineClockThatIsNotAnIntegerChangesNothingAndIsLogged) {
  MainCanvas& hud = startedHud();
  hud.formatTime("40");
  // The last character is the letter o, not a zero. A parser that stopped at the first bad
  // character would accept this as 4 and move the clock, so the whole text has to be a number.
  rs::HostChannel::call("Canvas", "formatTime", "4o");
  runFrames(1);
  EXPECT_EQ(hud.totalSecond, 40);
  EXPECT_EQ(shown(hud.time), "00:00");
  EXPECT_EQ(shown(hud.secondText), "40");
  EXPECT_EQ(countOf(rs::LogKind::Exception, "4o"), 1);
}

TEST_F(MainCanvasTest, MachineClockOutsideAWeekIsRefusedAndTheLocalClockGoesOn) {
  MainCanvas& hud = startedHud();
  hud.beginTimeing();
  // Called by name, as a host may: the local clock is not stopped first.
  for (const char* seconds : {"2147483647", "-3600", "604801"}) rs::HostChannel::call("Canvas", "formatTime", seconds);
  // The three refused values lie far above, below and one second above the allowed range. The
  // local steps at 0, 1 and 2 s still count to 3, with 02 on display.
  runFor(2.5);
  EXPECT_EQ(hud.totalSecond, 3);
  EXPECT_EQ(shown(hud.time), "00:00");
  EXPECT_EQ(shown(hud.secondText), "02");
  EXPECT_EQ(hud.session.record().sumDuration, "3");
  EXPECT_EQ(countOf(rs::LogKind::Warning, "machine time refused"), 3);
  // Seven days are 604800 s, and the limit itself is still accepted. The hours do not wrap at a
  // day: 604800 / 3600 = 168.
  hud.formatTime("604800");
  EXPECT_EQ(shown(hud.time), "168:00");
}

// ---- Exit and the 500 m rule ----

struct ExitCase {
  const char* distance;
  const char* title;
  // True when confirming opens the record panel and uploads, false when it sends the user back to
  // the host without a record.
  bool keepsRecord;
};

class MainCanvasExitTest : public MainCanvasTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(MainCanvasExitTest, DialogTitleAndConfirmFollowTheHalfUnitRule) {
  const ExitCase c = GetParam();
  MusicManager& music = overlay();
  MainCanvas& hud = startedHud();
  hud.beginTimeing();
  runFor(30);
  hud.distance->text = c.distance;

  click(hud, "UIElements/showExitGame");
  EXPECT_TRUE(hud.exitGameToast->activeSelf());
  EXPECT_EQ(shown(hud.toastTitle), c.title);
  EXPECT_FALSE(music.nextBtn->activeSelf()) << "song buttons hidden behind the dialog";
  EXPECT_FALSE(music.preBtn->activeSelf());

  // Cleared so that the count of "backToApp" below covers the confirm click alone.
  sent.clear();
  click(hud, "exitGameToast/exitScence");
  EXPECT_EQ(hud.endRecordPanel->activeSelf(), c.keepsRecord);
  EXPECT_EQ(uploads.size(), c.keepsRecord ? 1u : 0u);
  EXPECT_EQ(sentCount("backToApp"), c.keepsRecord ? 0 : 1);
  EXPECT_EQ(hud.signalBreak, c.keepsRecord);
  // The rest describes an exit that keeps its record; the short ride has already been handed back
  // to the host.
  if (!c.keepsRecord) return;
  EXPECT_FALSE(hud.exitGameToast->activeSelf());
  EXPECT_FALSE(hud.UIElements->activeSelf());
  const int seconds = hud.totalSecond;
  runFor(5);
  EXPECT_EQ(hud.totalSecond, seconds) << "the clock stops with the exit";
}

// 0.49 lies just under the limit, and 0.5 is the limit itself, which already keeps the record. The
// rule compares the number on display whatever its unit.
INSTANTIATE_TEST_SUITE_P(HalfUnit, MainCanvasExitTest,
                         ::testing::Values(ExitCase{"0.49", ExitRule::kTooShortTitle, false},
                                           ExitCase{"0.5", ExitRule::kConfirmTitle, true},
                                           ExitCase{"12.30", ExitRule::kConfirmTitle, true}));

TEST_F(MainCanvasTest, CancellingTheExitDialogBringsTheSongButtonsBack) {
  MusicManager& music = overlay();
  MainCanvas& hud = startedHud();
  click(hud, "UIElements/showExitGame");
  click(hud, "exitGameToast/hideExitGame");
  EXPECT_FALSE(hud.exitGameToast->activeSelf());
  EXPECT_TRUE(music.nextBtn->activeSelf());
  EXPECT_TRUE(music.preBtn->activeSelf());
  EXPECT_THAT(uploads, IsEmpty());
}

TEST_F(MainCanvasTest, DistanceThatIsNotANumberStopsEachStepThatReadsIt) {
  MainCanvas& hud = startedHud();
  // With 600 s on the clock, the time cannot be what stops the steps below; only the unreadable
  // distance can.
  hud.formatTime("600");
  hud.distance->text = "--";

  click(hud, "UIElements/showExitGame");
  EXPECT_FALSE(hud.exitGameToast->activeSelf()) << "the dialog does not open";
  EXPECT_EQ(shown(hud.toastTitle), "");

  sent.clear();
  // Sent by name, so the failure to read the distance ends up in the log, where the count at the
  // end of the test finds it.
  hud.object().sendMessage("exitScence");
  EXPECT_THAT(sent, IsEmpty()) << "no way back, no record";
  EXPECT_FALSE(hud.signalBreak);
  EXPECT_FALSE(hud.isUpdata);

  hud.showGameEndPank();
  click(hud, "endPanelRank/showRecordPanal");
  EXPECT_EQ(shown(hud.recordDistance), "--") << "the texts are copied before the distance is read";
  EXPECT_EQ(shown(hud.recordSpeed), "");
  EXPECT_FALSE(hud.endRecordPanel->activeSelf());
  EXPECT_THAT(uploads, IsEmpty());
  // One entry each from opening the dialog, from `exitScence` and from the record button.
  EXPECT_EQ(countOf(rs::LogKind::Exception, "--"), 3) << "each stop is logged";
}

TEST_F(MainCanvasTest, BackToTheHostPausesTheMusicAndInVrLoadsTheLoadingScene) {
  MusicManager& music = overlay();
  MainCanvas& hud = startedHud();
  music.playBgMusic();
  rs::MusicPlayer* player = music.musicPlayer.get();
  ASSERT_TRUE(player->isPlaying());

  // In VR the way back is a scene change, which takes effect in the frame after the call, so the
  // active scene is checked only after one has run.
  ConfigP::isVRModel = true;
  sent.clear();
  hud.goBackToApp();
  EXPECT_FALSE(player->isPlaying());
  EXPECT_THAT(sent, IsEmpty()) << "VR goes to the loading scene without telling the host";
  runFrames(1);
  EXPECT_EQ(rs::SceneManager::activeScene().name(), "loading");
}

TEST_F(MainCanvasTest, HostStopEndsTheRideThroughTheHandler) {
  // The host addresses an object called "AppToScene", so the handlers and that object have to be
  // in place before the stop call is made.
  registerRideHudHandlers();
  rs::SceneObject& bridge = rs::SceneObject::create("AppToScene");
  bridge.addComponent<AppToScene>();
  ConfigP::loadSceneName = "bike1";
  MainCanvas& hud = startedHud();
  hud.formatTime("300");
  hud.distance->text = "1.2";
  rs::HostChannel::call("AppToScene", "deviceStopSport", "stop");
  runFrames(1);
  EXPECT_TRUE(hud.endRecordPanel->activeSelf());
  EXPECT_EQ(uploads.size(), 1u);
}

// ---- Record panel and upload ----

TEST_F(MainCanvasTest, RecordPanelShowsTheTotalsAndUploadsTheArgumentsInOrder) {
  MainCanvas& hud = startedHud();
  ConfigP::watchType = "1";
  ConfigP::nickName = "小周";
  hud.StartTime = "2024-05-01 08:00:00";
  hud.Turns = "321";
  // Set higher than any sampled heart rate, so the uploaded 150 must come from this field and not
  // from the largest entry of the list, 130.
  hud.maxHeart = 150;
  const struct {
    const char* seconds;
    const char* speed;
    const char* cadence;
    const char* heart;
  } readings[] = {{"10", "20", "70", "120"}, {"15", "21", "71", "125"}, {"20", "22", "75", "130"}};
  // Only 10 and 20 are ten-second marks. The reading at 15 updates the clock and the widgets but
  // must be missing from all three uploaded lists.
  for (const auto& r : readings) {
    hud.playerSpeed->text = r.speed;
    hud.cadence->text = r.cadence;
    hud.heartRateValue->text = r.heart;
    hud.formatTime(r.seconds);
  }
  hud.distance->text = "3.1";
  hud.calorie->text = "88";
  hud.endPanelRank->setActive(true);

  click(hud, "endPanelRank/showRecordPanal");
  EXPECT_TRUE(hud.endRecordPanel->activeSelf());
  EXPECT_FALSE(hud.endPanelRank->activeSelf());
  EXPECT_TRUE(hud.isEndGame);
  EXPECT_TRUE(hud.isUpdata);
  EXPECT_EQ(shown(hud.recordDistance), "3.1");
  EXPECT_EQ(shown(hud.recordCalorie), "88");
  // The panel shows hours and minutes only, so a ride of 20 s reads 00:00, while the upload below
  // carries the exact seconds.
  EXPECT_EQ(shown(hud.recordTime), "00:00");
  // The speed keeps the unit on display: 3.1 / (20 / 3600) = 558. Only the uploaded mileage is
  // converted to kilometres.
  EXPECT_EQ(shown(hud.recordSpeed), "558") << "3.1 miles in 20 s";
  EXPECT_EQ(shown(hud.endPanelPlayerName), "小周");

  ASSERT_EQ(uploads.size(), 1u);
  const SportRecord& r = uploads[0];
  EXPECT_EQ(r.startTime, "2024-05-01 08:00:00");
  EXPECT_EQ(r.sumMileage, "4.99") << "3.1 miles ÷ 0.621";
  EXPECT_EQ(r.sumCalorie, "88");
  EXPECT_EQ(r.deviceType, "1");
  EXPECT_EQ(r.sumDuration, "20");
  EXPECT_EQ(r.turns, "321");
  EXPECT_EQ(r.paceList, "20,22");
  EXPECT_EQ(r.rpmList, "70,75");
  EXPECT_EQ(r.heartList, "120,130");
  EXPECT_EQ(r.maxHeart, 150);
}

TEST_F(MainCanvasTest, SecondRecordPanelNeitherChangesThePanelNorUploadsAgain) {
  MainCanvas& hud = startedHud();
  hud.formatTime("900");
  hud.distance->text = "3";
  hud.exitScence();
  ASSERT_EQ(uploads.size(), 1u);
  ASSERT_EQ(pictures.size(), 1u);

  // A panel filled again would show distance 4 and speed 4 / 0.25 h = 16. The first values, 3 and
  // 12, have to stay, along with the single upload and the single picture request.
  hud.distance->text = "4";
  hud.exitScence();
  hud.showRecordPanal();
  click(hud, "endPanelRank/showRecordPanal");
  EXPECT_EQ(uploads.size(), 1u);
  EXPECT_EQ(pictures.size(), 1u);
  EXPECT_EQ(shown(hud.recordDistance), "3");
  EXPECT_EQ(shown(hud.recordSpeed), "12");
}

TEST_F(MainCanvasTest, AverageSpeedWithNoTimeOnTheClockIsZero) {
  MainCanvas& hud = startedHud();
  // No clock has run, so the average would divide by zero. The panel shows 0 instead, and the
  // record still goes out with a duration of 0.
  hud.distance->text = "0.8";
  hud.exitScence();
  EXPECT_EQ(shown(hud.recordSpeed), "0");
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].sumDuration, "0");
}

TEST_F(MainCanvasTest, MileageIsUploadedAsShownInKilometresAndConvertedFromMiles) {
  // With watch type "0" the text goes out untouched, even the trailing zero of "3.10". With "1" it
  // is divided by 0.621, so 6.21 becomes 10, written without decimals.
  const struct {
    const char* watchType;
    const char* distance;
    const char* mileage;
  } cases[] = {{"0", "3.1", "3.1"}, {"0", "3.10", "3.10"}, {"1", "3.1", "4.99"}, {"1", "6.21", "10"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.watchType) + " " + c.distance);
    uploads.clear();
    MainCanvas& hud = startedHud();
    ConfigP::watchType = c.watchType;
    hud.formatTime("600");
    hud.distance->text = c.distance;
    hud.exitScence();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].sumMileage, c.mileage);
    // A HUD uploads a single record, so each case needs a new one. The frame after the destruction
    // lets the old one go before the next is built.
    hud.object().destroy();
    runFrames(1);
  }
}

TEST_F(MainCanvasTest, DeviceTypeIsTwoInTheRowingScenes) {
  const std::pair<const char*, const char*> cases[] = {
      {"boat1", "2"}, {"boat4", "2"}, {"VRBoatHome", "2"}, {"bike1", "1"}, {"bike4", "1"}};
  for (const auto& [scene, type] : cases) {
    SCOPED_TRACE(scene);
    uploads.clear();
    // "VRBoatHome" is among the scenes although its name does not start with "boat", so a check of
    // the first letters alone would give it the wrong type.
    MainCanvas& hud = openScene(scene);
    hud.formatTime("600");
    hud.distance->text = "2";
    hud.exitScence();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].deviceType, type);
  }
}

TEST_F(MainCanvasTest, AvatarOfTheRecordPanelIsTheSmallPictureOfTheUser) {
  ConfigP::avatar = "http://127.0.0.1:1/me.png";
  MainCanvas& hud = startedHud();
  hud.distance->text = "1";
  hud.exitScence();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].url, "http://127.0.0.1:1/me.png?imageMogr2/format/jpg/quality/40");

  // The fixture holds the request back, so the test decides when and with what it is answered:
  // first with an empty picture, which must not replace anything, then with one of 4 × 4 pixels.
  pictures[0].deliver(std::make_shared<const rs::Texture>());
  EXPECT_EQ(hud.endPanelPlayerAvatar->texture, nullptr) << "an empty picture leaves the image";
  auto picture = std::make_shared<const rs::Texture>(4, 4);
  pictures[0].deliver(picture);
  EXPECT_EQ(hud.endPanelPlayerAvatar->texture, picture);
  EXPECT_EQ(hud.endPanelPlayerAvatar->source, pictures[0].url);
}

TEST_F(MainCanvasTest, AvatarArrivingAfterItsWidgetIsGoneIsLogged) {
  MainCanvas& hud = startedHud();
  rs::RawImage& target = *hud.endPanelPlayerAvatar;
  hud.createRankPlayerAvator(&target, "http://127.0.0.1:1/a.jpg");
  // The request is still open when its target goes away. The later delivery must notice that and
  // write one error instead of touching the destroyed widget.
  target.object().destroy();
  runFrames(1);
  ASSERT_EQ(pictures.size(), 1u);
  pictures[0].deliver(std::make_shared<const rs::Texture>(2, 2));
  EXPECT_EQ(countOf(rs::LogKind::Error, "头像"), 1);
}

TEST_F(MainCanvasTest, CoachRecordPanelShowsTheTotalsWithoutAvatarOrUpload) {
  MainCanvas& hud = startedHud();
  hud.formatTime("1800");
  hud.distance->text = "6.25";
  hud.calorie->text = "240";
  hud.coachShowRecordPanal();
  // The second call must change nothing. The speed is 6.25 / 0.5 h = 12.5, and `isUpdata` stays
  // false because this way of ending the ride makes no upload.
  hud.coachShowRecordPanal();
  EXPECT_TRUE(hud.endRecordPanel->activeSelf());
  EXPECT_TRUE(hud.isEndGame);
  EXPECT_FALSE(hud.isUpdata);
  EXPECT_EQ(shown(hud.recordSpeed), "12.5") << "shortest form";
  EXPECT_EQ(shown(hud.recordCalorie), "240");
  EXPECT_FALSE(hud.EndTime.empty());
  EXPECT_THAT(uploads, IsEmpty());
  EXPECT_THAT(pictures, IsEmpty());
}

// ---- Signal loss and the finish ----

TEST_F(MainCanvasTest, SignalLossFreezesTheRideWithoutARecord) {
  MusicManager& music = overlay();
  MainCanvas& hud = startedHud();
  hud.beginTimeing();
  runFor(12.5);
  // Well past the 0.5 limit, so the missing record is due to the signal loss and not to a ride
  // that was too short.
  hud.distance->text = "2";
  hud.showSignalToast();
  const int seconds = hud.totalSecond;
  runFor(5);
  EXPECT_EQ(hud.totalSecond, seconds);
  EXPECT_TRUE(hud.signalBreak);
  EXPECT_TRUE(hud.isEndGame);
  EXPECT_FALSE(hud.UIElements->activeSelf());
  EXPECT_FALSE(music.nextBtn->activeSelf());
  EXPECT_FALSE(hud.endRecordPanel->activeSelf());
  EXPECT_THAT(uploads, IsEmpty());
}

TEST_F(MainCanvasTest, FinalRankingPanelLeadsToTheRecordOrBackToTheHost) {
  MainCanvas& hud = startedHud();
  hud.hideAllElements();
  hud.showGameEndPank();
  EXPECT_FALSE(hud.UIElements->activeSelf());
  // Tested through the whole hierarchy, because a panel placed under the hidden `UIElements` would
  // count as active itself and still be invisible.
  EXPECT_TRUE(hud.endPanelRank->activeInHierarchy()) << "the panels do not go with the live HUD";
  sent.clear();
  click(hud, "endPanelRank/goBackToApp");
  EXPECT_THAT(sent, ElementsAre("backToApp"));
}

// ---- Rankings ----

class MainCanvasRankTest : public MainCanvasTest {
 protected:
  /// Five riders with nicknames; the one at `user` is the user's.
  std::vector<RankingClass> riders(int user) {
    std::vector<RankingClass> list;
    for (int k = 0; k < 5; ++k) {
      rs::SceneObject& rider = rs::SceneObject::create("Player " + std::to_string(k + 1) + "(Clone)");
      // The nickname sits in a text two levels below the rider, under "NickName" and "name"; the
      // ranking rows take their names from there.
      rs::SceneObject& label = rs::SceneObject::create("NickName", &rider);
      rs::SceneObject::create("name", &label).addComponent<rs::Text>().text = "rider" + std::to_string(k + 1);
      rider.addComponent<playCtrl>().isPlayer = k == user;
      list.push_back({&rider, 10.0f - k});
    }
    return list;
  }
  // The widgets are listed by place, so index k is the row of place k + 1.
  static std::vector<rs::Text*> liveRows(MainCanvas& h) {
    return {h.firstPlayer.get(), h.secondPlayer.get(), h.thirdPlayer.get(), h.fourthPlayer.get(),
            h.fifthPlayer.get()};
  }
  static std::vector<rs::Text*> finalRows(MainCanvas& h) {
    return {h.endPanelFirstPlayer.get(), h.endPanelSecondPlayer.get(), h.endPanelThirdPlayer.get(),
            h.endPanelFourthPlayer.get(), h.endPanelFifthPlayer.get()};
  }
};

TEST_F(MainCanvasRankTest, LiveRankingNamesTheRidersBestFirstWithTheUserInGreen) {
  MainCanvas& hud = buildRideHud();
  std::vector<RankingClass> list = riders(2);
  // The swap leaves the list out of order by its numbers: rider5 with 6 now stands before rider2
  // with 9. The rows must follow the list as given, without sorting it again.
  std::swap(list[0], list[4]);
  hud.changeRank(list);
  const char* names[] = {"rider5", "rider2", "rider3", "rider4", "rider1"};
  const auto rows = liveRows(hud);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(rows[k]->text, names[k]);
    EXPECT_EQ(rows[k]->color, k == 2 ? rs::rgba255(90, 191, 88) : rs::rgba255(255, 255, 255)) << k;
  }

  // The user moves up: the old row turns white again.
  std::swap(list[1], list[2]);
  hud.changeRank(list);
  EXPECT_EQ(rows[1]->text, "rider3");
  EXPECT_EQ(rows[1]->color, rs::rgba255(90, 191, 88));
  EXPECT_EQ(rows[2]->color, rs::rgba255(255, 255, 255));
}

TEST_F(MainCanvasRankTest, FinalRankingShowsTheUserInRed) {
  MainCanvas& hud = buildRideHud();
  // The user comes first here, so the red row is the top one and the four others stay white.
  hud.gameEndRank(riders(0));
  const auto rows = finalRows(hud);
  EXPECT_EQ(rows[0]->text, "rider1");
  EXPECT_EQ(rows[0]->color, rs::rgba255(255, 0, 0));
  for (int k = 1; k < 5; ++k) EXPECT_EQ(rows[k]->color, rs::rgba255(255, 255, 255)) << k;
  EXPECT_EQ(liveRows(hud)[0]->text, "") << "the live rows are left alone";
}

// ---- View angle ----

struct ViewCase {
  const char* scene;
  const char* deviceType;
  // Local camera position after the switch to view "1". `toZero` is the position after switching
  // back, which is not where the camera stood before the first click.
  glm::vec3 toOne;
  float headingOne;
  glm::vec3 toZero;
  float headingZero;
};

class MainCanvasViewTest : public MainCanvasTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  // Turns the forward axis (0, 0, 1) by the camera's rotation and measures its angle about the
  // vertical axis: 0 when it still points along +z, 180 when it points along −z.
  static float heading(const rs::SceneObject& camera) {
    const glm::vec3 f = camera.localRotation * glm::vec3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  }
};

TEST_P(MainCanvasViewTest, ViewButtonTogglesTheRideCameraByTheTable) {
  const ViewCase c = GetParam();
  ConfigP::deviceType = c.deviceType;
  MainCanvas& hud = openScene(c.scene, [] {
    rs::SceneObject::create("movePlayer").addComponent<movePlayer>();
    rs::SceneObject::create("rideCamera");
  });
  movePlayer& mover = *movePlayer::instance;
  rs::SceneObject& camera = *rs::SceneObject::find("rideCamera");
  // Assigned by hand, because no countdown runs here that would hand the camera over to the rider.
  mover.playerCamera = &camera;

  click(hud, "UIElements/changeAngle");
  EXPECT_EQ(hud.cameraType, "0") << "nothing before the ride runs";
  EXPECT_EQ(camera.localPosition, glm::vec3(0.0f));

  mover.isStart = true;
  click(hud, "UIElements/changeAngle");
  EXPECT_EQ(hud.cameraType, "1");
  EXPECT_EQ(camera.localPosition, c.toOne);
  // A half turn can come out as 180 or −180, so the sign is dropped before comparing.
  EXPECT_NEAR(std::fabs(heading(camera)), c.headingOne, 1e-3);

  click(hud, "UIElements/changeAngle");
  EXPECT_EQ(hud.cameraType, "0");
  EXPECT_EQ(camera.localPosition, c.toZero);
  EXPECT_NEAR(std::fabs(heading(camera)), c.headingZero, 1e-3);

  // Whatever the view was, this call must leave the identity rotation; the quaternion lists w
  // first.
  hud.coverCameraPosition(&camera);
  EXPECT_EQ(camera.localRotation, glm::quat(1, 0, 0, 0));
}

// "boat4" with a running device shares the values of "boat1", so there the scene outweighs the
// device. "VRBoatHome" uses the bike values, and "bike3" with a running device has a set of its
// own, facing forward in both views.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MainCanvasViewTest,
    ::testing::Values(
        ViewCase{"boat1", "boat", {-0.031f, 0.48f, 0.04f}, 0, {0, 0.989f, 5.83f}, 180},
        ViewCase{"boat4", "running", {-0.031f, 0.48f, 0.04f}, 0, {0, 0.989f, 5.83f}, 180},
        ViewCase{"bike2", "bike", {0, 1.46f, -1}, 180, {-0.05f, 2.18f, 4.77f}, 180},
        ViewCase{"VRBoatHome", "boat", {0, 1.46f, -1}, 180, {-0.05f, 2.18f, 4.77f}, 180},
        ViewCase{"bike3", "running", {0, 2.07f, -0.16f}, 0, {0, 2.8f, -5.8f}, 0}));

// ---- Mute, connection button, notices ----

TEST_F(MainCanvasTest, MuteButtonPausesAndResumesOnlyMusicThatWasStarted) {
  MusicManager& music = overlay();
  MainCanvas& hud = startedHud();
  rs::MusicPlayer& player = *music.musicPlayer.get();

  // Without music that was started, the click must not switch the picture either; otherwise the
  // button would show "mute" with nothing to resume.
  click(hud, "UIElements/muteBtn");
  EXPECT_FALSE(player.isPlaying()) << "music never started: nothing to mute";
  EXPECT_EQ(hud.muteBtn->sprite, "unMute");

  music.playBgMusic();
  click(hud, "UIElements/muteBtn");
  EXPECT_FALSE(player.isPlaying());
  // The player is interrupted and not merely stopped, which is what lets the next click carry on
  // with the music.
  EXPECT_TRUE(player.isInterrupted());
  EXPECT_EQ(hud.muteBtn->sprite, "mute");

  click(hud, "UIElements/muteBtn");
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(hud.muteBtn->sprite, "unMute");
}

TEST_F(MainCanvasTest, ConnectionButtonFollowsTheHostAndTellsWhatItDid) {
  MainCanvas& hud = startedHud();
  EXPECT_EQ(hud.bleStateBtn->sprite, "disble");
  sent.clear();
  click(hud, "UIElements/bleStateBtn");
  EXPECT_THAT(sent, ElementsAre("connectToBle"));
  EXPECT_TRUE(hud.Tips->activeSelf());
  EXPECT_EQ(shown(hud.TipsContent), "正在连接设备");

  // The connection state is a static flag of the bridge. The button reads it as frames run, so its
  // picture changes one frame later, without a call to the HUD.
  AppToScene::bleConnectedState = true;
  runFrames(1);
  EXPECT_EQ(hud.bleStateBtn->sprite, "abdle");
  sent.clear();
  click(hud, "UIElements/bleStateBtn");
  // With the device connected, the click only shows the notice and must not ask the host for
  // another connection.
  EXPECT_THAT(sent, IsEmpty());
  EXPECT_EQ(shown(hud.TipsContent), "设备已连接");
}

TEST_F(MainCanvasTest, NoticeHidesAndClearsAfterTwoSeconds) {
  MainCanvas& hud = startedHud();
  const double t0 = engine().time();
  hud.showBleTips("设备已连接");
  // The two checks lie 0.02 s apart around the two-second mark, so a notice that goes early or
  // late fails one of them. The text has to be cleared along with the panel.
  runUntil(t0 + 1.98);
  EXPECT_TRUE(hud.Tips->activeSelf());
  EXPECT_EQ(shown(hud.TipsContent), "设备已连接");
  runUntil(t0 + 2.0);
  EXPECT_FALSE(hud.Tips->activeSelf());
  EXPECT_EQ(shown(hud.TipsContent), "");
}

}  // namespace
}  // namespace ride::test
