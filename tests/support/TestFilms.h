// Test films made at test time with the ffmpeg command-line tool: small H.264 films whose frames can be told apart by
// colour, and the damaged files a film opener must refuse.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace rs::test {

struct FilmSpec {
  int width = 64;
  int height = 36;
  int framesPerSecond = 10;
  int frames = 30;
  /// Frames between key frames.
  int keyFrameInterval = 10;
  /// "mp4", "mkv", ...: the container, by file extension.
  std::string extension = "mp4";
};

/// A folder of test files, removed with the object.
class FilmFolder {
 public:
  FilmFolder();
  ~FilmFolder();
  FilmFolder(const FilmFolder&) = delete;
  FilmFolder& operator=(const FilmFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }

  /// Encodes the film `name` (H.264) whose frame k is one uniform colour, `frameColour(k)`. Throws with ffmpeg's
  /// own words when the tool is missing or fails.
  std::filesystem::path makeFilm(const std::string& name, const FilmSpec& spec = {}) const;
  /// Runs `ffmpeg -y -loglevel error ARGUMENTS` in the folder; throws with its message when it fails.
  void ffmpeg(const std::string& arguments) const;
  /// Writes `bytes` to the file `name`.
  std::filesystem::path write(const std::string& name, const std::string& bytes) const;
  /// A copy of `film` cut to `keep` of its bytes.
  std::filesystem::path truncated(const std::filesystem::path& film, const std::string& name, double keep) const;

 private:
  std::filesystem::path path_;
};

struct Rgb {
  int r, g, b;
};
/// The colour of frame k: red and green count it in steps of 10 (frames 0 … 399), blue stays 90.
Rgb frameColour(int k);
/// The frame number a decoded RGBA pixel shows, by the nearest colour step; −1 when it shows none.
int frameOfPixel(const std::uint8_t* rgba);

}  // namespace rs::test
