/*
 * Flips the overlay's music between paused and playing, going by the player's own state and
 * keeping none here.
 */
#include "kits/workout/MuteButton.h"

#include "kits/overlay/MusicManager.h"
#include "platform/media/MusicPlayer.h"
#include "platform/ui/Widgets.h"

rs::MusicPlayer* MuteButton::overlayPlayer() {
  return MusicManager::Instance ? MusicManager::Instance->musicPlayer.get() : nullptr;
}

void MuteButton::toggle(rs::MusicPlayer* player, rs::Image* button, const std::string& mute,
                        const std::string& unMute) {
  if (!player) return;
  if (player->isPlaying() && !player->isInterrupted()) {
    player->pause();
    if (button) button->sprite = mute;
    // Without this return the test below would see the state pause() left and could resume in the
    // same press.
    return;
  }
  if (!player->isPlaying() && player->isInterrupted()) {
    player->play();
    if (button) button->sprite = unMute;
  }
}
