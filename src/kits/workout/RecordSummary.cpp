#include "kits/workout/RecordSummary.h"

#include "bridge/ConfigP.h"
#include "bridge/TextFormat.h"

std::string RecordSummary::averageSpeed(double d, double hours) {
  // No time on the clock (an exit before the first step): nothing to divide by.
  if (hours <= 0.0) return "0";
  return formatDouble(roundHalfEven(d / hours, 2));
}

std::string RecordSummary::kilometresOf(double miles) {
  return formatDouble(roundHalfEven(miles / ConfigP::miTransformation, 2));
}

std::string RecordSummary::mileageForUpload(const std::string& distanceText, const std::string& watchType) {
  if (watchType != "1") return distanceText;
  return kilometresOf(parseFloat(distanceText));
}

void RecordSummary::post(const SportRecord& r, std::int64_t endsCheckpoint) {
  if (upload) {
    upload(r);
    return;
  }
  Config::postSportData(r, endsCheckpoint);
}
