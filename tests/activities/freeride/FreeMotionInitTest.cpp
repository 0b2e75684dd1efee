// The free ride driver and its riders on the module clock: computer riders and their schedule, rank entries and
// their units, coats, the idle sweep, the camera views of single riders and the turn control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/quaternion.hpp>

#include "FreeRideFixture.h"
#include "activities/freeride/FreeRideRiders.h"
#include "activities/freeride/OnButtonPressed.h"
#include "kits/scenekit/MeshRenderer.h"
#include "platform/ui/Minimap.h"
#include "support/ScriptedRoom.h"

namespace freeride::test {
namespace {

using rs::test::ScriptedRoom;

// Adds two helpers that call the driver directly with the data a room message would carry, so a
// test can add or move a remote rider without waiting for the network. Tests that need the real
// message path use the scripted peer in `room` instead.
class FreeMotionInitTest : public FreeRideFixture {
 protected:
  void ride(const std::string& scene = "bikeRoom", int gameModel = 0) { rideWithPeer(scene, gameModel); }
  /// Makes remote rider `id` as an announcement would, and runs the frame in which it starts.
  rs::SceneObject& arrive(const std::string& id, const std::string& path = "1", const std::string& model = "0",
                          const std::string& watchType = "0") {
    // The id is entered by hand because the driver is called directly here. The sweep test later
    // expects this same list to have lost the id of a rider that was swept.
    driver().PlayerSocketId().push_back(id);
    driver().InstantiationRealPlayer(nlohmann::json::parse(announce(id, path, "3", model, watchType)));
    module->frame();
    return *remoteRider(id);
  }
  // Both calls get the same entry, so the rider on the road and its row in the rank list work from
  // the same values. No frame is run: callers that check straight afterwards see what the calls
  // themselves changed.
  void broadcast(const nlohmann::json& entry) {
    driver().changeNetPlayerPosition(entry);
    driver().changePlayerPanelInfo(entry);
  }

};

TEST_F(FreeMotionInitTest, ComputerRidersComeFromThePoolsAndOnTheClocksSchedule) {
  ride();
  const auto npcs = boxRiders(true);
  // The number of computer riders differs from ride to ride, so the checks below are written
  // relative to npcs.size(). With 12 riders, for example, 20 pictures and 62 names must be left in
  // the pools.
  ASSERT_GE(npcs.size(), 10u);
  ASSERT_LE(npcs.size(), 21u);
  EXPECT_EQ(driver().NpcAvatar.size(), 32u - npcs.size()) << "each takes its picture out of the pool";
  EXPECT_EQ(driver().NpcName.size(), 74u - npcs.size());
  std::set<std::string> names;
  for (rs::SceneObject* npc : npcs) {
    const FreeMotionPlayerCtrl& c = control(*npc);
    const int id = std::stoi(c.socketId);
    EXPECT_GE(id, 1500);
    EXPECT_LE(id, 79999);
    // Speeds are scaled by 0.45 on the way to the route follower and the animator: 30 × 0.45 =
    // 13.5.
    EXPECT_FLOAT_EQ(speedOf(*npc), 13.5f) << "30 before scaling";
    EXPECT_FLOAT_EQ(animatedSpeedOf(*npc), 13.5f);
    const PlayerRaceResult* entry = entryOf(c.socketId);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isNpc);
    EXPECT_EQ(entry->watchType, "0");
    EXPECT_LE(entry->distance, 25.8 + 0.01);
    const std::string name = text(npc->findChild("NickName/name")->getComponent<rs::Text>());
    EXPECT_EQ(text(entry->nickName), name) << "the rider and its entry carry the same name";
    names.insert(name);
    EXPECT_EQ(rs::Minimap::main()->iconOf(*npc)->getComponent<rs::MinimapIcon>()->iconType(), 2);
  }
  EXPECT_EQ(names.size(), npcs.size()) << "a name is handed out once";
  EXPECT_EQ(rs::Minimap::main()->iconOf(user())->getComponent<rs::MinimapIcon>()->iconType(), 1);

  // 15 s of workout bring two more, 354 s three more; a machine time that repeats a mark repeats the call.
  hud().cancelTime();
  // With the local clock cancelled, only the times passed in here count. Each call adds to the
  // riders already there: +2 for the first 15, +2 again for the repeat, +3 for 354, which makes 7
  // over the starting number.
  hud().formatTime("15");
  EXPECT_EQ(boxRiders(true).size(), npcs.size() + 2);
  hud().formatTime("15");
  EXPECT_EQ(boxRiders(true).size(), npcs.size() + 4);
  hud().formatTime("354");
  EXPECT_EQ(boxRiders(true).size(), npcs.size() + 7);
  // Asks for more riders than there can be pictures left, so creation has to stop when the pool
  // runs dry. The later clock time then finds nothing to hand out and the number stays at 32.
  driver().beginCreateNpc(40, 0.0f);
  EXPECT_EQ(boxRiders(true).size(), 32u) << "one computer rider per picture, 32 in all";
  EXPECT_TRUE(driver().NpcAvatar.empty());
  hud().formatTime("612");
  EXPECT_EQ(boxRiders(true).size(), 32u);
}

TEST_F(FreeMotionInitTest, RankEntriesShowDistancesInTheViewersUnit) {
  ride("boatRoom", 1);
  module->frame();
  // A computer rider's entry shows its kilometres halved in the rowing room, and in miles for a miles user.
  PlayerRaceResult* npc = entryOf(control(*boxRiders(true).front()).socketId);
  // With the speeds at zero the distance is still 10 when the next frame formats it, so the text
  // depends only on the room and the viewer's unit.
  npc->distance = 10.0;
  npc->speed = {0, 0, 0, 0};
  module->frame();
  EXPECT_EQ(text(npc->userDistance), "5");
  ConfigP::watchType = "1";
  module->frame();
  EXPECT_EQ(text(npc->userDistance), "3.1") << "10 / 2 × 0.621 = 3.105, ties to even";

  struct Case {
    const char* entryUnit;
    const char* viewerUnit;
    const char* shown;
  };
  // The distance sent is 10 each time. Miles seen by a kilometre user give 10 / 0.621 = 16.1,
  // kilometres seen by a miles user give 10 × 0.621 = 6.21, and equal units leave it alone. Unlike
  // a computer rider's distance, a remote rider's is not halved in the rowing room.
  const Case cases[] = {{"1", "0", "16.1"}, {"0", "1", "6.21"}, {"1", "1", "10"}, {"0", "0", "10"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entryUnit) + " viewed in " + c.viewerUnit);
    // Riders of earlier cases stay in the room, so each case needs its own id (u10, u01, u11, u00)
    // for entryOf to find the right entry.
    const std::string id = std::string("u") + c.entryUnit + c.viewerUnit;
    arrive(id, "0", "1", c.entryUnit);
    ConfigP::watchType = c.viewerUnit;
    broadcast(listEntry(id, "20", "10", c.entryUnit));
    EXPECT_EQ(text(entryOf(id)->userDistance), c.shown);
  }
}

TEST_F(FreeMotionInitTest, EveryRiderWearsTheCoatOfItsPath) {
  ride();
  // The model kind is passed along because the coat sits on a different mesh or material slot for
  // different kinds. Comparing the textures themselves shows that the rider uses the very one held
  // in Coats.
  const auto coatOf = [&](rs::SceneObject& rider, int prefab) {
    return FreeRideRiders::coatMaterial(rider, prefab)->mainTexture;
  };
  // One index picks both the coat and the route, so the two checks together tie the user's colour
  // to the path it rides.
  EXPECT_EQ(coatOf(user(), 0), driver().Coats[static_cast<std::size_t>(RaceConfig::coatsIndex)]);
  EXPECT_EQ(user().getComponent<rs::PathFollower>()->route(), driver().Paths[static_cast<std::size_t>(RaceConfig::coatsIndex)]);
  EXPECT_NE(user().findChild("Character/Cyclist_Mesh/Cyclist_body"), nullptr);
  EXPECT_EQ(coatOf(arrive("m0", "3", "0"), 0), driver().Coats[3]);
  rs::SceneObject& second = arrive("m1", "3", "1");
  EXPECT_EQ(second.findChild("Male")->getComponent<MeshRenderer>()->materials.size(), 4u);
  EXPECT_EQ(coatOf(second, 1), driver().Coats[3]) << "the 4th material of \"Male\"";
  EXPECT_EQ(coatOf(arrive("m2", "3", "2"), 2), driver().Coats[8]) << "model kind 2 takes path index + 5";
  EXPECT_GE(driver().Coats.size(), 9u);
  for (rs::SceneObject* npc : boxRiders(true)) {
    const auto route = npc->getComponent<rs::PathFollower>()->route();
    // A computer rider does not tell its path number here, so it is recovered from the position of
    // its route in Paths. Route pointers are compared, which works because riders share the
    // driver's route objects.
    const auto path = std::find(driver().Paths.begin(), driver().Paths.end(), route) - driver().Paths.begin();
    EXPECT_EQ(coatOf(*npc, 0), driver().Coats[static_cast<std::size_t>(path)]);
  }
}

TEST_F(FreeMotionInitTest, RidersThatStandStillAreSweptAndComeBackWithTheirNextBroadcast) {
  ride();
  arrive("still");
  rs::SceneObject& moving = arrive("moving");
  broadcast(listEntry("moving", "20", "1"));
  broadcast(listEntry("still", "0", "1"));
  // Held as an ObjectRef because the sweep destroys this rider: the reference then tests false,
  // where a plain C++ reference would dangle. The moving rider survives, so a plain reference is
  // enough for it.
  rs::ObjectRef still = remoteRider("still");
  const std::size_t npcs = boxRiders(true).size();
  runUntil(startedAt + FreeMotionInit::kFirstSweep + 0.1);
  EXPECT_FALSE(still) << "its speed was 0 when the sweep came";
  EXPECT_EQ(entryOf("still"), nullptr);
  EXPECT_NE(remoteRider("moving"), nullptr);
  EXPECT_EQ(&moving, remoteRider("moving"));
  EXPECT_EQ(boxRiders(true).size(), npcs + 2) << "computer riders ride at 30 and are never swept (two joined at 15 s)";
  EXPECT_THAT(driver().PlayerSocketId(), ::testing::ElementsAre("moving"));

  // Forgotten, it is made again by the next list that names it, at the waypoint it has reached.
  ScriptedRoom& server = *room;
  nlohmann::ordered_json list;
  list["raceDataList"] = {listEntry("still", "15", "2")};
  // Replaces the point "7" that listEntry fills in, so that waypoint 42 can only have come from
  // this list.
  list["raceDataList"][0]["currentPoint"] = "42";
  server.send("obtainPlayerTransform", list.dump());
  // This list travels through the real connection, so the test has to pump until it arrives
  // instead of running a single frame.
  ASSERT_TRUE(pump([&] { return remoteRider("still") != nullptr; }));
  EXPECT_EQ(remoteRider("still")->getComponent<rs::PathFollower>()->currentWaypoint(), 42);
}

TEST_F(FreeMotionInitTest, ARiderControlsSpeedFollowsItsBroadcastsAndItsCameraShowsFiveSeconds) {
  ride();
  rs::SceneObject& remote = arrive("r1");
  remote.setActive(false);
  broadcast(listEntry("r1", "20", "1"));
  // 20 from the broadcast × 0.45 = 9. The route follower takes the speed even while the rider is
  // inactive; only the animator is skipped.
  EXPECT_FLOAT_EQ(speedOf(remote), 9.0f);
  EXPECT_EQ(animatedSpeedOf(remote), 0.0f) << "an inactive rider's model is left alone";
  remote.setActive(true);
  // An entry for an id without a rider must be ignored and must not spill over to r1, whose speed
  // stays at 9.
  broadcast(listEntry("nobody", "50", "1"));
  EXPECT_FLOAT_EQ(speedOf(remote), 9.0f);

  rs::SceneObject& npc = *boxRiders(true).front();
  FreeMotionPlayerCtrl::setRiderSpeed(npc, 99.0f);
  module->frame();
  EXPECT_FLOAT_EQ(speedOf(npc), 13.5f) << "a computer rider's speed is set back every frame";

  // The rider keeps level with its heading half turned from the route's.
  module->frame();
  const glm::vec3 angles = user().eulerAngles();
  EXPECT_NEAR(angles.x, 0.0f, 1e-3f);
  EXPECT_NEAR(angles.z, 0.0f, 1e-3f);

  // Pressing r1's entry shows its camera for 5 s after the first press, however often it is pressed.
  rs::SceneObject* camera = remote.findChild("Camera");
  const double pressed = now();
  entryOf("r1")->showMe();
  EXPECT_TRUE(camera->activeSelf());
  runFor(3.0);
  // This second press comes 3 s after the first. If it restarted the 5 s, the camera would stay on
  // until 8 s; the checks 0.05 s either side of the 5 s mark rule that out.
  entryOf("r1")->showMe();
  runUntil(pressed + FreeMotionPlayerCtrl::kCameraSeconds - 0.05);
  EXPECT_TRUE(camera->activeSelf());
  runUntil(pressed + FreeMotionPlayerCtrl::kCameraSeconds + 0.05);
  EXPECT_FALSE(camera->activeSelf());
}

TEST_F(FreeMotionInitTest, HoldingTheTurnControlTurnsTheViewInStepsAtLeastItsDelayApart) {
  ride();
  OnButtonPressed& turn = *rs::SceneObject::find("turnCamera")->getComponent<OnButtonPressed>();
  rs::SceneObject& camera = *user().findChild("Camera");
  const glm::quat before = camera.localRotation;
  const glm::vec3 place = camera.localPosition;
  turn.onPointerDown();
  std::vector<double> turns;
  glm::quat last = camera.localRotation;
  for (int frame = 0; frame < 30; ++frame) {
    module->frame();
    // Only frames in which the rotation really changed are noted, so `turns` holds the time of
    // each step and its size is the number of steps.
    if (camera.localRotation != last) turns.push_back(now());
    last = camera.localRotation;
  }
  turn.onPointerExit();
  runFor(0.5);
  EXPECT_EQ(camera.localRotation, last) << "leaving the control ends the turn";
  ASSERT_GE(turns.size(), 10u);
  for (std::size_t i = 1; i < turns.size(); ++i) EXPECT_GT(turns[i] - turns[i - 1], turn.delay) << i;
  EXPECT_EQ(camera.localPosition, place) << "it turns about its own place";
  // The inverse of the starting rotation leaves just the turn made since then. Each step is 150 /
  // 60 = 2.5 degrees, so 10 steps must add up to 25.
  const float turned = glm::degrees(glm::angle(glm::inverse(before) * camera.localRotation));
  EXPECT_NEAR(turned, 150.0f / 60.0f * static_cast<float>(turns.size()), 0.1f);
}

TEST_F(FreeMotionInitTest, TheRankTextIsOneOfOneWithNobodyElseInTheRoom) {
  ride();
  // boxRiders returns a vector of its own, so destroying riders inside the loop does not disturb
  // the iteration.
  for (rs::SceneObject* npc : boxRiders(true)) driver().destroyPlayer(control(*npc).socketId);
  runFor(1.0);
  EXPECT_EQ(entries().size(), 1u);
  EXPECT_EQ(text(hud().racePlayerCount), "1/1");
  EXPECT_EQ(driver().selfRank, 1);
}

TEST_F(FreeMotionInitTest, TheUsersEntryStaysInSightBelowTheFirstRowsWhateverItsPlace) {
  ride();
  // Adds riders to make sure there are more than the list has rows for; the assertion below guards
  // the indexing of `ahead` by kRowsShown.
  driver().beginCreateNpc(12, 0.0f);
  std::vector<PlayerRaceResult*> ahead;
  for (rs::SceneObject* npc : boxRiders(true)) ahead.push_back(entryOf(control(*npc).socketId));
  ASSERT_GT(ahead.size(), static_cast<std::size_t>(PlayerRaceResult::kRowsShown));
  for (std::size_t k = 0; k < ahead.size(); ++k) {
    // Distances fall by one from 60, so ahead[k] must end up in place k + 1. Even with 32 riders
    // the last one has 29, still ahead of the user, who has sent no reading and so comes last.
    ahead[k]->distance = 60.0 - static_cast<double>(k);
    ahead[k]->speed = {0, 0, 0, 0};
  }
  runFor(2.5);
  const auto y = [](const PlayerRaceResult* e) { return e->background->rect.anchoredPosition.y; };
  const auto x = [](const PlayerRaceResult* e) { return e->background->rect.anchoredPosition.x; };
  const std::string place = std::to_string(ahead.size() + 1);
  EXPECT_EQ(text(hud().racePlayerCount), place + "/" + place);
  PlayerRaceResult* me = entryOf(RaceConfig::socketId);
  EXPECT_EQ(x(me), 10.0f);
  EXPECT_EQ(y(me), -PlayerRaceResult::kRowHeight * PlayerRaceResult::kRowsShown) << "just below the first rows";
  EXPECT_EQ(text(me->index), place);
  for (int row = 0; row < PlayerRaceResult::kRowsShown; ++row) {
    EXPECT_EQ(y(ahead[static_cast<std::size_t>(row)]), -PlayerRaceResult::kRowHeight * row) << row;
    EXPECT_EQ(text(ahead[static_cast<std::size_t>(row)]->index), std::to_string(row + 1));
  }
  // Entries out of sight are moved aside to x = -4000 and not deactivated, so their position is
  // what tells them apart from the shown rows.
  EXPECT_EQ(x(ahead[PlayerRaceResult::kRowsShown]), -4000.0f) << "the others past the first rows stay out of sight";

  // The third field is the distance: 100 beats the leader's 60 and moves the user from last to
  // first. Everyone else drops one place, which pushes the rider in the last shown row out of
  // sight.
  reading("20,1,100,60,0,0,10,0,0,0");  // ahead of them all
  runFor(1.5);
  EXPECT_EQ(y(me), 0.0f) << "back among the first rows it takes its own row";
  EXPECT_EQ(text(me->index), "1");
  EXPECT_EQ(x(ahead[PlayerRaceResult::kRowsShown - 1]), -4000.0f) << "the rider it pushed past the first rows";
}

TEST_F(FreeMotionInitTest, ComputerRidersPicturesShipWithTheModuleSoAnOfflineStartLogsNoError) {
  // Removes the fixture's capture, so the user's own picture is no longer intercepted. Its failed
  // download is the one error the log check below lets through.
  AvatarPicture::fetch = {};
  ride();
  runFor(2.0);
  const std::vector<rs::SceneObject*> npcs = boxRiders(true);
  ASSERT_FALSE(npcs.empty());
  for (rs::SceneObject* npc : npcs) {
    const PlayerRaceResult* entry = entryOf(control(*npc).socketId);
    ASSERT_TRUE(entry->avator->texture) << control(*npc).socketId << " shows its shipped picture";
    // The width of 64 tells a shipped picture from the 2 × 2 one the fixture can deliver.
    EXPECT_EQ(entry->avator->texture->width, 64);
  }
  for (const auto& [line, kind] : logLines) {
    if (kind != rs::LogKind::Error && kind != rs::LogKind::Exception) continue;
    EXPECT_THAT(line, ::testing::HasSubstr("pictures.test")) << "only the user's own picture is fetched";
  }
  for (const std::string& entry : ConfigP().NetNPCAvatar)
    EXPECT_TRUE(AvatarPicture::isShipped(entry)) << entry;
  // This path begins with the picture folder and then climbs out of it, so a check of the prefix
  // alone would accept it. The next one names another folder outright.
  EXPECT_FALSE(AvatarPicture::isShipped("Avatars/../Data/RoadData.txt")) << "a peer's text reads no other file";
  EXPECT_FALSE(AvatarPicture::isShipped("Data/RoadData.txt"));
}

TEST_F(FreeMotionInitTest, TheUsersBadgeShowsItsPictureWhereItsModelWantsIt) {
  // Must be set before the ride opens, because the capture looks at the flag at the moment a
  // picture is asked for and does not answer later.
  deliverPictures = true;
  ride("boatRoom", 1);
  EXPECT_THAT(pictures, ::testing::Contains("http://pictures.test/me.jpg")) << "the badge takes the whole picture";
  const rs::SceneObject* badge = control(user()).avator.get();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->localPosition, glm::vec3(0.9f, 1.28f, 0.11f));
  const auto* picture = badge->getComponent<rs::RawImage>();
  EXPECT_TRUE(picture->texture);
  EXPECT_EQ(picture->rect.sizeDelta, glm::vec2(0.3f, 0.3f));
  EXPECT_EQ(picture->rect.pivot, glm::vec2(0.0f, 0.0f));
  // "s-1" is the id the peer gives the user, so this is the user's own rank entry. White leaves
  // the picture's colours untinted.
  EXPECT_EQ(entryOf("s-1")->avator->color, glm::vec4(1, 1, 1, 1));
}

}  // namespace
}  // namespace freeride::test
