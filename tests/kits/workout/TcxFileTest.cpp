// Training files: valid against the format's schema, and reading back as the workout they were written from.
#include "kits/workout/TcxFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "kits/workout/TcxExports.h"
#include "support/TcxCheck.h"

namespace fs = std::filesystem;

namespace {

// Writes synthetic rides as TCX files into a folder made for the test and checks them in two ways:
// against the XML schema, and by XPath queries that read single values back. Further tests alter
// the snapshot to see which elements are then left out and which the schema still needs. The plain
// TEST cases at the end need no folder; they cover export file names and the reading and printing
// of local times.
class TcxFileTest : public ::testing::Test {
 protected:
  TcxFileTest() {
    std::string pattern = (fs::temp_directory_path() / "ridescene-tcx-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~TcxFileTest() override {
    std::error_code ignored;
    if (!HasFailure()) fs::remove_all(dir_, ignored);
  }

  // A ride of `seconds` at 5 m/s and 80 rpm; the heart rate shows only from second 5 on.
  static WorkoutSnapshot ride(int seconds) {
    WorkoutSnapshot w;
    w.accountId = "10086";
    w.scene = "bike1";
    w.sport = "Biking";
    w.endTime = "2026-12-29 10:00:" + std::to_string(seconds);
    // The totals are fixed texts that agree with the track for a ride of 10 seconds: 0.05 km is 50
    // m at 5 m/s. Other lengths change the duration but not the distance.
    w.record = {"2026-12-29 10:00:00", "0.05", "12.6", "1", std::to_string(seconds), "40", "18", "80", "120", 150};
    for (int s = 1; s <= seconds; ++s) {
      TrackPoint p;
      p.second = s;
      p.metres = 5.0f * s;
      p.metresPerSecond = 5.0f;
      p.cadence = 80;
      p.heart = s >= 5 ? 120 + s : TrackPoint::kNoHeart;
      w.points.push_back(p);
    }
    return w;
  }

  fs::path dir_;
};

// Passed beside the record's local-time texts, so the UTC times in the files are the same whatever
// the machine's time zone.
constexpr std::time_t kStart = 1798538400;  // 2026-12-29 10:00:00 UTC

TEST_F(TcxFileTest, ARideReadsBackAsItsRecordAndTrackAndValidates) {
  const fs::path file = dir_ / "ride.tcx";
  ASSERT_EQ(TcxFile::write(ride(10), kStart, file), "");
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
  EXPECT_EQ(rs::test::schemaProblems(file), "");

  const rs::test::TcxDocument tcx(file);
  ASSERT_TRUE(tcx.valid());
  const std::string lap = "/t:TrainingCenterDatabase/t:Activities/t:Activity/t:Lap";
  EXPECT_EQ(tcx.first("//t:Activity/@Sport"), "Biking");
  EXPECT_EQ(tcx.first("//t:Activity/t:Id"), "2026-12-29T10:00:00Z");
  EXPECT_EQ(tcx.all(lap).size(), 1u);
  EXPECT_EQ(tcx.first(lap + "/@StartTime"), "2026-12-29T10:00:00Z");
  EXPECT_EQ(tcx.first(lap + "/t:TotalTimeSeconds"), "10");
  EXPECT_EQ(tcx.first(lap + "/t:DistanceMeters"), "50");
  // The record's 12.6 is rounded to 13, as the format takes whole calories.
  EXPECT_EQ(tcx.first(lap + "/t:Calories"), "13");
  EXPECT_EQ(tcx.first(lap + "/t:MaximumHeartRateBpm/t:Value"), "150");
  // Seconds 5 to 10 carry 125 to 130, a mean of 127.5 that rounds to 128; points without a heart
  // rate do not count as zeros. The maximum of 150 above is the record's, since the track peaks at
  // 130.
  EXPECT_EQ(tcx.first(lap + "/t:AverageHeartRateBpm/t:Value"), "128");
  EXPECT_EQ(tcx.first(lap + "/t:MaximumSpeed"), "5");
  EXPECT_EQ(tcx.first(lap + "/t:Cadence"), "80");
  EXPECT_EQ(tcx.first(lap + "/t:Extensions/x:LX/x:AvgSpeed"), "5");
  EXPECT_EQ(tcx.first("//t:Activity/t:Notes"), "bike1");

  const auto times = tcx.all("//t:Trackpoint/t:Time");
  ASSERT_EQ(times.size(), 10u);
  EXPECT_EQ(times.front(), "2026-12-29T10:00:01Z");
  EXPECT_EQ(times.back(), "2026-12-29T10:00:10Z");
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:DistanceMeters").back(), "50");
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:Cadence").size(), 10u);
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:Extensions/x:TPX/x:Speed").front(), "5");
  // No heart rate before the sensor reported: those points carry none.
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:HeartRateBpm/t:Value").size(), 6u);
  EXPECT_EQ(tcx.first("//t:Trackpoint[1]/t:HeartRateBpm"), "");
}

TEST_F(TcxFileTest, RowingIsOtherAndMissingValuesAreLeftOutNotInvented) {
  WorkoutSnapshot row = ride(3);
  row.sport = "Other";
  row.scene = "boat1 <&> \"rowed\"";
  // The schema requires calories, so text that is no number becomes 0. The maximum heart rate is
  // optional, and 300 is above the 255 that its type can hold, so the element is left out.
  row.record.sumCalorie = "lots";
  row.record.maxHeart = 300;
  // Second 2 loses its distance, speed and cadence but stays a track point, hence 3 points below
  // with only 2 of each value.
  row.points[1].metres = TrackPoint::kNone;
  row.points[1].metresPerSecond = TrackPoint::kNone;
  row.points[1].cadence = TrackPoint::kNoCadence;
  const fs::path file = dir_ / "row.tcx";
  ASSERT_EQ(TcxFile::write(row, kStart, file), "");
  EXPECT_EQ(rs::test::schemaProblems(file), "");
  const rs::test::TcxDocument tcx(file);
  EXPECT_EQ(tcx.first("//t:Activity/@Sport"), "Other");
  EXPECT_EQ(tcx.first("//t:Activity/t:Notes"), "boat1 <&> \"rowed\"");
  EXPECT_EQ(tcx.first("//t:Lap/t:Calories"), "0");
  EXPECT_EQ(tcx.first("//t:Lap/t:MaximumHeartRateBpm"), "");
  EXPECT_EQ(tcx.all("//t:Trackpoint").size(), 3u);
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:DistanceMeters").size(), 2u);
  EXPECT_EQ(tcx.all("//t:Trackpoint/t:Cadence").size(), 2u);
  EXPECT_EQ(tcx.all("//x:TPX").size(), 2u);
}

TEST_F(TcxFileTest, AWorkoutWithoutTrackOrTimeIsStillAValidFile) {
  // With no points and a duration of 0 there is no track element, and no average speed either, as
  // there is no time to divide by.
  WorkoutSnapshot empty = ride(0);
  empty.record.sumDuration = "0";
  const fs::path file = dir_ / "empty.tcx";
  ASSERT_EQ(TcxFile::write(empty, kStart, file), "");
  EXPECT_EQ(rs::test::schemaProblems(file), "");
  const rs::test::TcxDocument tcx(file);
  EXPECT_EQ(tcx.first("//t:Lap/t:TotalTimeSeconds"), "0");
  EXPECT_EQ(tcx.all("//t:Track").size(), 0u);
  EXPECT_EQ(tcx.first("//t:Lap/t:Extensions"), "");
}

TEST_F(TcxFileTest, AFileThatCannotBeMadeIsReportedAndLeavesNothing) {
  const fs::path blocker = dir_ / "not-a-folder";
  std::ofstream(blocker) << "x";
  EXPECT_NE(TcxFile::write(ride(2), kStart, blocker / "ride.tcx"), "");
  EXPECT_TRUE(fs::is_regular_file(blocker));
}

// Shows that an empty answer from the schema check means something: the namespace is right, but
// Rowing is not among the format's sports, and the activity has neither id nor lap.
TEST_F(TcxFileTest, TheSchemaCheckRefusesAFileOutsideTheFormat) {
  const fs::path file = dir_ / "wrong.tcx";
  std::ofstream(file) << "<TrainingCenterDatabase xmlns=\"" << TcxFile::kNamespace
                      << "\"><Activities><Activity Sport=\"Rowing\"/></Activities></TrainingCenterDatabase>";
  EXPECT_NE(rs::test::schemaProblems(file), "");
}

// Letters, digits, '-' and '_' of an account are kept, and the other bytes used here become
// percent escapes: the two characters of 用户 are six UTF-8 bytes, so six escapes. With dots and
// slashes escaped, the name stays a single path component.
TEST(TcxFileNames, StartTimeAndAccountNameTheFileAndNoAccountLeavesTheFolder) {
  const struct {
    const char* account;
    const char* name;
  } cases[] = {
      {"10086", "2026-12-29_10-00-00_10086.tcx"},
      {"a_b-C9", "2026-12-29_10-00-00_a_b-C9.tcx"},
      {"../../etc/passwd", "2026-12-29_10-00-00_%2E%2E%2F%2E%2E%2Fetc%2Fpasswd.tcx"},
      {"", "2026-12-29_10-00-00_.tcx"},
      {"用户", "2026-12-29_10-00-00_%E7%94%A8%E6%88%B7.tcx"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.account);
    const std::string name = TcxExports::fileName("2026-12-29 10:00:00", c.account);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(name.find('/'), std::string::npos);
  }
  // Two long accounts that share their first characters still get files of their own, of a length a folder takes.
  const std::string a = TcxExports::fileName("2026-12-29 10:00:00", std::string(300, 'a') + "1");
  const std::string b = TcxExports::fileName("2026-12-29 10:00:00", std::string(300, 'a') + "2");
  EXPECT_NE(a, b);
  // A 300-character account cannot be copied whole into 100 characters, so the shortened name
  // still has to depend on the final digit.
  EXPECT_LE(a.size(), 100u);
}

TEST(TcxFileTimes, OnlyWholeLocalTimesAreRead) {
  EXPECT_TRUE(TcxFile::parseLocalTime("2026-12-29 10:00:00"));
  for (const char* bad : {"", "2026-12-29", "2026-13-01 10:00:00", "2026-12-29 10:00:00x", "yesterday"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(TcxFile::parseLocalTime(bad));
  }
  const auto t = TcxFile::parseLocalTime("2026-12-29 10:00:00");
  // Reading and printing use the same local zone, so 75 seconds more gives 10:01:15 on any
  // machine.
  EXPECT_EQ(TcxFile::localTimeText(*t + 75), "2026-12-29 10:01:15");
}

}  // namespace
