/*
 * Checks an HTTP client that runs GETs and form POSTs without blocking: starting a request returns
 * an id, and its callback runs later, from NetworkService::poll(). The form encoder is tested
 * alone against literal strings, and then serves as the yardstick for what a peer process on the
 * loopback address received. The fixture turns the asynchronous calls into blocking ones by
 * polling until the callback has run. It also gathers the log of each test and searches it for the
 * token afterwards. The last test holds back name resolution to show that ending a request does
 * not wait for it.
 */
#include "platform/net/HttpClient.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/media/Texture.h"
#include "support/HeldResolver.h"
#include "support/PeerProcess.h"

namespace rs {
namespace {

using test::PeerProcess;
using test::pollUntil;

// The word SECRET inside the token is what the tests look for in log lines and error texts, so it
// must stay part of the value.
const std::string kToken = "tok-SECRET-4711";
const std::string kAvatarSuffix = "?imageMogr2/format/jpg/quality/40";

// ---- Form encoding -------------------------------------------------------------------------------------------

struct EncodingCase {
  const char* what;
  // An ordered list of pairs and not a map, since order and repeated keys must survive the
  // encoding.
  FormFields form;
  std::string expected;
};

// Letters, digits and - . _ ~ stay, a space becomes +, and other bytes become % with two
// upper-case hex digits. The encoder works on bytes, not characters: 骑 is the three UTF-8 bytes E9
// AA 91 and gives %E9%AA%91, and a lone 0xFF, which is not valid UTF-8, still gives %FF.
TEST(FormUrlEncode, EncodesLikeAStandardFormEncoder) {
  const std::vector<EncodingCase> cases = {
      {"empty form", {}, ""},
      {"plain pair", {{"accountId", "1024"}}, "accountId=1024"},
      {"spaces become plus", {{"nick name", "Li Lei"}}, "nick+name=Li+Lei"},
      {"ampersand and equals", {{"q", "a&b=c"}}, "q=a%26b%3Dc"},
      {"plus is escaped", {{"sum", "1+1"}}, "sum=1%2B1"},
      {"Chinese UTF-8", {{"nickname", "骑行者 小王"}}, "nickname=%E9%AA%91%E8%A1%8C%E8%80%85+%E5%B0%8F%E7%8E%8B"},
      {"empty values", {{"heartList", ""}, {"maxHeart", ""}}, "heartList=&maxHeart="},
      {"empty key", {{"", "v"}}, "=v"},
      {"unreserved kept, star escaped", {{"u", "AZaz09-._~*"}}, "u=AZaz09-._~%2A"},
      {"date and list", {{"startTime", "2024-05-01 08:30:00"}, {"paceList", "12.5,13.0"}},
       "startTime=2024-05-01+08%3A30%3A00&paceList=12.5%2C13.0"},
      {"control, percent and high bytes", {{"x", "%\n\x7f\xff"}}, "x=%25%0A%7F%FF"},
      {"insertion order, duplicates kept", {{"b", "1"}, {"a", "2"}, {"b", "3"}}, "b=1&a=2&b=3"},
  };
  for (const EncodingCase& c : cases) {
    EXPECT_EQ(formUrlEncode(c.form), c.expected) << c.what;
  }
}

// ---- Against the reference service ---------------------------------------------------------------------------

// A loopback port that refuses connections: bound, never listening, held for the test's duration.
class RefusingPort {
 public:
  // A constructor cannot use ASSERT, so any failing step leaves port_ at 0 and the test checks for
  // that before it connects.
  RefusingPort() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    // The braces zero the port field as well, and binding to port 0 lets the system pick a free
    // port.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    // Reads back the port the system chose, which arrives in network byte order.
    if (getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0) port_ = ntohs(address.sin_port);
  }
  ~RefusingPort() {
    if (fd_ >= 0) close(fd_);
  }
  int port() const { return port_; }

 private:
  int fd_ = -1;
  // 0 means that no port is held.
  int port_ = 0;
};

class HttpClientPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp makes the framework skip the test body, so a peer that did not
    // start is reported once, with its own reason.
    ASSERT_TRUE(peer.running()) << peer.startError();
    logReceiver = Log::addReceiver([this](const std::string& line, const std::string&, LogKind) {
      logLines.push_back(line);
    });
  }
  void TearDown() override {
    // The receiver captures this fixture, so it must be gone before the fixture is. The lines
    // gathered up to here are then searched, which makes each test of this fixture a check on
    // token leaks too.
    Log::removeReceiver(logReceiver);
    for (const std::string& line : logLines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
  }

  // Runs one GET to its end.
  HttpResponse fetch(const std::string& url, const HttpOptions& options = {}) {
    std::optional<HttpResponse> result;
    client.get(url, options, [&](const HttpResponse& r) { result = r; });
    // The callback runs only inside poll(), so the loop has to keep polling. If it gives up, the
    // expectation names the URL and the caller gets a default response instead of reading an empty
    // optional.
    EXPECT_TRUE(pollUntil(network, [&] { return result.has_value(); }, 10)) << url;
    return result.value_or(HttpResponse{});
  }

  // Runs one form POST to its end.
  HttpResponse send(const std::string& url, const FormFields& form, const HttpClient::Headers& headers,
                    const HttpOptions& options = {}) {
    std::optional<HttpResponse> result;
    client.post(url, form, headers, options, [&](const HttpResponse& r) { result = r; });
    EXPECT_TRUE(pollUntil(network, [&] { return result.has_value(); }, 10)) << url;
    return result.value_or(HttpResponse{});
  }

  // Each header is one complete "Name: value" line.
  static HttpClient::Headers bearer() { return {"Authorization: Bearer " + kToken}; }

  PeerProcess peer;
  NetworkService network;
  // Declared after the network it refers to, so it is destroyed first.
  HttpClient client{network};
  std::vector<std::string> logLines;
  int logReceiver = 0;
};

TEST_F(HttpClientPeerTest, PostDeliversTheFormByteForByteWithItsHeader) {
  std::string longList;
  // Builds "20.5,21.5,...,26.5,20.5,...": 400 values, 1999 bytes. Each comma grows to %2C in the
  // form, which brings this field to 2797 bytes on the wire.
  for (int i = 0; i < 400; ++i) longList += (i ? "," : "") + std::to_string(20 + i % 7) + ".5";
  const FormFields form = {
      {"accountId", "1024"},         {"startTime", "2024-05-01 08:30:00"}, {"sumMileage", "1.25"},
      {"nickname", "骑行者 a&b=c+d"}, {"heartList", ""},                    {"paceList", longList},
  };
  const HttpResponse response = send(peer.sportDataUrl(), form, bearer());

  EXPECT_TRUE(response.succeeded()) << response.error;
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.error.empty());
  EXPECT_NE(response.body.find("ok"), std::string::npos);
  const auto records = peer.records();
  ASSERT_EQ(records.size(), 1u);
  const auto& record = records[0];
  // Compares the bytes as they arrived, while the loop below compares the fields as the peer
  // parsed them. Together they catch both a body altered on the way and an encoding that another
  // program reads differently.
  EXPECT_EQ(record["rawBody"], formUrlEncode(form));
  EXPECT_EQ(record["headers"]["authorization"], "Bearer " + kToken);
  EXPECT_EQ(record["headers"]["content-type"], "application/x-www-form-urlencoded");
  // libcurl can add "Expect: 100-continue" to a larger POST and then hold the body back until the
  // server agrees. The header must not appear, even with this long form.
  EXPECT_FALSE(record["headers"].contains("expect"));
  ASSERT_EQ(record["form"].size(), form.size());
  for (std::size_t i = 0; i < form.size(); ++i) {
    EXPECT_EQ(record["form"][i][0], form[i].first);
    EXPECT_EQ(record["form"][i][1], form[i].second) << form[i].first;
  }
}

// transportOk says only that an HTTP answer came back, while succeeded() also judges the status. A
// 401 therefore sets the first and not the second, and the peer keeps no record of the refused
// form.
TEST_F(HttpClientPeerTest, PostWithoutTokenIsRefusedWith401) {
  const HttpResponse response = send(peer.sportDataUrl(), {{"accountId", "1"}}, {});
  EXPECT_TRUE(response.transportOk);
  EXPECT_EQ(response.status, 401);
  EXPECT_FALSE(response.succeeded());
  EXPECT_NE(response.error.find("401"), std::string::npos);
  EXPECT_TRUE(peer.records().empty());
}

// One way for the peer to misbehave and how the client must report it. A status of 0 goes with
// faults where no HTTP answer arrived.
struct FaultCase {
  const char* mode;
  bool transportOk;
  long status;
  const char* errorPart;
};

TEST_F(HttpClientPeerTest, ServerFaultsEndAsFailedWithAClearErrorAndNoToken) {
  const std::vector<FaultCase> cases = {
      {"error500", true, 500, "500"},
      {"drop", false, 0, ""},  // libcurl words it by how the socket ended
      {"stall", false, 0, "timed out"},
  };
  HttpOptions quick;
  // Keeps the stalled case short: the client's own limit of one second must end it well before
  // send() gives up polling.
  quick.timeoutSeconds = 1;
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(peer.setMode(c.mode, 1));
    const HttpResponse response = send(peer.sportDataUrl(), {{"accountId", "1"}}, bearer(), quick);
    EXPECT_FALSE(response.succeeded());
    EXPECT_EQ(response.transportOk, c.transportOk);
    EXPECT_EQ(response.status, c.status);
    EXPECT_FALSE(response.error.empty());
    // An empty errorPart is found at position 0 of any text, so for "drop" this line demands
    // nothing and the check above, that some error is given, does the work.
    EXPECT_NE(response.error.find(c.errorPart), std::string::npos) << response.error;
    EXPECT_EQ(response.error.find("SECRET"), std::string::npos) << response.error;
  }
  EXPECT_TRUE(peer.records().empty());
}

TEST_F(HttpClientPeerTest, RefusedConnectionFails) {
  // Must live until the response is in. It keeps the port taken, so no other program can start
  // listening there meanwhile.
  RefusingPort closed;
  ASSERT_GT(closed.port(), 0);
  const HttpResponse response = send("http://127.0.0.1:" + std::to_string(closed.port()) + "/x", {}, bearer());
  EXPECT_FALSE(response.transportOk);
  EXPECT_EQ(response.status, 0);
  EXPECT_FALSE(response.succeeded());
  EXPECT_FALSE(response.error.empty());
  EXPECT_EQ(response.error.find("SECRET"), std::string::npos) << response.error;
}

// These requests fail the client's own checks before anything is sent. The callback still waits
// for poll(), so callers can rely on having the id before the callback runs, whatever the outcome.
TEST_F(HttpClientPeerTest, RefusedRequestsCallBackOnTheNextPollOnly) {
  struct Refused {
    std::string url;
    HttpOptions options;
    HttpClient::Headers headers;
    const char* errorPart;
  };
  // To libcurl a time-out of 0 means no limit, and -1 redirects means any number. Both values must
  // be refused here, or a slip in the options would lift the limit instead of setting it.
  HttpOptions noTimeout;
  noTimeout.timeoutSeconds = 0;
  HttpOptions negativeRedirects;
  negativeRedirects.maxRedirects = -1;
  // The header of the last case holds a line break, which on the wire would start a second header.
  // Its error must say so without quoting the header, because the token is in it.
  const std::vector<Refused> cases = {
      {"ftp://127.0.0.1/pub/a.png", {}, {}, "only http and https"},
      {"file:///etc/passwd", {}, {}, "only http and https"},
      {"gopher://127.0.0.1/", {}, {}, "only http and https"},
      {"", {}, {}, "invalid URL"},
      {"not a url", {}, {}, "invalid URL"},
      {"http://", {}, {}, "invalid URL"},
      {peer.sportDataUrl(), noTimeout, {}, "time-out"},
      {peer.sportDataUrl(), negativeRedirects, {}, "redirect"},
      {peer.sportDataUrl(), {}, {"Authorization: Bearer " + kToken + "\r\nX-Injected: 1"}, "line break"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.url);
    std::optional<HttpResponse> result;
    const int id = client.post(c.url, {{"a", "b"}}, c.headers, c.options, [&](const HttpResponse& r) { result = r; });
    EXPECT_FALSE(result.has_value()) << "called back inside post()";
    // A refused request counts as in flight until its callback has been delivered, just like one
    // that is running.
    EXPECT_EQ(client.inFlight(), 1u);
    network.poll();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->id, id);
    EXPECT_FALSE(result->transportOk);
    EXPECT_FALSE(result->succeeded());
    EXPECT_NE(result->error.find(c.errorPart), std::string::npos) << result->error;
    EXPECT_EQ(result->error.find("SECRET"), std::string::npos) << result->error;
    EXPECT_EQ(client.inFlight(), 0u);
  }
  EXPECT_TRUE(peer.records().empty());
}

// Schemes are case-insensitive in URLs, so the check that admits only http and https must not
// compare the text as written.
TEST_F(HttpClientPeerTest, UpperCaseSchemeIsAccepted) {
  const std::string url = "HTTP://127.0.0.1:" + std::to_string(peer.port()) + "/avatars/rider-red.png";
  EXPECT_TRUE(fetch(url).succeeded());
}

TEST_F(HttpClientPeerTest, RedirectsAreFollowedUpToTheLimitAndOnlyToHttp) {
  HttpOptions options;
  // The limit is inclusive: with 3, a chain of three redirects arrives and a chain of four fails.
  options.maxRedirects = 3;
  const HttpResponse within = fetch(peer.baseUrl() + "/redirect/3", options);
  EXPECT_TRUE(within.succeeded()) << within.error;
  EXPECT_EQ(within.body, "arrived");

  const HttpResponse beyond = fetch(peer.baseUrl() + "/redirect/4", options);
  EXPECT_FALSE(beyond.transportOk);
  EXPECT_FALSE(beyond.succeeded());
  EXPECT_NE(beyond.error.find("redirect"), std::string::npos) << beyond.error;

  options.maxRedirects = 0;
  EXPECT_FALSE(fetch(peer.baseUrl() + "/redirect/1", options).succeeded());

  options.maxRedirects = 3;
  // One redirect is well within the limit of 3, so what fails is the target's scheme. The check on
  // the first URL is not enough: a server could otherwise send the client on to a local file, and
  // the empty body shows that nothing was read.
  for (const char* target : {"file:///etc/passwd", "ftp://127.0.0.1/x"}) {
    const HttpResponse elsewhere = fetch(peer.baseUrl() + "/redirect/0?to=" + target, options);
    EXPECT_FALSE(elsewhere.transportOk) << target;
    EXPECT_TRUE(elsewhere.body.empty()) << target;
    EXPECT_FALSE(elsewhere.error.empty()) << target;
  }
}

TEST_F(HttpClientPeerTest, BodyLimitHoldsWithAndWithoutContentLength) {
  HttpOptions options;
  // The limit is inclusive too: 4096 bytes pass and 4097 fail. On failure the body is empty, so a
  // caller never meets a truncated one.
  options.maxBodyBytes = 4096;
  const HttpResponse atLimit = fetch(peer.baseUrl() + "/bytes/4096", options);
  EXPECT_TRUE(atLimit.succeeded()) << atLimit.error;
  EXPECT_EQ(atLimit.body.size(), 4096u);

  const HttpResponse streamed = fetch(peer.baseUrl() + "/bytes/4097", options);
  EXPECT_FALSE(streamed.transportOk);
  EXPECT_TRUE(streamed.body.empty());
  EXPECT_NE(streamed.error.find("larger than 4096 bytes"), std::string::npos) << streamed.error;

  options.maxBodyBytes = 1000;  // the picture is 3563 bytes and announces its length
  const HttpResponse announced = fetch(peer.avatarUrl("rider-red.png"), options);
  EXPECT_FALSE(announced.transportOk);
  EXPECT_TRUE(announced.body.empty());
  EXPECT_NE(announced.error.find("larger than 1000 bytes"), std::string::npos) << announced.error;
}

TEST_F(HttpClientPeerTest, CallbacksRunInCompletionOrder) {
  HttpClient wide(network, HttpClientLimits{3, 3});  // all three run at once
  std::vector<int> order;
  // The requests start in the order slow, fast, middle and are answered after about 1000, 0 and
  // 500 ms, so start order and completion order differ and cannot be confused.
  const auto record = [&](const HttpResponse& r) { order.push_back(r.id); };
  const int slow = wide.get(peer.baseUrl() + "/delay/1000", {}, record);
  const int fast = wide.get(peer.baseUrl() + "/delay/0", {}, record);
  const int middle = wide.get(peer.baseUrl() + "/delay/500", {}, record);
  EXPECT_EQ(wide.inFlight(), 3u);
  ASSERT_TRUE(pollUntil(network, [&] { return order.size() == 3; }, 10));
  EXPECT_EQ(order, (std::vector<int>{fast, middle, slow}));
  EXPECT_EQ(wide.inFlight(), 0u);
}

TEST_F(HttpClientPeerTest, RequestsBeyondTheLimitWaitAndTheirWaitCountsTowardTheTimeOut) {
  // With a single slot the slow request holds up the other two for about a second. The third
  // allows itself 0.5 s, so it must time out while still waiting. If its time counted only from
  // getting the slot, it would succeed, as its answer takes no time.
  HttpClient single(network, HttpClientLimits{1, 1});
  std::vector<int> order;
  std::optional<HttpResponse> late;
  const auto record = [&](const HttpResponse& r) { order.push_back(r.id); };
  HttpOptions shortWait;
  shortWait.timeoutSeconds = 0.5;
  const int slow = single.get(peer.baseUrl() + "/delay/1000", {}, record);
  const int fast = single.get(peer.baseUrl() + "/delay/0", {}, record);
  single.get(peer.baseUrl() + "/delay/0", shortWait, [&](const HttpResponse& r) { late = r; });
  ASSERT_TRUE(pollUntil(network, [&] { return order.size() == 2 && late.has_value(); }, 10));
  EXPECT_EQ(order, (std::vector<int>{slow, fast}));  // the fast one waited for the only slot
  EXPECT_FALSE(late->transportOk);
  EXPECT_NE(late->error.find("timed out"), std::string::npos) << late->error;
}

TEST_F(HttpClientPeerTest, CancelledRequestNeverCallsBack) {
  int cancelledCalls = 0;
  bool sentinelDone = false;
  const int cancelled = client.get(peer.baseUrl() + "/delay/100", {}, [&](const HttpResponse&) { ++cancelledCalls; });
  // The sentinel answers after 400 ms, the cancelled request after 100 ms. Once the sentinel is
  // done, a callback that slipped past cancel() would have had ample time to run.
  client.get(peer.baseUrl() + "/delay/400", {}, [&](const HttpResponse&) { sentinelDone = true; });
  // One poll() before the cancel gives the network a turn, so the request is not cancelled
  // straight after being queued.
  network.poll();
  client.cancel(cancelled);
  EXPECT_EQ(client.inFlight(), 1u);
  client.cancel(cancelled);  // twice, and an unknown id: both ignored
  client.cancel(9999);
  ASSERT_TRUE(pollUntil(network, [&] { return sentinelDone; }, 10));
  EXPECT_EQ(cancelledCalls, 0);
}

TEST_F(HttpClientPeerTest, CallbackMayCancelAnotherThatEndedInTheSamePoll) {
  // Refused requests end at once, so both are due in the same poll().
  int secondCalls = 0;
  // Declared ahead of both requests because the first callback reads it by reference. That works
  // only because get() does not call back itself: by the time poll() runs the callback, the second
  // id has been stored.
  int second = 0;
  client.get("ftp://a/", {}, [&](const HttpResponse&) { client.cancel(second); });
  second = client.get("ftp://b/", {}, [&](const HttpResponse&) { ++secondCalls; });
  network.poll();
  // The second poll() shows that the cancelled callback was dropped and not just put off.
  network.poll();
  EXPECT_EQ(secondCalls, 0);
  EXPECT_EQ(client.inFlight(), 0u);
}

TEST_F(HttpClientPeerTest, CallbackMayStartRequestsAndPollAgain) {
  std::optional<HttpResponse> follow;
  bool firstDone = false;
  client.get(peer.avatarUrl("rider-red.png"), {}, [&](const HttpResponse& r) {
    firstDone = r.succeeded();
    network.poll();  // ignored: the running poll() is still delivering
    client.get(peer.avatarUrl("rider-blue.jpg"), {}, [&](const HttpResponse& second) { follow = second; });
    // An empty callback is allowed. The request still counts as in flight until a poll() has dealt
    // with it, which the check at the end of the test relies on.
    client.get("file:///etc/passwd", {}, {});  // ends at once, delivered by a later poll()
  });
  ASSERT_TRUE(pollUntil(network, [&] { return follow.has_value(); }, 10));
  EXPECT_TRUE(firstDone);
  EXPECT_TRUE(follow->succeeded()) << follow->error;
  network.poll();
  EXPECT_EQ(client.inFlight(), 0u);
}

// The client disappears while poll() is delivering its results, so delivery must not go on to the
// client's other requests. One of those has already ended and one is bound for the peer; neither
// may call back, which leaves the count at exactly 1.
TEST_F(HttpClientPeerTest, CallbackMayDestroyTheClient) {
  auto owned = std::make_unique<HttpClient>(network);
  int calls = 0;
  owned->get("ftp://a/", {}, [&](const HttpResponse&) {
    // Counted before the reset, so that the callback touches nothing it captured once the client
    // is gone.
    ++calls;
    owned.reset();
  });
  owned->get("ftp://b/", {}, [&](const HttpResponse&) { ++calls; });
  owned->get(peer.baseUrl() + "/delay/0", {}, [&](const HttpResponse&) { ++calls; });
  network.poll();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientPeerTest, DestroyingTheClientEndsRequestsWithoutCallbacks) {
  int calls = 0;
  {
    // The inner scope destroys the client with requests in different states: two handed to the
    // network, and one refused but not yet delivered because no poll() follows it. All three
    // callbacks must be dropped.
    HttpClient local(network);
    local.get(peer.baseUrl() + "/delay/200", {}, [&](const HttpResponse&) { ++calls; });
    local.post(peer.sportDataUrl(), {{"a", "b"}}, bearer(), {}, [&](const HttpResponse&) { ++calls; });
    network.poll();
    local.get("ftp://a/", {}, [&](const HttpResponse&) { ++calls; });  // ended, not yet delivered
    EXPECT_EQ(local.inFlight(), 3u);
  }
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientPeerTest, CancelAllDropsEveryPendingCallback) {
  int calls = 0;
  client.get(peer.baseUrl() + "/delay/50", {}, [&](const HttpResponse&) { ++calls; });
  client.get("ftp://a/", {}, [&](const HttpResponse&) { ++calls; });
  client.cancelAll();
  EXPECT_EQ(client.inFlight(), 0u);
  // Outlasts the 50 ms answer, so the poll() after it would deliver the result if the request were
  // still alive.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  network.poll();
  EXPECT_EQ(calls, 0);
}

struct PictureCase {
  const char* name;
  int width;
  int height;
};

TEST_F(HttpClientPeerTest, DownloadedPicturesDecode) {
  // Both PNG and JPEG are covered, and the 48 x 32 picture would show up a swapped width and
  // height.
  const std::vector<PictureCase> cases = {
      {"rider-red.png", 64, 64}, {"rider-blue.jpg", 64, 64}, {"rider-green.png", 48, 32}, {"rider-gold.jpg", 96, 96}};
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpResponse response = fetch(peer.avatarUrl(c.name) + kAvatarSuffix);
    ASSERT_TRUE(response.succeeded()) << response.error;
    EXPECT_EQ(response.status, 200);
    std::string error;
    // Only the bytes are passed on, without the name or the content type, so the picture format
    // has to be recognised from the data itself.
    const auto texture = Texture::decode(response.body, &error);
    ASSERT_TRUE(texture.has_value()) << error;
    EXPECT_EQ(texture->width, c.width);
    EXPECT_EQ(texture->height, c.height);
  }
}

// 204 is a success status that carries no body. A caller therefore cannot take succeeded() to mean
// that there is a picture, and must look at the body before decoding it.
TEST_F(HttpClientPeerTest, Picture204ArrivesAsSuccessWithEmptyBody) {
  ASSERT_TRUE(peer.setMode("picture204", 1));
  const HttpResponse response = fetch(peer.avatarUrl("rider-red.png") + kAvatarSuffix);
  EXPECT_TRUE(response.transportOk);
  EXPECT_EQ(response.status, 204);
  EXPECT_TRUE(response.body.empty());
  EXPECT_TRUE(response.succeeded());
}

TEST_F(HttpClientPeerTest, MissingPictureIs404) {
  const HttpResponse response = fetch(peer.avatarUrl("nobody.png"));
  EXPECT_TRUE(response.transportOk);
  EXPECT_EQ(response.status, 404);
  EXPECT_FALSE(response.succeeded());
}

// ---- A name server slow to answer ----------------------------------------------------------------------------

// libcurl resolves each name on a thread of its own. A request that ends while its name is still being resolved
// must leave that thread to finish by itself: waiting for it would hold the frame, and every socket served on the
// main thread with it, for as long as the name server takes.
TEST(HttpClientResolving, RequestEndedWhileItsNameResolvesDoesNotWaitForTheNameServer) {
  using End = std::function<void(std::unique_ptr<HttpClient>& client, int id)>;
  // One way for a request to end while its name is unresolved. Without an `end` function the
  // request is left alone until its own time-out ends it: 0.2 s here, against 30 s where the test
  // acts first.
  struct Ending {
    const char* what;
    double timeoutSeconds;
    End end;
  };
  const std::vector<Ending> endings = {
      {"cancelled", 30, [](std::unique_ptr<HttpClient>& client, int id) { client->cancel(id); }},
      {"all cancelled", 30, [](std::unique_ptr<HttpClient>& client, int) { client->cancelAll(); }},
      {"client destroyed", 30, [](std::unique_ptr<HttpClient>& client, int) { client.reset(); }},
      {"timed out", 0.2, nullptr},
  };
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.what);
    // Locals are destroyed in reverse order: the client goes first, then the resolver, and the
    // network they work with last.
    NetworkService network;
    test::HeldResolver resolver;
    auto client = std::make_unique<HttpClient>(network);
    HttpOptions options;
    options.timeoutSeconds = ending.timeoutSeconds;
    std::optional<HttpResponse> result;
    const int id = client->get(test::HeldResolver::url("/avatar.jpg"), options,
                               [&](const HttpResponse& r) { result = r; });
    // The request must have reached the resolver before it is ended. Otherwise it could end before
    // any resolving began, and the test would pass without proving anything.
    ASSERT_TRUE(pollUntil(network, [&] { return resolver.holding(); }, 5));
    if (ending.end) {
      ending.end(client, id);
      // Gives a callback that was wrongly kept the chance to run before the check.
      network.poll();
      EXPECT_FALSE(result.has_value());
    } else {
      ASSERT_TRUE(pollUntil(network, [&] { return result.has_value(); }, 5));
      EXPECT_NE(result->error.find("timed out"), std::string::npos) << result->error;
    }
    // The resolver still holds its answer back, so whatever ended the request returned without it.
    // A client that waited for the resolving thread would be stuck above or would arrive here only
    // after the hold was over.
    EXPECT_TRUE(resolver.holding()) << "the main thread waited for the name server's answer";
  }
}

}  // namespace
}  // namespace rs
