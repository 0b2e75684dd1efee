// The music player widget: a song list, a current song and a playback position; no sound device is needed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/Widget.h"
#include "platform/ui/Widgets.h"

namespace rs {

/// One entry of the song list.
struct Song {
  std::string title;
  double seconds = 0.0;  // length of the song, clock seconds
};

class MusicPlayer : public Widget {
 public:
  /// Reads the text of a resource path; nullopt when it cannot be read.
  using Loader = std::function<std::optional<std::string>(std::string_view path)>;

  std::string_view typeName() const override { return "MusicPlayer"; }
  const char* kind() const override { return "musicPlayer"; }
  int kindPriority() const override { return 3; }
  void describe(nlohmann::ordered_json& out) const override;
  /// Advances the playback position by the frame time; a song that ends gives way to the next one.
  void update() override;

  /// Replaces the song list with the lines of `text`, one "m:ss Title" per line ("3:42 Sunrise Ride");
  /// blank lines and lines starting with '#' are skipped, bad lines are logged with `source` and their line
  /// number and skipped. Stops playback. Returns the number of songs loaded.
  std::size_t setSongList(std::string_view text, std::string_view source = "songs");
  /// Loads the song list from `path` through `loader`, or from the file `path` itself when no loader is given.
  /// False (logged) when nothing could be read; the list is then left empty.
  bool loadSongList(const std::string& path, const Loader& loader = {});
  /// The songs, in list order; valid until the list is replaced.
  const std::vector<Song>& songs() const { return songs_; }

  /// Starts a song drawn from the list with rs::Random, from its beginning. False when the list is empty.
  bool playRandomSong();
  /// Resumes the current song, or starts the first one when none has been chosen. False when the list is empty.
  bool play();
  /// Pauses a playing song; the player is then interrupted until it plays again.
  void pause();
  /// Starts the song after the current one (the first after the last). False when the list is empty.
  bool nextSong();
  /// Starts the song before the current one (the last before the first). False when the list is empty.
  bool previousSong();

  bool isPlaying() const { return playing_; }
  /// Whether playback was paused and not resumed since.
  bool isInterrupted() const { return interrupted_; }
  /// Index of the current song in the list, −1 before any song has been chosen.
  int currentIndex() const { return current_; }
  /// Title of the current song, empty before any song has been chosen.
  std::string currentTitle() const;
  /// Seconds of the current song played so far.
  double position() const { return position_; }

  /// Optional text that shows the current title; kept up to date while it exists.
  ComponentRef<Text> titleLabel;

 private:
  bool startSong(int index);
  void showTitle();

  std::vector<Song> songs_;
  int current_ = -1;
  double position_ = 0.0;
  bool playing_ = false;
  bool interrupted_ = false;
};

}  // namespace rs
