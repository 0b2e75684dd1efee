// One picture per activity at 640 × 360, compared with its reference in tests/render/reference/ block by block: a
// block of 8 × 8 pixels whose mean colour moved by more than 30 is a widget missing, moved or redrawn, while a
// changed antialiasing only moves colour between the pixels of a block. RIDESCENE_WRITE_REFERENCE=1 writes the
// references anew. The log's on-screen lines are hidden: what they say depends on the network's timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "activities/kart/KartSceneFixture.h"
#include "activities/race/PkFixture.h"
#include "activities/race/pkControlCamera.h"
#include "activities/race/pkInit.h"
#include "activities/videoride/VideoRideFixture.h"
#include "HostViewer.h"
#include "platform/core/SceneManager.h"
#include "render/RenderFixture.h"
#include "render/RidingFixture.h"
#include "support/ModuleFixture.h"

namespace rs::render::test {
namespace {

constexpr int kWide = 640;
constexpr int kHigh = 360;
constexpr int kBlock = 8;
// The mean colour of a block may move this much (0..255, any channel) before the block counts as changed.
constexpr double kBlockTolerance = 30.0;

/// The blocks whose mean colour changed between two pictures of one size, and the most changed of them.
struct BlockChange {
  int blocks = 0;
  double worst = 0.0;
  int worstX = 0, worstY = 0;
};

glm::dvec4 meanOf(const Texture& t, int bx, int by) {
  glm::dvec4 sum(0.0);
  int n = 0;
  for (int y = by; y < std::min(by + kBlock, t.height); ++y)
    for (int x = bx; x < std::min(bx + kBlock, t.width); ++x, ++n) sum += glm::dvec4(pixelAt(t, x, y));
  return sum / static_cast<double>(n);
}

BlockChange blocksChanged(const Texture& a, const Texture& b) {
  BlockChange c;
  if (a.width != b.width || a.height != b.height) return {1 << 20, 255.0, 0, 0};
  for (int by = 0; by < a.height; by += kBlock)
    for (int bx = 0; bx < a.width; bx += kBlock) {
      const glm::dvec4 d = glm::abs(meanOf(a, bx, by) - meanOf(b, bx, by));
      const double change = std::max({d.r, d.g, d.b, d.a});
      if (change > kBlockTolerance) ++c.blocks;
      if (change > c.worst) {
        c.worst = change;
        c.worstX = bx;
        c.worstY = by;
      }
    }
  return c;
}

std::optional<Texture> readPicture(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Texture::decode(bytes.str(), nullptr);
}

/// The picture at half size, each pixel the mean of four: drawn at twice the size and shrunk, every edge is
/// antialiased differently, nothing else changes.
Texture halved(const Texture& big) {
  Texture small(big.width / 2, big.height / 2);
  for (int y = 0; y < small.height; ++y)
    for (int x = 0; x < small.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx)
            sum += big.rgba[((static_cast<std::size_t>(y) * 2 + dy) * big.width + x * 2 + dx) * 4 + c];
        small.rgba[(static_cast<std::size_t>(y) * small.width + x) * 4 + c] = static_cast<std::uint8_t>(sum / 4);
      }
  return small;
}

void hideLogLines() {
  if (SceneObject* log = SceneObject::find("Logout")) log->setActive(false);
}

/// Compares the frame now with the activity's reference (or writes it).
void expectLikeReference(OffscreenView& view, const std::string& activity) {
  hideLogLines();
  const std::filesystem::path stored =
      std::filesystem::path(RIDESCENE_SOURCE_ROOT) / "tests/render/reference" / (activity + ".png");
  const Texture now = captureWith(view, kWide, kHigh);
  if (std::getenv("RIDESCENE_WRITE_REFERENCE")) {
    ASSERT_TRUE(now.writePng(stored.string()));
  }
  const std::optional<Texture> reference = readPicture(stored);
  ASSERT_TRUE(reference) << "no reference picture at " << stored;
  const BlockChange c = blocksChanged(now, *reference);
  EXPECT_EQ(c.blocks, 0) << activity << ": " << c.blocks << " blocks changed, the worst at " << c.worstX << ","
                         << c.worstY << " (by " << c.worst << ")";
}

class RidePicture : public RidingFixture {
 protected:
  OffscreenView view;
};

TEST_F(RidePicture, TheSceneryRideLooksAsItsReference) {
  rideTo("12");
  expectLikeReference(view, "ride");
}

TEST_F(RidePicture, TheRowLooksAsItsReference) {
  rideTo("7");
  expectLikeReference(view, "row");
}

TEST_F(RidePicture, TheToleranceCatchesAMissingButtonAndAMovedPanelButNotAChangedAntialiasing) {
  rideTo("12");
  hideLogLines();
  const Texture reference = captureWith(view, kWide, kHigh);
  const BlockChange aa = blocksChanged(halved(captureWith(view, kWide * 2, kHigh * 2)), reference);
  EXPECT_EQ(aa.blocks, 0) << "antialiasing alone changed a block: " << aa.worst << " at " << aa.worstX << ","
                          << aa.worstY;
  SceneObject* exit = SceneObject::find("showExitGame");
  ASSERT_NE(exit, nullptr);
  exit->setActive(false);
  const BlockChange missing = blocksChanged(captureWith(view, kWide, kHigh), reference);
  EXPECT_GT(missing.blocks, 0) << "a missing button passed: " << missing.worst;
  exit->setActive(true);
  SceneObject* ranking = SceneObject::find("rankList");
  ASSERT_NE(ranking, nullptr);
  auto* panel = ranking->getComponent<Widget>();
  ASSERT_NE(panel, nullptr);
  panel->rect.anchoredPosition.x += 40.0f;
  EXPECT_GT(blocksChanged(captureWith(view, kWide, kHigh), reference).blocks, 0) << "a moved panel passed";
}

class KartPicture : public kart::test::KartSceneFixture {
 protected:
  OffscreenView view;
};

TEST_F(KartPicture, TheKartRaceLooksAsItsReference) {
  openAndStart(1, 5);
  reading(kart::test::record("25", "0.30"));
  runFor(3.0);
  reading(kart::test::record("25", "0.31"));
  expectLikeReference(view, "kart");
}

TEST_F(KartPicture, ThePropLobbyLooksAsItsReference) {
  runFor(0.1);
  ConfigP::loadSceneName = "PropLobby";
  SceneManager::loadScene("PropLobby");
  runFor(1.0);
  expectLikeReference(view, "kart-lobby");
}

class FishingPicture : public ModuleFixture {
 protected:
  OffscreenView view;
};

TEST_F(FishingPicture, TheFishingGamesEndLooksAsItsReference) {
  call("AppToScene", "obtainUserInfo", "10086,划船者,http://127.0.0.1:9/a.jpg,demo-token,boat");
  runUntil(2.0);
  call("AppToScene", "obtainSceneType", "1");
  for (int s = 10; s < 60; ++s) {
    runUntil(s);
    call("AppToScene", "obtainBleData", "4.2,0,0.0" + std::to_string(s % 10) + ",24,110,0," + std::to_string(s) +
                                            ",0,0,0");
  }
  runUntil(252.0);
  expectLikeReference(view, "fishing");
}

class RacePicture : public pk::test::PkFixture {
 protected:
  OffscreenView view;
};

TEST_F(RacePicture, TheRaceLobbyWithFiveRidersLooksAsItsReference) {
  openLobby();
  pkControlCamera& lobby = *pkControlCamera::Instance;
  lobby.showLobbyRoomPanel();
  for (const char* id : {"a", "b", "c", "d", "e"})
    lobby.InstantiationPlayerSheet({{"nickName", std::string("骑手") + id}, {"socketId", id}, {"accountId", id},
                                    {"avatar", ""}});
  runFrames(3);
  expectLikeReference(view, "race-lobby");
}

TEST_F(RacePicture, TheHeadToHeadRaceOnItsLineLooksAsItsReference) {
  openRace();
  riders({pk::test::member("me", false, "骑行者小王"), pk::test::member("n1", true), pk::test::member("n2", true),
          pk::test::member("n3", true), pk::test::member("n4", true)});
  runFrames(3);
  expectLikeReference(view, "race");
}

class FreeRidePicture : public ModuleFixture {
 protected:
  OffscreenView view;
};

TEST_F(FreeRidePicture, TheFreeRideWaitingForItsRoomLooksAsItsReference) {
  // No room server answers: the HUD waits for the room, its chat bar, map and buttons ready.
  ModuleSettings settings;
  settings.roomBaseUrl = "ws://127.0.0.1:9";
  restart(settings);
  call("AppToScene", "obtainUserInfo", "10086,骑手A,http://127.0.0.1:9/a.jpg,t,bike");
  runFor(0.1);
  ConfigP::loadSceneName = "bikeRoom";
  SceneManager::loadScene("bikeRoom");
  runFor(3.0);
  expectLikeReference(view, "free-ride");

  // The song list's tab lies clear of the chat bar, its switch, the view button and the middle of the picture,
  // where the user's rider rides.
  const glm::vec2 screen{1920, 1080};
  const auto rectOf = [&](const std::string& name) {
    SceneObject* o = SceneObject::find(name);
    EXPECT_NE(o, nullptr) << name;
    const Widget* w = o ? o->getComponent<Widget>() : nullptr;
    return w ? w->canvasRect(screen) : Rect{};
  };
  const Rect tab = rectOf("Arrow");
  Rect rider{860, 0, 200, 500};
  for (const auto& [name, r] : {std::pair{std::string("BarrageInput"), rectOf("BarrageInput")},
                                std::pair{std::string("dmBtn"), rectOf("dmBtn")},
                                std::pair{std::string("turnCamera"), rectOf("turnCamera")},
                                std::pair{std::string("the rider"), rider}}) {
    const bool apart = tab.x + tab.width <= r.x || r.x + r.width <= tab.x || tab.y + tab.height <= r.y ||
                       r.y + r.height <= tab.y;
    EXPECT_TRUE(apart) << "the song list's tab covers " << name;
  }
}

class VideoRidePicture : public videoride::test::VideoRideFixture {
 protected:
  OffscreenView view;
};

TEST_F(VideoRidePicture, TheVideoRideLooksAsItsReference) {
  openAndBegin("3");
  reading("21.6,10.0,0.20,70,120,0,300,0,0,0");
  runFor(3.0);
  ASSERT_TRUE(settleFilms(5.0));
  expectLikeReference(view, "video-ride");
}

}  // namespace
}  // namespace rs::render::test
