#include "activities/kart/PropTypes.h"

#include <array>
#include <cstddef>

namespace {

constexpr std::array<std::string_view, 4> kCurrentProp = {"Bomb", "GreenTur", "Gloves", "NoProp"};
constexpr std::array<std::string_view, 3> kAttackPropType = {"Bomb", "GreenTur", "Gloves"};
constexpr std::array<std::string_view, 3> kCarParticleType = {"SpeedUp", "SettleDown", "SlowDown"};
constexpr std::array<std::string_view, 5> kPropAudioType = {"Bomb", "Fire", "Pickup", "SpeedUp", "Hit"};

template <class E, std::size_t N>
std::optional<E> named(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i)
    if (names[i] == name || (name.size() == 1 && name[0] == static_cast<char>('0' + i))) return static_cast<E>(i);
  return std::nullopt;
}

template <std::size_t N, class E>
std::string_view nameIn(const std::array<std::string_view, N>& names, E value) {
  const auto i = static_cast<std::size_t>(value);
  return i < N ? names[i] : std::string_view("?");
}

}  // namespace

std::string_view nameOf(CurrentProp prop) { return nameIn(kCurrentProp, prop); }
std::string_view nameOf(AttackPropType type) { return nameIn(kAttackPropType, type); }
std::string_view nameOf(CarParticleType type) { return nameIn(kCarParticleType, type); }
std::string_view nameOf(PropAudioType type) { return nameIn(kPropAudioType, type); }

std::optional<CurrentProp> currentPropNamed(std::string_view name) { return named<CurrentProp>(kCurrentProp, name); }
std::optional<AttackPropType> attackPropTypeNamed(std::string_view name) {
  return named<AttackPropType>(kAttackPropType, name);
}
std::optional<CarParticleType> carParticleTypeNamed(std::string_view name) {
  return named<CarParticleType>(kCarParticleType, name);
}
std::optional<PropAudioType> propAudioTypeNamed(std::string_view name) {
  return named<PropAudioType>(kPropAudioType, name);
}
