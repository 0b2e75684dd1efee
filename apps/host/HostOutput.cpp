#include "HostOutput.h"

#include <cmath>

#include "module/Module.h"

void HostOutput::line(double clock, const std::string& key, const nlohmann::ordered_json& value) {
  nlohmann::ordered_json entry;
  entry["t"] = std::round(clock * 1000.0) / 1000.0;
  entry[key] = value;
  // Bytes that are not UTF-8 are shown replaced rather than ending the run.
  out_ << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  out_.flush();
}

void printScenes(Module& module, HostOutput& output) {
  module.setSceneListener([&module, &output](const std::string& scene) { output.line(module.time(), "scene", scene); });
  // The module activates its first scene while it is built, before anyone can listen: print it as it stands.
  output.line(module.time(), "scene", module.activeScene());
}
