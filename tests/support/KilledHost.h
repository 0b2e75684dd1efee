// A workout of ridescene-host killed mid-way, as a crash or a killed app leaves it: its checkpoint as another
// process reads the store file, and the files the next start leaves.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge/SportRecord.h"

namespace rs::test {

/// The running workout's checkpoint content in `dataDir`'s store file, with its sample lists joined into its record
/// as the record has them; null while there is none.
nlohmann::ordered_json checkpointIn(const std::filesystem::path& dataDir);
/// The record a checkpoint's content holds.
SportRecord recordOf(const nlohmann::ordered_json& checkpoint);

/// Runs `ridescene-host ARGUMENTS --data-dir DATADIR` and kills it (SIGKILL) once its checkpoint is kept by its
/// activity's rule and holds at least `seconds` of workout. The checkpoint the killed run left; null when the run
/// ended first, or did not get that far within a minute (then it is killed all the same).
nlohmann::ordered_json killOnceCheckpointed(const std::vector<std::string>& arguments,
                                            const std::filesystem::path& dataDir, int seconds);

/// The files in `dataDir`/exports ending in `extension` (".tcx"), in name order.
std::vector<std::filesystem::path> exportedFiles(const std::filesystem::path& dataDir, const std::string& extension);

}  // namespace rs::test
