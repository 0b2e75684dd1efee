// A workout as a Training Center (TCX) file, the format training logs import: one activity, a lap for each lap of
// the workout (one with the record panel's totals when it began none), and a track point per second.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "bridge/WorkoutSnapshot.h"

class TcxFile {
 public:
  /// The format's namespace, and the namespace of its activity extension (speeds in track points and laps).
  static constexpr const char* kNamespace = "http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2";
  static constexpr const char* kExtensionNamespace = "http://www.garmin.com/xmlschemas/ActivityExtension/v2";

  /// The document of `workout`, which began at `start` (seconds since the epoch): its laps' totals as LapTotals
  /// gives them (the record's for a workout of one lap), a lap's note as its Notes. The XML is made by libxml2's
  /// writer, so every text is escaped. Empty when the writer failed. Safe on any thread once the module has set
  /// libxml2 up (xmlInitParser, TcxExports::open).
  static std::string document(const WorkoutSnapshot& workout, std::time_t start);
  /// Writes the document to `file` through a temporary file beside it, renamed when complete, so a reader never
  /// sees half a file. The writer streams into the file: however long the workout, the document is never whole in
  /// memory. Empty on success, else what failed (the temporary file is then removed). Any thread.
  static std::string write(const WorkoutSnapshot& workout, std::time_t start, const std::filesystem::path& file);
  /// Seconds since the epoch of a "yyyy-MM-dd HH:mm:ss" local time; nothing when the text is not one. Main thread
  /// (it reads the time zone).
  static std::optional<std::time_t> parseLocalTime(const std::string& text);
  /// "yyyy-MM-dd HH:mm:ss" local time of `time`. Main thread.
  static std::string localTimeText(std::time_t time);
};
