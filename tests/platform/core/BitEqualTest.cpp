// Equality to the bit: every word of the value counts, −0 is not +0, and a NaN matches its own bits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/BitEqual.h"

namespace {

using rs::bitEqual;

TEST(BitEqual, EveryWordCountsAndSignedZerosAndNaNsAreTheirBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(bitEqual(glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)));
  EXPECT_TRUE(bitEqual(glm::vec3(nan, 0, 0), glm::vec3(nan, 0, 0)));
  EXPECT_FALSE(bitEqual(0.0f, -0.0f));
  EXPECT_FALSE(bitEqual(glm::vec3(1, 2, 3), glm::vec3(1, 2, 4))) << "the last word";
  EXPECT_FALSE(bitEqual(glm::quat(1, 0, 0, 0), glm::quat(1, 0, 0, -0.0f)));
  glm::mat4 a(1.0f), b(1.0f);
  b[3][3] = std::nextafter(1.0f, 2.0f);
  EXPECT_FALSE(bitEqual(a, b)) << "the last of sixteen words";
  EXPECT_TRUE(bitEqual(a, glm::mat4(1.0f)));
}

}  // namespace
