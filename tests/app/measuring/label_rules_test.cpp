// The label size rules both measuring modes share: the label height that follows the map scale
// and the factor that shrinks the labels of a small plot.
#include "measuring/label_rules.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quillmark::measuring;

namespace {

TEST(LabelHeightForMapScale, ScalesTheServerDefaultByTheMapScale) {
    EXPECT_EQ(labelHeightForMapScale(16.0, 7.0), 7.0);
    EXPECT_EQ(labelHeightForMapScale(32.0, 7.0), 3.5);
    EXPECT_EQ(labelHeightForMapScale(32.0, 7.0, 2.0), 7.0);
    EXPECT_EQ(labelHeightForMapScale(1e6, 7.0), 0.05);
    EXPECT_EQ(labelHeightForMapScale(0.001, 7.0), 500.0);
    EXPECT_EQ(labelHeightForMapScale(std::nullopt, 7.0), std::nullopt);
    EXPECT_EQ(labelHeightForMapScale(0.0, 7.0), std::nullopt);
    EXPECT_EQ(labelHeightForMapScale(-16.0, 7.0), std::nullopt);
}

TEST(LabelScaleForFeetPerPixel, RefusesScalesThatAreNotPositiveFiniteNumbers) {
    EXPECT_EQ(labelScaleForFeetPerPixel(16.0, 8.0), 8.0);
    EXPECT_EQ(labelScaleForFeetPerPixel(64.0, 8.0, 3.0), 6.0);
    EXPECT_EQ(labelScaleForFeetPerPixel(std::numeric_limits<double>::infinity(), 8.0),
              std::nullopt);
    EXPECT_EQ(labelScaleForFeetPerPixel(std::numeric_limits<double>::quiet_NaN(), 8.0),
              std::nullopt);
}

TEST(SmallPlotFactor, ShrinksLabelsOnPlotsUnderSixLabelHeightsDownToHalf) {
    struct Row {
        double extent, size, expected;
    };
    const Row rows[] = {
        {20, 10, 0.5},   // under three heights: never below one half
        {45, 10, 0.75},  // in between: in proportion
        {60, 10, 1},     // six heights and more: full size
        {100, 0, 1},     // no size: nothing to shrink
        {100, -2, 1},
    };
    for (const Row& row : rows) {
        EXPECT_DOUBLE_EQ(smallPlotFactor(row.extent, row.size), row.expected)
            << row.extent << " / " << row.size;
    }
}

}  // namespace
