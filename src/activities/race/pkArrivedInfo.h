// One rider's finish in the head-to-head race, as this device saw it.
#pragma once

#include <string>

struct pkArrivedInfo {
  std::string nickName;
  std::string avatar;
  std::string socketId;
  /// The user's workout seconds when the rider crossed the line, whole seconds as decimal text.
  std::string spendTime;
};
