// Calibration from the printed scale: sizing an image by its DPI and a PDF page by its points,
// the calibration and scale input kept in the layer, refusals that leave the layer as it was,
// and the automatic calibration of the setup layer in a workspace.

#include "freeform/maps/printed_scale.h"

#include <gtest/gtest.h>

#include <cmath>

#include "freeform/maps/map_scale.h"
#include "freeform/maps/map_setup_card.h"
#include "freeform/maps/map_upload.h"
#include "maps_test_support.h"

namespace quillmark::freeform::maptest {
namespace {

// The fixture is a scan of 3300 x 2400 source pixels rendered at half that size, placed 100 x 80
// at the origin, so its centre is (50, 40). The placement is optional and has to be given a value
// before its fields are written.
MapLayer imageLayer() {
    MapLayer layer;
    layer.id = "map-1";
    layer.mediaType = "image/png";
    layer.placement = MapPlacement{};
    layer.placement->x = 0;
    layer.placement->y = 0;
    layer.placement->width = 100;
    layer.placement->height = 80;
    layer.sourceMeta.originalWidth = 3300;
    layer.sourceMeta.originalHeight = 2400;
    layer.renderMeta.width = 1650;
    layer.renderMeta.height = 1200;
    return layer;
}

// The page measures 612 x 792 points, which at 72 points to the inch is 8.5 x 11 inches, and it is
// rendered at three times that. The source pixel counts copied from the image stay in place, so a
// calibration that wrongly used them would give another size.
MapLayer pdfLayer() {
    MapLayer layer = imageLayer();
    layer.mediaType = "application/pdf";
    layer.renderMeta.width = 1836;
    layer.renderMeta.height = 2376;
    layer.renderMeta.pdfPageWidth = 612;
    layer.renderMeta.pdfPageHeight = 792;
    return layer;
}

TEST(PrintedScaleCalibration, AnImageIsSizedByItsDpiAroundItsOldCentre) {
    MapLayer layer = imageLayer();
    // 1:3960 means one map inch covers 3960 / 12 = 330 ft. The scan is 3300 / 300 = 11 inches wide
    // and 2400 / 300 = 8 inches high, hence 3630 x 2640 ft. Keeping the centre at (50, 40) moves
    // the corner to (-1765, -1280).
    applyPrintedScaleCalibration(layer, 3960, 300);
    const MapPlacement& p = *layer.placement;
    EXPECT_NEAR(p.width, 3630, 1e-9);
    EXPECT_NEAR(p.height, 2640, 1e-9);
    EXPECT_NEAR(p.x + p.width / 2, 50, 1e-9);
    EXPECT_NEAR(p.y + p.height / 2, 40, 1e-9);
    EXPECT_FALSE(p.provisional);
    const MapCalibration& c = *layer.calibration;
    EXPECT_EQ(c.mode, "printed-scale");
    EXPECT_EQ(c.unit, "ft");
    EXPECT_EQ(c.status, "calibrated");
    EXPECT_EQ(c.confidence, "unverified");
    EXPECT_EQ(c.denominator, 3960);
    EXPECT_EQ(c.dpi, 300);
    EXPECT_EQ(c.pdfPageBasis, false);
    // These values belong to the two-point calculation or to a later check. They stay unset, so a
    // reader of the calibration can tell which calculation produced it.
    EXPECT_FALSE(c.knownDistanceFeet || c.controlPoints || c.sourcePixelDistance ||
                 c.pixelsPerFoot || c.scaleFactor || c.verification);
    // A pixel of the rendered (half-size) image covers 3630 / 1650 ft.
    const std::vector<double> expected = {3630.0 / 1650, 0, p.x, 0, 2640.0 / 1200, p.y, 0, 0, 1};
    // The matrix is row-major 3 x 3: scale on the diagonal, the placement's corner in the third
    // column. Both scales are 2.2 ft per rendered pixel; source pixels would give half that. The
    // size is asserted first because the loop indexes nine elements.
    ASSERT_EQ(c.pixelToWorld->size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) EXPECT_NEAR((*c.pixelToWorld)[i], expected[i], 1e-12);
    const Json written = c.toJson();
    // An unset check is still written, as an explicit null, so the key is present in the stored
    // calibration.
    EXPECT_TRUE(written.contains("verification") && written["verification"].is_null());
    EXPECT_EQ(written["dpi"], 300);
}

TEST(PrintedScaleCalibration, APdfPageIsSizedByItsPointsWhateverTheDpi) {
    MapLayer layer = pdfLayer();
    // The DPI of 0 would be refused for an image. For a page the width is 612 / 72 = 8.5 inches
    // times 330 ft = 2805 ft, and the height is 11 inches times 330 ft = 3630 ft.
    applyPrintedScaleCalibration(layer, 3960, 0);
    EXPECT_NEAR(layer.placement->width, 2805, 1e-9);
    EXPECT_NEAR(layer.placement->height, 3630, 1e-9);
    EXPECT_FALSE(layer.calibration->dpi.has_value());
    EXPECT_EQ(layer.calibration->pdfPageBasis, true);
    const Json written = layer.calibration->toJson();
    // The unused DPI is written as null and not as the 0 that was passed in.
    EXPECT_TRUE(written.contains("dpi") && written["dpi"].is_null());
}

TEST(PrintedScaleCalibration, WithoutTheSourceWidthTheRenderedOneCounts) {
    MapLayer layer = imageLayer();
    // Zero and absent both count as unknown. The rendered 1650 x 1200 pixels are then read at 300
    // DPI as 5.5 x 4 inches, which gives 1815 x 1320 ft, half the size that the source pixels
    // give.
    layer.sourceMeta.originalWidth = 0;
    layer.sourceMeta.originalHeight.reset();
    applyPrintedScaleCalibration(layer, 3960, 300);
    EXPECT_NEAR(layer.placement->width, 1815, 1e-9);
    EXPECT_NEAR(layer.placement->height, 1320, 1e-9);
}

TEST(PrintedScaleCalibration, RefusalsLeaveTheLayerAsItWas) {
    struct Case {
        const char* message;
        // Runs before the snapshot is taken, so the comparison at the end sees what the
        // calibration did and not what the case prepared.
        std::function<void(MapLayer&)> setUp;
        double denominator;
        double dpi;
    };
    // The NAN rows matter beside the zero rows: each ordered comparison with NaN is false, so a
    // guard written as "value <= 0" would let it through into the layer's size.
    const Case cases[] = {
        {"Map placement is not available.", [](MapLayer& l) { l.placement.reset(); }, 3960, 300},
        {"A positive scale denominator is required.", [](MapLayer&) {}, 0, 300},
        {"A positive scale denominator is required.", [](MapLayer&) {}, NAN, 300},
        {"A positive raster DPI is required.", [](MapLayer&) {}, 3960, 0},
        {"A positive raster DPI is required.", [](MapLayer&) {}, 3960, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        MapLayer layer = imageLayer();
        c.setUp(layer);
        const Json before = layer.toJson();
        try {
            applyPrintedScaleCalibration(layer, c.denominator, c.dpi);
            // This failure does not end the test, so the layer is still compared afterwards. An
            // exception of another type is not caught here and fails the test by itself.
            ADD_FAILURE() << "no error";
        } catch (const MapScaleError& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        EXPECT_EQ(layer.toJson(), before);
    }
}

TEST(RecordScaleInput, KeepsTheScaleAsEnteredAndThe660FootCheck) {
    MapLayer layer = imageLayer();
    // Sixteen inches to the mile is 5280 * 12 / 16 = 3960, so the denominator and the entered
    // value describe the same scale. The entered 16 is kept beside the denominator, so the form
    // can show it again without converting back.
    recordScaleInput(layer, "inch", "traditional", 3960, 300, 16);
    EXPECT_EQ(layer.sourceMeta.interpretedDpi, 300);
    EXPECT_EQ(*layer.sourceMeta.scaleInput, (Json{{"mode", "inches-per-mile"}, {"value", 16}}));
    const Json& check = *layer.sourceMeta.autoCalibration;
    EXPECT_EQ(check["method"], "printed-scale");
    EXPECT_EQ(check["denominator"], 3960);
    // Two map inches at 1:3960 are 2 * 3960 / 12 = 660 ft. The accepted band is not symmetric: 25
    // ft below the target, 5 ft above.
    EXPECT_EQ(check["testMapInches"], 2);
    EXPECT_EQ(check["targetFeet"], 660);
    EXPECT_EQ(check["acceptableFeet"], Json::array({635, 665}));

    MapLayer pdf = pdfLayer();
    // A DPI from before is planted so that the test can tell clearing from leaving alone: for a
    // PDF the old 150 must go and the 72 passed in must not replace it.
    pdf.sourceMeta.interpretedDpi = 150;
    recordScaleInput(pdf, "ft", "ground", 3960, 72, 330);
    EXPECT_FALSE(pdf.sourceMeta.interpretedDpi.has_value());
    EXPECT_EQ(*pdf.sourceMeta.scaleInput,
              (Json{{"mode", "ground-per-map-inch"}, {"value", 330}, {"unit", "ft"}}));
}

// A workspace with one finished upload of a 3300 x 2400 scan whose detected DPI is 300, the same
// numbers as the image fixture, so the expected width is again 3630 ft.
struct CalibrationHarness : MapsHarness {
    std::string id;
    CalibrationHarness() {
        sniffed = RasterDpi{300, "PNG pHYs"};
        auto result = uploadMapFile(ws(), pickedFile("scan.png"));
        answer(0, std::make_shared<FakeSource>(3300, 2400));
        // An ASSERT macro cannot be used in a constructor because it returns a value-less
        // statement from it, so this is an EXPECT; the checked at(0) below then throws if no map
        // was added.
        EXPECT_TRUE(await(result));
        id = doc().mapDocuments.at(0).id;
    }
    // The hooks are shared by the whole process, and some tests install lambdas that capture their
    // locals by reference. Without this reset a later test could call a lambda whose captured
    // variables no longer exist.
    ~CalibrationHarness() { mapSetupActions() = MapSetupActions{}; }
};

TEST(ApplyPrintedScale, CalibratesTheSetupLayerAndStartsTracing) {
    CalibrationHarness h;
    // A copy, not a reference: the calibration overwrites the placement in the document, and the
    // hook's argument is compared with the old one afterwards.
    const MapPlacement old = *h.doc().mapDocuments[0].placement;
    std::optional<MapPlacement> reanchoredFrom;
    int traces = 0;
    mapSetupActions().reanchorDrawings = [&](FreeformWorkspace&, const MapLayer& layer,
                                             const MapPlacement& from) {
        // The hook runs after the layer has its new placement and is handed the old one
        // separately, which is what it needs to carry drawings from one to the other.
        EXPECT_FALSE(layer.placement->provisional);
        reanchoredFrom = from;
    };
    mapSetupActions().startTraceAfterAutoCalibration = [&](FreeformWorkspace&) { ++traces; };
    const auto revision = h.ws().revision();
    applyPrintedScale(h.ws());

    const MapLayer& layer = h.doc().mapDocuments[0];
    EXPECT_NEAR(layer.placement->width, 3630, 1e-9);
    EXPECT_EQ(layer.calibration->mode, "printed-scale");
    // The test sets nothing in the form, so this is the scale it starts with: 16 inches to the
    // mile, or 1:3960.
    EXPECT_EQ(*layer.sourceMeta.scaleInput, (Json{{"mode", "inches-per-mile"}, {"value", 16}}));
    ASSERT_TRUE(reanchoredFrom.has_value());
    EXPECT_EQ(reanchoredFrom->width, old.width);
    EXPECT_EQ(traces, 1);
    EXPECT_TRUE(h.underlay().autoCalibrated);
    EXPECT_GT(h.ws().revision(), revision);
    EXPECT_TRUE(h.hasToast(ToastKind::success,
                           "Automatic calibration সম্পন্ন। মাপ না মিললে Manual calibration ব্যবহার "
                           "করুন; Scale / DPI পরে বদলানো যাবে।"));
}

TEST(ApplyPrintedScale, AnUnusableScaleOrDpiChangesNothing) {
    // A new harness for each round keeps the toasts and form values of one case from satisfying
    // the checks of the next. The cases are a zero scale, a NaN scale and a zero DPI.
    for (const int which : {0, 1, 2}) {
        SCOPED_TRACE(which);
        CalibrationHarness h;
        if (which == 0) h.underlay().form.traditionalValue = 0;
        if (which == 1) h.underlay().form.traditionalValue = NAN;
        if (which == 2) h.underlay().form.dpi = 0;
        const Json before = h.doc().mapDocuments[0].toJson();
        applyPrintedScale(h.ws());
        EXPECT_EQ(h.doc().mapDocuments[0].toJson(), before);
        EXPECT_FALSE(h.underlay().autoCalibrated);
        EXPECT_TRUE(h.hasToast(ToastKind::error, "Scale এবং DPI-এর সঠিক মান দিন।"));
    }
}

TEST(ApplyPrintedScale, AFailingReanchorPutsTheLayerBack) {
    CalibrationHarness h;
    mapSetupActions().reanchorDrawings = [](FreeformWorkspace&, const MapLayer&,
                                            const MapPlacement&) {
        // The hook is called once the layer already carries its new placement, so passing this
        // test takes a real rollback and not just an early refusal. The user sees the same message
        // as for an unusable scale.
        throw MapScaleError("Map placement is not available.");
    };
    const Json before = h.doc().mapDocuments[0].toJson();
    applyPrintedScale(h.ws());
    EXPECT_EQ(h.doc().mapDocuments[0].toJson(), before);
    EXPECT_TRUE(h.hasToast(ToastKind::error, "Scale এবং DPI-এর সঠিক মান দিন।"));
}

TEST(OpenScaleSetupForCurrent, AsksForAMapFirst) {
    MapsHarness empty;
    openScaleSetupForCurrent(empty.ws());
    EXPECT_TRUE(empty.hasToast(ToastKind::error, "আগে একটি Mouza map upload করুন।"));
    EXPECT_EQ(empty.underlay().stage, SetupStage::ready);

    CalibrationHarness h;
    // Setup is closed first, so the stage and layer checked below reflect the reopening and not
    // what the upload left behind.
    closeSetup(h.ws());
    openScaleSetupForCurrent(h.ws());
    EXPECT_EQ(h.underlay().stage, SetupStage::scale);
    EXPECT_EQ(h.underlay().editedLayerId, h.id);
}

}  // namespace
}  // namespace quillmark::freeform::maptest
