/*
 * Splits a workout into consecutive laps and works out time, distance, calories, speed, heart rate
 * and cadence for each. `of` settles the workout's totals from the record, walks the track's
 * points once while cutting them at the lap starts, and has `pointTotals` sum up each slice;
 * `whole` then folds such laps back into one. Neighbouring laps share their edges, so metres and
 * calories add up to the workout's totals.
 */
#include "kits/workout/LapTotals.h"

#include <algorithm>
#include <cmath>

#include "bridge/TextFormat.h"

namespace {

// Text that doesn't parse, and infinity or NaN, give the fallback, so later arithmetic works on
// finite numbers.
double numberOr(const std::string& text, double fallback) {
  try {
    const double value = parseFloat(text);
    return std::isfinite(value) ? value : fallback;
  } catch (const FormatError&) {
    return fallback;
  }
}

// The laps' starts and notes: the time before the first lap begun is a lap of its own.
std::vector<WorkoutLap> lapStarts(const WorkoutSnapshot& w) {
  std::vector<WorkoutLap> starts;
  // `starts` is never empty after the loop, which lets `of` call `back()`. A lap that doesn't
  // start later than the one before is dropped with its note: starts at 60, 60 and 120 give laps
  // at 0, 60 and 120.
  if (w.laps.empty() || w.laps.front().startSecond > 0) starts.push_back({0, {}});
  for (const WorkoutLap& lap : w.laps)
    if (starts.empty() || lap.startSecond > starts.back().startSecond) starts.push_back(lap);
  return starts;
}

// The track's distance at `second`: that of the last point at or before it with a distance; 0 before any.
double metresAt(const std::vector<TrackPoint>& points, std::size_t end) {
  // `end` is one past the last point considered; negative metres mark a point without a distance,
  // which is stepped over.
  for (std::size_t i = end; i > 0; --i)
    if (points[i - 1].metres >= 0) return points[i - 1].metres;
  return 0;
}

// Speeds, heart rates and cadence of points [first, end).
void pointTotals(const std::vector<TrackPoint>& points, LapTotals& t) {
  long heartSum = 0, heartCount = 0, cadenceSum = 0, cadenceCount = 0;
  for (std::size_t i = t.firstPoint; i < t.endPoint; ++i) {
    const TrackPoint& p = points[i];
    t.maxSpeed = std::max(t.maxSpeed, double{p.metresPerSecond});
    if (p.heart != TrackPoint::kNoHeart) {
      heartSum += p.heart;
      ++heartCount;
      t.maxHeart = std::max(t.maxHeart, int{p.heart});
    }
    if (p.cadence != TrackPoint::kNoCadence) {
      cadenceSum += p.cadence;
      ++cadenceCount;
    }
  }
  // Adding half the count rounds to the nearest: 120 and 121 give (241 + 1) / 2 = 121. Without
  // readings the field keeps its initial value.
  if (heartCount > 0) t.averageHeart = static_cast<int>((heartSum + heartCount / 2) / heartCount);
  if (cadenceCount > 0) t.averageCadence = static_cast<int>((cadenceSum + cadenceCount / 2) / cadenceCount);
}

}  // namespace

std::vector<LapTotals> LapTotals::of(const WorkoutSnapshot& w) {
  const std::vector<WorkoutLap> starts = lapStarts(w);
  // Never shorter than the last lap's start, so that lap can't get a negative time.
  const double duration =
      std::max({0.0, numberOr(w.record.sumDuration, 0), static_cast<double>(starts.back().startSecond)});
  // The record's mileage is in kilometres; without a usable one the track's last distance stands
  // in, divided by 1000 first to match.
  const double totalMetres =
      std::max(0.0, numberOr(w.record.sumMileage, metresAt(w.points, w.points.size()) / 1000.0) * 1000.0);
  const double totalCalories = std::clamp(numberOr(w.record.sumCalorie, 0), 0.0, 65535.0);
  const int recordMaxHeart = w.record.maxHeart >= 1 && w.record.maxHeart <= 255 ? w.record.maxHeart : 0;

  std::vector<LapTotals> laps;
  std::size_t point = 0;
  double startMetres = 0;
  for (std::size_t k = 0; k < starts.size(); ++k) {
    const bool last = k + 1 == starts.size();
    const double end = last ? duration : starts[k + 1].startSecond;
    LapTotals t;
    t.startSecond = starts[k].startSecond;
    t.note = starts[k].note;
    t.seconds = end - t.startSecond;
    // `point` carries over from lap to lap, so no point is counted twice. One exactly on a
    // boundary goes to the lap that ends there, and the last lap takes what remains.
    t.firstPoint = point;
    while (point < w.points.size() && (last || w.points[point].second <= end)) ++point;
    t.endPoint = point;
    // Capped at the total and, through `startMetres`, never going backwards: with a total of 5000
    // and a first lap ending at 2010, two laps get 2010 and 2990.
    const double endMetres = last ? totalMetres : std::min(totalMetres, metresAt(w.points, point));
    t.metres = std::max(0.0, endMetres - startMetres);
    startMetres = std::max(startMetres, endMetres);
    // Calories by the share of time, rounded at the lap's ends so the laps add up to the record's.
    const auto caloriesAt = [&](double second) {
      // 100 kcal over three laps of 100 s reach 33, 67 and 100 at the ends, so the laps get 33, 34
      // and 33.
      return duration > 0 ? std::lround(totalCalories * second / duration) : 0L;
    };
    // Without a duration there is no share of time, so the last lap takes the whole amount.
    t.calories = static_cast<int>(last && duration <= 0 ? std::lround(totalCalories)
                                                         : caloriesAt(end) - caloriesAt(t.startSecond));
    pointTotals(w.points, t);
    laps.push_back(std::move(t));
  }
  // One lap is the whole workout: its maximum heart rate is the record's.
  if (laps.size() == 1 && recordMaxHeart > 0) laps.front().maxHeart = recordMaxHeart;
  return laps;
}

LapTotals LapTotals::whole(const std::vector<LapTotals>& laps) {
  LapTotals t;
  if (laps.empty()) return t;
  t.startSecond = laps.front().startSecond;
  t.firstPoint = laps.front().firstPoint;
  t.endPoint = laps.back().endPoint;
  long heartWeighted = 0, heartPoints = 0, cadenceWeighted = 0, cadencePoints = 0;
  for (const LapTotals& lap : laps) {
    t.seconds += lap.seconds;
    t.metres += lap.metres;
    t.calories += lap.calories;
    t.maxSpeed = std::max(t.maxSpeed, lap.maxSpeed);
    t.maxHeart = std::max(t.maxHeart, lap.maxHeart);
    const long n = static_cast<long>(lap.endPoint - lap.firstPoint);
    // Averages are weighted by the laps' point counts: 100 points at 120 and 300 at 140 give 135.
    // A heart average of 0 is left out, while a cadence of 0 counts.
    if (lap.averageHeart > 0) {
      heartWeighted += lap.averageHeart * n;
      heartPoints += n;
    }
    if (lap.averageCadence >= 0) {
      cadenceWeighted += lap.averageCadence * n;
      cadencePoints += n;
    }
  }
  if (heartPoints > 0) t.averageHeart = static_cast<int>((heartWeighted + heartPoints / 2) / heartPoints);
  if (cadencePoints > 0) t.averageCadence = static_cast<int>((cadenceWeighted + cadencePoints / 2) / cadencePoints);
  return t;
}
