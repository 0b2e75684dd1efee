// A film file read with FFmpeg: what its container says of it (length, size, frame rate) and its frames decoded in
// display order, converted to RGBA. Used from one thread at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rs {

/// What a film's container states of it.
struct VideoInfo {
  double length = 0.0;     ///< seconds
  int width = 0;           ///< pixels
  int height = 0;          ///< pixels
  double frameRate = 0.0;  ///< frames per second
  long frameCount = 0;     ///< frames: as the container counts them, else length × frame rate
};

class VideoFile {
 public:
  /// Films wider or taller than this many pixels are refused before any frame is decoded.
  static constexpr int kMaxSide = 8192;

  /// Tells a call that waits on the file to give up (the film is no longer wanted); may be empty.
  using Interrupted = std::function<bool()>;

  /// Opens the film in the file at `path` (a path in the file system, never a URL: no other protocol and no other
  /// file can be reached through it) and reads its container's header and its last packets. Returns null, with
  /// the reason in `error`, for a path that is not a regular file (a FIFO, a device, a socket, a folder: refused
  /// before the library opens it), a file that is missing or unreadable, one that is not a film (not a film
  /// container, no video stream, no decoder for its codec), one cut short (its index points past the end of the
  /// file, or its frames end before the length its container states), a film of no frame or shorter than one
  /// frame, one whose container states no length or no frame rate, and one larger than kMaxSide. The length in
  /// info() is the one the film's last frames confirm. Blocks while the file is read: call it off the main thread;
  /// `interrupted` returning true makes it give up. The file stays open for the object's life.
  static std::unique_ptr<VideoFile> open(const std::string& path, std::string* error, Interrupted interrupted = {});
  ~VideoFile();
  VideoFile(const VideoFile&) = delete;
  VideoFile& operator=(const VideoFile&) = delete;

  const VideoInfo& info() const;

  /// Moves to the key frame at or before `seconds` (from the film's start): the next decoded frame is the first
  /// from there. False, with the reason in `error`, when the container cannot seek.
  bool seek(double seconds, std::string* error);
  /// The time in seconds of the key frame at or before `seconds` as the container's index has it (many count
  /// decoding time, a few frames ahead of display time); a negative value when the container keeps no index.
  double keyFrameBefore(double seconds) const;

  /// Decodes the next frame in display order and makes it the latest; the one that was latest becomes the
  /// previous. Its start time in seconds from the film's start goes to `time`. False at the end of the film
  /// (`error` left empty) or on a failure (`error` says why). Damaged packets are skipped, as players do.
  bool decodeNext(double* time, std::string* error);
  /// Converts the latest decoded frame (or, with `previous`, the one before it) into `rgba` at the film's size:
  /// width × height × 4 bytes, rows from the top. False when there is no such frame or it cannot be converted.
  bool convert(bool previous, std::vector<std::uint8_t>& rgba);

  /// Frames decoded so far.
  long framesDecoded() const;

 private:
  struct Impl;
  explicit VideoFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace rs
