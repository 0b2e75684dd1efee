/*
 * Drives an object's position, rotation or anchored position in a straight line from its present
 * value to a target over clock time. The public functions pass through one helper, which either
 * sets the target at once or hands the tween to a driver component, added to the object when first
 * needed. The driver keeps one slot per property, so a new tween replaces the old one of its kind
 * while other properties go on undisturbed. Values of all three kinds travel as a vec3.
 */
#include "platform/ui/Tween.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Widget.h"

namespace rs {
namespace {

// Clock times are sums of frame times; a tween due within this margin has reached its end.
constexpr double kEpsilon = 1e-9;

// One tween under way. The duration is above zero, because start() applies shorter ones directly,
// and update() relies on that when it divides.
struct Running {
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  double startTime = 0.0;
  double seconds = 0.0;
};

// The rightmost factor acts first: roll, then pitch, then heading. toEuler takes the rotation
// apart in this same order, so the two must change together.
glm::quat fromEuler(const glm::vec3& degrees) {
  const glm::vec3 r = glm::radians(degrees);
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

// Pitch comes back within -90 to 90, so angles can differ from those set while meaning the same
// rotation: a pitch of 100 reads as 80, with heading and roll each turned by 180.
glm::vec3 toEuler(const glm::quat& q) {
  // The matrix of Ry * Rx * Rz: row 1, column 2 is −sin x; glm indexes [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // Rounding can push the element slightly past 1, where asin would give NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  const float x = std::asin(sinX);
  if (std::abs(sinX) > 0.99999f) {
    // Looking straight up or down, heading and roll turn about the same axis: put it all in the heading.
    return glm::degrees(glm::vec3(x, std::atan2(-m[0][2], m[0][0]), 0.0f));
  }
  // Both arguments of each atan2 carry the factor cos x, which is positive here and so does not
  // affect the angle.
  return glm::degrees(glm::vec3(x, std::atan2(m[2][0], m[2][2]), std::atan2(m[0][1], m[1][1])));
}

glm::vec3 currentValue(const SceneObject& object, TweenProperty property) {
  switch (property) {
    case TweenProperty::LocalPosition: return object.localPosition;
    case TweenProperty::LocalEulerAngles: return toEuler(object.localRotation);
    case TweenProperty::AnchoredPosition:
      if (auto* w = object.getComponent<Widget>()) return {w->rect.anchoredPosition, 0.0f};
      return glm::vec3(0.0f);
  }
  return glm::vec3(0.0f);
}

void apply(SceneObject& object, TweenProperty property, const glm::vec3& value) {
  switch (property) {
    case TweenProperty::LocalPosition: object.localPosition = value; return;
    case TweenProperty::LocalEulerAngles: object.localRotation = fromEuler(value); return;
    case TweenProperty::AnchoredPosition:
      if (auto* w = object.getComponent<Widget>()) w->rect.anchoredPosition = glm::vec2(value);
      return;
  }
}

// Steps the object's tweens once per frame; lives on the tweened object so the tweens end with it.
class TweenDriver final : public Component {
 public:
  std::string_view typeName() const override { return "Tween"; }

  // The start value is read at this moment, so replacing a tween halfway continues from where the
  // object is, without a jump.
  void begin(TweenProperty property, const glm::vec3& target, double seconds) {
    slots_[index(property)] = Running{currentValue(object(), property), target, Time::time(), seconds};
  }
  void kill(TweenProperty property) { slots_[index(property)].reset(); }
  bool running(TweenProperty property) const { return slots_[index(property)].has_value(); }

  void update() override {
    const double now = Time::time();
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (!slots_[i]) continue;
      const Running& t = *slots_[i];
      const auto property = static_cast<TweenProperty>(i);
      if (now + kEpsilon >= t.startTime + t.seconds) {
        apply(object(), property, t.to);  // exactly the target, whatever the rounding on the way
        slots_[i].reset();
        continue;
      }
      // Worked out from the start time each frame, so steps do not accumulate error: from 0 to 8
      // over 2 s, started at 10, the time 10.5 gives f = 0.25 and the value 2.
      const float f = static_cast<float>(std::clamp((now - t.startTime) / t.seconds, 0.0, 1.0));
      apply(object(), property, t.from + (t.to - t.from) * f);
    }
  }

 private:
  // The enum values double as slot numbers, and update() casts them back; a further property needs
  // a larger array.
  static std::size_t index(TweenProperty property) { return static_cast<std::size_t>(property); }
  std::array<std::optional<Running>, 3> slots_;
};

void start(SceneObject& object, TweenProperty property, const glm::vec3& target, double seconds) {
  auto* driver = object.getComponent<TweenDriver>();
  if (seconds <= 0.0) {
    // Without this, a tween still running would overwrite the value on its next update.
    if (driver) driver->kill(property);
    apply(object, property, target);
    return;
  }
  if (!driver) driver = &object.addComponent<TweenDriver>();
  driver->begin(property, target, seconds);
}

}  // namespace

void Tween::localMove(SceneObject& object, const glm::vec3& target, double seconds) {
  start(object, TweenProperty::LocalPosition, target, seconds);
}

// Angles do not take the shorter way round: from a heading of 170 to -170 the object turns 340
// degrees, through 0.
void Tween::localRotate(SceneObject& object, const glm::vec3& targetDegrees, double seconds) {
  start(object, TweenProperty::LocalEulerAngles, targetDegrees, seconds);
}

void Tween::anchorMove(SceneObject& object, const glm::vec2& target, double seconds) {
  // Checked before start(), which would otherwise add a driver to an object with nothing to move.
  if (!object.getComponent<Widget>()) return;
  start(object, TweenProperty::AnchoredPosition, glm::vec3(target, 0.0f), seconds);
}

void Tween::kill(SceneObject& object, TweenProperty property) {
  if (auto* driver = object.getComponent<TweenDriver>()) driver->kill(property);
}

bool Tween::isRunning(const SceneObject& object, TweenProperty property) {
  auto* driver = object.getComponent<TweenDriver>();
  return driver && driver->running(property);
}

glm::vec3 Tween::localEulerAngles(const SceneObject& object) { return toEuler(object.localRotation); }

void Tween::setLocalEulerAngles(SceneObject& object, const glm::vec3& degrees) {
  object.localRotation = fromEuler(degrees);
}

}  // namespace rs
