// One thread of its own for slow work the main thread must not wait for (writing a file, folding a log).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace rs {

/// Runs jobs one after another, in the order posted, on a thread started with the first job. A job gets copies of
/// what it needs and touches nothing the main thread uses; it reports back by posting to the engine's completion
/// queue (NetworkService::post), which is safe from any thread, or through state it guards itself. A job must not
/// throw: one that does is ended there, and its failure is lost. Not copyable or movable.
class WorkerThread {
 public:
  WorkerThread() = default;
  /// Runs every job still queued, then ends the thread: blocks for as long as they take.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  /// Queues `job` after every job posted before it; returns at once.
  void post(std::function<void()> job);
  /// Blocks until every job posted so far has run (a module closing, a test). Returns at once when none is left.
  void drain();
  /// Jobs posted and not yet finished, the running one included.
  std::size_t pending() const;

 private:
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace rs
