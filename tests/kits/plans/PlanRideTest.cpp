// Whole rides with a plan through ridescene-host's built-in rider: a plan of each format in the scenery ride, the
// levels it asks for against each step's level and time, and the broken plans the host refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/FitCheck.h"
#include "support/HostRun.h"
#include "support/ScratchFolder.h"
#include "support/TcxCheck.h"

namespace {

using Json = nlohmann::ordered_json;

class PlanRideTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
  static HostRun ride(const std::string& plan, const std::string& minutes) {
    return runHostWith({"ride", "--scene", "12", "--minutes", minutes, "--plan", plan, "--api-url",
                        "http://127.0.0.1:9/pedalix/new/api"});
  }
  /// The levels asked for, each with its whole second after "gameBegin" (the plan's clock starts there).
  static std::vector<std::pair<int, int>> levels(const HostRun& run) {
    double begin = -1.0;
    for (const Json& line : run.lines)
      if (line.contains("host") && line["host"] == "gameBegin") begin = line["t"];
    std::vector<std::pair<int, int>> out;
    for (const auto& [t, level] : levelsAsked(run)) out.push_back({static_cast<int>(std::floor(t - begin)), level});
    return out;
  }
  static std::vector<std::string> notes(const HostRun& run) {
    std::vector<std::string> out;
    for (const Json& line : run.lines)
      if (line.contains("plan") && line["plan"].contains("note")) out.push_back(line["plan"]["note"]);
    return out;
  }
  /// The plan's end as the host prints it: its name, the steps completed and the steps in all.
  static Json planEnd(const HostRun& run) {
    for (const Json& line : run.lines)
      if (line.contains("plan") && line["plan"].contains("completed")) return line["plan"];
    return nullptr;
  }

  rs::test::ScratchFolder folder_;
};

using Levels = std::vector<std::pair<int, int>>;

TEST_F(PlanRideTest, EachFormatsPlanSetsTheMachinesLevelAtEachStep) {
  struct Case {
    const char* file;
    std::string text;
    Levels levels;
    std::vector<std::string> notes;
  };
  // The first level goes out with the first reading, a second after the start; the others at their step's start
  // and every 10 s of a ramp.
  const Case cases[] = {
      {"ramp.zwo",
       "<workout_file><name>Ramp and rest</name><workout>"
       "<Ramp Duration=\"30\" PowerLow=\"0.5\" PowerHigh=\"0.8\"/>"
       "<IntervalsT Repeat=\"2\" OnDuration=\"20\" OffDuration=\"10\" OnPower=\"1.1\" OffPower=\"0.5\"/>"
       "<FreeRide Duration=\"10\"/><SteadyState Duration=\"30\" Power=\"0.7\"/></workout></workout_file>",
       {{1, 25}, {10, 30}, {20, 35}, {30, 55}, {50, 25}, {60, 55}, {80, 25}, {100, 35}},
       {"渐变 0:30 50%→80% FTP 阻力 25→40", "间歇 1/2 0:20 110% FTP 阻力 55", "恢复 1/2 0:10 50% FTP 阻力 25",
        "间歇 2/2 0:20 110% FTP 阻力 55", "恢复 2/2 0:10 50% FTP 阻力 25", "自由骑 0:10", "稳定 0:30 70% FTP 阻力 35"}},
      {"watts.erg",
       "[COURSE HEADER]\nFTP = 200\nMINUTES WATTS\n[END COURSE HEADER]\n[COURSE DATA]\n0 100\n0.5 100\n0.5 240\n1 240\n"
       "1 150\n1.5 150\n[END COURSE DATA]\n",
       {{1, 25}, {30, 60}, {60, 38}},
       {"稳定 0:30 50% FTP 阻力 25", "稳定 0:30 120% FTP 阻力 60", "稳定 0:30 75% FTP 阻力 38"}},
      {"percent.mrc",
       "[COURSE HEADER]\nMINUTES PERCENT\n[END COURSE HEADER]\n[COURSE DATA]\n0 60\n1 60\n1 90\n1.5 90\n"
       "[END COURSE DATA]\n",
       {{1, 30}, {60, 45}},
       {"稳定 1:00 60% FTP 阻力 30", "稳定 0:30 90% FTP 阻力 45"}},
  };
  for (const Case& c : cases) {
    const HostRun run = ride(write(c.file, c.text), "3");
    ASSERT_EQ(run.exitCode, 0) << c.file << ": " << run.standardError;
    EXPECT_EQ(levels(run), c.levels) << c.file;
    EXPECT_EQ(notes(run), c.notes) << c.file;
    const Json end = planEnd(run);
    ASSERT_TRUE(end.is_object()) << c.file;
    EXPECT_EQ(end["completed"], c.notes.size()) << c.file << ": every step ridden to its end";
    EXPECT_EQ(end["of"], c.notes.size()) << c.file;
    EXPECT_TRUE(run.lines.back()["record"].is_object()) << c.file << ": the ride goes on after the plan";
  }
}

TEST_F(PlanRideTest, EachStepIsALapOfTheTrainingFilesWithItsTargetAsItsNote) {
  const std::string plan = write("steps.erg",
                                 "[COURSE HEADER]\nFTP = 200\nMINUTES WATTS\n[END COURSE HEADER]\n[COURSE DATA]\n"
                                 "0 100\n0.5 100\n0.5 240\n1 240\n1 150\n1.5 150\n[END COURSE DATA]\n");
  const std::filesystem::path data = folder_.path() / "data";
  const HostRun run = runHostWith({"ride", "--scene", "12", "--minutes", "3", "--plan", plan, "--tell-tcx-files",
                                   "--api-url", "http://127.0.0.1:9/pedalix/new/api"},
                                  data);
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  std::string tcxPath, fitPath;
  for (const Json& line : run.lines) {
    if (!line.contains("host") || !line["host"].is_string()) continue;
    const std::string message = line["host"];
    if (message.starts_with("tcxFile@")) tcxPath = message.substr(8);
    if (message.starts_with("fitFile@")) fitPath = message.substr(8);
  }
  ASSERT_FALSE(tcxPath.empty());
  ASSERT_FALSE(fitPath.empty());

  // Three steps of 30 s, then the rest of the three minutes as a lap without a note.
  const rs::test::TcxDocument tcx(tcxPath);
  ASSERT_TRUE(tcx.valid());
  EXPECT_EQ(rs::test::schemaProblems(tcxPath), "");
  const auto times = tcx.all("//t:Lap/t:TotalTimeSeconds");
  ASSERT_EQ(times.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(times[i]), 30.0, 1.0) << "lap " << i;
  EXPECT_EQ(tcx.all("//t:Lap/t:Notes"),
            (std::vector<std::string>{"稳定 0:30 50% FTP 阻力 25", "稳定 0:30 120% FTP 阻力 60",
                                      "稳定 0:30 75% FTP 阻力 38"}));

  const rs::test::FitSummary fit(fitPath);
  EXPECT_EQ(fit.problems(), "");
  ASSERT_EQ(fit.laps().size(), 4u);
  EXPECT_NEAR(fit.laps()[1]["totalTimerTime"].get<double>(), 30.0, 1.0);
}

TEST_F(PlanRideTest, ABrokenPlanEndsTheHostWithItsReason) {
  struct Case {
    const char* file;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"no-duration.zwo", "<workout_file><workout><SteadyState Power=\"0.8\"/></workout></workout_file>",
       "ride: the plan cannot be played: no-duration.zwo: step 1 (<SteadyState>, line 1) has no duration (Duration)"},
      {"route.gpx", "<gpx><trk/></gpx>",
       "ride: the plan cannot be played: route.gpx: not a workout plan: its root element is <gpx>"},
      {"watts.erg", "[COURSE HEADER]\nMINUTES WATTS\n[END COURSE HEADER]\n[COURSE DATA]\n0 100\n5 100\n",
       "ride: the plan cannot be played: watts.erg: the plan is in watts and its header names no FTP"},
  };
  for (const Case& c : cases) {
    const HostRun run = ride(write(c.file, c.text), "1");
    EXPECT_EQ(run.exitCode, 2) << c.file;
    EXPECT_NE(run.standardError.find(c.reason), std::string::npos) << run.standardError;
    EXPECT_TRUE(run.lines.empty()) << c.file << ": nothing was ridden";
  }
  const HostRun missing = ride((folder_.path() / "none.zwo").string(), "1");
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.standardError.find("no plan file at"), std::string::npos) << missing.standardError;
}

}  // namespace
