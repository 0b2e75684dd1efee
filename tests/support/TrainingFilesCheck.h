// Test helper: a workout's TCX file and the FIT file beside it checked against the record its service received.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace rs::test {

/// Expects `tcx` to validate, its lap and the FIT file's session to hold the record's duration (`seconds`) and
/// distance (`form`, the record as posted), a track point per second, a FIT record per track point, and `sport` as
/// the FIT file's sport.
void expectTrainingFilesOf(const std::filesystem::path& tcx, const std::map<std::string, std::string>& form,
                           int seconds, const std::string& sport);

}  // namespace rs::test
