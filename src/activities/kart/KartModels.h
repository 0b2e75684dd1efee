// The templates of the kart race: the eleven characters, the karts, the launchable weapons, the effect visuals,
// the weapon boxes, and the race's sound clips.
#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "activities/kart/AudioManager.h"
#include "platform/core/Template.h"

namespace rs {
class SceneObject;
}

namespace KartModels {

/// Characters a lobby and a race offer: index = character number.
constexpr int kCharacters = 11;
/// Lengths of a kart's trigger volume, world units (x across, y up, z along).
constexpr glm::vec3 kKartSize{4.0f, 3.0f, 6.0f};

/// "Racer 0" … "Racer 10": an animated model each ("Speed", "Win", "InShow", "Cheer"). Character 0 is built a
/// hundred and fiftieth of its shown size and facing backwards, character 5 a little large, as their scales
/// in the race make up for.
std::vector<rs::Template> characters();
/// The same characters for the lobby's stage, which shows them unscaled: each built at the size the race shows it
/// (character 0, built a hundredth of that for its race seat, would be a speck on the stage).
std::vector<rs::Template> stageCharacters();
/// [0] the flying bomb ("FlyBombAction"), [1] the green shell ("greenTurAction"), [2] the glove ("GloveAction").
std::array<rs::Template, 3> weapons();
/// [0] speed-up, [1] stunned, [2] slowed.
std::array<rs::Template, 3> effects();
/// The weapon boxes, tagged "FlyBomb", "greenTur" and "Gloves".
std::vector<rs::Template> boxes();
/// [0] fire, [1] bomb, [2] pick-up, [3] hit, [4] speed-up.
std::vector<AudioManager::Clip> soundClips();

/// A kart named `name` at the scene root: a `CarMove` with the weapons and effects, a kinematic body with a
/// trigger volume, a dump entry, and child 0 "Kart", the animated kart body. Its character comes at the start.
rs::SceneObject& kart(const std::string& name, float startPosLen);

}  // namespace KartModels
