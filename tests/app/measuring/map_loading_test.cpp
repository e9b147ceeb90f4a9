// What both measuring modes take from outside to load a map, and the resolution of a scanned
// sheet that records none.
#include "measuring/map_loading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using namespace quillmark;
using namespace quillmark::measuring;

namespace {

// Checks two fallbacks used when loading a map: a resolution worked out from a sheet's side
// length, and the outside calls a mode may leave unset. Options pass through a resolving step that
// keeps given calls and fills the others.
TEST(EstimateSheetDpi, EstimatedResolutionOfSheetsWithoutOne) {
    // The step between 300 and 400 lies exactly at 10500, as 10499 still gives 300. A side of zero
    // or NaN falls back to 72.
    const std::pair<double, int> cases[] = {{12000, 400}, {1500, 72},   {15000, 600},
                                            {6000, 300},  {10500, 400}, {10499, 300},
                                            {2400, 80},   {0, 72},      {std::nan(""), 72}};
    for (const auto& [side, dpi] : cases) EXPECT_EQ(estimateSheetDpi(side), dpi) << side;
}

TEST(MapLoadingOptions, FillsWhatIsNotGivenAndKeepsWhatIs) {
    int asked = 0;
    MapLoadingOptions given;
    given.pickFile = [&asked](std::vector<std::string>) {
        ++asked;
        return framework::readyFuture(std::optional<storage::PickedFile>());
    };
    const MapLoadingOptions resolved = resolvedMapLoadingOptions(given);
    ASSERT_TRUE(resolved.pickFile);
    ASSERT_TRUE(resolved.openMapSource);
    ASSERT_TRUE(resolved.pickCloudMap);
    // Calling the resolved function must reach the given one, which the counter proves.
    resolved.pickFile({"application/pdf"});
    EXPECT_EQ(asked, 1);

    const MapLoadingOptions empty = resolvedMapLoadingOptions({});
    EXPECT_TRUE(empty.pickFile && empty.openMapSource && empty.pickCloudMap);
}

}  // namespace
