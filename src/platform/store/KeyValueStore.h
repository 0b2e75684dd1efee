// The module's persistent key-value store: texts by key, kept in the store file.
#pragma once

#include <string>
#include <string_view>

#include "platform/store/Database.h"

namespace rs {

/// Texts by key in the table "kv" of a Database. Every write is its own durable transaction. Borrows the
/// Database, which must outlive the store. Failures are logged without the keys or texts involved.
class KeyValueStore {
 public:
  /// Uses `db` (borrowed) for every call.
  explicit KeyValueStore(Database& db);

  /// The text stored under `key`, or `defaultValue` when there is none or reading failed.
  std::string getString(std::string_view key, std::string_view defaultValue = "") const;
  /// Stores `value` under `key`, replacing any earlier text; false when the write failed.
  bool setString(std::string_view key, std::string_view value);
  /// True when a text is stored under `key`.
  bool hasKey(std::string_view key) const;
  /// Removes `key` and its text; true when the write succeeded (also when there was nothing to remove).
  bool deleteKey(std::string_view key);
  /// Removes every key; false when the write failed.
  bool deleteAll();

 private:
  Database& db_;
};

}  // namespace rs
