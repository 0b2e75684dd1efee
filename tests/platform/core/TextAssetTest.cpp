/*
 * Checks how a resource path becomes file contents below a settable root: bytes come back
 * unchanged, a path without an extension gets .txt, and a path that leads out of the root gives
 * nothing. The root is static state of the class, so the fixture points it at a folder named after
 * the process id before each test and empties it again before deleting that folder. Tests write
 * their files below root_ first, then ask for them by relative path.
 */
#include "platform/core/TextAsset.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A data folder of its own below the system's temporary folder, with one file beside it (outside).
class TextAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("rs_textasset_" + std::to_string(::getpid()));
    root_ = base_ / "data";
    fs::create_directories(root_);
    writeFile(base_ / "secret.txt", "outside");
    rs::TextAsset::setRoot(root_.string());
  }
  void TearDown() override {
    rs::TextAsset::setRoot("");
    fs::remove_all(base_);
  }
  fs::path base_;
  fs::path root_;
};

TEST_F(TextAssetTest, ReadsResourceBytesUnchanged) {
  // CRLF would show newline conversion, the two high bytes are not valid UTF-8, and the NUL is
  // appended as a char because a NUL inside the literal would end the string there.
  const std::string bytes = std::string("Id,Name\r\n1,\xff\xfe") + '\0' + "tail\r\n";
  writeFile(root_ / "Data" / "Table.txt", bytes);
  EXPECT_EQ(rs::TextAsset::load("Data/Table"), bytes);
}

TEST_F(TextAssetTest, PathWithExtensionIsUsedAsItStands) {
  writeFile(root_ / "Songs" / "list.json", "[]");
  // A decoy that would be read if .txt were added to a path that already has an extension.
  writeFile(root_ / "Songs" / "list.json.txt", "wrong");
  EXPECT_EQ(rs::TextAsset::load("Songs/list.json"), "[]");
  EXPECT_EQ(rs::TextAsset::resolve("Songs/list.json"), (root_ / "Songs" / "list.json").string());
  EXPECT_EQ(rs::TextAsset::resolve("Data/RoadData"), (root_ / "Data" / "RoadData.txt").string());
}

TEST_F(TextAssetTest, MissingFileOrFolderGivesNothing) {
  // A folder bearing the exact name the path resolves to, so an existence check alone would not be
  // enough.
  fs::create_directories(root_ / "Data" / "Folder.txt");
  EXPECT_FALSE(rs::TextAsset::load("Data/Nothing"));
  EXPECT_FALSE(rs::TextAsset::load("Data/Folder"));
}

TEST_F(TextAssetTest, RefusesPathsThatLeaveTheDataFolder) {
  // Each refused path names a file that exists, so only the refusal keeps it from being read.
  writeFile(root_ / "secret", "cut short at the NUL");
  const std::string absolute = (base_ / "secret").string();
  const std::string cases[] = {"../secret", "Data/../../secret", "..", absolute, "", std::string("secret\0x", 8)};
  for (const std::string& path : cases) {
    EXPECT_FALSE(rs::TextAsset::load(path)) << path;
    EXPECT_FALSE(rs::TextAsset::resolve(path)) << path;
  }
}

TEST_F(TextAssetTest, DotsInsideANameAreNotAParentStep) {
  writeFile(root_ / "Data" / "..notes" / "a.txt", "ok");
  EXPECT_EQ(rs::TextAsset::load("Data/..notes/a"), "ok");
}

TEST_F(TextAssetTest, RootWithTrailingSlashAndEmptyRoot) {
  writeFile(root_ / "Names" / "List.txt", "x");
  rs::TextAsset::setRoot(root_.string() + "/");
  EXPECT_EQ(rs::TextAsset::load("Names/List"), "x");

  // An empty root reads below the current working folder.
  const fs::path before = fs::current_path();
  // The working folder belongs to the whole process and TearDown deletes this one, so it is put
  // back before the result is compared.
  fs::current_path(root_);
  rs::TextAsset::setRoot("");
  const auto loaded = rs::TextAsset::load("Names/List");
  fs::current_path(before);
  EXPECT_EQ(loaded, "x");
}

}  // namespace
