// A folder of one fuzzing process for the files a target writes (the module's data folder, a store file, a table),
// emptied for each input so that no input sees what an earlier one left.
#pragma once

#include <filesystem>

namespace fuzz {

class ScratchFolder {
 public:
  /// The process's folder, emptied: below $RIDESCENE_FUZZ_SCRATCH when set, else in memory (/dev/shm) where there
  /// is one, else in the temporary folder. Removed when the process ends normally.
  static const std::filesystem::path& fresh();
};

}  // namespace fuzz
