/*
 * Maps a relative resource path to a file below one shared data folder and reads it whole. load()
 * goes through resolve(), so both refuse the same paths, and the folder is looked up at each call.
 */
#include "platform/core/TextAsset.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/Log.h"

namespace rs {
namespace {

std::string& rootFolder() {
  static std::string dir;
  return dir;
}

// A resource path stays inside the data folder: relative, without ".." parts and without NUL bytes
// (which would cut the name short at the system call).
bool isSafe(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  // Compares whole parts, so "a/../b" is refused while "a..b" passes. The last part ends at the
  // text's end, which moves start past size() and stops the loop.
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

bool hasExtension(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = last.rfind('.');
  // Only the last part counts, so "v1.2/Road" still gets ".txt". A leading dot starts a name, not
  // an extension: ".road" becomes ".road.txt".
  return dot != std::string_view::npos && dot != 0;
}

}  // namespace

void TextAsset::setRoot(std::string dir) { rootFolder() = std::move(dir); }

const std::string& TextAsset::root() { return rootFolder(); }

std::optional<std::string> TextAsset::resolve(std::string_view path) {
  if (!isSafe(path)) return std::nullopt;
  std::string file;
  if (!rootFolder().empty()) {
    file = rootFolder();
    if (file.back() != '/') file += '/';
  }
  file += path;
  if (!hasExtension(path)) file += ".txt";
  return file;
}

std::optional<std::string> TextAsset::load(std::string_view path) {
  const std::optional<std::string> file = resolve(path);
  if (!file) {
    Log::warning("Text resource refused, it would leave the data folder: " + std::string(path.substr(0, 200)));
    return std::nullopt;
  }
  std::error_code ec;
  // The error_code form returns false on failure instead of throwing, and it keeps folders from
  // being opened as files.
  if (!std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace rs
