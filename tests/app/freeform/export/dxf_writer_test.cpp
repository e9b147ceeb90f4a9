// The AutoCAD DXF text itself: header variables, what is skipped, colours, escapes and numbers.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "cad/cad_text.h"
#include "freeform/export/autocad_export_drawing.h"
#include "tests/support/golden_file.h"

namespace quillmark::testing {
namespace {

using freeform::AutocadExportDrawing;
using Pairs = std::vector<std::pair<int, std::string>>;

// Turns the written bytes back into DXF's pairs of a code line and a value line, so that tests can
// look values up without depending on the file's layout. Both LF and CR LF line ends are accepted.
Pairs pairsOf(const AutocadExportDrawing& drawing) {
    const auto bytes = drawing.toDxf();
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Takes only lines that end in a line feed. If the file ended without one, start would stop
    // short of the text size and the check below would fail.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    EXPECT_EQ(start, text.size()) << "the file ends with a line end";
    // An odd number of lines would mean that a code has lost its value, shifting every pair after
    // it.
    EXPECT_EQ(lines.size() % 2, 0u);
    Pairs pairs;
    // std::stoi throws when a code line is not a number, which ends the test at once.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2)
        pairs.emplace_back(std::stoi(lines[i]), lines[i + 1]);
    return pairs;
}

// The pairs of every entity of `type`, each from its 0 pair up to the next one.
std::vector<Pairs> entities(const Pairs& pairs, const std::string& type) {
    std::vector<Pairs> out;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        // Both code and value must match, so a text whose content happens to be a type name is not
        // taken for an entity.
        if (pairs[i] != std::pair<int, std::string>{0, type}) continue;
        Pairs one;
        // Code 0 starts the next entity, so the pairs between two zeros belong to this one. The
        // opening 0 pair itself is left out.
        for (std::size_t k = i + 1; k < pairs.size() && pairs[k].first != 0; ++k)
            one.push_back(pairs[k]);
        out.push_back(one);
    }
    return out;
}

// Returns the values of one code in file order. An empty result means that the entity lacks the
// code, and several values mean that it is repeated, as with the vertices of a polyline.
std::vector<std::string> valuesOf(const Pairs& entity, int code) {
    std::vector<std::string> out;
    for (const auto& [c, v] : entity) {
        if (c == code) out.push_back(v);
    }
    return out;
}

// A header variable is a pair with code 9 holding its name, followed by its value. Only the first
// value is returned, and the marker for a missing name makes the comparison fail with a readable
// message.
std::string headerValue(const Pairs& pairs, const std::string& name) {
    for (std::size_t i = 0; i + 1 < pairs.size(); ++i) {
        if (pairs[i] == std::pair<int, std::string>{9, name}) return pairs[i + 1].second;
    }
    return "<missing>";
}

TEST(AutocadDxf, HeaderFollowsTheTextHeight) {
    struct Case {
        double height;
        std::string textSize;
        std::string pointSize;
    };
    // The point size is half the text size: 0.8888888888 gives 0.4444444444. A height that is not
    // a number or is negative falls back to 2.0, and so to a point size of 1.0.
    const Case cases[] = {
        // The header's reals in the AutoCAD writer's own form.
        {0.8888888888, "0.8888888888", "0.4444444444"},
        {std::nan(""), "2.0", "1.0"},
        {-1, "2.0", "1.0"}};
    for (const Case& c : cases) {
        AutocadExportDrawing drawing;
        drawing.textHeight = c.height;
        const Pairs pairs = pairsOf(drawing);
        EXPECT_EQ(headerValue(pairs, "$TEXTSIZE"), c.textSize);
        EXPECT_EQ(headerValue(pairs, "$PDSIZE"), c.pointSize);
        EXPECT_EQ(headerValue(pairs, "$PDMODE"), "3");
        EXPECT_EQ(headerValue(pairs, "$LUNITS"), "2");
        EXPECT_EQ(headerValue(pairs, "$LUPREC"), "4");
        EXPECT_EQ(headerValue(pairs, "$INSUNITS"), "2");
        // Nothing may follow the end marker.
        EXPECT_EQ(pairs.back(), (std::pair<int, std::string>{0, "EOF"}));
        // The layer table lists the eight layers with their colours, used or not.
        const std::vector<std::pair<std::string, std::string>> wanted = {
            {"MAIN_PLOT", "1"},  {"SUBPLOTS", "3"}, {"ROADS", "8"}, {"DIMENSIONS", "5"},
            {"LABELS", "7"},     {"CAD_LINES", "6"}, {"TEXT", "4"}, {"POINTS", "2"}};
        std::vector<std::pair<std::string, std::string>> layers;
        for (const Pairs& layer : entities(pairs, "LAYER")) {
            const auto names = valuesOf(layer, 2);
            const auto colours = valuesOf(layer, 62);
            // Only records with exactly one name and one colour are compared, and DXF's standard
            // layer 0 is passed over, since the list above holds just the drawing's own layers.
            if (names.size() == 1 && colours.size() == 1 && names[0] != "0")
                layers.emplace_back(names[0], colours[0]);
        }
        EXPECT_EQ(layers, wanted);
    }
}

TEST(AutocadDxf, TheEntitiesTextOfAnEmptyDrawingIsOneEmptySection) {
    EXPECT_EQ(freeform::writeDxfEntities(AutocadExportDrawing{}),
              "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    // A lone text: its header, then the text's own pairs, LF after each line.
    AutocadExportDrawing one;
    // The colour appears twice in the output: as the nearest palette index under code 62, and in
    // full under 420, where 0xEF4444 is 15680580 in decimal. The position is also written twice,
    // under 10/20 and again under 11/21 as the alignment point.
    one.texts.push_back({"LABELS", "a", {1, 2}, 0.5, 0, freeform::TextAlign::left, 0xEF4444u});
    EXPECT_EQ(freeform::writeDxfEntities(one),
              "0\nSECTION\n2\nENTITIES\n"
              "0\nTEXT\n100\nAcDbEntity\n8\nLABELS\n62\n" +
                  std::to_string(cad::nearestAciColour(0xEF4444)) +
                  "\n420\n15680580\n100\nAcDbText\n"
                  "10\n1\n20\n2\n30\n0\n40\n0.5\n1\na\n7\nQUILLMARK_UNICODE\n72\n0\n"
                  "11\n1\n21\n2\n31\n0\n100\nAcDbText\n73\n2\n"
                  "0\nENDSEC\n0\nEOF\n");
}

TEST(AutocadDxf, EntitiesSkippedColouredAndEscaped) {
    AutocadExportDrawing drawing;
    // One vertex only, to be skipped on writing.
    drawing.polylines.push_back({"MAIN_PLOT", {{{1, 1}, 0}}, true, std::nullopt});
    // The second bulge is not a number. It must be left out without losing the vertex or the
    // polyline.
    drawing.polylines.push_back(
        {"SUBPLOTS", {{{0, 0}, -0.5}, {{10, 0}, std::nan("")}}, true, std::nullopt});
    // The end's y is so small that it rounds to zero, which must be written as 0 and not as -0.
    drawing.lines.push_back({"CAD_LINES", {0, 0}, {1.5, -0.0000001}, 0xEF4444u});
    drawing.triangles.push_back({"DIMENSIONS", {{{0, 0}, {1, 0}, {0, 1}}}, 0x0F172Au});
    // Only white space, so nothing is left once the text is cleaned.
    drawing.texts.push_back(
        {"TEXT", " \r\n\t ", {0, 0}, 1, 0, freeform::TextAlign::center, std::nullopt});
    // Has content but a height of 0, which also keeps it out of the file.
    drawing.texts.push_back(
        {"TEXT", "flat", {0, 0}, 0, 0, freeform::TextAlign::center, std::nullopt});
    drawing.texts.push_back(
        {"LABELS", "মূল\nজমি", {2, 3}, 1.5, 0, freeform::TextAlign::right, std::nullopt});
    drawing.texts.push_back(
        {"LABELS", "x", {2, 3}, 1.5, 30, freeform::TextAlign::left, std::nullopt});
    drawing.points.push_back({"POINTS", {4, 5}, 12.25});
    const Pairs pairs = pairsOf(drawing);

    const auto polylines = entities(pairs, "LWPOLYLINE");
    ASSERT_EQ(polylines.size(), 1u) << "a single vertex makes no polyline";
    EXPECT_EQ(valuesOf(polylines[0], 8), (std::vector<std::string>{"SUBPLOTS"}));
    EXPECT_EQ(valuesOf(polylines[0], 70), (std::vector<std::string>{"1"}));
    // A single value for two vertices: the -0.5 is written and the invalid bulge has no pair.
    EXPECT_EQ(valuesOf(polylines[0], 42), (std::vector<std::string>{"-0.5"}));
    // An entity without its own colour gets neither colour code, and a DXF reader then uses the
    // colour of its layer.
    EXPECT_TRUE(valuesOf(polylines[0], 62).empty());
    EXPECT_TRUE(valuesOf(polylines[0], 420).empty());

    const auto lines = entities(pairs, "LINE");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(valuesOf(lines[0], 420), (std::vector<std::string>{"15680580"}));
    EXPECT_EQ(valuesOf(lines[0], 62).size(), 1u);
    EXPECT_EQ(valuesOf(lines[0], 11), (std::vector<std::string>{"1.5"}));
    EXPECT_EQ(valuesOf(lines[0], 21), (std::vector<std::string>{"0"}));

    const auto solids = entities(pairs, "SOLID");
    ASSERT_EQ(solids.size(), 1u);
    // The third corner is repeated as the fourth.
    EXPECT_EQ(valuesOf(solids[0], 12), (std::vector<std::string>{"0"}));
    // SOLID takes four corners, so the triangle's third corner (0, 1) appears under 12/22 and
    // again under 13/23.
    EXPECT_EQ(valuesOf(solids[0], 13), (std::vector<std::string>{"0"}));
    EXPECT_EQ(valuesOf(solids[0], 23), (std::vector<std::string>{"1"}));

    const auto texts = entities(pairs, "TEXT");
    ASSERT_EQ(texts.size(), 2u) << "blank and flat texts are not written";
    // The line break becomes a space, and each Bengali character becomes an escape with four hex
    // digits.
    EXPECT_EQ(valuesOf(texts[0], 1),
              (std::vector<std::string>{"\\U+09AE\\U+09C2\\U+09B2 \\U+099C\\U+09AE\\U+09BF"}));
    // Code 50 is left out for an unturned text, whereas the text turned by 30 below has it.
    EXPECT_TRUE(valuesOf(texts[0], 50).empty());
    // Code 72 holds the horizontal alignment: 2 for right here, 0 for left in the next text.
    EXPECT_EQ(valuesOf(texts[0], 72), (std::vector<std::string>{"2"}));
    EXPECT_EQ(valuesOf(texts[0], 11), (std::vector<std::string>{"2"}));
    EXPECT_EQ(valuesOf(texts[1], 50), (std::vector<std::string>{"30"}));
    EXPECT_EQ(valuesOf(texts[1], 72), (std::vector<std::string>{"0"}));

    const auto points = entities(pairs, "POINT");
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(valuesOf(points[0], 30), (std::vector<std::string>{"12.25"}));

    // Every handle is used once.
    std::vector<std::string> handles;
    for (const auto& [code, value] : pairs) {
        // Handles stand under code 5, or under 105 for dimension style records, so both are
        // gathered.
        if (code == 5 || code == 105) handles.push_back(value);
    }
    // Sorting puts equal handles next to each other, which std::adjacent_find needs to notice a
    // repeat.
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
}

// Every kind of entity with colours, bulges, escaped and turned texts and an elevation, written
// as it was before: the whole file byte for byte.
TEST(AutocadDxf, AFixedDrawingIsWrittenByteForByteAsBefore) {
    AutocadExportDrawing drawing;
    drawing.textHeight = 1.75;
    drawing.polylines.push_back(
        {"SUBPLOTS", {{{0, 0}, -0.5}, {{10, 0}, 0}, {{10, 7.125}, 0}}, true, 0x22C55Eu});
    // An open polyline without a colour, as the counterpart of the closed, coloured one above.
    drawing.polylines.push_back({"ROADS", {{{-3, 1}, 0}, {{-3, 9.5}, 0.25}}, false, std::nullopt});
    drawing.lines.push_back({"CAD_LINES", {0, 0}, {1.5, -0.0000001}, 0xEF4444u});
    drawing.triangles.push_back({"DIMENSIONS", {{{0, 0}, {1, 0}, {0, 1}}}, 0x0F172Au});
    drawing.texts.push_back(
        {"LABELS", "মূল\nজমি", {2, 3}, 1.5, 0, freeform::TextAlign::right, std::nullopt});
    drawing.texts.push_back(
        {"TEXT", "x 1/3", {2, 3}, 1.5, 30, freeform::TextAlign::left, 0x3B82F6u});
    // A tiny negative x, a large y and a fractional turn bring the number formatting into the
    // comparison.
    drawing.texts.push_back({"LABELS",
                             "centre",
                             {-1e-9, 123456.789},
                             0.8,
                             -45.5,
                             freeform::TextAlign::center,
                             std::nullopt});
    drawing.points.push_back({"POINTS", {4, 5}, 12.25});
    // The elevation is not a number, so the file also fixes how a point without a usable height is
    // written.
    drawing.points.push_back({"POINTS", {-4, 0.1}, std::nan("")});
    // Any difference in order, spacing, handles or number form fails here, so an intended change
    // to the output needs a new golden file as well.
    EXPECT_TRUE(golden::matchesGoldenFile(drawing.toDxf(),
                                          "tests/app/freeform/export/golden/autocad_kinds.dxf"));
}

TEST(AutocadDxf, NumberAndTextForms) {
    struct Case {
        double value;
        std::string text;
    };
    // At most six decimals are kept and trailing zeros are dropped: 0.1234567 becomes 0.123457 and
    // 2 has no point. Values that are not finite become 0, and a negative value that rounds to
    // zero loses its sign.
    const Case cases[] = {
        {1.5, "1.5"},        {2, "2"},        {0.1234567, "0.123457"}, {-0.0000001, "0"},
        {std::nan(""), "0"}, {INFINITY, "0"}, {-12.25, "-12.25"}};
    for (const Case& c : cases) EXPECT_EQ(cad::formatCadNumber(c.value, 6), c.text) << c.value;
    // Each run of spaces, tabs and line breaks becomes one space, and the ends are trimmed.
    EXPECT_EQ(cad::cleanCadText("  a\r\n\r\nb\tc  "), "a b c");
    // Four UTF-8 bytes form one character beyond U+FFFF, so the escape has five hex digits and is
    // not split into two surrogates.
    EXPECT_EQ(cad::cleanCadText("\xF0\x9F\x98\x80"), "\\U+1F600");
    // A single backslash in the user's text passes through unchanged and is not doubled.
    EXPECT_EQ(cad::cleanCadText("back\\slash"), "back\\slash");
    // Pure red and pure blue are themselves in the AutoCAD palette, so the nearest colour is an
    // exact match.
    EXPECT_EQ(cad::nearestAciColour(0xFF0000), 1);
    EXPECT_EQ(cad::nearestAciColour(0x0000FF), 5);
}

}  // namespace
}  // namespace quillmark::testing
