// Facts about the running module that components may read: where persistent files live.
#pragma once

#include <string>

namespace rs {

class Application {
 public:
  /// Folder for files that outlive the run (log file, store); set by the module's settings.
  static const std::string& persistentDataPath();
  static void setPersistentDataPath(std::string path);
};

}  // namespace rs
