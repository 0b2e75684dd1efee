/*
 * Keeps floats, flags and raised triggers in three separate containers, so one name can exist in
 * each kind independently. Floats and flags stay once set, while a trigger exists only as
 * membership in a set: raising inserts the name, consuming or resetting erases it.
 */
#include "platform/ui/Animator.h"

namespace rs {

void Animator::setFloat(std::string_view name, float value) {
  // The transparent comparator lets find take the view directly; a std::string is built only when
  // the name is new.
  auto it = floats_.find(name);
  if (it == floats_.end()) {
    floats_.emplace(std::string(name), value);
    return;
  }
  it->second = value;
}

float Animator::getFloat(std::string_view name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

void Animator::setBool(std::string_view name, bool value) {
  auto it = bools_.find(name);
  if (it == bools_.end()) {
    bools_.emplace(std::string(name), value);
    return;
  }
  it->second = value;
}

bool Animator::getBool(std::string_view name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

void Animator::setTrigger(std::string_view name) {
  // Raising a raised trigger changes nothing, so two raises before a consume count as one.
  if (!triggers_.contains(name)) triggers_.emplace(name);
}

void Animator::resetTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it != triggers_.end()) triggers_.erase(it);
}

bool Animator::isTriggerSet(std::string_view name) const { return triggers_.contains(name); }

bool Animator::consumeTrigger(std::string_view name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

nlohmann::ordered_json Animator::dump() const {
  nlohmann::ordered_json out;
  out["controller"] = controller;
  // Created explicitly so that an empty map dumps as {} and not as null.
  out["floats"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : floats_) out["floats"][name] = value;
  out["bools"] = nlohmann::ordered_json::object();
  for (const auto& [name, value] : bools_) out["bools"][name] = value;
  out["triggers"] = nlohmann::ordered_json::array();
  for (const auto& name : triggers_) out["triggers"].push_back(name);
  return out;
}

}  // namespace rs
