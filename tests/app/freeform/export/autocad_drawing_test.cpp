// The AutoCAD drawing of the fixture project: which entities on which layer, in which order, with
// which texts, heights, angles, offsets and colours.

#include <gtest/gtest.h>

#include <cmath>

#include "export_fixture.h"
#include "freeform/export/autocad_export_drawing.h"
#include "freeform/measure/measurement_keys.h"
#include "shell/common/area_format.h"

namespace quillmark::testing {
namespace {

using freeform::ExportText;
using freeform::PlanePoint;
using freeform::TextAlign;

// Expected base text height: the largest extent divided by 45, here about 0.889. The other heights
// and offsets are multiples of it.
constexpr double kL = 40.0 / 45;  // the fixture is 40 ft at its largest

// Compares each coordinate by itself within 1e-9, since positions come out of floating-point sums;
// the label tells which text failed.
void expectNear(PlanePoint actual, PlanePoint expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// Builds expected labels with the program's own formatter, so these tests check which length is
// written and not how it is spelled.
std::string len(double feet) {
    return freeform::formatLength(feet, LengthInputUnit::ftin);
}

TEST(AutocadDrawing, FixtureEntitiesByLayerInOrder) {
    const auto scene = sceneOf(rectangleProjectJson());
    const auto drawing = freeform::buildAutocadDrawing(*scene, {});
    EXPECT_NEAR(drawing.textHeight, kL, 1e-12);

    // Outlines: the boundary then the sub-plot, in export coordinates (y up, bottom-left at 0,0).
    ASSERT_EQ(drawing.polylines.size(), 2u);
    EXPECT_EQ(drawing.polylines[0].layer, "MAIN_PLOT");
    EXPECT_EQ(drawing.polylines[1].layer, "SUBPLOTS");
    // Export y is 40 minus canvas y, so the canvas top edge at y 0 lands at 40. The corner order
    // is kept, which makes the outline run clockwise with y up.
    const std::vector<PlanePoint> boundary{{0, 40}, {30, 40}, {30, 0}, {0, 0}};
    const std::vector<PlanePoint> sub{{0, 40}, {15, 40}, {15, 0}, {0, 0}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(drawing.polylines[0].vertices[i].point, boundary[i]);
        EXPECT_EQ(drawing.polylines[0].vertices[i].bulge, 0);
        EXPECT_EQ(drawing.polylines[1].vertices[i].point, sub[i]);
    }
    EXPECT_TRUE(drawing.polylines[0].closed);
    EXPECT_FALSE(drawing.polylines[0].colour.has_value());

    // The CAD line, with its default colour.
    ASSERT_EQ(drawing.lines.size(), 1u);
    EXPECT_EQ(drawing.lines[0].layer, "CAD_LINES");
    // The line lies below y 0: the outlines alone set the origin, and annotations may have
    // negative coordinates.
    EXPECT_EQ(drawing.lines[0].start, (PlanePoint{0, -10}));
    EXPECT_EQ(drawing.lines[0].end, (PlanePoint{30, -10}));
    EXPECT_EQ(drawing.lines[0].colour, 0xEF4444u);
    EXPECT_TRUE(drawing.triangles.empty());
    EXPECT_TRUE(drawing.points.empty());

    // The boundary block is written a quarter larger than the base height, and its title 1.1 times
    // larger again.
    const double big = 1.25 * kL;
    // Sub-plot side lengths and the CAD line's length use this smaller height; the boundary's side
    // lengths use the full kL.
    const double g = 0.8 * kL;
    // One expected text. An empty colour means that the text carries none of its own.
    struct Expected {
        std::string layer;
        std::string text;
        PlanePoint position;
        double height;
        double rotation;
        TextAlign align;
        std::optional<std::uint32_t> colour;
    };
    // The sub-plot is 15 x 40 = 600 sq ft.
    const std::string plotArea = formatAreaWithUnit(600.0);
    // The order is part of the check: boundary block, boundary sides, sub-plot block, sub-plot
    // sides, CAD line, free text. The boundary area is 30 x 40 = 1200 sq ft, and 1200 / 435.6
    // gives the 2.755 in its second line. In the block turned by -90 the text's upward direction
    // is +x, so the title has the larger x and the area the smaller.
    const std::vector<Expected> expected{
        // Boundary block centred on the centroid, title on top.
        {"MAIN_PLOT", "মূল জমি", {15, 20 + 0.8 * big}, 1.1 * big, 0, TextAlign::center, {}},
        {"MAIN_PLOT", "২.৭৫৫ শতক", {15, 20 - 0.8 * big}, big, 0, TextAlign::center, {}},
        // Boundary sides, outside the clockwise outline.
        {"LABELS", len(30), {15, 40 + 0.9 * kL}, kL, 0, TextAlign::center, {}},
        {"LABELS", len(40), {30 + 0.9 * kL, 20}, kL, 90, TextAlign::center, {}},
        {"LABELS", len(30), {15, -0.9 * kL}, kL, 0, TextAlign::center, {}},
        {"LABELS", len(40), {-0.9 * kL, 20}, kL, 90, TextAlign::center, {}},
        // The untitled sub-plot, its label turned along its long side (-90 in export terms).
        {"SUBPLOTS", "প্লট ১", {7.5 + 0.8 * kL, 20}, 1.1 * kL, -90, TextAlign::center, {}},
        {"SUBPLOTS", plotArea, {7.5 - 0.8 * kL, 20}, kL, -90, TextAlign::center, {}},
        // Sub-plot sides, inside the plot.
        {"LABELS", len(15), {7.5, 40 - 0.9 * g}, g, 0, TextAlign::center, {}},
        {"LABELS", len(40), {15 - 0.9 * g, 20}, g, 90, TextAlign::center, {}},
        {"LABELS", len(15), {7.5, 0.9 * g}, g, 0, TextAlign::center, {}},
        {"LABELS", len(40), {0.9 * g, 20}, g, 90, TextAlign::center, {}},
        // CAD line length above the line (left normal), the free text 16 px at zoom 1.
        {"CAD_LINES", len(30), {15, -10 + 0.6 * kL}, g, 0, TextAlign::center, 0xEF4444u},
        {"TEXT", "উত্তর", {10, -5}, 0.8 * 16, 0, TextAlign::center, 0x1E3A8Au},
    };
    // Stops the test on a wrong count, because the loop below indexes both lists together.
    ASSERT_EQ(drawing.texts.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const ExportText& t = drawing.texts[i];
        const Expected& e = expected[i];
        const std::string what = "text " + std::to_string(i) + " " + e.text;
        EXPECT_EQ(t.layer, e.layer) << what;
        EXPECT_EQ(t.text, e.text) << what;
        expectNear(t.position, e.position, what);
        EXPECT_NEAR(t.height, e.height, 1e-9) << what;
        EXPECT_NEAR(t.rotation, e.rotation, 1e-9) << what;
        EXPECT_EQ(t.alignment, e.align) << what;
        EXPECT_EQ(t.colour, e.colour) << what;
    }
}

TEST(AutocadDrawing, TextHeightFollowsTheExtent) {
    struct Case {
        double width;
        double height;
        double expected;
    };
    // Extent / 45 applies between two limits: 200 / 45 is about 4.44 and is kept, 1000 / 45 is
    // about 22.2 and is held at 8, and 10 / 45 is about 0.22 and is raised to 0.5.
    const Case cases[] = {{200, 90, 200.0 / 45}, {1000, 400, 8.0}, {10, 5, 0.5}};
    for (const Case& c : cases) {
        Json json = Json::object();
        // A right triangle is enough, since only its width and height matter here.
        json["points"] = {
            {{"x", 0}, {"y", 0}}, {{"x", c.width}, {"y", 0}}, {{"x", c.width}, {"y", c.height}}};
        EXPECT_NEAR(freeform::buildAutocadDrawing(*sceneOf(json), {}).textHeight, c.expected, 1e-12)
            << c.width;
    }
}

TEST(AutocadDrawing, NoShapesStillCarriesAnnotationsAndPoints) {
    Json json = rectangleProjectJson();
    // With neither boundary nor sub-plots there is no outline to measure, and the text height
    // comes out at its lower limit of 0.5.
    json["points"] = Json::array();
    json["subPlots"] = Json::array();
    json["surveyPoints"] = {{{"id", "BM1"}, {"x", 5}, {"y", 5}, {"z", 2.5}}};
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    EXPECT_TRUE(drawing.polylines.empty());
    EXPECT_EQ(drawing.textHeight, 0.5);
    EXPECT_EQ(drawing.lines.size(), 1u);
    ASSERT_EQ(drawing.points.size(), 1u);
    EXPECT_EQ(drawing.points[0].layer, "POINTS");
    EXPECT_EQ(drawing.points[0].elevation, 2.5);
    // The survey point's name is written after the other texts, so it is the last one.
    const ExportText& name = drawing.texts.back();
    EXPECT_EQ(name.text, "BM1");
    EXPECT_EQ(name.alignment, TextAlign::left);
    // The name starts above and to the right of the point. With a text height of 0.5 the offset of
    // 0.275 is 0.55 of it, and the name's height of 0.35 is 0.7 of it.
    expectNear(name.position, drawing.points[0].position + PlanePoint{0.275, 0.275}, "point name");
    EXPECT_NEAR(name.height, 0.35, 1e-12);
}

TEST(AutocadDrawing, OnePartDropsAnnotationsAndPoints) {
    Json json = rectangleProjectJson();
    json["surveyPoints"] = {{{"id", "BM1"}, {"x", 5}, {"y", 5}}};
    freeform::ExportOptions options;
    // Index 1 picks the fixture's only sub-plot, and the boundary is left out.
    options.partIndex = 1;
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), options);
    ASSERT_EQ(drawing.polylines.size(), 1u);
    EXPECT_EQ(drawing.polylines[0].layer, "SUBPLOTS");
    EXPECT_TRUE(drawing.lines.empty());
    EXPECT_TRUE(drawing.points.empty());
    // Title, area and four sides; the text height now follows the sub-plot alone.
    EXPECT_EQ(drawing.texts.size(), 6u);
    // The sub-plot measures 15 x 40 ft, so its largest extent is still 40 and the height equals
    // that of the whole drawing.
    EXPECT_NEAR(drawing.textHeight, 40.0 / 45, 1e-12);
    for (const auto& text : drawing.texts) EXPECT_NE(text.layer, "TEXT");

    options.partIndex = 5;  // out of range: the whole drawing
    // Both the boundary and the sub-plot are back.
    EXPECT_EQ(freeform::buildAutocadDrawing(*sceneOf(json), options).polylines.size(), 2u);
}

TEST(AutocadDrawing, UntitledPlotsAndRoadsAreNumberedApart) {
    Json json = rectangleProjectJson();
    const Json square = Json::parse(R"([{"x":0,"y":0},{"x":5,"y":0},{"x":5,"y":5},{"x":0,"y":5}])");
    // Plots and roads have separate counters. The first square is plot 1 and the first road is
    // road 1. The one-point record is skipped, the titled record uses up plot number 2 without
    // showing it, the next square is plot 3 and the last record is road 2.
    json["subPlots"] = Json::array({
        {{"points", square}},
        {{"points", square}, {"isRoad", true}},
        {{"points", Json::array({{{"x", 0}, {"y", 0}}})}},  // too few points: no number used
        {{"points", square}, {"label", "  পুকুর "}},
        {{"points", square}},
        {{"points", square}, {"isRoad", true}, {"area", 12.0}},
    });
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    std::vector<std::string> titles;
    std::vector<std::string> layers;
    for (const auto& text : drawing.texts) {
        const bool plotLayer = text.layer == "SUBPLOTS" || text.layer == "ROADS";
        // Titles are recognised by height: they are 1.1 times the base height, while the area
        // lines below them are 1.0 times. If the title factor changes, this filter finds nothing.
        if (plotLayer && std::abs(text.height - 1.1 * drawing.textHeight) < 1e-9) {
            titles.push_back(text.text);
            layers.push_back(text.layer);
        }
    }
    // A titled plot counts among the plots added; a skipped record does not.
    EXPECT_EQ(titles, (std::vector<std::string>{"প্লট ১", "রাস্তা ১", "পুকুর", "প্লট ৩", "রাস্তা ২"}));
    // Runs parallel to titles, so each layer belongs to the title at the same index.
    EXPECT_EQ(layers,
              (std::vector<std::string>{"SUBPLOTS", "ROADS", "SUBPLOTS", "SUBPLOTS", "ROADS"}));
    // A road's stored area wins over its outline.
    const auto road = std::find_if(drawing.texts.begin(), drawing.texts.end(),
                                   [](const ExportText& t) { return t.text == "রাস্তা ২"; });
    ASSERT_NE(road, drawing.texts.end());
    // The area directly follows its title. The outline alone would give 5 x 5 = 25, so 12 shows
    // that the stored value was used.
    EXPECT_EQ((road + 1)->text, formatAreaWithUnit(12.0));
}

TEST(AutocadDrawing, MultiLineFreeTextKeepsBlankLinePlaces) {
    Json json = rectangleProjectJson();
    // Three lines with mixed line ends, the middle one holding only spaces. The blank line gives
    // no text but still takes up its place in the block.
    json["customTexts"] = {{{"text", "উত্তর\r\n  \nসীমানা"},
                            {"x", 10},
                            {"y", 45},
                            {"size", 8},
                            {"align", "left"},
                            {"color", "#112233"},
                            {"rotation", 30}}};
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    std::vector<ExportText> texts;
    for (const auto& t : drawing.texts) {
        if (t.layer == "TEXT") texts.push_back(t);
    }
    // Two texts from three lines, since the blank one is not written.
    ASSERT_EQ(texts.size(), 2u);
    const double h = 8;
    // Canvas y points down and export y points up, so a turn of 30 becomes -30. std::sin and
    // std::cos need radians.
    const double r = -30 * M_PI / 180;
    // The canvas position (10, 45) becomes 40 - 45 = -5 in export y.
    const PlanePoint origin{10, -5};
    // Unit vector from one line to the next, (0, -1) for unturned text. At -30 degrees it is about
    // (-0.5, -0.866).
    const PlanePoint step{std::sin(r), -std::cos(r)};
    // Lines are 1.25 x 8 = 10 apart and centred on the origin, so three lines sit at -10, 0 and
    // +10 along the step. The first lands near (15, 3.66) and the last near (5, -13.66).
    expectNear(texts[0].position, origin + step * (-1.25 * h), "first line");
    expectNear(texts[1].position, origin + step * (1.25 * h), "last line");
    EXPECT_EQ(texts[0].text, "উত্তর");
    EXPECT_EQ(texts[1].text, "সীমানা");
    EXPECT_EQ(texts[0].alignment, TextAlign::left);
    EXPECT_EQ(texts[0].colour, 0x112233u);
    EXPECT_DOUBLE_EQ(texts[0].rotation, -30);
    // A free text is drawn at 0.8 of its size, here 6.4.
    EXPECT_DOUBLE_EQ(texts[0].height, 0.8 * h);
}

TEST(AutocadDrawing, EnteredSideLengthAndArcEdges) {
    Json json = rectangleProjectJson();
    // Without sub-plots, polyline 0 and the LABELS texts belong to the boundary alone.
    json["subPlots"] = Json::array();
    // The top side bulges 5 ft out of the plot (towards negative canvas y).
    json["exactPoints"] = json["points"];
    json["curves"] = {{"0", {{"type", "arc"}, {"t", 0.5}, {"sagitta", -5}}}};
    // Side 1 is drawn 40 ft long but was entered as 100, so the label shows which of the two is
    // used.
    json["inputs"] = {{"side_1", 100.0}};
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    ASSERT_FALSE(drawing.polylines.empty());
    const auto& vertices = drawing.polylines[0].vertices;
    ASSERT_EQ(vertices.size(), 4u);
    // The arc is one vertex with a bulge of 2 x 5 / 30 in magnitude; the other sides are straight.
    EXPECT_NEAR(std::abs(vertices[0].bulge), 2 * 5.0 / 30, 1e-9);
    EXPECT_EQ(vertices[1].bulge, 0);
    // The side with a measured length is labelled with it, not with the drawn 40 ft.
    bool foundMeasured = false;
    bool foundArc = false;
    for (const auto& t : drawing.texts) {
        // Titles and areas are on other layers, and only side labels are of interest here.
        if (t.layer != "LABELS") continue;
        foundMeasured = foundMeasured || t.text == len(100);
        // rfind with position 0 tests for a prefix. Only the chord part is fixed; the arc length
        // after it is left open.
        foundArc = foundArc || t.text.rfind("জ্যা " + len(30) + " · বাঁকা ", 0) == 0;
    }
    EXPECT_TRUE(foundMeasured);
    EXPECT_TRUE(foundArc);
    // The bulged area exceeds the rectangle by the segment.
    const double area = std::abs(freeform::areaWithBulges(vertices));
    // The rectangle is 1200 sq ft and the arc's segment adds about 102. An arc bending inwards
    // would give less than 1200, so this also checks the direction of the bulge.
    EXPECT_GT(area, 1200);

    // A parabolic side becomes a run of straight vertices.
    json["curves"]["0"]["type"] = "parabolic";
    const auto parabolic = freeform::buildAutocadDrawing(*sceneOf(json), {});
    // A bulge can describe only a circular arc, so a parabola has to be approximated by many short
    // straight sides.
    EXPECT_GT(parabolic.polylines[0].vertices.size(), 10u);
    for (const auto& v : parabolic.polylines[0].vertices) EXPECT_EQ(v.bulge, 0);
}

TEST(AutocadDrawing, SubPlotCurvedSidesAndRoadShare) {
    Json json = rectangleProjectJson();
    // Emptied along with the free texts, so that the texts left belong to the boundary, the plots
    // and the road.
    json["cadLines"] = Json::array();
    json["customTexts"] = Json::array();
    // The right side of the boundary bulges 3 ft outwards.
    json["exactPoints"] = json["points"];
    json["curves"] = {{"1", {{"type", "arc"}, {"t", 0.5}, {"sagitta", -3}}}};
    // Three cases in one list: a plot with its own curve and a road share of 100 sq ft, a plot
    // whose right side lies on the curved boundary, and a road. The first plot names its points
    // because its curve refers to them by id.
    json["subPlots"] = Json::parse(R"([
      {"label": "ক", "roadDeductionSqFt": 100,
       "points": [{"x": 0, "y": 0, "id": "s0"}, {"x": 15, "y": 0, "id": "s1"},
                  {"x": 15, "y": 40, "id": "s2"}, {"x": 0, "y": 40, "id": "s3"}],
       "internalCurves": [{"startId": "s1", "endId": "s2", "height": -2, "type": "arc"}]},
      {"label": "খ", "points": [{"x": 15, "y": 0}, {"x": 30, "y": 0}, {"x": 30, "y": 40}, {"x": 15, "y": 40}]},
      {"label": "পথ", "isRoad": true, "points": [{"x": 0, "y": 40}, {"x": 30, "y": 40}, {"x": 30, "y": 42},
                                                  {"x": 0, "y": 42}]}
    ])");
    // The scene is kept in a variable because the curved outline is read from it again below.
    const auto scene = sceneOf(json);
    const auto drawing = freeform::buildAutocadDrawing(*scene, {});
    std::vector<std::string> labels;
    for (const auto& t : drawing.texts) {
        if (t.layer == "LABELS") labels.push_back(t.text);
    }
    // Tests whether a side label starts with the given text, so an arc length at the end need not
    // be known.
    const auto has = [&](const std::string& prefix) {
        return std::any_of(labels.begin(), labels.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    // Its own curve: chord, height and arc; the side on the curved boundary: the arc alone.
    EXPECT_TRUE(has("জ্যা " + len(40) + " · h " + len(2) + " · বাঁকা "));
    EXPECT_TRUE(has("বাঁকা "));
    // The labels of the plot's own curve and of the boundary begin with the chord, so a label that
    // begins with the arc word belongs to the plot side lying on the curved boundary.
    const auto arcLabel = std::find_if(labels.begin(), labels.end(), [](const std::string& l) {
        return l.rfind("বাঁকা ", 0) == 0;
    });
    ASSERT_NE(arcLabel, labels.end());
    const double sweepArc = [] {
        // Arc of chord 40 and sagitta 3: radius (c^2/4 + h^2) / 2h, length r x 2 asin(c / 2r).
        const double r = (400 + 9) / 6.0;
        // With r = 409 / 6, about 68.17, the arc is about 40.60 ft, slightly longer than its chord
        // of 40.
        return r * 2 * std::asin(20 / r);
    }();
    EXPECT_EQ(*arcLabel, "বাঁকা " + len(sweepArc));

    // The curved sub-plot outline runs through sampled points; its area is the curved one less
    // the road's share, and the share is written under it.
    EXPECT_GT(drawing.polylines[1].vertices.size(), 4u);
    const auto block = std::find_if(drawing.texts.begin(), drawing.texts.end(),
                                    [](const ExportText& t) { return t.text == "ক"; });
    ASSERT_NE(block, drawing.texts.end());
    // The sign of the area depends on the direction of the outline, hence std::abs.
    const double curvedArea = std::abs(signedPolygonArea(scene->subPlotOutline(0)));
    EXPECT_GT(curvedArea, 600);
    // Title, area and road share follow one another in the text list. The curve lifts the area
    // from 600 to about 653 sq ft, and taking off the 100 leaves about 553.
    EXPECT_EQ((block + 1)->text, formatAreaWithUnit(curvedArea - 100));
    EXPECT_EQ((block + 2)->text, "রাস্তা -" + formatAreaWithUnit(100.0));
    // Roads take their own layer and no share line.
    EXPECT_EQ(drawing.polylines[3].layer, "ROADS");
}

TEST(AutocadDrawing, SideLabelsOutsideBoundaryInsidePlotsEitherWay) {
    // The side on which a label goes must not depend on the order in which the corners were
    // entered, so both directions are tried.
    for (bool reversed : {false, true}) {
        Json json = rectangleProjectJson();
        json["cadLines"] = Json::array();
        json["customTexts"] = Json::array();
        if (reversed) {
            // The boundary and the sub-plot are reversed together, so both label placements are
            // tested in each direction.
            std::reverse(json["points"].begin(), json["points"].end());
            std::reverse(json["subPlots"][0]["points"].begin(),
                         json["subPlots"][0]["points"].end());
        }
        const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
        std::vector<PlanePoint> boundary;
        std::vector<PlanePoint> sub;
        // The outlines are read back from the drawing so that they share export coordinates with
        // the label positions.
        for (const auto& v : drawing.polylines[0].vertices) boundary.push_back(v.point);
        for (const auto& v : drawing.polylines[1].vertices) sub.push_back(v.point);
        int outside = 0;
        int inside = 0;
        for (const auto& t : drawing.texts) {
            if (t.layer != "LABELS") continue;
            // Of the eight labels, the boundary's four must lie outside it. The sub-plot's four
            // lie inside the sub-plot, and so inside the boundary as well, which keeps the two
            // counts apart.
            if (!freeform::insidePolygon(t.position, boundary)) ++outside;
            if (freeform::insidePolygon(t.position, sub)) ++inside;
        }
        EXPECT_EQ(outside, 4) << reversed;
        EXPECT_EQ(inside, 4) << reversed;
    }
}

TEST(AutocadDrawing, DimensionsGiveThreeLinesTwoArrowsAndAText) {
    Json json = rectangleProjectJson();
    // The first dimension spans 30 ft with an offset of 2; the second starts and ends at the same
    // point and so has no direction to draw along.
    json["dimensions"] = {
        {{"id", "d1"},
         {"p1", {{"x", 0}, {"y", 60}}},
         {"p2", {{"x", 30}, {"y", 60}}},
         {"offset", 2},
         {"color", "#00ff00"},
         {"customColor", true}},
        {{"id", "d2"}, {"p1", {{"x", 1}, {"y", 1}}}, {"p2", {{"x", 1}, {"y", 1}}}}};
    const auto drawing = freeform::buildAutocadDrawing(*sceneOf(json), {});
    // The degenerate second dimension is skipped; the CAD line follows the dimension lines.
    ASSERT_EQ(drawing.lines.size(), 4u);
    ASSERT_EQ(drawing.triangles.size(), 2u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(drawing.lines[static_cast<std::size_t>(i)].layer, "DIMENSIONS");
        EXPECT_EQ(drawing.lines[static_cast<std::size_t>(i)].colour, 0x00FF00u);
    }
    EXPECT_EQ(drawing.lines[3].layer, "CAD_LINES");
    const auto dimText = std::find_if(drawing.texts.begin(), drawing.texts.end(),
                                      [](const ExportText& t) { return t.layer == "DIMENSIONS"; });
    ASSERT_NE(dimText, drawing.texts.end());
    // The text gives the distance between the measured points, 30 ft, whatever the offset.
    EXPECT_EQ(dimText->text, len(30));
    EXPECT_EQ(dimText->rotation, 0);
    // The dimension text comes before the CAD line's length.
    EXPECT_EQ((dimText + 1)->layer, "CAD_LINES");

    freeform::ExportOptions options;
    // Turning annotations off removes the CAD line as well as the dimension's lines and arrows.
    options.annotations = false;
    const auto bare = freeform::buildAutocadDrawing(*sceneOf(json), options);
    EXPECT_TRUE(bare.lines.empty());
    EXPECT_TRUE(bare.triangles.empty());
}

}  // namespace
}  // namespace quillmark::testing
