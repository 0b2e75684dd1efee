// One finished workout as the HUDs hand it to the upload.
#pragma once

#include <string>

/// The workout record in the order the upload's callers fill it; every value is a text as shown, but `maxHeart`.
struct SportRecord {
  std::string startTime;    ///< "yyyy-MM-dd HH:mm:ss", local time the workout began
  std::string sumMileage;   ///< distance as decimal text, in the unit its HUD's rule gives
  std::string sumCalorie;   ///< kilocalories as shown
  std::string deviceType;   ///< kind of machine
  std::string sumDuration;  ///< workout seconds, decimal text
  std::string turns;        ///< field 6 of the last reading
  std::string paceList;     ///< ten-second speed samples joined with ","
  std::string rpmList;      ///< cadence samples at the same moments
  std::string heartList;    ///< heart-rate samples; sent only with `maxHeart` above 50
  int maxHeart = 0;         ///< highest heart rate seen, beats per minute
};
