// Host calls in the fishing game: equipment records through the game's reading handler (stroke rate and stroke
// count drive it), the machine's stop and the bridge's other calls.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/HostCallSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::HostCallSession session;
  session.open("boat5");
  session.run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
