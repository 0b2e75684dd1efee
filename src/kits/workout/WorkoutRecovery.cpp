/*
 * Turns checkpoints found in the store into stored records when a module starts. The walk sets
 * aside those without a snapshot and hands the others to complete(), which removes a workout its
 * rule did not keep, or writes its training file and stores its record. The store belongs to
 * SportDataUploader, so that has to be open before this runs.
 */
#include "kits/workout/WorkoutRecovery.h"

#include <string>

#include "bridge/ConfigP.h"
#include "bridge/SportDataUploader.h"
#include "bridge/WorkoutCheckpointStore.h"
#include "kits/workout/TcxExports.h"
#include "platform/core/Log.h"

namespace {

std::string workoutOf(const WorkoutSnapshot& s) {
  return "the workout of " + s.record.startTime + " to " + s.endTime + " in " + s.scene;
}

bool complete(WorkoutCheckpointStore& store, std::int64_t id, const WorkoutSnapshot& s) {
  if (!s.kept) {
    if (!store.remove(id)) return false;
    rs::Log::info("运动记录未恢复: " + workoutOf(s) + " is shorter than its record needs");
    return false;
  }
  // The file first: a run that stops before the record is stored finds the checkpoint again and writes it anew.
  TcxExports::write(s);
  // The checkpoint's id travels with the form, so the stored record can take its place.
  if (!SportDataUploader::keep(s.accountId, Config::sportForm(s.record, s.accountId), id)) {
    rs::Log::error("运动记录恢复失败: " + workoutOf(s) + " could not be stored; its checkpoint stays");
    return false;
  }
  rs::Log::info("运动记录已恢复: " + workoutOf(s) + ", " + s.record.sumMileage + " km in " + s.record.sumDuration +
                " s, is stored and sent with its account's workouts");
  return true;
}

}  // namespace

std::size_t WorkoutRecovery::open(bool enabled) {
  // Set ahead of the early returns, because WorkoutSession::checkpoint reads it through enabled()
  // for the rest of the run.
  enabled_ = enabled;
  WorkoutCheckpointStore* store = SportDataUploader::checkpoints();
  if (!store) return 0;
  if (!enabled) {
    if (const std::size_t left = store->count())
      rs::Log::info("运动记录恢复已关闭: " + std::to_string(left) + " checkpoints are left for a later start");
    return 0;
  }
  std::size_t recovered = 0;
  for (const auto& found : store->waiting()) {
    if (!found.snapshot) {
      store->setAside(found.id);
      rs::Log::error("运动检查点无法恢复: checkpoint " + std::to_string(found.id) + " (" + found.problem +
                     ") is set aside");
      continue;
    }
    if (complete(*store, found.id, *found.snapshot)) ++recovered;
  }
  return recovered;
}
