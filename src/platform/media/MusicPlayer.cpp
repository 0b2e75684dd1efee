/*
 * Parses a text list of songs and steps through it on the module clock. Loading a list resets
 * playback and leaves current_ at -1, meaning no song chosen yet. Starting a song goes through
 * startSong(), which sets the index, rewinds and refreshes the label, so playing_ is true only
 * while current_ is a valid index. update() relies on that when it indexes songs_.
 */
#include "platform/media/MusicPlayer.h"

#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"

namespace rs {
namespace {

bool parseNumber(std::string_view text, int& out) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars stops at the first character that is not part of the number, so the end check
  // refuses "12x". A value too large for int comes back as an error code.
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

// "m:ss" to seconds; false for anything else, including a length of zero.
bool parseLength(std::string_view text, double& seconds) {
  const auto colon = text.find(':');
  // The colon and exactly two characters must remain: "3:05" has size 4 and its colon at 1,
  // leaving 3, while "3:5" leaves 2 and is refused.
  if (colon == std::string_view::npos || text.size() - colon != 3) return false;
  int minutes = 0;
  int secs = 0;
  if (!parseNumber(text.substr(0, colon), minutes) || !parseNumber(text.substr(colon + 1), secs)) return false;
  // Every stored song must last longer than zero, because the loop in update() ends only by
  // subtracting song lengths from the position.
  if (secs >= 60 || (minutes == 0 && secs == 0)) return false;
  seconds = minutes * 60.0 + secs;
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

std::optional<Song> parseSong(std::string_view line) {
  // The first blank ends the length; later blanks belong to the title, so "3:05 Blue Sky" gives
  // 185 seconds and "Blue Sky".
  const auto space = line.find_first_of(" \t");
  if (space == std::string_view::npos) return std::nullopt;
  Song song;
  if (!parseLength(line.substr(0, space), song.seconds)) return std::nullopt;
  song.title = std::string(trim(line.substr(space + 1)));
  if (song.title.empty()) return std::nullopt;
  return song;
}

std::optional<std::string> readFile(std::string_view path) {
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

void MusicPlayer::describe(nlohmann::ordered_json& out) const {
  out["text"] = currentTitle();
  out["playing"] = playing_;
  out["interrupted"] = interrupted_;
  // The player sits on its list panel: the panel's colour is the one on show.
  if (!out.contains("color")) Widget::describe(out);
}

void MusicPlayer::update() {
  if (!playing_ || songs_.empty()) return;
  position_ += Time::deltaTime();
  const int before = current_;
  // A frame may cover the end of a song: the next one starts with what is left of it.
  while (position_ >= songs_[static_cast<std::size_t>(current_)].seconds) {
    position_ -= songs_[static_cast<std::size_t>(current_)].seconds;
    // Wraps from the last song to the first. With 99.5 seconds played of a 100-second song, a
    // 1-second frame leaves the next song at 0.5.
    current_ = (current_ + 1) % static_cast<int>(songs_.size());
  }
  if (current_ != before) showTitle();
}

std::size_t MusicPlayer::setSongList(std::string_view text, std::string_view source) {
  songs_.clear();
  current_ = -1;
  position_ = 0.0;
  playing_ = false;
  interrupted_ = false;
  int lineNumber = 0;
  while (!text.empty()) {
    const auto newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
    // Blank and "#" lines are counted too, so the number in a warning matches the line in the
    // source text.
    ++lineNumber;
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (auto song = parseSong(line)) {
      songs_.push_back(std::move(*song));
      continue;
    }
    Log::warning(std::string(source) + " line " + std::to_string(lineNumber) + ": not a song (\"m:ss Title\")");
  }
  showTitle();
  return songs_.size();
}

bool MusicPlayer::loadSongList(const std::string& path, const Loader& loader) {
  const std::optional<std::string> text = loader ? loader(path) : readFile(path);
  if (!text) {
    // An empty list replaces the old one, so a failed load also stops playback and clears the
    // title.
    setSongList({}, path);
    Log::error("song list not found: " + path);
    return false;
  }
  setSongList(*text, path);
  return true;
}

bool MusicPlayer::playRandomSong() {
  if (songs_.empty()) return false;
  return startSong(Random::range(0, static_cast<int>(songs_.size())));
}

bool MusicPlayer::play() {
  if (songs_.empty()) return false;
  // With no song chosen yet the first one starts; otherwise position_ is left alone and a paused
  // song resumes where it stopped.
  if (current_ < 0) return startSong(0);
  playing_ = true;
  interrupted_ = false;
  return true;
}

void MusicPlayer::pause() {
  // Pausing while already stopped must not set interrupted_, which marks only playback that was
  // cut off by a pause.
  if (!playing_) return;
  playing_ = false;
  interrupted_ = true;
}

bool MusicPlayer::nextSong() {
  if (songs_.empty()) return false;
  // Before the first start current_ is -1, so this gives index 0.
  return startSong((current_ + 1) % static_cast<int>(songs_.size()));
}

bool MusicPlayer::previousSong() {
  if (songs_.empty()) return false;
  const int count = static_cast<int>(songs_.size());
  // Both the first song (0) and no song yet (-1) step back to the last one.
  return startSong(current_ <= 0 ? count - 1 : current_ - 1);
}

std::string MusicPlayer::currentTitle() const {
  if (current_ < 0 || current_ >= static_cast<int>(songs_.size())) return {};
  return songs_[static_cast<std::size_t>(current_)].title;
}

bool MusicPlayer::startSong(int index) {
  current_ = index;
  position_ = 0.0;
  playing_ = true;
  interrupted_ = false;
  showTitle();
  return true;
}

void MusicPlayer::showTitle() {
  if (auto* label = titleLabel.get()) label->text = currentTitle();
}

}  // namespace rs
