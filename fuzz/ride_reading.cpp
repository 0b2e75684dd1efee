// Host calls in a scenery ride that has begun: equipment records through the ride's reading handler, the
// machine's stop, the rider mover's operations and the bridge's other calls.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/HostCallSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::HostCallSession session;
  session.open("bike1");
  // The ride begins at once, as the host's call of the mover's beginGame makes it, instead of after the
  // countdown: every frame of the input's budget then goes to readings.
  session.call({"movePlayer", "beginGame", ""});
  session.run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
