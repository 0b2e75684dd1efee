// The ten-second samples of a workout: the speed, cadence and heart-rate texts as shown at each ten-second mark.
#pragma once

#include <string>
#include <vector>

/// Works on a HUD's own flag and three lists (it must not outlive them). One sample per ten-second mark, however
/// many clock steps or readings carry that second; a mark that none carries gives none.
class TenSecondSamples {
 public:
  TenSecondSamples(bool& tenSecondFlag, std::vector<std::string>& PaceList, std::vector<std::string>& RpmList,
                   std::vector<std::string>& HeartList)
      : flag_(tenSecondFlag), pace_(PaceList), rpm_(RpmList), heart_(HeartList) {}

  /// Elapsed `second` of the workout: off a mark clears the flag; on a mark not yet sampled sets it and appends
  /// the three texts. True when a sample was taken.
  bool offer(int second, const std::string& pace, const std::string& rpm, const std::string& heart);

  /// The lists as uploaded: entries joined with ",".
  std::string paceList() const { return join(pace_); }
  std::string rpmList() const { return join(rpm_); }
  std::string heartList() const { return join(heart_); }
  static std::string join(const std::vector<std::string>& entries);

 private:
  bool& flag_;
  std::vector<std::string>& pace_;
  std::vector<std::string>& rpm_;
  std::vector<std::string>& heart_;
};
