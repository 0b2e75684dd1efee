/*
 * Cross-checks one workout's two exports against the posted form: the TCX file is checked first,
 * then its points serve as the yardstick for the FIT records.
 */
#include "support/TrainingFilesCheck.h"

#include <gtest/gtest.h>

#include "bridge/TextFormat.h"
#include "support/FitCheck.h"
#include "support/TcxCheck.h"

namespace rs::test {

void expectTrainingFilesOf(const std::filesystem::path& tcx, const std::map<std::string, std::string>& form,
                           int seconds, const std::string& sport) {
  EXPECT_EQ(schemaProblems(tcx), "");
  const TcxDocument document(tcx);
  // The form gives kilometres and both files metres, so "12.5" becomes 12500.
  const double metres = parseFloat(form.at("sumMileage")) * 1000;
  EXPECT_EQ(document.first("//t:Lap/t:TotalTimeSeconds"), form.at("sumDuration"));
  EXPECT_NEAR(parseFloat(document.first("//t:Lap/t:DistanceMeters")), metres, 0.01);
  const auto points = document.all("//t:Trackpoint");
  EXPECT_GE(points.size(), static_cast<std::size_t>(seconds));
  const FitSummary fit(std::filesystem::path(tcx).replace_extension(".fit"));
  // A fatal check: it returns here, so the session of an unreadable FIT file is not examined.
  ASSERT_EQ(fit.problems(), "");
  EXPECT_EQ(fit.session()["sport"], sport);
  EXPECT_EQ(fit.session()["totalElapsedTime"], seconds);
  EXPECT_NEAR(fit.session()["totalDistance"].get<double>(), metres, 0.01);
  EXPECT_EQ(fit.records().size(), points.size());
}

}  // namespace rs::test
