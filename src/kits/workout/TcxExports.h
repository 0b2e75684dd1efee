// The workouts' training files: each workout that ends with a record (and each one recovered) is written as a TCX
// file and a FIT file of the same name in the "exports" folder of the data folder, off the main thread. A file
// never replaces another: a workout whose name is taken (another workout that began in the same second, of this
// module or one beside it) gets the next free "-2", "-3" … name, created exclusively for both files at once.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "bridge/WorkoutSnapshot.h"

class TcxExports {
 public:
  /// The folder of the data folder the files go to.
  static constexpr const char* kFolder = "exports";

  /// The two files of one workout.
  struct Names {
    std::filesystem::path tcx;
    std::filesystem::path fit;
  };

  /// A new module's exports: files go to `dataDir`/exports; with `tellHost`, each finished pair is also told to the
  /// host ("tcxFile@" and its path, then "fitFile@" and its path). Sets libxml2 up for the writing thread.
  static void open(const std::string& dataDir, bool tellHost);
  /// Finishes the files still being written (blocks for as long as they take) and closes; their completions are
  /// dropped, the files are complete.
  static void close();

  /// Takes the names of `workout`'s files, starts writing them and returns the TCX file's path:
  /// "exports/<start>_<account>.tcx" (or "…-2.tcx" when that name is taken); the FIT file has the same name ending
  /// in ".fit". The writing runs on a thread of its own; when it ends, in a frame's network phase, the files are
  /// logged and become the newest (and are told to the host when asked), or the failure is logged. Nothing when
  /// closed or when no name can be made (logged; empty path).
  static std::filesystem::path write(WorkoutSnapshot workout);
  /// The full path of the newest file this module finished writing; empty before the first.
  static const std::string& newestFile();
  /// The full path of the newest FIT file this module finished writing; empty before the first.
  static const std::string& newestFitFile();
  /// Files still being written.
  static std::size_t writing();
  /// Blocks until every file started is written; their completions then run in the next network phase.
  static void finishWriting();

  /// The file name of a workout that began at local time `startTime` ("yyyy-MM-dd HH:mm:ss") under `accountId`:
  /// "2026-12-29_10-00-00_10086.tcx". The account is written with every byte but letters, digits, "-" and "_" as
  /// "%XX", so no account names another folder or another account's file; a long one is cut and given a hash.
  static std::string fileName(const std::string& startTime, const std::string& accountId);
};
