// A video player: plays a film from a file URL on the module clock, at a settable speed, into a render texture. The
// film is opened and decoded by a worker (VideoDecoder). In wall time the main thread never waits for it; on a
// clock that waits for its workers (Engine::waitsForWorkers) the frame that follows `prepare` waits for the film to
// open, and a read of the target texture for its frame, each at most 30 s of wall time. A frame is decoded only
// when something reads the target texture, so a ride nobody looks at decodes nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/media/RenderTexture.h"
#include "platform/media/VideoFile.h"

namespace rs {

class VideoDecoder;
class VideoPlayer;

enum class VideoSource { VideoClip, Url };

/// Handlers of one player event, added and removed by id; they run on the main thread, in the order added.
template <class... Args>
class VideoEvent {
 public:
  using Handler = std::function<void(Args...)>;
  /// Adds `handler`; returns the id that removes it.
  int add(Handler handler) {
    handlers_.emplace_back(++nextId_, std::move(handler));
    return nextId_;
  }
  /// Removes the handler `id`; unknown ids are ignored.
  void remove(int id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
  std::size_t size() const { return handlers_.size(); }
  /// Runs every handler present now; one removed or added meanwhile does not change this round.
  void emit(Args... args) const {
    const auto handlers = handlers_;
    for (const auto& h : handlers) h.second(args...);
  }

 private:
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

class VideoPlayer : public Component {
 public:
  VideoPlayer();
  /// Ends the worker, if one still runs.
  ~VideoPlayer() override;
  std::string_view typeName() const override { return "VideoPlayer"; }

  /// Whether the player prepares and plays its URL by itself when it starts.
  bool playOnAwake = true;
  VideoSource source = VideoSource::Url;
  /// The film: "file://" followed by its path as it stands (not percent-decoded), so "file:///" + "/films/a.mp4"
  /// (four slashes) and "file:///films/a.mp4" both name /films/a.mp4. Read when `prepare` runs.
  std::string url;
  /// Where frames land, at the film's size; null: the film is played without pictures. Shared with whoever shows
  /// it; the player writes into it while it is prepared.
  std::shared_ptr<RenderTexture> targetTexture;

  /// Raised on the main thread, from the player's update, when the film is open and its first frame can be shown.
  VideoEvent<VideoPlayer&> prepareCompleted;
  /// Raised after `setTime` moved the playback time.
  VideoEvent<VideoPlayer&> seekCompleted;
  /// Raised when the film cannot be opened (missing file, not a film, cut short, no length, ...) or a read fails
  /// later, with a message that says why.
  VideoEvent<VideoPlayer&, const std::string&> errorReceived;

  /// Opens the film at `url` on a worker; `prepareCompleted` or `errorReceived` follows in a later frame. Opening
  /// again while open starts over. A URL that is not "file://..." raises the error at the next update.
  void prepare();
  /// Plays from the current time; prepares first when not prepared.
  void play();
  /// Stops the clock of the film where it is.
  void pause();
  /// Stops playing, closes the film and sets the time back to 0; a later `play` or `prepare` opens it again.
  void stop();

  bool isPrepared() const { return prepared_; }
  bool isPlaying() const { return playing_; }
  /// Playback time in seconds from the film's start; 0 until prepared.
  double time() const { return time_; }
  /// Moves the playback time to `seconds`, kept within 0 … length; `seekCompleted` follows at the next update.
  /// Ignored before the film is prepared.
  void setTime(double seconds);
  /// The film's length in seconds as its container states it; 0 until prepared.
  double length() const { return info_.length; }
  /// Film seconds per second of module clock; negative or not-a-number values count as 0.
  float playbackSpeed() const { return speed_; }
  void setPlaybackSpeed(float speed);
  /// The film's frame size in pixels and frame rate in frames per second; 0 until prepared.
  int width() const { return info_.width; }
  int height() const { return info_.height; }
  double frameRate() const { return info_.frameRate; }
  long frameCount() const { return info_.frameCount; }

  /// The path `url` names, or nothing when it is not a file URL.
  static std::optional<std::string> pathOf(const std::string& url);

  /// Below this playback rate a viewer may blend the frame shown with the next one (RenderTexture::readNext), so
  /// a film at a crawl moves instead of stepping.
  static constexpr float kBlendBelow = 0.5f;

  /// In wall time, reads that in a row find no frame for their time while the film plays faster than its own
  /// speed, after which the worker makes key frames only (logged once): the decoder cannot keep up.
  static constexpr int kBehindReads = 30;
  /// Whether the worker makes key frames only for this film.
  bool keyFramesOnly() const;

  /// Whether the last read of the target texture found the frame for the time it was read at. Main thread only.
  bool frameShown() const { return frameShown_; }
  /// Frames the worker decoded so far for this film; 0 when nothing read the target texture.
  long framesDecoded() const;

  void start() override;
  /// Hands over the outcome of opening and read failures as events, then advances the playback time by the
  /// frame time × playback speed while playing, up to the film's length (where playing stops).
  void update() override;
  void onDestroy() override;

 private:
  void open();
  void close();
  void pollDecoder();
  /// The target texture's writer: brings in the frame for the current time if the worker has it, and asks for it
  /// and the next ones.
  void writeFrame(Texture& pixels);
  /// Counts the reads that found no frame at a high rate; past kBehindReads the worker makes key frames only.
  void noteMiss();
  /// The target texture's next writer: below kBlendBelow, the frame after the one shown and how far the current
  /// time lies between the two.
  bool writeNext(Texture& next, float& fraction);
  /// Whether a viewer may blend now: playing, slower than kBlendBelow but moving.
  bool blends() const { return playing_ && speed_ > 0.0f && speed_ < kBlendBelow; }

  std::unique_ptr<VideoDecoder> decoder_;
  VideoInfo info_;
  bool prepared_ = false;
  bool playing_ = false;
  bool playWhenPrepared_ = false;
  bool seekPending_ = false;
  bool frameShown_ = false;
  int missedReads_ = 0;
  std::string pendingError_;
  double time_ = 0.0;
  float speed_ = 1.0f;
};

}  // namespace rs
