// The race lobby on the engine's clock against a room server of our own: room buttons following the room states,
// joining and admission, the player cards and their 6 s rhythm on the fixed step, leaving, the showroom camera and
// the room picker. Every payload is checked as it went out, key order included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "PkFixture.h"
#include "activities/race/LobbyBroadMessage.h"
#include "activities/race/LobbyCtrl.h"
#include "activities/race/LobbySceneAssets.h"
#include "activities/race/lobbyRoomItem.h"
#include "activities/race/pkControlCamera.h"
#include "activities/race/sheetItem.h"
#include "platform/core/Input.h"
#include "platform/ui/Camera.h"

namespace pk::test {
namespace {

using ::testing::ElementsAre;

// Feeds the lobby with room events, either over the connection or by calling its handlers
// directly, then checks the scene and the messages that reached the server. Traffic over the
// connection takes time to arrive, so those checks wait for a condition, while direct calls can be
// checked at once. The card tests share the panel's children and currentRoomPlayerCount, which
// have to agree as riders come and go. The picker tests build on the opened lobby and start once
// the picker is connected. Rider records come from card(), which derives each field from the id.
nlohmann::json card(const std::string& id) {
  return {{"nickName", "骑手" + id}, {"socketId", id}, {"accountId", "acc-" + id}, {"avatar", "http://p.test/" + id}};
}

class LobbyTest : public PkFixture {
 protected:
  void SetUp() override {
    PkFixture::SetUp();
    openLobby();
  }
  // The instance is looked up on every call, so no test holds on to a lobby that has been
  // replaced.
  static pkControlCamera& lobby() { return *pkControlCamera::Instance; }
  // Neither the search nor the component is checked for null, so the name must be one of the rooms
  // in the scene.
  static lobbyRoomItem& button(const std::string& room) { return *find("RoomContent/" + room)->getComponent<lobbyRoomItem>(); }
  static std::vector<std::string> cardIds() {
    std::vector<std::string> ids;
    for (const auto& child : lobby().RoomPlayerPanel->children()) {
      const auto* c = child->getComponent<sheetItem>();
      // A removed card can still be among the panel's children for a while, so it is skipped by
      // its own flag.
      if (c && !c->removed()) ids.push_back(c->socketId);
    }
    return ids;
  }
  /// Cards for `ids`, as the room's answer hands them over.
  void cards(const std::vector<std::string>& ids) {
    // This goes past the connection, so the cards exist on return and their clocks start at a
    // moment the test knows.
    for (const auto& id : ids) lobby().InstantiationPlayerSheet(card(id));
  }
};

TEST_F(LobbyTest, TheSceneHoldsTheShowroomTheRoomButtonsThePanelAndThePicker) {
  EXPECT_NE(find("vehicleRoot"), nullptr);
  for (const char* room : kLobbyRaceRooms) {
    EXPECT_EQ(button(room).roomName, room);
    EXPECT_EQ(textAt(std::string("RoomContent/") + room + "/Button/Text"), "加入");
  }
  EXPECT_FALSE(shown(lobby().lobbyRoomPanel)) << "hidden until admission";
  // The panel and the list the cards go into are one object under several names, so a card added
  // through one reference is found through the others.
  EXPECT_EQ(lobby().RoomPlayerPanel.get(), lobby().sheetCotent.get());
  EXPECT_EQ(LobbyBroadMessage::Instance->RoomSheet.get(), lobby().sheetCotent.get());
  for (const char* part : {"LobbyCtrl/ApplySignupBtn", "LobbyCtrl/RegularTimePanel", "LobbyCtrl/BeginRace",
                           "LobbyCtrl/WatchRace", "LobbyCtrl/CutDownPanel", "LobbyCtrl/LobbyTips", "LobbyCtrl/Room4/Tips"})
    EXPECT_NE(find(std::string("Canvas/") + part), nullptr) << part;
  EXPECT_EQ(RaceSocketCtrl::Instance->socketIO.url(), room.baseUrl() + "/PKRoom");
}

// The cases run in order on one room and each starts from what the one before left, so their order
// matters.
TEST_F(LobbyTest, RoomButtonsFollowEveryRoomStateTheLaterOneWinningAndBadOnesChangeNothing) {
  struct Case {
    const char* state;
    int count;
    bool canJoin;
    const char* label;
    glm::vec4 colour;
  };
  const glm::vec4 blue = lobbyRoomItem::kOpenColour;
  const glm::vec4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  // Counts and flags may come as text or as plain values. After the second case sets 4 and open,
  // five bad states must leave both alone. One of them has a good count of 1 with an unreadable
  // flag, and even that count is not taken: a state is applied whole or not at all.
  const std::vector<Case> cases = {
      {R"({"roomName":"raceRoom2","playerCount":"3","isAllowIn":false})", 3, false, "比赛中", grey},
      {R"({"roomName":"raceRoom2","playerCount":4,"isAllowIn":"True"})", 4, true, "加入", blue},
      {R"({"roomName":"raceRoom2","playerCount":"x","isAllowIn":false})", 4, true, "加入", blue},
      {R"({"roomName":"raceRoom2","playerCount":"1","isAllowIn":"perhaps"})", 4, true, "加入", blue},
      {R"({"roomName":"raceRoom2","isAllowIn":false})", 4, true, "加入", blue},
      {R"({"roomName":"elsewhere","playerCount":"9","isAllowIn":false})", 4, true, "加入", blue},
      {R"([1,2])", 4, true, "加入", blue},
      {R"({"roomName":"raceRoom2","playerCount":"5","isAllowIn":"false"})", 5, false, "比赛中", grey},
  };
  for (const Case& c : cases) {
    LobbyBroadMessage::Instance->changeBtnState(nlohmann::json::parse(c.state));
    const lobbyRoomItem& b = button("raceRoom2");
    EXPECT_EQ(b.roomCount, c.count) << c.state;
    EXPECT_EQ(b.canJoin, c.canJoin) << c.state;
    EXPECT_EQ(textAt("RoomContent/raceRoom2/Button/Text"), c.label) << c.state;
    EXPECT_EQ(find("RoomContent/raceRoom2/Button")->getComponent<rs::Image>()->color, c.colour) << c.state;
  }
  EXPECT_EQ(button("raceRoom1").roomCount, 0) << "other rooms are untouched";

  // Two states of one room in one list: the later wins.
  ASSERT_TRUE(deliver("pkRoomInfo",
                      dataOf({{{"roomName", "raceRoom3"}, {"playerCount", "2"}, {"isAllowIn", true}},
                              {{"roomName", "raceRoom3"}, {"playerCount", "5"}, {"isAllowIn", false}}}),
                      [] { return button("raceRoom3").roomCount == 5; }));
  // The wait above ended on the second state's count of 5, so the label is checked against that
  // same state.
  EXPECT_EQ(textAt("RoomContent/raceRoom3/Button/Text"), "比赛中");
}

TEST_F(LobbyTest, PressingARoomButtonAsksToJoinWhateverItsStateAndOnlyATrueAnswerShowsThePanel) {
  // The room is closed first, to show that the button does not decide for itself: it asks, and the
  // server's answer counts.
  LobbyBroadMessage::Instance->changeBtnState({{"roomName", "raceRoom2"}, {"playerCount", "5"}, {"isAllowIn", false}});
  find("RoomContent/raceRoom2/Button")->getComponent<rs::Button>()->click();
  EXPECT_EQ(ConfigP::pkRoomName, "raceRoom2");
  ASSERT_TRUE(sentCount("isCanjoinRoom", 1));
  // The payload is compared as text, so a change in the order of the keys fails as well as a
  // changed value.
  EXPECT_EQ(sent("isCanjoinRoom")[0], R"({"roomName":"raceRoom2","avatar":"http://pictures.test/me.jpg",)"
                                      R"("accountId":"10086","nickName":"骑行者小王"})");
  ASSERT_TRUE(deliver("pkCanJoin", R"({"canJoin":false})", [] { return true; }));
  // This text is neither true nor false and must end in one logged exception that names the field.
  // It is sent before the last answer, so it has been handled by the time the panel shows.
  room.send("pkCanJoin", R"({"canJoin":"maybe"})");
  ASSERT_TRUE(deliver("pkCanJoin", R"({"canJoin":"TRUE"})", [] { return shown(lobby().lobbyRoomPanel); }));
  EXPECT_EQ(countOf(rs::LogKind::Exception, "\"canJoin\""), 1);
}

TEST_F(LobbyTest, CardsComeFromTheRoomsListsArrivalsAndComputerRidersAndGoWithLeavers) {
  lobby().showLobbyRoomPanel();
  const nlohmann::json present = {card("a"), card("me")};
  // Two riders are already in the room, the user among them, and the count rises with each card
  // made.
  ASSERT_TRUE(deliver("currentRoomPlayerInfo", dataOf(present), [] { return lobby().currentRoomPlayerCount == 2; }));
  room.send("playerJoinRoom", card("b").dump());
  room.send("playerJoinRoom", card("b").dump());  // a repeat
  room.send("playerJoinRoom", R"({"nickName":"x","socketId":"c"})");  // no account, no avatar
  // This entry has a name but no socket id, so no card can be made for it.
  room.send("currentRoomPlayerInfo", R"({"data":"[{\"nickName\":\"y\"}]"})");
  // Sent last, so its arrival means that the messages before it are done. The count of 4 is a, me,
  // b and npc-1; the repeat and the two incomplete records add nothing.
  ASSERT_TRUE(deliver("joinNpc", card("npc-1").dump(), [] { return lobby().currentRoomPlayerCount == 4; }));
  EXPECT_THAT(cardIds(), ElementsAre("a", "me", "b", "npc-1"));
  EXPECT_EQ(textAt("lobbyRoomPanel/sheetCotent/RoomPlayerItem(Clone)/nickName"), "骑手a");
  // One picture is requested per card, with the conversion suffix added to the address. The
  // repeated rider does not cause a second request.
  EXPECT_THAT(avatars, ElementsAre("http://p.test/a?imageMogr2/format/jpg/quality/40",
                                   "http://p.test/me?imageMogr2/format/jpg/quality/40",
                                   "http://p.test/b?imageMogr2/format/jpg/quality/40",
                                   "http://p.test/npc-1?imageMogr2/format/jpg/quality/40"));
  EXPECT_EQ(countOf(rs::LogKind::Warning, "already has a card"), 1);

  // Four leave messages follow but only two name a rider who still has a card. The count must go
  // from 4 to 2, where taking one off per message would end at 0.
  room.send("playerLeaveRoom", R"({"socketId":"b"})");
  room.send("playerLeaveRoom", R"({"socketId":"b"})");        // gone already
  room.send("playerLeaveRoom", R"({"socketId":"nobody"})");   // never carded
  ASSERT_TRUE(deliver("playerLeaveRoom", R"({"socketId":"a"})", [] { return cardIds().size() == 2; }));
  EXPECT_THAT(cardIds(), ElementsAre("me", "npc-1"));
  EXPECT_EQ(lobby().currentRoomPlayerCount, 2) << "leavers without a card take nothing off the count";
}

TEST_F(LobbyTest, EveryCardFitsThePanelSideBySideAndALeaverLeavesNoGap) {
  lobby().showLobbyRoomPanel();
  const glm::vec2 screen{1920, 1080};
  // The panel's frame and the cards' frames are worked out for the same screen size, so their
  // edges can be compared directly.
  const rs::Rect panel = lobby().lobbyRoomPanel->getComponent<rs::Widget>()->canvasRect(screen);
  // The cards' frames, left to right, in canvas units.
  const auto frames = [&] {
    std::vector<rs::Rect> out;
    for (const auto& child : lobby().RoomPlayerPanel->children()) {
      const auto* c = child->getComponent<sheetItem>();
      if (c && !c->removed()) out.push_back(child->getComponent<rs::Image>()->canvasRect(screen));
    }
    return out;
  };
  const auto expectInARow = [&](std::size_t count) {
    const std::vector<rs::Rect> row = frames();
    ASSERT_EQ(row.size(), count);
    for (std::size_t k = 0; k < row.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_GE(row[k].x, panel.x);
      EXPECT_LE(row[k].x + row[k].width, panel.x + panel.width);
      // Cards may shrink to fit a fuller room, but not below this width, so fitting the panel
      // cannot be met by making them tiny.
      EXPECT_GE(row[k].width, 120.0f);
      if (k == 0) continue;
      EXPECT_GE(row[k].x, row[k - 1].x + row[k - 1].width) << "cards overlap";
      // The space between neighbours is limited from both sides: no overlap above, at most 30
      // here. The hole left by a leaver would be wider than that.
      EXPECT_LE(row[k].x - (row[k - 1].x + row[k - 1].width), 30.0f) << "a gap in the row";
    }
  };
  for (int count : {1, 4, 5, 7}) {
    SCOPED_TRACE(count);
    // Each round first empties the panel and lets a frame pass, so the cards of the round before
    // do not count in the new row.
    lobby().backToLobby();
    module->frame();
    lobby().showLobbyRoomPanel();
    std::vector<std::string> ids;
    for (int k = 0; k < count; ++k) ids.push_back("r" + std::to_string(k));
    cards(ids);
    module->frame();
    expectInARow(static_cast<std::size_t>(count));
  }
  // The second of seven leaves: six cards close up.
  lobby().destroySheet("r1");
  // The row is measured after the leaver's card has gone and the others have had time to move up.
  module->frame();
  module->frame();
  expectInARow(6);
}

TEST_F(LobbyTest, TheFirstCardAsksForARiderEverySixSecondsOfFixedStepsThenForTheRace) {
  // No room button is pressed here, so the name that goes into the payloads is set by hand.
  ConfigP::pkRoomName = "raceRoom1";
  lobby().showLobbyRoomPanel();
  cards({"me", "a"});
  // The cards made just above start their clocks here, and 300 fixed steps of 0.02 s make the 6 s.
  // The checks stand shortly before and after each multiple.
  const double t0 = now();
  runUntil(t0 + 5.9);
  ASSERT_TRUE(settle([] { return true; }));
  EXPECT_TRUE(sentCount("giveOnePerson", 0)) << "not before 300 steps";
  runUntil(t0 + 6.05);
  ASSERT_TRUE(sentCount("giveOnePerson", 1));
  EXPECT_EQ(sent("giveOnePerson")[0], R"({"roomName":"raceRoom1"})");
  // This makes four cards, which is still too few: the message at 12 s asks for another rider. The
  // fifth card below turns the one at 18 s into a request for the race.
  cards({"n1", "n2"});
  runUntil(t0 + 12.05);
  ASSERT_TRUE(sentCount("giveOnePerson", 2)) << "four cards still ask for one more";
  cards({"n3"});
  runUntil(t0 + 18.05);
  ASSERT_TRUE(sentCount("goPkScene", 1));
  EXPECT_EQ(sent("goPkScene")[0], R"({"roomName":"raceRoom1"})");
  runUntil(t0 + 24.05);
  ASSERT_TRUE(sentCount("goPkScene", 2)) << "every 6 s until the race comes";
  // Every card keeps its own time, yet five cards have produced one message per mark, so the
  // others stay silent.
  EXPECT_TRUE(sentCount("giveOnePerson", 2)) << "only the first card sends";

  // The first card's rider leaves: the next card, made at t0 like it, sends on its own accumulated time, the
  // next moment it passes the mark (single-precision steps drift off it until 72 s).
  lobby().destroySheet("me");
  // Lowering the count from 5 to 4 puts the room back below five, so the next message asks for a
  // rider and not for the race.
  --lobby().currentRoomPlayerCount;
  runUntil(t0 + 71.9);
  // The marks from 30 s to 66 s have passed without a message, because the next card's accumulated
  // time falls just short of each. A check at 30 s would fail although the card is running.
  EXPECT_TRUE(sentCount("giveOnePerson", 2));
  EXPECT_TRUE(sentCount("goPkScene", 2));
  runUntil(t0 + 72.05);
  ASSERT_TRUE(sentCount("giveOnePerson", 3)) << "four cards again";
}

TEST_F(LobbyTest, LeavingTheRoomResetsTheCountAndEmptiesThePanelWhileTheConnectionStays) {
  ConfigP::pkRoomName = "raceRoom4";
  lobby().showLobbyRoomPanel();
  cards({"me", "a", "b"});
  find("lobbyRoomPanel/backToLobby")->getComponent<rs::Button>()->click();
  // Count, cards and panel are all checked right after the click, without a frame in between, so
  // the reset does not wait for the server.
  EXPECT_EQ(lobby().currentRoomPlayerCount, 0);
  EXPECT_TRUE(cardIds().empty());
  EXPECT_FALSE(shown(lobby().lobbyRoomPanel));
  ASSERT_TRUE(sentCount("leaveTheRoom", 1));
  EXPECT_EQ(sent("leaveTheRoom")[0], R"({"roomName":"raceRoom4"})");
  // A leaver of the room just left, on its way: the count stays 0, and a new room counts its own cards.
  ASSERT_TRUE(deliver("playerLeaveRoom", R"({"socketId":"a"})", [] { return true; }));
  // The condition is never true, so this waits out the full 0.1 s and gives the late message time
  // to be handled.
  settle([] { return false; }, 0.1);
  EXPECT_EQ(lobby().currentRoomPlayerCount, 0);
  module->frame();
  cards({"c"});
  EXPECT_EQ(lobby().currentRoomPlayerCount, 1);
  // Leaving a room keeps the connection open for joining another; going back to the app, tested
  // next, closes it.
  EXPECT_TRUE(RaceSocketCtrl::Instance->socketIO.connected());
}

TEST_F(LobbyTest, BackToTheAppClosesTheConnection) {
  find("Canvas/goBackToApp")->getComponent<rs::Button>()->click();
  // The connection is closed within the click itself, while the message to the app is looked for a
  // frame later.
  EXPECT_FALSE(RaceSocketCtrl::Instance->socketIO.connected());
  module->frame();
  EXPECT_EQ(timesOf("backToApp").size(), 1u);
}

TEST_F(LobbyTest, TheShowroomCameraDriftsOrbitsOnASwipeAndHoldsStillUnderAStillFinger) {
  // The lobby's own object is what travels round the bike, while the zoom is read from the main
  // camera's field of view.
  rs::SceneObject& rig = lobby().object();
  rs::Camera& camera = *rs::Camera::main();
  const glm::vec3 bike = find("vehicleRoot")->position();
  const float radius = glm::length(rig.position() - bike);
  // The turn rate and the zoom approach their targets gradually, so many frames pass before the
  // settled values are read.
  runFrames(600);
  EXPECT_NEAR(lobby().x, 0.1f, 1e-3f) << "the idle drift settles at 0.1° a frame";
  EXPECT_NEAR(camera.fieldOfView, 60.0f, 1e-3f);

  // The finger moves 5 a frame, which is cut to 2 before it is turned into degrees: 2 gives 10°,
  // so an uncut 5 would give 25°.
  rs::Input::setTouches({{{5.0f, 0.0f}, rs::TouchPhase::Moved}});
  runFrames(300);
  EXPECT_NEAR(lobby().x, 10.0f, 1e-2f) << "a swipe clamped to 2 turns 10° a frame";
  EXPECT_LT(camera.fieldOfView, 50.5f) << "and zooms in";
  // The distance to the bike stays what it was at the start, so the rig swings round it, and
  // coming closer is the work of the zoom alone.
  EXPECT_NEAR(glm::length(rig.position() - bike), radius, 1e-2f) << "about the bike";

  rs::Input::setTouches({{{0.0f, 0.0f}, rs::TouchPhase::Stationary}});
  module->frame();
  // A finger that rests freezes both the turn rate and the zoom at their current values. They are
  // compared exactly, since even a small drift towards the idle values would be wrong.
  const float held = lobby().x;
  const float view = camera.fieldOfView;
  const glm::vec3 before = rig.position();
  runFrames(30);
  EXPECT_EQ(lobby().x, held);
  EXPECT_EQ(camera.fieldOfView, view);
  EXPECT_GT(glm::length(rig.position() - before), 0.1f) << "it keeps turning by the last step";

  rs::Input::setTouches({});
  runFrames(600);
  EXPECT_NEAR(lobby().x, 0.1f, 1e-3f);
  // The wider tolerance than at the start allows for a zoom that is still closing in on 60 after
  // the swipe.
  EXPECT_NEAR(camera.fieldOfView, 60.0f, 0.05f) << "letting go zooms back out";
}

class RoomPickerTest : public LobbyTest {
 protected:
  void SetUp() override {
    LobbyTest::SetUp();
    // The picker is searched for by path because its Instance is not set until it has been opened
    // and started.
    EXPECT_FALSE(shown(find("Canvas/LobbyCtrl")->getComponent<LobbyCtrl>()->Room1)) << "closed until asked for";
    find("Canvas/openRoomPicker")->getComponent<rs::Button>()->click();
    module->frame();
    ASSERT_TRUE(LobbyCtrl::Instance) << "the lobby's button opens and starts the picker";
    // The tests send through this connection, so they must not begin before it is up.
    ASSERT_TRUE(pump([] { return RaceSocketCtrl::Instance->socketIO.connected(); }));
  }
  static LobbyCtrl& picker() { return *LobbyCtrl::Instance; }
};

TEST_F(RoomPickerTest, RoomEntriesLeadToTheFreeRideUnlessCrowded) {
  EXPECT_EQ(RaceConfig::roomName, "Lobby");
  // The counts come as text or numbers. 51 and 50 sit on either side of the limit: 51 is shown as
  // full in red, 50 as free in green.
  picker().changeLobbyTips({{"room1", "81"}, {"room2", 51}, {"room3", "50"}, {"room4", "0"}});
  EXPECT_EQ(picker().Room1Players, 81);
  EXPECT_EQ(textAt("LobbyCtrl/Room2/Tips"), "爆满");
  EXPECT_EQ(find("LobbyCtrl/Room2/Tips")->getComponent<rs::Text>()->color, glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(textAt("LobbyCtrl/Room3/Tips"), "流畅");
  EXPECT_EQ(find("LobbyCtrl/Room3/Tips")->getComponent<rs::Text>()->color, glm::vec4(0, 1, 0, 1));

  // The chosen room's name is stored even though 81 players keep the user out, so a changed
  // roomName alone does not mean that the entry worked.
  picker().JoinHome(1);
  EXPECT_EQ(RaceConfig::roomName, "room1");
  EXPECT_TRUE(shown(picker().LobbyTips));
  EXPECT_EQ(textAt("LobbyCtrl/LobbyTips/Text"), "房间拥挤，请使用其他房间");
  // The notice closes by itself after about two seconds, and the user is still in the lobby.
  runFor(2.1);
  EXPECT_FALSE(shown(picker().LobbyTips));
  EXPECT_EQ(activeScene(), "Lobby");
  picker().JoinHome(7);
  EXPECT_EQ(RaceConfig::roomName, "room1") << "no such entry";
  // Room 2 has 51 players and is marked full, yet it can be entered. The limit for refusing entry
  // therefore lies higher than the one for the label, somewhere from 51 up to below 81.
  picker().JoinHome(2);
  EXPECT_EQ(RaceConfig::roomName, "room2");
  // The scene does not change inside the call, so two frames pass before it is read.
  runFrames(2);
  EXPECT_EQ(activeScene(), "AppLoading");
}

TEST_F(RoomPickerTest, SignUpTimetableAndCountdownControls) {
  picker().eventRegistration();
  ASSERT_TRUE(sentCount("enteredTheCompetition", 1, 1));
  EXPECT_EQ(sent("enteredTheCompetition", 1)[0], R"({"accountId":"10086"})");
  // Once signed up, the button is locked, dimmed to half and labelled with the given status, so it
  // cannot be pressed a second time.
  picker().changeRegistBtnStatuse("已报名");
  EXPECT_FALSE(find("LobbyCtrl/ApplySignupBtn")->getComponent<rs::Button>()->interactable);
  EXPECT_EQ(textAt("LobbyCtrl/ApplySignupBtn/Text"), "已报名");
  EXPECT_EQ(find("LobbyCtrl/ApplySignupBtn")->getComponent<rs::Image>()->color.a, 0.5f);

  struct Case {
    nlohmann::json data;
    bool regular, begin, watch;
  };
  // An open room whose race has not started offers the start; a started race in a closed room
  // offers watching. The flags come once as text and once as plain values.
  const std::vector<Case> cases = {
      {{{"roomOpend", "true"}, {"gameIsStart", "false"}, {"apply", "true"}}, false, true, false},
      {{{"roomOpend", false}, {"gameIsStart", true}, {"apply", true}}, false, false, true},
  };
  for (const Case& c : cases) {
    // All three parts are put back to the same starting state, so a case cannot pass on what the
    // one before left visible.
    picker().RegularTimePanel->setActive(true);
    picker().BeginRace->setActive(false);
    picker().WatchRace->setActive(false);
    picker().changeRaceBtnStatuse(c.data);
    EXPECT_EQ(shown(picker().RegularTimePanel), c.regular) << c.data;
    EXPECT_EQ(shown(picker().BeginRace), c.begin) << c.data;
    EXPECT_EQ(shown(picker().WatchRace), c.watch) << c.data;
  }
  picker().instantiateCutText({{"time", "3"}});
  EXPECT_TRUE(shown(picker().CutDownPanel));
  EXPECT_EQ(textAt("LobbyCtrl/CutDownPanel/cutText(Clone)"), "3");
  // Just past the figure's 0.8 s, so it must be gone although no new figure has come to replace
  // it.
  runFor(0.9);
  EXPECT_EQ(find("LobbyCtrl/CutDownPanel/cutText(Clone)"), nullptr) << "each figure goes after 0.8 s";
  picker().instantiateCutText({{"time", 0}});
  EXPECT_FALSE(shown(picker().CutDownPanel));
  // The last timetable case left this part hidden, so it is the countdown reaching 0 that brings
  // it up.
  EXPECT_TRUE(shown(picker().BeginRace));
  picker().changeLobbyRaceInfo({{"raceInfoText", "周六晚八点"}});
  EXPECT_EQ(picker().raceInfoText, "周六晚八点");
  picker().goToAPP();
  // Leaving for the app from the picker closes the connection too, as the lobby's own button does.
  EXPECT_FALSE(RaceSocketCtrl::Instance->socketIO.connected());
}

}  // namespace
}  // namespace pk::test
