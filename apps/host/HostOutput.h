// The host's standard output: one JSON object per line, each stamped with the module clock.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

class Module;

class HostOutput {
 public:
  explicit HostOutput(std::ostream& out) : out_(out) {}
  /// Prints {"t": <clock, three decimals>, key: value}.
  void line(double clock, const std::string& key, const nlohmann::ordered_json& value);

 private:
  std::ostream& out_;
};

/// Prints {"t":..,"scene":NAME} for every scene that becomes active, starting with the one active now. `output`
/// must live as long as the module keeps this listener.
void printScenes(Module& module, HostOutput& output);
