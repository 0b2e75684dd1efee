/*
 * Takes an flock on a file in the constructor, without waiting, and owns it through the open
 * descriptor. Destruction and move assignment both go through release, which closes that
 * descriptor. A move hands it over and leaves the source at -1, so only one object closes it.
 */
#include "platform/store/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace rs {

FileLock::FileLock(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    error_ = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    state_ = State::Held;
    error_.clear();
    return;
  }
  // Saved at once, because building the message or closing the descriptor may overwrite errno.
  const int cause = errno;
  state_ = cause == EWOULDBLOCK ? State::Busy : State::Failed;
  error_ = state_ == State::Busy ? "held by another owner (" + file.string() + ")"
                                 : "cannot lock " + file.string() + ": " + std::strerror(cause);
  release();
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Failed)),
      error_(std::exchange(other.error_, "no lock taken")) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this == &other) return *this;
  // Gives up this object's own lock first; without the self check above, a self-move would close
  // the descriptor it is about to keep.
  release();
  fd_ = std::exchange(other.fd_, -1);
  state_ = std::exchange(other.state_, State::Failed);
  error_ = std::exchange(other.error_, "no lock taken");
  return *this;
}

// Closing the descriptor releases the lock with it.
void FileLock::release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace rs
