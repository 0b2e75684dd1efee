// Animation parameters of a model: floats, flags and triggers, read by the model's animation controller.
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"

namespace rs {

class Animator : public Component {
 public:
  std::string_view typeName() const override { return "Animator"; }

  /// Name of the animation controller that reads the parameters (empty when none is named).
  std::string controller;

  /// Sets the float parameter `name` (created on first use).
  void setFloat(std::string_view name, float value);
  /// The float parameter `name`; 0 when it was never set.
  float getFloat(std::string_view name) const;

  /// Sets the flag `name` (created on first use).
  void setBool(std::string_view name, bool value);
  /// The flag `name`; false when it was never set.
  bool getBool(std::string_view name) const;

  /// Raises the trigger `name`; it stays raised until consumed or reset.
  void setTrigger(std::string_view name);
  /// Lowers the trigger `name` without consuming it.
  void resetTrigger(std::string_view name);
  /// Whether the trigger `name` is raised; false for a name never raised.
  bool isTriggerSet(std::string_view name) const;
  /// Lowers the trigger `name` and returns whether it was raised (what a controller does when it reacts).
  bool consumeTrigger(std::string_view name);

  /// The controller name and every parameter, each kind sorted by name, for state dumps.
  nlohmann::ordered_json dump() const;

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, bool, std::less<>> bools_;
  std::set<std::string, std::less<>> triggers_;  // the raised ones
};

}  // namespace rs
