// Sends finished workouts to the sport-data API, keeping each in the record store until its own post succeeded.
#pragma once

#include <string>
#include <utility>
#include <vector>

class SportDataUploader {
 public:
  using Form = std::vector<std::pair<std::string, std::string>>;
  /// Opens the record store in the persistent data folder (a new module).
  static void open(const std::string& dataDir);
  static void close();
  /// Stores the workout, then posts it; removes it once its post succeeded.
  static void submit(const Form& form);
  /// Sends the stored records of the signed-in account, oldest first (entering the loading screen).
  static void uploadLocalData();
};
