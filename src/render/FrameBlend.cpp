/*
 * Mixes a film's current frame with its next one. withNextFrame hands back the current texture
 * untouched when there is no next frame or the sizes differ; otherwise it puts the blend in a
 * fresh texture, leaving the shared one as it was.
 */
#include "render/FrameBlend.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace rs::render {
namespace {

// The fraction in 256ths: integer weights the compiler turns into wide vector arithmetic.
constexpr int kSteps = 256;

}  // namespace

void blendFrames(const Texture& a, const Texture& b, float fraction, Texture& out) {
  out.width = a.width;
  out.height = a.height;
  const std::size_t n = std::min(a.rgba.size(), b.rgba.size());
  out.rgba.resize(n);
  const int w = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * kSteps));
  const int v = kSteps - w;
  const std::uint8_t* pa = a.rgba.data();
  const std::uint8_t* pb = b.rgba.data();
  std::uint8_t* po = out.rgba.data();
  // The half step added before the shift rounds to nearest. At fraction 0.25 the weights are 192
  // and 64, so 100 and 200 give (19200 + 12800 + 128) >> 8 = 125.
  for (std::size_t i = 0; i < n; ++i) po[i] = static_cast<std::uint8_t>((pa[i] * v + pb[i] * w + kSteps / 2) >> 8);
}

std::shared_ptr<const Texture> withNextFrame(RenderTexture& target, std::shared_ptr<const Texture> current) {
  if (!current) return current;
  Texture next;
  float fraction = 0.0f;
  if (!target.readNext(next, fraction)) return current;
  if (next.width != current->width || next.height != current->height || next.rgba.size() != current->rgba.size())
    return current;
  auto blended = std::make_shared<Texture>();
  blendFrames(*current, next, fraction, *blended);
  return blended;
}

}  // namespace rs::render
