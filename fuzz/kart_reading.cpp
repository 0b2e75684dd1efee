// Host calls in the prop kart race once it has started: equipment records through the race's reading handler
// (speed to the user's kart, texts to the race HUD), the machine's stop and the bridge's other calls.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/HostCallSession.h"

namespace {

// The race starts 5 s after its scene: frames of the input's budget spent before the first line.
constexpr long kCountdownFrames = 5 * 60 + 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::HostCallSession session;
  session.open("PropGameScene");
  session.frames(kCountdownFrames);
  session.run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
