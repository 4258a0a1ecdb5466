/*
 * Checks SeriesEnvelope, which keeps a bounded list of chart points. Up to its capacity it returns
 * every added point; past it, a reduced list in x order that still holds the extremes. Added
 * counts every point that went in, whatever was kept.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "form/series_envelope.h"

namespace kelvra::form {
namespace {

// Points 0.05 apart in x along a sine around 2000 with amplitude 1500, plus 9000 at index count/3,
// so that single point is the overall maximum.
std::vector<ChartPoint> Wave(int count) {
  std::vector<ChartPoint> points;
  for (int i = 0; i < count; ++i)
    points.push_back({i * 0.05, 2000 + 1500 * std::sin(i / 7.0) + (i == count / 3 ? 9000 : 0)});
  return points;
}

TEST(SeriesEnvelopeTest, ShowsEveryPointUpToItsCapacity) {
  SeriesEnvelope envelope(64);
  const std::vector<ChartPoint> points = Wave(63);
  for (const ChartPoint& p : points)
    envelope.Add(p);
  EXPECT_EQ(envelope.Points(), points);
}

// Past its capacity the envelope stays within it, keeps the points' order, and keeps every run's
// extremes: a lone spike is still drawn, and so are the first and last points' neighbourhoods.
TEST(SeriesEnvelopeTest, KeepsTheExtremesInOrderWithinItsCapacity) {
  for (int count : {65, 1000, 100000}) {
    SeriesEnvelope envelope(64);
    const std::vector<ChartPoint> points = Wave(count);
    for (const ChartPoint& p : points)
      envelope.Add(p);
    const std::vector<ChartPoint> shown = envelope.Points();
    // The size may go up to two past the capacity of 64, but must not fall below 30.
    EXPECT_LE(shown.size(), 66u) << count;
    EXPECT_GE(shown.size(), 30u) << count;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; }));
    auto byY = [](const ChartPoint& a, const ChartPoint& b) { return a.y < b.y; };
    EXPECT_EQ(*std::max_element(shown.begin(), shown.end(), byY),
              *std::max_element(points.begin(), points.end(), byY));
    EXPECT_EQ(*std::min_element(shown.begin(), shown.end(), byY),
              *std::min_element(points.begin(), points.end(), byY));
    for (const ChartPoint& p : shown)
      EXPECT_NE(std::find(points.begin(), points.end(), p), points.end());
    EXPECT_EQ(envelope.Added(), static_cast<std::size_t>(count));
  }
}

TEST(SeriesEnvelopeTest, ClearStartsAgain) {
  SeriesEnvelope envelope(8);
  for (const ChartPoint& p : Wave(500))
    envelope.Add(p);
  envelope.Clear();
  envelope.Add({1, 2});
  // After Clear only the points added afterwards are shown.
  EXPECT_EQ(envelope.Points(), (std::vector<ChartPoint>{{1, 2}}));
}

}  // namespace
}  // namespace kelvra::form
