// The equipment record as the host sends it: fields split at every comma, the speed read as a number.
#include "bridge/EquipmentRecord.h"

#include <gtest/gtest.h>

#include "bridge/TextFormat.h"

namespace {

TEST(EquipmentRecordFields, SplitsAtEveryCommaKeepingEmptyFields) {
  EquipmentRecord record("20.5,,0.3,,");
  ASSERT_EQ(record.size(), 5u);
  EXPECT_EQ(record.field(0), "20.5");
  EXPECT_EQ(record.field(1), "");
  EXPECT_EQ(record.field(9), "");
  EXPECT_FLOAT_EQ(record.speed(), 20.5f);
  EXPECT_THROW(EquipmentRecord("fast,1").speed(), FormatError);
}

}  // namespace
