// The picture decoder: any bytes as a downloaded avatar, decoded under the download's limit of pixels per side
// and under a small limit, so that the refusal of an oversized header is reached as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bridge/webRequest.h"
#include "platform/media/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (int maxSide : {webRequest::kMaxPictureSide, 16}) {
    std::string error;
    const auto texture = rs::Texture::decode(bytes, &error, maxSide);
    const bool consistent = texture ? texture->width > 0 && texture->height > 0 && texture->width <= maxSide &&
                                          texture->height <= maxSide &&
                                          texture->rgba.size() == static_cast<std::size_t>(texture->width) *
                                                                      static_cast<std::size_t>(texture->height) * 4
                                    : !error.empty();
    // A picture is whole and within the limit, or refused with a reason.
    if (!consistent) std::abort();
  }
  return 0;
}
