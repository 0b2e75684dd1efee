// What a parsed document holds, against what the heap really handed out for it: the receive limit counts waiting
// events by it, so an estimate that strays lets a flood through or ends a quiet room.
#include "platform/net/JsonFootprint.h"

#include <malloc.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "platform/core/SceneArena.h"

namespace {

// The heap's blocks live at once while a count runs on this thread: each block as glibc lays it out, its usable
// bytes and the size word before them.
thread_local long* liveBytes = nullptr;

}  // namespace

void* operator new(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (!block) throw std::bad_alloc();
  if (liveBytes) *liveBytes += static_cast<long>(malloc_usable_size(block) + sizeof(void*));
  return block;
}
void operator delete(void* block) noexcept {
  if (block && liveBytes) *liveBytes -= static_cast<long>(malloc_usable_size(block) + sizeof(void*));
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace {

std::string riderList(int riders) {
  std::string text = R"({"raceDataList":[)";
  for (int k = 0; k < riders; ++k) {
    if (k > 0) text += ",";
    const std::string id = std::to_string(100000 + k);
    text += R"({"currentPoint":"12","playerPath":"2","socketId":"flood-)" + id + R"(","nickName":"flood rider )" + id +
            R"(","avator":"","room":"bikeRoom1","watchType":"0","gameModel":"1","speed":"21.5","distance":"3.25"})";
  }
  return text + "]}";
}

TEST(JsonFootprintTest, CountsWhatTheHeapHandsOutForEachShapeARoomSends) {
  if (rs::kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer's heap lays blocks out its own way";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"a rider list of 400", riderList(400)},
      {"a chat line of 2 kB", R"({"socketId":"flood-chat","nickName":"flood","message":")" + std::string(2000, 'x') + "\"}"},
      {"a position", R"({"socketId":"abc","speed":"21.5","distance":"3.25","currentPoint":"7"})"},
      {"numbers, booleans and nested arrays", R"([[1,2,3],[true,false,null],[[-4,5.5],{"k":[]}],"a long text of some forty bytes"])"},
  };
  for (const auto& c : cases) {
    long live = 0;
    liveBytes = &live;
    const nlohmann::json parsed = nlohmann::json::parse(c.text);
    liveBytes = nullptr;
    const std::size_t held = static_cast<std::size_t>(live) + sizeof(nlohmann::json);
    const std::size_t counted = rs::jsonFootprint(parsed);
    EXPECT_GE(counted, held * 90 / 100) << c.name << ": " << counted << " counted, " << held << " held";
    EXPECT_LE(counted, held * 110 / 100) << c.name << ": " << counted << " counted, " << held << " held";
  }
}

TEST(JsonFootprintTest, ARiderListHoldsManyTimesItsText) {
  const std::string text = riderList(200);
  const std::size_t counted = rs::jsonFootprint(nlohmann::json::parse(text));
  EXPECT_GT(counted, text.size() * 6) << "a rider list's parsed form is several times its text";
  EXPECT_EQ(rs::jsonFootprint(nlohmann::json(42)), sizeof(nlohmann::json));
}

}  // namespace
