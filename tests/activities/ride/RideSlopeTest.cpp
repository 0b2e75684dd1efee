// The slope mode in a whole scenery ride: on lanes with a climb and a descent, the machine's level follows the
// gradient under the built-in rider, at most every 2 s and by whole levels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/HostRun.h"

namespace {

// A square lap of 400 m sides: flat, a 5 % climb of 20 m, flat on top, the same descent back to the start line.
std::string lane(int number) {
  const float inset = 1.6f * static_cast<float>(number - 1);
  std::string text = "lane " + std::to_string(number) + "\n";
  const auto point = [&](float x, float y, float z) {
    text += std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "\n";
  };
  for (int i = 0; i < 20; ++i) point(inset + 20.0f * i, 0.0f, inset);
  for (int i = 0; i < 20; ++i) point(400.0f - inset, 1.0f * i, inset + 20.0f * i);
  for (int i = 0; i < 20; ++i) point(400.0f - inset - 20.0f * i, 20.0f, 400.0f - inset);
  for (int i = 0; i < 20; ++i) point(inset, 20.0f - 1.0f * i, 400.0f - inset - 20.0f * i);
  return text;
}

TEST(RideSlope, TheLevelFollowsTheClimbsOfTheLane) {
  const auto resources =
      std::filesystem::temp_directory_path() / ("ride-slope-" + std::to_string(::getpid())) / "data";
  std::filesystem::remove_all(resources.parent_path());
  std::filesystem::create_directories(resources.parent_path());
  std::filesystem::copy(RIDESCENE_SOURCE_ROOT "/data", resources, std::filesystem::copy_options::recursive);
  {
    std::ofstream routes(resources / "Routes" / "bike1.txt", std::ios::binary);
    routes << "# a square lap with a climb and a descent\n";
    for (int k = 1; k <= 5; ++k) routes << lane(k);
  }
  const HostRun run = runHostWith({"--resource-dir", resources.string(), "ride", "--scene", "12", "--minutes", "4",
                                   "--speed", "28.8", "--slope-resistance", "30,5", "--api-url",
                                   "http://127.0.0.1:9/pedalix/new/api"});
  std::filesystem::remove_all(resources.parent_path());
  ASSERT_EQ(run.exitCode, 0) << run.standardError;

  const std::vector<std::pair<double, int>> levels = levelsAsked(run);
  ASSERT_GE(levels.size(), 4u);
  EXPECT_EQ(levels.front().second, 30) << "the lap starts on the flat";
  int highest = 0;
  int lowest = 100;
  for (const auto& l : levels) {
    highest = std::max(highest, l.second);
    lowest = std::min(lowest, l.second);
  }
  // 5 % of climb and of descent; the inner lanes' corners are a little steeper.
  EXPECT_NEAR(highest, 55, 2);
  EXPECT_NEAR(lowest, 5, 2);
  for (std::size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].first - levels[i - 1].first, 2.0 - 1e-6) << "at most one level every 2 s";
    EXPECT_NE(levels[i].second, levels[i - 1].second) << "a level goes out only when it changes";
  }
}

}  // namespace
