// FIT files as Garmin's own SDK reads them: whole, with a record per second of the track, the laps and the session
// with the record's totals, the sport, and a CRC that finds a damaged byte.
#include "kits/workout/FitFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/FitCheck.h"

namespace fs = std::filesystem;

namespace {

// Builds synthetic rides in memory, has FitFile write them into a folder made for the test, and
// reads the result back through FitSummary, which decodes it to JSON. ride() supplies both the
// track and the record's text totals, so a test can tell which of the two a decoded number came
// from. Tests that read decoded values first assert that problems() is empty. The start time is a
// separate argument, so the expected UTC times do not depend on the machine's time zone.
constexpr std::time_t kStart = 1798538400;  // 2026-12-29 10:00:00 UTC

class FitFileTest : public ::testing::Test {
 protected:
  FitFileTest() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a mutable string
    // that ends in them.
    std::string pattern = (fs::temp_directory_path() / "ridescene-fit-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~FitFileTest() override {
    std::error_code ignored;
    // A failed test keeps its folder so that the files can be looked at; the error_code overload
    // keeps a failed removal from throwing out of the destructor.
    if (!HasFailure()) fs::remove_all(dir_, ignored);
  }

  // A ride of `seconds` at 5 m/s and 80 rpm; the heart rate shows only from second 5 on, and second 3 shows no
  // speed or distance.
  static WorkoutSnapshot ride(int seconds) {
    WorkoutSnapshot w;
    w.accountId = "10086";
    w.scene = "bike1";
    w.sport = "Biking";
    w.endTime = "2026-12-29 10:10:00";
    w.record = {"2026-12-29 10:00:00", std::to_string(seconds * 5 / 1000.0), "126", "1", std::to_string(seconds),
                "40", "18", "80", "120", 150};
    for (int s = 1; s <= seconds; ++s) {
      TrackPoint p;
      p.second = s;
      p.metres = s == 3 ? TrackPoint::kNone : 5.0f * s;
      p.metresPerSecond = s == 3 ? TrackPoint::kNone : 5.0f;
      p.cadence = 80;
      p.heart = s >= 5 ? static_cast<std::uint8_t>(100 + s % 50) : TrackPoint::kNoHeart;
      w.points.push_back(p);
    }
    return w;
  }

  fs::path write(const WorkoutSnapshot& w, const std::string& name = "ride.fit") {
    const fs::path file = dir_ / name;
    EXPECT_EQ(FitFile::write(w, kStart, file), "");
    return file;
  }

  fs::path dir_;
};

TEST_F(FitFileTest, ARideDecodesWholeWithARecordPerSecondAndTheRecordsTotals) {
  const WorkoutSnapshot w = ride(600);
  const fs::path file = write(w);
  EXPECT_FALSE(fs::exists(file.string() + ".part"));
  const rs::test::FitSummary fit(file);
  ASSERT_EQ(fit.problems(), "");
  EXPECT_EQ(fit.json()["fileId"][0]["type"], "activity");
  EXPECT_EQ(fit.count("recordMesgs"), 600);
  EXPECT_EQ(fit.count("lapMesgs"), 1);
  EXPECT_EQ(fit.count("sessionMesgs"), 1);
  EXPECT_EQ(fit.count("activityMesgs"), 1);
  EXPECT_EQ(fit.json()["firstRecord"], "2026-12-29T10:00:01.000Z");

  // A row holds the time offset, distance, speed, cadence and heart rate in that order, with null
  // where the track has no value.
  const auto& records = fit.records();
  for (std::size_t i = 0; i < w.points.size(); ++i) {
    SCOPED_TRACE(i);
    const TrackPoint& p = w.points[i];
    const auto& r = records[i];
    // Offsets count from the first record, at 10:00:01, so second 1 reads 0 and second 600 reads
    // 599. ASSERT stops at the first row that is out of step.
    ASSERT_EQ(r[0].get<double>(), p.second - 1.0);
    if (p.metres < 0) {
      EXPECT_TRUE(r[1].is_null());
      EXPECT_TRUE(r[2].is_null());
    } else {
      // The tolerances match the steps in which FIT stores these values: 1 cm for distance, 1 mm/s
      // for speed.
      EXPECT_NEAR(r[1].get<double>(), p.metres, 0.01);
      EXPECT_NEAR(r[2].get<double>(), p.metresPerSecond, 0.001);
    }
    EXPECT_EQ(r[3], 80);
    if (p.heart == TrackPoint::kNoHeart) EXPECT_TRUE(r[4].is_null());
    else EXPECT_EQ(r[4], p.heart);
  }

  const auto& session = fit.session();
  EXPECT_EQ(session["sport"], "cycling");
  EXPECT_EQ(session["subSport"], "indoorCycling");
  EXPECT_EQ(session["totalElapsedTime"], 600);
  EXPECT_EQ(session["totalTimerTime"], 600);
  EXPECT_NEAR(session["totalDistance"].get<double>(), 3000, 0.01);
  EXPECT_EQ(session["totalCalories"], 126);
  // The track peaks at 149 (100 + 49, first at second 49), so 150 can come only from the record.
  EXPECT_EQ(session["maxHeartRate"], 150) << "the record's maximum, as the record panel has it";
  EXPECT_EQ(session["avgCadence"], 80);
  EXPECT_NEAR(session["avgSpeed"].get<double>(), 5.0, 0.001);
  EXPECT_EQ(session["numLaps"], 1);
  EXPECT_EQ(session["startTime"], "2026-12-29T10:00:00.000Z");
  // The snapshot names no laps, so the single lap covers the whole ride and has to agree with the
  // session.
  const auto& lap = fit.laps()[0];
  for (const char* key : {"totalElapsedTime", "totalDistance", "totalCalories", "maxHeartRate", "avgSpeed"})
    EXPECT_EQ(lap[key], session[key]) << key;
  EXPECT_EQ(fit.json()["activity"][0]["numSessions"], 1);
}

TEST_F(FitFileTest, EachSportIsTheFormatsOwn) {
  const struct {
    const char* sport;
    const char* fitSport;
    const char* subSport;
  } cases[] = {{"Biking", "cycling", "indoorCycling"}, {"Other", "rowing", "indoorRowing"},
               {"Running", "running", "treadmill"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sport);
    WorkoutSnapshot w = ride(20);
    w.sport = c.sport;
    // Naming the file after the sport keeps the cases from overwriting one another.
    const rs::test::FitSummary fit(write(w, std::string(c.sport) + ".fit"));
    ASSERT_EQ(fit.problems(), "");
    EXPECT_EQ(fit.session()["sport"], c.fitSport);
    EXPECT_EQ(fit.session()["subSport"], c.subSport);
    EXPECT_EQ(fit.laps()[0]["sport"], c.fitSport);
  }
}

TEST_F(FitFileTest, AWorkoutWithoutTrackOrNumbersStillDecodes) {
  WorkoutSnapshot w;
  w.sport = "Biking";
  w.record.sumDuration = "abc";
  w.record.sumMileage = "";
  const rs::test::FitSummary fit(write(w));
  ASSERT_EQ(fit.problems(), "");
  EXPECT_EQ(fit.count("recordMesgs"), 0);
  EXPECT_EQ(fit.session()["totalElapsedTime"], 0);
  EXPECT_EQ(fit.session()["totalDistance"], 0);
}

TEST_F(FitFileTest, TheCrcFindsADamagedByteAndTheMemoryBytesAreTheFiles) {
  const WorkoutSnapshot w = ride(60);
  const fs::path file = write(w);
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, FitFile::bytes(w, kStart));
  // The file ends with its own CRC, low byte first, and running the same CRC on through those two
  // bytes brings it back to 0.
  EXPECT_EQ(FitFile::crc(0, bytes.data(), bytes.size()), 0) << "a whole file's CRC over itself is 0";

  std::string damaged = bytes;
  // Flips a single bit; the 60 records make the file longer than 200 bytes, so the index exists.
  damaged[200] = static_cast<char>(damaged[200] ^ 0x10);
  std::ofstream(dir_ / "damaged.fit", std::ios::binary) << damaged;
  EXPECT_NE(rs::test::FitSummary(dir_ / "damaged.fit").problems(), "");
}

TEST_F(FitFileTest, AFolderThatCannotBeWrittenFailsWithoutAFile) {
  // A regular file where the folder should be makes the write fail even for a user whom
  // permissions would not stop.
  const fs::path blocker = dir_ / "blocker";
  std::ofstream(blocker) << "a file, not a folder";
  EXPECT_NE(FitFile::write(ride(2), kStart, blocker / "ride.fit"), "");
  EXPECT_FALSE(fs::exists(blocker / "ride.fit.part"));
}

}  // namespace
