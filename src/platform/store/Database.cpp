#include "platform/store/Database.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/core/Log.h"

namespace rs {
namespace {

constexpr const char* kFileName = "ridescene.db";

// Files SQLite keeps beside the store file; they belong to a corrupt file and go aside with it.
constexpr std::array<const char*, 3> kCompanionSuffixes = {"-wal", "-shm", "-journal"};

// Step i brings the file from user_version i to i + 1.
constexpr std::array<const char*, Database::schemaVersion> kSchemaSteps = {
    "CREATE TABLE IF NOT EXISTS kv ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value TEXT NOT NULL"
    ") WITHOUT ROWID;",
};

std::string errorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "no database connection"; }

void logFailure(sqlite3* db) { Log::error("数据库操作失败: " + errorText(db)); }

// Runs a statement without logging; `rows` receives the first column of its first rows, joined by "; ".
int stepQuietly(sqlite3* db, const char* sql, std::string* rows = nullptr) {
  constexpr int kRowsKept = 3;
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  int row = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!rows || row++ >= kRowsKept) continue;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (row > 1) *rows += "; ";
    *rows += text ? text : "";
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  sqlite3_finalize(stmt);
  return rc;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.string() + suffix);
}

}  // namespace

// ---- Statement ----

Database::Statement::~Statement() { finalize(); }

Database::Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr)), failed_(other.failed_) {}

Database::Statement& Database::Statement::operator=(Statement&& other) noexcept {
  if (this == &other) return *this;
  finalize();
  db_ = std::exchange(other.db_, nullptr);
  stmt_ = std::exchange(other.stmt_, nullptr);
  failed_ = other.failed_;
  return *this;
}

void Database::Statement::finalize() {
  if (stmt_) sqlite3_finalize(stmt_);
  stmt_ = nullptr;
}

bool Database::Statement::bind(int index, std::string_view text) {
  if (!stmt_) return false;
  // A null data pointer would bind NULL instead of an empty text.
  const char* data = text.data() ? text.data() : "";
  if (sqlite3_bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT) == SQLITE_OK) {
    return true;
  }
  logFailure(db_);
  return false;
}

bool Database::Statement::bind(int index, std::int64_t value) {
  if (!stmt_) return false;
  if (sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK) return true;
  logFailure(db_);
  return false;
}

bool Database::Statement::step() {
  failed_ = false;
  if (!stmt_) {
    failed_ = true;
    return false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  failed_ = true;
  logFailure(db_);
  return false;
}

bool Database::Statement::run() {
  while (step()) {
  }
  return !failed_;
}

bool Database::Statement::reset() {
  if (!stmt_) return false;
  failed_ = false;
  sqlite3_reset(stmt_);
  return sqlite3_clear_bindings(stmt_) == SQLITE_OK;
}

bool Database::Statement::bind(int index, double value) {
  if (!stmt_) return false;
  if (sqlite3_bind_double(stmt_, index, value) == SQLITE_OK) return true;
  logFailure(db_);
  return false;
}

std::string Database::Statement::columnText(int column) const {
  if (!stmt_) return {};
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  if (!text) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

std::int64_t Database::Statement::columnInt(int column) const {
  return stmt_ ? sqlite3_column_int64(stmt_, column) : 0;
}

double Database::Statement::columnDouble(int column) const {
  return stmt_ ? sqlite3_column_double(stmt_, column) : 0.0;
}

bool Database::Statement::columnIsNull(int column) const {
  return !stmt_ || sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

// ---- Transaction ----

// The sync level is the connection's, set between transactions: a deferred one lowers it for its own commit only.
Database::Transaction::Transaction(Database& db, Durability durability) : db_(db), durability_(durability) {
  if (durability_ == Durability::Deferred && db_.db_) stepQuietly(db_.db_, "PRAGMA synchronous = NORMAL");
  active_ = db_.exec("BEGIN IMMEDIATE");
  if (!active_) restoreDurability();
}

Database::Transaction::~Transaction() {
  if (active_) rollback();
}

bool Database::Transaction::commit() {
  if (!active_) return false;
  if (db_.exec("COMMIT")) {
    active_ = false;
    restoreDurability();
    return true;
  }
  rollback();
  return false;
}

void Database::Transaction::rollback() {
  active_ = false;
  // SQLite may already have rolled back on its own after a full disk or an I/O error.
  if (db_.db_ && !sqlite3_get_autocommit(db_.db_)) stepQuietly(db_.db_, "ROLLBACK");
  restoreDurability();
}

void Database::Transaction::restoreDurability() {
  if (durability_ == Durability::Deferred && db_.db_) stepQuietly(db_.db_, "PRAGMA synchronous = FULL");
}

// ---- Folding the log ----

// Shared with the fold running on the database's thread, which outlives no Database but may outlive a moment of it.
struct Database::FoldState {
  std::mutex mutex;
  bool running = false;
  std::string error;  // of the last fold that failed, until the main thread logs it
};

namespace {

// A passive checkpoint calls no busy handler: caught in the moment a commit rewrites the log's header, it gives up
// (SQLITE_BUSY) or copies less than the log holds. It is tried again, a few milliseconds apart, for as long as the
// fold's connection waits for a lock.
int checkpointPatiently(sqlite3* db) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Database::foldBusyTimeoutMs);
  while (true) {
    int logFrames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
    const bool cutShort = rc == SQLITE_BUSY || (rc == SQLITE_OK && copied < logFrames);
    if (!cutShort || std::chrono::steady_clock::now() >= until) return rc;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// On the database's thread, with a connection of its own: copies the log's pages into the store file and syncs
// it, without waiting long for readers or writers (a page still in use is left for the next fold).
std::string foldLog(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, Database::foldBusyTimeoutMs);
    // A connection learns that the file keeps a log only once it has read it.
    rc = stepQuietly(db, "SELECT count(*) FROM sqlite_schema");
  }
  if (rc == SQLITE_OK) rc = checkpointPatiently(db);
  std::string error = rc == SQLITE_OK ? std::string() : errorText(db);
  sqlite3_close_v2(db);
  return error;
}

}  // namespace

int Database::afterCommit(void* self, sqlite3*, const char*, int pages) {
  auto* database = static_cast<Database*>(self);
  std::string failed;
  {
    std::lock_guard lock(database->fold_->mutex);
    failed = std::exchange(database->fold_->error, std::string());
  }
  if (!failed.empty()) Log::error("数据库日志合并失败: " + failed);
  if (pages >= foldPages) database->startFold();
  return SQLITE_OK;
}

void Database::startFold() {
  {
    std::lock_guard lock(fold_->mutex);
    if (fold_->running) return;
    fold_->running = true;
  }
  folder_.post([state = fold_, file = file_] {
    std::string error = foldLog(file);
    std::lock_guard lock(state->mutex);
    state->running = false;
    state->error = std::move(error);
  });
}

void Database::waitForFold() { folder_.drain(); }

// ---- Database ----

Database::Database() {
  if (!openMemory()) Log::error("数据库无法打开: in-memory database: " + errorText(db_));
}

Database::Database(const std::filesystem::path& file) : file_(file) {
  std::string reason;
  OpenResult result = takeOwnership(reason);
  if (result == OpenResult::Ok) result = openFile(reason);
  if (result == OpenResult::Corrupt) {
    close();
    std::filesystem::path aside;
    if (moveAside(aside)) {
      Log::error("数据库文件损坏: " + file_.string() + ": " + reason + "; moved to " + aside.string() +
                 ", starting a new store");
      result = openFile(reason);
    } else {
      Log::error("数据库文件损坏: " + file_.string() + ": " + reason + "; it could not be moved aside");
      reason = "the corrupt file is still in place";
    }
  }
  if (result == OpenResult::Ok) {
    persistent_ = true;
    return;
  }
  close();
  lock_ = FileLock();  // a file this run does not use stays free for another owner
  Log::error("数据库无法使用，本次运行改用内存: " + file_.string() + ": " + reason);
  if (!openMemory()) Log::error("数据库无法打开: in-memory database: " + errorText(db_));
}

Database::~Database() {
  folder_.drain();
  close();
}

std::filesystem::path Database::fileIn(const std::filesystem::path& dataDir) { return dataDir / kFileName; }

void Database::close() {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// What an SQLite failure while opening means for the store file: a locked file, a full disk or a folder that
// cannot be written are left as they are.
Database::OpenResult Database::resultOf(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return OpenResult::Corrupt;
    default:
      return OpenResult::Unusable;
  }
}

// One module at a time owns the store file: two sending the same stored records would post each of them twice.
// The lock is tried, never waited for.
Database::OpenResult Database::takeOwnership(std::string& reason) {
  std::error_code ec;
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    reason = "cannot create the folder: " + ec.message();
    return OpenResult::Unusable;
  }
  lock_ = FileLock(lockFileOf(file_));
  if (lock_.held()) return OpenResult::Ok;
  reason = lock_.state() == FileLock::State::Busy ? "the store is in use by another module, " + lock_.error()
                                                  : lock_.error();
  return OpenResult::Unusable;
}

std::filesystem::path Database::lockFileOf(const std::filesystem::path& file) { return withSuffix(file, ".lock"); }

Database::OpenResult Database::openFile(std::string& reason) {
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(file_.string().c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    reason = errorText(db_);
    return OpenResult::Unusable;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, busyTimeoutMs);

  auto failed = [&](int code) {
    reason = errorText(db_);
    return resultOf(code);
  };

  std::string check;
  rc = stepQuietly(db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    reason = "integrity check: " + check;
    return OpenResult::Corrupt;
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "the file is read-only";
    return OpenResult::Unusable;
  }
  // WAL with a full sync at every commit: a committed write survives a killed process and a power cut.
  rc = stepQuietly(db_, "PRAGMA journal_mode = WAL");
  if (rc != SQLITE_OK) return failed(rc);
  rc = stepQuietly(db_, "PRAGMA synchronous = FULL");
  if (rc != SQLITE_OK) return failed(rc);
  rc = stepQuietly(db_, "PRAGMA foreign_keys = ON");
  if (rc != SQLITE_OK) return failed(rc);
  // Replaces SQLite's own folding, which would run inside a commit on the main thread.
  fold_ = std::make_shared<FoldState>();
  sqlite3_wal_hook(db_, &Database::afterCommit, this);
  return createTables(reason);
}

bool Database::openMemory() {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  std::string reason;
  return stepQuietly(db_, "PRAGMA foreign_keys = ON") == SQLITE_OK && createTables(reason) == OpenResult::Ok;
}

// Brings the tables up to `schemaVersion` in one write transaction. Taking the write lock here also finds a file
// that another connection holds locked, before the store is used.
Database::OpenResult Database::createTables(std::string& reason) {
  auto fail = [&](int rc) {
    reason = errorText(db_);
    if (!sqlite3_get_autocommit(db_)) stepQuietly(db_, "ROLLBACK");
    return resultOf(rc);
  };
  int rc = stepQuietly(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return fail(rc);
  std::string versionText;
  rc = stepQuietly(db_, "PRAGMA user_version", &versionText);
  if (rc != SQLITE_OK) return fail(rc);
  const int version = std::atoi(versionText.c_str());
  if (version < 0) {
    stepQuietly(db_, "ROLLBACK");
    // No build writes a negative version: the header is damaged.
    reason = "the file's schema version " + versionText + " is none this module writes";
    return OpenResult::Corrupt;
  }
  if (version > schemaVersion) {
    stepQuietly(db_, "ROLLBACK");
    // Kept as it is: a newer build's records must not be lost by this one.
    reason = "the file is of a newer schema version " + versionText;
    return OpenResult::Unusable;
  }
  for (int step = version; step < schemaVersion; ++step) {
    rc = sqlite3_exec(db_, kSchemaSteps[static_cast<std::size_t>(step)], nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  }
  if (version < schemaVersion) {
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(schemaVersion);
    rc = stepQuietly(db_, setVersion.c_str());
    if (rc != SQLITE_OK) return fail(rc);
  }
  rc = stepQuietly(db_, "COMMIT");
  if (rc != SQLITE_OK) return fail(rc);
  return OpenResult::Ok;
}

// Renames the corrupt file to the first free "<file>.corrupt-<n>", its companions alongside.
bool Database::moveAside(std::filesystem::path& aside) {
  std::error_code ec;
  for (int n = 1;; ++n) {
    aside = withSuffix(file_, ".corrupt-" + std::to_string(n));
    if (!std::filesystem::exists(aside, ec) && !ec) break;
    if (ec) return false;
  }
  std::filesystem::rename(file_, aside, ec);
  if (ec) return false;
  for (const char* suffix : kCompanionSuffixes) {
    const auto companion = withSuffix(file_, suffix);
    if (!std::filesystem::exists(companion, ec)) continue;
    std::filesystem::rename(companion, withSuffix(aside, suffix), ec);
    if (!ec) continue;
    std::filesystem::remove(companion, ec);
    if (ec) return false;
  }
  return true;
}

Database::Statement Database::prepare(std::string_view sql) {
  if (!db_) {
    logFailure(db_);
    return {};
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    logFailure(db_);
    return {};
  }
  return Statement(db_, stmt);
}

bool Database::exec(std::string_view sql) {
  if (!db_) {
    logFailure(db_);
    return false;
  }
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  logFailure(db_);
  return false;
}

std::int64_t Database::lastInsertId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int Database::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

}  // namespace rs
