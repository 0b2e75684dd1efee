// The network service: one queue for every client's completions, run in the frame's network phase in arrival
// order, and the I/O context whose handlers run only there.
#include "platform/net/NetworkService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/core/SceneObject.h"
#include "platform/net/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/PeerProcess.h"

namespace rs::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Runs real engine frames and reads back a journal that groups notes by frame. Completions, posted
// functions and I/O handlers note their names there, and the probe notes "update" in every frame.
// An entry that stands before "update" in its frame therefore ran ahead of the update phase, which
// is how the tests below recognise the network phase.
class NetworkServiceTest : public EngineFixture {
 protected:
  NetworkServiceTest() {
    // Each frame notes "update", so a note before it in its frame was made before the update phase.
    probe = &SceneObject::create("Frame").addComponent<Probe>();
    probe->onUpdate = note("update");
    // This warm-up frame is frame 0 and its "update" is cleared away, so the first frame a test
    // runs itself is the one that journal.in(1) returns.
    runFrames(1);
    journal.clear();
  }

  NetworkService& network() { return engine().network(); }
  // The text is captured by value because the function runs frames later, or is handed over by
  // another thread, when the caller's string may be gone.
  std::function<void()> note(std::string text) {
    return [this, text] { journal.note(text); };
  }
  HttpClient::Callback noteResponse(std::string text) {
    return [this, text](const HttpResponse&) { journal.note(text); };
  }
  /// Runs frames, sleeping between them as frames would, until `text` was noted or `seconds` of wall time pass.
  bool frameUntilNoted(const std::string& text, double seconds = 5) {
    // The deadline is wall time, not a frame count, since transfers and the resolver finish on
    // real time. A note that is already there returns true without running a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (journal.count(text) == 0) {
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      engine().frame();
    }
    return true;
  }

  Probe* probe = nullptr;
};

// Refused requests end at once, so their completions are queued in the order the requests were made.
constexpr const char* kRefused = "ftp://127.0.0.1/refused";

// The two clients, direct posts and a second thread take turns, so the expected order holds only
// with one queue shared by all. A queue per client would put "first:2" next to "first:1".
TEST_F(NetworkServiceTest, CompletionsOfEveryClientAndPostsRunInArrivalOrderInTheNetworkPhase) {
  HttpClient first;
  HttpClient second;
  first.get(kRefused, {}, noteResponse("first:1"));
  network().post(note("posted:1"));
  second.get(kRefused, {}, noteResponse("second:1"));
  // Joining at once fixes this post's place in the queue, after "second:1" and before "first:2".
  std::thread([&service = network(), done = note("thread")] { service.post(done); }).join();
  first.get(kRefused, {}, noteResponse("first:2"));
  network().post(note("posted:2"));
  EXPECT_TRUE(journal.entries().empty()) << "nothing runs inside post() or get()";

  engine().frame();
  EXPECT_THAT(journal.in(1), ElementsAre("first:1", "posted:1", "second:1", "thread", "first:2", "posted:2", "update"));
  EXPECT_EQ(first.inFlight(), 0u);
  EXPECT_EQ(second.inFlight(), 0u);
}

// The request made first is answered last, after about 600 ms, so a delivery in request order
// would fail here.
TEST_F(NetworkServiceTest, TransfersOfTwoClientsCompleteInCompletionOrderInsideTheNetworkPhase) {
  PeerProcess peer;
  ASSERT_TRUE(peer.running()) << peer.startError();
  HttpClient slow;
  HttpClient fast;
  slow.get(peer.baseUrl() + "/delay/600", {}, noteResponse("slow"));
  fast.get(peer.baseUrl() + "/delay/0", {}, noteResponse("fast"));
  ASSERT_TRUE(frameUntilNoted("slow", 10));
  EXPECT_LT(journal.indexOf("fast"), journal.indexOf("slow"));
  for (const char* which : {"fast", "slow"}) {
    const auto frame = journal.framesOf(which).at(0);
    // Being first in its frame also means that the other transfer was not delivered in that same
    // frame. The gap between the two delays provides for that.
    EXPECT_EQ(journal.in(frame).front(), which) << "delivered before the frame's update";
  }
}

// Covers an owner destroyed before the frame, one destroyed by a completion during the drain, and
// a bare token whose post came from another thread. The queue holds gone, staying, goneInTheDrain,
// goneToken and liveToken, in that order, and only the two with living owners may run.
TEST_F(NetworkServiceTest, ACompletionOfAClientThatWentNeverRuns) {
  auto gone = std::make_unique<HttpClient>();
  auto goneInTheDrain = std::make_unique<HttpClient>();
  HttpClient staying;
  auto goneToken = std::make_unique<NetworkService::ClientToken>();
  NetworkService::ClientToken liveToken;

  gone->get(kRefused, {}, noteResponse("gone"));
  staying.get(kRefused, {}, [&](const HttpResponse&) {
    journal.note("staying");
    goneInTheDrain.reset();  // its completion is already queued behind this one
  });
  goneInTheDrain->get(kRefused, {}, noteResponse("goneInTheDrain"));
  // The reference is taken while the token lives and copied into the thread. It may outlive the
  // token, and it is what tells the service at delivery that the owner is gone.
  const NetworkService::ClientRef goneRef = goneToken->ref();
  std::thread([&service = network(), goneRef, done = note("goneToken")] { service.post(goneRef, done); }).join();
  network().post(liveToken.ref(), note("liveToken"));
  gone.reset();
  goneToken.reset();

  engine().frame();
  EXPECT_THAT(journal.in(1), ElementsAre("staying", "liveToken", "update"));
  // Two further frames would show a completion that was merely put off instead of dropped.
  runFrames(2);
  EXPECT_EQ(journal.count("gone") + journal.count("goneInTheDrain") + journal.count("goneToken"), 0);
}

TEST_F(NetworkServiceTest, AThrowingCompletionOrHandlerEndsThatOneOnly) {
  HttpClient client;
  network().post([] { throw std::runtime_error("completion broke"); });
  client.get(kRefused, {}, [](const HttpResponse&) { throw std::runtime_error("callback broke"); });
  network().post(note("after completions"));
  boost::asio::post(network().ioContext(), [] { throw std::runtime_error("handler broke"); });
  boost::asio::post(network().ioContext(), note("after handler"));

  engine().frame();
  // "after handler" comes first although it was posted last: the context's handlers run before the
  // queue of completions is drained.
  EXPECT_THAT(journal.in(1), ElementsAre("after handler", "after completions", "update"));
  for (const char* failure : {"completion broke", "callback broke", "handler broke"}) {
    const auto lines = linesOf(LogKind::Exception, failure);
    ASSERT_EQ(lines.size(), 1u) << failure;
    // The trace names the network phase, so a failure in a callback is logged under the phase that
    // ran it.
    EXPECT_EQ(lines[0].trace, "Network.poll\n") << failure;
  }
  // The request counts as finished even though its callback threw; otherwise the client would
  // report it in flight from then on.
  EXPECT_EQ(client.inFlight(), 0u);

  network().post(note("next frame"));
  engine().frame();
  EXPECT_THAT(journal.in(2), ElementsAre("next frame", "update"));
}

// A drain takes what is queued when it starts. "first" queues "second" and the refused request for
// frame 2, and "second" queues "third" for frame 3, so completions that keep posting cannot hold
// one frame forever.
TEST_F(NetworkServiceTest, CompletionsQueuedDuringTheDrainWaitForTheNextFrame) {
  HttpClient client;
  network().post([&] {
    journal.note("first");
    network().post([&] {
      journal.note("second");
      network().post(note("third"));
    });
    client.get(kRefused, {}, noteResponse("refused in the drain"));
    network().poll();  // nested: does nothing
  });
  // A handler runs before the drain, so what it queues is delivered in the same phase.
  boost::asio::post(network().ioContext(), [&] { network().post(note("room event")); });

  runFrames(3);
  EXPECT_THAT(journal.in(1), ElementsAre("first", "room event", "update"));
  EXPECT_THAT(journal.in(2), ElementsAre("second", "refused in the drain", "update"));
  EXPECT_THAT(journal.in(3), ElementsAre("third", "update"));
}

TEST_F(NetworkServiceTest, PostsFromAnotherThreadRunOnTheMainThreadInTheirOrder) {
  constexpr int kPosts = 2000;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  NetworkService::ClientToken token;
  std::atomic<bool> done = false;
  NetworkService& service = network();
  // The token's reference is copied into the thread, while the vectors are shared by reference
  // without a lock. That works because the completions touching them run on the main thread, which
  // ranOn confirms.
  std::thread poster([&, ref = token.ref()] {
    for (int i = 0; i < kPosts; ++i) {
      service.post(ref, [&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
    }
    done = true;
  });
  while (!done) engine().frame();  // frames run while the other thread posts
  poster.join();
  // The loop may end with the last posts still queued, so one more frame after the join delivers
  // them before the count is checked.
  engine().frame();

  ASSERT_EQ(order.size(), static_cast<std::size_t>(kPosts));
  for (int i = 0; i < kPosts; ++i) ASSERT_EQ(order[i], i);
  EXPECT_THAT(ranOn, Each(mainThread));
}

TEST_F(NetworkServiceTest, IoContextHandlersRunOnlyInTheNetworkPhase) {
  auto& io = network().ioContext();
  network().post(note("completion"));
  boost::asio::post(io, note("handler"));
  // The timer is due as soon as it is made, so from here on only the missing poll keeps its
  // handler from running.
  boost::asio::steady_timer timer(io, std::chrono::steady_clock::now());
  timer.async_wait([&](const boost::system::error_code&) { journal.note("timer"); });
  probe->onUpdate = [&] {
    journal.note("update");
    // Posted after frame 1's network phase, so it has to wait for frame 2. The frame check keeps
    // later updates from posting again.
    if (Time::frameCount() == 1) boost::asio::post(io, note("posted in update"));
  };
  std::this_thread::sleep_for(std::chrono::milliseconds(5));  // the timer is due, but nothing polls the context
  EXPECT_TRUE(journal.entries().empty());

  engine().frame();
  const auto phase = journal.in(1);
  ASSERT_EQ(phase.size(), 4u);
  // The order of a posted handler and a due timer is left open. What is checked is that both
  // precede the completion, though that was queued before them.
  EXPECT_THAT(std::vector(phase.begin(), phase.begin() + 2), UnorderedElementsAre("handler", "timer"));
  EXPECT_THAT(std::vector(phase.begin() + 2, phase.end()), ElementsAre("completion", "update"));
  engine().frame();
  EXPECT_THAT(journal.in(2), ElementsAre("posted in update", "update"));

  // The resolver works on a thread of its own; its handler still runs on the main thread, in the network phase.
  const std::thread::id mainThread = std::this_thread::get_id();
  std::thread::id resolvedOn;
  boost::asio::ip::tcp::resolver resolver(io);
  resolver.async_resolve("127.0.0.1", "80", [&](const boost::system::error_code& error, const auto& results) {
    resolvedOn = std::this_thread::get_id();
    journal.note(!error && !results.empty() ? "resolved" : "resolve failed");
  });
  // Only a successful lookup notes "resolved", so a failed one shows up here as a timeout.
  ASSERT_TRUE(frameUntilNoted("resolved"));
  EXPECT_EQ(resolvedOn, mainThread);
  EXPECT_EQ(journal.in(journal.framesOf("resolved").at(0)).front(), "resolved");
}

TEST_F(NetworkServiceTest, HandlersAndCompletionsStillPendingGoWithTheServiceWithoutRunning) {
  auto owned = std::make_shared<int>(0);
  bool ran = false;
  {
    NetworkService service;
    auto timer = std::make_shared<boost::asio::steady_timer>(service.ioContext(), std::chrono::hours(1));
    // The handler holds the timer that holds the handler. After the reset below, this cycle alone
    // keeps the timer alive until the service's context is destroyed.
    timer->async_wait([&ran, owned, timer](const boost::system::error_code&) { ran = true; });
    timer.reset();
    service.poll();  // the timer is not due: its handler keeps `owned` and the timer alive
    service.post([&ran, owned] { ran = true; });
    // Three owners: the local variable, the waiting timer handler and the queued completion. After
    // the scope ends only the local one is left.
    EXPECT_EQ(owned.use_count(), 3);
  }
  EXPECT_FALSE(ran);
  EXPECT_EQ(owned.use_count(), 1) << "handlers and completions were released with the service";
}

}  // namespace
}  // namespace rs::test
