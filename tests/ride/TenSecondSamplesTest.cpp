// Ten-second samples on a HUD's own flag and lists: one per mark, the texts as given, joined for the upload.
#include "ride/TenSecondSamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

struct Lists {
  bool flag = false;
  std::vector<std::string> pace, rpm, heart;
  TenSecondSamples samples{flag, pace, rpm, heart};
};

TEST(TenSecondSamplesTest, OneSamplePerMarkHoweverManyTimesItIsOffered) {
  Lists l;
  const struct {
    int second;
    bool taken;
  } offers[] = {{0, true}, {0, false}, {9, false}, {10, true}, {10, false}, {11, false}, {20, true}, {21, false}, {30, true}};
  int n = 0;
  for (const auto& o : offers) {
    const std::string text = std::to_string(++n);
    EXPECT_EQ(l.samples.offer(o.second, "p" + text, "r" + text, "h" + text), o.taken) << o.second;
  }
  EXPECT_THAT(l.pace, ElementsAre("p1", "p4", "p7", "p9"));
  EXPECT_THAT(l.rpm, ElementsAre("r1", "r4", "r7", "r9"));
  EXPECT_THAT(l.heart, ElementsAre("h1", "h4", "h7", "h9"));
  EXPECT_EQ(l.samples.paceList(), "p1,p4,p7,p9");
  EXPECT_EQ(l.samples.heartList(), "h1,h4,h7,h9");
}

TEST(TenSecondSamplesTest, MarksCarriedWithoutASecondBetweenThemAreSampledOnce) {
  // The flag clears only off a mark: 10 then 20 with nothing between gives one sample.
  Lists l;
  l.samples.offer(10, "a", "a", "a");
  l.samples.offer(20, "b", "b", "b");
  EXPECT_THAT(l.pace, ElementsAre("a"));
  EXPECT_TRUE(l.flag);
}

TEST(TenSecondSamplesTest, JoinsWithCommasAndNothingForNoSamples) {
  EXPECT_EQ(TenSecondSamples::join({}), "");
  EXPECT_EQ(TenSecondSamples::join({"12.5"}), "12.5");
  EXPECT_EQ(TenSecondSamples::join({"12.5", "", "13"}), "12.5,,13");
}

}  // namespace
