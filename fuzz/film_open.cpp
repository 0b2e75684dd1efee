// The film opener: any bytes as a film file, opened as a video ride opens it (container, stream, length checked
// against its last frames, decoder), then its first frames decoded and one converted to RGBA.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/VideoFile.h"
#include "support/ScratchFolder.h"

namespace {

// Enough to reach the decoder's and the converter's paths; a film's later frames take the same ones.
constexpr int kFramesDecoded = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = fuzz::ScratchFolder::fresh() / "film.mp4";
  {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::string error;
  const auto film = rs::VideoFile::open(file.string(), &error);
  // A film is opened with what it states, or refused with a reason.
  if (!film) {
    if (error.empty()) std::abort();
    return 0;
  }
  const rs::VideoInfo& info = film->info();
  if (info.width <= 0 || info.height <= 0 || info.width > rs::VideoFile::kMaxSide ||
      info.height > rs::VideoFile::kMaxSide || !(info.length > 0.0) || !(info.frameRate > 0.0))
    std::abort();
  std::vector<std::uint8_t> rgba;
  double time = 0.0;
  for (int k = 0; k < kFramesDecoded && film->decodeNext(&time, &error); ++k) {
    if (k > 0) continue;
    if (film->convert(false, rgba) &&
        rgba.size() != static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4)
      std::abort();
  }
  film->seek(info.length / 2.0, &error);
  film->decodeNext(&time, &error);
  return 0;
}
