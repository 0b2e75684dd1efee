// A training file written whole or not at all: into a temporary file beside it, renamed over it once complete, so
// a reader never sees half a file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class PartFile {
 public:
  /// Makes `file`'s folder, has `writeTo` write the temporary file "<file>.part" (true when it did), and renames it
  /// to `file`. Empty on success, else what failed; the temporary file is then removed. Any thread.
  static std::string write(const std::filesystem::path& file,
                           const std::function<bool(const std::filesystem::path& part)>& writeTo);
};
