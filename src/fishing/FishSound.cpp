/*
 * Counts frame time from play() until the clip's length is reached, then stops.
 */
#include "fishing/FishSound.h"

#include "platform/Time.h"

void FishSound::play() {
  playing_ = true;
  position_ = 0.0;
}

void FishSound::update() {
  if (!playing_) return;
  position_ += rs::Time::deltaTime();
  if (position_ >= length) playing_ = false;
}
