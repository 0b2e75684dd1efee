#include "support/ScratchFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

namespace fuzz {
namespace {

std::filesystem::path base() {
  // The fuzzing script names a folder of its own, so that what a crashed process leaves goes with that folder.
  if (const char* chosen = std::getenv("RIDESCENE_FUZZ_SCRATCH"); chosen != nullptr && *chosen != '\0') return chosen;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

struct Folder {
  std::filesystem::path path = base() / ("ridescene-fuzz-" + std::to_string(::getpid()));
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::filesystem::path& ScratchFolder::fresh() {
  static Folder folder;
  std::error_code ec;
  std::filesystem::remove_all(folder.path, ec);
  std::filesystem::create_directories(folder.path, ec);
  return folder.path;
}

}  // namespace fuzz
