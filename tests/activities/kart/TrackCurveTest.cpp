// The smoothed track: its samples against the Catmull-Rom curve in its tangent form, its length, the point at a
// distance with its wrap and side offset, the search against a plain bisection, and tracks that cannot be ridden.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "activities/kart/TrackCurve.h"

namespace {

using glm::vec3;

std::vector<vec3> closedLoop(std::vector<vec3> points) {
  points.push_back(points.front());
  return points;
}

/// The curve in its Hermite form: through b and c with tangents (c − a) / 2 and (d − b) / 2.
glm::dvec3 hermite(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, const glm::dvec3& d, double u) {
  const double u2 = u * u, u3 = u2 * u;
  return (2 * u3 - 3 * u2 + 1) * b + (u3 - 2 * u2 + u) * (c - a) * 0.5 + (-2 * u3 + 3 * u2) * c +
         (u3 - u2) * (d - b) * 0.5;
}

TrackCurve measured(const std::vector<vec3>& closed) {
  TrackCurve track;
  track.samples = TrackCurve::smooth(closed);
  track.measure();
  return track;
}

const std::vector<vec3> kPentagon = closedLoop({{100, 0, 0}, {31, 2, 95}, {-81, 4, 59}, {-81, 2, -59}, {31, 0, -95}});

TEST(TrackCurve, SamplesFollowTheClosedCatmullRomCurveAndPassThroughThePoints) {
  const std::vector<vec3>& p = kPentagon;
  const int n = static_cast<int>(p.size());
  const std::vector<vec3> samples = TrackCurve::smooth(p);
  ASSERT_EQ(samples.size(), static_cast<std::size_t>(100 * n + 1));

  // Control points: the second-to-last, the closed list, the second.
  std::vector<glm::dvec3> c = {glm::dvec3(p[n - 2])};
  for (const vec3& q : p) c.emplace_back(q);
  c.emplace_back(p[1]);
  const int sections = n - 1;
  for (int i = 0; i <= 100 * n; ++i) {
    const double t = static_cast<double>(i) / (100.0 * n);
    const int k = std::min(static_cast<int>(std::floor(t * sections)), sections - 1);
    const glm::dvec3 expected = hermite(c[k], c[k + 1], c[k + 2], c[k + 3], t * sections - k);
    ASSERT_NEAR(samples[i].x, expected.x, 1e-3) << "sample " << i;
    ASSERT_NEAR(samples[i].y, expected.y, 1e-3) << "sample " << i;
    ASSERT_NEAR(samples[i].z, expected.z, 1e-3) << "sample " << i;
  }
  // With 5 sections and 600 steps, every 120th sample is a point of the route; the last is the first again.
  for (int k = 0; k < n; ++k) {
    EXPECT_NEAR(glm::distance(samples[120 * k], p[k]), 0.0f, 1e-3) << "point " << k;
  }
  EXPECT_NEAR(glm::distance(samples.back(), samples.front()), 0.0f, 1e-3);
}

TEST(TrackCurve, TheLengthIsTheSumOfTheSampleStepsAndEachEntryTheLengthSoFar) {
  const TrackCurve track = measured(kPentagon);
  ASSERT_EQ(track.lengths.size(), track.samples.size());
  EXPECT_EQ(track.lengths.front(), 0.0f);
  double sum = 0.0;
  for (std::size_t i = 1; i < track.samples.size(); ++i) {
    sum += glm::distance(glm::dvec3(track.samples[i - 1]), glm::dvec3(track.samples[i]));
    ASSERT_NEAR(track.lengths[i], sum, 1e-3 * sum) << "sample " << i;
  }
  EXPECT_NEAR(track.length, sum, 1e-4 * sum);
  EXPECT_EQ(track.length, track.lengths.back());
  EXPECT_TRUE(track.drivable());
}

TEST(TrackCurve, DistancesWrapPastTheWholeLengthOnlyAndNegativeOnesStayAtTheStart) {
  const TrackCurve track = measured(kPentagon);
  const float L = track.length;
  const auto near = [](const vec3& a, const vec3& b, float tolerance) { return glm::distance(a, b) <= tolerance; };
  EXPECT_TRUE(near(track.pointAt(L + 5.0f, 0.0f), track.pointAt(5.0f, 0.0f), 1e-3f));
  EXPECT_TRUE(near(track.pointAt(3.0f * L + 7.0f, 0.0f), track.pointAt(7.0f, 0.0f), 2e-2f));
  // A distance in any later lap lands exactly where its remainder does, a whole number of laps at the close.
  for (float d : {L + 0.001f, L + 5.0f, 1.5f * L, 2.0f * L - 0.01f, 2.0f * L + 3.0f, 7.0f * L + 11.0f})
    EXPECT_EQ(track.pointAt(d, 9.0f), track.pointAt(std::fmod(d, L), 9.0f)) << d;
  EXPECT_EQ(track.pointAt(2.0f * L, 0.0f), track.samples.back());
  // The whole length is not wrapped: it is the last sample, where the track closes.
  EXPECT_EQ(track.pointAt(L, 0.0f), track.samples.back());
  EXPECT_EQ(track.pointAt(-40.0f, 0.0f), track.samples.front());
  EXPECT_EQ(track.pointAt(0.0f, 0.0f), track.samples.front());
  // Half way along a segment, half way between its samples.
  const float half = (track.lengths[10] + track.lengths[11]) / 2.0f;
  EXPECT_TRUE(near(track.pointAt(half, 0.0f), (track.samples[10] + track.samples[11]) / 2.0f, 1e-3f));
}

TEST(TrackCurve, PositiveOffsetsLieLeftOfTheWayAndOppositeOffsetsMirrorEachOther) {
  // A straight stretch heading +z: left is −x.
  TrackCurve track;
  track.samples = {{0, 0, 0}, {0, 0, 10}, {0, 0, 20}};
  track.measure();
  EXPECT_EQ(track.pointAt(5.0f, 9.0f), vec3(-9.0f, 0.0f, 5.0f));
  EXPECT_EQ(track.pointAt(5.0f, -9.0f), vec3(9.0f, 0.0f, 5.0f));

  const TrackCurve loop = measured(kPentagon);
  for (float d : {1.0f, 57.0f, 230.5f, 400.0f}) {
    const vec3 centre = loop.pointAt(d, 0.0f);
    const vec3 left = loop.pointAt(d, 9.0f);
    const vec3 right = loop.pointAt(d, -9.0f);
    EXPECT_NEAR(glm::distance(centre, (left + right) / 2.0f), 0.0f, 1e-3f) << d;
    EXPECT_NEAR(glm::distance(left, centre), 9.0f, 1e-3f) << d;
    EXPECT_NEAR(left.y, centre.y, 1e-4f) << "the side is level: " << d;
  }
}

TEST(TrackCurve, TheStretchSearchFindsTheSegmentsOfAPlainBisection) {
  std::vector<vec3> wavy;
  for (int i = 0; i < 40; ++i) {
    const float a = 6.2831853f * i / 40.0f;
    const float r = 300.0f + 60.0f * std::sin(5.0f * a);
    // Uneven spacing, with a run of close points: stretches of very different sample counts.
    const float squeeze = i > 10 && i < 15 ? 0.2f : 1.0f;
    wavy.emplace_back(r * std::cos(a * squeeze), 0.0f, r * std::sin(a));
  }
  const TrackCurve track = measured(closedLoop(wavy));
  TrackCurve plain = track;
  plain.stretchStarts.clear();
  ASSERT_FALSE(track.stretchStarts.empty());
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> anywhere(-5.0f, track.length);
  for (int i = 0; i < 20000; ++i) {
    const float len = anywhere(rng);
    ASSERT_EQ(track.segmentAt(len), plain.segmentAt(len)) << len;
  }
  for (std::size_t i = 0; i < track.lengths.size(); ++i) {
    ASSERT_EQ(track.segmentAt(track.lengths[i]), plain.segmentAt(track.lengths[i])) << "sample " << i;
    ASSERT_EQ(track.segmentAt(std::nextafter(track.lengths[i], 0.0f)),
              plain.segmentAt(std::nextafter(track.lengths[i], 0.0f)));
  }
  EXPECT_EQ(track.segmentAt(track.length), track.samples.size() - 2);
}

TEST(TrackCurve, TracksWithoutLengthAreNotDrivableAndAnswerTheirStartWithoutWrapping) {
  EXPECT_TRUE(TrackCurve::smooth({}).empty());
  EXPECT_TRUE(TrackCurve::smooth({{1, 2, 3}}).empty());

  // One point (closed: two) or several in one place: every sample in the same place.
  for (const std::vector<vec3>& points :
       {closedLoop({{5, 0, 5}}), closedLoop({{5, 0, 5}, {5, 0, 5}, {5, 0, 5}})}) {
    TrackCurve track;
    track.samples = TrackCurve::smooth(points);
    EXPECT_EQ(track.samples.size(), 100 * points.size() + 1);
    EXPECT_TRUE(track.measure());
    EXPECT_EQ(track.length, 0.0f);
    EXPECT_FALSE(track.drivable());
    EXPECT_EQ(track.pointAt(1e6f, 9.0f), vec3(5, 0, 5));
  }
  TrackCurve empty;
  EXPECT_FALSE(empty.measure());
  EXPECT_EQ(empty.pointAt(10.0f, 0.0f), vec3(0.0f));

  // Distances and offsets that are not numbers count as 0.
  const TrackCurve track = measured(kPentagon);
  EXPECT_EQ(track.pointAt(std::nanf(""), std::nanf("")), track.samples.front());
  EXPECT_EQ(track.pointAt(INFINITY, 0.0f), track.samples.front());
}

}  // namespace
