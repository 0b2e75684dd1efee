/*
 * Checks that the ride scenes' data and assembled objects fit the code that runs on them. The
 * route tests work on parsed text and on the shipped data folder without opening a scene, while
 * the assembly and VR tests open whole scenes through the shared fixture and inspect the mover,
 * the driver and the HUD. Those objects are reached through static instances, so a scene must be
 * open before they are used. Where a test needs the ride itself, it must also run past the 9 s
 * countdown, timed from the moment the scene became active.
 */
#include <gtest/gtest.h>

#include "RideSceneFixture.h"
#include "activities/ride/RideRoutes.h"
#include "activities/ride/RideSceneAssets.h"
#include "bridge/SceneCatalogue.h"
#include "platform/core/TextAsset.h"
#include "platform/core/Watched.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Minimap.h"

namespace {

using ride::test::RideSceneFixture;

// A lap at 20 km/h on the machine (9 units a second) takes 3 to 6 minutes.
constexpr double kShortestLap = 9.0 * 180.0;
// In route units the accepted lap runs from 9 × 180 = 1620 to 9 × 360 = 3240.
constexpr double kLongestLap = 9.0 * 360.0;

// Builds a small valid file of five parallel lanes at x = 2, 4, 6, 8 and 10, checks what is
// derived from it, then breaks that same text in different ways for the refusals.
TEST(RideRoutes, ParsesFiveLanesAndRefusesMalformedText) {
  std::string text = "# five lanes\n";
  for (int lane = 1; lane <= 5; ++lane) {
    // The header ends in CRLF and the waypoints in LF, so the parser has to cope with both in one
    // file.
    text += "lane " + std::to_string(lane) + "\r\n";
    const float x = static_cast<float>(lane) * 2.0f;
    // The empty line inside the lane must neither end it nor count as a waypoint: waypoint 2 is
    // still the one at z = 20.
    text += std::to_string(x) + " 0 0\n" + std::to_string(x) + " 0 10\n\n" + std::to_string(x) + " 1.5 20\n";
  }
  std::string error;
  const auto routes = RideRoutes::parse(text, error);
  ASSERT_TRUE(routes) << error;
  EXPECT_TRUE(routes->lanes[0]->closed());
  EXPECT_EQ(routes->lanes[4]->waypoint(2), glm::vec3(10.0f, 1.5f, 20.0f));
  // The first waypoints have a mean x of (2 + 4 + 6 + 8 + 10) / 5 = 6, the outer ones lie 10 - 2 =
  // 8 apart, and the step from z = 0 to z = 10 gives the direction +z.
  EXPECT_EQ(routes->startCentre, glm::vec3(6.0f, 0.0f, 0.0f));
  EXPECT_EQ(routes->startDirection, glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_FLOAT_EQ(routes->startWidth, 8.0f);

  // Each message is a fragment that the parser's error must contain, so the rest of its wording
  // may change freely.
  const struct {
    std::string text;
    const char* error;
  } bad[] = {
      {"1 2 3\n", "not a waypoint"},
      {"lane 2\n1 2 3\n", "lane 1 expected"},
      {"lane 1\n1 2\n", "not a waypoint"},
      {"lane 1\n1 2 3 4\n", "not a waypoint"},
      {"lane 1\n1 2 nan\n", "not a waypoint"},
      {text.substr(0, text.rfind("lane 5")), "4 lanes"},
      {text + "lane 6\n1 1 1\n", "6 lanes, 5 needed"},
      {"lane 1\n0 0 0\n1 0 0\n" + text.substr(text.find("lane 2")), "lane 1 has fewer than 3"},
  };
  for (const auto& b : bad) {
    // Cleared so that the message of the previous case cannot satisfy the search below.
    error.clear();
    EXPECT_FALSE(RideRoutes::parse(b.text, error)) << b.text;
    EXPECT_NE(error.find(b.error), std::string::npos) << error;
  }
}

TEST(RideRoutes, EverySceneHasFiveClosedLanesSideBySideOfARealisticLap) {
  rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  for (const std::string scene : {"bike1", "bike2", "bike3", "bike4", "boat1", "boat2", "boat3", "boat4", "VRBoatHome"}) {
    SCOPED_TRACE(scene);
    const auto routes = RideRoutes::load(scene);
    ASSERT_TRUE(routes);
    for (int i = 0; i < RideRoutes::kLanes; ++i) {
      const rs::Route& lane = *routes->lanes[static_cast<std::size_t>(i)];
      EXPECT_TRUE(lane.closed());
      EXPECT_GE(lane.length(), kShortestLap);
      EXPECT_LE(lane.length(), kLongestLap);
      if (i == 0) continue;
      // Lanes run beside each other: the same number of waypoints, a few units apart all the way round.
      const rs::Route& left = *routes->lanes[static_cast<std::size_t>(i - 1)];
      // This has to stop the test on a mismatch, because the loop below uses one index for both
      // lanes.
      ASSERT_EQ(lane.size(), left.size());
      // Every 17th waypoint is compared, which samples the whole lap without measuring each point.
      for (std::size_t w = 0; w < lane.size(); w += 17) {
        const float gap = glm::distance(lane.waypoint(w), left.waypoint(w));
        EXPECT_GT(gap, 1.0f);
        EXPECT_LT(gap, 4.0f);
      }
    }
  }
}

TEST(RideRoutes, AMissingSceneIsLoggedAndGivesNothing) {
  rs::TextAsset::setRoot(RIDESCENE_SOURCE_ROOT "/data");
  std::vector<std::string> errors;
  // The receiver holds a reference to the local `errors`, so it must be removed before this test
  // returns.
  const int id = rs::Log::addReceiver([&](const std::string& line, const std::string&, rs::LogKind kind) {
    if (kind == rs::LogKind::Error) errors.push_back(line);
  });
  EXPECT_FALSE(RideRoutes::load("bike9"));
  // Removed ahead of the ASSERT below, which returns from the test at once when it fails.
  rs::Log::removeReceiver(id);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Routes/bike9"), std::string::npos);
}

class RideSceneAssembly : public RideSceneFixture {};

// Takes the scenes from the catalogue rather than from a list of its own, so a new ride row is
// checked too, once the expected count of nine is raised.
TEST_F(RideSceneAssembly, EverySceneHasWhatItsDriverMoverAndHostExpect) {
  std::vector<std::string> rideScenes;
  for (const SceneRow& row : SceneCatalogue::rows())
    if (row.activity == "ride") rideScenes.push_back(row.scene);
  ASSERT_EQ(rideScenes.size(), 9u);
  for (const std::string& scene : rideScenes) {
    restart();
    open(scene);
    SCOPED_TRACE(scene);
    for (const char* name : {"AppToScene", "movePlayer", "Init", "beginPoint", "beginCamera", "cheerMusic", "Canvas"})
      EXPECT_NE(rs::SceneObject::find(name), nullptr) << name;
    ASSERT_NE(movePlayer::instance, nullptr);
    ASSERT_NE(Init::Instance, nullptr);
    ASSERT_NE(MainCanvas::Instance, nullptr);
    // The mover must point at the very object that carries the HUD component, not at another one
    // named Canvas.
    EXPECT_EQ(mover().Canvas.get(), &hud().object());
    ASSERT_TRUE(mover().VrCamera);
    EXPECT_FALSE(mover().VrCamera->activeSelf());
    EXPECT_NE(mover().VrCamera->findChild("Camera Offset/Main Camera"), nullptr);
    ASSERT_TRUE(driver().cutDownMusic);
    EXPECT_FALSE(driver().cutDownMusic->activeSelf());
    EXPECT_GE(driver().player.size(), 5u);
    EXPECT_GE(driver().runningPlayer.size(), 5u);
    // The lists may be longer than five, but the first five must be in order: index 0 is "Player
    // 1" and index 4 is "Player 5".
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(driver().player[i].name(), "Player " + std::to_string(i + 1));

    const auto* line = rs::SceneObject::find("beginPoint")->getComponent<rs::Collider>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->isTrigger);
    ASSERT_EQ(npcs().size(), 4u);
    for (auto* rider : riders()) {
      ASSERT_NE(rider, nullptr);
      EXPECT_NE(rider->getComponent<rs::PathFollower>(), nullptr);
      EXPECT_NE(rider->getComponent<rs::Rigidbody>(), nullptr);
      EXPECT_NE(rider->getComponent<rs::Collider>(), nullptr);
      ASSERT_NE(rider->findChild("Camera"), nullptr);
      EXPECT_FALSE(rider->findChild("Camera")->activeSelf());
      EXPECT_FALSE(label(*rider).empty());
      // Every rider stands on its lane's first waypoint, a few units past the line it crosses only after a lap.
      const auto* follower = rider->getComponent<rs::PathFollower>();
      ASSERT_TRUE(follower->hasRoute());
      EXPECT_EQ(follower->currentWaypoint(), 0);
      // The collider's centre is lowered by 2 units before measuring, so that much of its height
      // does not count towards the gap.
      const float gap = glm::distance(rider->position(), line->worldCenter() - glm::vec3(0.0f, 2.0f, 0.0f));
      EXPECT_GT(gap, 4.0f);
      EXPECT_LT(gap, 9.0f);
    }
  }
}

// Measures laps by time: at 40 units a second a lap of 2800 units, for example, takes 70 s. No
// rider may have a round one second into the ride, which would happen if the start itself counted
// as a crossing.
TEST_F(RideSceneAssembly, RidersStartClearOfTheLineAndEachLapCountsOnce) {
  openAndBegin("boat3");  // the largest models: 1.5 times
  runFor(1.0);
  for (auto* rider : riders()) EXPECT_EQ(control(*rider).rounds, 0);
  mover().changePlayerSpeed(40.0f);
  const double lap = user().getComponent<rs::PathFollower>()->route()->length();
  // The extra second puts the rider 40 units further on, well clear of the line, and the same
  // margin still holds after the second lap.
  runFor(lap / 40.0 + 1.0);
  EXPECT_EQ(control(user()).rounds, 1);
  runFor(lap / 40.0);
  EXPECT_EQ(control(user()).rounds, 2);
}

TEST_F(RideSceneAssembly, RowingScenesCountStrokesAMinuteAndRidesRevolutions) {
  for (const auto& [scene, unit] : {std::pair{"boat1", "spm"}, std::pair{"boat4", "spm"}, std::pair{"bike1", "rpm"}}) {
    open(scene);
    const rs::SceneObject* label = hud().object().findChild("UIElements/liveValues/cadenceUnit");
    ASSERT_TRUE(label) << scene;
    // The component's text is a string, so this compares characters and not the address of the
    // literal.
    EXPECT_EQ(label->getComponent<rs::Text>()->text, unit) << scene;
  }
}

TEST_F(RideSceneAssembly, TheDumpShowsEachRidersFields) {
  open("bike1");
  for (auto* rider : riders()) {
    auto* watched = rider->getComponent<rs::Watched>();
    ASSERT_NE(watched, nullptr);
    nlohmann::ordered_json entry;
    watched->describe(entry);
    EXPECT_EQ(entry["isPlayer"], control(*rider).isPlayer);
    EXPECT_EQ(entry["rounds"], 0);
    EXPECT_EQ(entry["npcLevel"], control(*rider).npcLevel);
  }
}

// Repeats the start with the user at each of the five places, since the order of the icons could
// otherwise be right for one place only.
TEST_F(RideSceneAssembly, TheUsersMapIconIsDrawnOnTopWhereverTheUserStarts) {
  for (int userIndex = 0; userIndex < 5; ++userIndex) {
    restart();
    // The index is set after the scene is assembled and before the frame in which its objects
    // start, so it is in place when they do.
    open("bike2", [&] { driver().randomIndex = userIndex; });
    runUntil(openedAt + kCountdown + 0.05);
    SCOPED_TRACE(userIndex);
    rs::SceneObject* icons = hud().object().findChild("UIElements/Minimap/MapContent/MapTexture/Icons");
    ASSERT_NE(icons, nullptr);
    ASSERT_EQ(icons->childCount(), 6u);  // five riders and the start line
    rs::Minimap* map = rs::Minimap::main();
    ASSERT_NE(map, nullptr);
    // The user's icon must be the last child, whichever rider the user has been given.
    EXPECT_EQ(icons->child(icons->childCount() - 1), map->iconOf(user()));
    EXPECT_EQ(map->iconOf(user())->getComponent<rs::MinimapIcon>()->iconType(), 1);
  }
}

// The two vectors are positions local to the user's rider, as both objects are parented to it.
struct VrCase {
  const char* scene;
  glm::vec3 canvas;
  glm::vec3 rig;
};

// The parameter interface is mixed in by itself because the fixture already brings the test base
// class.
class RideSceneVr : public RideSceneFixture, public ::testing::WithParamInterface<VrCase> {};

TEST_P(RideSceneVr, TheVrViewCarriesTheHudAndTheRigOnTheRider) {
  const VrCase c = GetParam();
  // Must be set before the scene opens: the rig is expected to be active right after opening,
  // while without the flag it starts inactive.
  ConfigP::isVRModel = true;
  open(c.scene);
  EXPECT_TRUE(mover().VrCamera->activeSelf());
  runUntil(openedAt + 1.1);
  rs::SceneObject& rig = *mover().VrCamera.get();
  rs::SceneObject& canvas = *mover().Canvas.get();
  EXPECT_EQ(canvas.parent(), &user());
  EXPECT_EQ(rig.parent(), &user());
  EXPECT_EQ(canvas.localScale, glm::vec3(0.002f));
  EXPECT_EQ(canvas.localPosition, c.canvas);
  EXPECT_EQ(rig.localPosition, c.rig);
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1. The expected rotation is a half turn about the vertical axis.
  EXPECT_NEAR(glm::abs(glm::dot(rig.localRotation, glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)))), 1.0f, 1e-5f);
  EXPECT_EQ(canvas.getComponent<rs::Canvas>()->renderMode, rs::CanvasRenderMode::WorldSpace);
  EXPECT_EQ(mover().playerCamera.get(), rig.findChild("Camera Offset/Main Camera"));
  EXPECT_EQ(mover().playerCamera->tag, "MainCamera");
  EXPECT_FALSE(mover().beginCamera);
  EXPECT_EQ(user().findChild("Camera"), nullptr);

  // The ride starts in VR without the rider's own camera.
  runUntil(openedAt + kCountdown + 0.05);
  EXPECT_TRUE(mover().isStart);
  EXPECT_EQ(mover().playerCamera.get(), rig.findChild("Camera Offset/Main Camera"));
  // The flag is static and outlives the scene, so it is put back for the tests that follow.
  ConfigP::isVRModel = false;
}

// The scene's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, RideSceneVr,
                         ::testing::Values(VrCase{"boat1", {0.0f, 2.2f, 4.0f}, {0.0f, 1.48f, 6.7f}},
                                           VrCase{"VRBoatHome", {0.0f, 3.1f, 3.2f}, {0.0f, 1.62f, 5.81f}}),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
