/*
 * Splits one comma-separated reading into strings the record owns, and serves them by index.
 */
#include "bridge/EquipmentRecord.h"

#include "bridge/ConvertTool.h"
#include "bridge/TextFormat.h"

EquipmentRecord::EquipmentRecord(std::string_view text) {
  for (std::string_view piece : ConvertTool::Split(text, ',')) fields_.emplace_back(piece);
}

const std::string& EquipmentRecord::field(std::size_t index) const {
  // Static because the method returns a reference, which must stay valid after the call for an
  // index past the end.
  static const std::string empty;
  return index < fields_.size() ? fields_[index] : empty;
}

float EquipmentRecord::speed() const { return parseFloat(field(0)); }
