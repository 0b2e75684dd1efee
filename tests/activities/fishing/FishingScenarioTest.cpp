// Two fishing games through ridescene-host with tests/scenarios/fishing_game.script, checked on its JSON lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/HostRun.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFrame = 1.0 / 60.0;
// The host writes clock times with three decimals.
constexpr double kPrinted = 1e-3;

std::string readScript() {
  std::ifstream in(std::string(RIDESCENE_SOURCE_ROOT) + "/tests/scenarios/fishing_game.script");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The length test must come first, because the subtraction would wrap for a text shorter than its
// suffix.
bool endsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Returns the first match in list order. A miss is recorded as a failure but does not end the
// call, so a reference must still come back; the static empty object outlives the call, which a
// local one would not.
const Json& entry(const Json& list, const std::string& pathSuffix) {
  for (const auto& e : list)
    if (endsWith(e["path"].get<std::string>(), pathSuffix)) return e;
  static const Json none = Json::object();
  ADD_FAILURE() << "no entry " << pathSuffix;
  return none;
}

/// Watched objects whose path contains `part`.
std::vector<Json> objectsWith(const Json& dump, const std::string& part) {
  std::vector<Json> out;
  for (const auto& o : dump["objects"])
    if (o["path"].get<std::string>().find(part) != std::string::npos) out.push_back(o);
  return out;
}

// Cuts fractions off instead of rounding: 228.3 s left gives 228 / 60 = 3 and 228 % 60 = 48, so
// "03:48", and the last part of a second already reads "00:00".
std::string clockText(double remaining) {
  const auto whole = static_cast<long long>(remaining);
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
  return text;
}

// One host run serves the whole suite, and the tests only read its output, so they may run in any
// order. Each test first asserts the exit code, so that a host that failed shows its error output
// instead of a string of missing dumps.
class FishingScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { run_ = runHost(readScript()); }
  static void TearDownTestSuite() { run_.reset(); }

  const HostRun& run() { return *run_; }
  const Json& dumpAt(double t) {
    for (const auto& line : run().lines)
      if (line.contains("dump") && std::abs(line["t"].get<double>() - t) < kPrinted / 2) return line["dump"];
    static const Json none = Json::object();
    ADD_FAILURE() << "no dump at " << t;
    return none;
  }
  // Pairs of time and text in the host's output order, which lets the tests pick a scene or
  // message by its index.
  std::vector<std::pair<double, std::string>> linesOf(const char* key) {
    std::vector<std::pair<double, std::string>> out;
    for (const auto& line : run().lines)
      if (line.contains(key)) out.emplace_back(line["t"].get<double>(), line[key].get<std::string>());
    return out;
  }
  const Json& game(const Json& dump) { return entry(dump["objects"], "fishGameCtrl"); }
  double fishHeight(const Json& dump) { return entry(dump["objects"], "fishMe")["position"][1].get<double>(); }
  std::string widgetText(const Json& dump, const std::string& name) {
    return entry(dump["widgets"], name)["text"].get<std::string>();
  }
  bool widgetActive(const Json& dump, const std::string& name) {
    return entry(dump["widgets"], name)["active"].get<bool>();
  }

  static inline std::optional<HostRun> run_;
};

TEST_F(FishingScenario, TheHostSeesTwoGamesBeginAndTheWayBack) {
  ASSERT_EQ(run().exitCode, 0) << run().standardError;
  const auto scenes = linesOf("scene");
  ASSERT_EQ(scenes.size(), 4u);
  EXPECT_EQ(scenes[0], (std::pair<double, std::string>{0.0, "loading"}));
  EXPECT_EQ(scenes[1].second, "boat5");
  EXPECT_EQ(scenes[2].second, "boat5");
  EXPECT_EQ(scenes[3].second, "loading");
  EXPECT_NEAR(scenes[2].first, 259.0 + kFrame, kPrinted);  // the click's frame ends with the new scene
  EXPECT_NEAR(scenes[3].first, 506.0 + kFrame, kPrinted);

  std::vector<std::pair<double, std::string>> messages;
  // The scene-type messages are left out so that the count and the indexes below cover the two
  // game starts and the return alone.
  for (const auto& m : linesOf("host"))
    if (m.second != "loadSceneType") messages.push_back(m);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].second, "gameBegin");
  EXPECT_NEAR(messages[0].first, scenes[1].first + kFrame, kPrinted);  // before the game's first frame
  EXPECT_EQ(messages[1].second, "gameBegin");
  EXPECT_NEAR(messages[1].first, scenes[2].first + kFrame, kPrinted);
  // The message bears the time of the click itself, whereas the scene line for the same click
  // comes one frame later.
  EXPECT_EQ(messages[2], (std::pair<double, std::string>{506.0, "backToApp"}));

  const auto ignored = linesOf("ignored");
  ASSERT_EQ(ignored.size(), 1u);
  EXPECT_EQ(ignored[0], (std::pair<double, std::string>{12.5, "goBackToLobby"}));
}

TEST_F(FishingScenario, TheDumpShowsTheGameItsFishAndItsBubbles) {
  ASSERT_EQ(run().exitCode, 0) << run().standardError;
  // Entry 0 is the loading scene, so entry 1 gives the time at which the first game's scene was
  // reported.
  const double start = linesOf("scene").at(1).first;
  const Json& d = dumpAt(12.0);
  EXPECT_EQ(d["scene"], "boat5");
  const Json& g = game(d);
  for (const char* field :
       {"currentCode", "spendTime", "gameStart", "isRowing", "veryFastRow", "isFastRow", "equalTimeflag"})
    EXPECT_TRUE(g.contains(field)) << field;
  EXPECT_EQ(g["gameStart"], true);
  EXPECT_EQ(g["isRowing"], false);
  EXPECT_GE(g["currentCode"].get<int>(), 0);
  const double spent = g["spendTime"].get<double>();
  EXPECT_NEAR(spent, 12.0 - start, 2 * kFrame);
  EXPECT_EQ(fishHeight(d), 150.0) << "resting on the lower limit";
  // Clock text and score are compared with the fields of the same dump. That keeps the check valid
  // whatever score the fish have brought by then.
  EXPECT_EQ(widgetText(d, "gameTimeText"), clockText(240.0 - spent));
  EXPECT_EQ(widgetText(d, "currentCodeUI"), std::to_string(g["currentCode"].get<int>()));
  EXPECT_FALSE(widgetActive(d, "gameEndPanel"));

  // By 8 s into the game the first two calls of the small-fish spawner have brought their fish.
  int swimming = 0;
  for (const auto& f : objectsWith(dumpAt(15.9), "(Clone)")) {
    // Bubbles are clones as well; only objects that carry a fish type are counted as fish.
    if (!f.contains("fishType")) continue;
    ++swimming;
    const int type = f["fishType"];
    const std::string path = f["path"];
    const char* names[] = {"", "smallFish(Clone)", "topFish(Clone)", "bigFish(Clone)"};
    const int codes[] = {0, 30, 60, -45};
    // The type indexes both tables, whose entry 0 is a filler, so a value outside 1 to 3 must end
    // the test before they are read.
    ASSERT_TRUE(type >= 1 && type <= 3) << path;
    EXPECT_TRUE(endsWith(path, names[type])) << path;
    EXPECT_EQ(f["fishCode"], codes[type]) << path;
    const bool rightPoint = type == 1   ? path.find("/fishPorint1/") != std::string::npos ||
                                              path.find("/fishPorint2/") != std::string::npos
                            : type == 2 ? path.find("/fishPorint0/") != std::string::npos
                                        : path.find("/fishPorint3/") != std::string::npos;
    EXPECT_TRUE(rightPoint) << path;
  }
  EXPECT_GE(swimming, 2);

  const auto bubbles = objectsWith(dumpAt(15.9), "waterP(Clone)");
  ASSERT_GE(bubbles.size(), 2u);
  for (const auto& b : bubbles) {
    EXPECT_GE(b["movexValue"].get<double>(), -5.0);
    EXPECT_LE(b["movexValue"].get<double>(), 4.0);
    EXPECT_GE(b["moveyValue"].get<double>(), 30.0);
    EXPECT_LE(b["moveyValue"].get<double>(), 50.0);
    EXPECT_LE(b["position"][1].get<double>(), 700.0);
  }
}

TEST_F(FishingScenario, RowingLiftsTheFishAndAPauseLetsItSink) {
  ASSERT_EQ(run().exitCode, 0) << run().standardError;
  // Strokes at 13, 14 and 15 s, 24 a minute: the three rates sum to 72, the fish rises at 360 per second.
  const Json& rowing = dumpAt(15.9);
  EXPECT_EQ(game(rowing)["isRowing"], true);
  EXPECT_EQ(game(rowing)["veryFastRow"], true);
  // From the lower limit at 150, the first two strokes give a weak sum (24, then 48), worth 10 per
  // second from 13 to 15 s. The third brings 72, worth 360 per second for the 0.9 s up to the
  // dump: 150 + 20 + 324 = 494.
  EXPECT_NEAR(fishHeight(rowing), 150.0 + 10.0 * 2.0 + 360.0 * 0.9, 1.0);
  // Bad readings and a machine stop change nothing: the fish goes on up onto the upper limit.
  const Json& after = dumpAt(16.5);
  EXPECT_EQ(game(after)["gameStart"], true);
  EXPECT_EQ(game(after)["isRowing"], true);
  // Another 0.6 s at 360 per second would lead from about 494 to 710, so the limit has taken hold
  // and the height can be compared exactly.
  EXPECT_EQ(fishHeight(after), 600.0);
  // Three seconds after the last stroke the rowing ends and the fish sinks to the lower limit.
  const Json& rest = dumpAt(22.0);
  EXPECT_EQ(game(rest)["isRowing"], false);
  EXPECT_EQ(fishHeight(rest), 150.0);
  // The counter runs on after the rowing has ended: from the last stroke at 15 s to the dump at 22
  // s makes 7 s.
  EXPECT_NEAR(game(rest)["equalTimeflag"].get<double>(), 7.0, 2 * kFrame);
}

TEST_F(FishingScenario, EachGameEndsAfter240sWithItsScoreAndANewOneStartsFresh) {
  ASSERT_EQ(run().exitCode, 0) << run().standardError;
  // Both times lie between the end of a game and the click that leaves it: the second game opens
  // just after 259 s and so ends near 499 s, before the click at 506 s.
  for (double t : {258.0, 505.0}) {
    const Json& d = dumpAt(t);
    EXPECT_EQ(d["scene"], "boat5");
    const Json& g = game(d);
    EXPECT_EQ(g["gameStart"], false) << t;
    EXPECT_GE(g["spendTime"].get<double>(), 240.0) << t;
    EXPECT_LT(g["spendTime"].get<double>(), 240.0 + kFrame) << t;
    EXPECT_TRUE(widgetActive(d, "gameEndPanel")) << t;
    EXPECT_EQ(widgetText(d, "gameEndCode"), std::to_string(g["currentCode"].get<int>())) << t;
    EXPECT_EQ(widgetText(d, "gameTimeText"), "00:00") << t;
  }
  const Json& fresh = dumpAt(260.0);
  const Json& g = game(fresh);
  EXPECT_EQ(g["gameStart"], true);
  EXPECT_EQ(g["currentCode"], 0);
  EXPECT_EQ(g["isRowing"], false);
  // The new scene is there one frame after the click at 259 s, so at 260 s its clock has run one
  // frame less than a second. About 239.02 s remain, which the widget shows as "03:59".
  EXPECT_NEAR(g["spendTime"].get<double>(), 1.0 - kFrame, 1e-3);
  EXPECT_FALSE(widgetActive(fresh, "gameEndPanel"));
  EXPECT_EQ(widgetText(fresh, "gameTimeText"), "03:59");
  int swimming = 0;
  for (const auto& f : objectsWith(fresh, "(Clone)")) swimming += f.contains("fishType") ? 1 : 0;
  // The spawners are first called one second into a game and then wait some seconds more, so
  // nothing but the opening fish can be there yet.
  EXPECT_EQ(swimming, 1) << "only the first small fish";

  const Json& back = dumpAt(507.0);
  EXPECT_EQ(back["scene"], "loading");
  EXPECT_EQ(back["state"]["ConfigP.loadSceneName"], "Loading");
  EXPECT_EQ(back["state"]["RaceConfig.socketId"], "123");
}

}  // namespace
