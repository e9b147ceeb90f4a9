// Survey points on the easy drawing without the screen: the sheet fit and the drawing position of
// local feet, placing a read file on the current sheet and on a blank sheet, the coordinates as
// the file held them, the CSV written back, the pick of points for a plot, deleting and clearing
// points with undo, the rows of the information sheet, the survey action entries, the colour
// presets and the help rows, and the saved-projects list height.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/tools/easy_saved_projects.h"
#include "easy_measure/tools/easy_survey_sheet.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "easy_measure/workspace/easy_tools_help.h"
#include "shell/common/bengali_qstring.h"
#include "tests/support/geodesic_reference.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

using survey::parseSurveyPointFile;

// Four corners of a field, 3,000 ft east-west and 1,000 ft north-south, in feet; point 3 has no
// elevation and no code.
const char* const kFieldCsv =
    "Point,Northing,Easting,Elevation,Code\n"
    "1,5000.0,1000.0,10.5,BM\n"
    "2,5000.0,4000.0,11.0,খুঁটি\n"
    "3,4000.0,4000.0,,\n"
    "4,4000.0,1000.0,9.0,CORNER\n";

ParsedPointFile fieldFile() {
    return parseSurveyPointFile(kFieldCsv, SurveyLayout::pnezd, SurveyUnit::foot);
}

ParsedPoint localPoint(double x, double y) {
    ParsedPoint p;
    p.x = x;
    p.y = y;
    return p;
}

TEST(EasySurveyPlacement, TheSheetFitFollowsTheSpreadOfThePoints) {
    struct Case {
        const char* name;
        std::vector<ParsedPoint> points;
        double feetPerPixel;
        double width;
        double height;
    };
    const std::vector<Case> cases{
        {"3000 by 1000 ft",
         {localPoint(0, 0), localPoint(3000, 0), localPoint(3000, -1000)},
         2.0,
         1800,
         800},
        {"all on one spot", {localPoint(7, 7), localPoint(7, 7)}, 1.0, 300, 300},
        {"half a foot", {localPoint(0, 0), localPoint(0.5, 0)}, 0.001, 800, 300},
        {"no points", {}, 1.0, 300, 300},
    };
    for (const Case& c : cases) {
        const SurveySheetFit fit = fitPointsToSheet(c.points);
        EXPECT_DOUBLE_EQ(fit.feetPerPixel, c.feetPerPixel) << c.name;
        EXPECT_NEAR(fit.width, c.width, 1e-9) << c.name;
        EXPECT_NEAR(fit.height, c.height, 1e-9) << c.name;
    }
    // The most western point sits at x = 150 and the most northern at y = 150.
    const SurveySheetFit fit =
        fitPointsToSheet({localPoint(-40, 10), localPoint(2960, -990), localPoint(100, 10)});
    EXPECT_NEAR(fit.origin.x + (-40) / fit.feetPerPixel, 150, 1e-9);
    EXPECT_NEAR(fit.origin.y - 10 / fit.feetPerPixel, 150, 1e-9);
    EXPECT_EQ(fitPointsToSheet({}).origin, (EasyPoint{150, 150}));
}

TEST(EasySurveyPlacement, LocalFeetTurnWithTheFrameNorthUp) {
    EasySurveyFrame frame;
    frame.origin = {100, 200};
    // North is up the screen, east to the right.
    EXPECT_EQ(surveyPointToDrawing(frame, 10, 0, 1), (EasyPoint{110, 200}));
    EXPECT_EQ(surveyPointToDrawing(frame, 0, 10, 2), (EasyPoint{100, 195}));
    // Turned by 90 degrees, a point 10 ft east lands 10 pixels below the origin.
    frame.rotDeg = 90;
    const EasyPoint turned = surveyPointToDrawing(frame, 10, 0, 1);
    EXPECT_NEAR(turned.x, 100, 1e-9);
    EXPECT_NEAR(turned.y, 210, 1e-9);
}

TEST(EasySurveyPlacement, ABlankSheetHoldsOnlyThePointsAndStartsItsHistory) {
    EasyWorkspaceModel model;
    EasyPlot plot;
    plot.points = {{0, 0}, {10, 0}, {10, 10}};
    model.drawing().plots.push_back(plot);
    model.drawing().feetPerPixel = 0.5;
    model.commit("প্লট");
    model.project.mapType = "pdf";
    model.view.rotation = 1.0;
    int changed = 0;
    model.onChanged = [&] { ++changed; };

    placeOnBlankSheet(model, fieldFile(), "field");

    const EasyDrawing& d = model.drawing();
    EXPECT_TRUE(d.plots.empty());
    EXPECT_DOUBLE_EQ(d.feetPerPixel, 2.0);
    ASSERT_EQ(d.surveyPoints.size(), 4u);
    // The most western and most northern point (point 1) at (150, 150); point 3 1,500 pixels
    // east and 500 south of it.
    EXPECT_NEAR(d.surveyPoints[0].px, 150, 1e-9);
    EXPECT_NEAR(d.surveyPoints[0].py, 150, 1e-9);
    EXPECT_NEAR(d.surveyPoints[2].px, 1650, 1e-9);
    EXPECT_NEAR(d.surveyPoints[2].py, 650, 1e-9);
    EXPECT_EQ(d.surveyPoints[1].code, "খুঁটি");
    EXPECT_FALSE(d.surveyPoints[2].z.has_value());
    ASSERT_TRUE(d.surveyFrame.has_value());
    EXPECT_EQ(d.surveyFrame->layout, "pnezd");
    EXPECT_EQ(d.surveyFrame->unit, "foot");
    EXPECT_EQ(d.surveyFrame->source, "field");
    EXPECT_DOUBLE_EQ(d.surveyFrame->a0, 5000.0);
    EXPECT_DOUBLE_EQ(d.surveyFrame->b0, 1000.0);
    EXPECT_EQ(model.project.mapType, "image");
    EXPECT_EQ(model.project.uploadedFileName, "field");
    EXPECT_EQ(model.view.rotation, 0);
    EXPECT_EQ(model.toolMode, toolmode::kPan);
    ASSERT_EQ(model.history.size(), 1);
    EXPECT_EQ(model.history.entries()[0].label, "টোটাল স্টেশন / RTK ইম্পোর্ট");
    EXPECT_EQ(changed, 1);
    // The history begins here: there is nothing to undo back to.
    undo(model);
    EXPECT_EQ(model.drawing().surveyPoints.size(), 4u);
}

TEST(EasySurveyPlacement, TheCurrentSheetCentresThePointsInTheViewAndReplacesEarlierOnes) {
    EasyWorkspaceModel model;
    model.drawing().feetPerPixel = 4.0;
    model.view.viewWidth = 800;
    model.view.viewHeight = 600;
    model.view.zoom = 2;
    model.view.offset = {-100, 50};
    EasySurveyPoint old;
    old.id = "old";
    model.drawing().surveyPoints.push_back(old);
    model.commit("old");

    placeSurveyPoints(model, fieldFile(), "field");

    const auto& points = model.drawing().surveyPoints;
    ASSERT_EQ(points.size(), 4u);
    EXPECT_EQ(points[0].id, "1");
    double minX = 1e18, maxX = -1e18, minY = 1e18, maxY = -1e18;
    for (const auto& p : points) {
        minX = std::min(minX, p.px);
        maxX = std::max(maxX, p.px);
        minY = std::min(minY, p.py);
        maxY = std::max(maxY, p.py);
    }
    // At the drawing's scale: 3,000 ft over 4 ft per pixel.
    EXPECT_NEAR(maxX - minX, 750, 1e-9);
    EXPECT_NEAR(maxY - minY, 250, 1e-9);
    const ViewPoint centre = model.view.viewToImage(model.view.centre());
    EXPECT_NEAR((minX + maxX) / 2, centre.x, 1e-9);
    EXPECT_NEAR((minY + maxY) / 2, centre.y, 1e-9);
    EXPECT_EQ(model.history.current()->label, "সার্ভে পয়েন্ট বসানো");
    // One undo brings the earlier point back.
    undo(model);
    ASSERT_EQ(model.drawing().surveyPoints.size(), 1u);
    EXPECT_EQ(model.drawing().surveyPoints[0].id, "old");
}

TEST(EasySurveyCoordinates, LocalFeetGoBackToTheFileValues) {
    struct Case {
        const char* layout;
        const char* unit;
        double north;
        double east;
        double z;
    };
    // a0 = 100, b0 = 200; a point 32.80839895 ft east and 65.6167979 ft north, z 3.280839895 ft.
    const std::vector<Case> cases{
        {"pnezd", "foot", 100 + 65.6167979, 200 + 32.80839895, 3.280839895},
        {"nez", "meter", 100 + 20, 200 + 10, 1},
        {"penzd", "meter", 200 + 20, 100 + 10, 1},
        {"enz", "foot", 200 + 65.6167979, 100 + 32.80839895, 3.280839895},
    };
    for (const Case& c : cases) {
        EasySurveyFrame frame;
        frame.layout = c.layout;
        frame.unit = c.unit;
        frame.a0 = 100;
        frame.b0 = 200;
        const auto got = surveyFileCoordinates(frame, 3.280839895, 32.80839895, 65.6167979);
        EXPECT_NEAR(got.north, c.north, 1e-9) << c.layout;
        EXPECT_NEAR(got.east, c.east, 1e-9) << c.layout;
        ASSERT_TRUE(got.z.has_value());
        EXPECT_NEAR(*got.z, c.z, 1e-9) << c.layout;
    }
    EasySurveyFrame geo;
    geo.layout = "latLon";
    geo.a0 = 23.5;
    geo.b0 = 90.25;
    const double northFeet = 1000;
    const double eastFeet = 500;
    const auto got = surveyFileCoordinates(geo, std::nullopt, eastFeet, northFeet);
    // Ground feet on the WGS84 ellipsoid: the point lies as far from the reference as the
    // geodesic distance says, and about as far north and east of it (grid north and a parallel
    // differ by under a millimetre here).
    const double feetPerMetre = 3.280839895;
    EXPECT_NEAR(*geodesic_reference::vincentyDistance(23.5, 90.25, got.north, got.east),
                std::hypot(eastFeet, northFeet) / feetPerMetre, 1e-4);
    EXPECT_NEAR(*geodesic_reference::vincentyDistance(23.5, 90.25, got.north, 90.25),
                northFeet / feetPerMetre, 2e-3);
    EXPECT_NEAR(*geodesic_reference::vincentyDistance(got.north, 90.25, got.north, got.east),
                eastFeet / feetPerMetre, 2e-3);
    EXPECT_FALSE(got.z.has_value());
    // Typed coordinates take the same grid, so they come back as typed.
    const EasyPoint there = surveyOffsetFeet(geo, got.north, got.east);
    EXPECT_NEAR(there.x, eastFeet, 1e-6);
    EXPECT_NEAR(there.y, northFeet, 1e-6);
}

TEST(EasySurveyCsv, PointsAreWrittenInTheFileCoordinates) {
    EasyWorkspaceModel model;
    placeOnBlankSheet(model, fieldFile(), "field");
    const std::string csv =
        writeEasySurveyPointsCsv(model.drawing().surveyPoints, model.drawing().surveyFrame);
    EXPECT_EQ(csv,
              "Point,Northing,Easting,Elevation,Code\r\n"
              "1,5000.0000,1000.0000,10.500,BM\r\n"
              "2,5000.0000,4000.0000,11.000,খুঁটি\r\n"
              "3,4000.0000,4000.0000,,\r\n"
              "4,4000.0000,1000.0000,9.000,CORNER\r\n");
}

TEST(EasySurveyCsv, FieldsAreCleanedAndSignsOfZeroDropped) {
    EasySurveyPoint p;
    p.id = "A,1";
    p.code = " a;\"b\"\t c  ";
    p.x = -0.00001;
    p.y = 12.25;
    p.z = -0.0001;
    // Without a frame: north and east in feet.
    EXPECT_EQ(writeEasySurveyPointsCsv({p}, std::nullopt),
              "Point,Northing,Easting,Elevation,Code\r\nA 1,12.2500,0.0000,0.000,a b c\r\n");
    // A latitude and longitude frame: nine decimals and its own header.
    EasySurveyFrame geo;
    geo.layout = "latLon";
    geo.a0 = 23.5;
    geo.b0 = 90.25;
    p.x = 0;
    p.y = 0;
    p.z.reset();
    EXPECT_EQ(
        writeEasySurveyPointsCsv({p}, geo),
        "Point,Latitude,Longitude,Elevation,Code\r\nA 1,23.500000000,90.250000000,,a b c\r\n");
    // Five points: the header, five rows and a final line break.
    const std::string five = writeEasySurveyPointsCsv(std::vector<EasySurveyPoint>(5, p), geo);
    std::vector<std::string> chunks;
    std::size_t start = 0;
    for (std::size_t at; (at = five.find("\r\n", start)) != std::string::npos; start = at + 2) {
        chunks.push_back(five.substr(start, at - start));
    }
    chunks.push_back(five.substr(start));
    EXPECT_EQ(chunks.size(), 7u);
    EXPECT_TRUE(chunks.back().empty());
}

TEST(EasySurveyCsv, TheFileNameComesFromTheProject) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "Primer Measure-points.csv"},
        {"   ", "Primer Measure-points.csv"},
        {"Plot: A/B", "Plot_ A_B-points.csv"},
        {" মৌজা <১>?? ", "মৌজা _১_-points.csv"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(surveyPointsCsvFileName(name), file) << name;
}

class EasySurveyModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        model.view.zoom = 2;
        placeOnBlankSheet(model, fieldFile(), "field");
        model.view.zoom = 2;
        model.setToolMode(toolmode::kSurveyPlot);
    }
    EasyPoint at(int index) const {
        const auto& p = model.drawing().surveyPoints[static_cast<std::size_t>(index)];
        return {p.px, p.py};
    }
    EasyWorkspaceModel model;
};

TEST_F(EasySurveyModelTest, TappingPointsBuildsAPlotAndTheFirstPointClosesIt) {
    // 17 map pixels away is 34 screen pixels at zoom 2: still the point; 18 is not.
    EXPECT_EQ(pickSurveyPointForPlot(model, {at(0).x + 17, at(0).y}), EasySurveyPlotTap::added);
    EXPECT_EQ(pickSurveyPointForPlot(model, {at(1).x + 18, at(1).y}), EasySurveyPlotTap::miss);
    EXPECT_EQ(pickSurveyPointForPlot(model, at(1)), EasySurveyPlotTap::added);
    // With two corners the first point again is a duplicate, not a close.
    EXPECT_EQ(pickSurveyPointForPlot(model, at(0)), EasySurveyPlotTap::duplicate);
    EXPECT_EQ(pickSurveyPointForPlot(model, at(2)), EasySurveyPlotTap::added);
    EXPECT_EQ(pickSurveyPointForPlot(model, at(2)), EasySurveyPlotTap::duplicate);
    EXPECT_EQ(pickSurveyPointForPlot(model, at(0)), EasySurveyPlotTap::close);
    const auto& corners = model.drawing().currentPoints;
    ASSERT_EQ(corners.size(), 3u);
    // Corners are the points' own positions, not where the tap was.
    EXPECT_EQ(corners[0], at(0));
    EXPECT_EQ(corners[2], at(2));
}

TEST_F(EasySurveyModelTest, TheNearerOfTwoPointsIsPicked) {
    EasySurveyPoint a;
    a.id = "a";
    a.px = 0;
    a.py = 5000;
    EasySurveyPoint b = a;
    b.id = "b";
    b.px = 35;
    model.drawing().surveyPoints = {a, b};
    // 15 map pixels (30 screen) from a, 20 (40 screen) from b.
    EXPECT_EQ(pickSurveyPointForPlot(model, {15, 5000}), EasySurveyPlotTap::added);
    EXPECT_EQ(model.drawing().currentPoints.back(), (EasyPoint{0, 5000}));
}

TEST_F(EasySurveyModelTest, DeletingAPointIsOneUndoStep) {
    model.activeSurveyPoint = 1;
    deleteSurveyPoint(model, 1);
    ASSERT_EQ(model.drawing().surveyPoints.size(), 3u);
    EXPECT_EQ(model.drawing().surveyPoints[1].id, "3");
    EXPECT_EQ(model.activeSurveyPoint, -1);
    EXPECT_EQ(model.history.current()->label, "পয়েন্ট মুছুন");
    const int entries = model.history.size();
    deleteSurveyPoint(model, 7);
    deleteSurveyPoint(model, -1);
    EXPECT_EQ(model.history.size(), entries);
    undo(model);
    ASSERT_EQ(model.drawing().surveyPoints.size(), 4u);
    EXPECT_EQ(model.drawing().surveyPoints[1].id, "2");
}

TEST_F(EasySurveyModelTest, ClearingPointsTakesTheHalfDrawnPlotOnlyInTheSurveyPlotTool) {
    struct Case {
        const char* mode;
        std::size_t cornersLeft;
    };
    for (const Case& c : {Case{toolmode::kSurveyPlot, 0}, Case{toolmode::kDraw, 2}}) {
        model.setToolMode(c.mode);
        model.drawing().currentPoints = {{1, 1}, {2, 2}};
        ASSERT_TRUE(clearSurveyPoints(model));
        EXPECT_TRUE(model.drawing().surveyPoints.empty()) << c.mode;
        EXPECT_TRUE(model.drawing().surveyFrame.has_value()) << c.mode;
        EXPECT_EQ(model.drawing().currentPoints.size(), c.cornersLeft) << c.mode;
        EXPECT_EQ(model.history.current()->label, "সব সার্ভে পয়েন্ট মুছুন");
        // One undo brings all points back.
        model.drawing().currentPoints.clear();
        undo(model);
        EXPECT_EQ(model.drawing().surveyPoints.size(), 4u) << c.mode;
    }
    model.drawing().surveyPoints.clear();
    const int entries = model.history.size();
    EXPECT_FALSE(clearSurveyPoints(model));
    EXPECT_EQ(model.history.size(), entries);
}

TEST(EasySurveySheet, RowsFollowTheFileLayoutAndUnits) {
    EasyWorkspaceModel model;
    EasySurveyFrame frame;
    frame.layout = "penzd";
    frame.unit = "meter";
    frame.a0 = 512880.4;
    frame.b0 = 2534120.25;
    model.drawing().surveyFrame = frame;
    EasySurveyPoint p;
    p.id = "7";
    p.x = -12.5;
    p.y = 3;
    model.drawing().surveyPoints = {p};
    const auto input = surveyPointSheetInput(model, 0);
    ASSERT_TRUE(input.has_value());
    EXPECT_FALSE(surveyPointSheetInput(model, 1).has_value());
    const auto rows = surveyPointSheetRows(*input);
    auto len = [&](double feet) {
        return QString::fromStdString(easycanvas::formatLengthLabel(model.settings(), feet));
    };
    auto bn = [](double v, int decimals) {
        return formatBengaliDigits(QString::number(v, 'f', decimals));
    };
    const std::vector<std::pair<QString, QString>> expected{
        // The easting first, as the file held it.
        {QStringLiteral("E (ইস্টিং)"), bn(512880.4 - 12.5 / 3.280839895, 3)},
        {QStringLiteral("N (নর্দিং)"), bn(2534120.25 + 3 / 3.280839895, 3)},
        {QStringLiteral("উচ্চতা (Z)"), QStringLiteral("—")},
        {QStringLiteral("কোড"), QStringLiteral("—")},
        {QStringLiteral("পূর্ব-পশ্চিম"), QStringLiteral("পশ্চিমে ") + len(12.5)},
        {QStringLiteral("উত্তর-দক্ষিণ"), QStringLiteral("উত্তরে ") + len(3)},
        {QStringLiteral("সোজা দূরত্ব"), len(std::sqrt(165.25))},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].label, expected[i].first) << i;
        EXPECT_EQ(rows[i].value, expected[i].second) << i;
        EXPECT_EQ(rows[i].section, i < 4 ? 0 : 1) << i;
    }
}

TEST(EasySurveySheet, HeightsAndOrderWithAndWithoutAFrame) {
    EasyWorkspaceModel model;
    EasySurveyPoint p;
    p.id = "1";
    p.z = 6.5616797900;
    p.code = "BM";
    model.drawing().surveyPoints = {p};
    // No frame: no coordinate rows, the height in feet.
    auto rows = surveyPointSheetRows(*surveyPointSheetInput(model, 0));
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].value, formatBengaliDigits(QStringLiteral("6.562 ফুট")));
    EXPECT_EQ(rows[1].value, QStringLiteral("BM"));
    // Zero offsets read east and north.
    EXPECT_TRUE(rows[2].value.startsWith(QStringLiteral("পূর্বে ")));
    EXPECT_TRUE(rows[3].value.startsWith(QStringLiteral("উত্তরে ")));
    // A metre file: the height in metres, northing first for pnezd.
    EasySurveyFrame frame;
    frame.layout = "pnezd";
    frame.unit = "meter";
    model.drawing().surveyFrame = frame;
    rows = surveyPointSheetRows(*surveyPointSheetInput(model, 0));
    EXPECT_EQ(rows[0].label, QStringLiteral("N (নর্দিং)"));
    EXPECT_EQ(rows[2].value, formatBengaliDigits(QStringLiteral("2.000 মি.")));
    // Latitude and longitude: eight decimals.
    frame.layout = "latLon";
    frame.a0 = 23.5;
    frame.b0 = 90.25;
    model.drawing().surveyFrame = frame;
    rows = surveyPointSheetRows(*surveyPointSheetInput(model, 0));
    EXPECT_EQ(rows[0].label, QStringLiteral("অক্ষাংশ"));
    EXPECT_EQ(rows[0].value, formatBengaliDigits(QStringLiteral("23.50000000")));
    EXPECT_EQ(rows[1].label, QStringLiteral("দ্রাঘিমাংশ"));
}

TEST(EasySurveySheet, EachCoordinateCaptionShowsItsOwnAxis) {
    // A project written by another program may name a layout this one does not know: the
    // captions fall back to northing then easting, and each must still show its own value.
    EasyWorkspaceModel model;
    EasySurveyPoint p;
    p.id = "1";
    p.x = 30;
    p.y = 40;
    model.drawing().surveyPoints = {p};
    struct Case {
        std::string layout;
        QString firstLabel;
        bool firstIsNorth;
    };
    const std::vector<Case> cases{{"pnezd", QStringLiteral("N (নর্দিং)"), true},
                                  {"nez", QStringLiteral("N (নর্দিং)"), true},
                                  {"penzd", QStringLiteral("E (ইস্টিং)"), false},
                                  {"enz", QStringLiteral("E (ইস্টিং)"), false},
                                  {"xyz", QStringLiteral("N (নর্দিং)"), true}};
    for (const Case& c : cases) {
        EasySurveyFrame frame;
        frame.layout = c.layout;
        frame.unit = "foot";
        frame.a0 = 1000;
        frame.b0 = 5000;
        model.drawing().surveyFrame = frame;
        const auto input = surveyPointSheetInput(model, 0);
        ASSERT_TRUE(input.has_value());
        const SurveyFileCoordinates file = *input->fileCoordinates;
        const auto rows = surveyPointSheetRows(*input);
        ASSERT_GE(rows.size(), 2u);
        auto bn = [](double v) { return formatBengaliDigits(QString::number(v, 'f', 3)); };
        EXPECT_EQ(rows[0].label, c.firstLabel) << c.layout;
        EXPECT_EQ(rows[0].value, bn(c.firstIsNorth ? file.north : file.east)) << c.layout;
        EXPECT_EQ(rows[1].value, bn(c.firstIsNorth ? file.east : file.north)) << c.layout;
        EXPECT_NE(file.north, file.east) << c.layout;
    }
}

TEST(EasySurveyActions, EntriesAreEnabledByThePointCount) {
    EasyWorkspaceModel model;
    struct Case {
        std::size_t points;
        std::vector<std::string> enabled;
    };
    const std::vector<Case> cases{
        {0, {"import"}},
        {2, {"import", "view", "align", "labels", "export", "clear"}},
        {3, {"import", "view", "plot", "align", "labels", "export", "clear"}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(model.hasBase());
        model.drawing().surveyPoints.assign(c.points, EasySurveyPoint{});
        const auto entries = surveyToolEntries(model);
        std::vector<std::string> enabled;
        for (const auto& e : entries) {
            if (e.enabled) enabled.push_back(e.key);
        }
        EXPECT_EQ(enabled, c.enabled) << c.points;
        EXPECT_EQ(entries.back().subtitle, formatBengaliDigits(QString::number(c.points)) +
                                               QStringLiteral("টি সার্ভে পয়েন্ট"));
    }
    // A point can be typed once there is a base: here a survey frame.
    model.drawing().surveyPoints.clear();
    model.drawing().surveyFrame = EasySurveyFrame{};
    const auto entries = surveyToolEntries(model);
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[3].key, "add");
    EXPECT_TRUE(entries[3].enabled);
}

TEST(EasySurveyManualPoints, TheNextNumberFollowsTheLargestNumericId) {
    auto points = [](std::vector<std::string> ids) {
        std::vector<EasySurveyPoint> out;
        for (auto& id : ids) {
            EasySurveyPoint p;
            p.id = id;
            out.push_back(p);
        }
        return out;
    };
    EXPECT_EQ(nextSurveyPointNumber(points({"3", "P7", "৯"})), "10");
    EXPECT_EQ(nextSurveyPointNumber(points({"A", "B"})), "3");
    EXPECT_EQ(nextSurveyPointNumber(points({" 12 ", "0"})), "13");
    EXPECT_EQ(nextSurveyPointNumber(points({})), "1");
}

TEST(EasySurveyManualPoints, TypedCoordinatesBecomeFeetFromTheReferencePoint) {
    EasySurveyFrame frame;
    frame.layout = "penzd";
    frame.unit = "meter";
    frame.a0 = 1000;  // easting
    frame.b0 = 5000;  // northing
    // The dialog always gives the northing first.
    const EasyPoint offset = surveyOffsetFeet(frame, 5010, 1020);
    EXPECT_NEAR(offset.x, 20 * 3.280839895, 1e-9);
    EXPECT_NEAR(offset.y, 10 * 3.280839895, 1e-9);
    // And back again.
    const auto back = surveyFileCoordinates(frame, std::nullopt, offset.x, offset.y);
    EXPECT_NEAR(back.north, 5010, 1e-9);
    EXPECT_NEAR(back.east, 1020, 1e-9);
    // The reference point itself of a latitude and longitude frame is no offset at all.
    EasySurveyFrame geo;
    geo.layout = "latLon";
    geo.a0 = 23.7;
    geo.b0 = 90.4;
    EXPECT_EQ(surveyOffsetFeet(geo, 23.7, 90.4), (EasyPoint{0, 0}));
}

// A latitude and longitude frame saved before the ellipsoid keeps the sphere its feet were made
// with, so its points still go back to the values of their file; a new frame is written with its
// marker and read back as one.
TEST(EasySurveyManualPoints, FramesKeepTheConversionTheirFeetWereMadeWith) {
    const Json stored = {{"layout", "latLon"}, {"unit", "meter"}, {"source", "rtk.csv"},
                         {"a0", 23.7},         {"b0", 90.4},      {"rotDeg", 0}};
    const auto old = EasySurveyFrame::fromJson(stored);
    ASSERT_TRUE(old.has_value());
    EXPECT_FALSE(old->ellipsoid);
    // 0.001 degree north and east on the sphere of 6378137 m, in feet.
    const double perDegree = 6378137.0 * 3.280839895 * std::numbers::pi / 180;
    const EasyPoint feet = surveyOffsetFeet(*old, 23.701, 90.401);
    EXPECT_NEAR(feet.y, 0.001 * perDegree, 1e-6);
    EXPECT_NEAR(feet.x, 0.001 * perDegree * std::cos(23.7 * std::numbers::pi / 180), 1e-6);
    const auto back = surveyFileCoordinates(*old, std::nullopt, feet.x, feet.y);
    EXPECT_NEAR(back.north, 23.701, 1e-12);
    EXPECT_NEAR(back.east, 90.401, 1e-12);
    EXPECT_EQ(old->toJson().contains("ellipsoid"), false);

    EasySurveyFrame fresh = *old;
    fresh.ellipsoid = true;
    const Json written = fresh.toJson();
    EXPECT_EQ(written.at("ellipsoid"), Json(true));
    EXPECT_TRUE(EasySurveyFrame::fromJson(written)->ellipsoid);
    // The ground grid: 0.001 degree north is 110.76 m at 23.7 degrees, not the sphere's 111.32.
    EXPECT_NEAR(surveyOffsetFeet(fresh, 23.701, 90.4).y / 3.280839895,
                *geodesic_reference::vincentyDistance(23.7, 90.4, 23.701, 90.4), 1e-3);
}

TEST(EasySurveyManualPoints, TheFirstTypedPointMakesAFrameAtTheViewCentre) {
    EasyWorkspaceModel model;
    model.view.viewWidth = 800;
    model.view.viewHeight = 600;
    model.drawing().feetPerPixel = 2;
    const EasySurveyPoint p = addSurveyPoint(model, "  ", " খুঁটি ", 5.0, 10, 20);
    ASSERT_TRUE(model.drawing().surveyFrame.has_value());
    EXPECT_EQ(model.drawing().surveyFrame->layout, "pnezd");
    EXPECT_EQ(model.drawing().surveyFrame->unit, "foot");
    EXPECT_EQ(model.drawing().surveyFrame->origin, (EasyPoint{400, 300}));
    EXPECT_EQ(p.id, "1");
    EXPECT_EQ(p.code, "খুঁটি");
    // 10 ft east and 20 ft north at 2 ft per pixel.
    EXPECT_EQ((EasyPoint{p.px, p.py}), (EasyPoint{405, 290}));
    EXPECT_EQ(model.history.current()->label, "পয়েন্ট যোগ");
    undo(model);
    EXPECT_TRUE(model.drawing().surveyPoints.empty());
}

TEST(EasyColourPresets, TheActivePresetFollowsBothColours) {
    EasyWorkspaceModel model;
    model.settings().lineColor = "#dc2626";
    model.settings().textColor = "#dc2626";
    const auto& builtIn = builtInStylePresets();
    ASSERT_EQ(builtIn.size(), 2u);
    EXPECT_TRUE(stylePresetActive(builtIn[0], model.settings()));
    EXPECT_FALSE(stylePresetActive(builtIn[1], model.settings()));
    setLabelColour(model, "#111111");
    EXPECT_FALSE(stylePresetActive(builtIn[0], model.settings()));
    applyStylePreset(model, builtIn[1]);
    EXPECT_EQ(model.settings().lineColor, "#3b82f6");
    EXPECT_EQ(model.settings().textColor, "#3b82f6");
}

TEST(EasyColourPresets, NamesAreTrimmedAndBlankNamesRefused) {
    EasyWorkspaceModel model;
    QString hint;
    model.onHint = [&](const QString& text, int) { hint = text; };
    model.settings().lineColor = "#123456";
    model.settings().textColor = "#abcdef";
    EXPECT_FALSE(saveStylePreset(model, QStringLiteral("   ")));
    EXPECT_EQ(hint, QStringLiteral("প্রিসেটের নাম দিন!"));
    EXPECT_TRUE(model.project.userPresets.empty());
    ASSERT_TRUE(saveStylePreset(model, QStringLiteral("  আমার রং ")));
    ASSERT_EQ(model.project.userPresets.size(), 1u);
    EXPECT_EQ(model.project.userPresets[0].name, "আমার রং");
    EXPECT_EQ(model.project.userPresets[0].strokeColor, "#123456");
    EXPECT_EQ(model.project.userPresets[0].labelColor, "#abcdef");
    EXPECT_FALSE(model.project.userPresets[0].builtIn);
    EXPECT_EQ(hint, QStringLiteral("✓ প্রিসেট \"আমার রং\" সেভ হয়েছে!"));
    // Listed after the built-in ones.
    const auto listed = listedStylePresets(model);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_TRUE(listed[0].builtIn);
    EXPECT_EQ(listed[2].name, "আমার রং");
    // Deleting the active preset keeps the colours.
    ASSERT_TRUE(stylePresetActive(listed[2], model.settings()));
    deleteUserPreset(model, 0);
    EXPECT_TRUE(model.project.userPresets.empty());
    EXPECT_EQ(model.settings().lineColor, "#123456");
    deleteUserPreset(model, 3);
}

TEST(EasyDrawingHelp, TheSectionsHoldTheirRowsInOrder) {
    const auto& sections = drawingHelpSections();
    ASSERT_EQ(sections.size(), 2u);
    EXPECT_EQ(sections[0].title, QStringLiteral("ড্রয়িং টুলস"));
    ASSERT_EQ(sections[0].rows.size(), 5u);
    EXPECT_EQ(sections[0].rows[0].lead, QStringLiteral("আঁকুন:"));
    EXPECT_TRUE(sections[0].rows[1].body.startsWith(QStringLiteral("\"পয়েন্ট\" বাটনে ক্লিক করে")));
    EXPECT_TRUE(sections[0].rows[3].body.contains(QStringLiteral("\"পয়েন্ট\" বা \"প্যান\" মোডে")));
    EXPECT_EQ(sections[1].title, QStringLiteral("ভাগ বন্টন"));
    ASSERT_EQ(sections[1].rows.size(), 2u);
    for (const HelpRow& row : sections[1].rows) EXPECT_FALSE(row.lead.has_value());
    EXPECT_EQ(sections[1].rows[0].body,
              QStringLiteral("মেনু থেকে \"ভাগ বন্টন\" নির্বাচন করে যেকোনো প্লটে টাচ করুন।"));
}

TEST(EasySavedProjects, TheListHeightFollowsTheScreen) {
    EXPECT_EQ(easySavedProjectsListHeight(500), 173);
    EXPECT_EQ(easySavedProjectsListHeight(300), 150);
    EXPECT_EQ(easySavedProjectsListHeight(1000), 398);
}

}  // namespace
}  // namespace quillmark::easy
