/*
 * Checks the comma-separated data tables from raw text to typed values. Most tests write a small
 * table into a temporary folder, load it through IData or one of the RoadData, SceneData and
 * ArRoadData singletons, then compare the cells and the log lines produced. The singletons cache
 * their table, so the fixture resets them around each test and whenever the folder changes. The
 * ConvertTool test covers list parsing alone, and the last group reads the shipped tables and
 * checks the shape the rides rely on.
 */
#include "bridge/IData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <glm/geometric.hpp>

#include "bridge/ArRoadData.h"
#include "bridge/ConvertTool.h"
#include "bridge/RoadData.h"
#include "bridge/SceneData.h"
#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"

namespace fs = std::filesystem;

namespace {

struct LogLine {
  std::string text;
  rs::LogKind kind;
};

// A data folder of its own and every log line written while a test runs.
class DataTableTest : public ::testing::Test {
 protected:
  // The process number in the folder name keeps test processes running at the same time apart. The
  // tables are reset after the root changes, so the next Instance() call reads from the new
  // folder.
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("rs_idata_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Data");
    rs::TextAsset::setRoot(root_.string());
    receiver_ = rs::Log::addReceiver(
        [this](const std::string& line, const std::string&, rs::LogKind kind) { logs_.push_back({line, kind}); });
    resetTables();
  }
  void TearDown() override {
    // The receiver goes first because it captures this and must not run once the fixture is
    // destroyed.
    rs::Log::removeReceiver(receiver_);
    resetTables();
    rs::TextAsset::setRoot("");
    fs::remove_all(root_);
  }
  // The singletons outlive a single test, so without this a table loaded by one test would answer
  // the lookups of the next.
  static void resetTables() {
    RoadData::resetAll();
    SceneData::resetAll();
    ArRoadData::resetAll();
  }
  // Binary mode keeps each line break exactly as the test wrote it. The temporary stream closes at
  // the end of the statement, so the table can be loaded as soon as this returns.
  void writeTable(const std::string& name, const std::string& text) {
    std::ofstream(root_ / "Data" / (name + ".txt"), std::ios::binary) << text;
  }
  std::vector<std::string> linesOf(rs::LogKind kind) const {
    std::vector<std::string> lines;
    for (const LogLine& line : logs_) {
      if (line.kind == kind) lines.push_back(line.text);
    }
    return lines;
  }

  fs::path root_;
  int receiver_ = 0;
  std::vector<LogLine> logs_;
};

const char* const kScenes =
    "Id,SceneName,PathModelName,PathId\r\n"
    "1,Seaside,SeasideRoad,3\r\n"
    "2,Canyon,CanyonRoad,1\r\n";

// A cell's key is its column name, an underscore and the row's identifier. Two rows with three
// columns after Id give six keys, and the Id column gets none of its own.
TEST_F(DataTableTest, LoadsOneKeyPerDataCell) {
  writeTable("Scenes", kScenes);
  IData table;
  table.InitData("Data/Scenes");
  EXPECT_EQ(table.GetDataRow(), 2);
  const std::set<std::string> keys = [&] {
    std::set<std::string> k;
    for (const auto& [key, value] : table.DataTable) k.insert(key);
    return k;
  }();
  const std::set<std::string> expected = {"SceneName_1", "PathModelName_1", "PathId_1",
                                          "SceneName_2", "PathModelName_2", "PathId_2"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(table.GetProperty("PathModelName", 2), "CanyonRoad");
  // The identifier can be given as a number or as text, and both lead to the same key.
  EXPECT_EQ(table.GetProperty("PathId", "1"), "3");
  EXPECT_TRUE(logs_.empty());
}

TEST_F(DataTableTest, IdentifierIsFoundWithoutLineFeedAndBlanks) {
  // Blanks and a tab surround the identifiers here. Only the identifier is trimmed, so 7 and 8 are
  // found while a blank inside another cell is kept.
  writeTable("Scenes", "Id,SceneName\r\n  7 ,Lake\r\n\t8,Hill \r\n");
  IData table;
  table.InitData("Data/Scenes");
  EXPECT_EQ(table.GetProperty("SceneName", 7), "Lake");
  EXPECT_EQ(table.GetProperty("SceneName", 8), "Hill ");  // other cells stay as written
  EXPECT_EQ(table.GetDataRow(), 2);
}

// Blank lines anywhere (start, middle, several in a row, at the end) are skipped and every data line loads.
TEST_F(DataTableTest, BlankLinesAreSkippedWhereverTheyStand) {
  struct Case {
    const char* name;
    const char* text;
  };
  // Each text holds the same three rows. A line of blanks and commas only, such as "  ,", also
  // counts as blank and must not be reported as a row without an identifier.
  const Case cases[] = {
      {"trailing", "Id,V\r\n1,a\r\n2,b\r\n3,c\r\n"},
      {"no final break", "Id,V\r\n1,a\r\n2,b\r\n3,c"},
      {"inside", "Id,V\r\n1,a\r\n\r\n2,b\r\n3,c\r\n"},
      {"several inside", "Id,V\r\n1,a\r\n\r\n\r\n2,b\r\n  ,\r\n3,c\r\n\r\n"},
      {"before the first row", "Id,V\r\n\r\n1,a\r\n2,b\r\n3,c\r\n"},
  };
  for (const Case& c : cases) {
    writeTable("Blank", c.text);
    IData table;
    table.InitData("Data/Blank");
    EXPECT_EQ(table.GetDataRow(), 3) << c.name;
    EXPECT_EQ(table.GetProperty("V", 3), "c") << c.name;
    EXPECT_EQ(table.GetProperty("V", 1), "a") << c.name;
  }
  EXPECT_TRUE(logs_.empty());
}

TEST_F(DataTableTest, MissingCellIsLoggedAndEmpty) {
  writeTable("RoadData", "Id,Note,Type,Content\r\n1,Loop,1,0*0*0^1*0*0\r\n");
  // A missing cell returns empty text and logs one warning naming file, key and column. The lookup
  // of row 1 succeeds and adds nothing, hence a single log line.
  EXPECT_EQ(RoadData::Instance().GetProperty("Note", 42), "");
  EXPECT_EQ(RoadData::Instance().GetNote(1), "Loop");
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_EQ(logs_[0].text,
            "<color=yellow>This File : Data/RoadData key : 42 and Note is missing! Please Check Data File.</color>");
  EXPECT_EQ(logs_[0].kind, rs::LogKind::Warning);
}

TEST_F(DataTableTest, RepeatedIdentifierAndShortLineAreReportedAndTheRestLoads) {
  writeTable("Bad",
             "Id,SceneName,PathModelName,PathId\r\n"
             "1,Seaside,SeasideRoad,3\r\n"
             "2,Canyon,CanyonRoad\r\n"
             " 1,Again,AgainRoad,9\r\n"
             "3,Snow,SnowRoad,2\r\n");
  IData table;
  table.InitData("Data/Bad");
  EXPECT_EQ(table.GetDataRow(), 2);
  EXPECT_EQ(table.GetProperty("SceneName", 1), "Seaside");  // the first of a repeated identifier stays
  EXPECT_EQ(table.GetProperty("PathId", 3), "2");
  EXPECT_EQ(table.DataTable.count("SceneName_2"), 0u);       // the short line is not loaded in part
  const std::vector<std::string> errors = linesOf(rs::LogKind::Error);
  ASSERT_EQ(errors.size(), 2u);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with file and line.
  EXPECT_EQ(errors[0].rfind("Data/Bad:3: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("\"2\""), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("Data/Bad:4: ", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find("repeats line 2"), std::string::npos) << errors[1];
}

TEST_F(DataTableTest, InitDataReplacesEarlierContentAndMissingFileIsLogged) {
  writeTable("Scenes", kScenes);
  IData table;
  table.InitData("Data/Scenes");
  // Loading a missing file must also clear the old rows. Otherwise lookups would go on answering
  // from the previous table under the new file name.
  table.InitData("Data/Absent");
  EXPECT_EQ(table.GetDataRow(), 0);
  EXPECT_TRUE(table.DataTable.empty());
  EXPECT_EQ(table.FileName, "Data/Absent");
  const std::vector<std::string> errors = linesOf(rs::LogKind::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Data/Absent"), std::string::npos);
}

TEST_F(DataTableTest, PointListInOrder) {
  // Points are separated by "^" and coordinates by "*". Row 6 covers signs, fractions and a fourth
  // number.
  writeTable("RoadData", "Id,Note,Type,Content\r\n5,n,t,1*2*3^4*5*6\r\n6,n,t,-1.5*+2*0.25*9^7*8*9\r\n");
  const std::vector<glm::vec3> points = RoadData::Instance().GetPointList(5);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], glm::vec3(1, 2, 3));
  EXPECT_EQ(points[1], glm::vec3(4, 5, 6));
  const std::vector<glm::vec3> extra = RoadData::Instance().GetPointList(6);
  ASSERT_EQ(extra.size(), 2u);
  EXPECT_EQ(extra[0], glm::vec3(-1.5f, 2, 0.25f));  // numbers beyond the third are not read
  EXPECT_TRUE(logs_.empty());
}

TEST_F(DataTableTest, BadPointIsReportedWithFileAndLineAndSkipped) {
  writeTable("RoadData",
             "Id,Note,Type,Content\r\n"
             "1,n,t,0*0*0\r\n"
             "2,n,t,1*2*3^4*5^a*b*c^7*8*9^\r\n");
  const std::vector<glm::vec3> points = RoadData::Instance().GetPointList(2);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0], glm::vec3(1, 2, 3));
  EXPECT_EQ(points[1], glm::vec3(7, 8, 9));
  // "4*5", "a*b*c" and the empty piece after the last "^".
  const std::vector<std::string> errors = linesOf(rs::LogKind::Error);
  ASSERT_EQ(errors.size(), 3u);
  for (const std::string& error : errors) EXPECT_EQ(error.rfind("Data/RoadData:3: point ", 0), 0u) << error;
}

TEST_F(DataTableTest, MissingOrEmptyListsAreEmpty) {
  // An empty cell and an absent row both give an empty list, but only the absent row logs a
  // warning. That is why the log is checked between the two groups of calls.
  writeTable("Vector3Data", "Id,Note,Type,Position,SpeedList\r\n1,n,t,,\r\n2,n,t,0*0*1^0*0*2,5.5^^6\r\n");
  ArRoadData& routes = ArRoadData::Instance();
  EXPECT_TRUE(routes.GetPointList(1).empty());
  EXPECT_TRUE(routes.GetSpeedList(1).empty());
  EXPECT_TRUE(logs_.empty());
  EXPECT_TRUE(routes.GetPointList(9).empty());
  EXPECT_TRUE(routes.GetSpeedList(9).empty());
  EXPECT_EQ(linesOf(rs::LogKind::Warning).size(), 2u);
  // Speeds stay as text, so an empty piece keeps its place and the later entries still line up
  // with their points.
  EXPECT_EQ(routes.GetSpeedList(2), (std::vector<std::string>{"5.5", "", "6"}));
  EXPECT_EQ(routes.GetSpeed(2), "5.5^^6");
  EXPECT_EQ(routes.GetPosition(2), "0*0*1^0*0*2");
}

TEST_F(DataTableTest, InstanceLoadsOnceRefreshAndResetReload) {
  writeTable("SceneData", kScenes);
  EXPECT_EQ(SceneData::Instance().GetSceneName(1), "Seaside");
  // The file changes on disk, but the loaded table goes on answering until RefreshData or
  // resetAll. Row 2 is missing from this version, so the row count shows whether old rows were
  // dropped.
  writeTable("SceneData", "Id,SceneName,PathModelName,PathId\r\n1,Forest,ForestRoad,2\r\n");
  EXPECT_EQ(SceneData::Instance().GetSceneName(1), "Seaside");  // kept for the run
  SceneData::Instance().RefreshData();
  EXPECT_EQ(SceneData::Instance().GetSceneName(1), "Forest");
  EXPECT_EQ(SceneData::Instance().GetDataRow(), 1);

  writeTable("SceneData", kScenes);
  SceneData::resetAll();
  EXPECT_EQ(SceneData::Instance().GetPathId(1), "3");
  EXPECT_EQ(SceneData::Instance().GetDataRow(), 2);
}

TEST(ConvertToolTest, Lists) {
  using V = std::vector<std::string>;
  // Empty text yields no list at all, whereas empty pieces between separators are valid entries
  // when the type is a string.
  EXPECT_FALSE(ConvertTool::StringToAnyTypeList<std::string>("", '^'));
  EXPECT_EQ(ConvertTool::StringToAnyTypeList<std::string>("a^^b^", '^'), (V{"a", "", "b", ""}));
  // A leading blank before a number is accepted, as in " 5", but text left over after it is not:
  // "2 3" is refused below.
  EXPECT_EQ(ConvertTool::StringToAnyTypeArray<int>("3*-4* 5", '*'), (std::vector<int>{3, -4, 5}));
  EXPECT_EQ(ConvertTool::StringToAnyTypeList<float>("1.5*+2*-0.25", '*'), (std::vector<float>{1.5f, 2, -0.25f}));
  // Not numbers of the type: the whole list is refused so the caller can report it.
  const char* const bad[] = {"1^^2", "1,5^2", "1.5^2", "x^1", "nan^1", "inf^1", "1e400^1", "2 3^1"};
  for (const char* text : bad) EXPECT_FALSE(ConvertTool::StringToAnyTypeList<int>(text, '^')) << text;
  // These fail for floats as well: a comma is not a decimal point, nan and inf are refused, and a
  // lone sign is not a number.
  for (const char* text : {"1,5^2", "nan^1", "inf^1", "-^1"}) {
    EXPECT_FALSE(ConvertTool::StringToAnyTypeList<float>(text, '^')) << text;
  }
}

// The tables shipped in data/: the prop race and the video ride rely on their shape.
class ShippedTablesTest : public DataTableTest {
 protected:
  void SetUp() override {
    DataTableTest::SetUp();
    // Must follow the base SetUp, which points the root at the temporary folder. No table has been
    // loaded in between, so the first lookup reads the shipped files.
    rs::TextAsset::setRoot(std::string(RIDESCENE_SOURCE_ROOT) + "/data");
  }
};

// Adds up the straight distances between neighbouring points. With closed set it also adds the
// stretch from the last point back to the first, which the track tables do not store.
float loopLength(const std::vector<glm::vec3>& points, bool closed) {
  float length = 0;
  for (std::size_t i = 1; i < points.size(); ++i) length += glm::length(points[i] - points[i - 1]);
  if (closed && points.size() > 1) length += glm::length(points.front() - points.back());
  return length;
}

// Returns infinity for fewer than two points, which would pass any lower limit. Callers therefore
// check the number of points separately.
float shortestStep(const std::vector<glm::vec3>& points) {
  float shortest = INFINITY;
  for (std::size_t i = 1; i < points.size(); ++i) shortest = std::min(shortest, glm::length(points[i] - points[i - 1]));
  return shortest;
}

TEST_F(ShippedTablesTest, FilesUseCarriageReturnLineFeed) {
  for (const char* name : {"Data/RoadData", "Data/SceneData", "Data/Vector3Data"}) {
    const std::string text = rs::TextAsset::load(name).value_or("");
    ASSERT_FALSE(text.empty()) << name;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') {
        // The index test comes first so that a line feed at byte 0 fails the check instead of
        // reading before the start of the text.
        ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << name << " byte " << i;
      }
    }
  }
}

TEST_F(ShippedTablesTest, EveryTrackNamesItsResourcesAndAClosedPath) {
  SceneData& scenes = SceneData::Instance();
  ASSERT_EQ(scenes.GetDataRow(), 3);
  std::set<std::string> paths;
  for (int row = 1; row <= 3; ++row) {
    EXPECT_FALSE(scenes.GetSceneName(row).empty());
    EXPECT_FALSE(scenes.GetPathModelName(row).empty());
    // The scene table refers to a path by number stored as text. It is converted and asserted
    // before use, because the lookup below dereferences it.
    const std::optional<int> pathId = ConvertTool::ConvertTo<int>(scenes.GetPathId(row));
    ASSERT_TRUE(pathId) << row;
    paths.insert(scenes.GetPathId(row));
    const std::vector<glm::vec3> points = RoadData::Instance().GetPointList(*pathId);
    EXPECT_GE(points.size(), 12u) << row;
    EXPECT_LE(points.size(), 30u) << row;
    // The race closes the loop itself by appending the first point, so it is not repeated here;
    // karts ride up to 18 units either side of the centre line.
    EXPECT_GT(glm::length(points.front() - points.back()), 18.f) << row;
    EXPECT_GT(shortestStep(points), 18.f) << row;
    EXPECT_GT(loopLength(points, true), 1000.f) << row;
  }
  // A set drops duplicates, so three entries mean that no two tracks share a path.
  EXPECT_EQ(paths.size(), 3u);
  EXPECT_EQ(RoadData::Instance().GetDataRow(), 3);
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(logs_.empty()) << logs_.front().text;
}

TEST_F(ShippedTablesTest, EveryVideoRouteHasOneFilmSpeedPerPoint) {
  ArRoadData& routes = ArRoadData::Instance();
  ASSERT_EQ(routes.GetDataRow(), 5);
  for (int id = 1; id <= 5; ++id) {
    const std::vector<glm::vec3> points = routes.GetPointList(id);
    const std::vector<std::string> speeds = routes.GetSpeedList(id);
    ASSERT_GE(points.size(), 2u) << id;
    // Speeds and points are matched by position, so a missing or extra speed would leave a point
    // without one or shift those after it.
    EXPECT_EQ(speeds.size(), points.size()) << id;
    EXPECT_GT(shortestStep(points), 0.f) << id;
    EXPECT_GT(loopLength(points, false), 1000.f) << id;  // the slope graph cuts the last 20 units
    for (const std::string& speed : speeds) {
      // The table hands speeds out as text, so each is converted here. An empty or malformed entry
      // stops the test before the value is dereferenced.
      const std::optional<float> metresPerSecond = ConvertTool::ConvertTo<float>(speed);
      ASSERT_TRUE(metresPerSecond) << speed;
      EXPECT_GT(*metresPerSecond, 1.f) << speed;
      EXPECT_LT(*metresPerSecond, 15.f) << speed;
    }
  }
  EXPECT_TRUE(logs_.empty()) << logs_.front().text;
}

}  // namespace
