// The slope mode in a whole video ride: the machine's level follows the climb of the filmed route under the
// built-in rider, at most every 2 s and by whole levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "activities/videoride/VideoRideFixture.h"
#include "support/HostRun.h"
#include "support/TestFilms.h"

namespace videoride::test {
namespace {

// 400 m flat, 400 m climbing 20 m (5 %), 400 m flat, filmed at 8 m/s: a film of 150 s.
constexpr int kPoints = 61;
constexpr double kFilmSeconds = 1200.0 / 8.0;

std::string climbRoute() {
  std::string position, speeds;
  for (int i = 0; i < kPoints; ++i) {
    const int climbed = std::clamp(i - 20, 0, 20);
    if (i > 0) {
      position += "^";
      speeds += "^";
    }
    position += "0*" + std::to_string(10 + climbed) + "*" + std::to_string(20 * i);
    speeds += "8";
  }
  return "1,climb,Video," + position + "," + speeds;
}

TEST(VideoRideSlope, TheLevelFollowsTheClimbUnderTheRider) {
  rs::test::FilmFolder folder;
  folder.ffmpeg("-f lavfi -i testsrc=size=64x36:rate=10 -t " + std::to_string(kFilmSeconds) +
                " -c:v libx264 -preset ultrafast -g 50 ride.mp4");
  const auto resources = folder.path() / "data";
  copyResources(resources);
  std::ofstream(resources / "Data" / "Vector3Data.txt", std::ios::binary)
      << "Id,Note,Type,Position,SpeedList\r\n" << climbRoute() << "\r\n";
  const HostRun run = runHostWith({"--resource-dir", resources.string(), "ride", "--scene", "18", "--video",
                                   (folder.path() / "ride.mp4").string(), "--speed", "28.8", "--slope-resistance",
                                   "30,5", "--api-url", "http://127.0.0.1:9/pedalix/new/api"});
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const std::vector<std::pair<double, int>> levels = levelsAsked(run);
  ASSERT_GE(levels.size(), 4u);
  // Flat: the base. On the 5 % climb: 25 levels more. Flat again at the end.
  EXPECT_EQ(levels.front().second, 30);
  int highest = 0;
  for (const auto& l : levels) highest = std::max(highest, l.second);
  EXPECT_EQ(highest, 55);
  EXPECT_EQ(levels.back().second, 30);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].first - levels[i - 1].first, 2.0 - 1e-6) << "at most one level every 2 s";
    EXPECT_NE(levels[i].second, levels[i - 1].second) << "a level goes out only when it changes";
  }
}

}  // namespace
}  // namespace videoride::test
