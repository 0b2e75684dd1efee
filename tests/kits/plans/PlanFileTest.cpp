// Reading workout plans: the XML workout files and the .erg and .mrc course files, and the refusal of files that
// are no plan, with their reasons.
#include "kits/plans/PlanFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kits/plans/ErgPlan.h"
#include "kits/plans/ZwoPlan.h"
#include "support/ScratchFolder.h"

namespace {

// Feeds plan text to the two parsers and to PlanFile::load, and checks the steps, the texts and
// the reasons for refusal. Both formats end in the same WorkoutPlan, with times in seconds and
// power as a share of FTP, so 1.0 is FTP itself. The parser tests call parse on literals, while
// load takes either the plan's text or a path, so its tests also write scratch files. This sample
// and kErg serve both groups, so a change to either affects the load tests too. Refusals arrive as
// PlanError and are matched by a telling part, or in full where the exact message matters.
const char* kZwo = R"(<?xml version="1.0" encoding="UTF-8"?>
<workout_file>
  <author>coach</author>
  <name>Sweet spot 2x</name>
  <description>two blocks</description>
  <sportType>bike</sportType>
  <tags><tag name="SS"/></tags>
  <workout>
    <Warmup Duration="300" PowerLow="0.45" PowerHigh="0.75" CadenceLow="80" CadenceHigh="90">
      <textevent timeoffset="10" message="Warm up easy"/>
    </Warmup>
    <IntervalsT Repeat="2" OnDuration="60" OffDuration="30" OnPower="1.2" OffPower="0.5" Cadence="100"
                CadenceResting="85">
      <textevent timeoffset="95" message="Second one!"/>
    </IntervalsT>
    <SteadyState Duration="120" Power="0.9"/>
    <SteadyState Duration="60" PowerLow="0.6" PowerHigh="0.8"/>
    <FreeRide Duration="45" FlatRoad="1"/>
    <MaxEffort Duration="15"/>
    <Ramp Duration="100" PowerLow="0.6" PowerHigh="1.0"/>
    <Cooldown Duration="200" PowerLow="0.4" PowerHigh="0.7"/>
  </workout>
</workout_file>
)";

TEST(ZwoPlan, ReadsEveryStepKindWithItsTargetsCadenceAndTexts) {
  const WorkoutPlan plan = ZwoPlan::parse(kZwo);
  EXPECT_EQ(plan.name, "Sweet spot 2x");
  // The two interval rounds give four steps, and the seven other elements one each: 4 + 7 = 11.
  ASSERT_EQ(plan.steps.size(), 11u);
  const PlanStep& warm = plan.steps[0];
  EXPECT_EQ(warm.name, "热身");
  EXPECT_DOUBLE_EQ(warm.seconds, 300);
  EXPECT_DOUBLE_EQ(warm.powerStart, 0.45);
  EXPECT_DOUBLE_EQ(warm.powerEnd, 0.75);
  EXPECT_EQ(warm.cadenceLow, 80);
  EXPECT_EQ(warm.cadenceHigh, 90);
  // The intervals become on and off steps in turn, each with its own cadence.
  EXPECT_EQ(plan.steps[1].name, "间歇 1/2");
  EXPECT_DOUBLE_EQ(plan.steps[1].powerStart, 1.2);
  // The file gives one Cadence value and not a range. It fills the bounds of the on step, and
  // CadenceResting those of the off step.
  EXPECT_EQ(plan.steps[1].cadenceLow, 100);
  EXPECT_EQ(plan.steps[2].name, "恢复 1/2");
  EXPECT_DOUBLE_EQ(plan.steps[2].powerEnd, 0.5);
  EXPECT_EQ(plan.steps[2].cadenceHigh, 85);
  EXPECT_EQ(plan.steps[4].name, "恢复 2/2");
  EXPECT_DOUBLE_EQ(plan.steps[5].powerStart, 0.9);
  // Start and end power are equal in a steady step, and that is what keeps it from counting as a
  // ramp.
  EXPECT_FALSE(plan.steps[5].isRamp());
  EXPECT_DOUBLE_EQ(plan.steps[6].powerStart, 0.7) << "a steady step of a range rides its middle";
  // Free riding and maximal effort carry no power in the file. They are kept as timed steps, and
  // hasTarget tells them apart from a step with a real target.
  EXPECT_FALSE(plan.steps[7].hasTarget);
  EXPECT_FALSE(plan.steps[8].hasTarget);
  EXPECT_TRUE(plan.steps[9].isRamp());
  // A cool-down eases off, whichever way round the file writes it.
  EXPECT_DOUBLE_EQ(plan.steps[10].powerStart, 0.7);
  // The file writes PowerLow 0.4 and PowerHigh 0.7, and the step runs from 0.7 down to 0.4. The
  // warm-up and the ramp keep low to high.
  EXPECT_DOUBLE_EQ(plan.steps[10].powerEnd, 0.4);
  // The 180 is the interval block, 2 × (60 + 30). The whole plan lasts 1020 seconds.
  EXPECT_DOUBLE_EQ(plan.totalSeconds(), 300 + 180 + 120 + 60 + 45 + 15 + 100 + 200);
  // Text offsets count from their step's start (the block's, for intervals).
  ASSERT_EQ(plan.texts.size(), 2u);
  EXPECT_DOUBLE_EQ(plan.texts[0].at, 10);
  EXPECT_EQ(plan.texts[0].message, "Warm up easy");
  // One round lasts 90 seconds, so offset 95 falls 5 seconds into the second on step. It is still
  // counted from the start of the block at 300, which gives 395.
  EXPECT_DOUBLE_EQ(plan.texts[1].at, 300 + 95);
}

TEST(ZwoPlan, RefusesFilesThatAreNoPlanWithTheirReason) {
  // what names the case in a failure message, and reason is the part of the error text that must
  // appear.
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::string head = "<workout_file><workout>";
  const std::string tail = "</workout></workout_file>";
  // Some cases fix which rule speaks first. A million repeats would also run longer than a day,
  // yet the message must name Repeat. The day limit applies to the sum: 86000 and 800 each fit
  // into 86400 seconds, but together they make 86800.
  const Case cases[] = {
      {"not XML", "<workout_file><workout>", "not XML"},
      {"another root", "<gpx><trk/></gpx>", "root element is <gpx>"},
      {"no steps", "<workout_file><name>x</name><workout/></workout_file>", "no step"},
      {"no duration", head + "<SteadyState Power=\"0.8\"/>" + tail, "has no duration"},
      {"zero duration", head + "<SteadyState Duration=\"0\" Power=\"0.8\"/>" + tail, "more than 0 seconds"},
      {"duration not a number", head + "<SteadyState Duration=\"ten\" Power=\"0.8\"/>" + tail, "not a number"},
      {"no power", head + "<SteadyState Duration=\"60\"/>" + tail, "no power target"},
      {"negative power", head + "<Ramp Duration=\"60\" PowerLow=\"-1\" PowerHigh=\"1\"/>" + tail, "between 0 and 10"},
      {"intervals without off", head + "<IntervalsT Repeat=\"3\" OnDuration=\"30\" OnPower=\"1\" OffPower=\"0.5\"/>" +
                                    tail,
       "OffDuration"},
      {"a million repeats", head + "<IntervalsT Repeat=\"1000000\" OnDuration=\"1\" OffDuration=\"1\" OnPower=\"1\" "
                                   "OffPower=\"0.5\"/>" + tail,
       "Repeat"},
      {"longer than a day", head + "<SteadyState Duration=\"86000\" Power=\"1\"/><SteadyState Duration=\"800\" "
                                   "Power=\"1\"/>" + tail,
       "longer than a day"},
      {"unknown step", head + "<Sprint Duration=\"60\"/>" + tail, "no step a plan knows"},
      {"text event without offset", head + "<FreeRide Duration=\"60\"><textevent message=\"hi\"/></FreeRide>" + tail,
       "no time offset"},
      // Entities: the reader meets the declaration before any expansion could start.
      {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                           "<workout_file><name>&b;</name><workout><FreeRide Duration=\"6\"/></workout></workout_file>",
       "document type"},
      {"outside entity", "<?xml version=\"1.0\"?><!DOCTYPE w SYSTEM \"http://127.0.0.1:9/w.dtd\"><workout_file/>",
       "document type"},
  };
  for (const Case& c : cases) {
    try {
      ZwoPlan::parse(c.text);
      // Reached only when parse accepts the text. ADD_FAILURE records that and lets the loop go
      // on, where FAIL would leave the test and skip the remaining cases.
      ADD_FAILURE() << c.what << ": taken";
    } catch (const PlanError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(ZwoPlan, NamesTheStepAndLineOfAFault) {
  try {
    ZwoPlan::parse("<workout_file>\n<workout>\n<Warmup Duration=\"60\" PowerLow=\"0.4\" PowerHigh=\"0.6\"/>\n"
                   "<SteadyState Power=\"0.8\"/>\n</workout></workout_file>");
    FAIL() << "taken";
  } catch (const PlanError& e) {
    EXPECT_STREQ(e.what(), "step 2 (<SteadyState>, line 4) has no duration (Duration)");
  }
}

// The data rows give minutes and watts, while the offset in the text row is in seconds, so 300
// there is minute 5. Lines end in CR LF and columns are split by tabs, unlike the percent sample
// further down.
const char* kErg = "[COURSE HEADER]\r\nVERSION = 2\r\nUNITS = ENGLISH\r\nDESCRIPTION = Threshold builder\r\n"
                   "FILE NAME = tb.erg\r\nFTP = 250\r\nMINUTES WATTS\r\n[END COURSE HEADER]\r\n[COURSE DATA]\r\n"
                   "0.00\t125\r\n5.00\t125\r\n5.00\t250\r\n10.00\t250\r\n15.00\t125\r\n[END COURSE DATA]\r\n"
                   "[COURSE TEXT]\r\n300\tHold it here\t10\r\n[END COURSE TEXT]\r\n";

TEST(ErgPlan, ReadsWattsThroughTheFilesFtpAndRampsBetweenRows) {
  const WorkoutPlan plan = ErgPlan::parse(kErg);
  EXPECT_EQ(plan.name, "Threshold builder");
  // Five rows form four pairs, and the pair 5.00 to 5.00 has no length, which leaves three steps.
  // It only moves the power from 125 to 250 watts at once.
  ASSERT_EQ(plan.steps.size(), 3u) << "the jump at minute 5 is no step";
  EXPECT_EQ(plan.steps[0].name, "稳定");
  EXPECT_DOUBLE_EQ(plan.steps[0].seconds, 300);
  // 125 watts over the file's FTP of 250 gives 0.5.
  EXPECT_DOUBLE_EQ(plan.steps[0].powerStart, 0.5);
  EXPECT_DOUBLE_EQ(plan.steps[1].powerStart, 1.0);
  EXPECT_EQ(plan.steps[2].name, "渐变");
  // The last pair goes from 250 watts at minute 10 to 125 at minute 15, so the step falls from 1.0
  // to 0.5.
  EXPECT_DOUBLE_EQ(plan.steps[2].powerStart, 1.0);
  EXPECT_DOUBLE_EQ(plan.steps[2].powerEnd, 0.5);
  ASSERT_EQ(plan.texts.size(), 1u);
  EXPECT_DOUBLE_EQ(plan.texts[0].at, 300);
  EXPECT_EQ(plan.texts[0].message, "Hold it here");
}

TEST(ErgPlan, ReadsPercentOfFtpFromAnMrcFile) {
  // Percent values need no FTP, so the header may leave it out; 105 becomes 1.05. The rows are
  // split by plain spaces.
  const WorkoutPlan plan =
      ErgPlan::parse("[COURSE HEADER]\nVERSION = 2\nMINUTES   PERCENT\n[END COURSE HEADER]\n[COURSE DATA]\n"
                     "0 50\n2.5 50\n2.5 105\n4 105\n[END COURSE DATA]\n");
  ASSERT_EQ(plan.steps.size(), 2u);
  // 2.5 minutes make 150 seconds, and the second step lasts 4 - 2.5 = 1.5 minutes, or 90 seconds.
  EXPECT_DOUBLE_EQ(plan.steps[0].seconds, 150);
  EXPECT_DOUBLE_EQ(plan.steps[0].powerStart, 0.5);
  EXPECT_DOUBLE_EQ(plan.steps[1].seconds, 90);
  EXPECT_DOUBLE_EQ(plan.steps[1].powerEnd, 1.05);
}

TEST(ErgPlan, RefusesCoursesThatCannotBePlayedWithTheirReason) {
  const std::string head = "[COURSE HEADER]\nMINUTES PERCENT\n[END COURSE HEADER]\n[COURSE DATA]\n";
  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  // Two rows at the same minute satisfy the rule of at least two rows but leave no step with any
  // length, so "only jumps" has a reason of its own.
  const Case cases[] = {
      {"no header", "0 50\n10 50\n", "before [COURSE HEADER]"},
      {"no data", "[COURSE HEADER]\nMINUTES PERCENT\n[END COURSE HEADER]\n", "no [COURSE HEADER] and [COURSE DATA]"},
      {"watts without FTP", "[COURSE HEADER]\nMINUTES WATTS\n[END COURSE HEADER]\n[COURSE DATA]\n0 100\n5 100\n",
       "names no FTP"},
      {"no units", "[COURSE HEADER]\n[END COURSE HEADER]\n[COURSE DATA]\n0 100\n5 100\n", "MINUTES WATTS"},
      {"one row", head + "0 50\n", "at least two rows"},
      {"only jumps", head + "0 50\n0 60\n", "no step"},
      {"back in time", head + "0 50\n5 50\n4 60\n", "line 7 runs back in time"},
      {"not a number", head + "0 50\n5 fifty\n", "both numbers"},
      {"negative", head + "0 -5\n5 50\n", "negative"},
      {"unknown section", head + "[COURSE NOTES]\n", "unknown section"},
  };
  for (const Case& c : cases) {
    try {
      ErgPlan::parse(c.text);
      ADD_FAILURE() << c.what << ": taken";
    } catch (const PlanError& e) {
      // A refusal for some other reason fails as well, which keeps a case from passing because an
      // earlier check stopped it.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

class PlanFileTest : public ::testing::Test {
 protected:
  // Returns the path of the written file, which can go straight to PlanFile::load.
  std::string write(const std::string& name, const std::string& text) { return folder_.write(name, text); }
  rs::test::ScratchFolder folder_;
};

TEST_F(PlanFileTest, TellsTextFromAPathAndAFormatFromItsContent) {
  // Both samples go in as text through the same call, and no file name or extension is there to
  // help tell the formats apart.
  EXPECT_EQ(PlanFile::load(kZwo).name, "Sweet spot 2x");
  EXPECT_EQ(PlanFile::load(kErg).steps.size(), 3u);
  // A file's own name stands in for a plan that names none; a byte-order mark is no obstacle.
  const std::string path = write("tempo.mrc", "\xEF\xBB\xBF[COURSE HEADER]\nMINUTES PERCENT\n[END COURSE HEADER]\n"
                                              "[COURSE DATA]\n0 80\n20 80\n[END COURSE DATA]\n");
  const WorkoutPlan plan = PlanFile::load(path);
  // The extension is dropped, so tempo.mrc gives "tempo".
  EXPECT_EQ(plan.name, "tempo");
  EXPECT_DOUBLE_EQ(plan.totalSeconds(), 1200);
}

TEST_F(PlanFileTest, RefusesWhatIsNoPlanFile) {
  // Turns the outcome into one string. A plan that is accepted yields "taken", which then shows up
  // as a plain mismatch in the comparisons below.
  const auto reason = [](const std::string& argument) {
    try {
      PlanFile::load(argument);
      return std::string("taken");
    } catch (const PlanError& e) {
      return std::string(e.what());
    }
  };
  // A missing file and a folder give the same message with the full path, while faults in the
  // content are reported under the file name alone.
  EXPECT_EQ(reason((folder_.path() / "missing.zwo").string()), "no plan file at " + (folder_.path() / "missing.zwo").string());
  EXPECT_EQ(reason(folder_.path().string()), "no plan file at " + folder_.path().string()) << "a folder is no plan";
  EXPECT_EQ(reason(write("empty.zwo", "")), "empty.zwo: the plan is empty");
  EXPECT_EQ(reason(write("notes.txt", "just some notes\n")),
            "notes.txt: not a workout plan: neither XML nor a [COURSE HEADER]");
  // One byte over the limit is enough to be refused. The file holds only spaces, so getting the
  // size as the reason shows that the limit is checked before the content is judged.
  EXPECT_EQ(reason(write("big.zwo", std::string(PlanFile::kMaxBytes + 1, ' '))),
            folder_.path().string() + "/big.zwo is larger than 4 MiB");
}

}  // namespace
