#include "platform/media/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rs {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Without an index to say where key frames lie, a request this far ahead seeks instead of decoding its way there.
constexpr double kBlindSeekSeconds = 10.0;
constexpr double kEpsilon = 1e-9;
// A seek that lands beyond the time asked for is tried again this much earlier, then twice as much, and so on.
constexpr double kSeekBackSeconds = 0.5;
constexpr double kReorderSeconds = 0.5;

}  // namespace

VideoDecoder::VideoDecoder(std::string path)
    : worker_([this, path = std::move(path), opening = opening_]() mutable { run(std::move(path), opening); }) {}

VideoDecoder::~VideoDecoder() {
  opening_->stop = true;
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
    // The open gives up at the library's next look at the stop; only a read the kernel holds takes longer.
    done_.wait_for(lock, kLetGoAfter, [this] { return status_.state != State::Opening; });
  }
  wake_.notify_all();
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(opening_->mutex);
    if (!opening_->claimed) {
      opening_->abandoned = true;
      worker_.detach();
      return;
    }
  }
  worker_.join();
}

void VideoDecoder::abandon() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
}

bool VideoDecoder::waitOpened(std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, limit, [this] { return status_.state != State::Opening; });
}

bool VideoDecoder::waitFrame(double seconds, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return done_.wait_for(lock, limit, [&] {
    return status_.state == State::Failed ||
           std::any_of(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.covers(seconds); });
  });
}

VideoDecoder::Status VideoDecoder::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

void VideoDecoder::request(double seconds, double step) {
  if (seconds == requestedTime_ && step == requestedStep_) return;
  requestedTime_ = seconds;
  requestedStep_ = step;
  {
    std::lock_guard lock(mutex_);
    wantTime_ = seconds;
    wantStep_ = std::max(step, 0.0);
    ++wantSequence_;
  }
  wake_.notify_one();
}

bool VideoDecoder::take(double seconds, Texture& pixels) {
  bool covered = shown_ && shownStart_ <= seconds && seconds < shownEnd_;
  std::lock_guard lock(mutex_);
  // Frames that end before the time asked for will never be shown: their buffers go back to the worker.
  for (auto it = ready_.begin(); it != ready_.end();) {
    if (it->end > seconds) {
      ++it;
      continue;
    }
    spare_.push_back(std::move(it->rgba));
    it = ready_.erase(it);
  }
  if (covered) return true;
  const auto frame = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.covers(seconds); });
  if (frame == ready_.end()) return false;
  std::swap(pixels.rgba, frame->rgba);
  pixels.width = status_.info.width;
  pixels.height = status_.info.height;
  shown_ = true;
  shownStart_ = frame->start;
  shownEnd_ = frame->end;
  if (frame->rgba.size() == pixels.rgba.size()) spare_.push_back(std::move(frame->rgba));
  ready_.erase(frame);
  return true;
}

bool VideoDecoder::peek(double seconds, Texture& pixels) const {
  std::lock_guard lock(mutex_);
  const auto frame = std::find_if(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.covers(seconds); });
  if (frame == ready_.end()) return false;
  pixels.rgba = frame->rgba;
  pixels.width = status_.info.width;
  pixels.height = status_.info.height;
  return true;
}

bool VideoDecoder::shownSpan(double* start, double* end) const {
  if (!shown_) return false;
  *start = shownStart_;
  *end = shownEnd_;
  return true;
}

void VideoDecoder::run(std::string path, std::shared_ptr<Opening> opening) {
  std::string error;
  std::unique_ptr<VideoFile> file = VideoFile::open(path, &error, [opening] { return opening->stop.load(); });
  {
    std::lock_guard lock(opening->mutex);
    // The decoder went meanwhile: the file closes here, and nothing of the decoder is touched.
    if (opening->abandoned) return;
    opening->claimed = true;
  }
  file_ = std::move(file);
  {
    std::lock_guard lock(mutex_);
    if (!file_) {
      status_.state = State::Failed;
      status_.error = error;
    } else {
      status_.state = State::Open;
      status_.info = file_->info();
    }
  }
  done_.notify_all();
  if (!file_) return;
  std::uint64_t seen = 0;
  while (true) {
    double seconds = 0.0;
    double step = 0.0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || wantSequence_ != seen; });
      if (stop_) return;
      seconds = wantTime_;
      step = wantStep_;
      seen = wantSequence_;
    }
    serve(seconds, step, seen);
    if (status().state == State::Failed) return;
  }
}

// The frames shown at `seconds`, `seconds` + step, ...: those already queued stay, the others are made in order.
void VideoDecoder::keyFramesOnly() {
  keyFramesOnly_ = true;
  wake_.notify_one();
}

void VideoDecoder::serve(double seconds, double step, std::uint64_t sequence) {
  const bool keysOnly = keyFramesOnly_;
  std::vector<double> targets{seconds};
  // Key frames only: one frame at a time, since each is a seek of its own.
  for (int k = 1; !keysOnly && step > 0.0 && k < kAhead; ++k) targets.push_back(seconds + step * k);
  {
    std::lock_guard lock(mutex_);
    for (auto it = ready_.begin(); it != ready_.end();) {
      const bool needed = std::any_of(targets.begin(), targets.end(), [&](double t) { return it->covers(t); });
      if (needed) {
        ++it;
        continue;
      }
      spare_.push_back(std::move(it->rgba));
      it = ready_.erase(it);
    }
  }
  for (double t : targets) {
    if (!wanted(sequence)) return;
    {
      std::lock_guard lock(mutex_);
      if (std::any_of(ready_.begin(), ready_.end(), [&](const Ready& r) { return r.covers(t); })) continue;
    }
    Ready frame{0.0, 0.0, spareBuffer()};
    if (!(keysOnly ? produceKeyFrame(t, frame) : produce(t, frame))) return;
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(frame));
    }
    done_.notify_all();
  }
}

bool VideoDecoder::wanted(std::uint64_t sequence) const {
  if (stop_) return false;
  std::lock_guard lock(mutex_);
  // A newer request may still want the frames of this one; it is served from the top, keeping them.
  return wantSequence_ == sequence;
}

std::vector<std::uint8_t> VideoDecoder::spareBuffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::vector<std::uint8_t> buffer = std::move(spare_.back());
  spare_.pop_back();
  return buffer;
}

double VideoDecoder::startOf(double frameTime) const {
  return filmFirstKnown_ && frameTime <= filmFirst_ + kEpsilon ? -kInfinity : frameTime;
}

bool VideoDecoder::produce(double t, Ready& frame) {
  std::string error;
  if (!moveTo(t, &error)) {
    fail(error);
    return false;
  }
  // The frame shown at t: the previous one when the latest lies beyond t; the latest at the film's end.
  const Place& p = place_;
  const bool usePrevious = !(p.ended && (t >= p.latest || !p.hasPrevious));
  const double shownTime = usePrevious ? p.previous : p.latest;
  frame.start = startOf(shownTime);
  frame.end = usePrevious ? p.latest : kInfinity;
  // The frame asked for is the one made, whatever odd times a film's frames carry: a request is never left unserved.
  frame.start = std::min(frame.start, t);
  if (!(t < frame.end)) frame.end = std::nextafter(t, kInfinity);
  if (!file_->convert(usePrevious, frame.rgba)) {
    fail("cannot convert a frame of the film to RGBA");
    return false;
  }
  ++converted_;
  return true;
}

bool VideoDecoder::produceKeyFrame(double t, Ready& frame) {
  std::string error;
  // A seek lands on the key frame at or before t and decodes that one frame.
  if (!seekTo(t, &error)) {
    fail(error);
    return false;
  }
  const double shown = place_.latest;
  frame.start = std::min(startOf(shown), t);
  frame.end = std::max(t, shown) + kKeyFrameHold;
  if (!file_->convert(false, frame.rgba)) {
    fail("cannot convert a frame of the film to RGBA");
    return false;
  }
  ++converted_;
  // The next request decodes its own way from a new seek.
  place_.positioned = false;
  return true;
}

// Leaves the file with the frame shown at t in a slot: the previous slot holds it and the latest lies beyond t, or
// the film ended and the latest holds its last frame.
bool VideoDecoder::moveTo(double t, std::string* error) {
  Place& p = place_;
  const double earliest = p.hasPrevious ? p.previous : p.latest;
  bool seek = !p.positioned || (t < earliest - kEpsilon && startOf(earliest) > t);
  if (!seek && !p.ended && p.hasLatest && t > p.latest) {
    // Indexes count decoding times, which lead display times by a few frames: a key frame found that much before t
    // is one a seek to t lands on, and seeking there skips the frames before it.
    const double key = file_->keyFrameBefore(t - kReorderSeconds);
    seek = key >= 0.0 ? key > p.latest + kEpsilon : t > p.latest + kBlindSeekSeconds;
  }
  if (seek && !seekTo(t, error)) return false;
  while (!p.ended && (p.latest <= t || !p.hasPrevious)) {
    if (stop_) {
      *error = "stopped";
      return false;
    }
    if (!advance(error)) return false;
    // The film's first frame lies beyond t and a second frame has now shown where it ends.
    if (p.hasPrevious && p.previous > t) break;
  }
  return true;
}

// A key frame at or before t: the container is asked for one, and asked again further back while the frame it gives
// lies beyond t (its index may count decoding times, not display times). From the film's start, a first frame beyond
// t is the film's first.
bool VideoDecoder::seekTo(double t, std::string* error) {
  Place& p = place_;
  double target = t;
  double back = kSeekBackSeconds;
  while (true) {
    if (stop_) {
      *error = "stopped";
      return false;
    }
    if (!file_->seek(target, error)) return false;
    p = Place{};
    p.positioned = true;
    if (!advance(error)) return false;
    if (p.ended) {
      *error = "the film has no frame at " + std::to_string(t) + " s";
      return false;
    }
    if (p.latest <= t) return true;
    if (target <= 0.0) {
      filmFirst_ = p.latest;
      filmFirstKnown_ = true;
      return true;
    }
    target = std::max(0.0, target - back);
    back *= 2.0;
  }
}

bool VideoDecoder::advance(std::string* error) {
  double time = 0.0;
  if (!file_->decodeNext(&time, error)) {
    if (!error->empty()) return false;
    place_.ended = true;
    return true;
  }
  ++decoded_;
  place_.hasPrevious = place_.hasLatest;
  place_.previous = place_.latest;
  place_.hasLatest = true;
  place_.latest = time;
  return true;
}

void VideoDecoder::fail(const std::string& error) {
  if (stop_) return;
  {
    std::lock_guard lock(mutex_);
    status_.state = State::Failed;
    status_.error = error;
  }
  done_.notify_all();
}

}  // namespace rs
