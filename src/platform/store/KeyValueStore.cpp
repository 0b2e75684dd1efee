/*
 * Each read or write of a single key prepares its own statement on the borrowed Database and binds
 * the key as a parameter. If preparing failed, bind returns false and the short-circuit chains
 * stop before anything runs.
 */
#include "platform/store/KeyValueStore.h"

namespace rs {

KeyValueStore::KeyValueStore(Database& db) : db_(db) {}

std::string KeyValueStore::getString(std::string_view key, std::string_view defaultValue) const {
  auto select = db_.prepare("SELECT value FROM kv WHERE key = ?1");
  // A missing key, a failed bind and a failed read all give the default.
  if (!select.bind(1, key) || !select.step()) return std::string(defaultValue);
  return select.columnText(0);
}

bool KeyValueStore::setString(std::string_view key, std::string_view value) {
  // The conflict clause needs a unique constraint on key, or SQLite refuses to prepare the
  // statement.
  auto upsert = db_.prepare("INSERT INTO kv (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  return upsert.bind(1, key) && upsert.bind(2, value) && upsert.run();
}

bool KeyValueStore::hasKey(std::string_view key) const {
  auto select = db_.prepare("SELECT 1 FROM kv WHERE key = ?1");
  return select.bind(1, key) && select.step();
}

bool KeyValueStore::deleteKey(std::string_view key) {
  auto remove = db_.prepare("DELETE FROM kv WHERE key = ?1");
  return remove.bind(1, key) && remove.run();
}

bool KeyValueStore::deleteAll() { return db_.exec("DELETE FROM kv"); }

}  // namespace rs
