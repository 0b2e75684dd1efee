// GPX tracks made into route rows: the shipped race route, the plane and the speeds, and the files that are refused.
#include "apps/host/GpxRoute.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bridge/ConvertTool.h"

namespace {

// Binary mode keeps \r\n as it is in the file. A file that cannot be opened gives an empty string,
// which then fails in the checks of the caller.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::string kShippedGpx = RIDESCENE_SOURCE_ROOT "/data/RouteSources/omloop-het-nieuwsblad-2023.gpx";

// The entity test depends on this exact text: the XML declaration with its newline is 39
// characters, cut off there with substr(39), and "Test loop" is the name it replaces. `extra`
// lands between the opening gpx tag and the track.
std::string gpx11(const std::string& points, const std::string& extra = {}) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\">" +
         extra + "<trk><name>Test loop</name><trkseg>" + points + "</trkseg></trk></gpx>";
}

std::string point(double lat, double lon, const std::string& inner = {}) {
  std::ostringstream s;
  // The stream's default of six significant digits would leave just four decimals at latitude 50;
  // ten leave eight.
  s.precision(10);
  s << "<trkpt lat=\"" << lat << "\" lon=\"" << lon << "\">" << inner << "</trkpt>";
  return s.str();
}

// The cells of row `id` of the shipped route table.
std::vector<std::string> shippedRow(int id) {
  std::istringstream table(readFile(RIDESCENE_SOURCE_ROOT "/data/Data/Vector3Data.txt"));
  for (std::string line; std::getline(table, line);) {
    // The table's lines end in \r\n and getline takes away just the \n. Left in place, the \r
    // would stick to the last cell.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The comma belongs to the prefix: without it, id 1 would also match a row 10 or 12.
    if (line.rfind(std::to_string(id) + ",", 0) != 0) continue;
    std::vector<std::string> cells;
    // The pieces are views into `line`, so they are copied into strings before `line` goes out of
    // scope.
    for (std::string_view cell : ConvertTool::Split(line, ',')) cells.emplace_back(cell);
    return cells;
  }
  // An unknown id gives no cells, which the callers catch by asserting five of them before they
  // index.
  return {};
}

TEST(GpxRoute, TheShippedRaceRouteIsReadWholeAndItsTwoRowsAreWhatTheImporterMakesOfIt) {
  const GpxTrack track = GpxRoute::parse(readFile(kShippedGpx));
  ASSERT_EQ(track.points.size(), 8493u);
  EXPECT_NEAR(track.points.front().latitude, 50.99451, 1e-9);
  EXPECT_EQ(*track.points.front().elevation, 10.0);
  EXPECT_FALSE(track.points.front().time);

  const RouteRow whole = GpxRoute::route(track);
  // Points dropped as repeats are counted, so kept and dropped together must give back the 8493
  // that were read.
  EXPECT_EQ(whole.positions.size() + whole.repeats, 8493u);
  EXPECT_NEAR(whole.length / 1000.0, 208.2, 0.1);
  EXPECT_EQ(whole.lowest, 6.0);
  EXPECT_EQ(whole.highest, 106.0);
  EXPECT_FALSE(whole.timed);
  // The first point is the origin of the plane, x to the east and z to the north, while y is the
  // recorded elevation and is not shifted to zero.
  EXPECT_EQ(whole.positions.front(), glm::dvec3(0.0, 10.0, 0.0));
  // The start lies north of the finish: the route heads south at first.
  EXPECT_LT(whole.positions[10].z, 0.0);

  RouteOptions climbs;
  climbs.fromKm = 188.0;
  climbs.toKm = 200.0;
  // Kilometres 188 to 200 leave 12 km. The stretch gets an origin of its own, so its first x is 0
  // again although it starts far from the start of the race.
  const RouteRow stretch = GpxRoute::route(track, climbs);
  EXPECT_NEAR(stretch.length / 1000.0, 12.0, 0.05);
  EXPECT_EQ(stretch.highest, 106.0);
  EXPECT_EQ(stretch.positions.front().x, 0.0);

  const std::vector<std::string> rowOne = shippedRow(1);
  const std::vector<std::string> rowTwo = shippedRow(2);
  ASSERT_EQ(rowOne.size(), 5u);
  ASSERT_EQ(rowTwo.size(), 5u);
  const std::string madeOne = GpxRoute::rowText(1, rowOne[1], stretch);
  const std::string madeTwo = GpxRoute::rowText(2, rowTwo[1], whole);
  // The shipped row is put together again from its cells, with the \r\n that shippedRow removed,
  // and compared character by character. Its own note is passed to rowText, so positions and
  // speeds are what is really tested. If the importer's rounding changes, the shipped table has to
  // be made anew.
  EXPECT_EQ(madeOne, rowOne[0] + "," + rowOne[1] + "," + rowOne[2] + "," + rowOne[3] + "," + rowOne[4] + "\r\n");
  EXPECT_EQ(madeTwo, rowTwo[0] + "," + rowTwo[1] + "," + rowTwo[2] + "," + rowTwo[3] + "," + rowTwo[4] + "\r\n");
}

TEST(GpxRoute, PositionsLieOnThePlaneAtTheFirstPointWithTheElevationAsRecorded) {
  // The second point lies due north, the third due east of that and without elevation, the fourth
  // south-west of the start and below sea level, so each sign and the missing value are covered.
  const std::string text = gpx11(point(50.0, 4.0, "<ele>12.5</ele>") + point(50.001, 4.0, "<ele>15</ele>") +
                                 point(50.001, 4.001) + point(49.999, 3.999, "<ele>-3</ele>"));
  const RouteRow row = GpxRoute::route(GpxRoute::parse(text));
  ASSERT_EQ(row.positions.size(), 4u);
  EXPECT_EQ(row.positions[0], glm::dvec3(0.0, 12.5, 0.0));
  // A thousandth of a degree: about 111.2 m north, 71.7 m east at latitude 50.
  EXPECT_NEAR(row.positions[1].x, 0.0, 0.01);
  // The tight tolerance tells the shape of the earth assumed: a sphere of 6371 km radius would
  // give 111.19 m here and fail.
  EXPECT_NEAR(row.positions[1].z, 111.23, 0.01);
  EXPECT_EQ(row.positions[1].y, 15.0);
  EXPECT_NEAR(row.positions[2].x, 71.70, 0.1);
  EXPECT_EQ(row.positions[2].y, 15.0) << "a point without elevation keeps the one before";
  EXPECT_LT(row.positions[3].x, 0.0);
  EXPECT_LT(row.positions[3].z, 0.0);
  EXPECT_EQ(row.positions[3].y, -3.0);
}

TEST(GpxRoute, SpeedsComeFromTheTrackTimesOrASteadySpeed) {
  // Points about 11.1 m apart every 2 s: 5.56 m/s; then a stop of 60 s in one place, then on again.
  std::string points;
  // Points 0 to 9 have the seconds 0 to 18, and point 10 has 80. The stop is thus one step of 62 s
  // over the usual 11.1 m, about 0.2 m/s, while both sides of it keep 11.1 / 2 = 5.56 m/s.
  for (int i = 0; i < 20; ++i) {
    const int second = i < 10 ? 2 * i : 2 * i + 60;
    char time[64];
    std::snprintf(time, sizeof time, "<time>2023-02-25T11:%02d:%02dZ</time>", second / 60, second % 60);
    points += point(50.0 + 0.0001 * i, 4.0, time);
  }
  const RouteRow timed = GpxRoute::route(GpxRoute::parse(gpx11(points)));
  ASSERT_TRUE(timed.timed);
  // Points 4 and 15 are well away from the stop, so it must not pull their speeds down.
  EXPECT_NEAR(timed.speeds[4], 5.56, 0.01);
  EXPECT_NEAR(timed.speeds[15], 5.56, 0.01);
  EXPECT_LT(timed.speeds[9], 2.0) << "around the stop the rider was slow";

  RouteOptions steady;
  steady.steadySpeed = 6.5;
  const RouteRow untimed = GpxRoute::route(GpxRoute::parse(gpx11(point(50, 4) + point(50.001, 4))), steady);
  EXPECT_FALSE(untimed.timed);
  // One speed for each position, the last point included, though no step follows it.
  EXPECT_EQ(untimed.speeds, (std::vector<double>{6.5, 6.5}));
  // One point without a time: the times cannot be trusted, the steady speed is used.
  const RouteRow mixed = GpxRoute::route(
      GpxRoute::parse(gpx11(point(50, 4, "<time>2023-02-25T11:00:00Z</time>") + point(50.001, 4))), steady);
  EXPECT_FALSE(mixed.timed);
}

TEST(GpxRoute, IsoTimesWithZonesFractionsAndNone) {
  // Dereferenced without a check, as the rest of the test is measured against this one time.
  const double base = *GpxRoute::parseTime("2023-02-25T10:00:00Z");
  EXPECT_DOUBLE_EQ(base, 1677319200.0);
  // The offset is subtracted: 11:00 at +01:00 is 10:00 UTC, and 05:30 at -04:30 is 10:00 UTC as
  // well. The colon in the offset may be left out, and a time without any zone counts as UTC.
  EXPECT_DOUBLE_EQ(*GpxRoute::parseTime("2023-02-25T11:00:00+01:00"), base);
  EXPECT_DOUBLE_EQ(*GpxRoute::parseTime("2023-02-25T05:30:00-0430"), base);
  EXPECT_DOUBLE_EQ(*GpxRoute::parseTime("2023-02-25T10:00:00"), base);
  EXPECT_DOUBLE_EQ(*GpxRoute::parseTime("2023-02-25T10:00:01.25Z"), base + 1.25);
  // Refused are, in turn, empty text, a word, a date without time, month 13, an unknown zone
  // letter, an offset of one digit and hour 25.
  for (const char* bad : {"", "yesterday", "2023-02-25", "2023-13-01T00:00:00Z", "2023-02-25T10:00:00Q",
                          "2023-02-25T10:00:00+1", "2023-02-25T25:00:00Z"})
    EXPECT_FALSE(GpxRoute::parseTime(bad)) << bad;
}

TEST(GpxRoute, GpxOneZeroRoutesAndForeignElementsOfTheSameName) {
  // Version 1.0 has its own namespace, the points are route points and not track points, and the
  // name stands directly under the root element.
  const std::string v10 =
      "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\"><name>Old</name><rte>"
      "<rtept lat=\"50\" lon=\"4\"><ele>1</ele></rtept><rtept lat=\"50.001\" lon=\"4\"><ele>2</ele></rtept>"
      "</rte></gpx>";
  const GpxTrack route = GpxRoute::parse(v10);
  EXPECT_EQ(route.points.size(), 2u);
  EXPECT_EQ(route.name, "Old");
  // The foreign ele comes first, so a parser that went by the local name alone would take 999.
  // Likewise the foreign time "never" would be read as a time and the file refused, as "noon" is
  // in the table of bad files.
  const std::string foreign =
      "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:x=\"urn:other\"><trk><trkseg>"
      "<trkpt lat=\"50\" lon=\"4\"><x:ele>999</x:ele><ele>3</ele></trkpt>"
      "<trkpt lat=\"50.001\" lon=\"4\"><extensions><x:time>never</x:time></extensions></trkpt></trkseg></trk></gpx>";
  const GpxTrack track = GpxRoute::parse(foreign);
  ASSERT_EQ(track.points.size(), 2u);
  EXPECT_EQ(*track.points[0].elevation, 3.0);
  EXPECT_FALSE(track.points[1].time);
}

TEST(GpxRoute, CoincidingPointsAreDroppedAndATrackAtOnePlaceIsNoRoute) {
  // The first two points agree in place and elevation, so one is dropped. The third differs in
  // latitude and stays, which leaves two positions and one repeat.
  const std::string twice = point(50, 4, "<ele>5</ele>") + point(50, 4, "<ele>5</ele>") + point(50.001, 4);
  const RouteRow row = GpxRoute::route(GpxRoute::parse(gpx11(twice)));
  EXPECT_EQ(row.positions.size(), 2u);
  EXPECT_EQ(row.repeats, 1u);
  // Three points at one place shrink to a single one, too few for a route, and that is an error
  // and not a row with one position.
  EXPECT_THROW(GpxRoute::route(GpxRoute::parse(gpx11(point(50, 4) + point(50, 4) + point(50, 4)))), GpxError);
}

// `what` labels the case in a failure, `text` is the whole file, and `why` is a piece that the
// error message has to contain.
struct BadGpx {
  const char* what;
  std::string text;
  const char* why;
};

TEST(GpxRoute, FilesThatMakeNoRouteAreRefusedWithTheReason) {
  // The file cut short keeps 150 characters, which end right behind the opening trkseg tag, so its
  // elements stay open. In the other cases with one faulty point a good point stands beside it, so
  // that the fault itself and not a lack of points is the reason.
  const BadGpx cases[] = {
      {"not XML", "lat,lon\n50,4\n", "not XML"},
      {"cut short", gpx11(point(50, 4) + point(50.001, 4)).substr(0, 150), "not XML"},
      {"not GPX", "<kml><Placemark/></kml>", "root element is <kml>"},
      {"no points", gpx11(""), "no track points"},
      {"one point", gpx11(point(50, 4)), "only one point"},
      {"at one place", gpx11(point(50, 4) + point(50, 4)), "lie in one place"},
      {"latitude out of range", gpx11(point(95, 4) + point(50, 4)), "latitude \"95\" is out of range"},
      {"longitude out of range", gpx11(point(50, 4) + point(50, -181)), "longitude \"-181\" is out of range"},
      {"latitude not a number", gpx11("<trkpt lat=\"north\" lon=\"4\"/>" + point(50, 4)), "not a number"},
      {"latitude not finite", gpx11("<trkpt lat=\"nan\" lon=\"4\"/>" + point(50, 4)), "not a number"},
      {"no longitude", gpx11("<trkpt lat=\"50\"/>" + point(50, 4)), "has no longitude"},
      {"elevation", gpx11(point(50, 4, "<ele>high</ele>") + point(50.001, 4)), "elevation \"high\""},
      {"time", gpx11(point(50, 4, "<time>noon</time>") + point(50.001, 4)), "not an ISO 8601 time"},
  };
  for (const BadGpx& c : cases) {
    try {
      // Both steps share the try block, since some files fail in parse and others not before
      // route.
      GpxRoute::route(GpxRoute::parse(c.text));
      // Reached when nothing was thrown. It records the failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const GpxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(GpxRoute, EntitiesReachNoFileAndLoopsOfEntitiesAreRefused) {
  // An XML declaration may stand only at the very beginning, so the 39 characters of the one gpx11
  // writes are cut off and a new one with the DOCTYPE goes in front.
  const std::string outside = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" +
                              gpx11(point(50, 4) + point(50.001, 4)).substr(39);
  std::string withEntity = outside;
  withEntity.replace(withEntity.find("Test loop"), 9, "&x;");
  // The file is still accepted; what must not happen is that the text of the outside file turns up
  // in the name.
  const GpxTrack track = GpxRoute::parse(withEntity);
  EXPECT_EQ(track.name.find("root"), std::string::npos);
  // Each entity is ten times the one before it: a0 has 10 characters, a1 has 100, and a9 would
  // have 10 * 10^9, ten thousand million. The parser has to throw before it has spelled that out.
  std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY a0 \"0123456789\">";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&a" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += "]>" + gpx11(point(50, 4, "<ele>&a9;</ele>") + point(50.001, 4)).substr(39);
  EXPECT_THROW(GpxRoute::parse(laughs), GpxError);
}

TEST(GpxRoute, TheRowIsOneTableLineWhateverTheNote) {
  const RouteRow row = GpxRoute::route(GpxRoute::parse(gpx11(point(50, 4, "<ele>1</ele>") + point(50.001, 4))));
  // The comma, the \r and the \n in the note each become one space, which keeps the row at five
  // cells on one line. Hence two spaces after "A", one from the comma and one that was there. The
  // speeds are 8.00 because the track has no times and no options are given.
  const std::string line = GpxRoute::rowText(7, "A, b\r\nc", row);
  EXPECT_EQ(line, "7,A  b  c,Video,0.00*1.00*0.00^0.00*1.00*111.23,8.00^8.00\r\n");
  // A note of nothing but commas and spaces is blank after that step, so "Route" takes its place.
  EXPECT_EQ(GpxRoute::rowText(7, " , ", row).substr(0, 8), "7,Route,");
}

// Makes each row twice, once from the track held in memory and once written straight from the
// file, and demands the same text. A change to the one way of computing positions, speeds or
// stretches must be made to the other too.
TEST(GpxRoute, AFileWrittenStraightToItsRowGivesTheRowOfTheTrackHeldWhole) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("ridescene-gpx-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string timed;
  // Every fifth point, the first among them, has no elevation, and i % 3 makes the line zigzag.
  // Minutes and seconds start at 10, so they have two digits without padding: the seconds run from
  // 10 to 48, then the next minute begins.
  for (int i = 0; i < 40; ++i)
    timed += point(50.0 + 0.0001 * i, 4.0 + 0.00003 * i * (i % 3),
                   (i % 5 == 0 ? "" : "<ele>" + std::to_string(10 + i % 7) + "</ele>") + "<time>2023-02-25T10:" +
                       std::to_string(10 + i / 20) + ":" + std::to_string(10 + (i % 20) * 2) + "Z</time>");
  // Point 3 repeats point 2 without its elevation, and the first point has none at all, with no
  // earlier one to take it from.
  const std::string v10 = "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\"><rte><name>R</name>"
                          "<rtept lat=\"50\" lon=\"4\"/><rtept lat=\"50.001\" lon=\"4\"><ele>2</ele></rtept>"
                          "<rtept lat=\"50.001\" lon=\"4\"/><rtept lat=\"50.003\" lon=\"4.001\"/></rte></gpx>";
  // Both ends lie inside the track: its 39 steps of 11.1 m to the north alone make about 434 m.
  RouteOptions stretch;
  stretch.fromKm = 0.1;
  stretch.toKm = 0.3;
  // The first letter of `what` carries meaning: cases that begin with "t" are expected to be
  // timed, the others not. Keep to that when adding or renaming one.
  const struct {
    const char* what;
    std::string file;
    RouteOptions options;
  } cases[] = {
      {"timed", gpx11(timed), {}},
      {"timed stretch", gpx11(timed), stretch},
      {"route points, untimed, a repeat", v10, {}},
      {"shipped race route, km 188 to 200", readFile(kShippedGpx), [] {
         RouteOptions o;
         o.fromKm = 188;
         o.toKm = 200;
         return o;
       }()},
  };
  for (const auto& c : cases) {
    const std::filesystem::path file = dir / "track.gpx";
    // The same file is written anew for each case. The temporary stream closes it at the end of
    // the statement, before it is read twice below.
    std::ofstream(file, std::ios::binary) << c.file;
    const GpxTrack track = GpxRoute::parseFile(file.string());
    const RouteRow held = GpxRoute::route(track, c.options);
    const std::string whole = GpxRoute::rowText(3, "A note", held);
    std::ostringstream streamed;
    std::vector<glm::vec3> profile;
    const RouteSummary summary =
        GpxRoute::writeRowOfFile(file.string(), 3, "A note", "unused", c.options, streamed, &profile);
    // Compared with == inside EXPECT_TRUE so that a failure prints the first 300 characters of
    // each row and not the whole of two very long lines.
    EXPECT_TRUE(streamed.str() == whole) << c.what << ":\n" << streamed.str().substr(0, 300) << "\n" << whole.substr(0, 300);
    EXPECT_EQ(summary.timed, held.timed) << c.what;
    EXPECT_EQ(summary.timed, c.what[0] == 't') << c.what;
    // The height profile gets one entry for each point the summary counts.
    EXPECT_EQ(profile.size(), summary.points) << c.what;
    EXPECT_EQ(summary.name, track.name) << c.what;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
