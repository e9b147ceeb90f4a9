// The easy workspace's project record and drawing JSON: key order, defaults, tolerant reading,
// failures that leave the project as it was, and the project name of an uploaded file.
#include "easy_measure/model/easy_document.h"

#include <gtest/gtest.h>

using namespace quillmark::easy;

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Builds projects in memory, writes them as JSON and reads hand-written records back, checking
// both directions against exact expectations. Most tests start from fullProject(), whose values
// differ from the defaults, so a value that is lost or reset shows up. Records go in through
// loaded(), which works on a copy and returns it, while the failure test calls the loader directly
// to see what it leaves behind. Keys are listed in the order they are stored, so the expected
// lists are order-sensitive, and Json has to keep insertion order for them to hold.
std::vector<std::string> keysOf(const Json& map) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : map.items()) keys.push_back(key);
    return keys;
}

// Fixed because a project without a usable file name is named after the date, so a record built
// with the real date would change from day to day.
const QDate kToday(2026, 12, 15);

// A project with one of every record, each away from its defaults where it has a choice.
EasyProject fullProject() {
    EasyProject project;
    EasyDrawing& d = project.drawing;
    d.feetPerPixel = 0.75;
    d.colorIdx = 3;

    EasyPlot plot;
    plot.points = {{0, 0}, {100, 0}, {100, 50.5}};
    plot.name = "বাড়ি";
    plot.color = "#16a34a";
    plot.dagNo = "১২৩";
    plot.visible = false;
    plot.labelsHidden = true;
    // Only "area" and "north" are set here. The offsets for "name" and "dag" appear in the written
    // record all the same.
    plot.labelRef("area") = {4, -2, 15, 1.5, false};
    plot.labelRef("north") = {1, 1, 0, 1, true};
    // Offsets are keyed by the side's index as text and may have gaps: side 1 has none here.
    plot.segLabelOffsets = {{"0", {3, 4}}, {"2", {-1, 0.5}}};
    plot.sideAnnotation = SideAnnotation{"dimension", "inside"};
    plot.sideScale = SideLabelScale{1.2, 0.8};
    plot.labelSize = 1.4;
    plot.role = "road";
    plot.showLabels = true;
    plot.hideArea = false;
    plot.showNumber = true;
    plot.hatch = normalizedHatchJson(Json{{"pattern", "cross"},
                                          {"color", "#000000"},
                                          {"spacingFt", 5},
                                          {"opacity", 0.5},
                                          {"angle", 30}});
    d.plots.push_back(plot);

    EasyPlot circle;
    circle.points = {{10, 10}};
    // The centre differs from the circle's single point (y is 20, not 10) and the three numbers
    // are all different, so mixed-up fields cannot pass unnoticed.
    circle.circleData = CircleData{10, 20, 30};
    d.plots.push_back(circle);

    d.currentPoints = {{1, 2}, {3, 4}};
    EasyLine dashed;
    dashed.points = {{0, 0}, {5, 5}};
    dashed.lineStyle = "dashed";
    dashed.dashSpacing = 2.5;
    dashed.visible = false;
    // One hidden and one visible line, so the separate visibility list comes out as false, true
    // and a swapped order would show.
    d.savedLines = {dashed, EasyLine{{{7, 7}, {8, 8}}, "normal", 1.0, true}};
    d.textObjects.push_back(EasyText{12, 13, "উত্তর", 32, "#ff0000", false});
    d.markers.push_back(EasyMarker{"m1", 4, 5, "#00ff00", false});

    EasyDimension dimension;
    dimension.id = "d1";
    dimension.kind = "total";
    dimension.points = {{0, 0}, {100, 0}};
    dimension.lane = 2;
    // Index 0 is a real index and must be written. The key is left out only when the optional is
    // unset, as the default dimension shows.
    dimension.plotIdx = 0;
    dimension.vertexIndexes = std::vector<int>{0, 1};
    dimension.placementOffset = 12.5;
    dimension.manualPlacement = true;
    dimension.centered = true;
    dimension.circleDiameter = true;
    d.dimensions.push_back(dimension);

    d.surveyPoints.push_back(EasySurveyPoint{"P1", 10, 20, 3.5, "BM", 100, 200});
    // The counterpart of P1, without a height and with an empty code, for the case where both keys
    // are left out.
    d.surveyPoints.push_back(EasySurveyPoint{"P2", 11, 21, std::nullopt, "", 101, 201});
    d.surveyFrame = EasySurveyFrame{"enz", "meter", "points.csv", 5000, 6000, {50, 60}, 12};
    d.calibrationReference = CalibrationReference{{0, 0}, {100, 0}, 75};

    project.settings.showNames = true;
    project.settings.areaLabelUnits = {"katha"};
    project.userPresets.push_back(StylePreset{"লাল", "#ff0000", "#000000"});
    project.mapType = "pdf";
    project.uploadedFileName = "Mouza Map.pdf";
    project.projectId = "0123456789abcdef0123456789abcdef";
    project.deviceUri = "content://project/1";
    project.deviceFile = "Mouza Map";
    // This and the dpi below differ from the 16 and 300 of a fresh project, so a value that was
    // not read back is noticed.
    project.inchPerMile = 32;
    project.dpi = 600;
    project.dpiSource = "file";
    project.activePdfScale = 2;
    return project;
}

EasyProject loaded(const Json& record, EasyProject project = {}) {
    // The loader changes its argument in place. Taking the project by value keeps the caller's own
    // untouched, so a test can compare before and after.
    loadEasyProjectJson(project, record);
    return project;
}

}  // namespace

TEST(EasyProjectRecordTest, WritesKeysInOrderAndReadsEveryValueBack) {
    EasyProject project = fullProject();
    // Added here and not in fullProject(), because the loader does not bring it back and
    // whole-record comparisons would otherwise differ.
    project.geoOverlay = GeoOverlay(*GeoFrame::create(23.7, 90.4, 1));
    const Json record = easyProjectToJson(project, std::nullopt, kToday);
    EXPECT_EQ(keysOf(record), (std::vector<std::string>{"version",       "projectName",
                                                        "feetPerPixel",  "plots",
                                                        "currentPoints", "savedLines",
                                                        "textObjects",   "dimensions",
                                                        "markers",       "calibrationReference",
                                                        "settings",      "colorIdx",
                                                        "mapType",       "uploadedFileName",
                                                        "inchPerMile",   "dpi",
                                                        "dpiSource",     "activePdfScale",
                                                        "userPresets",   "savedLinesVisible",
                                                        "surveyPoints",  "surveyFrame",
                                                        "projectId",     "deviceUri",
                                                        "deviceFile",    "background"}));
    EXPECT_EQ(record.at("version"), "qme-v2");
    // No name was passed, so it is derived from the uploaded file "Mouza Map.pdf" by dropping the
    // extension.
    EXPECT_EQ(record.at("projectName"), "Mouza Map");
    // A line is written as a bare list of points, which has no place for a flag of its own, so
    // visibility travels in this list, matched by index.
    EXPECT_EQ(record.at("savedLinesVisible"), Json::array({false, true}));
    EXPECT_EQ(record.at("background").at("type"), "geo");

    // Integers stay integers, every other number is a real.
    EXPECT_TRUE(record.at("colorIdx").is_number_integer());
    EXPECT_TRUE(record.at("dpi").is_number_integer());
    // Assigned from the whole number 32 but still written as a real: the kind follows the field
    // and not the value.
    EXPECT_TRUE(record.at("inchPerMile").is_number_float());
    const Json& dim = record.at("dimensions").at(0);
    EXPECT_TRUE(dim.at("lane").is_number_integer());
    EXPECT_TRUE(dim.at("plotIdx").is_number_integer());
    EXPECT_TRUE(dim.at("vertexIndexes").at(1).is_number_integer());
    EXPECT_TRUE(dim.at("placementOffset").is_number_float());

    // Into a fresh model every value comes back; the geo underlay is not the loader's.
    const EasyProject back = loaded(record);
    EXPECT_FALSE(back.geoOverlay.has_value());
    // The background is written from the overlay, so it has to go from the original before the two
    // records can be equal.
    project.geoOverlay.reset();
    EXPECT_EQ(easyProjectToJson(back, std::nullopt, kToday),
              easyProjectToJson(project, std::nullopt, kToday));
    // Checked directly as well, because these values travel apart from the coordinates: visibility
    // in its own list, style and spacing on the line's first point.
    EXPECT_FALSE(back.drawing.savedLines.at(0).visible);
    EXPECT_EQ(back.drawing.savedLines.at(0).lineStyle, "dashed");
    EXPECT_EQ(back.drawing.savedLines.at(0).dashSpacing, 2.5);
}

TEST(EasyProjectRecordTest, RecordsWriteTheirKeysInOrder) {
    const EasyProject project = fullProject();
    const Json plot = project.drawing.plots.at(0).toJson();
    EXPECT_EQ(keysOf(plot),
              (std::vector<std::string>{"points", "name", "color", "dagNo", "visible", "labels",
                                        "labelsHidden", "sideAnnotation", "sideScale", "labelSize",
                                        "role", "showLabels", "hideArea", "showNumber", "hatch",
                                        "segLabelOffsets"}));
    // The three centre labels come before "north", although fullProject() sets only "area" and
    // "north" itself.
    EXPECT_EQ(keysOf(plot.at("labels")),
              (std::vector<std::string>{"area", "name", "dag", "north"}));
    EXPECT_EQ(keysOf(plot.at("labels").at("area")),
              (std::vector<std::string>{"ox", "oy", "rot", "sz", "locked"}));
    EXPECT_EQ(keysOf(plot.at("hatch")),
              (std::vector<std::string>{"pattern", "color", "spacingFt", "opacity", "angle"}));

    // A plain plot writes only what every plot has, a circle its circle after the points.
    const Json circle = project.drawing.plots.at(1).toJson();
    EXPECT_EQ(keysOf(circle), (std::vector<std::string>{"points", "circleData", "name", "color",
                                                        "dagNo", "visible", "labels"}));
    EXPECT_EQ(circle.at("circleData"), (Json{{"cx", 10.0}, {"cy", 20.0}, {"radiusPx", 30.0}}));

    // The whole line's style sits on its first point, next to the coordinates. Code that reorders
    // or removes first points in a record would therefore lose the style.
    EXPECT_EQ(project.drawing.savedLines.at(0).toJson().at(0),
              (Json{{"x", 0.0}, {"y", 0.0}, {"_lineStyle", "dashed"}, {"_lineDashSpacing", 2.5}}));
    EXPECT_EQ(keysOf(project.drawing.textObjects.at(0).toJson()),
              (std::vector<std::string>{"x", "y", "text", "fontSize", "color", "visible"}));
    // The written order is its own: "visible" comes before "color", although the struct is filled
    // with the colour first.
    EXPECT_EQ(keysOf(project.drawing.markers.at(0).toJson()),
              (std::vector<std::string>{"id", "x", "y", "visible", "color"}));
    EXPECT_EQ(keysOf(project.drawing.dimensions.at(0).toJson()),
              (std::vector<std::string>{"id", "kind", "points", "visible", "lane", "plotIdx",
                                        "vertexIndexes", "placementOffset", "manualPlacement",
                                        "centered", "circleDiameter"}));
    // A default dimension writes these five keys only. The others appear once they are set, so
    // their absence in a record means the default.
    EXPECT_EQ(keysOf(EasyDimension{}.toJson()),
              (std::vector<std::string>{"id", "kind", "points", "visible", "lane"}));
    EXPECT_EQ(keysOf(project.drawing.surveyPoints.at(0).toJson()),
              (std::vector<std::string>{"id", "x", "y", "z", "code", "px", "py"}));
    // P2 has neither height nor code, so "z" and "code" are both missing instead of being written
    // as null or an empty text.
    EXPECT_EQ(keysOf(project.drawing.surveyPoints.at(1).toJson()),
              (std::vector<std::string>{"id", "x", "y", "px", "py"}));
    EXPECT_EQ(
        keysOf(project.drawing.surveyFrame->toJson()),
        (std::vector<std::string>{"layout", "unit", "source", "a0", "b0", "origin", "rotDeg"}));
}

TEST(EasyProjectRecordTest, RecordWithOnlyVersionEmptiesTheDrawingAndKeepsTheRest) {
    EasyProject before = fullProject();
    // Three rules meet here. The drawing's lists are replaced even when the record lacks them, the
    // scale and the map facts are kept when missing, and the project id and device entries are
    // cleared.
    const EasyProject after = loaded(Json{{"version", "qme-v2"}}, before);
    EXPECT_TRUE(after.drawing.isEmpty());
    // isEmpty() ignores the survey frame and the calibration, so both need a check of their own.
    EXPECT_FALSE(after.drawing.surveyFrame.has_value());
    EXPECT_FALSE(after.drawing.calibrationReference.has_value());
    // The colour index goes from 3 back to 0, because it is reset with the drawing's lists and not
    // kept like the scale on the next line.
    EXPECT_EQ(after.drawing.colorIdx, 0);
    EXPECT_EQ(after.drawing.feetPerPixel, 0.75);
    EXPECT_EQ(after.mapType, "pdf");
    EXPECT_EQ(after.uploadedFileName, "Mouza Map.pdf");
    EXPECT_EQ(after.inchPerMile, 32);
    EXPECT_EQ(after.dpi, 600);
    ASSERT_EQ(after.userPresets.size(), 1u);
    // A missing id clears the old one, so the loaded project does not go on under the identity of
    // the project it replaced.
    EXPECT_FALSE(after.projectId.has_value());
    EXPECT_FALSE(after.deviceUri.has_value());
    EXPECT_FALSE(after.deviceFile.has_value());
    EXPECT_EQ(after.settings.toJson(), before.settings.toJson());
}

TEST(EasyProjectRecordTest, TopLevelNumbersAreTakenOnlyWhenUsable) {
    struct Case {
        const char* name;
        Json record;
        double feetPerPixel;
        int dpi;
        int colorIdx;
        double inchPerMile;
    };
    // These can only be put into a record in memory, since JSON text has no form for them.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Fractions are cut towards zero: 450.7 becomes 450, 2.9 becomes 2 and -1.5 becomes -1, where
    // rounding down would give -2. The scale, dpi and inches per mile must also be above zero,
    // while a negative colour index is accepted. Anything unusable leaves the fresh project's 1.1,
    // 300, 0 or 16.
    const Case cases[] = {
        {"usable",
         {{"feetPerPixel", 2.5}, {"dpi", 450.7}, {"colorIdx", 2.9}, {"inchPerMile", 8}},
         2.5,
         450,
         2,
         8},
        {"zero", {{"feetPerPixel", 0}, {"dpi", 0}, {"inchPerMile", 0}}, 1.1, 300, 0, 16},
        {"negative", {{"feetPerPixel", -1}, {"dpi", -5}, {"colorIdx", -1.5}}, 1.1, 300, -1, 16},
        {"not finite", {{"feetPerPixel", nan}, {"inchPerMile", inf}}, 1.1, 300, 0, 16},
        {"infinite scale", {{"feetPerPixel", inf}}, 1.1, 300, 0, 16},
        {"nulls", {{"feetPerPixel", nullptr}, {"dpi", nullptr}, {"colorIdx", nullptr}}, 1.1, 300, 0,
         16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loaded into a fresh project, so a rejected value shows up as the default.
        const EasyProject project = loaded(c.record);
        EXPECT_EQ(project.drawing.feetPerPixel, c.feetPerPixel);
        EXPECT_EQ(project.dpi, c.dpi);
        EXPECT_EQ(project.drawing.colorIdx, c.colorIdx);
        EXPECT_EQ(project.inchPerMile, c.inchPerMile);
    }
}

TEST(EasyProjectRecordTest, LinesTakeVisibilityFromTheirIndexAndStyleFromTheFirstPoint) {
    // Covers the two shapes a line may have, a list of points and a map with "points", and an
    // entry that is neither. The visibility list names only the first line.
    const Json record = {
        {"savedLines",
         {Json::array({{{"x", 1}, {"y", 2}, {"_lineStyle", "dotted"}, {"_lineDashSpacing", 2}},
                       {{"x", 3}, {"y", 4}, {"_lineStyle", "dashed"}}}),
          {{"points", Json::array({{{"x", 5}, {"y", 6}}})}, {"visible", false}},
          "not a line"}},
        {"savedLinesVisible", {false}}};
    const EasyProject project = loaded(record);
    const auto& lines = project.drawing.savedLines;
    // The unreadable entry stays as an empty line. Dropping it would shift later lines against the
    // visibility list, which is matched by index.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FALSE(lines[0].visible);
    // This line says "visible": false itself, but its index lies beyond the end of the list, and
    // that counts as visible.
    EXPECT_TRUE(lines[1].visible);
    EXPECT_TRUE(lines[2].visible);
    // The second point says "dashed", which has no effect because the style is read from the first
    // point alone.
    EXPECT_EQ(lines[0].lineStyle, "dotted");
    EXPECT_EQ(lines[0].dashSpacing, 2.0);
    EXPECT_EQ(lines[0].points, (std::vector<EasyPoint>{{1, 2}, {3, 4}}));
    EXPECT_EQ(lines[1].lineStyle, "normal");
    EXPECT_EQ(lines[1].points, (std::vector<EasyPoint>{{5, 6}}));
    EXPECT_TRUE(lines[2].points.empty());

    // A map-shaped line's own flag is overridden even without a visibility list.
    const EasyProject alone =
        loaded(Json{{"savedLines", {{{"points", Json::array()}, {"visible", false}}}}});
    EXPECT_TRUE(alone.drawing.savedLines.at(0).visible);
}

// A plot's centre label offsets are ensured on the plot itself: a missing one is added as the
// new offset after those it holds, an offset it holds (moved, sized, unlocked) stays, and the
// offsets added are the ones it is then written with.
TEST(EasyProjectRecordTest, APlotEnsuresItsCentreLabelOffsetsOnItself) {
    struct Case {
        const char* what;
        KeyedList<SideLabelOffset> held;
        std::vector<std::string> written;
    };
    // Differs from the default offset {0, 0, 0, 1, true} in every field, so a held offset that was
    // overwritten cannot be missed.
    const SideLabelOffset moved{4, 5, 0.5, 2, false};
    // Missing keys are appended in the order area, name, dag. With "north" and "dag" held, only
    // "area" and "name" are added, behind them.
    const std::vector<Case> cases = {
        {"none held", {}, {"area", "name", "dag"}},
        {"the name moved", {{"name", moved}}, {"name", "area", "dag"}},
        {"another key first", {{"north", moved}, {"dag", moved}}, {"north", "dag", "area", "name"}},
        {"all held", {{"dag", moved}, {"area", moved}, {"name", moved}}, {"dag", "area", "name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EasyPlot plot;
        plot.labels = c.held;
        plot.ensureCentreLabelOffsets();
        // The second call must change nothing: keys that are already there are not added again.
        plot.ensureCentreLabelOffsets();
        std::vector<std::string> keys;
        for (const auto& [key, offset] : plot.labels) keys.push_back(key);
        EXPECT_EQ(keys, c.written);
        for (const auto& [key, offset] : c.held) EXPECT_EQ(*plot.label(key), offset) << key;
        for (const char* key : {"dag", "area", "name"}) {
            const bool wasHeld = std::any_of(c.held.begin(), c.held.end(),
                                             [&](const auto& entry) { return entry.first == key; });
            if (!wasHeld) {
                EXPECT_EQ(*plot.label(key), (SideLabelOffset{0, 0, 0, 1, true})) << key;
            }
        }
        // Writing neither sorts nor completes the labels further; the order on the plot is the
        // order in the record.
        EXPECT_EQ(keysOf(plot.toJson().at("labels")), c.written);
    }
}

TEST(EasyProjectRecordTest, PlotsFillTheirLabelsAndReadTheirOverrides) {
    // Four entries, the last of them a bare number. The first is nearly empty, the second holds a
    // bad or extreme value for almost every field, and the third is a road.
    const Json record = {{"plots",
                          {{{"points", {{{"x", 1}, {"y", 2}}, "corner", {{"x", 3}}}}},
                           {{"labels", {{"north", {{"ox", 2}}}, {"name", "bad"}}},
                            {"role", "ROAD"},
                            {"labelSize", 9},
                            {"showLabels", "yes"},
                            {"hideArea", true},
                            {"visible", 0},
                            {"labelsHidden", "true"},
                            {"segLabelOffsets", {{"0", nullptr}, {"1", {{"ox", 2}}}}},
                            {"sideAnnotation", {{"kind", "arrow"}}},
                            {"sideScale", {{"text", 5}}},
                            {"hatch", {{"opacity", 3}, {"spacingFt", -1}}}},
                           {{"role", "road"}, {"labelSize", -1}, {"circleData", "round"}},
                           7}}};
    const EasyProject project = loaded(record);
    const auto& plots = project.drawing.plots;
    // The number 7 is dropped, unlike an unreadable saved line, which is kept as an empty one.
    ASSERT_EQ(plots.size(), 3u);

    const EasyPlot& first = plots[0];
    // A point that cannot be read becomes {0, 0} and a missing coordinate 0. The point itself
    // stays, so the indexes of later corners and sides do not move.
    EXPECT_EQ(first.points, (std::vector<EasyPoint>{{1, 2}, {0, 0}, {3, 0}}));
    EXPECT_EQ(first.color, "#dc2626");
    ASSERT_EQ(first.labels.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(first.labels[i].first, kPlotLabelKeys[i]);
        EXPECT_EQ(first.labels[i].second, (SideLabelOffset{0, 0, 0, 1, true}));
    }
    EXPECT_FALSE(first.effectiveHatch().has_value());

    const EasyPlot& second = plots[1];
    // "name" keeps its place although its value was unusable and was replaced by a default offset.
    // "area" and "dag" were missing and are added after it.
    EXPECT_EQ(keysOf(second.toJson().at("labels")),
              (std::vector<std::string>{"north", "name", "area", "dag"}));
    EXPECT_EQ(second.label("north")->ox, 2.0);
    EXPECT_EQ(*second.label("name"), SideLabelOffset{});
    // The role is compared exactly, so "ROAD" does not make a road.
    EXPECT_FALSE(second.isRoad());
    // 9 is cut down to the upper limit of 3. The third plot's -1 is not raised to a lower limit
    // but leaves the size unset.
    EXPECT_EQ(second.labelSize, 3.0);
    // A flag is taken only from a real boolean. "yes" leaves this one unset, and for the same
    // reason the 0 given for visible does not hide the plot.
    EXPECT_FALSE(second.showLabels.has_value());
    EXPECT_EQ(second.hideArea, true);
    EXPECT_TRUE(second.visible);
    EXPECT_FALSE(second.labelsHidden);
    ASSERT_EQ(second.segLabelOffsets.size(), 2u);
    // A null offset is read as zero and keeps its key, so the list still has two entries.
    EXPECT_EQ(second.segLabelOffsets[0].second, (SegLabelOffset{0, 0}));
    EXPECT_EQ(second.segLabelOffsets[1].second, (SegLabelOffset{2, 0}));
    EXPECT_FALSE(second.sideAnnotation.has_value());
    // 5 is cut to 2, and the part the record does not give stays at 1.
    EXPECT_EQ(second.sideScale, (SideLabelScale{2.0, 1.0}));
    // The opacity 3 is cut to 1, while the negative spacing is replaced by the default 10. A
    // missing pattern is filled in, but a missing colour is left out.
    EXPECT_EQ(second.hatch,
              (Json{{"pattern", "diagonalUp"}, {"spacingFt", 10.0}, {"opacity", 1.0}}));

    const EasyPlot& road = plots[2];
    EXPECT_TRUE(road.isRoad());
    EXPECT_FALSE(road.labelSize.has_value());
    EXPECT_FALSE(road.circleData.has_value());
    // This road sets neither flag itself, so the role alone turns off its side labels and its
    // area.
    EXPECT_FALSE(road.showsSideLabels());
    EXPECT_FALSE(road.showsArea());
    // A road without a hatch of its own gets this solid one, whereas the plain first plot has
    // none.
    EXPECT_EQ(
        road.effectiveHatch(),
        (Json{{"pattern", "solid"}, {"color", "#94a3b8"}, {"spacingFt", 10.0}, {"opacity", 0.4}}));
}

TEST(EasyProjectRecordTest, TextsTakeTheTextFormOfAnyValue) {
    const Json record = {
        {"textObjects",
         {{{"text", 12}, {"x", 3}}, {{"text", 2.5}, {"color", nullptr}}, {{"text", 3.0}}}},
        {"markers", {{{"id", 7}}, {{"id", 100.0}}}},
        {"dimensions", {{{"kind", nullptr}, {"manualPlacement", "true"}, {"lane", 1.9}}}}};
    const EasyProject project = loaded(record);
    // Ids and texts accept numbers and take their text form, so a record with 12 in place of "12"
    // still loads.
    EXPECT_EQ(project.drawing.textObjects.at(0).text, "12");
    EXPECT_EQ(project.drawing.textObjects.at(0).x, 3.0);
    EXPECT_EQ(project.drawing.textObjects.at(0).fontSize, 20.0);
    EXPECT_EQ(project.drawing.textObjects.at(1).text, "2.5");
    // A null colour counts as missing and gives the default.
    EXPECT_EQ(project.drawing.textObjects.at(1).color, "#111827");
    EXPECT_EQ(project.drawing.markers.at(0).id, "7");
    EXPECT_EQ(project.drawing.markers.at(0).color, "#f59e0b");
    // A real number keeps its own text form: a whole one with its ".0", as the program writes
    // every real number outside JSON.
    EXPECT_EQ(project.drawing.textObjects.at(2).text, "3.0");
    EXPECT_EQ(project.drawing.markers.at(1).id, "100.0");
    const EasyDimension& dimension = project.drawing.dimensions.at(0);
    EXPECT_EQ(dimension.kind, "normal");
    // The text "true" is not a boolean, so the flag stays off instead of failing the load.
    EXPECT_FALSE(dimension.manualPlacement);
    EXPECT_EQ(dimension.lane, 1);
    EXPECT_FALSE(dimension.plotIdx.has_value());
    EXPECT_FALSE(dimension.vertexIndexes.has_value());
}

TEST(EasyProjectRecordTest, WrongKindsFailTheLoadAndLeaveTheProjectAsItWas) {
    // Each record has a value of the wrong kind where the reader does not fall back: a list or map
    // field holding something else, or text or a boolean where a number is due. In the second
    // record "plots" is valid and "savedLines" fails, so the new plots must not remain in the
    // project. In the last one the null offset is accepted and the 7 fails.
    const Json cases[] = {
        {{"plots", "none"}},
        {{"plots", Json::array()}, {"savedLines", {{"x", 1}}}},
        {{"textObjects", 5}},
        {{"dimensions", {{"a", 1}}}},
        {{"markers", true}},
        {{"textObjects", {{{"fontSize", "20"}}}}},
        {{"markers", {{{"x", "3"}}}}},
        {{"dimensions", {{{"vertexIndexes", {1, "2"}}}}}},
        {{"dimensions", {{{"lane", "1"}}}}},
        {{"plots", {{{"labels", {{"area", {{"ox", "1"}}}}}}}}},
        {{"plots", {{{"points", {{{"x", true}}}}}}}},
        {{"surveyPoints", {{{"px", "1"}}}}},
        {{"calibrationReference", {{"feet", "75"}}}},
        {{"settings", {{"visualScale", "big"}}}},
        {{"savedLines", {Json::array({{{"x", 1}, {"_lineDashSpacing", "2"}}})}}},
        {{"colorIdx", "4"}},
        {{"feetPerPixel", "2"}},
        {{"dpi", "600"}},
        {{"inchPerMile", "32"}},
        {{"activePdfScale", "2"}},
        {{"plots", {{{"segLabelOffsets", {{"0", nullptr}, {"2", 7}}}}}}},
    };
    for (const Json& record : cases) {
        SCOPED_TRACE(record.dump());
        // A full project for each record, so a list or value that was changed before the failure
        // shows in the comparison below.
        EasyProject project = fullProject();
        const Json before = easyProjectToJson(project, std::nullopt, kToday);
        EXPECT_THROW(loadEasyProjectJson(project, record), EasyFormatError);
        EXPECT_EQ(easyProjectToJson(project, std::nullopt, kToday), before);
    }
    EasyProject project;
    // The record as a whole must be a map; an empty list is refused as well.
    EXPECT_THROW(loadEasyProjectJson(project, Json::array()), EasyFormatError);
}

TEST(EasyProjectRecordTest, ProjectFactsMergeIntoTheModel) {
    EasyProject current = fullProject();
    // Nearly every entry is empty, out of range or of a mixed kind, to show which of the project's
    // present values survive and which give way.
    const Json record = {{"mapType", ""},
                         {"uploadedFileName", ""},
                         {"projectName", "দাগ ৫"},
                         {"dpiSource", ""},
                         {"activePdfScale", -2},
                         {"userPresets", {{{"name", "A"}}, "B", {{"name", 3}}}},
                         {"projectId", ""},
                         {"deviceUri", "content://x"},
                         {"settings", {{"showMap", false}, {"showNames", false}}},
                         {"background", {{"type", "geo"}}}};
    const EasyProject after = loaded(record, current);
    EXPECT_EQ(after.mapType, "pdf");
    // An empty file name falls back to the record's project name before the present file name is
    // kept.
    EXPECT_EQ(after.uploadedFileName, "দাগ ৫");
    // Unlike the map type, an empty dpi source is taken as it is.
    EXPECT_EQ(after.dpiSource, "");
    // The -2 is not usable, so the project's own scale of 2 stays.
    EXPECT_EQ(after.activePdfScale, 2.0);
    // A list replaces the earlier presets instead of adding to them. "B" is not a map and 3 is not
    // a name, so only "A" is left.
    ASSERT_EQ(after.userPresets.size(), 1u);
    EXPECT_EQ(after.userPresets[0].name, "A");
    // An empty id counts as none.
    EXPECT_FALSE(after.projectId.has_value());
    EXPECT_EQ(after.deviceUri, "content://x");
    EXPECT_FALSE(after.deviceFile.has_value());
    // The record's false for showMap is not taken over, while its false for showNames is. The area
    // units, which the record does not mention, keep their present value.
    EXPECT_TRUE(after.settings.showMap);
    EXPECT_FALSE(after.settings.showNames);
    EXPECT_EQ(after.settings.areaLabelUnits, (std::vector<std::string>{"katha"}));

    // A non-list leaves the presets; an empty name and project name leave the file name.
    const EasyProject kept = loaded(
        Json{{"userPresets", "none"}, {"uploadedFileName", 5}, {"projectName", ""}}, current);
    EXPECT_EQ(kept.userPresets.size(), 1u);
    EXPECT_EQ(kept.uploadedFileName, "Mouza Map.pdf");
}

TEST(EasyDrawingTest, DrawingMapHoldsTheHistoryKeysOnly) {
    EasyDrawing drawing = fullProject().drawing;
    // The scale and the calibration are not among the keys, so going back through the history
    // cannot undo a calibration.
    EXPECT_EQ(keysOf(drawing.toJson()),
              (std::vector<std::string>{"plots", "currentPoints", "savedLines", "savedLinesVisible",
                                        "textObjects", "dimensions", "markers", "surveyPoints",
                                        "surveyFrame", "colorIdx"}));
    // Empty lists are still written, but the survey points and the frame appear only when there
    // are any.
    EXPECT_EQ(keysOf(EasyDrawing{}.toJson()),
              (std::vector<std::string>{"plots", "currentPoints", "savedLines", "savedLinesVisible",
                                        "textObjects", "dimensions", "markers", "colorIdx"}));

    // Reading a history entry back replaces the lists but keeps the scale and calibration.
    const Json entry = drawing.toJson();
    EasyDrawing other;
    other.feetPerPixel = 2;
    other.calibrationReference = CalibrationReference{{1, 1}, {2, 2}, 3};
    other.readJson(entry);
    // The entry is written from the full drawing and read into another one, so equality covers
    // every key of the history form.
    EXPECT_EQ(other.toJson(), entry);
    EXPECT_EQ(other.feetPerPixel, 2.0);
    EXPECT_EQ(other.calibrationReference->feet, 3.0);
}

TEST(EasyDrawingTest, EmptyIgnoresSurveyFrameAndCalibration) {
    EasyDrawing drawing;
    drawing.surveyFrame = EasySurveyFrame{};
    drawing.calibrationReference = CalibrationReference{};
    // easyWorkspaceHasWork answers differently for a survey frame, which it counts as work, so the
    // two checks cannot stand in for each other.
    EXPECT_TRUE(drawing.isEmpty());
    drawing.markers.push_back(EasyMarker{});
    EXPECT_FALSE(drawing.isEmpty());
    // A second drawing, because the first is no longer empty. It shows that survey points count
    // although the frame does not.
    EasyDrawing points;
    points.surveyPoints.push_back(EasySurveyPoint{});
    EXPECT_FALSE(points.isEmpty());
}

TEST(EasyDrawingTest, SurveyFrameAndCalibrationReadWithDefaults) {
    // The origin 5 is not a point and gives {0, 0} instead of a failure, and the missing unit
    // becomes "foot".
    const auto frame = EasySurveyFrame::fromJson(Json{{"layout", "latLon"}, {"origin", 5}});
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->layout, "latLon");
    EXPECT_EQ(frame->unit, "foot");
    EXPECT_EQ(frame->origin, (EasyPoint{0, 0}));
    // A value that is not a map gives no frame at all, which differs from a map whose fields are
    // all missing.
    EXPECT_FALSE(EasySurveyFrame::fromJson(Json::array()).has_value());

    const auto reference = CalibrationReference::fromJson(Json{{"p2", {{"x", 4}, {"y", 5}}}});
    ASSERT_TRUE(reference.has_value());
    EXPECT_EQ(reference->p1, (EasyPoint{0, 0}));
    EXPECT_EQ(reference->p2, (EasyPoint{4, 5}));
    // A missing length reads as 0, so a reference that was read is not necessarily one that can be
    // divided by.
    EXPECT_EQ(reference->feet, 0.0);
    EXPECT_FALSE(CalibrationReference::fromJson(Json(3)).has_value());
}

TEST(EasyProjectNameTest, DropsOneKnownExtensionOrDatesTheName) {
    struct Case {
        const char* file;
        const char* name;
    };
    // Spaces around the name are trimmed and the extension is matched in either case. Only the
    // last extension goes, so "survey.qme.zip" keeps ".qme", and an unknown one such as ".txt"
    // stays. When nothing is left, as with ".png", the dated name is used.
    const Case cases[] = {
        {"Mouza.JPEG", "Mouza"},
        {"  plan 2.pdf", "plan 2"},
        {"survey.qme.zip", "survey.qme"},
        {"notes.txt", "notes.txt"},
        {"scan.Tiff", "scan"},
        {".png", "Primer Measure ১৫/১২/২০২৬"},
        {"", "Primer Measure ১৫/১২/২০২৬"},
        {"   .zip", "Primer Measure ১৫/১২/২০২৬"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(easyProjectNameFor(c.file, kToday), c.name);
    }
    // Day and month are written without a leading zero, which the two-digit date above could not
    // show.
    EXPECT_EQ(easyProjectNameFor("", QDate(2027, 1, 5)), "Primer Measure ৫/১/২০২৭");

    // The ZIP save writes the user's name instead.
    EasyProject project;
    project.uploadedFileName = "a.png";
    // A name that is passed in wins over the one from the file; without it the same project is
    // called "a".
    EXPECT_EQ(easyProjectToJson(project, std::string("খতিয়ান"), kToday).at("projectName"),
              "খতিয়ান");
    EXPECT_EQ(easyProjectToJson(project, std::nullopt, kToday).at("projectName"), "a");
}
