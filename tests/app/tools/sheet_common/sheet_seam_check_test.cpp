// The seam check on two synthetic sheets joined by control points: residuals now and at the
// joint, overlaps and gaps of pairs, the grades, the rows' texts and the dialog's answer.
#include "tools/sheet_common/sheet_seam_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dialog_support.h"
#include "tools/sheet_common/map_splice_model.h"

using namespace quillmark;
using namespace quillmark::sheets;
using namespace quillmark::sheets::testing_support;

namespace {

// Sheet 1 (reference, 16 inch/mile at 300 DPI) covers 0…200 × 0…100; sheet 2, the same size,
// starts at `left`. Neither is joined.
SpliceProject twoSheets(double left) {
    // Relies on a new project already holding both sheets, whose ids and names go to loadedSheet.
    // Both sheets are 200 wide, so twoSheets(190) makes sheet 2 cover 190…390 and the two share a
    // strip 10 wide and 100 high.
    SpliceProject project = newSpliceProject();
    for (SpliceSheetLayer& sheet : project.maps) {
        // Replaces only the SheetLayer part; what SpliceSheetLayer adds keeps its value. This has
        // to run before the scale and centres are set below, or it could overwrite them.
        static_cast<SheetLayer&>(sheet) = loadedSheet(sheet.id, sheet.name);
        sheet.group = sheet.id == 1 ? RescGroup::base : RescGroup::overlay;
    }
    // 16 × 300 = 4800 pixels per mile, so at scale 1 a canvas unit is 5280 ÷ 4800 = 1.1 feet. The
    // expected texts in feet rest on this.
    project.maps[0].inchPerMile = 16;
    project.maps[0].dpi = 300;
    // Half of 200 × 100, which puts the top-left corner at the origin: a pixel of sheet 1 and its
    // canvas point have the same numbers.
    project.maps[0].center = {100, 50};
    project.maps[1].center = {left + 100, 50};
    return project;
}

// Joins sheet 2 onto sheet 1 by three points seen on both, where they truly coincide when
// sheet 2 starts at x = 190.
void joinAt190(SpliceProject& project) {
    SheetJoint joint;
    joint.sheetId = 2;
    for (const SheetPoint p : {SheetPoint{195, 10}, SheetPoint{195, 90}, SheetPoint{198, 50}}) {
        // Both sides are image pixels of their own sheet. With sheet 2 starting at 190, the point
        // (195, 10) of sheet 1 is (5, 10) on sheet 2.
        joint.reference.push_back({1, p});
        joint.target.push_back({p.x - 190, p.y});
    }
    runJoint(project, joint, RescAlignMode::similarity);
}

}  // namespace

TEST(SeamGeometry, DistancesCrossingsAndAreas) {
    EXPECT_DOUBLE_EQ(pointSegmentDistance({5, 5}, {0, 0}, {10, 0}), 5);
    // The perpendicular misses the segment, so its end (0, 0) is nearest and the sides 3 and 4
    // give 5. The distance to the endless line would be 4.
    EXPECT_DOUBLE_EQ(pointSegmentDistance({-3, 4}, {0, 0}, {10, 0}), 5);  // past the end
    // A segment of zero length has no direction to project onto, so it must be handled as a point.
    EXPECT_DOUBLE_EQ(pointSegmentDistance({3, 4}, {0, 0}, {0, 0}), 5);    // a point
    EXPECT_TRUE(segmentsCross({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    // Only a crossing of the interiors counts: neither a shared endpoint nor a common stretch is
    // one.
    EXPECT_FALSE(segmentsCross({0, 0}, {1, 1}, {1, 1}, {2, 0}));  // touching
    EXPECT_FALSE(segmentsCross({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // collinear
    const SheetPolygon strip = {{0, 0}, {10, 0}, {10, 100}, {0, 100}};
    EXPECT_DOUBLE_EQ(polygonAbsArea(strip), 1000);
    EXPECT_DOUBLE_EQ(polygonPerimeter(strip), 220);
    // Twice the area over the perimeter, which falls short of the true width because the short
    // ends count too: about 9.09 for a strip 10 wide.
    EXPECT_DOUBLE_EQ(overlapWidth(strip), 2000.0 / 220);
    EXPECT_DOUBLE_EQ(polygonAbsArea({{0, 0}, {1, 1}}), 0);
    EXPECT_TRUE(std::isinf(polygonGap({}, strip)));
    const SheetPolygon inner = {{2, 2}, {4, 2}, {4, 4}};
    // The triangle lies inside without touching an edge, so 0 comes from containment; edge
    // distances alone would give 2.
    EXPECT_EQ(polygonGap(inner, strip), 0);
    const SheetPolygon apart = {{13, 0}, {20, 0}, {20, 10}, {13, 10}};
    EXPECT_DOUBLE_EQ(polygonGap(strip, apart), 3);
}

TEST(SeamReportTest, PairsAreListedByOverlapOrTie) {
    struct Case {
        double left;
        bool joined;
        bool listed;
        double gap;
    };
    const Case cases[] = {
        {190, false, true, 0},   // overlapping, untied
        {200, false, false, 0},  // only touching, untied: not worth a row
        {230, false, false, 0},  // apart, untied
    };
    for (const Case& c : cases) {
        const SeamReport report = twoSheets(c.left).seamReport();
        EXPECT_TRUE(report.joints.empty());
        // Stops the test on a wrong count, since the block below reads pairs[0]. At 200 the sheets
        // share an edge but no area, which does not list an untied pair.
        ASSERT_EQ(report.pairs.size(), c.listed ? 1u : 0u) << c.left;
        if (c.listed) {
            EXPECT_EQ(report.pairs[0].firstId, 1);
            EXPECT_EQ(report.pairs[0].secondId, 2);
            EXPECT_DOUBLE_EQ(polygonAbsArea(report.pairs[0].overlap), 10 * 100);
            EXPECT_EQ(report.pairs[0].gap, c.gap);
        }
    }
}

TEST(SeamReportTest, JoinedSheetsGiveResidualsAndTiedPairs) {
    SpliceProject project = twoSheets(190);
    joinAt190(project);
    SeamReport report = project.seamReport();
    ASSERT_EQ(report.joints.size(), 1u);
    const JointSeamEntry& entry = report.joints[0];
    EXPECT_EQ(entry.sheetId, 2);
    EXPECT_EQ(entry.referenceIds, std::vector<std::int64_t>{1});
    ASSERT_EQ(entry.residuals.size(), 3u);
    // The sheets already stood where the points coincide, so the fit leaves only rounding error.
    EXPECT_LT(entry.rmse(), 1e-9);
    EXPECT_FALSE(entry.movedSinceJoint(0.5));
    EXPECT_DOUBLE_EQ(*report.feetPerUnit, 5280.0 / (16 * 300));
    EXPECT_DOUBLE_EQ(report.pixelsPerUnit, 1);

    // Moved by 0.4 (under half a reference pixel): not counted; then by 30 more: moved, apart.
    auto shift = [&](double dx) {
        SpliceSheetLayer& sheet = *project.findSheet(2);
        // A placement is held either in the affine or in the centre, so the shift goes to the one
        // in use.
        if (sheet.affine) {
            sheet.affine->tx += dx;
        } else {
            sheet.center.x += dx;
        }
        // Overwrites the report that `entry` refers into, so `entry` must not be read after the
        // first shift.
        report = project.seamReport();
    };
    shift(0.4);
    ASSERT_EQ(report.joints.size(), 1u);
    // Residuals follow the current placement. All three points move by the same 0.4, so the root
    // mean square is 0.4 as well.
    EXPECT_NEAR(report.joints[0].rmse(), 0.4, 1e-9);
    // The tolerance is in canvas units, hence the division that turns half a reference pixel into
    // units.
    EXPECT_FALSE(report.joints[0].movedSinceJoint(0.5 / report.pixelsPerUnit));
    shift(30);
    ASSERT_EQ(report.joints.size(), 1u);
    EXPECT_NEAR(report.joints[0].maxResidual(), 30.4, 1e-9);
    EXPECT_TRUE(report.joints[0].movedSinceJoint(0.5));
    // Tied and apart: listed with the gap.
    ASSERT_EQ(report.pairs.size(), 1u);
    EXPECT_TRUE(report.pairs[0].overlap.empty());
    // Sheet 2 now starts at 190 + 30.4 = 220.4, while sheet 1 ends at 200.
    EXPECT_NEAR(report.pairs[0].gap, 20.4, 1e-9);

    const SeamRowText joint = jointSeamRow(project, report, report.joints[0]);
    EXPECT_TRUE(joint.warning);
    EXPECT_EQ(joint.answer, 2);
    EXPECT_NE(joint.body.find("\n"), std::string::npos);
    const SeamRowText gap = pairSeamRow(project, report, report.pairs[0]);
    EXPECT_FALSE(gap.overlap);
    EXPECT_EQ(gap.answer, 2);
    // Searching backwards from position 0 makes this a starts-with test. The feet are 20.4 × 1.1 =
    // 22.44, in Bengali digits.
    EXPECT_EQ(gap.body.rfind("ফাঁক: ২০.৪ px (২২.৪৪ ফুট)", 0), 0u) << gap.body;

    // Cropped away completely: an empty outline, an infinite gap, still listed as tied.
    project.findSheet(2)->masks.push_back({"keep", {{-50, -50}, {-40, -50}, {-40, -40}}, 0});
    report = project.seamReport();
    ASSERT_EQ(report.pairs.size(), 1u);
    // The mask lies at negative pixels, off the image, so nothing of the sheet is left to measure
    // from. The tie alone keeps the pair listed.
    EXPECT_TRUE(std::isinf(report.pairs[0].gap));
    // Hidden: no pair, but the joint still has its residuals.
    project.findSheet(2)->masks.clear();
    project.findSheet(2)->visible = false;
    report = project.seamReport();
    EXPECT_TRUE(report.pairs.empty());
    EXPECT_EQ(report.joints.size(), 1u);
}

TEST(SeamReportTest, GradesByReferencePixels) {
    SeamReport report;
    // Units times this value are reference pixels, so the cases sit on both sides of the limits 3
    // and 10: 1.4999 gives 2.9998 and the best grade, 1.5 gives 3 and the middle one, 5 gives 10
    // and the lowest.
    report.pixelsPerUnit = 2;  // the reference is shown at half size
    const std::pair<double, std::string> cases[] = {
        {1.4999, "অত্যন্ত নিখুঁত ✅"},
        {1.5, "ভালো ✅"},
        {4.9999, "ভালো ✅"},
        {5,
         "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন "
         "⚠️"},
        {std::numeric_limits<double>::quiet_NaN(),
         "মাঝারি — আরও পয়েন্ট দিয়ে চেষ্টা করুন "
         "⚠️"},
    };
    // NaN compares false with any limit; it has to end in the lowest grade, not pass as a good
    // fit.
    for (const auto& [rmse, grade] : cases) EXPECT_EQ(accuracyGrade(report, rmse), grade) << rmse;
}

TEST(SeamReportTest, OverlapRowShowsWidthAndAreaInFeetOnlyWithAScale) {
    // 3.6 wide and 100 high: 360 square units of 1.1 ft, about 435.6 square feet, one decimal.
    SpliceProject project = twoSheets(196.4);
    SeamReport report = project.seamReport();
    ASSERT_EQ(report.pairs.size(), 1u);
    SeamRowText row = pairSeamRow(project, report, report.pairs[0]);
    EXPECT_TRUE(row.overlap);
    EXPECT_EQ(row.title, "সিট ১ ও সিট ২");
    // 435.6 is rounded to 436, and the newline in the search text pins the area to a line of its
    // own.
    EXPECT_NE(row.body.find("\nক্ষেত্রফল ৪৩৬ বর্গফুট (১ শতক)"), std::string::npos) << row.body;
    // The space before and the bracket after the word match the width in feet, not the area's
    // unit.
    EXPECT_NE(row.body.find(" ফুট)"), std::string::npos);

    // Without the DPI the reference gives no feet per unit. The row then keeps its pixel width and
    // loses the whole area line.
    project.maps[0].dpi.reset();
    report = project.seamReport();
    row = pairSeamRow(project, report, report.pairs[0]);
    EXPECT_EQ(row.body.find("ফুট"), std::string::npos) << row.body;
    EXPECT_EQ(row.body.find("\n"), std::string::npos);
}

class SeamDialogTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        setMotion(framework::MotionLevel::off);
    }
};

TEST_F(SeamDialogTest, TappedRowAnswersItsSheetAndAnEmptyReportSaysSo) {
    SpliceProject project = twoSheets(190);
    joinAt190(project);
    // The rows are looked up without pumping events first, so the dialog must be built by the time
    // this call returns.
    auto answer = showSeamCheck(anchor, project, project.seamReport());
    auto* pair = topControl<QPushButton>(nav, "seam-pair-2");
    ASSERT_NE(pair, nullptr);
    EXPECT_NE(topControl(nav, "seam-joint-2"), nullptr);
    EXPECT_EQ(topControl(nav, "seam-check-empty"), nullptr);
    QTest::mouseClick(pair, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), 2);
    // Lets the events left from closing run before the next dialog opens on the same navigator.
    pumpTurns();

    // Sheet 2 starts 100 units past the end of sheet 1 and no joint ties them, so the report has
    // neither joints nor pairs.
    const SpliceProject apart = twoSheets(300);
    answer = showSeamCheck(anchor, apart, apart.seamReport());
    EXPECT_NE(topControl(nav, "seam-check-empty"), nullptr);
    QTest::mouseClick(topControl<QPushButton>(nav, "seam-check-ok"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    // OK completes the future with no sheet id, unlike a tapped row.
    EXPECT_FALSE(answer.value());
}
