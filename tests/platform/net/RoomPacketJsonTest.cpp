// The room packets' JSON parse against the general parser it stands in for: on every document, well-formed or not,
// both must give the same verdict and the same value down to each number's type (a signed 0 and an unsigned 0
// compare equal in nlohmann, so equality alone would let a wrong type through). The comparison recurses, so the
// deepest documents here stay a few hundred levels deep.
#include "platform/net/RoomPacketJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace rs {
namespace {

using Json = nlohmann::json;

// Empty when `a` and `b` are the same value with the same types throughout; otherwise where they part.
std::string difference(const Json& a, const Json& b, const std::string& where = "$") {
  if (a.type() != b.type()) return where + ": " + a.type_name() + " against " + b.type_name();
  if (a.is_object()) {
    if (a.size() != b.size()) return where + ": " + std::to_string(a.size()) + " members against " +
                                     std::to_string(b.size());
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib) {
      if (ia.key() != ib.key()) return where + ": key " + ia.key() + " against " + ib.key();
      const std::string inner = difference(ia.value(), ib.value(), where + "." + ia.key());
      if (!inner.empty()) return inner;
    }
    return {};
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return where + ": " + std::to_string(a.size()) + " items against " +
                                     std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      const std::string inner = difference(a[i], b[i], where + "[" + std::to_string(i) + "]");
      if (!inner.empty()) return inner;
    }
    return {};
  }
  if (a.is_discarded()) return {};
  return a == b ? std::string() : where + ": " + a.dump() + " against " + b.dump();
}

void expectAsTheGeneralParser(const std::string& text) {
  const Json general = Json::parse(text, nullptr, false);
  const Json ours = parseRoomJson(text);
  EXPECT_EQ(difference(ours, general, "$"), "") << "document: " << testing::PrintToString(text);
}

TEST(RoomPacketJsonTest, GivesTheGeneralParsersValueOrVerdict) {
  const std::vector<std::string> documents = {
      // What room servers send.
      R"(["sendPlayerTransform",{"socketId":"AbC","speed":"21.5","distance":"3.25","playerPath":"2"}])",
      R"(["raceChat",{"nickName":"骑行者小王","message":"冲鸭 🚴"}])",
      R"(["obtainPlayerTransform",{"data":"[{\"socketId\":\"a\",\"speed\":\"1\"}]"}])",
      R"(["raceDataList",{"raceDataList":[{"rank":1,"time":-3},{"rank":2,"ok":true,"gone":null}]}])",
      R"({"sid":"s","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})",
      // Whitespace, emptiness, repetition.
      " \t\r\n[ 1 , { } , [ ] , \"\" ] \n", "{}", "[]", "\"\"", "0", "true", "false", "null",
      R"({"k":"first","k":"last"})", R"({"k":{"deep":1},"k":[2]})", R"({"b":1,"a":2,"":3})",
      // Numbers at and past the 64-bit edges, the signs of zero, and what is read by the general parser only.
      "18446744073709551615", "18446744073709551616", "9223372036854775807", "-9223372036854775808",
      "-9223372036854775809", "-0", "[0,-0,1,-1]", "1.5", "-0.0", "1e2", "1E-2", "1e400", "1e-400", "[1.0,2]",
      // Escapes: every short one, the basic plane, a NUL, surrogate pairs, broken and lone surrogates.
      R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u4e2d\uFFFF")", R"("a\u0000b")", R"("\ud83d\ude80")",
      R"("\ud83d")", R"("\ude80")", R"("\ud83dx")", R"("\u12")", R"("\u12G4")", R"("\x")", R"("\)",
      // UTF-8: every lead byte range, overlong forms, surrogates, past U+10FFFF, cut sequences.
      "\"\xC2\x80\xDF\xBF\"", "\"\xE0\xA0\x80\xED\x9F\xBF\xEF\xBF\xBF\"", "\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"",
      "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x9F\xBF\"", "\"\xED\xA0\x80\"", "\"\xF0\x8F\xBF\xBF\"",
      "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\x80\"", "\"\xE4\xB8\"", "\"\xF0\x90\x80",
      "\"\x7F\"", "\"tab\there\"", "\"line\nbreak\"", std::string("\"a\0b\"", 5),
      // Not JSON.
      "", " ", "[", "]", "{", "[1,]", "[,1]", "{\"a\"}", "{\"a\":}", "{\"a\":1,}", "{a:1}", "{'a':1}", "['a']",
      "01", "-", "-01", "+1", ".5", "1.", "1e", "0x10", "tru", "truex", "nul", "NaN", "Infinity", "[1 2]",
      "\"open", "[\"a\"", "{\"a\":1", "1 2", "[1]x", "[1] ]", std::string("[1]\0", 4), std::string("[1,\0]", 5),
      "/* c */ 1", "[1] // c",
      // A byte-order mark, whole and cut.
      "\xEF\xBB\xBF[1]", "\xEF\xBB[1]", "\xEF\xBB\xBF",
      // Nesting up to and past where the general parser takes over.
      std::string(64, '[') + std::string(64, ']'), std::string(65, '[') + std::string(65, ']'),
      std::string(300, '[') + std::string(300, ']'), std::string(300, '['),
  };
  for (const std::string& text : documents) expectAsTheGeneralParser(text);
}

// Documents cut, spliced and scribbled on: the hostile server's inputs, many more than a table holds. The seed is
// fixed so that a failure comes back on every run.
TEST(RoomPacketJsonTest, GivesTheGeneralParsersAnswerOnDamagedDocuments) {
  const std::vector<std::string> seeds = {
      R"(["sendPlayerTransform",{"socketId":"AbC","speed":"21.5","nickName":"小王"}])",
      R"(["x",{"a":[1,-2,{"b":null,"c":true}],"d":"\u00e9\n\"q\"","e":18446744073709551615}])",
      R"({"list":[{"id":"1","v":[]},{"id":"2","v":[false,0]}],"s":"\ud83d\ude80"})",
  };
  static constexpr char kBytes[] = "{}[],:\"\\-0123456789.eEtrufalsn u\xC2\xE0\xED\xF0\xF4\x80\xBF\x9F\x00\t\n";
  const std::string alphabet(kBytes, sizeof kBytes - 1);
  std::mt19937 random(20240611);
  const auto below = [&random](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[below(seeds.size())];
    const std::size_t edits = 1 + below(4);
    for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = below(text.size());
      const char c = alphabet[below(alphabet.size())];
      switch (below(4)) {
        case 0: text[at] = c; break;
        case 1: text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c); break;
        case 2: text.erase(at, 1 + below(3)); break;
        default: text.resize(at); break;
      }
    }
    expectAsTheGeneralParser(text);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rs
