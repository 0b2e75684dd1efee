// Text resources: files below the module's data folder, addressed by a relative resource path.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs {

class TextAsset {
 public:
  /// Sets the data folder that every later `load` reads below (module-wide, kept until set again);
  /// an empty text means the current working folder.
  static void setRoot(std::string dir);

  /// The data folder set last; empty until `setRoot` is called.
  static const std::string& root();

  /// Reads the resource `path` ("Data/RoadData") as raw bytes from "<root>/<path>.txt", or from
  /// "<root>/<path>" when its last part already has an extension. Returns nullopt when the file is
  /// missing or unreadable, and for paths that could leave the data folder (absolute, "..", NUL).
  /// The caller owns the returned text; nothing is cached.
  static std::optional<std::string> load(std::string_view path);

  /// The file a resource path resolves to, or nullopt when the path is refused (same rules as `load`).
  static std::optional<std::string> resolve(std::string_view path);
};

}  // namespace rs
