/*
 * Checks that pictures decode to RGBA bytes, four per pixel, and that textures written as PNG come
 * back unchanged. Input comes from avatar files in the source tree, from small textures encoded
 * through a temporary file, and from bytes damaged or made up in the test. Refusals are checked as
 * well as successes: decode() gives no texture and explains itself through an optional error
 * string, while writePng() returns false.
 */
#include "platform/Texture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace rs {
namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened yields an empty string, so
// a missing avatar shows up as a failed decode in the test that uses it.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string avatar(const std::string& name) {
  return readFile(std::string(RIDESCENE_SOURCE_ROOT) + "/peer/avatars/" + name);
}

// A temporary file path, removed with the object.
class TempPath {
 public:
  // mkstemps() creates the file and writes the chosen name over the X's, so the pattern must be a
  // writable array. The 4 is the length of ".png", the suffix to leave alone. Only the name is
  // needed, so the descriptor is closed at once.
  TempPath() {
    char pattern[] = "/tmp/ridescene-texture-XXXXXX.png";
    const int fd = mkstemps(pattern, 4);
    if (fd >= 0) close(fd);
    path_ = pattern;
  }
  ~TempPath() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Encodes a texture as PNG bytes through a file.
std::string pngBytes(const Texture& texture) {
  // Has to live until readFile() has finished, because its destructor deletes the file.
  TempPath file;
  EXPECT_TRUE(texture.writePng(file.path()));
  return readFile(file.path());
}

// Rows follow one another without padding: pixel (32, 32) of a 64-wide texture starts at (32 * 64
// + 32) * 4 = 8320. Coordinates are not checked, so callers assert the size first.
const std::uint8_t* pixel(const Texture& t, int x, int y) {
  return &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
}

TEST(Texture, DecodesPngWithItsAlpha) {
  std::string error;
  const auto texture = Texture::decode(avatar("rider-red.png"), &error);
  ASSERT_TRUE(texture.has_value()) << error;
  ASSERT_EQ(texture->width, 64);
  ASSERT_EQ(texture->height, 64);
  ASSERT_EQ(texture->rgba.size(), 64u * 64u * 4u);
  const std::uint8_t* centre = pixel(*texture, 32, 32);
  EXPECT_GT(centre[0], 200);  // a red disc on a transparent ground
  EXPECT_LT(centre[1], 100);
  EXPECT_EQ(centre[3], 255);
  EXPECT_EQ(pixel(*texture, 0, 0)[3], 0);
}

TEST(Texture, DecodesJpegOpaque) {
  std::string error;
  const auto texture = Texture::decode(avatar("rider-blue.jpg"), &error);
  ASSERT_TRUE(texture.has_value()) << error;
  ASSERT_EQ(texture->width, 64);
  ASSERT_EQ(texture->height, 64);
  const std::uint8_t* centre = pixel(*texture, 32, 32);
  EXPECT_GT(centre[2], 150);  // a blue disc
  EXPECT_LT(centre[0], 100);
  EXPECT_EQ(centre[3], 255);
  // The corner that is transparent in the PNG test is opaque here: JPEG carries no alpha, so
  // decoding fills it with 255.
  EXPECT_EQ(pixel(*texture, 0, 0)[3], 255);
}

TEST(Texture, WritePngRoundTripsEveryPixel) {
  Texture original(3, 2);
  // Gives the 24 bytes distinct values, wrapping at 256 (the last is 23 * 37 + 5 = 856, stored as
  // 88). Alpha varies too, so colours must survive beside partial transparency.
  for (std::size_t i = 0; i < original.rgba.size(); ++i) original.rgba[i] = static_cast<std::uint8_t>(i * 37 + 5);
  std::string error;
  const auto decoded = Texture::decode(pngBytes(original), &error);
  ASSERT_TRUE(decoded.has_value()) << error;
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->rgba, original.rgba);
}

TEST(Texture, WritePngRefusesEmptyOrInconsistentTextures) {
  TempPath file;
  EXPECT_FALSE(Texture().writePng(file.path()));
  EXPECT_FALSE(Texture(-3, 4).writePng(file.path()));
  Texture shortBuffer(2, 2);
  // Leaves 15 bytes where 2 x 2 pixels need 16.
  shortBuffer.rgba.pop_back();
  EXPECT_FALSE(shortBuffer.writePng(file.path()));
  EXPECT_FALSE(Texture(2, 2).writePng("/nonexistent-folder/x.png"));
}

TEST(Texture, RefusesPicturesWiderOrTallerThanTheLimit) {
  // Each side is over the limit in turn, with the other at 1, so a check of one side or of the
  // pixel count alone would not pass. writePng() itself accepts these sizes.
  for (const auto& [w, h] : {std::pair{5000, 1}, std::pair{1, 5000}}) {
    std::string error;
    EXPECT_FALSE(Texture::decode(pngBytes(Texture(w, h)), &error).has_value()) << w << "x" << h;
    EXPECT_NE(error.find("5000"), std::string::npos) << error;
    EXPECT_NE(error.find("4096"), std::string::npos) << error;
  }
  const std::string bytes = avatar("rider-gold.jpg");  // 96 x 96
  // The limit is inclusive: 96 pixels pass at 96 and fail at 95.
  EXPECT_FALSE(Texture::decode(bytes, nullptr, 95).has_value());
  EXPECT_TRUE(Texture::decode(bytes, nullptr, 96).has_value());
}

TEST(Texture, ChecksTheSizeFromTheHeaderBeforeDecoding) {
  // A PNG whose header claims 8000 x 8000 pixels over 64 x 64 of data: refused for its size before any
  // decoding (which would allocate 256 MB and then fail on the data).
  std::string bytes = avatar("rider-red.png");
  ASSERT_GT(bytes.size(), 24u);
  const std::string big = {'\x00', '\x00', '\x1F', '\x40'};  // 8000, big-endian, IHDR width then height
  // Width sits at byte 16, after the 8-byte signature and the chunk's 4-byte length and 4-byte
  // type; height follows at 20. 0x1F40 is 8000. The chunk's checksum is left as it was, so the
  // size has to be reported before that matters.
  bytes.replace(16, 4, big);
  bytes.replace(20, 4, big);
  std::string error;
  EXPECT_FALSE(Texture::decode(bytes, &error).has_value());
  EXPECT_NE(error.find("8000 x 8000"), std::string::npos) << error;
}

TEST(Texture, RefusesEmptyUndecodableAndOtherFormats) {
  const std::string png = avatar("rider-red.png");
  const std::string jpeg = avatar("rider-blue.jpg");
  // The GIF and BMP entries pass their lengths, 13 and 22, because they contain zero bytes at
  // which a plain C string would end.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"text", "this is not a picture"},
      {"GIF", std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13)},
      {"BMP", std::string("BM\x3e\x00\x00\x00\x00\x00\x00\x00\x3e\x00\x00\x00\x28\x00\x00\x00\x01\x00\x00\x00", 22)},
      {"truncated PNG", png.substr(0, 60)},
      {"truncated JPEG", jpeg.substr(0, 200)},
      {"PNG signature only", png.substr(0, 8)},
  };
  for (const auto& [what, bytes] : cases) {
    std::string error;
    EXPECT_FALSE(Texture::decode(bytes, &error).has_value()) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  EXPECT_FALSE(Texture::decode("", nullptr).has_value());  // no error holder: still refused, no crash
}

}  // namespace
}  // namespace rs
