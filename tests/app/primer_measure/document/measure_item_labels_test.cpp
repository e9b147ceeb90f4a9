// Item labels: colour texts, style resolution, the labels each item carries and what the painter
// records of them.

#include <cmath>
#include <numbers>

#include "painter_test_support.h"
#include "primer_measure/document/measure_label_sizes.h"
#include "primer_measure/document/measure_label_units.h"

namespace quillmark::primer {
namespace {

using namespace painter_testing;

constexpr double kPi = std::numbers::pi;

// Paints the document at `zoom` 1 and gives the records.
std::vector<PlacedLabel> paintLabels(const MeasureDocument& doc,
                                     std::function<void(MeasurePainterInputs&)> adjust = {}) {
    // The painter fills this list while it draws, so it has to exist before the inputs are made,
    // and it is complete once paintImage returns.
    std::vector<PlacedLabel> labels;
    MeasurePainterInputs in = inputsFor(doc, labels);
    // Runs after the default inputs are set and before painting, so a test can override any of
    // them; an empty function is skipped, as calling it would throw.
    if (adjust) adjust(in);
    paintImage(in);
    return labels;
}

// Gives pointers into the list passed in, in the order of the records. That list has to outlive
// the result and must not grow meanwhile, so callers keep it in a named variable.
std::vector<const PlacedLabel*> withPrefix(const std::vector<PlacedLabel>& labels,
                                           const std::string& prefix) {
    std::vector<const PlacedLabel*> out;
    for (const PlacedLabel& label : labels) {
        // Searching backwards from position 0 can match at the very start and nowhere else, so
        // "edge" finds "edge0" but not a key that has it further in.
        if (label.key.rfind(prefix, 0) == 0) out.push_back(&label);
    }
    return out;
}

TEST(MeasureItemLabels, ColourTextsFallBackToTheLabelRed) {
    EXPECT_EQ(parseHexColor(Json("nope")), QColor(0xDC, 0x26, 0x26));
    // Three digits are read as one number and not as the CSS short form: 0x0f0 is 0x0000F0, a dark
    // blue, where CSS would give green.
    EXPECT_EQ(parseHexColor(Json("#0f0")), QColor(0x00, 0x00, 0xF0));
    EXPECT_EQ(colorToHex(QColor(0xAB, 0x0C, 0xEF)), "#ab0cef");
}

TEST(MeasureItemLabels, StyleKeysAndValues) {
    // The drawing has separate colours for lines, texts and dimensions, but an item keeps a single
    // "color", so three settings keys lead to the same item key. A key with no special mapping,
    // such as "labelTextColor", stays as it is.
    for (const auto& [key, itemKey] :
         std::vector<std::pair<std::string, std::string>>{{"lineColor", "color"},
                                                          {"textColor", "color"},
                                                          {"dimensionColor", "color"},
                                                          {"fontHeightFt", "fontSizeFt"},
                                                          {"newLineStyle", "lineStyle"},
                                                          {"newLineDashSpacing", "dashSpacing"},
                                                          {"labelTextColor", "labelTextColor"}}) {
        EXPECT_EQ(itemStyleKey(key), itemKey);
    }
    const Json settings = {{"textColor", "#111111"}, {"labelBackground", true}};
    const MeasureItem own = item("text", {{0, 0}}, Json{{"color", "#222222"}});
    const MeasureItem nulled = item("text", {{0, 0}}, Json{{"color", nullptr}});
    EXPECT_EQ(*styleValue(own, settings, "textColor"), "#222222");
    // A null on the item counts as not set, so the lookup goes on to the drawing's setting.
    EXPECT_EQ(*styleValue(nulled, settings, "textColor"), "#111111");
    // The result is a pointer, and it is null when neither the item nor the drawing has the key,
    // so it has to be tested before it is read.
    EXPECT_EQ(styleValue(own, settings, "areaBackground"), nullptr);
}

TEST(MeasureItemLabels, OverrideLookup) {
    // Three stores that overlap on purpose: "area" is in the first two, and "edge0" has a native
    // entry that is a number, so the order of the lookup decides each answer.
    const Json data = {{"nativeLabels", {{"area", {{"ox", 1}}}, {"edge0", 5}}},
                       {"labels", {{"area", {{"ox", 2}}}, {"radius", {{"ox", 3}}}}},
                       {"segLabelOffsets", {{"0", {{"ox", 4}}}}}};
    const MeasureItem plot = item("plot", {{0, 0}}, data);
    // "nativeLabels" is asked before "labels", so ox is 1 and not 2. The last argument is the side
    // number, or -1 for a label that belongs to no side.
    EXPECT_EQ(labelOverride(plot, "area", -1)->at("ox"), 1);
    EXPECT_EQ(labelOverride(plot, "radius", -1)->at("ox"), 3);
    // An entry that is not a map is passed over instead of ending the search, so side 0 gets its
    // offset from "segLabelOffsets", whose keys are bare side numbers.
    EXPECT_EQ(labelOverride(plot, "edge0", 0)->at("ox"), 4);  // native entry is no map
    EXPECT_EQ(labelOverride(plot, "edge1", 1), nullptr);
}

TEST(MeasureItemLabels, StyleResolutionByCategory) {
    Json settings = normalizeDrawingSettings(std::nullopt);
    // This setting boxes the side labels but not the "dimension" category, although its name
    // suggests the latter; the first and last cases below pin that down.
    settings["dimensionBackground"] = true;
    const QColor given(9, 9, 9);
    const MeasureItem plain = item("plot", {{0, 0}});
    struct Case {
        const char* name;
        bool background;
        bool halo;
        QColor text;
    };
    // Box and halo exclude each other: "edge0" is boxed and so has no halo, while "area" and
    // "text" have the halo instead. "dimension" has neither by default and takes its own blue.
    for (const Case& c : {Case{"edge0", true, false, QColor(0x11, 0x18, 0x27)},
                          Case{"area", false, true, QColor(0x11, 0x18, 0x27)},
                          Case{"text", false, true, QColor(0x11, 0x18, 0x27)},
                          Case{"dimension", false, false, QColor(0x25, 0x63, 0xeb)}}) {
        SCOPED_TRACE(c.name);
        // The side number is -1 even for "edge0", so it is the name that picks the category; the
        // number serves to find a side's override.
        const LabelStyle style = resolveLabelStyle(settings, plain, c.name, given, -1);
        EXPECT_EQ(style.background, c.background);
        EXPECT_EQ(style.halo, c.halo);
        EXPECT_EQ(style.textColor, c.text);
        EXPECT_EQ(style.backgroundColor, QColor(Qt::white));
    }
    // The label's override beats the item, the item beats the drawing; an unreadable colour
    // falls back to the given one.
    const MeasureItem styled = item(
        "plot", {{0, 0}},
        Json{{"labelBackground", false},
             {"labelTextColor", "nope"},
             {"segLabelOffsets", {{"2", {{"background", true}, {"backgroundColor", "#00ff00"}}}}},
             {"nativeLabels", {{"dimension", {{"stroke", true}}}}}});
    // Side 1 has no override, so the item's false beats the drawing's true.
    EXPECT_FALSE(resolveLabelStyle(settings, styled, "edge1", given, 1).background);
    // The given colour (9, 9, 9) is the fallback here, not the label red that parseHexColor gives
    // for the same text.
    EXPECT_EQ(resolveLabelStyle(settings, styled, "edge1", given, 1).textColor, given);
    const LabelStyle side2 = resolveLabelStyle(settings, styled, "edge2", given, 2);
    EXPECT_TRUE(side2.background);
    EXPECT_EQ(side2.backgroundColor, QColor(0, 255, 0));
    // The stroke in the label's own entry turns on the halo, which the drawing's settings leave
    // off for dimensions.
    EXPECT_TRUE(resolveLabelStyle(settings, styled, "dimension", given, -1).halo);
    // The factor is a share of the font size: at size 10 the default makes a halo of 0.8, and
    // "medium" one of 1.2.
    EXPECT_DOUBLE_EQ(haloFactor(settings), 0.08);
    settings["haloWidth"] = "medium";
    EXPECT_DOUBLE_EQ(haloFactor(settings), 0.12);
}

TEST(MeasureItemLabels, InsideLabelsOfAPlotSitInsideWhicheverWayItWasDrawn) {
    for (bool clockwise : {false, true}) {
        for (const char* placement : {"inside", "outside"}) {
            SCOPED_TRACE(::testing::Message() << "clockwise " << clockwise << " " << placement);
            MeasureDocument doc = smallDrawing();
            doc.drawingStyle["segLabelPos"] = placement;
            MeasureItem plot = square(50, 50, 100);
            // Reversing the points flips the normal of each side. A label moved along the raw
            // normal would then land on the wrong side, so the winding has to be taken into
            // account.
            if (clockwise) std::reverse(plot.points.begin(), plot.points.end());
            doc.items.push_back(plot);
            const auto labels = paintLabels(doc);
            const auto sides = withPrefix(labels, "edge");
            ASSERT_EQ(sides.size(), 4u);
            for (const PlacedLabel* label : sides) {
                const QRectF square(50, 50, 100, 100);
                EXPECT_EQ(square.contains(label->anchor), std::string(placement) == "inside")
                    << label->key;
                // The number after the four letters of "edge" has to agree with the side index
                // recorded for the same label.
                EXPECT_EQ(label->sideIndex, std::stoi(label->key.substr(4)));
                // A side of 100 pixels reads as 100 ft, which holds at one foot per pixel.
                EXPECT_EQ(label->text.toStdString(), formatSideLengthLabel(doc.drawingStyle, 100));
            }
        }
    }
}

TEST(MeasureItemLabels, StraightLineHasOneLabelMovedAlongItsNormal) {
    struct Case {
        const char* placement;
        double sign;
    };
    // An open line encloses nothing, so "inside" simply means along the normal and "outside"
    // against it.
    for (const Case& c : {Case{"inside", 1}, Case{"outside", -1}, Case{"middle", 0}}) {
        SCOPED_TRACE(c.placement);
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["segLabelPos"] = c.placement;
        doc.items.push_back(item("line", {{0, 100}, {100, 100}}));
        const auto labels = paintLabels(doc);
        const auto sides = withPrefix(labels, "edge");
        // Two points make one side; a closing side back to the start, as a plot has, would give a
        // second label.
        ASSERT_EQ(sides.size(), 1u);
        // d = (100, 0), normal (-d.y, d.x) / |d| = (0, 1).
        EXPECT_DOUBLE_EQ(sides[0]->anchor.x(), 50);
        // The shift is 1.4 times the font size. At size 10 the label would stand at y 114 for
        // inside, 86 for outside and 100 for middle.
        EXPECT_NEAR(sides[0]->anchor.y(), 100 + c.sign * 1.4 * sides[0]->fontSize, 1e-9);
        EXPECT_DOUBLE_EQ(sides[0]->angle, 0);
    }
}

TEST(MeasureItemLabels, SideLabelsLeftOutByHiddenEdgesOverridesAndDimensions) {
    MeasureDocument doc = smallDrawing();
    // Each side tests another rule: side 1 is hidden by the item's list, side 2 by its own
    // override, and side 3 stays but is moved by its offset. Side 0 is left to the dimension
    // below.
    Json data = {{"hiddenEdges", {1}},
                 {"segLabelOffsets", {{"2", {{"hidden", true}}}, {"3", {{"ox", 5}, {"oy", -3}}}}}};
    doc.items.push_back(square(50, 50, 100, data));
    // A dimension drawn backwards along side 0 covers it.
    doc.items.push_back(item("dimension", {{150, 50}, {50, 50}}));
    const auto labels = paintLabels(doc);
    EXPECT_EQ(findLabel(labels, 0, "edge0"), nullptr);
    EXPECT_EQ(findLabel(labels, 0, "edge1"), nullptr);
    EXPECT_EQ(findLabel(labels, 0, "edge2"), nullptr);
    const PlacedLabel* moved = findLabel(labels, 0, "edge3");
    ASSERT_NE(moved, nullptr);
    // Side 3 runs from (50, 150) to (50, 50), its middle placement at the midpoint.
    EXPECT_DOUBLE_EQ(moved->anchor.x(), 55);
    // The midpoint (50, 100) plus the offset (5, -3) gives (55, 97); the offset is added in map
    // pixels.
    EXPECT_DOUBLE_EQ(moved->anchor.y(), 97);
}

TEST(MeasureItemLabels, LabelsStandUpright) {
    struct Case {
        double angleDeg;
        double rotDeg;
        double drawnDeg;
    };
    // The line's angle and the label's own rotation are added first, and a sum past a quarter turn
    // gets another 180 degrees: 100 becomes 280 and -100 becomes 80, while exactly 90 stays. The
    // result is not reduced, so 0 + 180 is recorded as 360 and not as 0.
    for (const Case& c : {Case{100, 0, 280}, Case{90, 0, 90}, Case{-100, 0, 80}, Case{0, 180, 360},
                          Case{30, 0, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.angleDeg << " + " << c.rotDeg);
        MeasureDocument doc = smallDrawing();
        // The stored rotation is in degrees, whereas drawLabel takes its angle in radians, hence
        // the conversion in the call below.
        doc.items.push_back(item("line", {{0, 0}, {10, 0}},
                                 Json{{"nativeLabels", {{"edge0", {{"rot", c.rotDeg}}}}}}));
        std::vector<PlacedLabel> labels;
        MeasurePainter painter(inputsFor(doc, labels));
        QImage image(50, 50, QImage::Format_ARGB32);
        QPainter canvas(&image);
        painter.drawLabel(canvas, {20, 20}, "x", Qt::black, 0, "edge0", 0, std::nullopt,
                          c.angleDeg * kPi / 180);
        canvas.end();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_NEAR(labels[0].angle, c.drawnDeg * kPi / 180, 1e-12);
    }
}

TEST(MeasureItemLabels, BoxOrHaloAndTheRecordedBox) {
    struct Case {
        bool labelBackground;
        const char* haloWidth;
        bool background;
        double halo;  // of the size
        double widthPad;
        double heightPad;
        double corner;
    };
    // The pads and the corner are shares of the font size and depend on whether there is a box;
    // the halo width changes neither. With a box, "thin" has no effect and the halo is 0.
    for (const Case& c : {Case{true, "thin", true, 0, 0.3, 0.04, 0.2},
                          Case{false, "thin", false, 0.08, 0.2, 0.08, 0.12},
                          Case{false, "medium", false, 0.12, 0.2, 0.08, 0.12}}) {
        SCOPED_TRACE(::testing::Message() << c.labelBackground << c.haloWidth);
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["labelBackground"] = c.labelBackground;
        doc.drawingStyle["haloWidth"] = c.haloWidth;
        doc.items.push_back(item("line", {{0, 0}, {10, 0}}));
        std::vector<PlacedLabel> labels;
        MeasurePainterInputs in = inputsFor(doc, labels);
        // A zoom other than 1 tells screen pixels from map pixels: 4 screen pixels are 2 map
        // pixels here, so the bounds grow by 2 on each side and by 4 in width.
        in.zoom = 2;
        MeasurePainter painter(in);
        QImage image(50, 50, QImage::Format_ARGB32);
        QPainter canvas(&image);
        painter.drawLabel(canvas, {20, 20}, "১২\n৩৪", Qt::black, 0, "edge0", 0, 10.0);
        canvas.end();
        ASSERT_EQ(labels.size(), 1u);
        const PlacedLabel& l = labels[0];
        EXPECT_EQ(l.background, c.background);
        EXPECT_DOUBLE_EQ(l.haloWidth, c.halo * 10);
        EXPECT_DOUBLE_EQ(l.cornerRadius, c.corner * 10);
        // The box has to hold the wider of the two lines, whichever that is in the font at hand.
        const double textWidth = std::max(measureTextWidth("১২", 10), measureTextWidth("৩৪", 10));
        EXPECT_NEAR(l.boxSize.width(), textWidth + c.widthPad * 10, 1e-9);
        // Two lines of 1.1 times size 10 make 22; the pad adds 0.4 with a box and 0.8 with a halo.
        EXPECT_NEAR(l.boxSize.height(), 2 * 1.1 * 10 + c.heightPad * 10, 1e-9);
        // Bounds grown by 4 screen pixels (2 map pixels at zoom 2).
        EXPECT_NEAR(l.bounds.width(), l.boxSize.width() + 4, 1e-9);
        EXPECT_NEAR(l.bounds.center().x(), 20, 1e-9);
    }
}

TEST(MeasureItemLabels, DimensionTextsNeverBoxedAndHaloOnlyWhenStroked) {
    for (bool stroke : {false, true}) {
        MeasureDocument doc = smallDrawing();
        // Switched on so that the missing box below is shown to come from the dimension category
        // and not from the setting being off.
        doc.drawingStyle["dimensionBackground"] = true;
        doc.drawingStyle["dimensionTextStroke"] = stroke;
        doc.items.push_back(item("line", {{0, 0}, {10, 0}}));
        std::vector<PlacedLabel> labels;
        MeasurePainter painter(inputsFor(doc, labels));
        QImage image(50, 50, QImage::Format_ARGB32);
        QPainter canvas(&image);
        // The last argument names the style category apart from the key. The label is drawn as a
        // dimension but is still recorded as "edge0", so it can be found again under its side.
        painter.drawLabel(canvas, {20, 20}, "৫", Qt::black, 0, "edge0", 0, 10.0, 0, "dimension");
        canvas.end();
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_FALSE(labels[0].background);
        EXPECT_DOUBLE_EQ(labels[0].haloWidth, stroke ? 0.8 : 0);
        EXPECT_EQ(labels[0].key, "edge0");
        EXPECT_EQ(labels[0].textColor, QColor(0x25, 0x63, 0xeb));
    }
}

TEST(MeasureItemLabels, SelectedLabelFreeAndItemlessLabels) {
    MeasureDocument doc = smallDrawing();
    doc.items.push_back(square(20, 20, 60, Json{{"dagNo", 7}}));
    doc.items.push_back(square(110, 110, 60, Json{{"dagNo", 8}}));
    // Three rules in one painting: item 1 is selected, item 0 is to have no labels, and the
    // marquee draws a caption that belongs to no item.
    auto labels = paintLabels(doc, [](MeasurePainterInputs& in) {
        in.selectedItems = {1};
        in.labelFreeItem = 0;
        in.marqueeRect = QRectF(10, 10, 50, 50);
    });
    for (const PlacedLabel& label : labels) {
        EXPECT_EQ(label.itemIndex, 1);  // neither item 0 nor the marquee caption
        // The selection colour takes the place of the label's own text colour on each label of the
        // selected item.
        EXPECT_EQ(label.textColor, QColor(0x00, 0xBC, 0xD4));
    }
    // The loop above would also pass on an empty list, so this makes sure that item 1 did record a
    // label.
    EXPECT_NE(findLabel(labels, 1, "area"), nullptr);
}

TEST(MeasureItemLabels, ItemlessLabelsSitOnAWhiteBox) {
    MeasureDocument doc = smallDrawing();
    std::vector<PlacedLabel> labels;
    MeasurePainter painter(inputsFor(doc, labels));
    QImage image(100, 100, QImage::Format_ARGB32);
    // A black ground lets the box's opacity be read from one pixel: white at 0.92 gives about 235.
    image.fill(Qt::black);
    QPainter canvas(&image);
    // Item index -1 marks a label without an item, which is drawn but not recorded. At size 30 one
    // line with its pad is 34.2 high, so the box starts at about y 32.9 and the pixel read at y 33
    // lies just inside it.
    painter.drawLabel(canvas, {50, 50}, "—", Qt::red, -1, "placement", -1, 30.0);
    canvas.end();
    EXPECT_TRUE(labels.empty());
    // Above the text inside the box: white at 0.92 over black, no halo.
    EXPECT_TRUE(near(pixel(image, 50, 33), blend(Qt::black, Qt::white, 0.92), 2));
}

TEST(MeasureItemLabels, CentreLabelLines) {
    const std::string area = "AREA";
    struct Case {
        Json data;
        bool showNames;
        std::vector<std::string> lines;  // "AREA" stands for the area text
    };
    // The lines come in a fixed order: number, area, name. An empty number gives no line, a road
    // or "hideAll" drops everything, and a road whose "hideArea" is explicitly false gets its area
    // back.
    for (const Case& c : {Case{Json{{"dagNo", 12}}, false, {"দাগ 12", area}},
                          Case{Json{{"dagNo", ""}}, false, {area}},
                          Case{Json{{"dagNo", 12}, {"name", "ক"}}, true, {"দাগ 12", area, "ক"}},
                          Case{Json{{"dagNo", 12}, {"role", "road"}}, true, {}},
                          Case{Json{{"dagNo", 3}, {"hideAll", true}}, true, {}},
                          Case{Json{{"role", "road"}, {"hideArea", false}}, false, {area}}}) {
        SCOPED_TRACE(c.data.dump());
        MeasureDocument doc = smallDrawing();
        doc.drawingStyle["showNames"] = c.showNames;
        const MeasureItem plot = square(0, 0, 10, c.data);
        std::vector<std::string> expected = c.lines;
        for (std::string& line : expected) {
            // The placeholder is replaced once the drawing's style is known, as the wording of the
            // area depends on it; 100 is the 10 by 10 square at one foot per pixel.
            if (line == area) line = formatAreaLabel(doc.drawingStyle, 100);
        }
        EXPECT_EQ(centreLabelLines(doc, plot), expected);
        // Without lines there is no label at all, rather than one with an empty text.
        EXPECT_EQ(centreLabel(doc, plot).has_value(), !expected.empty());
    }
}

TEST(MeasureItemLabels, CentreLabelRecordAtTheMeanOfThePoints) {
    MeasureDocument doc = smallDrawing();
    // With the area text off the number is the sole line, yet the record keeps the key "area",
    // which names the centre label as a whole.
    doc.drawingStyle["showArea"] = false;
    doc.items.push_back(item("plot", {{0, 0}, {90, 0}, {0, 90}}, Json{{"dagNo", 5}}));
    const auto labels = paintLabels(doc);
    const PlacedLabel* centre = findLabel(labels, 0, "area");
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->text, QString::fromStdString("দাগ 5"));
    // (0 + 90 + 0) / 3 = 30 on each axis.
    EXPECT_DOUBLE_EQ(centre->anchor.x(), 30);
    EXPECT_DOUBLE_EQ(centre->anchor.y(), 30);
    EXPECT_DOUBLE_EQ(centre->angle, 0);
}

TEST(MeasureItemLabels, DiagonalsAnglesAndRadius) {
    MeasureDocument doc = smallDrawing();
    doc.feetPerPixel = 0.5;
    doc.drawingStyle["showDiag"] = true;
    doc.drawingStyle["showAnglesAlways"] = true;
    doc.items.push_back(square(0, 0, 100));
    doc.items.push_back(item("circle", {{200, 200}},
                             Json{{"circleData", {{"cx", 200}, {"cy", 200}, {"radiusPx", 40}}}}));
    const auto labels = paintLabels(doc);

    // Named after the corner it runs to: from corner 0 at (0, 0) to corner 2 at (100, 100), hence
    // the middle (50, 50) and the angle of 45 degrees. The square's other diagonal gets no label.
    const PlacedLabel* diag = findLabel(labels, 0, "diag2");
    ASSERT_NE(diag, nullptr);
    EXPECT_EQ(diag->anchor, QPointF(50, 50));
    EXPECT_DOUBLE_EQ(diag->angle, kPi / 4);
    // The length is about 141.4 pixels, which is 70.7 ft at half a foot per pixel.
    EXPECT_EQ(diag->text.toStdString(),
              formatSideLengthLabel(doc.drawingStyle, std::hypot(100, 100) * 0.5));
    EXPECT_EQ(withPrefix(labels, "diag").size(), 1u);

    const auto angles = withPrefix(labels, "angle");
    ASSERT_EQ(angles.size(), 4u);
    EXPECT_EQ(angles[0]->text, QString::fromStdString("৯০.০°"));
    // Moved towards the mean (50, 50) by 2 × 8 ft / 0.5 = 32 pixels.
    EXPECT_NEAR(angles[0]->anchor.x(), 32 / std::sqrt(2.0), 1e-9);
    // The way to the mean is diagonal, so the 32 pixels split evenly into about 22.6 on each axis.
    EXPECT_NEAR(angles[0]->anchor.y(), 32 / std::sqrt(2.0), 1e-9);

    const PlacedLabel* radius = findLabel(labels, 1, "radius");
    ASSERT_NE(radius, nullptr);
    // The label stands at the right end of the radius, 200 + 40 = 240, and its text gives 40
    // pixels as 20 ft.
    EXPECT_EQ(radius->anchor, QPointF(240, 200));
    EXPECT_EQ(radius->text.toStdString(), "r " + formatSideLengthLabel(doc.drawingStyle, 20));
    EXPECT_EQ(withPrefix(labels, "edge").size(), 4u);  // the square's; a circle has none
}

TEST(MeasureItemLabels, AngleLabelSkippedWhereANeighbourCoincides) {
    MeasureDocument doc = smallDrawing();
    // Corners 0 and 1 coincide, so each has a neighbour at distance zero and no direction to
    // measure an angle from. The other two keep their own numbers, as the keys name corners and do
    // not count labels.
    const MeasureItem plot = item("plot", {{0, 0}, {0, 0}, {100, 0}, {0, 100}});
    const auto angles = vertexAngleLabels(doc, plot);
    std::vector<std::string> keys;
    for (const LabelRequest& label : angles) keys.push_back(label.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"angle2", "angle3"}));
}

TEST(MeasureItemLabels, TextItemsUseTheirOwnColourAndSize) {
    MeasureDocument doc = smallDrawing();
    doc.feetPerPixel = 2;
    doc.items.push_back(item("text", {{40, 60}}, Json{{"text", "উত্তর"}, {"fontSizeFt", 20}}));
    doc.items.push_back(item("text", {{10, 10}}, Json{{"color", "#00ff00"}}));
    const auto labels = paintLabels(doc);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].key, "text");
    EXPECT_EQ(labels[0].anchor, QPointF(40, 60));
    // 20 ft at 2 ft per pixel gives 10 pixels; the second text has no size of its own and comes to
    // 4, from a default of 8 ft.
    EXPECT_DOUBLE_EQ(labels[0].fontSize, 10);
    EXPECT_EQ(labels[0].textColor, QColor(0x11, 0x18, 0x27));
    // A text item without a text is still recorded, with an empty string, so each of the two items
    // has its record.
    EXPECT_EQ(labels[1].text, QString());
    EXPECT_EQ(labels[1].textColor, QColor(0, 255, 0));
    EXPECT_DOUBLE_EQ(labels[1].fontSize, 4);
}

}  // namespace
}  // namespace quillmark::primer
