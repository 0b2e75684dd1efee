// The workouts' training files: each workout that ends with a record (and each one recovered) is written as a TCX
// file in the "exports" folder of the data folder, off the main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "bridge/WorkoutSnapshot.h"

class TcxExports {
 public:
  /// The folder of the data folder the files go to.
  static constexpr const char* kFolder = "exports";

  /// A new module's exports: files go to `dataDir`/exports; with `tellHost`, each finished file is also told to the
  /// host ("tcxFile@" and its path). Sets libxml2 up for the writing thread.
  static void open(const std::string& dataDir, bool tellHost);
  /// Finishes the files still being written (blocks for as long as they take) and closes; their completions are
  /// dropped, the files are complete.
  static void close();

  /// Starts writing the file of `workout` and returns the path it will have: "exports/<start>_<account>.tcx". The
  /// writing runs on a thread of its own; when it ends, in a frame's network phase, the file is logged and becomes
  /// the newest (and is told to the host when asked), or its failure is logged. Nothing when closed (empty path).
  static std::filesystem::path write(const WorkoutSnapshot& workout);
  /// The full path of the newest file this module finished writing; empty before the first.
  static const std::string& newestFile();
  /// Files still being written.
  static std::size_t writing();
  /// Blocks until every file started is written; their completions then run in the next network phase.
  static void finishWriting();

  /// The file name of a workout that began at local time `startTime` ("yyyy-MM-dd HH:mm:ss") under `accountId`:
  /// "2026-12-29_10-00-00_10086.tcx". The account is written with every byte but letters, digits, "-" and "_" as
  /// "%XX", so no account names another folder or another account's file; a long one is cut and given a hash.
  static std::string fileName(const std::string& startTime, const std::string& accountId);
};
