/*
 * Drives the host bridge from the outside: a test posts a named operation with one text argument,
 * lets simulated frames run, then reads the static state in ConfigP, RaceConfig and AppToScene,
 * the recorded messages, the log or the active scene. The first fixture covers user info, device
 * readings, stops and outgoing texts, with recording handlers standing in for each game mode. The
 * second follows a scene number from the host's answer through the loading screen to the activated
 * scene and back. Because the state is static, several tests depend on the order of their calls,
 * and the number table restarts the module for each row.
 */
#include "bridge/AppToScene.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "bridge/ConfigP.h"
#include "bridge/Loading.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "support/ModuleFixture.h"

namespace {

class AppToSceneTest : public ModuleFixture {
 protected:
  /// Replaces every mode's handler by one that records which handler got which text.
  void recordHandlers() {
    // A name left out here keeps the handler it had, so a message routed to it would not show up
    // in routed.
    for (const char* name : {"FreeMotionMovePlayer.obtainDataByBLE", "movePlayer.obtainDataByApp",
                             "pkInit.obtainDataByApp", "fishGameCtrl.obtainDataByApp",
                             "movePlayerProp.obtainDataByApp", "ArInit.obtainDataByApp", "FreeMotionUICtrl.exitRace",
                             "MainCanvas.exitScence"}) {
      // The name is copied into the closure because the handler runs long after the loop variable
      // is gone. The closure also holds this, so it may run only while the fixture is alive.
      AppToScene::setHandler(name, [this, n = std::string(name)](const std::string& data) { routed[n] = data; });
    }
  }
  // Posts one operation and waits 0.02 s, slightly more than one 1/60 s frame, so its effect can
  // be checked as soon as this returns.
  void bridge(const std::string& operation, const std::string& argument) {
    call("AppToScene", operation, argument);
    runFor(0.02);
  }
  // Holds the last text per handler, sorted by handler name. Two calls to one handler leave one
  // entry, so clear it before each message that is checked.
  std::map<std::string, std::string> routed;
};

TEST_F(AppToSceneTest, UserInfoSetsTheFieldsPresentInOrder) {
  bridge("obtainUserInfo", "77,小李,http://pics/a.jpg,tok,boat");
  EXPECT_EQ(ConfigP::accountId, "77");
  EXPECT_EQ(ConfigP::nickName, "小李");
  EXPECT_EQ(ConfigP::avatar, "http://pics/a.jpg");
  EXPECT_EQ(ConfigP::token, "tok");
  EXPECT_EQ(ConfigP::deviceType, "boat");

  // Three fields replace the first three values only. Token and device type keep what the
  // five-field message stored, so a short message does not blank them.
  bridge("obtainUserInfo", "78,Kim,http://pics/b.jpg");
  EXPECT_EQ(ConfigP::accountId, "78");
  EXPECT_EQ(ConfigP::avatar, "http://pics/b.jpg");
  EXPECT_EQ(ConfigP::token, "tok");
  EXPECT_EQ(ConfigP::deviceType, "boat");
}

TEST_F(AppToSceneTest, BleStateTakesTrueOrFalseInAnyCase) {
  // The order matters, as the flag carries over from case to case. Text that is neither true nor
  // false expects the value set just before it: "maybe" follows "TRUE" and stays true, the empty
  // text follows "False" and stays false.
  const std::pair<const char*, bool> cases[] = {{"TRUE", true}, {"maybe", true}, {"False", false}, {"", false},
                                                {"true", true}};
  for (const auto& [text, expected] : cases) {
    bridge("obtainCurruntBleSate", text);
    EXPECT_EQ(AppToScene::bleConnectedState, expected) << text;
  }
  // The flag is true after the last case, so this shows that the second operation name writes the
  // same flag.
  bridge("obtainBleState", "false");
  EXPECT_FALSE(AppToScene::bleConnectedState);
}

TEST_F(AppToSceneTest, ReadingsAndStopsGoToTheLoadedScenesHandlers) {
  recordHandlers();
  // An empty readingTo means the reading is dropped, and an empty stopTo means the stop message
  // reaches no handler.
  struct Case {
    const char* scene;
    std::vector<std::string> readingTo;
    std::string stopTo;
  };
  const Case cases[] = {
      {"Loading", {}, ""},
      {"bike1", {"movePlayer.obtainDataByApp"}, "MainCanvas.exitScence"},
      {"bikeRoom", {"FreeMotionMovePlayer.obtainDataByBLE"}, "FreeMotionUICtrl.exitRace"},
      {"boatRoom", {"FreeMotionMovePlayer.obtainDataByBLE"}, "FreeMotionUICtrl.exitRace"},
      {"bikePkRoom", {"pkInit.obtainDataByApp"}, "pkInit.obtainDataByApp"},
      {"boat5", {"fishGameCtrl.obtainDataByApp"}, ""},
      {"PropGameScene", {"movePlayerProp.obtainDataByApp"}, "MainCanvas.exitScence"},
      {"ARScene", {"ArInit.obtainDataByApp"}, "ArInit.obtainDataByApp"},
      {"Lobby", {"movePlayer.obtainDataByApp"}, "MainCanvas.exitScence"},
  };
  for (const auto& c : cases) {
    // Setting the name is enough to choose the route. The scene itself is never loaded here, so
    // routing follows loadSceneName and not the active scene.
    ConfigP::loadSceneName = c.scene;
    routed.clear();
    bridge("obtainBleData", "20,1,0.1,60,90,0,10,0,0,0");
    std::vector<std::string> got;
    for (const auto& [name, data] : routed) got.push_back(name);
    EXPECT_EQ(got, c.readingTo) << c.scene;
    routed.clear();
    bridge("deviceStopSport", "stop");
    if (c.stopTo.empty()) {
      EXPECT_TRUE(routed.empty()) << c.scene;
    } else {
      // Asserted rather than expected, because the next lines dereference begin() and that needs
      // an entry.
      ASSERT_EQ(routed.size(), 1u) << c.scene;
      EXPECT_EQ(routed.begin()->first, c.stopTo) << c.scene;
      EXPECT_EQ(routed.begin()->second, "stop");
    }
  }
}

TEST_F(AppToSceneTest, AbsentHandlersDropReadings) {
  // With no handler registered, both a reading and a stop must be dropped quietly and leave the
  // loading scene active.
  AppToScene::clearHandlers();
  ConfigP::loadSceneName = "bikePkRoom";
  bridge("obtainBleData", "20,1,0.1,60,90,0,10,0,0,0");
  bridge("deviceStopSport", "x");
  EXPECT_EQ(activeScene(), "loading");
}

TEST_F(AppToSceneTest, TellMessagesSendTheirTexts) {
  AppToScene::tellBleChangeDrag("36");
  AppToScene::tellMeBleState();
  AppToScene::tellAppConnectToBle();
  EXPECT_TRUE(AppToScene::tellBegin());
  // No frame runs between the calls and this check, so the texts are recorded at once and in call
  // order.
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0].text, "changeDrag@36");
  EXPECT_EQ(messages[1].text, "tellMeBleState");
  EXPECT_EQ(messages[2].text, "connectToBle");
  EXPECT_EQ(messages[3].text, "gameBegin");
}

TEST_F(AppToSceneTest, OnlyResistanceLevelsFromZeroToOneHundredAreSent) {
  // Accepted levels are sent as the parsed number, not as the text received: "+7" goes out as 7
  // and " 36" as 36.
  for (const char* level : {"0", "100", "+7", " 36"}) AppToScene::tellBleChangeDrag(level);
  for (const char* level : {"101", "-1", "2147483647", "-2147483648", "", "36.5", "abc"})
    AppToScene::tellBleChangeDrag(level);
  // The same range check must hold on each way in: the direct calls above, this operation on
  // another object, and the bridge operation below.
  call("MusicManager", "sendDragValueToBle", "150");
  call("AppToScene", "tellBleChangeDrag", "-39");
  runFor(0.1);
  std::vector<std::string> sent;
  for (const auto& m : messages)
    if (m.text.starts_with("changeDrag@")) sent.push_back(m.text);
  EXPECT_EQ(sent, (std::vector<std::string>{"changeDrag@0", "changeDrag@100", "changeDrag@7", "changeDrag@36"}));
  EXPECT_TRUE(logged("resistance level refused: 101"));
  EXPECT_TRUE(logged("resistance level refused: 150"));
  EXPECT_TRUE(logged("resistance level refused: -39"));
}

TEST_F(AppToSceneTest, HostileArgumentsNeverStopTheBridge) {
  // A megabyte of commas, 1 << 20 of them, splits into 1,048,577 empty fields.
  const std::string huge(1 << 20, ',');
  bridge("obtainBleData", huge);
  // The explicit length of 4 covers the bytes ff, fe, a comma and c3, which are not valid UTF-8,
  // so both fields hold malformed text.
  bridge("obtainUserInfo", std::string("\xff\xfe,\xc3", 4));
  bridge("noSuchOperation", "x");
  call("NoSuchObject", "obtainUserInfo", "1,2,3,4,5");
  runFor(0.1);
  EXPECT_TRUE(logged("missing object"));
  EXPECT_TRUE(logged("missing operation"));
  // A normal message afterwards shows that the bridge still works and that nothing queued earlier
  // blocks it.
  bridge("obtainUserInfo", "5,after,p,t,bike");
  EXPECT_EQ(ConfigP::nickName, "after");
}

class SceneNumberTest : public ModuleFixture {};

TEST_F(SceneNumberTest, EachNumberSetsItsSceneAndSettings) {
  struct Case {
    const char* number;
    const char* scene;
    const char* deviceType;
    int gameModel;
    const char* arType;
  };
  // Some numbers share a scene and differ only in a setting: 6 and 15 both open bikeRoom with
  // GameModel 0 and 2, while 18 and 22 both open ARScene with types "1" and "5". Others, such as 3
  // and 13, are plain aliases. Number 17 opens a boat scene but leaves the device type at "bike".
  const Case cases[] = {
      {"1", "boat5", "bike", 0, "3"},      {"2", "PropLobby", "bike", 0, "3"}, {"3", "bike3", "bike", 0, "3"},
      {"13", "bike3", "bike", 0, "3"},     {"4", "bike4", "bike", 0, "3"},     {"14", "bike4", "bike", 0, "3"},
      {"6", "bikeRoom", "bike", 0, "3"},   {"15", "bikeRoom", "bike", 2, "3"}, {"10", "boatRoom", "bike", 1, "3"},
      {"7", "boat1", "boat", 0, "3"},      {"8", "boat2", "boat", 0, "3"},     {"16", "boat3", "boat", 0, "3"},
      {"17", "boat4", "bike", 0, "3"},     {"11", "Lobby", "bike", 0, "3"},    {"12", "bike1", "bike", 0, "3"},
      {"18", "ARScene", "bike", 0, "1"},   {"22", "ARScene", "bike", 0, "5"},
  };
  for (const auto& c : cases) {
    // A fresh module per row is needed because an accepted number blocks the next one, and
    // settings from the previous row would otherwise carry over.
    restart();
    runUntil(0.1);
    call("AppToScene", "obtainSceneType", c.number);
    runFor(0.1);
    EXPECT_EQ(ConfigP::loadSceneName, c.scene) << c.number;
    EXPECT_EQ(ConfigP::deviceType, c.deviceType) << c.number;
    EXPECT_EQ(RaceConfig::GameModel, c.gameModel) << c.number;
    EXPECT_EQ(ConfigP::ARSceneType, c.arType) << c.number;
    EXPECT_TRUE(AppToScene::isObtainSceneType) << c.number;
    // The settings are checked well before the load ends. Eight seconds then leave room for the
    // bar, which needs about 4.6 s to close a full gap.
    runFor(8.0);
    EXPECT_EQ(activeScene(), c.scene) << c.number;
  }
}

TEST_F(SceneNumberTest, RequestsStartAtOneAndAHalfSecondsAndStopWithANumber) {
  runUntil(7.6);
  // The first request comes at 1.5 s and repeats every 2 s, which gives four by 7.6 s. The number
  // sent then must keep the count at four until 20 s.
  EXPECT_EQ(timesOf("loadSceneType"), (std::vector<double>{1.5, 3.5, 5.5, 7.5}));
  call("AppToScene", "obtainSceneType", "12");
  runUntil(20);
  EXPECT_EQ(timesOf("loadSceneType").size(), 4u);
}

TEST_F(SceneNumberTest, ASecondNumberIsIgnoredUntilTheUserGoesBack) {
  runUntil(1);
  call("AppToScene", "obtainSceneType", "12");
  // Sent in the same batch as 12, so the first number wins. The later attempt with bike1 already
  // active is ignored too, until tellAppBack opens the choice again.
  call("AppToScene", "obtainSceneType", "3");
  runUntil(10);
  EXPECT_EQ(activeScene(), "bike1");
  call("AppToScene", "obtainSceneType", "3");
  runUntil(11);
  EXPECT_EQ(ConfigP::loadSceneName, "bike1");

  AppToScene::tellAppBack();
  runFor(0.1);
  EXPECT_EQ(activeScene(), "loading");
  EXPECT_EQ(RaceConfig::socketId, "123");
  call("AppToScene", "obtainSceneType", "3");
  runFor(8);
  EXPECT_EQ(activeScene(), "bike3");
}

TEST_F(SceneNumberTest, GoingBackRequestsTheLoadingSceneBeforeTellingTheHost) {
  RaceConfig::socketId = "abc";
  std::vector<std::string> order;
  module->setSceneListener([&](const std::string& scene) { order.push_back("scene " + scene); });
  module->setHostListener([&](const std::string& text) {
    order.push_back(text);
    // Checked inside the listener, so socketId must already be reset at the moment the host hears
    // the text, not merely by the end of the frame.
    EXPECT_EQ(RaceConfig::socketId, "123");
  });
  // Stopping at 1 s keeps the first loadSceneType request, due at 1.5 s, out of the recorded
  // order.
  runUntil(1);
  AppToScene::tellAppBack();
  runFor(0.1);
  EXPECT_EQ(order, (std::vector<std::string>{"backToApp", "scene loading"}));
  EXPECT_FALSE(AppToScene::isObtainSceneType);
}

TEST_F(SceneNumberTest, ANumberOutsideTheTableIsRefusedAndTheNextIsAccepted) {
  runUntil(2);
  call("AppToScene", "obtainSceneType", "5");
  runUntil(6);
  EXPECT_TRUE(logged("refused scene number: 5"));
  EXPECT_FALSE(AppToScene::isObtainSceneType);
  EXPECT_EQ(ConfigP::loadSceneName, "Loading");
  // A refused number does not count as an answer: the requests at 3.5 s and 5.5 s still go out
  // after the refusal at 2 s.
  EXPECT_EQ(timesOf("loadSceneType"), (std::vector<double>{1.5, 3.5, 5.5}));
  call("AppToScene", "obtainSceneType", "12");
  runUntil(15);
  EXPECT_EQ(activeScene(), "bike1");
}

TEST_F(SceneNumberTest, TheBarClosesTheGapByTheFrameFractionAndActivatesAtOneHundred) {
  runUntil(1);
  call("AppToScene", "obtainSceneType", "12");
  runFor(0.05);
  // The pointer belongs to the loading scene. The loop returns on the frame that activates the
  // next scene and does not read it again.
  auto* bar = rs::SceneObject::find("loadingSlider")->getComponent<rs::Slider>();
  const float step = 1.0f / 60.0f;
  // Each frame leaves 59/60 of the gap, so a gap of 1 falls below 0.01 after about 274 frames. A
  // thousand frames is therefore a generous limit.
  for (int frame = 0; frame < 1000; ++frame) {
    ASSERT_NE(Loading::Instance, nullptr);
    // Progress and bar value are read before the frame runs, since the frame computes its new
    // value from them.
    const float progress = Loading::Instance->operation->progress;
    const float target = progress >= 0.9f ? 1.0f : progress;
    float expected = bar->value + (target - bar->value) * step;
    // Without this snap the bar would only creep towards its target, and the truncated percentage
    // would stay at 99 for a long time. From 0.991 it jumps to 1, which gives 100.
    if (std::fabs(expected - target) < 0.01f) expected = target;
    module->frame();
    if (static_cast<int>(expected * 100.0f) == 100) {
      EXPECT_EQ(activeScene(), "bike1") << "frame " << frame;
      return;
    }
    ASSERT_EQ(activeScene(), "loading") << "frame " << frame;
    EXPECT_NEAR(bar->value, expected, 1e-6f) << "frame " << frame;
  }
  FAIL() << "the scene never activated";
}

TEST_F(SceneNumberTest, IsReadyBackLoadsTheLoadingScreen) {
  runUntil(1);
  call("AppToScene", "obtainSceneType", "12");
  runUntil(10);
  ASSERT_EQ(activeScene(), "bike1");
  call("AppToScene", "isReadyBack", "");
  runFor(0.1);
  EXPECT_EQ(activeScene(), "loading");
  EXPECT_EQ(ConfigP::loadSceneName, "Loading");
  // The screen that came back is a new visit: it asks for a number and takes the host's answer.
  EXPECT_FALSE(AppToScene::isObtainSceneType);
  const std::size_t asked = timesOf("loadSceneType").size();
  runFor(2.0);
  // The returned screen starts its own timer. About 2.1 s after the return only its 1.5 s request
  // has passed, hence exactly one more.
  EXPECT_EQ(timesOf("loadSceneType").size(), asked + 1);
  call("AppToScene", "obtainSceneType", "3");
  runFor(8);
  EXPECT_EQ(activeScene(), "bike3");
}

TEST_F(SceneNumberTest, ANumberSentBeforeTheLoadingScreenStartsWaitsForIt) {
  // Before the first frame: the screen is built but has not started.
  call("AppToScene", "obtainSceneType", "12");
  // While 12 is still waiting, a second number is dropped, so bike1 opens and not bike3. The
  // waiting number is used before 1.5 s, so no request is sent.
  call("AppToScene", "obtainSceneType", "3");
  runUntil(10);
  EXPECT_EQ(activeScene(), "bike1");
  EXPECT_TRUE(timesOf("loadSceneType").empty());
  // Going back and answering in the same batch: the number waits for the screen the return loads.
  call("AppToScene", "tellAppBack");
  call("AppToScene", "obtainSceneType", "4");
  runFor(8);
  EXPECT_EQ(activeScene(), "bike4");
  EXPECT_TRUE(timesOf("loadSceneType").empty());
}

TEST_F(SceneNumberTest, ARefusedArgumentIsLoggedOnlyInAShortSafeForm) {
  runUntil(2);
  // The host's user info sent to the wrong operation: its token must not reach the log.
  call("AppToScene", "obtainSceneType", "1,a,,SECRET-TOK,bike");
  call("AppToScene", "obtainSceneType", "SECRET-TOKEN-99");
  call("AppToScene", "obtainSceneType", "99");
  runFor(0.1);
  // A short number such as 99 is quoted in full, while other text appears only as its byte count:
  // the user info is 20 bytes long and the token text 15.
  for (const auto& [line, kind] : logLines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  EXPECT_TRUE(logged("refused scene number: (20 bytes)"));
  EXPECT_TRUE(logged("refused scene number: (15 bytes)"));
  EXPECT_TRUE(logged("refused scene number: 99"));
  // Reads the log file from disk, because the lines held in memory do not prove what was written
  // there.
  const auto log = [&] {
    std::ifstream in(dataDir / "outLog.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  // Gives the log time to reach the file before it is read.
  runFor(1.0);
  const std::string written = log();
  EXPECT_NE(written.find("refused scene number: (20 bytes)"), std::string::npos) << written;
  EXPECT_EQ(written.find("SECRET"), std::string::npos) << written;
}

}  // namespace
