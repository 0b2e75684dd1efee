/*
 * Checks a worker that runs posted jobs in order on another thread, finishes its queue on drain
 * and on destruction, and survives a job that throws. Jobs refer to locals of the test, so the
 * tests wait for the worker before reading them.
 */
#include "platform/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

TEST(WorkerThreadTest, JobsRunInOrderOffTheCallersThreadAndDrainWaitsForThem) {
  rs::WorkerThread worker;
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  for (int i = 0; i < 20; ++i) {
    worker.post([&, i] {
      // Slows the jobs so that posting gets ahead of them and drain has a queue to wait for.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      std::lock_guard lock(mutex);
      order.push_back(i);
      threads.push_back(std::this_thread::get_id());
    });
  }
  worker.drain();
  EXPECT_EQ(worker.pending(), 0u);
  std::lock_guard lock(mutex);
  ASSERT_EQ(order.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  for (const auto& id : threads) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(WorkerThreadTest, JobsStillQueuedRunBeforeTheWorkerGoesAndOneThatThrowsEndsOnlyItself) {
  std::atomic<int> ran{0};
  {
    // The end of this scope destroys the worker. The counter lives outside it, and the throwing
    // job goes first, so a count of 5 proves the thread carried on.
    rs::WorkerThread worker;
    worker.post([] { throw std::runtime_error("job failed"); });
    for (int i = 0; i < 5; ++i)
      worker.post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++ran;
      });
  }
  EXPECT_EQ(ran, 5);
}

TEST(WorkerThreadTest, DrainWithNothingPostedReturnsAtOnce) {
  rs::WorkerThread worker;
  worker.drain();
  EXPECT_EQ(worker.pending(), 0u);
}

}  // namespace
