// Host calls as the host app sends them, from the loading screen on: user info, scene numbers, readings, the
// machine's state and every other operation of the host bridge, and then of whatever scene a number opens.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "support/HostCallSession.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::HostCallSession session;
  session.run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
