/*
 * Polls `ConfigP` and rewrites the buttons' sprite names on each update, so a changed choice shows
 * without any event.
 */
#include "activities/kart/CharacterMarker.h"

#include <string>

#include "bridge/ConfigP.h"
#include "platform/ui/Widgets.h"

const std::vector<rs::Operation<CharacterMarker>>& CharacterMarker::operations() {
  static const std::vector<rs::Operation<CharacterMarker>> table;
  return table;
}

void CharacterMarker::update() {
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    rs::SceneObject* button = buttons[i].get();
    auto* picture = button ? button->getComponent<rs::Image>() : nullptr;
    // An empty slot or a button without an image is skipped; later buttons keep their own numbers.
    if (!picture) continue;
    const bool chosen = static_cast<int>(i) == ConfigP::propPlayerIndex;
    picture->sprite = (chosen ? "characterSelected" : "character") + std::to_string(i);
  }
}
