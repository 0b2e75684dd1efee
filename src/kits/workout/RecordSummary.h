// The record panel's arithmetic and the workout record handed to the upload.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bridge/SportRecord.h"

class RecordSummary {
 public:
  /// Average speed text of shown distance `d` over `hours`, in the live display's unit per hour: rounded to 2
  /// decimals with ties to the even digit, in its shortest form ("12.5"). "0" when no time has passed.
  static std::string averageSpeed(double d, double hours);
  /// Kilometres text of `miles`: divided by `ConfigP::miTransformation`, rounded to 2 decimals (ties to even),
  /// in its shortest form (3.1 → "4.99").
  static std::string kilometresOf(double miles);
  /// The distance to upload from the shown distance text: the text itself, or, when `watchType` is "1" (miles),
  /// its kilometres. Throws FormatError when it must be converted and is not a number.
  static std::string mileageForUpload(const std::string& distanceText, const std::string& watchType);

  /// Where records go. Empty (the default) means `Config::postSportData`; tests put a recorder here.
  static inline std::function<void(const SportRecord&)> upload;
  /// Hands `record` to the upload; `endsCheckpoint` (not 0) is the workout's checkpoint, which its stored record
  /// replaces.
  static void post(const SportRecord& record, std::int64_t endsCheckpoint = 0);
};
