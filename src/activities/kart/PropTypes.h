// The kinds of the prop race: the weapon a kart holds, what hit the user, the timed effects on a kart and the
// race's sound effects.
#pragma once

#include <optional>
#include <string_view>

/// The weapon a kart holds.
enum class CurrentProp { Bomb = 0, GreenTur = 1, Gloves = 2, NoProp = 3 };
/// What hit the user, for the HUD's notice.
enum class AttackPropType { Bomb = 0, GreenTur = 1, Gloves = 2 };
/// Timed effects on a kart.
enum class CarParticleType { SpeedUp = 0, SettleDown = 1, SlowDown = 2 };
/// The race's sound effects.
enum class PropAudioType { Bomb = 0, Fire = 1, Pickup = 2, SpeedUp = 3, Hit = 4 };

/// Names as the enumerations spell them ("GreenTur"), for dumps and calls by name.
std::string_view nameOf(CurrentProp prop);
std::string_view nameOf(AttackPropType type);
std::string_view nameOf(CarParticleType type);
std::string_view nameOf(PropAudioType type);

/// The value named `name` or numbered `name` ("Gloves" or "2"); nothing for any other text.
std::optional<CurrentProp> currentPropNamed(std::string_view name);
std::optional<AttackPropType> attackPropTypeNamed(std::string_view name);
std::optional<CarParticleType> carParticleTypeNamed(std::string_view name);
std::optional<PropAudioType> propAudioTypeNamed(std::string_view name);
