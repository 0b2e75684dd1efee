// The scene arena: blocks of each size come back for the next block of that size and never overlap, objects and
// components live in its huge-page regions, and big blocks and many threads are served right. Under
// AddressSanitizer the arena hands everything to the general heap, and these cases have nothing to look at.
#include "platform/core/SceneArena.h"

#include <sys/mman.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace {

using rs::SceneArena;

class SceneArenaTest : public rs::test::EngineFixture {
 protected:
  void SetUp() override {
    if (!SceneArena::kInUse) GTEST_SKIP() << "built with AddressSanitizer: every block comes from the general heap";
    EngineFixture::SetUp();
  }
  static SceneArena& arena() { return SceneArena::get(); }
};

// The flags the system keeps for the mapping that holds `address`, from /proc/self/smaps ("" when none does).
std::string mappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
      continue;
    }
    if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return "";
}

TEST_F(SceneArenaTest, ABlockFreedComesBackForTheNextOfItsSizeOnly) {
  // Sizes that round to one class share freed blocks; a size of another class never gets one.
  const struct {
    std::size_t freed, asked;
    bool same;
  } cases[] = {{48, 48, true}, {33, 48, true}, {48, 64, false}, {4096, 4090, true}, {16, 1, true}};
  for (const auto& c : cases) {
    void* first = arena().allocate(c.freed);
    arena().deallocate(first, c.freed);
    void* second = arena().allocate(c.asked);
    EXPECT_EQ(first == second, c.same) << c.freed << " freed, " << c.asked << " asked";
    arena().deallocate(second, c.asked);
  }
}

TEST_F(SceneArenaTest, LiveBlocksAreAlignedInsideItsRegionsAndNeverOverlap) {
  std::vector<std::pair<char*, std::size_t>> blocks;
  for (std::size_t k = 0; k < 20000; ++k) {
    const std::size_t bytes = 1 + (k * 37) % SceneArena::kLargestBlock;
    auto* block = static_cast<char*>(arena().allocate(bytes));
    std::memset(block, static_cast<int>(k & 0xff), bytes);
    blocks.emplace_back(block, bytes);
  }
  std::sort(blocks.begin(), blocks.end());
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(blocks[i].first) % alignof(std::max_align_t), 0u);
    ASSERT_TRUE(arena().holds(blocks[i].first));
    if (i + 1 < blocks.size()) {
      ASSERT_LE(blocks[i].first + blocks[i].second, blocks[i + 1].first) << "overlap";
    }
  }
  // 20,000 blocks of 2 KiB on average fill about 20 regions; the arena must have taken them whole and aligned.
  EXPECT_GE(arena().reservedBytes(), std::size_t{40} << 20);
  for (auto& [block, bytes] : blocks) arena().deallocate(block, bytes);
}

TEST_F(SceneArenaTest, ObjectsAndComponentsLiveInRegionsAskedForHugePages) {
  auto& object = rs::SceneObject::create("rider");
  auto& probe = object.addComponent<rs::test::Probe>();
  EXPECT_TRUE(arena().holds(&object));
  EXPECT_TRUE(arena().holds(&probe));
  const auto region = reinterpret_cast<std::uintptr_t>(&object) / SceneArena::kRegionBytes * SceneArena::kRegionBytes;
  const std::string flags = mappingFlags(reinterpret_cast<const void*>(region));
  ASSERT_FALSE(flags.empty()) << "no mapping holds the region";
#ifdef MADV_HUGEPAGE
  EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
#endif
}

TEST_F(SceneArenaTest, BigBlocksComeFromTheGeneralHeap) {
  void* big = arena().allocate(SceneArena::kLargestBlock + 1);
  EXPECT_FALSE(arena().holds(big));
  std::memset(big, 1, SceneArena::kLargestBlock + 1);
  arena().deallocate(big, SceneArena::kLargestBlock + 1);
}

TEST_F(SceneArenaTest, ThreadsAllocatingAndFreeingAtOnceGetBlocksOfTheirOwn) {
  constexpr int kThreads = 4;
  constexpr int kBlocks = 5000;
  std::vector<std::vector<void*>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&kept, t] {
      for (int k = 0; k < kBlocks; ++k) {
        void* block = SceneArena::get().allocate(64);
        std::memset(block, t, 64);
        if (k % 2) {
          SceneArena::get().deallocate(block, 64);
        } else {
          kept[static_cast<std::size_t>(t)].push_back(block);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<void*> distinct;
  for (int t = 0; t < kThreads; ++t) {
    for (void* block : kept[static_cast<std::size_t>(t)]) {
      EXPECT_EQ(*static_cast<unsigned char*>(block), t) << "another thread wrote into a block it was not given";
      distinct.insert(block);
    }
  }
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kThreads * kBlocks / 2));
  for (void* block : distinct) SceneArena::get().deallocate(block, 64);
}

}  // namespace
