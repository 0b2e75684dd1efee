// An exclusive lock on a file, taken at once or not at all, held for the life of the object.
#pragma once

#include <filesystem>
#include <string>

namespace rs {

/// An advisory whole-file lock (flock) that marks one owner of a resource among processes, and among objects of
/// one process. Never waits: a lock held elsewhere is reported at once. Not copyable; movable.
class FileLock {
 public:
  enum class State { Held, Busy, Failed };

  /// No lock.
  FileLock() = default;
  /// Opens or creates `file` (not its folder) and tries to lock it. Busy when another owner holds it, Failed when
  /// the file cannot be opened or locked (see `error`).
  explicit FileLock(const std::filesystem::path& file);
  /// Releases the lock. The file stays: removing it could let two owners lock two different files.
  ~FileLock();
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  State state() const { return state_; }
  bool held() const { return state_ == State::Held; }
  /// Why the lock is not held; empty when it is.
  const std::string& error() const { return error_; }

 private:
  void release();

  int fd_ = -1;
  State state_ = State::Failed;
  std::string error_ = "no lock taken";
};

}  // namespace rs
