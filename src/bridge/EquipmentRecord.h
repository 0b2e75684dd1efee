// The equipment record from the host: one reading of the training machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One reading: ten comma-separated fields (speed, calories, distance, cadence, heart rate, unit flag, turns,
/// workout seconds, resistance indicator, resistance value). Fields are numbered from 0; empty ones are kept.
class EquipmentRecord {
 public:
  explicit EquipmentRecord(std::string_view text);
  std::size_t size() const { return fields_.size(); }
  bool hasFields(std::size_t count) const { return fields_.size() >= count; }
  const std::string& field(std::size_t index) const;
  /// Field 0 as a float; throws FormatError when it is not a number.
  float speed() const;

 private:
  std::vector<std::string> fields_;
};
