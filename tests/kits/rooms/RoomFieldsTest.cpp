// Reading incoming fields: texts, numbers and flags as the server may write them, and the failures that end a
// handler (missing keys, wrong types, "data" that is not array JSON).
#include "kits/rooms/RoomFields.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// These tests run one JSON object, kData, through the RoomFields readers: the first takes readable
// values in each form, the second collects the reads that must throw. A value may come as text or
// as its own JSON type, so "21.5" and 7 both pass through text() and the number readers.
const nlohmann::json kData = nlohmann::json::parse(R"({
  "s": "21.5", "i": 7, "f": 2.5, "yes": true, "no": false, "word": "TRUE", "neg": "-3", "bad": "3x", "null": null,
  "obj": {}, "arr": [1, 2], "data": "[{\"roomName\":\"r1\"},{\"roomName\":\"r2\"}]", "empty": ""
})");

TEST(RoomFieldsTest, ReadsTextsNumbersAndFlagsAsTheServerWritesThem) {
  EXPECT_EQ(RoomFields::text(kData, "s"), "21.5");
  EXPECT_EQ(RoomFields::text(kData, "i"), "7");
  EXPECT_EQ(RoomFields::text(kData, "yes"), "true");
  EXPECT_DOUBLE_EQ(RoomFields::number(kData, "s"), 21.5);
  EXPECT_DOUBLE_EQ(RoomFields::number(kData, "f"), 2.5);
  EXPECT_EQ(RoomFields::integer(kData, "i"), 7);
  EXPECT_EQ(RoomFields::integer(kData, "neg"), -3);
  EXPECT_TRUE(RoomFields::flag(kData, "yes"));
  EXPECT_FALSE(RoomFields::flag(kData, "no"));
  EXPECT_TRUE(RoomFields::flag(kData, "word")) << "flags compare without case";
  EXPECT_EQ(RoomFields::array(kData, "arr").size(), 2u);
  // Here "data" is itself a text that has to be parsed a second time before its two rooms can be
  // indexed.
  const nlohmann::json rooms = RoomFields::dataArray(kData);
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[1]["roomName"], "r2");
}

TEST(RoomFieldsTest, AMissingKeyOrAWrongTypeFailsTheReadNamingTheKey) {
  // True only when the read throws a std::runtime_error whose message contains the key. A read
  // that returns gives false, and any other exception type escapes and fails the test.
  const auto fails = [](auto read, const char* key) {
    try {
      read();
    } catch (const std::runtime_error& e) {
      return std::string(e.what()).find(key) != std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(fails([] { RoomFields::text(kData, "missing"); }, "missing"));
  EXPECT_TRUE(fails([] { RoomFields::text(kData, "null"); }, "null"));
  EXPECT_TRUE(fails([] { RoomFields::text(kData, "obj"); }, "obj"));
  EXPECT_TRUE(fails([] { RoomFields::text(nlohmann::json::array(), "s"); }, "s"));
  EXPECT_TRUE(fails([] { RoomFields::integer(kData, "bad"); }, "bad"));
  // "21.5" passes number() above but is no whole number, so integer() refuses it rather than
  // cutting it to 21.
  EXPECT_TRUE(fails([] { RoomFields::integer(kData, "s"); }, "s"));
  EXPECT_TRUE(fails([] { RoomFields::number(kData, "empty"); }, "empty"));
  EXPECT_TRUE(fails([] { RoomFields::flag(kData, "s"); }, "s"));
  // array() wants a real JSON array and refuses the text of one; dataArray() is the reverse.
  EXPECT_TRUE(fails([] { RoomFields::array(kData, "data"); }, "data"));
  EXPECT_TRUE(fails([] { RoomFields::dataArray(nlohmann::json{{"data", "not json"}}); }, "data"));
  EXPECT_TRUE(fails([] { RoomFields::dataArray(nlohmann::json{{"data", R"({"a":1})"}}); }, "data"));
  EXPECT_TRUE(fails([] { RoomFields::dataArray(nlohmann::json{{"data", nlohmann::json::array()}}); }, "data"))
      << "a real array where the text of one belongs";
}

}  // namespace
