// The worker behind a video player: opens the film off the main thread, then decodes the frames the player asks for,
// and the few it will ask for next, into a small queue of RGBA frames that the main thread takes without waiting
// (or, on a clock that waits for its workers, waits for with waitOpened and waitFrame).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/Texture.h"
#include "platform/media/VideoFile.h"

namespace rs {

class VideoDecoder {
 public:
  enum class State { Opening, Open, Failed };
  struct Status {
    State state = State::Opening;
    VideoInfo info;     ///< valid once Open
    std::string error;  ///< why it failed: the film could not be opened, or a later read failed
  };

  /// Frames the worker keeps ready ahead of the one asked for.
  static constexpr int kAhead = 3;

  /// Starts the worker, which opens the film in the file at `path` (VideoFile::open) and then waits for requests.
  explicit VideoDecoder(std::string path);
  /// Stops the worker: it gives up the file it is opening or ends the frame it is decoding, and is joined. A worker
  /// still held in the opening of its file after kLetGoAfter (a file system that does not answer) is not waited
  /// for: it is let go, and ends by itself when the open returns, touching nothing of this object.
  ~VideoDecoder();
  static constexpr std::chrono::milliseconds kLetGoAfter{500};
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  /// How opening went, and whether a later read failed. Never waits beyond a brief lock.
  Status status() const;

  /// Asks for the frame shown at `seconds` (from the film's start) and the frames at `seconds` + k × `step`
  /// (k = 1 … kAhead − 1; `step` is the film time one module frame advances, 0 when paused). Never waits.
  void request(double seconds, double step);
  /// Moves the frame shown at `seconds` into `pixels` (at the film's size) if the worker has it ready. True when
  /// `pixels` holds that frame afterwards, taken now or earlier. Never waits beyond a brief lock.
  bool take(double seconds, Texture& pixels);

  /// Copies the ready frame shown at `seconds` into `pixels`, leaving it ready; false when the worker does not have
  /// it (ask for it with `request`). Never waits beyond a brief lock.
  bool peek(double seconds, Texture& pixels) const;
  /// The film seconds the frame last taken is shown from and until (−∞ for the film's first frame, +∞ for its
  /// last); false before one was taken. Main thread only.
  bool shownSpan(double* start, double* end) const;

  /// Waits until the film is open or has failed, at most `limit` of wall time; false when it is still opening.
  bool waitOpened(std::chrono::milliseconds limit) const;
  /// Waits until the frame shown at `seconds` is ready to take (asked for with `request` first) or a read has
  /// failed, at most `limit` of wall time; false when neither happened in time.
  bool waitFrame(double seconds, std::chrono::milliseconds limit) const;
  /// From now on the worker makes only key frames: the key frame at or before each time asked for, held for
  /// kKeyFrameHold of film time, instead of every frame on the way there. For a film that plays faster than the
  /// worker decodes it (a large film at a high rate on a slow machine): the picture keeps up, in steps.
  void keyFramesOnly();
  bool makesKeyFramesOnly() const { return keyFramesOnly_.load(); }
  static constexpr double kKeyFrameHold = 0.25;

  /// Tells the worker to give up what it is doing (an open that waits on the file, a frame) and take no more
  /// requests; returns at once.
  void abandon();

  /// Frames the worker has decoded, and converted to RGBA, so far.
  long framesDecoded() const { return decoded_.load(); }
  long framesConverted() const { return converted_.load(); }

 private:
  struct Ready {
    double start;  // film seconds the frame is shown from (−∞ for the film's first frame)
    double end;    // and until (+∞ for its last)
    std::vector<std::uint8_t> rgba;
    bool covers(double t) const { return start <= t && t < end; }
  };
  // The worker's place in the film: what the file holds in its two frame slots.
  struct Place {
    bool positioned = false;
    bool ended = false;
    bool hasPrevious = false;
    bool hasLatest = false;
    double previous = 0.0;
    double latest = 0.0;
  };

  // What the worker shares with the decoder until it has opened its file: the decoder may be gone by then.
  struct Opening {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    bool claimed = false;    // the worker opened (or failed to open) the file and now works for the decoder
    bool abandoned = false;  // the decoder went while the worker was opening
  };

  void run(std::string path, std::shared_ptr<Opening> opening);
  void serve(double seconds, double step, std::uint64_t sequence);
  /// Decodes up to the frame shown at `t` and converts it; false (and the state Failed) on a failure.
  bool produce(double t, Ready& frame);
  /// The key frame at or before `t`, converted; false (and the state Failed) on a failure.
  bool produceKeyFrame(double t, Ready& frame);
  bool moveTo(double t, std::string* error);
  bool seekTo(double t, std::string* error);
  bool advance(std::string* error);
  bool wanted(std::uint64_t sequence) const;
  void fail(const std::string& error);
  double startOf(double frameTime) const;
  std::vector<std::uint8_t> spareBuffer();

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  // Raised by the worker when the state changes or a frame is ready.
  mutable std::condition_variable done_;
  std::atomic<bool> stop_{false};
  Status status_;
  double wantTime_ = 0.0;
  double wantStep_ = 0.0;
  std::uint64_t wantSequence_ = 0;
  std::deque<Ready> ready_;
  std::vector<std::vector<std::uint8_t>> spare_;
  std::atomic<long> decoded_{0};
  std::atomic<long> converted_{0};
  std::atomic<bool> keyFramesOnly_{false};

  // Worker thread only.
  std::unique_ptr<VideoFile> file_;
  Place place_;
  double filmFirst_ = -1.0;  // time of the film's first frame once seen, else negative
  bool filmFirstKnown_ = false;

  // Main thread only: the frame now in the caller's pixels.
  bool shown_ = false;
  double shownStart_ = 0.0;
  double shownEnd_ = 0.0;
  double requestedTime_ = -1.0;
  double requestedStep_ = -1.0;

  std::shared_ptr<Opening> opening_ = std::make_shared<Opening>();
  std::thread worker_;
};

}  // namespace rs
