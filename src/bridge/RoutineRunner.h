// Runs one step routine to its end on an object of its own, then destroys that object.
#pragma once

#include "platform/core/Component.h"

class RoutineRunner : public rs::Behaviour<RoutineRunner> {
 public:
  static constexpr const char* kTypeName = "RoutineRunner";
  static const std::vector<rs::Operation<RoutineRunner>>& operations();

  /// Starts `routine` on a new "RoutineRunner" object (kept across scene loads when `persistent`), which is
  /// destroyed once the routine has ended. Returns the routine's handle.
  static rs::RoutineId DestroyWhenComplete(rs::Routine routine, bool persistent);

 private:
  rs::Routine destroyAfter(rs::RoutineId id);
};
