// The underlay record as the map setup uses it: the layer whose setup card is shown is the
// current layer, and opening the scale step starts a fresh setup of that layer.

#include <gtest/gtest.h>

#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

MapLayer layerWith(const std::string& id, bool calibrated) {
    MapLayer layer;
    layer.id = id;
    if (calibrated) {
        layer.calibration = MapCalibration{};
        layer.calibration->mode = "printed-scale";
    }
    return layer;
}

TEST(MapUnderlayRecord, TheSetupLayerComesBeforeTheSelectedOne) {
    ProjectDocument document;
    document.mapDocuments = {layerWith("a", true), layerWith("b", false), layerWith("c", false)};
    MapUnderlayState underlay;
    EXPECT_EQ(activeMapLayer(underlay, document)->id, "a");
    underlay.selectedLayerId = "b";
    EXPECT_EQ(activeMapLayer(underlay, document)->id, "b");
    underlay.editedLayerId = "c";
    EXPECT_EQ(activeMapLayer(underlay, document)->id, "c");
    underlay.editedLayerId = "gone";
    EXPECT_EQ(activeMapLayer(underlay, document)->id, "b");
}

TEST(MapUnderlayRecord, OpeningTheScaleStepStartsAFreshSetupOfTheLayer) {
    for (const bool printed : {true, false}) {
        SCOPED_TRACE(printed);
        MapsHarness h;
        h.underlay().calibration = MapCalibrationRun{"x", CalPhase::pickSecond, {}, {}};
        h.underlay().pendingScaleEntry = "12";
        h.underlay().autoCalibrated = !printed;
        const MapLayer layer = layerWith("m", printed);
        openMapScaleStep(h.underlay(), h.ws(), layer);
        EXPECT_FALSE(h.underlay().pendingScaleEntry.has_value());
        // A calibration run under way, of another layer too, ends with it.
        EXPECT_FALSE(h.underlay().calibration.has_value());
        EXPECT_EQ(h.underlay().autoCalibrated, printed);
        EXPECT_EQ(h.underlay().editedLayerId, "m");
        EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    }
}

TEST(MapUnderlayRecord, StartsIdleWithoutSources) {
    MapUnderlayState underlay;
    EXPECT_TRUE(underlay.sources.empty());
    EXPECT_FALSE(underlay.busy);
    EXPECT_FALSE(underlay.progressText.has_value());
    EXPECT_FALSE(underlay.mapToolsOpen);
    EXPECT_FALSE(underlay.autoCalibrated);
    EXPECT_FALSE(underlay.loadingLowQuality);
    EXPECT_FALSE(static_cast<bool>(underlay.openSource));
    EXPECT_FALSE(static_cast<bool>(underlay.sniffDpi));
}

}  // namespace
}  // namespace quillmark::freeform::maptest
