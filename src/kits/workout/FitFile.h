// A workout as a FIT activity file, the binary format training logs read first: the file id, a record message per
// second of the track (time, distance, speed, cadence, heart rate), a lap message for each lap of the workout (one
// with the record panel's totals when it began none), one session with the whole workout's totals, the activity,
// and the file's CRC. The encoder is our own and small: it writes the messages of the format's published profile
// this file needs, little-endian, one local definition per kind of message.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>

#include "bridge/WorkoutSnapshot.h"

class FitFile {
 public:
  /// Seconds from the Unix epoch to the format's (1989-12-31 00:00:00 UTC).
  static constexpr std::int64_t kEpochOffset = 631065600;
  /// The profile version the file says it follows (21.40), and the protocol version (2.0).
  static constexpr std::uint16_t kProfileVersion = 2140;
  static constexpr std::uint8_t kProtocolVersion = 0x20;
  /// The sports as the format numbers them, and the indoor machine of each.
  static constexpr std::uint8_t kSportRunning = 1;
  static constexpr std::uint8_t kSportCycling = 2;
  static constexpr std::uint8_t kSportRowing = 15;
  static constexpr std::uint8_t kSubSportTreadmill = 1;
  static constexpr std::uint8_t kSubSportIndoorCycling = 6;
  static constexpr std::uint8_t kSubSportIndoorRowing = 14;
  /// Longest lap note written, in bytes (cut at a character's start).
  static constexpr std::size_t kLongestNote = 200;

  /// The bytes of `workout`'s file, which began at `start` (seconds since the epoch). Any thread.
  static std::string bytes(const WorkoutSnapshot& workout, std::time_t start);
  /// Writes the file to `file` through a temporary file beside it, renamed when complete, streaming its messages
  /// through a small buffer. Empty on success, else what failed (the temporary file is then removed). Any thread.
  static std::string write(const WorkoutSnapshot& workout, std::time_t start, const std::filesystem::path& file);
  /// The format's CRC-16 of `size` bytes at `data`, continued from `crc`.
  static std::uint16_t crc(std::uint16_t crc, const void* data, std::size_t size);
};
