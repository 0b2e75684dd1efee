// A picture in memory: 8-bit RGBA pixels, decoded from PNG or JPEG bytes and writable as PNG.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct Texture {
  int width = 0;   ///< pixels
  int height = 0;  ///< pixels
  std::vector<std::uint8_t> rgba;  ///< width × height × 4 bytes, rows from the top, R G B A per pixel

  /// An empty texture (0 × 0).
  Texture() = default;
  /// A texture of `width` × `height` pixels (negative sizes count as 0), all transparent black.
  Texture(int width, int height);

  /// Decodes PNG (libpng) or JPEG (libjpeg-turbo) `bytes` into RGBA. Refuses empty, damaged or undecodable data
  /// (a JPEG the decoder warns about, or of more than 100 progressive scans; a PNG chunk longer than the data),
  /// other formats, and pictures wider or taller than `maxSide` pixels (checked from the header before any pixel
  /// is decoded). On refusal returns nothing and, when `error` is given, stores why in it. `bytes` is only read
  /// during the call.
  static std::optional<Texture> decode(std::string_view bytes, std::string* error, int maxSide = 4096);

  /// Writes the pixels to the file at `path` as PNG, replacing it; false when the texture is empty or
  /// inconsistent or the file cannot be written.
  bool writePng(const std::string& path) const;
};

}  // namespace rs
