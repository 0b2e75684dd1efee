// Frame blending: the mix of two frames by a fraction, and a render texture's next frame taken only when it offers
// one of the same size.
#include "render/FrameBlend.h"

#include <gtest/gtest.h>

namespace rs::render {
namespace {

// All four channels get the same value, alpha included, so one expected number covers the whole
// picture.
Texture filled(int width, int height, std::uint8_t value) {
  Texture t(width, height);
  std::fill(t.rgba.begin(), t.rgba.end(), value);
  return t;
}

TEST(FrameBlend, TheMixLiesBetweenTheFramesByTheFraction) {
  const Texture a = filled(4, 2, 10);
  const Texture b = filled(4, 2, 210);
  // With 0.25 the mix is 10 + (210 - 10) × 0.25 = 60. Fractions outside 0..1 are clamped: -3 gives
  // the first frame, 7 the second.
  const std::pair<float, int> cases[] = {{0.0f, 10}, {1.0f, 210}, {0.5f, 110}, {0.25f, 60}, {-3.0f, 10}, {7.0f, 210}};
  for (const auto& [fraction, value] : cases) {
    // Starts empty in each case, so blendFrames has to give it its size as well as its pixels.
    Texture out;
    blendFrames(a, b, fraction, out);
    ASSERT_EQ(out.width, 4);
    ASSERT_EQ(out.height, 2);
    ASSERT_EQ(out.rgba.size(), a.rgba.size());
    for (std::uint8_t channel : out.rgba) EXPECT_EQ(channel, value) << fraction;
  }
}

TEST(FrameBlend, ARenderTextureIsBlendedWithItsNextFrameOnlyWhenItOffersOneOfItsSize) {
  RenderTexture target(4, 2);
  target.setWriter([](Texture& pixels) { pixels = filled(4, 2, 0); });
  const auto current = target.read();
  // Compares the pointers, not the pixels: without a next frame, no new picture may be made.
  EXPECT_EQ(withNextFrame(target, current), current) << "no next frame: the frame itself";

  target.setNextWriter([](Texture& next, float& fraction) {
    next = filled(4, 2, 200);
    fraction = 0.75f;
    return true;
  });
  const auto blended = withNextFrame(target, current);
  ASSERT_NE(blended, current);
  // 0 + (200 - 0) × 0.75 = 150.
  EXPECT_EQ(blended->rgba.front(), 150);
  EXPECT_EQ(current->rgba.front(), 0) << "the texture's own pixels stay as they are";

  // This writer returns true as well, so only the width, 8 against 4, can rule its frame out.
  target.setNextWriter([](Texture& next, float& fraction) {
    next = filled(8, 2, 200);
    fraction = 0.5f;
    return true;
  });
  EXPECT_EQ(withNextFrame(target, current), current) << "a next frame of another size is not blended";
}

}  // namespace
}  // namespace rs::render
