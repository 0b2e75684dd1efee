/*
 * Drives webRequest inside a running scene against a peer process that answers over HTTP and can
 * be switched to bad answers with setMode(). Picture downloads wait before they start and call
 * back just for a usable picture, while posts call back on success and on failure. The component
 * lives in the active scene, so loading another scene ends it together with its open requests.
 * Time passes through runFor(), and pump() waits for a condition that depends on the network.
 */
#include "bridge/webRequest.h"

#include <chrono>
#include <thread>

#include "bridge/AppToScene.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "support/ModuleFixture.h"
#include "support/PeerProcess.h"

namespace {

class webRequestTest : public ModuleFixture {
 protected:
  void SetUp() override {
    // The peer is checked first, so a peer that did not start is reported with its own error and
    // not as failed requests.
    ASSERT_TRUE(peer.running()) << peer.startError();
    ModuleFixture::SetUp();
    runUntil(0.1);
  }
  rs::test::PeerProcess peer;
};

TEST_F(webRequestTest, OneComponentPerSceneMadeOnFirstUse) {
  webRequest& first = webRequest::Instance();
  EXPECT_EQ(&first, &webRequest::Instance());
  EXPECT_EQ(first.object().name(), "webRequest");
  rs::SceneManager::loadScene("AppLoading");
  runFor(0.05);
  // The component went with its scene, so `first` must not be used from here on. The next
  // Instance() makes a new one in the scene that is now active.
  EXPECT_FALSE(webRequest::instance);
  EXPECT_EQ(webRequest::Instance().object().scene(), &rs::SceneManager::activeScene());
}

TEST_F(webRequestTest, APictureArrivesAfterTheDelayAndOnlyWithStatus200) {
  std::shared_ptr<const rs::Texture> picture;
  double requested = now();
  webRequest::Instance().GetTexture(peer.avatarUrl("rider-red.png"), [&](auto t) { picture = t; });
  runFor(0.7);
  EXPECT_EQ(webRequest::Instance().inFlight(), 0u) << "the download waits 0.8 s before it starts";
  ASSERT_TRUE(pump([&] { return picture != nullptr; }));
  EXPECT_GE(now() - requested, 0.8);
  EXPECT_GT(picture->width, 0);
  EXPECT_EQ(picture->rgba.size(), static_cast<std::size_t>(picture->width * picture->height * 4));

  ASSERT_TRUE(peer.setMode("picture204"));
  bool called = false;
  webRequest::Instance().GetTexture(peer.avatarUrl("rider-red.png"), [&](auto) { called = true; });
  // The delay has to pass first: inFlight() is 0 while a download waits, so the pump below would
  // otherwise end before the request was sent.
  runFor(0.9);
  pump([&] { return webRequest::Instance().inFlight() == 0; });
  EXPECT_FALSE(called);
}

TEST_F(webRequestTest, FailedOrRefusedPicturesAreLoggedWithoutACallback) {
  bool called = false;
  // Each address fails in its own way: a picture the peer does not have, a scheme that is not
  // HTTP, a port that refuses, and an address of the peer that is not a picture.
  const std::string urls[] = {peer.baseUrl() + "/avatars/missing.png", "file:///etc/passwd",
                              "http://127.0.0.1:1/none.png", peer.baseUrl() + "/records"};
  for (const auto& url : urls) webRequest::Instance().GetTexture(url, [&](auto) { called = true; });
  runFor(0.9);
  ASSERT_TRUE(pump([&] { return webRequest::Instance().inFlight() == 0; }));
  EXPECT_FALSE(called);
  std::size_t errors = 0;
  for (const auto& [line, kind] : logLines) errors += kind == rs::LogKind::Error;
  EXPECT_GE(errors, 4u);
}

TEST_F(webRequestTest, LeavingTheSceneEndsItsRequestsWithoutCallbacks) {
  bool posted = false;
  bool pictured = false;
  ASSERT_TRUE(peer.setMode("stall", 1));
  webRequest::Instance().Post(peer.sportDataUrl(), {{"a", "1"}}, [&](const rs::HttpResponse&) { posted = true; }, "t");
  webRequest::Instance().GetTexture(peer.avatarUrl("rider-red.png"), [&](auto) { pictured = true; });
  // After 0.1 s the picture is still waiting out its delay, so the scene is left with one request
  // sent and one not yet started.
  runFor(0.1);
  rs::SceneManager::loadScene("AppLoading");
  runFor(0.05);
  // The condition is never met, so this runs its full 1.5 s, long enough for the picture's 0.8 s
  // delay to end if it were still alive.
  pump([] { return false; }, 1.5);
  EXPECT_FALSE(posted);
  EXPECT_FALSE(pictured);
}

TEST_F(webRequestTest, APostReportsEveryOutcome) {
  std::vector<rs::HttpResponse> results;
  webRequest::Instance().Post(peer.sportDataUrl(), {{"a", "1"}}, [&](const auto& r) { results.push_back(r); }, "tok");
  ASSERT_TRUE(pump([&] { return results.size() == 1; }));
  EXPECT_TRUE(results[0].succeeded());
  ASSERT_TRUE(peer.setMode("error500", 1));
  webRequest::Instance().Post(peer.sportDataUrl(), {{"a", "2"}}, [&](const auto& r) { results.push_back(r); }, "tok");
  ASSERT_TRUE(pump([&] { return results.size() == 2; }));
  // A status 500 still reaches the callback, where succeeded() tells it from a good answer.
  EXPECT_FALSE(results[1].succeeded());
  EXPECT_EQ(results[1].status, 500);
}

}  // namespace
