// Test helper: picture files built byte by byte, so that a test can craft the damaged or hostile ones it needs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rs::test {

/// The CRC-32 that PNG chunks carry (ISO 3309, as zlib computes it).
inline std::uint32_t pngCrc(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return crc ^ 0xFFFFFFFFu;
}

inline std::string bigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

inline std::string pngSignature() { return "\x89PNG\r\n\x1a\n"; }

/// One PNG chunk: length, type, data and the CRC over type and data.
inline std::string pngChunk(std::string_view type, std::string_view data) {
  std::string typed = std::string(type) + std::string(data);
  return bigEndian32(static_cast<std::uint32_t>(data.size())) + typed + bigEndian32(pngCrc(typed));
}

/// The data of an IHDR chunk: size, bit depth, colour type; deflate, adaptive filters, no interlace.
inline std::string pngHeader(std::uint32_t width, std::uint32_t height, int bitDepth, int colourType) {
  return bigEndian32(width) + bigEndian32(height) + std::string{static_cast<char>(bitDepth),
                                                                static_cast<char>(colourType), 0, 0, 0};
}

}  // namespace rs::test
