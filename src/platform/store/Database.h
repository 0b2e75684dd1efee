// The module's one SQLite store file: durable writes, a short busy wait, and recovery that never stops the module.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/WorkerThread.h"
#include "platform/store/FileLock.h"

struct sqlite3;
struct sqlite3_stmt;

namespace rs {

/// One connection to the store file, which it owns: while it is open, no other Database on that file (in this
/// process or another) uses it. A corrupt file is moved aside and a new one started; a file owned or locked by
/// another, or a folder that cannot be written, leaves the connection on an in-memory database for this run.
/// Failures are logged and reported as false, never thrown. Not copyable or movable; one thread.
class Database {
 public:
  /// How long a statement waits for another connection's lock before it fails, in milliseconds: not at all, as
  /// the main thread never waits; a write that meets a lock fails and is retried later by its caller.
  static constexpr int busyTimeoutMs = 0;
  /// The same for the fold's own connection, on the database's thread, which may wait: a lock the main thread's
  /// commit holds for a moment does not fail the fold.
  static constexpr int foldBusyTimeoutMs = 250;
  /// Pages the write-ahead log of the store file may hold before they are folded into the file, on a thread of
  /// the database's own: commits on the main thread never do that work (nor its disk syncs) themselves.
  static constexpr int foldPages = 1000;

  /// What a transaction's commit waits for. Full: the disk has the writes (a power cut keeps them). Deferred: the
  /// operating system has them: they survive a killed or crashed process at once, and reach the disk within the
  /// system's own write-back time, so a power cut may undo the last ones; the file stays whole either way. For
  /// frequent small writes whose loss to a power cut costs only their newest state.
  enum class Durability { Full, Deferred };
  /// Version of the tables this build creates, kept in the file's user_version.
  static constexpr int schemaVersion = 1;

  /// A prepared statement, finalized when destroyed. Borrows the connection: must not outlive its Database.
  class Statement {
   public:
    Statement() = default;
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    /// False when preparing failed (already logged); every other call then fails quietly.
    bool valid() const { return stmt_ != nullptr; }
    /// Binds a text (copied) to the 1-based parameter `index`; false on failure (logged).
    bool bind(int index, std::string_view text);
    /// Binds an integer to the 1-based parameter `index`; false on failure (logged).
    bool bind(int index, std::int64_t value);
    /// Binds a real number to the 1-based parameter `index` (a NaN binds NULL); false on failure (logged).
    bool bind(int index, double value);
    /// Advances one row: true while a row is ready; false when done or failed (see `failed`).
    bool step();
    /// Runs the statement to its end; true when it completed (a failure is logged).
    bool run();
    /// True when the last `step` or `run` ended with an error.
    bool failed() const { return failed_; }
    /// Rewinds the statement for another run with new bindings; false on failure.
    bool reset();
    /// Text of 0-based column `column` of the current row, byte-exact; "" for NULL.
    std::string columnText(int column) const;
    /// Integer of 0-based column `column` of the current row; 0 for NULL.
    std::int64_t columnInt(int column) const;
    /// Real number of 0-based column `column` of the current row; 0 for NULL.
    double columnDouble(int column) const;
    /// True when 0-based column `column` of the current row is NULL.
    bool columnIsNull(int column) const;

   private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
    void finalize();

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    bool failed_ = false;
  };

  /// A write transaction (BEGIN IMMEDIATE) for the lifetime of the object; rolled back unless committed.
  /// Borrows the Database: must not outlive it. Transactions do not nest.
  class Transaction {
   public:
    explicit Transaction(Database& db, Durability durability = Durability::Full);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    /// False when the transaction could not begin (locked, disk full...; logged).
    bool active() const { return active_; }
    /// Commits; true when the writes are durable. On failure the writes are rolled back and logged.
    bool commit();

   private:
    void rollback();
    /// Back to full durability after a deferred transaction ended.
    void restoreDurability();

    Database& db_;
    Durability durability_;
    bool active_ = false;
  };

  /// Opens an in-memory database (nothing persists past the object).
  Database();
  /// Opens or creates the store file `file`, creating its folder if missing, and owns it through the lock file
  /// `lockFileOf(file)` until destroyed. Never throws: on a corrupt file the file is moved aside and a new one
  /// made; when another Database owns the file, another connection holds it locked, or it cannot be written, the
  /// connection is in memory for this run (see `persistent`) and the file is left as it is. Every such event is
  /// logged as an error, the reason included ("the store is in use by another module" for an owned file).
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// The store file's path in the persistent data folder `dataDir` ("<dataDir>/ridescene.db").
  static std::filesystem::path fileIn(const std::filesystem::path& dataDir);
  /// The lock file beside the store file `file` ("<file>.lock"); it stays when the owner closes.
  static std::filesystem::path lockFileOf(const std::filesystem::path& file);

  /// True when writes go to the store file; false when this run keeps them in memory.
  bool persistent() const { return persistent_; }
  /// The file asked for at construction; empty for an in-memory database.
  const std::filesystem::path& file() const { return file_; }

  /// Prepares one statement; an invalid Statement on failure (logged).
  Statement prepare(std::string_view sql);
  /// Runs SQL without parameters or results (one or more statements); false on failure (logged).
  bool exec(std::string_view sql);
  /// Row id of the last successful INSERT on this connection.
  std::int64_t lastInsertId() const;
  /// Rows changed by the last INSERT, UPDATE or DELETE.
  int changes() const;
  /// Blocks until a fold of the log into the store file that is running has ended (tests, benchmarks).
  void waitForFold();
  /// The raw connection for what the helpers do not cover; owned by this object, null if even memory failed.
  sqlite3* handle() { return db_; }

 private:
  enum class OpenResult { Ok, Corrupt, Unusable };

  static OpenResult resultOf(int sqliteCode);
  OpenResult takeOwnership(std::string& reason);
  OpenResult openFile(std::string& reason);
  bool openMemory();
  OpenResult createTables(std::string& reason);
  void close();
  bool moveAside(std::filesystem::path& aside);
  /// After each commit, with the pages the log holds: starts a fold past `foldPages`, logs a failed one.
  static int afterCommit(void* self, sqlite3* db, const char* name, int pages);
  void startFold();

  struct FoldState;

  FileLock lock_;  // held while the file is this connection's; released after the connection closes
  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  bool persistent_ = false;
  std::shared_ptr<FoldState> fold_;
  // Last: it ends (finishing a running fold) before the lock is released.
  WorkerThread folder_;
};

}  // namespace rs
