// A whole scripted ride on the virtual clock, pinned: the hash of its final state dump must not move. A change
// anywhere that alters what a ride does shows up here as one failing line; when the change is meant, the new
// hash is printed to pin.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "support/HostRun.h"

namespace {

// FNV-1a, 64 bits: stable across builds and machines, unlike std::hash.
std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string hex(std::uint64_t value) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

std::string scenario(const std::string& name) {
  std::ifstream in(RIDESCENE_SOURCE_ROOT "/tests/scenarios/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kPinnedFinalDump = "296f2a4a2268371d";

TEST(Determinism, TheScriptedRideEndsInThePinnedState) {
  const HostRun run = runHost(scenario("ride-bike4-pinned.script"));
  ASSERT_EQ(run.exitCode, 0) << run.standardError;
  const nlohmann::ordered_json* last = nullptr;
  for (const auto& line : run.lines)
    if (line.contains("dump")) last = &line["dump"];
  ASSERT_NE(last, nullptr);
  ASSERT_EQ((*last)["scene"], "bike4");
  EXPECT_EQ(hex(fnv1a(last->dump())), kPinnedFinalDump) << "final dump: " << last->dump();
}

}  // namespace
