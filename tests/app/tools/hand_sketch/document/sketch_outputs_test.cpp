// The outputs' shared rules and the DXF text: file stems, the pending-drawing refusal, number
// and text forms, clipping, and the DXF's header, layers, entities and their values.
#include "tools/hand_sketch/document/sketch_outputs.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cmath>
#include <numbers>

#include "tests/app/tools/hand_sketch/document/sketch_test_shapes.h"
#include "tools/hand_sketch/document/sketch_dxf.h"
#include "tools/hand_sketch/document/sketch_layout.h"

using namespace quillmark::sketch;
using quillmark::sketch_testing::at;
using quillmark::sketch_testing::plotOf;

namespace {

// Even indexes hold group codes and odd ones their values. The text ends without a line break, so
// the split leaves no empty piece at the end.
std::vector<std::string> linesOf(const std::string& dxf) {
    std::vector<std::string> lines;
    for (const QString& line : QString::fromStdString(dxf).split(QStringLiteral("\r\n"))) {
        lines.push_back(line.toStdString());
    }
    return lines;
}

// The entities of a DXF text as (type, code -> value) records.
struct Entity {
    std::string type;
    std::vector<std::pair<std::string, std::string>> values;
    // Gives the first value stored under the code. A missing code gives an empty string too, so
    // the two cases cannot be told apart.
    std::string get(const std::string& code) const {
        for (const auto& [c, v] : values) {
            if (c == code) return v;
        }
        return {};
    }
};

// Reads code and value pairs from the ENTITIES name up to the next ENDSEC. Each code 0 opens a new
// record and the pairs after it belong to that record. The section's own name pair comes before
// any record and is dropped.
std::vector<Entity> entitiesOf(const std::string& dxf) {
    const auto lines = linesOf(dxf);
    std::vector<Entity> out;
    bool inEntities = false;
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& code = lines[i];
        const std::string& value = lines[i + 1];
        if (code == "2" && value == "ENTITIES") inEntities = true;
        if (!inEntities) continue;
        if (code == "0") {
            if (value == "ENDSEC") break;
            out.push_back({value, {}});
        } else if (!out.empty()) {
            out.back().values.emplace_back(code, value);
        }
    }
    return out;
}

// Group code 8 holds an entity's layer. The order of the file is kept, and the tests rely on it
// when they pick entities by index.
std::vector<Entity> onLayer(const std::vector<Entity>& all, const std::string& layer) {
    std::vector<Entity> out;
    for (const auto& e : all) {
        if (e.get("8") == layer) out.push_back(e);
    }
    return out;
}

}  // namespace

TEST(SketchExportStem, SafeCharactersAndDefaults) {
    // Spaces at the ends go first, then each forbidden character becomes a dash, so the space
    // after the colon stays.
    EXPECT_EQ(sketchExportStem("  Plot: A/B  "), "Plot- A-B");
    EXPECT_EQ(sketchExportStem("   "), "hand-sketch-digital-report");
    EXPECT_EQ(sketchExportStem("", "hand-sketch-project"), "hand-sketch-project");
    // Each of the nine characters gets its own dash; a run of them is not merged into one.
    EXPECT_EQ(sketchExportStem("<>:\"/\\|?*"), "---------");
    EXPECT_EQ(sketchExportStem("a\tb"), "a-b");
    EXPECT_EQ(sketchExportStem("দাগ ১২."), "দাগ ১২.");
}

TEST(PendingDrawing, CurveEditFirstThenDraft) {
    SketchDocument doc;
    EXPECT_FALSE(pendingDrawingMessage(doc, false));
    EXPECT_EQ(pendingDrawingMessage(doc, true), "আগে কার্ভ নিশ্চিত বা বাতিল করুন");
    doc.draft.push_back(at(1, 1));
    EXPECT_EQ(pendingDrawingMessage(doc, false), "আগে চলমান প্লট/লাইন সম্পন্ন বা বাতিল করুন");
    EXPECT_EQ(pendingDrawingMessage(doc, true), "আগে কার্ভ নিশ্চিত বা বাতিল করুন");
    SketchDocument pending;
    // A started point with an empty draft is enough to refuse the output.
    pending.pending = at(0, 0);
    EXPECT_TRUE(pendingDrawingMessage(pending, false));
}

TEST(SketchNumbers, ThreeDecimalsTrimmed) {
    struct Case {
        double value;
        const char* text;
    };
    // Three decimals are kept and zeros at the end removed. A half such as 2.0005 goes up, a small
    // negative value keeps its sign as "-0", and a huge value changes to exponent form.
    for (const Case c :
         {Case{12.5, "12.5"}, Case{3, "3"}, Case{0.12345, "0.123"}, Case{100, "100"},
          Case{0.0004, "0"}, Case{-0.0004, "-0"}, Case{1.23456, "1.235"}, Case{2.0005, "2.001"},
          Case{-20, "-20"}, Case{0.35, "0.35"}, Case{1e21, "1e+21"}}) {
        EXPECT_EQ(formatSketchNumber(c.value), c.text) << c.value;
    }
}

TEST(DxfEscape, CodePointsAndLineFeeds) {
    EXPECT_EQ(dxfEscapeText("দাগ ১"), "\\U+09A6\\U+09BE\\U+0997 \\U+09E7");
    // Each value takes one line of a DXF, so a line feed inside a text would shift all later
    // pairs; it becomes a space.
    EXPECT_EQ(dxfEscapeText("a\nb"), "a b");
    // The escape has room for four hex digits. The emoji lies beyond that range and is left out,
    // while the plain letter after it stays as it is.
    EXPECT_EQ(dxfEscapeText("é😀x"), "\\U+00E9x");
}

TEST(ClipSegment, PiecesInsideTheOutline) {
    // A U shape with a notch from x = 10 to 20 above y = 10. A level line at y = 20 crosses the
    // outline at 0, 10, 20 and 30, so it gives one piece in each arm and none in the notch.
    const std::vector<Vec2> u = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                 {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const auto pieces = clipSegmentToOutline({-5, 20}, {35, 20}, u);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(pieces[0].a.x, 0, 1e-9);
    EXPECT_NEAR(pieces[0].b.x, 10, 1e-9);
    EXPECT_NEAR(pieces[1].a.x, 20, 1e-9);
    EXPECT_NEAR(pieces[1].b.x, 30, 1e-9);
    EXPECT_TRUE(clipSegmentToOutline({-5, 40}, {35, 40}, u).empty());
}

TEST(SketchDxf, EmptySketchIsHeaderAndTrailer) {
    // Both sections are written even with nothing to draw, and no line break follows EOF.
    EXPECT_EQ(writeSketchDxf(SketchDocument{}),
              "0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$INSUNITS\r\n70\r\n2\r\n0\r\nENDSEC\r\n0\r\n"
              "SECTION\r\n2\r\nENTITIES\r\n0\r\nENDSEC\r\n0\r\nEOF");
    for (const auto& [unit, code] :
         std::vector<std::pair<std::string, std::string>>{{"inch", "1"}, {"meter", "6"}}) {
        SketchDocument doc;
        doc.unit = unit;
        // The eighth line is the value after $INSUNITS and its group code 70.
        EXPECT_EQ(linesOf(writeSketchDxf(doc))[7], code) << unit;
    }
}

TEST(SketchDxf, PlotsLayersLabelsAndCurves) {
    SketchDocument doc;
    SketchPlot hidden = plotOf({{0, 0}, {1, 0}, {0, 1}});
    hidden.visible = false;
    SketchPlot plot = plotOf({{10, 20}, {40, 20}, {40, 50}});
    plot.labels = {{0, "৩০"}, {1, "x"}};
    plot.curves = {{1, {6, 0}}};
    plot.hiddenEdges = {2};
    plot.showName = true;
    plot.dag = "১";
    doc.plots = {hidden, plot};
    const auto entities = entitiesOf(writeSketchDxf(doc));
    // A hidden plot writes nothing but still uses up its number, so the visible one is on PLOT_2.
    EXPECT_TRUE(onLayer(entities, "PLOT_1").empty());
    const auto boundary = onLayer(entities, "PLOT_2");
    // The straight side is 1 line, the curved one is split at 31 inner points into 32 lines, and
    // the hidden one adds none.
    ASSERT_EQ(boundary.size(), 1u + 32u);  // a straight edge, a curved one, a hidden one
    EXPECT_EQ(boundary[0].get("10"), "10");
    // Y is negated because it grows down the screen but up in a DXF.
    EXPECT_EQ(boundary[0].get("20"), "-20");
    EXPECT_EQ(boundary[0].get("11"), "40");
    EXPECT_EQ(boundary.back().get("21"), "-50");
    const auto labels = onLayer(entities, "LABEL");
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].get("1"), "\\U+09E9\\U+09E6");
    EXPECT_EQ(labels[0].get("40"), "9.75");
    // The curved side's label stands on the curve at one half, turned along the chord (90
    // degrees down the screen, written negated for the DXF's upward y axis).
    EXPECT_EQ(labels[1].get("10"), "43");
    // Half the offset of 6 moves the label from the chord's middle (40, 35) to (43, 35), and 35
    // down is written as -35.
    EXPECT_EQ(labels[1].get("20"), "-35");
    EXPECT_EQ(labels[1].get("50"), "-90");
    EXPECT_EQ(labels[2].get("1"), "\\U+09A6\\U+09BE\\U+0997 \\U+09E7");
    EXPECT_EQ(labels[2].get("40"), "11.25");
}

TEST(SketchDxf, TextAnglesFlipAndFollowTheAxis) {
    struct Case {
        double degrees;
        const char* written;
    };
    // A text that would read upside down is turned by half a circle, then the angle is negated for
    // the upward axis. So 120 becomes 300 and is written as -300, and -100 becomes 80 and is
    // written as -80. The angle 45 is only negated, and 0 is written without a sign.
    for (const Case c : {Case{120, "-300"}, Case{45, "-45"}, Case{-100, "-80"}, Case{0, "0"}}) {
        SketchDocument doc;
        SketchText text;
        text.text = "T";
        text.rotation = c.degrees;
        doc.texts.push_back(text);
        const auto entities = onLayer(entitiesOf(writeSketchDxf(doc)), "TEXT");
        ASSERT_EQ(entities.size(), 1u);
        EXPECT_EQ(entities[0].get("50"), c.written) << c.degrees;
    }
}

TEST(SketchDxf, HatchDimensionsLinesAndTexts) {
    SketchDocument doc;
    SketchPlot dots = plotOf({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    dots.hatch = SketchHatch{"dots", "#475569", 10, 0, "", ""};
    SketchPlot open = dots;
    // One hidden side opens the boundary, and an open plot gets no hatch, so HATCH_2 has to stay
    // empty.
    open.hiddenEdges = {0};
    doc.plots = {dots, open};
    // The expected number of dots comes from the same clipped geometry, so this test checks that
    // each dot is written once, not where the dots lie.
    const HatchGeometry geometry = dots.hatchGeometry(0, true);
    SketchLine line = SketchLine::make("L", {SketchVertex::make(0, 0), SketchVertex::make(0, -10)});
    line.text = "পথ";
    SketchLine hiddenLine = line;
    hiddenLine.visible = false;
    doc.lines = {hiddenLine, line};
    SketchDimension diagonal = SketchDimension::make("diagonal", {at(0, 0), at(10, 0)}, "10");
    diagonal.offset = 30;
    SketchDimension plain = SketchDimension::make("dimension", {at(0, 0), at(10, 0)}, "");
    plain.extensionLines = false;
    SketchDimension extended = SketchDimension::make("dimension", {at(0, 0), at(10, 0)}, "10");
    doc.dims = {diagonal, plain, extended};
    SketchText text;
    text.text = "  ";
    text.leader = Vec2{5, 5};
    doc.texts.push_back(text);
    SketchMark mark = SketchMark::make("tree", 20, 0, 0);
    doc.marks.push_back(mark);

    const auto entities = entitiesOf(writeSketchDxf(doc));
    const auto hatch = onLayer(entities, "HATCH_1");
    ASSERT_EQ(hatch.size(), geometry.dots.size());
    ASSERT_FALSE(hatch.empty());
    const double x1 = std::stod(hatch[0].get("10"));
    const double x2 = std::stod(hatch[0].get("11"));
    EXPECT_NEAR(x2 - x1, 0.8, 1e-3);
    EXPECT_EQ(hatch[0].get("20"), hatch[0].get("21"));
    EXPECT_TRUE(onLayer(entities, "HATCH_2").empty());
    EXPECT_TRUE(onLayer(entities, "LINE_1").empty());
    // Lines are numbered like plots: the hidden one uses up LINE_1 although nothing is written
    // there.
    EXPECT_EQ(onLayer(entities, "LINE_2").size(), 1u);

    const auto dim = onLayer(entities, "DIM");
    std::vector<std::string> types;
    for (const auto& e : dim) types.push_back(e.type);
    // Diagonal: its line and text; plain: only its offset line; extended: line, two extensions,
    // text.
    EXPECT_EQ(types,
              (std::vector<std::string>{"LINE", "TEXT", "LINE", "LINE", "LINE", "LINE", "TEXT"}));
    EXPECT_EQ(dim[0].get("20"), "0");  // the diagonal ignores its offset
    // The second dimension keeps the default offset of 28, which is written negated.
    EXPECT_EQ(dim[2].get("20"), "-28");
    EXPECT_EQ(dim[6].get("40"), "9.75");
    const auto texts = onLayer(entities, "TEXT");
    ASSERT_EQ(texts.size(), 1u);  // the leader; the blank text itself is left out
    EXPECT_EQ(texts[0].type, "LINE");
    for (const auto& e : entities) EXPECT_NE(e.get("8"), "MARK");
    // An entity on a layer missing from this list would make the sum smaller than the total.
    std::size_t total = 0;
    for (const char* layer : {"HATCH_1", "LINE_2", "LABEL", "DIM", "TEXT", "PLOT_1", "PLOT_2"}) {
        total += onLayer(entities, layer).size();
    }
    EXPECT_EQ(total, entities.size());  // nothing else, marks included
}
