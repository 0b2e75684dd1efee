/*
 * Plays the race's effects through one source, so a new effect replaces the current one. PlayAudio
 * picks the clip, restarts the source and logs the play; update ends clips that do not loop, and a
 * routine ends the looping hit.
 */
#include "activities/kart/AudioManager.h"

#include "bridge/TextFormat.h"
#include "platform/core/Time.h"

namespace {

/// The clip of `musicList` each effect plays.
std::size_t clipIndexOf(PropAudioType type) {
  switch (type) {
    case PropAudioType::Fire: return 0;
    case PropAudioType::Bomb: return 1;
    case PropAudioType::Pickup: return 2;
    case PropAudioType::Hit: return 3;
    case PropAudioType::SpeedUp: return 4;
  }
  return 0;
}

}  // namespace

const std::vector<rs::Operation<AudioManager>>& AudioManager::operations() {
  static const std::vector<rs::Operation<AudioManager>> table = {
      {"PlayAudio",
       [](AudioManager& a, const std::string& name) {
         const auto type = propAudioTypeNamed(name);
         if (!type) throw FormatError("no such sound: \"" + name.substr(0, 32) + "\"");
         a.PlayAudio(*type);
       }},
  };
  return table;
}

void AudioManager::awake() { Instance.publish(this); }

void AudioManager::update() {
  if (source.playing && !source.loop && rs::Time::time() >= source.startedAt + source.length) source.playing = false;
}

void AudioManager::PlayAudio(PropAudioType type) {
  const std::size_t index = clipIndexOf(type);
  // A list too short for the effect yields an unnamed clip: the source stays silent, but the play
  // is still logged and counted.
  const Clip clip = index < musicList.size() ? musicList[index] : Clip{};
  source.clip = clip.name;
  source.length = clip.length;
  source.loop = type == PropAudioType::Hit;
  source.playing = !clip.name.empty();
  source.startedAt = rs::Time::time();
  played.push_back({rs::Time::time(), type, clip.name});
  // The count identifies this play. If a hit is play 3 and a bomb follows as play 4, the wait
  // started for 3 finds 4 and leaves the bomb alone.
  ++plays_;
  if (type == PropAudioType::Hit) startRoutine(stopHitLater(plays_));
}

rs::Routine AudioManager::stopHitLater(int play) {
  co_await rs::waitSeconds(kHitSeconds);
  // A later effect replaced the hit's loop already; it plays on.
  if (play != plays_) co_return;
  source.loop = false;
  source.clip.clear();
  source.playing = false;
}
