#include "platform/media/Texture.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace rs {
namespace {

constexpr int kChannels = 4;
// A progressive JPEG may hold any number of scans, each a pass over the whole picture: a small hostile file would
// keep the decoder busy for minutes. Real pictures have about ten.
constexpr int kMaxJpegScans = 100;
// What the JPEG decoder may allocate for one picture (a progressive one of 4096 x 4096 needs about 100 MB);
// past it the decoder fails instead of growing.
constexpr long kMaxJpegMemory = 256L << 20;

std::optional<Texture> refuse(std::string* error, std::string why) {
  if (error != nullptr) *error = std::move(why);
  return std::nullopt;
}

bool startsWith(std::string_view bytes, std::string_view signature) {
  return bytes.size() >= signature.size() && bytes.compare(0, signature.size(), signature) == 0;
}

std::string sizeRefusal(unsigned long w, unsigned long h, int maxSide) {
  return "picture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels exceeds the limit of " +
         std::to_string(maxSide) + " pixels per side";
}

bool withinLimit(unsigned long w, unsigned long h, int maxSide) {
  return w > 0 && h > 0 && w <= static_cast<unsigned long>(maxSide) && h <= static_cast<unsigned long>(maxSide);
}

// ---- JPEG (libjpeg-turbo) ----

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the decoding
// function. The manager comes first, so the pointer libjpeg hands back is also the pointer to this struct.
struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf escape;
  char message[JMSG_LENGTH_MAX];
};

JpegErrors& errorsOf(j_common_ptr cinfo) { return *reinterpret_cast<JpegErrors*>(cinfo->err); }

[[noreturn]] void jpegFail(j_common_ptr cinfo) {
  JpegErrors& errors = errorsOf(cinfo);
  (*cinfo->err->format_message)(cinfo, errors.message);
  std::longjmp(errors.escape, 1);
}

// Level -1 is a warning about damaged data (a file cut short, a bad marker): such a picture is refused rather
// than shown half grey. Other levels are trace messages.
void jpegMessage(j_common_ptr cinfo, int level) {
  if (level < 0) jpegFail(cinfo);
}

// Nothing libjpeg says goes to standard error.
void jpegQuiet(j_common_ptr) {}

void jpegCountScans(j_common_ptr cinfo) {
  const auto* decoder = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (decoder->input_scan_number <= kMaxJpegScans) return;
  JpegErrors& errors = errorsOf(cinfo);
  std::snprintf(errors.message, sizeof errors.message, "more than %d progressive scans", kMaxJpegScans);
  std::longjmp(errors.escape, 1);
}

// Adobe's CMYK JPEGs store inverted inks, so each channel times black is the colour.
void cmykToRgba(std::vector<std::uint8_t>& pixels) {
  for (std::size_t i = 0; i + 3 < pixels.size(); i += kChannels) {
    const unsigned black = pixels[i + 3];
    for (std::size_t c = 0; c < 3; ++c) pixels[i + c] = static_cast<std::uint8_t>(pixels[i + c] * black / 255);
    pixels[i + 3] = 255;
  }
}

// Decodes into `out` or says why not in `why`. libjpeg leaves by a long jump on any error, which skips
// destructors: nothing in this function's own frame may need one (`out` and `why` belong to the caller).
bool readJpeg(std::string_view bytes, int maxSide, Texture& out, std::string& why) {
  jpeg_decompress_struct cinfo;
  JpegErrors errors;
  jpeg_progress_mgr progress;
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = jpegFail;
  errors.manager.emit_message = jpegMessage;
  errors.manager.output_message = jpegQuiet;
  progress.progress_monitor = jpegCountScans;
  if (setjmp(errors.escape) != 0) {
    jpeg_destroy_decompress(&cinfo);
    why = std::string("picture is not a readable JPEG: ") + errors.message;
    return false;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  if (!withinLimit(cinfo.image_width, cinfo.image_height, maxSide)) {
    why = sizeRefusal(cinfo.image_width, cinfo.image_height, maxSide);
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  const std::size_t stride = static_cast<std::size_t>(out.width) * kChannels;
  out.rgba.assign(stride * static_cast<std::size_t>(out.height), 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = out.rgba.data() + stride * cinfo.output_scanline;
    // With the whole file in memory the decoder never waits for data; no line means it gave up.
    if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
      why = "picture is not a readable JPEG: no picture data";
      jpeg_destroy_decompress(&cinfo);
      return false;
    }
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  if (cmyk) cmykToRgba(out.rgba);
  return true;
}

// ---- PNG (libpng's simplified interface, which keeps its error handling inside the library) ----

constexpr std::size_t kPngSignatureBytes = 8;
// A chunk's length, type and CRC, around its data.
constexpr std::size_t kPngChunkFrameBytes = 12;

std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// libpng allocates a chunk's declared length before it reads the chunk, so a few bytes that declare a chunk of
// gigabytes would cost that much memory. The whole file is at hand: every chunk up to IEND must fit in it.
bool pngChunksFit(std::string_view bytes, std::string& why) {
  std::size_t at = kPngSignatureBytes;
  while (at < bytes.size()) {
    if (bytes.size() - at < kPngChunkFrameBytes) {
      why = "picture is not a readable PNG: the data ends inside a chunk";
      return false;
    }
    const std::uint32_t length = bigEndian32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (length > bytes.size() - at - kPngChunkFrameBytes) {
      why = "picture is not a readable PNG: a chunk declares " + std::to_string(length) + " bytes, more than the " +
            std::to_string(bytes.size()) + " bytes of the picture";
      return false;
    }
    if (type == "IEND") return true;
    at += kPngChunkFrameBytes + length;
  }
  return true;
}

bool readPng(std::string_view bytes, int maxSide, Texture& out, std::string& why) {
  if (!pngChunksFit(bytes, why)) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    why = std::string("picture is not a readable PNG: ") + image.message;
    png_image_free(&image);
    return false;
  }
  if (!withinLimit(image.width, image.height, maxSide)) {
    why = sizeRefusal(image.width, image.height, maxSide);
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  const bool read = png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
  if (!read) why = std::string("picture is not a readable PNG: ") + image.message;
  png_image_free(&image);
  return read;
}

}  // namespace

Texture::Texture(int w, int h)
    : width(w > 0 ? w : 0),
      height(h > 0 ? h : 0),
      rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels, 0) {}

std::optional<Texture> Texture::decode(std::string_view bytes, std::string* error, int maxSide) {
  if (bytes.empty()) return refuse(error, "picture data is empty");
  Texture texture;
  std::string why;
  bool decoded = false;
  if (startsWith(bytes, "\x89PNG\r\n\x1a\n")) {
    decoded = readPng(bytes, maxSide, texture, why);
  } else if (startsWith(bytes, "\xFF\xD8\xFF")) {
    decoded = readJpeg(bytes, maxSide, texture, why);
  } else {
    why = "picture is neither PNG nor JPEG";
  }
  if (!decoded) return refuse(error, std::move(why));
  return texture;
}

bool Texture::writePng(const std::string& path) const {
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kChannels;
  if (width <= 0 || height <= 0 || rgba.size() != expected) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool written = false;
  if (png && info && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    // Fast rather than small: snapshots are written while the module runs. Runs of equal bytes, after each pixel
    // is taken from its left neighbour, are what a rendered picture is made of.
    png_set_compression_level(png, 1);
    png_set_compression_strategy(png, Z_RLE);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * kChannels;
    for (int y = 0; y < height; ++y)
      png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<std::size_t>(y) * stride));
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  written = std::fclose(file) == 0 && written;
  if (!written) std::remove(path.c_str());
  return written;
}

}  // namespace rs
