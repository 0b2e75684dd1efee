/*
 * Tracks a clip's progress by adding frame time in update() until length is reached; play()
 * rewinds it.
 */
#include "platform/media/AudioSource.h"

#include "platform/core/Time.h"

namespace rs {

void AudioSource::play() {
  playing_ = true;
  position_ = 0.0;
}

void AudioSource::update() {
  if (!playing_) return;
  position_ += Time::deltaTime();
  if (position_ >= length) playing_ = false;
}

}  // namespace rs
