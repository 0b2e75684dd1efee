// The record panel's arithmetic: average speed, kilometres from miles, the distance to upload, the upload seam.
#include "kits/workout/RecordSummary.h"

#include <gtest/gtest.h>

#include <vector>

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"

namespace {

TEST(RecordSummaryTest, AverageSpeedRoundsHalfToEvenInShortestForm) {
  const struct {
    double d;
    double hours;
    const char* shown;
  } cases[] = {
      {2.5, 0.2, "12.5"},        // twelve and a half keeps one decimal
      {6.0, 0.5, "12"},          // a whole number has none
      {1.125, 1.0, "1.12"},      // a tie goes to the even digit
      {1.375, 1.0, "1.38"},      //   … either way
      {10.0, 3661.0 / 3600, "9.83"},
      {0.0, 1.0, "0"},
      {3.0, 0.0, "0"},  // no time on the clock: nothing to divide by
  };
  for (const auto& c : cases) EXPECT_EQ(RecordSummary::averageSpeed(c.d, c.hours), c.shown) << c.d << " " << c.hours;
}

TEST(RecordSummaryTest, MilesBecomeKilometresRoundedToTwoDecimals) {
  ConfigP::reset();
  EXPECT_EQ(RecordSummary::kilometresOf(parseFloat("3.1")), "4.99");
  EXPECT_EQ(RecordSummary::kilometresOf(parseFloat("6.21")), "10");
  EXPECT_EQ(RecordSummary::kilometresOf(0.0), "0");
}

TEST(RecordSummaryTest, UploadedDistanceIsTheShownTextUnlessItIsInMiles) {
  ConfigP::reset();
  EXPECT_EQ(RecordSummary::mileageForUpload("3.10", "0"), "3.10");
  EXPECT_EQ(RecordSummary::mileageForUpload("3.10", "2"), "3.10");
  EXPECT_EQ(RecordSummary::mileageForUpload("3.1", "1"), "4.99");
  EXPECT_EQ(RecordSummary::mileageForUpload("n/a", "0"), "n/a");
  EXPECT_THROW(RecordSummary::mileageForUpload("n/a", "1"), FormatError);
}

TEST(RecordSummaryTest, PostGoesToTheInstalledUpload) {
  std::vector<SportRecord> seen;
  RecordSummary::upload = [&](const SportRecord& r) { seen.push_back(r); };
  SportRecord record;
  record.sumMileage = "4.99";
  record.maxHeart = 51;
  RecordSummary::post(record);
  RecordSummary::upload = {};
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].sumMileage, "4.99");
  EXPECT_EQ(seen[0].maxHeart, 51);
}

}  // namespace
