// The race's set-up: the track from the tables, the karts on their lanes in their characters, the countdown, the
// boxes at the start, and tracks that cannot be ridden.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "KartSceneFixture.h"
#include "kits/scenekit/MeshFilter.h"
#include "platform/core/Log.h"

namespace kart::test {
namespace {

class GameSceneManagerTest : public KartSceneFixture {};

// Tracks count from 0 and the scene table's ids from 1, hence the + 1. The count is that of the
// route table, without the closing point the game adds.
float pointCountOf(int track) {
  const int path = std::stoi(SceneData::Instance().GetPathId(track + 1));
  return static_cast<float>(RoadData::Instance().GetPointList(path).size());
}

TEST_F(GameSceneManagerTest, EachTrackOfTheTablesIsBuiltClosedSmoothedAndMeasuredWithItsModelAndSurroundings) {
  const char* roads[] = {"SeasideRoad(Clone)", "CanyonRoad(Clone)", "SnowRoad(Clone)"};
  const char* places[] = {"SeasideTown(Clone)", "RedCanyon(Clone)", "SnowVillage(Clone)"};
  std::vector<float> lengths;
  for (int track = 0; track < 3; ++track) {
    SCOPED_TRACE(track);
    open(track);
    const GameSceneManager& g = game();
    EXPECT_EQ(g.pathId, std::stoi(SceneData::Instance().GetPathId(track + 1)));
    const std::vector<glm::vec3> route = RoadData::Instance().GetPointList(g.pathId);
    // The game closes the loop by repeating the first point at the end, so it holds one point more
    // than the table.
    ASSERT_EQ(g.origPointList.size(), route.size() + 1);
    EXPECT_EQ(g.origPointList.back(), route.front());
    EXPECT_EQ(g.origPointArray, g.origPointList);
    // Each point of the closed list yields 100 smoothed ones, plus one at the end: the first
    // track's 17 points give 1701.
    EXPECT_EQ(g.smoothPointList.size(), 100 * g.origPointList.size() + 1);
    EXPECT_EQ(g.pathLen, g.pointLenInPath.back());
    EXPECT_GT(g.pathLen, 1000.0f);
    lengths.push_back(g.pathLen);

    ASSERT_EQ(objectsNamed(roads[track]).size(), 1u);
    ASSERT_EQ(objectsNamed(places[track]).size(), 1u);
    const auto pads = objectsNamed("Item", objectsNamed(roads[track]).front());
    ASSERT_GE(pads.size(), 4u);
    for (const rs::SceneObject* pad : pads) EXPECT_EQ(pad->tag, "Item");
    // The road's strip closes on itself: its last row is its first, edge for edge.
    const MeshFilter* road = objectsNamed(roads[track]).front()->getComponent<MeshFilter>();
    ASSERT_TRUE(road && road->mesh && road->mesh->vertices.size() >= 4);
    const std::vector<glm::vec3>& edge = road->mesh->vertices;
    // Vertices come in pairs, one for each edge of the road, so the last two must equal the first
    // two or a gap would show at the start.
    EXPECT_EQ(edge[edge.size() - 2], edge[0]);
    EXPECT_EQ(edge[edge.size() - 1], edge[1]);
    EXPECT_FALSE(logged("resource not found"));
  }
  // Three tracks of their own shapes.
  EXPECT_NE(lengths[0], lengths[1]);
  EXPECT_NE(lengths[1], lengths[2]);
  // The first route has 16 points in the table and 17 once closed.
  EXPECT_EQ(pointCountOf(0) + 1.0f, 17.0f);
}

TEST_F(GameSceneManagerTest, TheKartsStandOnTheirLanesWithTheUserInTheChosenCharacter) {
  struct Case {
    int character;
    float scale;
    bool turned;
  };
  for (const Case c : {Case{3, 2.0f, false}, Case{0, 150.0f, true}, Case{5, 1.35f, false}, Case{10, 2.0f, false}}) {
    SCOPED_TRACE(c.character);
    open(1, c.character);
    rs::SceneObject& kart = user().object();
    EXPECT_TRUE(user().isPlayer);
    EXPECT_TRUE(kart.activeSelf());
    rs::SceneObject* driver = kart.child(1);
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(driver->name(), "Racer " + std::to_string(c.character) + "(Clone)");
    EXPECT_EQ(driver->localScale, glm::vec3(c.scale));
    EXPECT_EQ(driver->localPosition, glm::vec3(0.0f));
    // This is the size of the rotation without its axis: 0 for a driver left as it is, 180 for one
    // turned round.
    const float turn = glm::degrees(glm::angle(driver->localRotation));
    EXPECT_NEAR(turn, c.turned ? 180.0f : 0.0f, 1e-3f);
    EXPECT_EQ(user().xOffset, 0.0f);
    EXPECT_NEAR(glm::distance(kart.position(), game().GetPointByLen(0.0f, 0.0f)), 0.0f, 1e-3f);
  }
  // The middle lane, 0, is left to the user's kart. The outer two lie at 18, the limit to which
  // lane changes are clamped.
  const float lanes[] = {-18.0f, -9.0f, 9.0f, 18.0f};
  ASSERT_EQ(game().opponentCars().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    CarMove& car = opponent(i);
    EXPECT_FALSE(car.isPlayer);
    EXPECT_EQ(car.xOffset, lanes[i]);
    EXPECT_EQ(car.object().localScale, glm::vec3(1.0f));
    EXPECT_NEAR(glm::distance(car.object().position(), game().GetPointByLen(0.0f, lanes[i])), 0.0f, 1e-3f);
    const rs::SceneObject* driver = car.object().child(1);
    ASSERT_NE(driver, nullptr);
    // Searching backwards from position 0 makes this a prefix test; which character a computer
    // kart gets is left open.
    EXPECT_EQ(driver->name().rfind("Racer ", 0), 0u);
  }
}

TEST_F(GameSceneManagerTest, NoKartMovesDuringTheCountdownEvenOnAPadUnderTheGridOfAShortTrack) {
  // The route is a rectangle of 15 by 10, about 50 round before smoothing. A tenth of that is
  // about 5, which puts the first pad within the 6 units checked below.
  useTables({"Id,SceneName,PathModelName,PathId", "1,SnowVillage,SnowRoad,7"},
            {"Id,Note,Type,Content", "7,tiny,Loop,0*0*0^15*0*0^15*0*10^0*0*10"});
  open(0);
  // The road's first pad lies at a tenth of the track, under the user's kart on the grid.
  const auto pads = objectsNamed("Item", objectsNamed("SnowRoad(Clone)").front());
  ASSERT_FALSE(pads.empty());
  EXPECT_LT(glm::length(pads.front()->position() - user().object().position()), 6.0f);
  const glm::vec3 gridAt = user().object().position();
  runUntil(openedAt + kCountdown - 0.05);
  ASSERT_FALSE(game().gameIsStart);
  // The computer karts are compared just before the start, because afterwards they are free to
  // move. The user's kart is compared after it too, as it has had no speed yet.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(opponent(i).moveLen, opponent(i).startPosLen) << i;
  runUntil(openedAt + kCountdown + 0.05);
  ASSERT_TRUE(game().gameIsStart);
  EXPECT_EQ(user().moveLen, user().startPosLen);
  EXPECT_EQ(user().object().position(), gridAt);
  EXPECT_FALSE(user().hasEffect(CarParticleType::SpeedUp));
  // A reading of 0 after the start must leave the kart in place, so a push kept from the pad would
  // show as a change of moveLen.
  reading(record("0"));
  runFor(1.0);
  EXPECT_FALSE(game().gameIsEnd);
  EXPECT_EQ(user().moveLen, user().startPosLen);
}

TEST_F(GameSceneManagerTest, TheCountdownShowsFromTheFirstSecondAndStartsTheRaceAtTheFifth) {
  open(0);
  const rs::ObjectRef countdown = game().cutDownTextObj;
  EXPECT_FALSE(shown(countdown));
  runUntil(openedAt + 0.9);
  EXPECT_FALSE(shown(countdown));
  runUntil(openedAt + 1.05);
  EXPECT_TRUE(shown(countdown));
  // It counts, one a second.
  const auto counted = [&] { return countdown->getComponent<rs::Text>()->text; };
  // The text is sampled inside each second and away from its edges: 3 from the first second, then
  // 2, 1 and GO! for the last one before the start.
  EXPECT_EQ(counted(), "3");
  runUntil(openedAt + 2.5);
  EXPECT_EQ(counted(), "2");
  runUntil(openedAt + 3.5);
  EXPECT_EQ(counted(), "1");
  runUntil(openedAt + 4.5);
  EXPECT_EQ(counted(), "GO!");
  runUntil(openedAt + 4.9);
  EXPECT_FALSE(game().gameIsStart);
  EXPECT_TRUE(timesOf("gameBegin").empty());
  EXPECT_FALSE(shown(hud().GameStartUI));
  // The race clock must not count the countdown, so it is still 0 here and the HUD shows 00:00
  // just after the start.
  EXPECT_EQ(hud().session.totalSecond, 0);

  runUntil(openedAt + kCountdown + 0.05);
  EXPECT_TRUE(game().gameIsStart);
  EXPECT_FALSE(game().gameIsEnd);
  // The reference itself must be empty now, which asks for more than the hidden state checked
  // during the first second.
  EXPECT_FALSE(countdown);
  EXPECT_TRUE(shown(hud().GameStartUI));
  ASSERT_EQ(timesOf("gameBegin").size(), 1u);
  EXPECT_NEAR(timesOf("gameBegin")[0], openedAt + kCountdown, 0.02);
  EXPECT_EQ(text(hud().timeText), "00:00");
  EXPECT_EQ(hud().StartTime.size(), 19u);

  // The boxes lie on the road, in the box lanes, with the tags of the three weapons.
  const auto boxes = PropCtrl::Instance->object().children();
  EXPECT_EQ(PropCtrl::Instance->boxCount(), boxes.size());
  for (const auto& box : boxes) {
    EXPECT_TRUE(box->tag == "FlyBomb" || box->tag == "greenTur" || box->tag == "Gloves") << box->tag;
    float nearest = 1e9f;
    // The distance goes to the nearest smoothed point, not to the curve between points, so the
    // limit below is half a unit more than the 18 of the outer lanes.
    for (const glm::vec3& s : game().smoothPointList) nearest = std::min(nearest, glm::distance(s, box->position()));
    EXPECT_LE(nearest, 18.5f);
  }
}

TEST_F(GameSceneManagerTest, ScatteringMakesOneBoxOrARowOfFourPerRoundAndReplacementsKeepTheCount) {
  openAndStart(0);
  for (int round = 0; round < 20; ++round) {
    for (const auto& box : PropCtrl::Instance->object().children()) box->destroy();
    // The frame lets the destruction take effect, so that the count below holds only the boxes of
    // this scattering.
    module->frame();
    PropCtrl::Instance->RandomCreateProp();
    const std::size_t count = PropCtrl::Instance->boxCount();
    EXPECT_LE(count, 24u);
    // Each of the six rounds adds no box, one, or one and a row of three.
    bool reachable = false;
    // A round with a row gives four boxes, one with a single gives one, and the remaining rounds
    // give none. Up to 24 this rules out 19, 22 and 23: five rows make 20 and leave one round, so
    // 21 is the most before six rows make 24.
    for (int rows = 0; rows <= 6; ++rows)
      for (int singles = 0; rows + singles <= 6; ++singles)
        if (static_cast<std::size_t>(4 * rows + singles) == count) reachable = true;
    EXPECT_TRUE(reachable) << count;
    PropCtrl::Instance->CreateOneProp();
    EXPECT_EQ(PropCtrl::Instance->boxCount(), count + 1);
  }
}

TEST_F(GameSceneManagerTest, ATrackThatCannotBeRiddenLogsNoPathAndTheRaceNeverStarts) {
  // Tracks 0 to 4 open the rows with ids 1 to 5. The first three lead to the routes listed below,
  // the last two to no route.
  useTables({"Id,SceneName,PathModelName,PathId", "1,SeasideTown,SeasideRoad,1", "2,SeasideTown,SeasideRoad,2",
             "3,SeasideTown,SeasideRoad,3", "4,SeasideTown,SeasideRoad,x", "5,SeasideTown,SeasideRoad,9"},
            {"Id,Note,Type,Content", "1,same,Loop,5*0*5^5*0*5^5*0*5", "2,one,Loop,40*0*-3",
             "3,broken,Loop,1*2^3*4^5*6"});
  struct Case {
    int track;
    const char* log;
  };
  // Points in one place; a single point; points of two numbers (skipped, leaving one); a path number that is not
  // one; a path the route table does not hold.
  for (const Case c : {Case{0, "no path"}, Case{1, "no path"}, Case{2, "no path"}, Case{3, "加载赛道失败"},
                       Case{4, "key : 9 and Content is missing"}}) {
    SCOPED_TRACE(c.track);
    // All cases share one fixture. Without clearing, a "no path" from the case before would
    // satisfy this one, and the backToApp messages would add up past 1.
    logLines.clear();
    messages.clear();
    open(c.track);
    EXPECT_TRUE(logged(c.log));
    // Eight seconds is well past the countdown, so a start that was merely late would be seen.
    runFor(8.0);
    EXPECT_FALSE(game().gameIsStart);
    EXPECT_TRUE(timesOf("gameBegin").empty());
    reading(record("20"));
    // The reading carries a speed of 20, but it must not reach the kart while the race has not
    // started.
    EXPECT_EQ(user().speed, 0.0f);
    // Dividing by the length of a track whose points coincide would give a position that is not a
    // number.
    EXPECT_TRUE(std::isfinite(user().object().position().x));
    // The way out still works.
    hud().ExitTips();
    module->frame();
    call("AppToScene", "obtainBleState", "true");
    hud().goBackToApp();
    runFor(0.1);
    EXPECT_EQ(timesOf("backToApp").size(), 1u);
  }
}

TEST_F(GameSceneManagerTest, ATrackOfANewShapeRacesToItsFinishAtItsLengthAndTen) {
  useTables({"Id,SceneName,PathModelName,PathId", "1,SnowVillage,SnowRoad,7"},
            {"Id,Note,Type,Content", "7,triangle,Loop,0*0*0^400*0*0^420*3*30^200*6*330^-20*3*30"});
  openAndStart(0);
  const float finish = game().pathLen + 10.0f;
  // Five points become six when the loop is closed, and 100 × 6 + 1 is 601.
  EXPECT_EQ(game().smoothPointList.size(), 601u);
  // The limit of 200 keeps a race that never finishes from hanging the test; the assertion after
  // the loop then fails instead.
  for (int s = 1; !game().gameIsEnd && s < 200; ++s) {
    reading(record("38", "0.4"));
    runSeconds(1.0);
    // After each second the kart is either short of the finish with the race running, or at or
    // beyond it with the race over, so an end that comes too early or too late is caught.
    if (!game().gameIsEnd) {
      EXPECT_LT(user().moveLen, finish);
    }
  }
  ASSERT_TRUE(game().gameIsEnd);
  EXPECT_GE(user().moveLen, finish);
  // The popup is looked for one frame after the end, not in the step that ended the race.
  module->frame();
  EXPECT_TRUE(shown(hud().resultPopup));
  ASSERT_EQ(uploads.size(), 1u);
  // The record carries the distance of the readings, 0.4, and not the length ridden on the track.
  EXPECT_EQ(uploads[0].sumMileage, "0.4");
}

}  // namespace
}  // namespace kart::test
