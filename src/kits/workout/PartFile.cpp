/*
 * Puts a file in place through a sibling temporary one and reports the first failing step as text.
 */
#include "kits/workout/PartFile.h"

#include <system_error>

std::string PartFile::write(const std::filesystem::path& file,
                            const std::function<bool(const std::filesystem::path& part)>& writeTo) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) return "cannot make " + file.parent_path().string() + ": " + ec.message();
  const std::filesystem::path part(file.string() + ".part");
  if (!writeTo(part)) {
    std::filesystem::remove(part, ec);
    return "cannot write " + part.string();
  }
  std::filesystem::rename(part, file, ec);
  if (!ec) return {};
  // The text is built before the clean-up, because remove reuses ec and would overwrite the
  // rename's reason.
  const std::string failure = "cannot rename " + part.string() + ": " + ec.message();
  std::filesystem::remove(part, ec);
  return failure;
}
