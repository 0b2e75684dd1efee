/*
 * Applies the clock, sampling and maximum rules to the session's own fields and finally packs them
 * into a record. tick and setElapsed both leave minutes and seconds agreeing with the total, so
 * they can be mixed.
 */
#include "workout/WorkoutSession.h"

int WorkoutSession::tick() {
  ++SecondPart;
  ++totalSecond;
  if (SecondPart >= 60) {
    SecondPart = 0;
    ++MinPart;
  }
  return totalSecond;
}

void WorkoutSession::setElapsed(int seconds) {
  totalSecond = seconds;
  MinPart = seconds / 60;
  SecondPart = seconds % 60;
}

double WorkoutSession::elapsedHours() const { return (MinPart * 60.0 + SecondPart) / 3600.0; }

bool WorkoutSession::offerSample(int second, const std::string& pace, const std::string& rpm,
                                 const std::string& heart) {
  // Second 0 counts as a mark too. The flag outlasts repeated offers of the same second and is
  // cleared by the next second off a mark.
  if (second % 10 != 0) {
    tenSecondFlag = false;
    return false;
  }
  if (tenSecondFlag) return false;
  tenSecondFlag = true;
  PaceList.push_back(pace);
  RpmList.push_back(rpm);
  HeartList.push_back(heart);
  return true;
}

void WorkoutSession::raiseMaxHeart(int bpm) {
  if (bpm > maxHeart) maxHeart = bpm;
}

SportRecord WorkoutSession::record() const {
  SportRecord r;
  r.startTime = StartTime;
  // The duration is the plain number of seconds, not a clock text.
  r.sumDuration = std::to_string(totalSecond);
  r.turns = Turns;
  r.paceList = join(PaceList);
  r.rpmList = join(RpmList);
  r.heartList = join(HeartList);
  r.maxHeart = maxHeart;
  return r;
}

std::string WorkoutSession::join(const std::vector<std::string>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) out += ',';
    out += entries[i];
  }
  return out;
}
