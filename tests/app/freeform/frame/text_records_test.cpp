// Text forms of the small records of the maps, Freeform, tool and update areas.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "freeform/partition/gap_warning_record.h"
#include "maps/model/kml_geometry.h"
#include "services/updates/windows_update_exception.h"
#include "storage/tool_stores/tool_text_records.h"
#include "tests/app/freeform/frame/record_texts.h"

namespace quillmark {
namespace {

using freeform::GapWarning;
using freeform::NormalizedPoint;
using freeform::normalizedPointText;
using freeform::ProjectPoint;
using freeform::projectPointText;
using freeform::SharedEdgeLink;
using freeform::sharedEdgeLinkText;

// The text is computed while the table is being built, and comparing a std::string with a C string
// compares their contents.
struct TextCase {
    std::string actual;
    const char* expected;
};

TEST(RecordTextFormTest, EachRecordPrintsItsExactText) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Numbers print with two decimals, so x 12.345 becomes 12.35, y 7 becomes 7.00 and h 0.004
    // becomes 0.00. The text value is set but does not appear in the printed form.
    PdStoredElement element;
    element.values = {{"id", "pd2-title"}, {"type", "text"},   {"zone", "header"},
                      {"x", 12.345},       {"y", 7},           {"w", 100.5},
                      {"h", 0.004},        {"text", "শিরোনাম"}};
    // Values of the wrong kind count as absent: the numeric id prints as nothing and the x given
    // as a string prints as 0.00. With the type missing too, two spaces are left before the zone.
    PdStoredElement bare;
    bare.values = {{"id", 5}, {"x", "12"}, {"zone", "body"}};
    const TextCase cases[] = {
        {WindowsUpdateException("hash", "size differs").text(),
         "WindowsUpdateException(hash: size differs)"},
        {WindowsUpdateException("cancelled").text(), "WindowsUpdateException(cancelled)"},
        {rasterDpiText({300.0, "PNG pHYs"}), "RasterDpi(300.0, PNG pHYs)"},
        {rasterDpiText({71.95, "JPEG JFIF (dpcm)"}), "RasterDpi(71.95, JPEG JFIF (dpcm))"},
        {rasterDpiText({std::nullopt, "not-found"}), "RasterDpi(null, not-found)"},
        {sharedEdgeLinkText({2, 5, 3, true}), "SharedEdgeLink(2 -> 5:3 rev=true)"},
        {sharedEdgeLinkText({0, 1, 0, false}), "SharedEdgeLink(0 -> 1:0 rev=false)"},
        {projectPointText({10, -2.5, std::nullopt}), "ProjectPoint(10.0, -2.5)"},
        {projectPointText({0.1, 3, std::string("A")}), "ProjectPoint(0.1, 3.0, A)"},
        {normalizedPointText({0.25, 1}), "NormalizedPoint(0.25, 1.0)"},
        {geoPointText({23.8103, 90.4125, std::nullopt}), "GeoPoint(23.8103, 90.4125)"},
        {geoPointText({-1, 2, 15.0}), "GeoPoint(-1.0, 2.0, 15.0)"},
        {plotSideAnnotationText({"dimension", "inside"}), "PlotSideAnnotation(dimension, inside)"},
        {plotAnnotationScaleText({1.25, 2}), "PlotAnnotationScale(text ×1.25, line ×2.0)"},
        {easySideLabelText({1, 2, 3, "১২'৬\"", {10.5, 20}, 1, true}),
         "EasySideLabel(1:2→3 \"১২'৬\"\" at (10.5, 20.0), scale 1.0, outside)"},
        {easySideLabelText({0, 3, 0, "", {0, 0}, 0.8, false}),
         "EasySideLabel(0:3→0 \"\" at (0.0, 0.0), scale 0.8)"},
        {easySideLabelHitText({"dimension", 4, -1, {1, 2.5}, false}),
         "EasySideLabelHit(dimension, 4, -1, (1.0, 2.5), callout: false)"},
        {rescAffineText({1, 0, -0.5, 2, 100, 1e21}),
         "RescAffine(1.0, 0.0, -0.5, 2.0, 100.0, 1e+21)"},
        {rescAffineText({nan, 0, 0, 1, 0, 0}), "RescAffine(NaN, 0.0, 0.0, 1.0, 0.0, 0.0)"},
        {pdZoneText({0, 141.5}), "PdZone(y: 0.0, h: 141.5)"},
        {pdElementText(element), "PdElement(pd2-title text header 12.35,7.00 100.50×0.00)"},
        {pdElementText(bare), "PdElement(  body 0.00,0.00 0.00×0.00)"},
        {pdElementText(PdStoredElement{}), "PdElement(   0.00,0.00 0.00×0.00)"},
        {twPtText({3, 4.75}), "TwPt(3.0, 4.75)"},
    };
    // EXPECT rather than ASSERT, so one wrong text does not hide the ones after it.
    for (const TextCase& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(RecordTextFormTest, GapWarningShowsItsKeyAndDistance) {
    // The key ties the warning to the nearest point at a tenth of a foot, halves up.
    const GapWarning warning{2, 5, {1.0, -1.0}, {1.3, -1.4}};
    // The two points differ by 0.3 and 0.4, which gives 0.5. The comparison allows for rounding,
    // since these decimals have no exact binary form.
    EXPECT_DOUBLE_EQ(warning.distance(), 0.5);
    // The first two numbers are the record's leading fields. The others are the second point in
    // tenths: 1.3 gives 13 and -1.4 gives -14.
    EXPECT_EQ(warning.key(), "2:5:13:-14");
    EXPECT_EQ(gapWarningText(warning), "GapWarning(2:5:13:-14 d=0.500)");

    // In tenths, 0.00049 is 0.0049 and rounds to 0 in the key, and with three decimals the
    // distance also prints as zero.
    const GapWarning tiny{0, 0, {0, 0}, {0.00049, 0}};
    EXPECT_EQ(gapWarningText(tiny), "GapWarning(0:0:0:0 d=0.000)");
    const GapWarning far{1, 3, {0, 0}, {3, 4}};
    EXPECT_EQ(gapWarningText(far), "GapWarning(1:3:30:40 d=5.000)");
}

TEST(RecordTextFormTest, PdfCheckDerivesTheVectorFlag) {
    struct Case {
        PdPdfCheck check;
        bool vector;
        // Null in the rows that check only the flag.
        const char* text;
    };
    // The last two rows have text and paths and no page pictures, yet are not vector documents:
    // one has no font and the other is not a PDF. Both conditions must therefore hold before the
    // pictures matter.
    const Case cases[] = {
        {{},
         false,
         "PdPdfCheck(pdf: false, pages: 0, font: false, solaiman: false, images: 0, text: 0, "
         "paths: 0, fullPageImages: 0, vector: false)"},
        {{true, 2, true, false, 1, 40, 300, 0},
         true,
         "PdPdfCheck(pdf: true, pages: 2, font: true, solaiman: false, images: 1, text: 40, "
         "paths: 300, fullPageImages: 0, vector: true)"},
        // Every page is one picture and there is no text: not a vector document.
        {{true, 2, false, true, 2, 0, 0, 2},
         false,
         "PdPdfCheck(pdf: true, pages: 2, font: false, solaiman: true, images: 2, text: 0, "
         "paths: 0, fullPageImages: 2, vector: false)"},
        // Some pages are pictures, others are drawn.
        {{true, 3, true, false, 1, 0, 10, 1}, true, nullptr},
        // Text over the page pictures keeps it a vector document.
        {{true, 1, true, false, 1, 5, 0, 1}, true, nullptr},
        {{true, 1, false, false, 0, 5, 5, 0}, false, nullptr},
        {{false, 1, true, true, 0, 5, 5, 0}, false, nullptr},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the record's text is added to a failure to show which one it
        // was.
        EXPECT_EQ(c.check.vector(), c.vector) << pdPdfCheckText(c.check);
        if (c.text) {
            EXPECT_EQ(pdPdfCheckText(c.check), c.text);
        }
    }
}

TEST(RecordTextFormTest, SheetToolFailuresCarryTheirProblemsMessage) {
    const RescTransferError transfer(RescTransferProblem::tooMany);
    EXPECT_EQ(transfer.problem(), RescTransferProblem::tooMany);
    // Compares the characters and not the pointers, since what() returns a C string.
    EXPECT_STREQ(transfer.what(),
                 "Primer Measure-এ একসঙ্গে সর্বোচ্চ ৮টি ম্যাপ পাঠানো যায়। "
                 "কিছু ম্যাপ লুকিয়ে আবার চেষ্টা করুন।");
    EXPECT_STREQ(RescTransferError(RescTransferProblem::noMaps).what(),
                 "দয়া করে আগে ম্যাপ আপলোড করুন।");

    // tooFew and mismatch share one message.
    const char* tooFew =
        "কমপক্ষে ২টি মিলে যাওয়া পয়েন্ট প্রয়োজন — সাবেক ও হাল ম্যাপে সমান "
        "সংখ্যক পয়েন্ট দিন।";
    EXPECT_STREQ(FitError(RescAlignError::tooFew).what(), tooFew);
    EXPECT_STREQ(FitError(RescAlignError::mismatch).what(), tooFew);
    EXPECT_STREQ(FitError(RescAlignError::collinear).what(),
                 "Affine মেলাতে কমপক্ষে ৩টি পয়েন্ট লাগবে যেগুলো এক সরলরেখায় নয়।");
    // Thrown and caught through the standard base class, which shows that a general handler also
    // receives the specific message.
    try {
        throw FitError(RescAlignError::coincident);
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()),
                  "হাল ম্যাপের পয়েন্টগুলো একে অপরের খুব কাছাকাছি বা একই জায়গায়। আলাদা জায়গায় "
                  "পয়েন্ট দিন।");
    }
}

TEST(RecordTextFormTest, UpdateFailureKeepsCodeAndDetail) {
    try {
        // Catching by reference keeps the full object, so the cast below can reach the code and
        // detail. The cast is to a reference and would throw std::bad_cast if the error were of
        // another type.
        throw WindowsUpdateException("publisher", "signed by someone else");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "WindowsUpdateException(publisher: signed by someone else)");
        const auto& update = dynamic_cast<const WindowsUpdateException&>(error);
        EXPECT_EQ(update.code(), "publisher");
        EXPECT_EQ(update.detail(), "signed by someone else");
    }
}

TEST(KmlGeometryCopyTest, CopiesGetNewListsOverTheSameCoordinates) {
    // These are handles to coordinate objects, so a list of them can be copied without copying the
    // coordinates themselves.
    const KmlCoordinate a = kmlCoordinate({1, 2, std::nullopt});
    const KmlCoordinate b = kmlCoordinate({3, 4, 5.0});
    const KmlCoordinate c = kmlCoordinate({5, 6, std::nullopt});

    const KmlPoint point(a);
    auto pointCopy = point.copy();
    auto* copiedPoint = dynamic_cast<KmlPoint*>(pointCopy.get());
    ASSERT_NE(copiedPoint, nullptr);
    EXPECT_EQ(copiedPoint->coordinate, a);

    const KmlLineString line({a, b}, false);
    auto lineCopy = line.copy();
    auto* copiedLine = dynamic_cast<KmlLineString*>(lineCopy.get());
    ASSERT_NE(copiedLine, nullptr);
    EXPECT_EQ(copiedLine->coordinates, line.coordinates);
    EXPECT_FALSE(copiedLine->tessellate);
    // Growing the copy's list must leave the original at two entries, which shows that the list
    // itself is not shared.
    copiedLine->coordinates.push_back(c);
    EXPECT_EQ(line.coordinates.size(), 2u);

    const KmlPolygon polygon({a, b, c}, {{b, c, a}, {c, a}}, true);
    auto polygonCopy = polygon.copy();
    auto* copiedPolygon = dynamic_cast<KmlPolygon*>(polygonCopy.get());
    ASSERT_NE(copiedPolygon, nullptr);
    EXPECT_EQ(copiedPolygon->outerRing, polygon.outerRing);
    EXPECT_EQ(copiedPolygon->innerRings, polygon.innerRings);
    EXPECT_TRUE(copiedPolygon->tessellate);
    // Equal addresses show that the copy refers to the same coordinate object and not to an equal
    // one.
    EXPECT_EQ(copiedPolygon->innerRings[0][0].get(), b.get());
    // Changes the copy at each level: the outer ring, one inner ring, and the list of inner rings.
    // The inner ring is grown before it is removed, because if its list were shared, the
    // original's second ring would then hold three entries instead of two.
    copiedPolygon->outerRing.pop_back();
    copiedPolygon->innerRings[1].push_back(b);
    copiedPolygon->innerRings.pop_back();
    EXPECT_EQ(polygon.outerRing.size(), 3u);
    ASSERT_EQ(polygon.innerRings.size(), 2u);
    EXPECT_EQ(polygon.innerRings[1].size(), 2u);
    // The outer ring lost only its last entry, so index 1 is still b and prints with its altitude.
    EXPECT_EQ(geoPointText(*copiedPolygon->outerRing[1]), "GeoPoint(3.0, 4.0, 5.0)");
}

}  // namespace
}  // namespace quillmark
