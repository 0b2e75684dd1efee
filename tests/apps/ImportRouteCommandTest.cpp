// `ridescene-host import-route` on files: a row into a table, its slope graph, and nothing written on a refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/HostRun.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the table's \r\n endings as they are on disk, which the byte comparisons below
// rely on. A file that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test a fresh folder holding a copy of the project's own route table, so a run with
// --into changes the copy and leaves the source tree alone.
class ImportRouteCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ridescene-import-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    table = dir / "Vector3Data.txt";
    fs::copy_file(RIDESCENE_SOURCE_ROOT "/data/Data/Vector3Data.txt", table);
  }
  void TearDown() override { fs::remove_all(dir); }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path reaches the host. An existing file of that name is replaced.
  fs::path write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  }
  static HostRun import(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "import-route");
    return runHostWith(arguments);
  }

  fs::path dir;
  fs::path table;
};

// Two points 0.001 degrees of latitude apart, about 111.13 m northwards, with a climb from 100 to
// 110. The comma in the name is deliberate, as commas separate the fields of a table row.
const char* kTwoPoints =
    "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>Hill, top</name><trkseg>"
    "<trkpt lat=\"45\" lon=\"7\"><ele>100</ele></trkpt><trkpt lat=\"45.001\" lon=\"7\"><ele>110</ele></trkpt>"
    "</trkseg></trk></gpx>";

TEST_F(ImportRouteCommandTest, ARowGoesToStandardOutputOrReplacesItsRowInATableAndTheSlopeGraphIsAPicture) {
  const fs::path gpx = write("hill.gpx", kTwoPoints);
  const HostRun printed = import({gpx.string(), "--id", "4", "--speed", "6"});
  ASSERT_EQ(printed.exitCode, 0) << printed.standardError;
  // The comma in the name became a space, hence two spaces. Each point is written as three numbers
  // joined by *, with the height second and the distance north third; ^ separates points, and also
  // the speeds, one for each point.
  EXPECT_EQ(printed.standardOutput, "4,Hill  top,Video,0.00*100.00*0.00^0.00*110.00*111.13,6.00^6.00\r\n");
  EXPECT_NE(printed.standardError.find("route: 2 points"), std::string::npos) << printed.standardError;

  const std::string before = readFile(table);
  const fs::path png = dir / "hill.png";
  const HostRun into = import({gpx.string(), "--id", "4", "--into", table.string(), "--slope-png", png.string()});
  ASSERT_EQ(into.exitCode, 0) << into.standardError;
  EXPECT_EQ(into.standardOutput, "");
  const std::string after = readFile(table);
  // Rows 1 to 3 and 5 stay as they were, byte for byte; row 4 is the new one, in its place.
  const auto rowStart = [](const std::string& t, int id) { return t.find("\r\n" + std::to_string(id) + ",") + 2; };
  // Searching for the line break together with the id and its comma keeps id 4 from matching
  // inside 14; the 2 added skips that break, so the offset is the row's first character.
  EXPECT_EQ(after.substr(0, rowStart(after, 4)), before.substr(0, rowStart(before, 4)));
  EXPECT_EQ(after.substr(rowStart(after, 5)), before.substr(rowStart(before, 5)));
  // Without --speed, each point gets 8.00.
  EXPECT_EQ(after.substr(rowStart(after, 4), rowStart(after, 5) - rowStart(after, 4)),
            "4,Hill  top,Video,0.00*100.00*0.00^0.00*110.00*111.13,8.00^8.00\r\n");
  // A PNG file begins with one non-text byte followed by these three letters.
  EXPECT_EQ(readFile(png).substr(1, 3), "PNG");

  const HostRun added = import({gpx.string(), "--id", "9", "--note", "Col", "--into", table.string()});
  ASSERT_EQ(added.exitCode, 0) << added.standardError;
  // An id that the table lacks is appended as the last row, and --note takes the place of the
  // track's name.
  EXPECT_EQ(readFile(table), after + "9,Col,Video,0.00*100.00*0.00^0.00*110.00*111.13,8.00^8.00\r\n");
}

// Every bad track is run against the same table and picture path. As no run may touch either, the
// contents read once at the start stay valid for the whole loop.
TEST_F(ImportRouteCommandTest, ARefusedTrackWritesNothing) {
  const std::string before = readFile(table);
  const fs::path png = dir / "refused.png";
  // The second point has no elevation, so a refusal can only come from the value put into the
  // first.
  const auto withElevation = [](const std::string& ele) {
    return "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"45\" lon=\"7\"><ele>" + ele +
           "</ele></trkpt><trkpt lat=\"45.001\" lon=\"7\"/></trkseg></trk></gpx>";
  };
  const std::string entities = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY la \"45\"><!ENTITY h \"120\">]>";
  // The block of zero bytes is built by length, since a string literal would end at the first one.
  // Of the elevations, 1e300 is a valid double but too large for the table, while 1e999 does not
  // fit a double at all, hence the different reason.
  const std::pair<std::string, const char*> cases[] = {
      {"not xml at all", "not XML"},
      {std::string(1000, '\0'), "not XML"},
      // Numbers the table cannot hold are refused, never written in part.
      {withElevation("1e62"), "elevation \"1e62\" is out of range"},
      {withElevation("1e300"), "is out of range"},
      {withElevation("-1e308"), "is out of range"},
      {withElevation("1e999"), "is not a number"},
      // Entities of the file's own DTD stand for nothing: a value made of one refuses the file.
      {entities + "<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"&la;\" lon=\"7\"/><trkpt lat=\"45\" lon=\"7\"/>"
                  "</trkseg></trk></gpx>",
       "the latitude holds the entity &la;"},
      {entities + withElevation("&h;"), "the elevation holds the entity &h;"},
      {"<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"45\" lon=\"7\"/></trkseg></trk></gpx>", "only one point"},
      {"<gpx version=\"1.1\"><trk><trkseg><trkpt lat=\"91\" lon=\"7\"/><trkpt lat=\"45\" lon=\"7\"/></trkseg></trk>"
       "</gpx>",
       "out of range"},
  };
  for (const auto& [text, why] : cases) {
    const fs::path gpx = write("bad.gpx", text);
    const HostRun run = import({gpx.string(), "--into", table.string(), "--slope-png", png.string()});
    EXPECT_EQ(run.exitCode, 2) << text;
    EXPECT_NE(run.standardError.find(why), std::string::npos) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
    EXPECT_EQ(readFile(table), before);
    EXPECT_FALSE(fs::exists(png));
  }
  // A FIFO nobody writes to is refused, not waited on.
  ASSERT_EQ(::mkfifo((dir / "track.fifo").c_str(), 0600), 0);
  const HostRun fifo = import({(dir / "track.fifo").string()});
  EXPECT_EQ(fifo.exitCode, 2);
  EXPECT_NE(fifo.standardError.find("not a file"), std::string::npos) << fifo.standardError;
  // A file over the cap is refused before a byte of it is read (a sparse file: no disk is used).
  { std::ofstream(dir / "big.gpx"); }
  // One byte more than 512 MiB.
  fs::resize_file(dir / "big.gpx", (512ull << 20) + 1);
  const HostRun big = import({(dir / "big.gpx").string()});
  EXPECT_EQ(big.exitCode, 2);
  EXPECT_NE(big.standardError.find("too large"), std::string::npos) << big.standardError;
  const HostRun missing = import({(dir / "none.gpx").string()});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_EQ(missing.standardOutput, "");
  // The track is the good one from the first test, so the refusal is due to the stretch asked for.
  const HostRun stretch = import({write("hill.gpx", kTwoPoints).string(), "--from", "5", "--to", "6"});
  EXPECT_EQ(stretch.exitCode, 2);
  EXPECT_NE(stretch.standardError.find("fewer than two points"), std::string::npos) << stretch.standardError;
}

}  // namespace
