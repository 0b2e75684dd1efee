// Marks the chosen character's button in the prop lobby: every frame the button of `ConfigP.propPlayerIndex` shows
// its chosen picture ("characterSelected<i>") and every other its own ("character<i>").
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class CharacterMarker : public rs::Behaviour<CharacterMarker> {
 public:
  static constexpr const char* kTypeName = "CharacterMarker";
  static const std::vector<rs::Operation<CharacterMarker>>& operations();

  /// The character buttons, button i for character i.
  std::vector<rs::ObjectRef> buttons;

  void update() override;
};
