/*
 * Turns PNG or JPEG bytes into an RGBA pixel buffer and writes such a buffer out as PNG. Decoding
 * checks the data in steps, from its length to the header's dimensions to the pixels, and each
 * failure leaves through one helper that fills the optional error text and returns no texture.
 */
#include "platform/Texture.h"

#include <climits>
#include <cstddef>

// Only the formats pictures arrive in are compiled in: fewer decoders, less surface for hostile data.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace rs {
namespace {

constexpr int kChannels = 4;

std::optional<Texture> refuse(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

std::string failureReason() {
  const char* reason = stbi_failure_reason();
  return reason != nullptr ? reason : "unknown reason";
}

}  // namespace

// Negative sides become 0, giving an empty buffer. The buffer's size is computed from the members,
// so width and height must be declared before rgba.
Texture::Texture(int w, int h)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels, 0) {}

std::optional<Texture> Texture::decode(std::string_view bytes, std::string* error, int maxSide) {
  if (bytes.empty()) return refuse(error, "picture data is empty");
  // stb takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return refuse(error, "picture data is too large");
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());

  int w = 0;
  int h = 0;
  int channels = 0;
  // Reads the dimensions without decoding, so an oversized picture is refused before memory for
  // its pixels is allocated.
  if (stbi_info_from_memory(data, length, &w, &h, &channels) == 0) {
    return refuse(error, "picture is not a readable PNG or JPEG: " + failureReason());
  }
  if (w <= 0 || h <= 0 || w > maxSide || h > maxSide) {
    return refuse(error, "picture of " + std::to_string(w) + " x " + std::to_string(h) +
                             " pixels exceeds the limit of " + std::to_string(maxSide) + " pixels per side");
  }

  // Asks for four channels whatever the file holds; channels receives the file's own count.
  stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, kChannels);
  if (pixels == nullptr) return refuse(error, "picture could not be decoded: " + failureReason());
  Texture texture;
  texture.width = w;
  texture.height = h;
  texture.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kChannels);
  stbi_image_free(pixels);
  return texture;
}

bool Texture::writePng(const std::string& path) const {
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  // The writer reads height rows of width * 4 bytes, so the buffer must match exactly: 2 x 3
  // pixels need 24 bytes.
  if (width <= 0 || height <= 0 || rgba.size() != expected) return false;
  return stbi_write_png(path.c_str(), width, height, kChannels, rgba.data(), width * kChannels) != 0;
}

}  // namespace rs
