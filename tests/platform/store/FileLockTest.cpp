/*
 * Checks that a lock file has one holder at a time, that the lock follows a move and ends with its
 * owner, and that a file which cannot be created is reported as a failure and not as busy.
 */
#include "platform/store/FileLock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() {
    std::string pattern = (fs::temp_directory_path() / "ridescene-lock-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~FileLockTest() override {
    // Keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(FileLockTest, OneOwnerAtATimeAndTheLockGoesWithItsOwner) {
  const fs::path file = dir_ / "store.lock";
  rs::FileLock first(file);
  ASSERT_TRUE(first.held()) << first.error();
  EXPECT_TRUE(first.error().empty());

  rs::FileLock second(file);
  EXPECT_EQ(second.state(), rs::FileLock::State::Busy);
  EXPECT_NE(second.error().find(file.string()), std::string::npos) << second.error();

  rs::FileLock moved(std::move(first));
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(first.held()) << "a moved-from lock holds nothing";
  // This temporary tries the lock while moved has it, so moving must not have released it even
  // briefly for good.
  EXPECT_EQ(rs::FileLock(file).state(), rs::FileLock::State::Busy) << "the move keeps the lock";

  // Assigning an empty lock makes moved give up the one it held, without waiting for the end of
  // the test.
  moved = rs::FileLock();
  EXPECT_TRUE(rs::FileLock(file).held()) << "released with its owner";
  EXPECT_TRUE(fs::exists(file)) << "the file stays";
}

TEST_F(FileLockTest, AFileThatCannotBeMadeFailsAtOnce) {
  std::ofstream(dir_ / "plain") << "x";
  rs::FileLock lock(dir_ / "plain" / "store.lock");
  EXPECT_EQ(lock.state(), rs::FileLock::State::Failed);
  EXPECT_NE(lock.error().find("cannot open the lock file"), std::string::npos) << lock.error();
}

}  // namespace
