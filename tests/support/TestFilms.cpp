/*
 * Generates small films whose frame numbers can be recovered from their pixels. A frame's number
 * is turned into a flat colour, raw frames of those colours are piped through a temporary file
 * into ffmpeg, and the reverse mapping reads the number back from a decoded pixel. Each folder
 * object owns a directory of its own, where the films, damaged copies and ffmpeg's log are kept
 * until it is destroyed.
 */
#include "support/TestFilms.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace rs::test {
namespace {

constexpr int kStep = 10;
constexpr int kBase = 20;
constexpr int kPerBand = 20;

// Wraps a path in single quotes for the shell. A quote inside it closes the string, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string quoted(const std::filesystem::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Red is the low digit and green the high digit in base 20: frame 47 has 47 % 20 = 7 and 47 / 20 =
// 2, hence red 90, green 40.
Rgb frameColour(int k) { return {kBase + (k % kPerBand) * kStep, kBase + (k / kPerBand) * kStep, 90}; }

// Rounding to the nearest step absorbs small colour errors: red 93 and green 38 give 7 and 2, so 2
// * 20 + 7 = 47. Blue must lie within 8 of 90, which rejects most unrelated colours.
int frameOfPixel(const std::uint8_t* rgba) {
  const int low = static_cast<int>(std::lround((rgba[0] - kBase) / static_cast<double>(kStep)));
  const int high = static_cast<int>(std::lround((rgba[1] - kBase) / static_cast<double>(kStep)));
  if (low < 0 || low >= kPerBand || high < 0 || std::abs(rgba[2] - 90) > 8) return -1;
  return high * kPerBand + low;
}

FilmFolder::FilmFolder() {
  // The process id separates test programs running at once, and the counter separates folders
  // within one program.
  static std::atomic<int> counter{0};
  path_ = std::filesystem::temp_directory_path() /
          ("ridescene-films-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

FilmFolder::~FilmFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void FilmFolder::ffmpeg(const std::string& arguments) const {
  const std::filesystem::path log = path_ / "ffmpeg.log";
  const std::string command =
      "cd " + quoted(path_) + " && ffmpeg -nostdin -y -loglevel error " + arguments + " 2>" + quoted(log);
  if (std::system(command.c_str()) != 0)
    throw std::runtime_error("ffmpeg " + arguments + " failed: " + readFile(log) +
                             " (the tests make their films with Debian's ffmpeg package)");
}

std::filesystem::path FilmFolder::makeFilm(const std::string& name, const FilmSpec& spec) const {
  // Raw RGB frames of one colour each, encoded once; x264 with B-frames keeps display and decoding order apart.
  const std::filesystem::path raw = path_ / (name + ".rgb");
  {
    std::ofstream out(raw, std::ios::binary);
    // Three bytes per pixel, packed without row padding, as ffmpeg's rgb24 input expects.
    std::vector<char> frame(static_cast<std::size_t>(spec.width) * spec.height * 3);
    for (int k = 0; k < spec.frames; ++k) {
      const Rgb c = frameColour(k);
      for (std::size_t i = 0; i < frame.size(); i += 3) {
        frame[i] = static_cast<char>(c.r);
        frame[i + 1] = static_cast<char>(c.g);
        frame[i + 2] = static_cast<char>(c.b);
      }
      out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
    }
  }
  // Quantiser 0 and unsubsampled yuv444p keep the flat colours close enough for frameOfPixel() to
  // read back.
  ffmpeg("-f rawvideo -pix_fmt rgb24 -s " + std::to_string(spec.width) + "x" + std::to_string(spec.height) +
         " -r " + std::to_string(spec.framesPerSecond) + " -i " + quoted(raw) +
         " -c:v libx264 -preset ultrafast -qp 0 -bf 2 -g " + std::to_string(spec.keyFrameInterval) +
         " -pix_fmt yuv444p " + quoted(path_ / name));
  std::filesystem::remove(raw);
  return path_ / name;
}

std::filesystem::path FilmFolder::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(path_ / name, std::ios::binary);
  out << bytes;
  return path_ / name;
}

// The byte count is rounded down: 1001 bytes with keep 0.5 leave the first 500. The source film is
// left as it was.
std::filesystem::path FilmFolder::truncated(const std::filesystem::path& film, const std::string& name,
                                            double keep) const {
  const std::string bytes = readFile(film);
  return write(name, bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep)));
}

}  // namespace rs::test
