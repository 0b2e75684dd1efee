#include "platform/media/VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/media/VideoDecoder.h"

namespace rs {
namespace {

constexpr std::string_view kFileScheme = "file://";
// On a clock that waits for its workers, a film that takes longer than this to open, or a frame longer than this
// to decode, is given up on: the file is stuck (a network share that does not answer), not slow.
constexpr std::chrono::milliseconds kWorkerWait{30'000};

// Asked for a hair past where the frame shown ends: the next frame's own start.
constexpr double kNextFrameReach = 1e-6;

bool clockWaits() { return Engine::exists() && Engine::get().waitsForWorkers(); }

}  // namespace

std::optional<std::string> VideoPlayer::pathOf(const std::string& url) {
  if (!url.starts_with(kFileScheme)) return std::nullopt;
  std::string path = url.substr(kFileScheme.size());
  if (path.empty()) return std::nullopt;
  // "file:///" + "/films/a.mp4" has four slashes: one leading slash names the same file.
  const std::size_t first = path.find_first_not_of('/');
  if (first > 1 && first != std::string::npos) path.erase(0, first - 1);
  return path;
}

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::start() {
  if (playOnAwake) play();
}

void VideoPlayer::prepare() { open(); }

void VideoPlayer::open() {
  close();
  const std::optional<std::string> path = pathOf(url);
  if (!path) {
    pendingError_ = "not a file URL: \"" + url.substr(0, 120) + "\"";
    return;
  }
  decoder_ = std::make_unique<VideoDecoder>(*path);
  if (targetTexture) {
    ComponentRef<VideoPlayer> self(this);
    targetTexture->setWriter([self](Texture& pixels) {
      if (VideoPlayer* player = self.get()) player->writeFrame(pixels);
    });
    targetTexture->setNextWriter([self](Texture& next, float& fraction) {
      VideoPlayer* player = self.get();
      return player && player->writeNext(next, fraction);
    });
  }
}

void VideoPlayer::close() {
  if (targetTexture) {
    targetTexture->setWriter({});
    targetTexture->setNextWriter({});
  }
  decoder_.reset();
  prepared_ = false;
  frameShown_ = false;
  info_ = {};
}

void VideoPlayer::play() {
  if (prepared_) {
    playing_ = true;
    return;
  }
  playWhenPrepared_ = true;
  if (!decoder_) open();
}

void VideoPlayer::pause() {
  playing_ = false;
  playWhenPrepared_ = false;
}

void VideoPlayer::stop() {
  close();
  playing_ = false;
  playWhenPrepared_ = false;
  seekPending_ = false;
  time_ = 0.0;
}

void VideoPlayer::setTime(double seconds) {
  if (!prepared_ || !std::isfinite(seconds)) return;
  time_ = std::clamp(seconds, 0.0, info_.length);
  seekPending_ = true;
}

void VideoPlayer::setPlaybackSpeed(float speed) { speed_ = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f; }

long VideoPlayer::framesDecoded() const { return decoder_ ? decoder_->framesDecoded() : 0; }

bool VideoPlayer::keyFramesOnly() const { return decoder_ && decoder_->makesKeyFramesOnly(); }

void VideoPlayer::noteMiss() {
  if (frameShown_ || !playing_ || !(speed_ > 1.0f)) {
    missedReads_ = 0;
    return;
  }
  if (++missedReads_ < kBehindReads || decoder_->makesKeyFramesOnly()) return;
  decoder_->keyFramesOnly();
  Log::warning("the film's decoder cannot keep up at " + std::to_string(speed_) +
               " times the film's speed: key frames only from now on (" + url.substr(0, 120) + ")");
}

void VideoPlayer::update() {
  if (playing_ && prepared_) {
    time_ = std::min(time_ + Time::deltaTime() * speed_, info_.length);
    if (time_ >= info_.length) playing_ = false;
  }
  if (seekPending_) {
    seekPending_ = false;
    seekCompleted.emit(*this);
  }
  pollDecoder();
}

// Last in the update: a handler may stop the player, which closes the decoder.
void VideoPlayer::pollDecoder() {
  if (!pendingError_.empty()) {
    const std::string error = std::move(pendingError_);
    pendingError_.clear();
    errorReceived.emit(*this, error);
    return;
  }
  if (!decoder_) return;
  // The film opens within the frame that asked for it, whatever the worker's pace: the same run, the same result.
  if (clockWaits() && !decoder_->waitOpened(kWorkerWait)) {
    decoder_->abandon();
    close();
    playing_ = false;
    errorReceived.emit(*this, "the film did not open within " + std::to_string(kWorkerWait.count() / 1000) +
                                  " s: " + url.substr(0, 120));
    return;
  }
  const VideoDecoder::Status status = decoder_->status();
  if (status.state == VideoDecoder::State::Failed) {
    close();
    playing_ = false;
    errorReceived.emit(*this, status.error);
    return;
  }
  if (status.state != VideoDecoder::State::Open || prepared_) return;
  prepared_ = true;
  info_ = status.info;
  time_ = std::clamp(time_, 0.0, info_.length);
  if (playWhenPrepared_) playing_ = true;
  playWhenPrepared_ = false;
  prepareCompleted.emit(*this);
}

void VideoPlayer::writeFrame(Texture& pixels) {
  if (!decoder_ || !prepared_) return;
  const double step = playing_ ? Time::deltaTime() * speed_ : 0.0;
  frameShown_ = decoder_->take(time_, pixels);
  // On a clock that waits for its workers the reader gets the frame for the time it reads at, never an older one.
  if (!frameShown_ && clockWaits()) {
    decoder_->request(time_, step);
    if (decoder_->waitFrame(time_, kWorkerWait)) frameShown_ = decoder_->take(time_, pixels);
  }
  noteMiss();
  // At a crawl the frames come slower than the reads: the next one is asked for too, for a viewer that blends.
  double start = 0.0;
  double end = 0.0;
  const bool reachNext = blends() && frameShown_ && decoder_->shownSpan(&start, &end) && std::isfinite(end);
  decoder_->request(time_, reachNext ? std::max(step, end - time_ + kNextFrameReach) : step);
}

bool VideoPlayer::writeNext(Texture& next, float& fraction) {
  double start = 0.0;
  double end = 0.0;
  if (!decoder_ || !prepared_ || !blends() || !frameShown_ || !decoder_->shownSpan(&start, &end) ||
      !std::isfinite(end))
    return false;
  if (!std::isfinite(start)) start = end - 1.0 / std::max(info_.frameRate, 1.0);
  if (!decoder_->peek(end, next)) {
    if (!clockWaits()) return false;
    decoder_->request(time_, std::max(0.0, end - time_) + kNextFrameReach);
    if (!decoder_->waitFrame(end, kWorkerWait) || !decoder_->peek(end, next)) return false;
  }
  fraction = end > start ? static_cast<float>(std::clamp((time_ - start) / (end - start), 0.0, 1.0)) : 0.0f;
  return true;
}

void VideoPlayer::onDestroy() {
  close();
  playing_ = false;
}

}  // namespace rs
