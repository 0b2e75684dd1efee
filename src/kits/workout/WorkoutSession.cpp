/*
 * Keeps one workout's clock, samples, track and laps, and carries them to the checkpoint store,
 * the training files and the upload. A HUD moves the clock with tick() or setElapsed(), then
 * offers points and samples, which are filtered so that a repeated second adds nothing. Both
 * checkpoint() and end() go through snapshot(), which stamps the account, scene and end time. Once
 * end() or discard() has run, no further checkpoint is written.
 */
#include "kits/workout/WorkoutSession.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "bridge/ConfigP.h"
#include "bridge/SceneCatalogue.h"
#include "bridge/SportDataUploader.h"
#include "bridge/TextFormat.h"
#include "bridge/WorkoutCheckpointStore.h"
#include "kits/workout/RecordSummary.h"
#include "kits/workout/TcxExports.h"
#include "kits/workout/TcxFile.h"
#include "kits/workout/WorkoutRecovery.h"
#include "platform/core/Log.h"

namespace {

// A shown number, or TrackPoint::kNone for a text that is none (or is negative).
float shownNumber(const std::string& text) {
  try {
    const float value = parseFloat(text);
    // NaN, infinity and negative values become kNone, so they never reach the rounding and integer
    // casts in offerPoint.
    return std::isfinite(value) && value >= 0.0f ? value : TrackPoint::kNone;
  } catch (const FormatError&) {
    return TrackPoint::kNone;
  }
}

float kilometres(float shown, WorkoutSession::DistanceUnit unit) {
  if (shown == TrackPoint::kNone || unit == WorkoutSession::DistanceUnit::Kilometres) return shown;
  // The factor counts miles per kilometre, so dividing turns miles into kilometres, and miles per
  // hour into kilometres per hour.
  return shown / ConfigP::miTransformation;
}

}  // namespace

int WorkoutSession::tick() {
  ++SecondPart;
  ++totalSecond;
  if (SecondPart >= 60) {
    SecondPart = 0;
    ++MinPart;
  }
  return totalSecond;
}

// All three fields change together, since elapsedHours() reads minutes and seconds while the
// record reads totalSecond: 3725 gives 62 minutes and 5 seconds.
void WorkoutSession::setElapsed(int seconds) {
  totalSecond = seconds;
  MinPart = seconds / 60;
  SecondPart = seconds % 60;
}

double WorkoutSession::elapsedHours() const { return (MinPart * 60.0 + SecondPart) / 3600.0; }

bool WorkoutSession::offerSample(int second, const std::string& pace, const std::string& rpm,
                                 const std::string& heart) {
  // Any second off a mark rearms the flag, so second 20 is sampled once even when both a clock
  // step and a machine reading carry it, and second 30 is free again after 21.
  if (second % 10 != 0) {
    tenSecondFlag = false;
    return false;
  }
  if (tenSecondFlag) return false;
  tenSecondFlag = true;
  PaceList.push_back(pace);
  RpmList.push_back(rpm);
  HeartList.push_back(heart);
  const std::size_t count = joinedCount_ + 1;
  // The joined texts grow only while all three lists hold exactly one entry more than was joined.
  // If the HUD changed a list's length itself, joining stops here and record() builds the texts
  // from the lists.
  if (count == PaceList.size() && count == RpmList.size() && count == HeartList.size()) {
    const std::string* fresh[3] = {&pace, &rpm, &heart};
    for (int list = 0; list < 3; ++list) {
      if (joinedCount_ > 0) joined_[list] += ',';
      joined_[list] += *fresh[list];
    }
    ++joinedCount_;
  }
  return true;
}

void WorkoutSession::raiseMaxHeart(int bpm) {
  if (bpm > maxHeart) maxHeart = bpm;
}

void WorkoutSession::offerPoint(int second, const ShownReading& shown, DistanceUnit unit) {
  // Seconds stay strictly increasing in the track. After the machine sets the clock back, points
  // are dropped until it passes the last second kept.
  if (second < 0 || (!points_.empty() && second <= points_.back().second)) return;
  TrackPoint p;
  p.second = second;
  const float km = kilometres(shownNumber(shown.distance), unit);
  if (km != TrackPoint::kNone) p.metres = km * 1000.0f;
  const float perHour = kilometres(shownNumber(shown.speed), unit);
  // 36 km/h becomes 10 metres per second.
  if (perHour != TrackPoint::kNone) p.metresPerSecond = perHour / 3.6f;
  const float cadence = shownNumber(shown.cadence);
  // Capped before the cast to eight bits, which would otherwise wrap: 300 is kept as 254 rather
  // than 44.
  if (cadence != TrackPoint::kNone) p.cadence = static_cast<std::uint8_t>(std::min(std::lround(cadence), 254L));
  const float heart = shownNumber(shown.heart);
  // A shown "0" means the heart-rate group is hidden, so anything below 1 leaves the point without
  // a heart rate.
  if (heart >= 1.0f) p.heart = static_cast<std::uint8_t>(std::min(std::lround(heart), 255L));
  points_.push_back(p);
}

void WorkoutSession::beginLap(std::string note) {
  // The clock shows its first second from the start on: a lap begun then begins with the workout.
  if (laps_.empty() && totalSecond <= 1) {
    laps_.push_back({0, std::move(note)});
    return;
  }
  // The comparison also catches a clock that was set back: the last lap keeps its start and takes
  // the new note, so start seconds never go down.
  if (!laps_.empty() && laps_.back().startSecond >= totalSecond) {
    laps_.back().note = std::move(note);
    return;
  }
  laps_.push_back({totalSecond, std::move(note)});
}

WorkoutSnapshot WorkoutSession::snapshot(SportRecord record, bool kept) const {
  WorkoutSnapshot s;
  s.accountId = ConfigP::accountId;
  s.scene = ConfigP::loadSceneName;
  s.sport = sportOf(s.scene, ConfigP::deviceType);
  // The moment on the workout's own clock: its start and the seconds it shows.
  const auto start = TcxFile::parseLocalTime(StartTime);
  // A start of 10:00:00 with 3725 seconds on the clock ends at 11:02:05. When StartTime cannot be
  // parsed, the present moment is used.
  s.endTime = TcxFile::localTimeText(start ? *start + totalSecond : std::time(nullptr));
  s.kept = kept;
  s.record = std::move(record);
  s.laps = laps_;
  return s;
}

void WorkoutSession::checkpoint(RecordDraft draft) {
  if (ended() || !WorkoutRecovery::enabled()) return;
  WorkoutCheckpointStore* store = SportDataUploader::checkpoints();
  if (!store) return;
  // Only the points since the last successful save. The span borrows from points_, which must not
  // change before save() returns.
  const std::span<const TrackPoint> fresh(points_.data() + savedPoints_, points_.size() - savedPoints_);
  const auto id = store->save(checkpointId_, snapshot(std::move(draft.record), draft.kept), fresh);
  if (!id) {
    if (!checkpointFailing_)
      rs::Log::error("运动检查点保存失败: the workout of " + StartTime + " keeps its last checkpoint");
    // The id and savedPoints_ stay as they were, so the next checkpoint offers the same points
    // again along with the newer ones.
    checkpointFailing_ = true;
    return;
  }
  checkpointId_ = *id;
  savedPoints_ = points_.size();
  checkpointFailing_ = false;
}

void WorkoutSession::end(const SportRecord& record) {
  // Tests ended_ alone rather than ended(), so that a record handed over after discard() is still
  // posted, then with checkpoint id 0.
  if (ended_) return;
  ended_ = true;
  WorkoutSnapshot s = snapshot(record, true);
  // The track goes to the training files: an ended workout keeps no checkpoint that would need it.
  s.points = std::move(points_);
  points_ = {};
  // The file is written before the record is posted, so a run that stops in between still has its
  // checkpoint to recover from.
  TcxExports::write(std::move(s));
  RecordSummary::post(record, checkpointId_);
  checkpointId_ = 0;
}

void WorkoutSession::discard() {
  if (ended()) return;
  // Marked before the id is looked at, so a workout discarded before its first checkpoint does not
  // write one later.
  discarded_ = true;
  if (checkpointId_ == 0) return;
  if (WorkoutCheckpointStore* store = SportDataUploader::checkpoints()) store->remove(checkpointId_);
  checkpointId_ = 0;
}

SportRecord WorkoutSession::record() const {
  SportRecord r;
  r.startTime = StartTime;
  r.sumDuration = std::to_string(totalSecond);
  r.turns = Turns;
  const std::vector<std::string>* lists[3] = {&PaceList, &RpmList, &HeartList};
  // The lists are the HUD's fields too; joined anew should the HUD have changed them other than through offerSample.
  const bool cached =
      joinedCount_ == PaceList.size() && joinedCount_ == RpmList.size() && joinedCount_ == HeartList.size();
  r.paceList = cached ? joined_[0] : join(*lists[0]);
  r.rpmList = cached ? joined_[1] : join(*lists[1]);
  r.heartList = cached ? joined_[2] : join(*lists[2]);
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

std::string WorkoutSession::sportOf(const std::string& scene, const std::string& deviceType) {
  // Rowing is decided first: a rowing scene gives "Other" even when the machine is "running".
  if (SceneCatalogue::isRowing(scene) || deviceType == "boat") return "Other";
  if (deviceType == "running") return "Running";
  return "Biking";
}
