/*
 * Exercises the SQLite store against real files in a throwaway folder: its settings, single
 * ownership, statements, transactions and log folding, then what it does with files it cannot use.
 * A fixture gives each test a fresh folder and a collector of error log lines, so a test can check
 * both what the database did and what it reported. The failure tests run from tables of cases: a
 * case's function prepares the path, the test opens it, and the expectations are shared by the
 * whole table. Two outcomes are kept apart: a corrupt file is moved aside and replaced by a
 * persistent store, while a locked, newer or unreachable one leaves the run in memory.
 */
#include "platform/store/Database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the unique name over the six X characters, so the pattern has to be a
    // writable string and not a literal.
    std::string pattern = (fs::temp_directory_path() / "ridescene-db-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which from a
    // destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class ErrorLines {
 public:
  ErrorLines() {
    // The receiver captures this object's address, so it has to be removed before the object dies;
    // the destructor does that through id_.
    id_ = rs::Log::addReceiver([this](const std::string& line, const std::string&, rs::LogKind kind) {
      if (kind == rs::LogKind::Error) lines.push_back(line);
    });
  }
  ~ErrorLines() { rs::Log::removeReceiver(id_); }
  bool contains(const std::string& part) const {
    for (const auto& line : lines) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> lines;

 private:
  int id_ = 0;
};

// Reads in binary so that stores can be compared byte for byte. A file that cannot be opened gives
// an empty string.
std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string pragma(rs::Database& db, const std::string& name) {
  auto statement = db.prepare("PRAGMA " + name);
  return statement.step() ? statement.columnText(0) : "<none>";
}

// A second connection of our own, as another process holding the file would have.
class OtherConnection {
 public:
  explicit OtherConnection(const fs::path& file) { sqlite3_open(file.string().c_str(), &db_); }
  // Closing rolls back a transaction that is still open, so destroying this object also releases
  // the locks taken through exec.
  ~OtherConnection() { sqlite3_close(db_); }
  int exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

class DatabaseTest : public ::testing::Test {
 protected:
  fs::path file() const { return rs::Database::fileIn(dir_.path()); }

  // The tests keep their databases as locals of the test body, which are closed before the
  // fixture's members are destroyed. The folder is therefore removed only after the store in it is
  // closed.
  TempDir dir_;
  ErrorLines errors_;
};

TEST_F(DatabaseTest, OpensTheFileWithDurableSettings) {
  rs::Database db(file());
  ASSERT_TRUE(db.persistent());
  EXPECT_EQ(file(), dir_.path() / "ridescene.db");
  EXPECT_TRUE(fs::exists(file()));
  EXPECT_EQ(pragma(db, "journal_mode"), "wal");
  EXPECT_EQ(pragma(db, "synchronous"), "2");  // FULL
  EXPECT_EQ(pragma(db, "busy_timeout"), std::to_string(rs::Database::busyTimeoutMs));
  EXPECT_EQ(pragma(db, "user_version"), std::to_string(rs::Database::schemaVersion));
  EXPECT_EQ(pragma(db, "foreign_keys"), "1");
  EXPECT_TRUE(errors_.lines.empty());
}

TEST_F(DatabaseTest, OneDatabaseAtATimeOwnsTheFileAndTheOtherRunsInMemory) {
  auto owner = std::make_unique<rs::Database>(file());
  ASSERT_TRUE(owner->persistent());
  ASSERT_TRUE(rs::KeyValueStore(*owner).setString("owner", "first"));
  {
    rs::Database other(file());
    EXPECT_FALSE(other.persistent());
    EXPECT_TRUE(errors_.contains("数据库无法使用，本次运行改用内存: " + file().string() +
                                 ": the store is in use by another module"));
    // The fallback starts empty: it does not show a copy of what the owner stored.
    EXPECT_FALSE(rs::KeyValueStore(other).hasKey("owner"));
  }
  EXPECT_TRUE(rs::KeyValueStore(*owner).setString("owner", "still first")) << "the other leaves the file alone";
  // The owner must be gone before the next database opens, or that one would fall back to memory
  // as well.
  owner.reset();

  rs::Database next(file());
  EXPECT_TRUE(next.persistent()) << "the lock goes with its owner";
  EXPECT_EQ(rs::KeyValueStore(next).getString("owner"), "still first");
  // The lock file outlives its owners, so its presence alone does not mean that the store is in
  // use.
  EXPECT_TRUE(fs::exists(rs::Database::lockFileOf(file())));
}

TEST_F(DatabaseTest, CreatesAMissingDataFolder) {
  rs::Database db(rs::Database::fileIn(dir_.path() / "a" / "b"));
  EXPECT_TRUE(db.persistent());
  EXPECT_TRUE(fs::exists(dir_.path() / "a" / "b" / "ridescene.db"));
}

TEST_F(DatabaseTest, StatementsBindAndReadBackBytesExactly) {
  rs::Database db;
  ASSERT_TRUE(db.exec("CREATE TABLE t (a TEXT, b INTEGER)"));
  // The length is given because the text holds a zero byte: built from the literal alone, the
  // string would stop after "x".
  const std::string bytes("x\0y\xff", 4);
  auto insert = db.prepare("INSERT INTO t VALUES (?1, ?2)");
  for (const std::string& text : {std::string(), bytes}) {
    // SQLite refuses new bindings on a statement that has been stepped until it is reset, so the
    // second round depends on this call.
    ASSERT_TRUE(insert.reset());
    ASSERT_TRUE(insert.bind(1, text));
    // 2 to the power 40 does not fit in 32 bits, so a value narrowed on the way in or out would
    // show.
    ASSERT_TRUE(insert.bind(2, std::int64_t{1} << 40));
    ASSERT_TRUE(insert.run());
  }
  auto select = db.prepare("SELECT a, b, a IS NULL FROM t ORDER BY rowid");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.columnText(0), "");
  EXPECT_EQ(select.columnInt(2), 0) << "an empty text must not be stored as NULL";
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.columnText(0), bytes);
  EXPECT_EQ(select.columnInt(1), std::int64_t{1} << 40);
  // step() gives false both at the end of the rows and on an error; failed() tells the two apart.
  EXPECT_FALSE(select.step());
  EXPECT_FALSE(select.failed());
}

TEST_F(DatabaseTest, BadStatementsAreLoggedAndReportedFalse) {
  rs::Database db;
  EXPECT_FALSE(db.exec("NOT SQL"));
  auto bad = db.prepare("SELECT * FROM missing");
  EXPECT_FALSE(bad.valid());
  EXPECT_FALSE(bad.bind(1, "x"));
  EXPECT_FALSE(bad.run());
  ASSERT_TRUE(db.exec("CREATE TABLE t (a TEXT NOT NULL)"));
  auto insertNull = db.prepare("INSERT INTO t VALUES (NULL)");
  EXPECT_FALSE(insertNull.run());
  EXPECT_TRUE(insertNull.failed());
  // Five calls go wrong but three lines are expected: for the bad exec, the bad prepare and the
  // refused NULL. Using the invalid statement returns false without adding a line.
  EXPECT_EQ(errors_.lines.size(), 3u);
  EXPECT_TRUE(errors_.contains("数据库操作失败: "));
}

TEST_F(DatabaseTest, ADeferredTransactionLowersTheSyncForItsOwnCommitOnly) {
  {
    rs::Database db(file());
    ASSERT_TRUE(db.exec("CREATE TABLE t (a INTEGER)"));
    {
      rs::Database::Transaction deferred(db, rs::Database::Durability::Deferred);
      ASSERT_TRUE(deferred.active());
      EXPECT_EQ(pragma(db, "synchronous"), "1");  // NORMAL
      ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1)"));
      EXPECT_TRUE(deferred.commit());
    }
    EXPECT_EQ(pragma(db, "synchronous"), "2");
    {
      // Left without a commit on purpose: the end of the block has to undo the insert and also
      // restore the sync setting.
      rs::Database::Transaction rolledBack(db, rs::Database::Durability::Deferred);
      ASSERT_TRUE(db.exec("INSERT INTO t VALUES (2)"));
    }
    EXPECT_EQ(pragma(db, "synchronous"), "2") << "a transaction that did not commit gives the full sync back too";
  }
  // Opened only after the first database has left its block, since one database at a time owns the
  // file. The result "1" shows that the first insert reached the file and the second did not; with
  // both it would be "1,2".
  rs::Database reopened(file());
  auto select = reopened.prepare("SELECT group_concat(a) FROM t");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.columnText(0), "1");
}

TEST_F(DatabaseTest, TheLogIsFoldedIntoTheFileByTheDatabasesOwnThread) {
  rs::Database db(file());
  ASSERT_TRUE(db.exec("CREATE TABLE t (b BLOB)"));
  const auto before = fs::file_size(file());
  // Each commit adds two pages or more to the log: past foldPages a fold starts.
  for (int i = 0; i < rs::Database::foldPages; ++i) {
    rs::Database::Transaction transaction(db, rs::Database::Durability::Deferred);
    // A blob of 5000 bytes does not fit in a 4096-byte page, so each row needs an overflow page
    // besides its place in the table.
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (randomblob(5000))"));
    ASSERT_TRUE(transaction.commit());
  }
  // A fold copies the log as it stood when the fold began, and on a loaded machine the commits can outrun it: once
  // it has ended, one more commit starts the fold of the rest.
  db.waitForFold();
  ASSERT_TRUE(db.exec("INSERT INTO t VALUES (randomblob(10))"));
  db.waitForFold();
  // The pages reached the store file; a commit did none of that folding itself, as SQLite's own would have.
  EXPECT_GT(fs::file_size(file()), before + 500u * 4096u);
  EXPECT_TRUE(errors_.lines.empty()) << ::testing::PrintToString(errors_.lines);
}

// Commits that leave a fold the time to end, as a ride's ten seconds between checkpoints do: once a fold has copied
// the whole log, the next commit writes the log from its beginning again, so it never grows much past foldPages.
TEST_F(DatabaseTest, TheLogStaysBoundedWhenEachFoldCanEnd) {
  rs::Database db(file());
  ASSERT_TRUE(db.exec("CREATE TABLE t (b BLOB)"));
  const auto pageBytes = std::stoul(pragma(db, "page_size"));
  // Each commit adds two pages or more: this is several times foldPages in all.
  for (int i = 0; i < 2 * rs::Database::foldPages; ++i) {
    rs::Database::Transaction transaction(db, rs::Database::Durability::Deferred);
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (randomblob(5000))"));
    ASSERT_TRUE(transaction.commit());
    // Waiting after each commit keeps the commits from outrunning the fold, which is what makes
    // the bound below hold.
    db.waitForFold();
  }
  // In SQLite's log format a 32-byte file header is followed by frames, each a 24-byte header and
  // one page. With 4096-byte pages a frame takes 4120 bytes.
  constexpr unsigned long kFrameHeader = 24;
  constexpr unsigned long kCommitPagesAtMost = 4;
  // The commit that crosses foldPages may overshoot it by its own pages, hence the allowance.
  // SQLite normally overwrites a restarted log in place without shrinking it, so the file size
  // reflects the longest the log has been.
  const auto most = (rs::Database::foldPages + kCommitPagesAtMost) * (pageBytes + kFrameHeader) + 32;
  EXPECT_LE(fs::file_size(fs::path(file().string() + "-wal")), most);
  EXPECT_TRUE(errors_.lines.empty()) << ::testing::PrintToString(errors_.lines);
}

TEST_F(DatabaseTest, UncommittedTransactionIsRolledBack) {
  rs::Database db;
  ASSERT_TRUE(db.exec("CREATE TABLE t (a INTEGER)"));
  {
    // Goes out of scope without commit(), so row 1 must be gone when the table is read at the end.
    rs::Database::Transaction transaction(db);
    ASSERT_TRUE(transaction.active());
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1)"));
  }
  {
    rs::Database::Transaction transaction(db);
    ASSERT_TRUE(db.exec("INSERT INTO t VALUES (2)"));
    EXPECT_TRUE(transaction.commit());
    EXPECT_FALSE(transaction.active());
  }
  auto select = db.prepare("SELECT group_concat(a) FROM t");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.columnText(0), "2");
}

// ---- a corrupt file is moved aside and a new store started ----

struct CorruptCase {
  const char* name;
  // Receives the store's path in an empty folder and leaves a damaged file there. No connection
  // may stay open afterwards, because the test opens the file next and expects to own it.
  std::function<void(const fs::path& file)> damage;
};
// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// The values alone take 200 * 100 = 20,000 bytes, so the table spans several pages and there is
// something to damage. Closing the last connection normally folds the log into the store file, so
// the bytes a case edits afterwards are the ones the next open reads.
void fillStore(const fs::path& file) {
  rs::Database db(file);
  rs::KeyValueStore kv(db);
  rs::Database::Transaction transaction(db);
  for (int i = 0; i < 200; ++i) kv.setString("key" + std::to_string(i), std::string(100, 'v'));
  transaction.commit();
}

const CorruptCase kCorruptCases[] = {
    {"NotADatabase", [](const fs::path& file) { writeFile(file, std::string(8192, 'g')); }},
    {"DamagedPage",
     [](const fs::path& file) {
       fillStore(file);
       // Opening for both reading and writing keeps the existing content; an output stream alone
       // would truncate the file first.
       std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
       io.seekp(4096);  // page 2: the first table's root
       // Covers bytes 4096 to 8191, the whole of page 2, while page 1 with the file header stays
       // intact. The file still looks like a database from its beginning.
       io << std::string(4096, '\xff');
     }},
    {"LostPages",
     [](const fs::path& file) {
       fillStore(file);
       {
         rs::Database db(file);
         rs::KeyValueStore kv(db);
         rs::Database::Transaction transaction(db);
         // Removing 150 of the 200 keys empties whole pages, which SQLite puts on its free list.
         for (int i = 0; i < 150; ++i) kv.deleteKey("key" + std::to_string(i));
         transaction.commit();
       }
       // Forget the free-page list: the integrity check then finds pages nothing refers to.
       std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
       // The file header keeps the first free-list page at offset 32 and the number of free pages
       // at offset 36, four bytes each. Eight zero bytes therefore declare an empty list.
       io.seekp(32);
       io << std::string(8, '\0');
     }},
    {"NegativeSchemaVersion",
     [](const fs::path& file) {
       fillStore(file);
       // The temporary connection closes at the end of the statement, so the file is not held when
       // the test opens it.
       OtherConnection(file).exec("PRAGMA user_version = -248");
     }},
};

class CorruptFileTest : public DatabaseTest, public ::testing::WithParamInterface<CorruptCase> {};

TEST_P(CorruptFileTest, IsLoggedMovedAsideAndANewStoreWorks) {
  GetParam().damage(file());
  // Taken before the database sees the file, so the comparison below proves that the copy set
  // aside is unchanged to the byte.
  const std::string damaged = readFile(file());
  {
    rs::Database db(file());
    EXPECT_TRUE(db.persistent());
    EXPECT_TRUE(errors_.contains("数据库文件损坏: " + file().string()));
    rs::KeyValueStore kv(db);
    EXPECT_FALSE(kv.hasKey("key1"));
    EXPECT_TRUE(kv.setString("after", "recovery"));
  }
  const fs::path aside = file().string() + ".corrupt-1";
  ASSERT_TRUE(fs::exists(aside));
  EXPECT_EQ(readFile(aside), damaged);

  // Drops the lines of the first opening, so the last check covers the reopening alone.
  errors_.lines.clear();
  rs::Database reopened(file());
  EXPECT_TRUE(reopened.persistent());
  EXPECT_EQ(rs::KeyValueStore(reopened).getString("after"), "recovery");
  EXPECT_TRUE(errors_.lines.empty());
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, CorruptFileTest, ::testing::ValuesIn(kCorruptCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatabaseTest, EachCorruptFileGetsItsOwnPlaceAside) {
  for (int i = 0; i < 2; ++i) {
    // The number in the text tells the two files apart. By the second round the first database is
    // closed, and its new store is overwritten with garbage in turn.
    writeFile(file(), "garbage " + std::to_string(i) + std::string(4096, 'g'));
    rs::Database db(file());
    EXPECT_TRUE(db.persistent());
  }
  EXPECT_EQ(readFile(file().string() + ".corrupt-1").substr(0, 9), "garbage 0");
  EXPECT_EQ(readFile(file().string() + ".corrupt-2").substr(0, 9), "garbage 1");
}

// ---- a file we must not use this run stays untouched; the store works in memory ----

struct UntouchedCase {
  const char* name;
  // Prepares the file (holding "kept" = "yes") and returns whatever must stay alive while it is opened.
  std::function<std::shared_ptr<void>(const fs::path& file)> prepare;
};
void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }

// The journal mode is set first because SQLite does not switch to or from WAL inside a
// transaction. With a rollback journal the exclusive transaction keeps readers out too; in WAL
// mode others can still read but not write. The lock lasts as long as the returned pointer.
std::shared_ptr<void> holdExclusive(const fs::path& file, const char* journalMode) {
  auto other = std::make_shared<OtherConnection>(file);
  other->exec(std::string("PRAGMA journal_mode = ") + journalMode);
  other->exec("BEGIN EXCLUSIVE");
  other->exec("SELECT count(*) FROM sqlite_schema");
  return other;
}

// The database closes on return, so the case can then open the file through a connection of its
// own.
void storeKept(const fs::path& file) {
  rs::Database db(file);
  rs::KeyValueStore(db).setString("kept", "yes");
}

const UntouchedCase kUntouchedCases[] = {
    {"LockedRollbackJournal",
     [](const fs::path& file) {
       storeKept(file);
       return holdExclusive(file, "DELETE");
     }},
    {"LockedWriteAheadLog",
     [](const fs::path& file) {
       storeKept(file);
       return holdExclusive(file, "WAL");
     }},
    {"NewerSchemaVersion",
     [](const fs::path& file) {
       storeKept(file);
       OtherConnection(file).exec("PRAGMA user_version = 99");
       // Nothing has to stay alive here: the changed version is in the file itself.
       return std::shared_ptr<void>();
     }},
};

class UntouchedFileTest : public DatabaseTest, public ::testing::WithParamInterface<UntouchedCase> {};

TEST_P(UntouchedFileTest, IsLoggedAndTheStoreWorksInMemory) {
  auto holder = GetParam().prepare(file());
  {
    rs::Database db(file());
    EXPECT_FALSE(db.persistent());
    EXPECT_TRUE(errors_.contains("数据库无法使用，本次运行改用内存: " + file().string()));
    // This word is part of the message for corrupt files, so its absence shows that the file was
    // not taken for one.
    EXPECT_FALSE(errors_.contains("损坏"));
    rs::KeyValueStore kv(db);
    EXPECT_FALSE(kv.hasKey("kept"));
    EXPECT_TRUE(kv.setString("memory", "only"));
    EXPECT_EQ(kv.getString("memory"), "only");
  }
  // Ends the other connection's transaction and lock; the version change and the reopening below
  // need the file free.
  holder.reset();
  EXPECT_FALSE(fs::exists(file().string() + ".corrupt-1"));
  OtherConnection(file()).exec("PRAGMA user_version = 1");  // lets this build read the "newer" file again
  rs::Database later(file());
  EXPECT_TRUE(later.persistent());
  rs::KeyValueStore kv(later);
  EXPECT_EQ(kv.getString("kept"), "yes");
  // What was written during the fallback stays in memory and is not merged into the file later.
  EXPECT_FALSE(kv.hasKey("memory"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UntouchedFileTest, ::testing::ValuesIn(kUntouchedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs as root in CI, so permission bits cannot make a folder unwritable: these paths fail for anyone.
struct UnwritableCase {
  const char* name;
  // Sets up the obstacle in dir and returns the path to open, which need not be the fixture's own
  // file().
  std::function<fs::path(const fs::path& dir)> makeFile;
};
void PrintTo(const UnwritableCase& c, std::ostream* os) { *os << c.name; }

const UnwritableCase kUnwritableCases[] = {
    {"FolderBelowAPlainFile",
     [](const fs::path& dir) {
       // A regular file cannot contain a folder, so creating the data folder below it fails.
       writeFile(dir / "plain", "x");
       return rs::Database::fileIn(dir / "plain" / "data");
     }},
    {"StorePathIsAFolder",
     [](const fs::path& dir) {
       // The folder takes the store's own name, so the path exists but cannot be opened as a file.
       fs::create_directories(dir / "ridescene.db");
       return rs::Database::fileIn(dir);
     }},
};

class UnwritableFolderTest : public DatabaseTest, public ::testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableFolderTest, IsLoggedAndTheStoreWorksInMemory) {
  const fs::path target = GetParam().makeFile(dir_.path());
  rs::Database db(target);
  EXPECT_FALSE(db.persistent());
  EXPECT_TRUE(errors_.contains("数据库无法使用，本次运行改用内存: " + target.string()));
  rs::KeyValueStore kv(db);
  EXPECT_TRUE(kv.setString("memory", "only"));
  EXPECT_EQ(kv.getString("memory"), "only");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableFolderTest, ::testing::ValuesIn(kUnwritableCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
