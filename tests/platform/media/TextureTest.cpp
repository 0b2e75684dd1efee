/*
 * Checks the decoding of PNG and JPEG bytes into RGBA pixels, the writing of PNG files, and the
 * refusal of pictures that are too large, damaged or built to cost far more than their size
 * suggests. Good pictures come from the source tree or from pngBytes, which writes a texture to a
 * temporary file and reads it back. Bad ones are assembled in memory by splicing chunks or
 * segments into good ones, or by driving libjpeg directly. Refusals are judged by the empty result
 * and mostly also by words in the error text, which show that the intended check was the one that
 * fired.
 */
#include "platform/media/Texture.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "support/PictureBytes.h"

namespace rs {
namespace {

std::string readFile(const std::string& path) {
  // A file that cannot be opened yields an empty string, which then shows up as a failed decode or
  // size check in the calling test.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string avatar(const std::string& name) {
  return readFile(std::string(RIDESCENE_SOURCE_ROOT) + "/peer/avatars/" + name);
}

std::string fixture(const std::string& name) {
  return readFile(std::string(RIDESCENE_SOURCE_ROOT) + "/tests/platform/media/fixtures/" + name);
}

// A temporary file path, removed with the object.
class TempPath {
 public:
  TempPath() {
    char pattern[] = "/tmp/ridescene-texture-XXXXXX.png";
    // The 4 is the length of the ".png" suffix that mkstemps must leave alone while it replaces
    // the six X characters in the array. The call also creates the file; only its name is needed,
    // so the descriptor is closed at once.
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
  TempPath file;
  EXPECT_TRUE(texture.writePng(file.path()));
  // The returned string is complete before the TempPath is destroyed and takes the file with it.
  return readFile(file.path());
}

const std::uint8_t* pixel(const Texture& t, int x, int y) {
  // Rows follow one another without padding, four bytes to a pixel: in a picture 64 wide, pixel
  // (32, 32) starts at (32 * 64 + 32) * 4 = 8320. The pointer is good only while the texture lives
  // and its buffer is not resized.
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
  // JPEG carries no alpha, so even the corner, which is transparent in the PNG, has to come out as
  // 255.
  EXPECT_EQ(pixel(*texture, 0, 0)[3], 255);
}

TEST(Texture, WritePngRoundTripsEveryPixel) {
  Texture original(3, 2);
  // The 24 bytes all differ, because 37 is odd and the values wrap at 256: byte 6 is 227 and byte
  // 7 is 264 - 256 = 8. Alpha varies too, so swapped channels, shifted rows or colours multiplied
  // by alpha would all show.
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
  // Leaves 15 bytes where 2 x 2 pixels need 16, so the size and the buffer disagree.
  shortBuffer.rgba.pop_back();
  EXPECT_FALSE(shortBuffer.writePng(file.path()));
  EXPECT_FALSE(Texture(2, 2).writePng("/nonexistent-folder/x.png"));
}

TEST(Texture, RefusesPicturesWiderOrTallerThanTheLimit) {
  // Each picture breaks the limit in one direction only and has just 5000 pixels, so a check of
  // the area or of a single side would let one through.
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
  // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk: length 4, type 4, data 13,
  // checksum 4. The data therefore starts at 16.
  ASSERT_GT(bytes.size(), 33u);
  // The IHDR chunk follows the signature: its data is width, height (big-endian), then five one-byte fields.
  std::string header = bytes.substr(16, 13);
  // Only the two sizes change; the five fields after them stay. The chunk is then built anew as a
  // whole, because its checksum covers the data.
  header.replace(0, 8, test::bigEndian32(8000) + test::bigEndian32(8000));
  bytes.replace(8, 25, test::pngChunk("IHDR", header));
  std::string error;
  EXPECT_FALSE(Texture::decode(bytes, &error).has_value());
  EXPECT_NE(error.find("8000 x 8000"), std::string::npos) << error;
}

TEST(Texture, RefusesEmptyUndecodableAndOtherFormats) {
  const std::string png = avatar("rider-red.png");
  const std::string jpeg = avatar("rider-blue.jpg");
  // The GIF and BMP strings are given their lengths because they contain NUL bytes, at which a
  // plain literal would end. The PNG cut at 60 bytes still has its full 33-byte signature and
  // header, so it looks right until the data is read.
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

// A Huffman table segment (DHT) whose sixteen code counts add up to `codes`, each code's symbol given; a JPEG
// decoder builds its tables from these counts, so more than 256 of them write past a table that trusts them.
std::string huffmanTableOf(int codes) {
  std::string counts(16, '\0');
  // Spreads the codes evenly over the sixteen lengths: 257 gives 17 for the first and 16 for the
  // others. Each count is one byte, so 16 * 255 = 4080 is the most a table can declare.
  for (int i = 0; i < codes; ++i) ++counts[static_cast<std::size_t>(i % 16)];
  const std::string table = std::string(1, '\x00') + counts + std::string(static_cast<std::size_t>(codes), '\x01');
  // The segment length includes its own two bytes but not the marker. For 257 codes it is 1 + 16 +
  // 257 + 2 = 276, sent high byte first as 0x01 0x14.
  const std::size_t length = table.size() + 2;
  return std::string{'\xFF', '\xC4', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)} + table;
}

TEST(Texture, RefusesAJpegWhoseHuffmanTableDeclaresMoreThan256Codes) {
  const std::string jpeg = avatar("rider-blue.jpg");
  ASSERT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  // One code over the limit, one more code in every length, and the largest total the counts can
  // hold.
  for (int codes : {257, 272, 4080}) {
    // The table goes right behind the two-byte start marker, so the decoder meets it before
    // anything else in the picture.
    const std::string hostile = jpeg.substr(0, 2) + huffmanTableOf(codes) + jpeg.substr(2);
    std::string error;
    EXPECT_FALSE(Texture::decode(hostile, &error).has_value()) << codes;
    EXPECT_NE(error.find("JPEG"), std::string::npos) << error;
    EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
  }
  // The same segment with a count the format allows is read like any other table.
  const std::string allowed = jpeg.substr(0, 2) + huffmanTableOf(256) + jpeg.substr(2);
  std::string error;
  EXPECT_TRUE(Texture::decode(allowed, &error).has_value()) << error;
}

TEST(Texture, RefusesCraftedPngsWithAClearMessage) {
  using test::pngChunk;
  using test::pngHeader;
  // The last two header arguments are bit depth and colour type; type 6 is RGBA and type 3, used
  // further down, is palette. The bodies leave out the signature, which the loop puts in front.
  const std::string rgba = pngChunk("IHDR", pngHeader(4, 4, 8, 6));
  const std::string end = pngChunk("IEND", "");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"an empty IDAT as the only picture data", rgba + pngChunk("IDAT", "") + end},
      {"no IDAT at all", rgba + end},
      {"two empty IDATs", rgba + pngChunk("IDAT", "") + pngChunk("IDAT", "") + end},
      {"an IDAT that is not zlib", rgba + pngChunk("IDAT", "not deflate data") + end},
      {"a zlib stream cut after its header", rgba + pngChunk("IDAT", "\x78\x9c") + end},
      {"a palette picture without a palette",
       pngChunk("IHDR", pngHeader(4, 4, 8, 3)) + pngChunk("IDAT", "\x78\x9c\x63\x00\x00\x00\x01\x00\x01") + end},
      {"an empty palette", pngChunk("IHDR", pngHeader(4, 4, 8, 3)) + pngChunk("PLTE", "") + end},
      {"a width of zero", pngChunk("IHDR", pngHeader(0, 4, 8, 6)) + end},
      {"a bit depth of 3", pngChunk("IHDR", pngHeader(4, 4, 3, 6)) + end},
      {"a transparency chunk longer than the palette",
       pngChunk("IHDR", pngHeader(1, 1, 8, 3)) + pngChunk("PLTE", "\xFF\x00\x00") +
           pngChunk("tRNS", std::string(300, '\x80')) + end},
  };
  for (const auto& [what, body] : cases) {
    std::string error;
    EXPECT_FALSE(Texture::decode(test::pngSignature() + body, &error).has_value()) << what;
    EXPECT_NE(error.find("PNG"), std::string::npos) << what << ": " << error;
  }
}

TEST(Texture, RefusesAPngWhoseChunkDeclaresMoreBytesThanThePictureHas) {
  // Found by fuzzing: 63 bytes whose zTXt chunk declares 1,703,488,526 bytes, which libpng allocated (and spent
  // seconds on) before it found the data missing.
  const std::string found = fixture("png-chunk-declares-1.7-GB.png");
  // Guards the fixture: a missing or altered file would otherwise be refused for some other
  // reason.
  ASSERT_EQ(found.size(), 63u);
  std::string error;
  EXPECT_FALSE(Texture::decode(found, &error).has_value());
  EXPECT_NE(error.find("declares 1703488526 bytes"), std::string::npos) << error;

  using test::pngChunk;
  const std::string valid = avatar("rider-red.png");
  const std::string header = valid.substr(0, 33);  // signature and IHDR
  const std::string rest = valid.substr(33);
  // The third case sits right on the boundary. If the rest were 100 bytes, 92 would follow the
  // 8-byte chunk header and 4 of those are the checksum, so 88 bytes of data fit and the declared
  // 89 do not. The last case supplies 7 of the 8 header bytes.
  const std::vector<std::pair<const char*, std::string>> hostile = {
      {"a text chunk of 2^31 - 1 bytes", header + test::bigEndian32(0x7FFFFFFF) + "tEXt" + rest},
      {"a chunk of 2^32 - 1 bytes", header + test::bigEndian32(0xFFFFFFFF) + "IDAT" + rest},
      {"an IDAT one byte longer than what follows it",
       header + test::bigEndian32(static_cast<std::uint32_t>(rest.size() - 12 + 1)) + "IDAT" + rest.substr(8)},
      {"a chunk header cut short", header + std::string("\x00\x00\x00\x01IDA", 7)},
  };
  for (const auto& [what, bytes] : hostile) {
    EXPECT_FALSE(Texture::decode(bytes, &error).has_value()) << what;
    EXPECT_NE(error.find("PNG"), std::string::npos) << what << ": " << error;
  }
  // Bytes after the end chunk are not the picture's: it decodes as without them.
  const auto trailed = Texture::decode(valid + pngChunk("IDAT", std::string(64, 'x')) + "junk", &error);
  ASSERT_TRUE(trailed.has_value()) << error;
  // Comparing the pixels shows that the extra IDAT was ignored and not taken as more picture data.
  EXPECT_EQ(trailed->rgba, Texture::decode(valid, nullptr)->rgba);
}

// A grey 16 x 16 JPEG whose progressive script has `scans` scans (at most 190): the DC coefficients first, then
// each AC coefficient in a band of its own, sent in three steps of precision (two bits short, one, exact).
std::string progressiveJpeg(int scans) {
  std::vector<jpeg_scan_info> script;
  // Progressive JPEG sends the DC coefficient in a scan apart from the AC ones, and the script has
  // to begin with it.
  script.push_back({1, {0, 0, 0, 0}, 0, 0, 0, 0});
  // 63 bands of three steps and the DC scan make the 190 at most. A script of 10 ends after band
  // 3, since 1 + 3 * 3 = 10, and the later coefficients are simply never sent.
  for (int band = 1; band <= 63; ++band) {
    // The pair is the bit position reached before and the one reached now. Each step has to start
    // where the last one of the same band stopped, so the order 2, 1, 0 matters.
    for (const auto& [ah, al] : {std::pair{0, 2}, std::pair{2, 1}, std::pair{1, 0}}) {
      if (static_cast<int>(script.size()) < scans) script.push_back({1, {0, 0, 0, 0}, band, band, ah, al});
    }
  }
  jpeg_compress_struct cinfo;
  jpeg_error_mgr errors;
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  // With a null buffer jpeg_mem_dest allocates the memory itself and leaves it to the caller to
  // free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = 16;
  cinfo.image_height = 16;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  // Set after jpeg_set_defaults, which clears the scan script. The library keeps only the pointer,
  // so the vector must stay alive and unchanged until compression is finished.
  cinfo.scan_info = script.data();
  cinfo.num_scans = static_cast<int>(script.size());
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(16);
  for (unsigned y = 0; y < 16; ++y) {
    // Runs from 0 to 15 * 16 + 15 = 255, so the value fits a byte and no two pixels are alike.
    for (unsigned x = 0; x < 16; ++x) row[x] = static_cast<unsigned char>(x * 16 + y);
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The pointer and the size are final only after jpeg_finish_compress. Destroying the compressor
  // does not release this buffer, so it is copied here and freed separately.
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  free(buffer);
  return bytes;
}

TEST(Texture, RefusesAProgressiveJpegOfMoreScansThanAnyRealPicture) {
  std::string error;
  // The same encoder with few scans must pass, which shows that the later refusal is due to the
  // number of scans and not to progressive coding or to this picture.
  const auto ordinary = Texture::decode(progressiveJpeg(10), &error);
  ASSERT_TRUE(ordinary.has_value()) << error;
  EXPECT_EQ(ordinary->width, 16);
  EXPECT_EQ(pixel(*ordinary, 0, 0)[3], 255);

  EXPECT_FALSE(Texture::decode(progressiveJpeg(150), &error).has_value());
  EXPECT_NE(error.find("scans"), std::string::npos) << error;
}

}  // namespace
}  // namespace rs
