#include "engine/core/FrameHistogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

using namespace pea;

// A soak of any length keeps the same few kilobytes (the record used to grow 8 bytes a
// frame); the median it reads back is within a bucket (2 %) of the exact one.
TEST(FrameHistogram, AnyNumberOfFramesFitsAFixedSizeAndTheMedianIsWithinTwoPercent) {
    static_assert(sizeof(FrameHistogram) < 8 * 1024, "a fixed, small record");
    FrameHistogram h;
    EXPECT_EQ(h.Median(), 0);
    std::vector<double> exact;
    for (int i = 0; i < 200000; ++i) {
        double ms = 0.5 + (i * 7919 % 1000) * 0.01; // 0.5 to 10.5 ms, in no order
        h.Add(ms);
        exact.push_back(ms);
    }
    h.Add(250); // one slow frame (a level load)
    exact.push_back(250);
    std::nth_element(exact.begin(), exact.begin() + long(exact.size() / 2), exact.end());
    const double median = exact[exact.size() / 2];
    EXPECT_NEAR(h.Median(), median, median * 0.02);
    EXPECT_EQ(h.worst(), 250);
    EXPECT_EQ(h.count(), 200001);
    // Out of range either way lands in an end bucket instead of outside the table.
    for (double odd : {0.0, -1.0, 1e-9, 1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        h.Add(odd);
    EXPECT_EQ(h.count(), 200007);
}
