// The persistent holder of the host bridge's resource "Prefabs/FlutterManager".
#pragma once

#include "platform/core/Component.h"
#include "platform/core/InstanceRef.h"

class FlutterManager : public rs::Behaviour<FlutterManager> {
 public:
  static constexpr const char* kTypeName = "FlutterManager";
  static const std::vector<rs::Operation<FlutterManager>>& operations();

  static inline rs::InstanceRef<FlutterManager> Instance;
  /// The holder, created (persistent, named "FlutterManager") on first use.
  static FlutterManager& instance();

  int et = 1;

  void awake() override;
};
