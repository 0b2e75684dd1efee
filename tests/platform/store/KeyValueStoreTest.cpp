/*
 * Checks the key-value layer on top of a file-backed database: exact texts, replacing and
 * deleting, and what remains after a killed process or a full disk. The fixture owns both objects
 * and can reopen them, so a test can tell what reached the file from what was merely held by the
 * open connection. Error log lines are collected along the way, to show that normal use is silent
 * and that a failed write is reported.
 */
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/Database.h"

namespace fs = std::filesystem;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  KeyValueStoreTest() {
    std::string pattern = (fs::temp_directory_path() / "ridescene-kv-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
    logId_ = rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
      if (kind == rs::LogKind::Error) errors_.push_back(line);
    });
    reopen();
  }
  ~KeyValueStoreTest() override {
    // The store works through the database, so it goes first. The receiver is removed after both,
    // so errors logged while closing still reach errors_.
    kv_.reset();
    db_.reset();
    rs::Log::removeReceiver(logId_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  void reopen() {
    // Both old objects must be gone before the new database opens: while the old one owns the
    // file, another would run in memory and find none of the stored keys.
    kv_.reset();
    db_.reset();
    db_ = std::make_unique<rs::Database>(rs::Database::fileIn(dir_));
    kv_ = std::make_unique<rs::KeyValueStore>(*db_);
  }

  fs::path dir_;
  std::vector<std::string> errors_;
  std::unique_ptr<rs::Database> db_;
  std::unique_ptr<rs::KeyValueStore> kv_;

 private:
  int logId_ = 0;
};

TEST_F(KeyValueStoreTest, TextsRoundTripByteExactAcrossReopen) {
  // Covers an empty text, multi-byte characters, a zero byte with an invalid UTF-8 byte, and 1 MiB
  // of data that spans many pages.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"startTime", "2024-05-01 07:30:00"},
      {"empty", ""},
      {"chinese", "不足500M，不保存当前记录"},
      {"bytes", std::string("a\0b\xfe", 4)},
      {"long", std::string(1 << 20, 'p')},
  };
  for (const auto& [key, value] : cases) ASSERT_TRUE(kv_->setString(key, value)) << key;
  reopen();
  ASSERT_TRUE(db_->persistent());
  for (const auto& [key, value] : cases) {
    EXPECT_TRUE(kv_->hasKey(key)) << key;
    EXPECT_EQ(kv_->getString(key, "default"), value) << key;
  }
  EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, SetReplacesDeleteRemovesAndMissingKeysGiveTheDefault) {
  EXPECT_FALSE(kv_->hasKey("maxHeart"));
  EXPECT_EQ(kv_->getString("maxHeart", "none"), "none");
  EXPECT_EQ(kv_->getString("maxHeart"), "");
  ASSERT_TRUE(kv_->setString("maxHeart", "120"));
  ASSERT_TRUE(kv_->setString("maxHeart", "51"));
  EXPECT_EQ(kv_->getString("maxHeart", "none"), "51");
  ASSERT_TRUE(kv_->setString("heartList", "90,100"));

  EXPECT_TRUE(kv_->deleteKey("maxHeart"));
  // Deleting a key that is already gone counts as success.
  EXPECT_TRUE(kv_->deleteKey("maxHeart"));
  EXPECT_FALSE(kv_->hasKey("maxHeart"));
  EXPECT_TRUE(kv_->hasKey("heartList"));

  ASSERT_TRUE(kv_->setString("turns", "12"));
  EXPECT_TRUE(kv_->deleteAll());
  reopen();
  EXPECT_FALSE(kv_->hasKey("heartList"));
  EXPECT_FALSE(kv_->hasKey("turns"));
}

TEST_F(KeyValueStoreTest, CommittedWriteSurvivesAKilledProcess) {
  // Closed before the fork because a SQLite connection must not be carried into a child process,
  // and because the child has to own the file itself.
  kv_.reset();
  db_.reset();
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    rs::Database db(rs::Database::fileIn(dir_));
    const bool stored = rs::KeyValueStore(db).setString("startTime", "2024-05-01 07:30:00");
    // Killed with the connection open: no close, no checkpoint, no destructor.
    if (stored) kill(getpid(), SIGKILL);
    // Reached only if the write failed or the signal did not end the process. _exit skips the test
    // framework's cleanup in the child, and the normal exit makes the parent's WIFSIGNALED check
    // fail.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child failed to store";
  reopen();
  EXPECT_EQ(kv_->getString("startTime"), "2024-05-01 07:30:00");
}

TEST_F(KeyValueStoreTest, FullDiskFailsTheWriteKeepsTheOldTextAndLogs) {
  ASSERT_TRUE(kv_->setString("paceList", "1.0"));
  // The file may not grow past its present size.
  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1"));
  const std::string big(256 * 1024, 'x');
  EXPECT_FALSE(kv_->setString("paceList", big));
  EXPECT_EQ(kv_->getString("paceList"), "1.0");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("数据库操作失败: "), std::string::npos);
  // The value is made only of "x", so this shows that the logged line does not include the text
  // being stored.
  EXPECT_EQ(errors_[0].find("xxxx"), std::string::npos);

  // With room again the same write succeeds, so the earlier failure did not leave the connection
  // stuck.
  ASSERT_TRUE(db_->exec("PRAGMA max_page_count = 1000000"));
  EXPECT_TRUE(kv_->setString("paceList", big));
}

}  // namespace
