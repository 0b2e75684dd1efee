// The video player's worker on a real film: the frame asked for, and key frames only once told so.
#include "platform/media/VideoDecoder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "support/TestFilms.h"

namespace rs::test {
namespace {

constexpr std::chrono::milliseconds kWait{10'000};

class VideoDecoderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<FilmFolder>();
    FilmSpec spec;
    spec.frames = 40;  // 4 s at 10 frames a second, a key frame every second
    film = folder->makeFilm("keys.mp4", spec);
  }
  static void TearDownTestSuite() { folder.reset(); }

  /// The frame number the decoder shows at `seconds`.
  static int frameAt(VideoDecoder& decoder, double seconds) {
    decoder.request(seconds, 0.0);
    EXPECT_TRUE(decoder.waitFrame(seconds, kWait)) << seconds;
    Texture pixels;
    EXPECT_TRUE(decoder.take(seconds, pixels)) << seconds;
    return pixels.rgba.size() >= 4 ? frameOfPixel(pixels.rgba.data()) : -1;
  }

  static inline std::unique_ptr<FilmFolder> folder;
  static inline std::filesystem::path film;
};

TEST_F(VideoDecoderTest, EveryFrameUntilToldToMakeKeyFramesOnlyThenTheKeyFrameBeforeEachTime) {
  VideoDecoder decoder(film.string());
  ASSERT_TRUE(decoder.waitOpened(kWait));
  ASSERT_EQ(decoder.status().state, VideoDecoder::State::Open) << decoder.status().error;
  EXPECT_EQ(frameAt(decoder, 1.45), 14);
  EXPECT_FALSE(decoder.makesKeyFramesOnly());

  decoder.keyFramesOnly();
  EXPECT_TRUE(decoder.makesKeyFramesOnly());
  const std::pair<double, int> cases[] = {{2.35, 20}, {2.95, 20}, {3.72, 30}, {0.55, 0}, {1.05, 10}};
  for (const auto& [seconds, key] : cases) EXPECT_EQ(frameAt(decoder, seconds), key) << seconds;
}

}  // namespace
}  // namespace rs::test
