/*
 * Holds one process-wide path, "." until set; the getter returns a reference, so later changes
 * show through it.
 */
#include "platform/core/Application.h"

namespace rs {
namespace {

std::string& dataPath() {
  static std::string path = ".";
  return path;
}

}  // namespace

const std::string& Application::persistentDataPath() { return dataPath(); }
void Application::setPersistentDataPath(std::string path) { dataPath() = std::move(path); }

}  // namespace rs
