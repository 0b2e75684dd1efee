/*
 * Checks the nickname and picture lists that are read from text assets: their sizes, the form of
 * their entries, and what the loader does with carriage returns, blank lines and a missing file.
 * The fixture points the shared TextAsset root at the project's data folder and gathers error
 * lines through a log receiver. Two tests then move the root to a temporary path of their own.
 */
#include "bridge/NameLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/TextAsset.h"
#include "platform/media/Texture.h"

namespace fs = std::filesystem;

namespace {

// Strict UTF-8: no stray continuation bytes, no overlong forms, no surrogates.
bool isUtf8(const std::string& text) {
  // Each pass of the loop reads one character: the lead byte tells how many continuation bytes
  // follow, these add six bits each, and the finished code is checked for its range.
  std::size_t i = 0;
  while (i < text.size()) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned int code = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, code = lead & 0x07;
    } else {
      return false;
    }
    // `i + extra` is the index of the last continuation byte, so a character cut off by the end of
    // the text is refused before anything is read past it.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      // For E5 B0 8F the lead gives 5, then 5 * 64 + 0x30 = 0x170, then 0x170 * 64 + 0x0F =
      // 0x5C0F, which is 小.
      code = (code << 6) | (next & 0x3F);
    }
    // The smallest code that needs each number of continuation bytes. C0 80 decodes to 0 with one
    // such byte, below 0x80, and is refused as overlong.
    const unsigned int least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

std::size_t distinct(const std::vector<std::string>& list) { return std::set<std::string>(list.begin(), list.end()).size(); }

class NameListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rs::TextAsset::setRoot(std::string(RIDESCENE_SOURCE_ROOT) + "/data");
    // The receiver captures `this`, so TearDown has to remove it before the fixture is gone.
    receiver_ = rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
      if (kind == rs::LogKind::Error) errors_.push_back(line);
    });
  }
  void TearDown() override {
    rs::Log::removeReceiver(receiver_);
    rs::TextAsset::setRoot("");
  }
  int receiver_ = 0;
  std::vector<std::string> errors_;
};

TEST_F(NameListsTest, NicknameListsHaveTheirCountsAndKind) {
  struct Case {
    const char* name;
    std::function<std::vector<std::string>()> load;
    std::size_t count;
    // Repeats in the shipped lists are expected and pinned: 73 different names among 74, and 71
    // among 74.
    std::size_t distinctCount;
  };
  const Case cases[] = {{"NetNPCNames", netNpcNames, 74, 73}, {"NPCNames", npcNames, 74, 71}};
  for (const Case& c : cases) {
    const std::vector<std::string> names = c.load();
    EXPECT_EQ(names.size(), c.count) << c.name;
    EXPECT_EQ(distinct(names), c.distinctCount) << c.name;
    // A name counts as Latin when each of its bytes is below 0x80; one byte above that puts it
    // with the Chinese names.
    const auto latin = std::count_if(names.begin(), names.end(), [](const std::string& n) {
      return std::all_of(n.begin(), n.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    });
    EXPECT_GE(latin, 10) << c.name << ": Latin nicknames";
    EXPECT_GE(static_cast<long>(names.size()) - latin, 10) << c.name << ": Chinese nicknames";
    for (const std::string& n : names) {
      EXPECT_TRUE(isUtf8(n)) << c.name;
      EXPECT_EQ(n.find_first_of("\r\n\t,"), std::string::npos) << c.name << ": " << n;
      EXPECT_TRUE(n.front() != ' ' && n.back() != ' ') << c.name << ": " << n;
    }
  }
  EXPECT_TRUE(errors_.empty());
}

// The computer riders' pictures ship in the data folder, so a ride without internet shows them and logs nothing.
TEST_F(NameListsTest, AvatarsArePicturesShippedInTheDataFolder) {
  const std::vector<std::string> paths = netNpcAvatars();
  ASSERT_EQ(paths.size(), 32u);
  EXPECT_EQ(distinct(paths), 32u);
  for (const std::string& path : paths) {
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    EXPECT_EQ(path.rfind("Avatars/", 0), 0u) << path;
    EXPECT_EQ(path.find_first_of(" ?#\r"), std::string::npos) << path;  // the download appends its own query
    const std::optional<std::string> bytes = rs::TextAsset::load(path);
    // Fatal on a missing picture, since the next check dereferences `bytes`.
    ASSERT_TRUE(bytes) << path;
    std::string error;
    EXPECT_TRUE(rs::Texture::decode(*bytes, &error)) << path << ": " << error;
  }
}

TEST_F(NameListsTest, EachCallGivesAFreshFullCopy) {
  std::vector<std::string> pool = netNpcNames();
  // Taking ten names out of one result must not shorten what the next call returns.
  pool.erase(pool.begin(), pool.begin() + 10);
  EXPECT_EQ(netNpcNames().size(), 74u);
}

TEST_F(NameListsTest, LinesWithCarriageReturnsAndBlankLines) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("rs_names_" + std::to_string(::getpid()));
  fs::create_directories(root / "Names");
  // The text opens with a blank line, has two more before the last name and ends without a line
  // break. Just the three names may remain, with the space inside "Amy Lee" kept.
  std::ofstream(root / "Names" / "List.txt", std::ios::binary) << "\r\n小明\r\nAmy Lee\r\n\r\n\n阿飞";
  rs::TextAsset::setRoot(root.string());
  EXPECT_EQ(loadNameList("Names/List"), (std::vector<std::string>{"小明", "Amy Lee", "阿飞"}));
  fs::remove_all(root);
}

TEST_F(NameListsTest, MissingListIsLoggedAndEmpty) {
  rs::TextAsset::setRoot((fs::temp_directory_path() / "rs_names_absent").string());
  EXPECT_TRUE(netNpcNames().empty());
  EXPECT_TRUE(npcNames().empty());
  EXPECT_TRUE(netNpcAvatars().empty());
  // One error for each list, in the order of the calls, so the first names the list behind
  // netNpcNames.
  ASSERT_EQ(errors_.size(), 3u);
  EXPECT_NE(errors_[0].find("Names/NetNPCNames"), std::string::npos) << errors_[0];
}

}  // namespace
