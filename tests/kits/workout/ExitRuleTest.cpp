// The 500 m rule: the dialog's title and whether the record is kept, from the shown distance text.
#include "kits/workout/ExitRule.h"

#include <gtest/gtest.h>

#include <string>

#include "bridge/TextFormat.h"

namespace {

TEST(ExitRuleTest, HalfAUnitKeepsTheRecord) {
  const struct {
    const char* distance;
    bool keeps;
  } cases[] = {{"0", false}, {"0.49", false}, {"0.4999", false}, {"0.5", true}, {"0.50", true}, {"3.1", true}};
  for (const auto& c : cases) {
    const float d = ExitRule::distanceOf(c.distance);
    EXPECT_EQ(ExitRule::keepsRecord(d), c.keeps) << c.distance;
    EXPECT_STREQ(ExitRule::dialogTitle(d), c.keeps ? "是否退出当前训练" : "不足500M，不保存当前记录") << c.distance;
  }
}

TEST(ExitRuleTest, DistanceThatIsNotANumberThrows) {
  for (const char* bad : {"", "--", "0,5", "abc"}) EXPECT_THROW(ExitRule::distanceOf(bad), FormatError) << bad;
}

}  // namespace
