// The route files of the scenery rides: any text parsed as the five lanes of a ride, and each lane's geometry
// read along its whole length as the followers read it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "activities/ride/RideRoutes.h"
#include "platform/ui/Route.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto routes = RideRoutes::parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!routes) return 0;
  for (const auto& lane : routes->lanes) {
    if (!lane) continue;
    for (std::size_t segment = 0; segment <= lane->segmentCount(); ++segment) {
      const double length = lane->segmentLength(segment);
      for (double offset : {-1.0, 0.0, length / 2, length, length + 1}) {
        lane->pointAt({segment, offset});
        lane->directionAt({segment, offset});
      }
      lane->segmentEnd(segment);
    }
  }
  return 0;
}
