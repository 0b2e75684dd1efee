#include "platform/media/VideoFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace rs {
namespace {

// Containers of films. Each demuxer FFmpeg probes must name one of these, so a picture, a playlist that points at
// other files or an audio file never reaches a decoder as a film.
constexpr const char* kFilmContainers = "mov,matroska,webm,avi,mpegts,flv,mpeg,ogg";
constexpr double kMaxFrameRate = 1000.0;
// The stated length is checked against the film's last frames: reading starts this long before it ends.
constexpr double kTailSeconds = 2.0;
// A stated length may pass the last frame's end by this much (the container's rounding, a trailing sound track).
constexpr double kLengthSlackSeconds = 1.0;

std::string ffmpegError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void quietLibrary() {
  // The library's own log lines go to standard error from any thread; what matters reaches our callers as errors.
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

int interruptCallback(void* opaque) {
  const auto* interrupted = static_cast<const VideoFile::Interrupted*>(opaque);
  return *interrupted && (*interrupted)() ? 1 : 0;
}

struct FormatCloser {
  void operator()(AVFormatContext* c) const { avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleCloser {
  void operator()(SwsContext* s) const { sws_freeContext(s); }
};

/// What kind of file system object `mode` is, for a refusal.
const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

/// A descriptor closed with the object.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

struct VideoFile::Impl {
  Interrupted interrupted;
  std::unique_ptr<AVFormatContext, FormatCloser> format;
  std::unique_ptr<AVCodecContext, CodecCloser> codec;
  std::unique_ptr<AVFrame, FrameCloser> latest{av_frame_alloc()};
  std::unique_ptr<AVFrame, FrameCloser> previous{av_frame_alloc()};
  std::unique_ptr<AVFrame, FrameCloser> incoming{av_frame_alloc()};  // receiving empties it, whatever comes
  std::unique_ptr<AVPacket, PacketCloser> packet{av_packet_alloc()};
  std::unique_ptr<SwsContext, ScaleCloser> scale;
  int stream = -1;
  AVRational timeBase{1, 1};
  std::int64_t startPts = 0;
  VideoInfo info;
  bool hasLatest = false;
  bool hasPrevious = false;
  bool draining = false;
  bool ended = false;
  double latestTime = 0.0;
  long decoded = 0;

  AVStream* videoStream() const { return format->streams[stream]; }
  double secondsOf(std::int64_t pts) const { return static_cast<double>(pts - startPts) * av_q2d(timeBase); }
  // Rounded down: a seek to a frame's own time must not pass it by a rounding.
  std::int64_t ptsOf(double seconds) const {
    return startPts + static_cast<std::int64_t>(std::floor(seconds / av_q2d(timeBase)));
  }

  bool openContainer(const std::string& path, std::string* error);
  bool findStream(std::string* error);
  bool openDecoder(std::string* error);
  bool readInfo(std::string* error);
  bool checkComplete(std::string* error) const;
  /// The end of the film's last frame that can be read, in seconds from its start (read from its last packets,
  /// decoding none), then back at the start; negative when no frame is found there.
  double lastFrameEnd();
  bool confirmLength(std::string* error);
  /// Whether the video stream has a packet at all; reads packets (decoding none), then goes back to the start.
  bool hasAPacket();
  /// One step of the decoder: true when a frame landed in `latest`, false at the end or on failure.
  bool receive(std::string* error);
};

bool VideoFile::Impl::openContainer(const std::string& path, std::string* error) {
  AVFormatContext* context = avformat_alloc_context();
  if (!context) {
    *error = "out of memory opening the film";
    return false;
  }
  context->interrupt_callback = {interruptCallback, &interrupted};
  // Opened here first, without waiting (a FIFO would block an open until a writer comes), and refused unless it
  // is a regular file: a FIFO, a device or a socket never reaches the library, which would wait on it for good.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat about {};
  if (file.get() < 0 || ::fstat(file.get(), &about) != 0) {
    avformat_free_context(context);
    *error = "cannot open the film " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(about.st_mode)) {
    avformat_free_context(context);
    *error = "cannot open the film " + path + ": it is " + std::string(kindOf(about.st_mode)) + ", not a film file";
    return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kFilmContainers, 0);
  // The library opens the file just checked, through its descriptor's own name, so the path cannot be swapped for
  // something else in between. The file protocol named outright: nothing in the name is read as another protocol.
  const std::string own = "/proc/self/fd/" + std::to_string(file.get());
  const std::string url = "file:" + (::access(own.c_str(), R_OK) == 0 ? own : path);
  const int opened = avformat_open_input(&context, url.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    // FFmpeg refuses a format off the list as an invalid argument: say what it means.
    const std::string why = opened == AVERROR(EINVAL) ? std::string("not in a film container this player reads (") +
                                                            kFilmContainers + ")"
                                                      : ffmpegError(opened);
    *error = "cannot open the film " + path + ": " + why;
    return false;
  }
  format.reset(context);
  const int found = avformat_find_stream_info(context, nullptr);
  if (found < 0) {
    *error = "cannot read the film " + path + ": " + ffmpegError(found);
    return false;
  }
  return true;
}

bool VideoFile::Impl::findStream(std::string* error) {
  stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream < 0 || (videoStream()->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0) {
    *error = "the file holds no video stream";
    return false;
  }
  const AVStream* s = videoStream();
  timeBase = s->time_base;
  if (timeBase.num <= 0 || timeBase.den <= 0) {
    *error = "the film's video stream has no time base";
    return false;
  }
  startPts = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
  return true;
}

bool VideoFile::Impl::openDecoder(std::string* error) {
  const AVCodecParameters* parameters = videoStream()->codecpar;
  const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
  if (!decoder) {
    *error = std::string("no decoder for the film's codec ") + avcodec_get_name(parameters->codec_id);
    return false;
  }
  codec.reset(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), parameters) < 0) {
    *error = "cannot set up the decoder";
    return false;
  }
  codec->thread_count = 0;  // as many as the machine has
  codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  const int opened = avcodec_open2(codec.get(), decoder, nullptr);
  if (opened < 0) {
    *error = "cannot open the decoder: " + ffmpegError(opened);
    return false;
  }
  return true;
}

bool VideoFile::Impl::readInfo(std::string* error) {
  const AVStream* s = videoStream();
  info.width = s->codecpar->width;
  info.height = s->codecpar->height;
  if (info.width <= 0 || info.height <= 0 || info.width > kMaxSide || info.height > kMaxSide) {
    *error = "the film's frame size " + std::to_string(info.width) + " x " + std::to_string(info.height) +
             " is not between 1 and " + std::to_string(kMaxSide) + " pixels per side";
    return false;
  }
  const AVRational rate = av_guess_frame_rate(format.get(), const_cast<AVStream*>(s), nullptr);
  info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
  if (!(info.frameRate > 0.0 && info.frameRate <= kMaxFrameRate)) {
    *error = "the film's container states no frame rate";
    return false;
  }
  if (!hasAPacket()) {
    *error = "the film holds no frame";
    return false;
  }
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    info.length = static_cast<double>(s->duration) * av_q2d(timeBase);
  } else if (format->duration != AV_NOPTS_VALUE && format->duration > 0 &&
             format->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
    // A length guessed from the bit rate is no length: a film ends where its frames end.
    info.length = static_cast<double>(format->duration) / AV_TIME_BASE;
  }
  if (!(info.length > 0.0) || !std::isfinite(info.length)) {
    *error = "the film's container does not state its length";
    return false;
  }
  if (info.length * info.frameRate < 0.5) {
    *error = "the film is shorter than one frame (" + std::to_string(info.length) + " s at " +
             std::to_string(info.frameRate) + " frames per second)";
    return false;
  }
  return true;
}

double VideoFile::Impl::lastFrameEnd() {
  const double stated = info.length;
  double end = -1.0;
  // From a key frame shortly before the stated end; a container that cannot seek there is read from its start.
  if (av_seek_frame(format.get(), stream, ptsOf(std::max(0.0, stated - kTailSeconds)), AVSEEK_FLAG_BACKWARD) < 0)
    av_seek_frame(format.get(), stream, startPts, AVSEEK_FLAG_BACKWARD);
  const double frame = 1.0 / info.frameRate;
  while (av_read_frame(format.get(), packet.get()) >= 0) {
    if (packet->stream_index == stream && packet->size > 0) {
      const std::int64_t at = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
      if (at != AV_NOPTS_VALUE) {
        const double shownFor = packet->duration > 0 ? static_cast<double>(packet->duration) * av_q2d(timeBase) : frame;
        end = std::max(end, secondsOf(at) + shownFor);
      }
    }
    av_packet_unref(packet.get());
    if (interrupted && interrupted()) break;
  }
  av_seek_frame(format.get(), stream, startPts, AVSEEK_FLAG_BACKWARD);
  return end;
}

// A container's header may state a length its frames do not reach (a film cut short whose index went with its
// end, a header written wrong): the film's last frames must confirm it, or the film is refused.
bool VideoFile::Impl::confirmLength(std::string* error) {
  const double end = lastFrameEnd();
  if (!(end > 0.0) || !std::isfinite(end)) {
    *error = "no frame confirms the film's stated length of " + std::to_string(info.length) + " s";
    return false;
  }
  const double slack = std::max(kLengthSlackSeconds, 2.0 / info.frameRate);
  if (info.length > end + slack) {
    *error = "the film is cut short: its frames end at " + std::to_string(end) + " s but its container states " +
             std::to_string(info.length) + " s";
    return false;
  }
  // The frames may run a little past the stated length; they are the film.
  info.length = std::max(info.length, end);
  const long frames = std::max(1L, std::lround(info.length * info.frameRate));
  // A count the container states beyond what its length holds is no count.
  const AVStream* s = videoStream();
  info.frameCount = s->nb_frames > 0 && s->nb_frames <= frames + 1 ? static_cast<long>(s->nb_frames) : frames;
  return true;
}

bool VideoFile::Impl::hasAPacket() {
  bool found = false;
  while (!found && av_read_frame(format.get(), packet.get()) >= 0) {
    found = packet->stream_index == stream;
    av_packet_unref(packet.get());
  }
  av_seek_frame(format.get(), stream, startPts, AVSEEK_FLAG_BACKWARD);
  return found;
}

bool VideoFile::Impl::checkComplete(std::string* error) const {
  const AVStream* s = videoStream();
  const int entries = avformat_index_get_entries_count(s);
  const std::int64_t size = format->pb ? avio_size(format->pb) : -1;
  if (entries <= 0 || size <= 0) return true;
  const AVIndexEntry* last = avformat_index_get_entry(const_cast<AVStream*>(s), entries - 1);
  if (!last || last->pos < 0) return true;
  const std::int64_t end = last->pos + last->size;
  if (end <= size) return true;
  *error = "the film is cut short: its last frame ends at byte " + std::to_string(end) + " but the file has " +
           std::to_string(size) + " bytes";
  return false;
}

std::unique_ptr<VideoFile> VideoFile::open(const std::string& path, std::string* error, Interrupted interrupted) {
  quietLibrary();
  std::string ignored;
  if (!error) error = &ignored;
  error->clear();
  auto impl = std::make_unique<Impl>();
  impl->interrupted = std::move(interrupted);
  if (!impl->latest || !impl->previous || !impl->incoming || !impl->packet) {
    *error = "out of memory opening the film";
    return nullptr;
  }
  if (!impl->openContainer(path, error) || !impl->findStream(error) || !impl->readInfo(error) ||
      !impl->checkComplete(error) || !impl->confirmLength(error) || !impl->openDecoder(error))
    return nullptr;
  return std::unique_ptr<VideoFile>(new VideoFile(std::move(impl)));
}

VideoFile::VideoFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VideoFile::~VideoFile() = default;

const VideoInfo& VideoFile::info() const { return impl_->info; }

long VideoFile::framesDecoded() const { return impl_->decoded; }

bool VideoFile::seek(double seconds, std::string* error) {
  Impl& f = *impl_;
  const int sought = av_seek_frame(f.format.get(), f.stream, f.ptsOf(std::max(seconds, 0.0)), AVSEEK_FLAG_BACKWARD);
  if (sought < 0) {
    *error = "cannot seek in the film: " + ffmpegError(sought);
    return false;
  }
  avcodec_flush_buffers(f.codec.get());
  av_frame_unref(f.latest.get());
  av_frame_unref(f.previous.get());
  f.hasLatest = f.hasPrevious = f.draining = f.ended = false;
  return true;
}

double VideoFile::keyFrameBefore(double seconds) const {
  const Impl& f = *impl_;
  AVStream* s = f.videoStream();
  if (avformat_index_get_entries_count(s) <= 0) return -1.0;
  const AVIndexEntry* entry = avformat_index_get_entry_from_timestamp(s, f.ptsOf(seconds), AVSEEK_FLAG_BACKWARD);
  return entry ? f.secondsOf(entry->timestamp) : -1.0;
}

bool VideoFile::Impl::receive(std::string* error) {
  while (true) {
    const int received = avcodec_receive_frame(codec.get(), incoming.get());
    if (received == 0) return true;
    if (received == AVERROR_EOF) return false;
    if (received != AVERROR(EAGAIN)) {
      *error = "cannot decode the film: " + ffmpegError(received);
      return false;
    }
    if (draining) return false;
    const int read = av_read_frame(format.get(), packet.get());
    if (read == AVERROR_EOF) {
      draining = true;
      avcodec_send_packet(codec.get(), nullptr);
      continue;
    }
    if (read < 0) {
      *error = "cannot read the film: " + ffmpegError(read);
      return false;
    }
    if (packet->stream_index == stream) {
      const int sent = avcodec_send_packet(codec.get(), packet.get());
      // A damaged packet is dropped; the decoder carries on from the next one, as a player does.
      if (sent < 0 && sent != AVERROR_INVALIDDATA && sent != AVERROR(EAGAIN)) {
        av_packet_unref(packet.get());
        *error = "cannot decode the film: " + ffmpegError(sent);
        return false;
      }
    }
    av_packet_unref(packet.get());
  }
}

bool VideoFile::decodeNext(double* time, std::string* error) {
  Impl& f = *impl_;
  error->clear();
  if (f.ended) return false;
  // The new frame is received into `incoming`, then the three rotate: the old latest becomes the previous one.
  if (!f.receive(error)) {
    f.ended = true;
    return false;
  }
  ++f.decoded;
  const std::int64_t pts = f.incoming->best_effort_timestamp;
  const double seconds =
      pts != AV_NOPTS_VALUE ? f.secondsOf(pts) : (f.hasLatest ? f.latestTime + 1.0 / f.info.frameRate : 0.0);
  std::swap(f.previous, f.incoming);
  std::swap(f.latest, f.previous);
  f.hasPrevious = f.hasLatest;
  f.hasLatest = true;
  f.latestTime = seconds;
  *time = seconds;
  return true;
}

bool VideoFile::convert(bool previous, std::vector<std::uint8_t>& rgba) {
  Impl& f = *impl_;
  if (previous ? !f.hasPrevious : !f.hasLatest) return false;
  const AVFrame* frame = previous ? f.previous.get() : f.latest.get();
  if (frame->width <= 0 || frame->height <= 0) return false;
  // A frame of another size than the container states is scaled to it: the texture keeps the film's size.
  SwsContext* scale = sws_getCachedContext(f.scale.release(), frame->width, frame->height,
                                           static_cast<AVPixelFormat>(frame->format), f.info.width, f.info.height,
                                           AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  f.scale.reset(scale);
  if (!scale) return false;
  rgba.resize(static_cast<std::size_t>(f.info.width) * static_cast<std::size_t>(f.info.height) * 4);
  std::uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
  int strides[4] = {f.info.width * 4, 0, 0, 0};
  const int rows = sws_scale(scale, frame->data, frame->linesize, 0, frame->height, planes, strides);
  return rows == f.info.height;
}

}  // namespace rs
