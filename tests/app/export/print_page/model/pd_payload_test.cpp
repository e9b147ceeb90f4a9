// The drawing payload's readers and which labels the painting shows, with what text, size and
// colour.
#include "export/print_page/model/pd_payload.h"

#include <gtest/gtest.h>

using namespace quillmark::print_page;

namespace {

// Reads one drawing payload full of gaps and odd values, then checks the defaults and the labels
// that the painting shows. The payload supplies shapes, labels and dimensions, while
// PdDrawingStyle reads the display choices from a page element. shownPayloadLabel joins the two by
// label index and returns nothing for a hidden label. The tests share this text and refer to its
// entries by position, so adding or moving a shape or label changes their expected values.
const char* kPayload = R"({"W":300,"H":200,"mapImageDataUrl":null,
  "shapes":[
    {"x":10,"y":10,"w":100,"h":50,"points":[{"x":0,"y":0},{"x":100,"y":0},{"x":100,"y":50}],"plotKind":"plot","strokeWidth":0},
    {"x":0,"y":0,"w":40,"h":20,"plotKind":"circle"},
    {"points":[{"x":0,"y":0},{"x":5,"y":5}],"closed":false,"cornerDots":"x","strokeWidth":0.1},
    {"plotKind":"plot","labelsHidden":true}],
  "labels":[
    {"kind":"seg","text":"২০ ফুট","fontSize":10,"shapeIdx":0,"sideMode":"dimension"},
    {"kind":"diag","text":"৩০","fontSize":0,"shapeIdx":0},
    {"kind":"plotIdentity","text":"১","serialText":"১","dagText":"৫২","fontSize":12,"shapeIdx":0},
    {"kind":"plotNumber","text":"২","serialText":"","dagText":"","fontSize":1,"shapeIdx":1},
    {"text":"উত্তর","fontSize":2,"shapeIdx":7},
    {"kind":"seg","text":"লুকানো","shapeIdx":3},
    "not a label"],
  "dimensions":[{"points":[{"x":0,"y":0}],"normalSign":-2,"placementOffset":3}]})";

}  // namespace

TEST(PdPayload, ReadsWithTheFormatsDefaults) {
    const DrawingPayload p = DrawingPayload::fromJson(PdJson::parse(kPayload));
    ASSERT_EQ(p.shapes.size(), 4u);
    // A stored width of 0 reads as the default 2.
    EXPECT_DOUBLE_EQ(p.shapes[0].strokeWidth, 2);
    EXPECT_TRUE(p.shapes[0].closed);
    // With no corner setting given, the three points of this closed shape each get a mark.
    EXPECT_EQ(p.shapes[0].cornerMarks().size(), 3u);
    ASSERT_TRUE(p.shapes[1].circle);
    // The circle comes from the shape's box: the centre is 40 / 2 = 20 and 20 / 2 = 10, and the
    // radius is half the shorter side, 10.
    EXPECT_EQ(*p.shapes[1].circle, (PayloadCircle{20, 10, 10}));
    EXPECT_FALSE(p.shapes[2].closed);
    EXPECT_TRUE(p.shapes[2].cornerMarks().empty());
    // The stored 0.1 is raised to 0.3 when painted, so a very thin line stays visible.
    EXPECT_DOUBLE_EQ(p.shapes[2].paintedStrokeWidth(1), 0.3);
    // The plain string at the end still takes a place in the list, which keeps label indices equal
    // to positions in the JSON.
    ASSERT_EQ(p.labels.size(), 7u);
    EXPECT_DOUBLE_EQ(p.labels[1].fontSize, 14);
    // The index is kept although there are only four shapes, so code that looks up a label's shape
    // has to allow for an index out of range.
    EXPECT_EQ(p.labels[4].shapeIdx, 7);
    EXPECT_FALSE(p.labels[6].shapeIdx.has_value());
    // A sign of -2 reads as 1, an offset of 3 comes out as 8, and the missing font size becomes
    // 10.
    EXPECT_EQ(p.dimensions[0].normalSign, 1);
    EXPECT_DOUBLE_EQ(p.dimensions[0].placementOffset, 8);
    EXPECT_DOUBLE_EQ(p.dimensions[0].fontSize, 10);
    EXPECT_FALSE(p.mapImageDataUrl.has_value());
    EXPECT_TRUE(DrawingPayload::fromJson(PdJson("x")).shapes.empty());
}

TEST(PdPayload, DisplayKeysWithDefaults) {
    // Unknown words fall back to defaults, the colour name "red" becomes a hex value, and a
    // four-digit hex colour is accepted as it is. The identity scale of 99 is capped at 20. With
    // no labelVisibility given, showLabels false means "none".
    const PdDrawingStyle s = PdDrawingStyle::fromElement(PdElement(PdJson::parse(
        R"({"dimensionSource":"cad","lineColor":"red","sideFontColor":"#abcd","plotIdentityScale":99,"showLabels":false,"sideLabelMode":""})")));
    EXPECT_EQ(s.dimensionSource, "desk");
    EXPECT_EQ(s.lineColor, "#dc2626");
    EXPECT_EQ(s.sideFontColor, "#abcd");
    EXPECT_DOUBLE_EQ(s.plotIdentityScale, 20);
    EXPECT_EQ(s.labelVisibility, "none");
    EXPECT_EQ(s.sideLabelMode, "line");
    EXPECT_EQ(s.plotIdentityMode, "dag");
    // Here showPlotNumbers false decides the identity mode, since no plotIdentityMode is given.
    const PdDrawingStyle hidden = PdDrawingStyle::fromElement(
        PdElement(PdJson::parse(R"({"showPlotNumbers":false,"labelVisibility":"dag-only"})")));
    EXPECT_EQ(hidden.plotIdentityMode, "none");
    EXPECT_EQ(hidden.labelVisibility, "dag-only");
}

TEST(PdPayload, WhichLabelsAreShown) {
    const DrawingPayload p = DrawingPayload::fromJson(PdJson::parse(kPayload));
    struct Case {
        const char* element;
        std::vector<std::optional<std::string>> texts;  // per label index 0..5
    };
    // Label 5 is empty in every row because its shape hides its labels. Diagonals need
    // showDiagonals, and the primer source removes side lengths as well. Label 3 has no dag text
    // and falls back to its own text. Label 4 has no kind and points at no existing shape, yet it
    // shows unless visibility is narrowed.
    const Case cases[] = {
        {R"({})", {"২০ ফুট", std::nullopt, "৫২", "২", "উত্তর", std::nullopt}},
        {R"({"showDiagonals":true,"plotIdentityMode":"serial"})",
         {"২০ ফুট", "৩০", "১", "২", "উত্তর", std::nullopt}},
        {R"({"dimensionSource":"primer"})",
         {std::nullopt, std::nullopt, "৫২", "২", "উত্তর", std::nullopt}},
        {R"({"showDimensions":false})",
         {std::nullopt, std::nullopt, "৫২", "২", "উত্তর", std::nullopt}},
        {R"({"labelVisibility":"dag-only","plotIdentityMode":"serial"})",
         {std::nullopt, std::nullopt, "১", "২", std::nullopt, std::nullopt}},
        {R"({"labelVisibility":"none"})",
         {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}},
        {R"({"plotIdentityMode":"none"})",
         {"২০ ফুট", std::nullopt, std::nullopt, std::nullopt, "উত্তর", std::nullopt}},
        {R"({"plotIdentityMode":"name"})", {"২০ ফুট", std::nullopt, "১", "২", "উত্তর", std::nullopt}},
    };
    for (const Case& c : cases) {
        const PdDrawingStyle style =
            PdDrawingStyle::fromElement(PdElement(PdJson::parse(c.element)));
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            // The result is empty for a hidden label, so the text is read only when there is one;
            // hidden is then compared with nullopt, not with an empty string.
            const auto shown = shownPayloadLabel(p, i, style);
            EXPECT_EQ(shown ? std::optional<std::string>(shown->text) : std::nullopt, c.texts[i])
                << c.element << " label " << i;
        }
    }
}

TEST(PdPayload, LabelSizesAndColours) {
    const DrawingPayload p = DrawingPayload::fromJson(PdJson::parse(kPayload));
    // The side and centre multipliers differ, so each size below shows which one was applied. The
    // three colours do the same for the colour rule.
    const PdDrawingStyle perPlot = PdDrawingStyle::fromElement(PdElement(PdJson::parse(
        R"({"sideMul":2,"centerMul":3,"plotIdentityScale":0.1,"sideLabelPerPlot":true,"showDiagonals":true,"dimensionColor":"#123456","sideFontColor":"#654321","centerFontColor":"#000"})")));
    const auto seg = shownPayloadLabel(p, 0, perPlot);
    ASSERT_TRUE(seg);
    // The label asks for dimension style itself, and sideLabelPerPlot lets that choice count. It
    // then takes the dimension colour, not the side font colour.
    EXPECT_TRUE(seg->asDimension);
    EXPECT_EQ(seg->color, "#123456");
    // The stored size 10 times the side multiplier 2.
    EXPECT_DOUBLE_EQ(seg->fontSize, 20);
    EXPECT_EQ(shownPayloadLabel(p, 1, perPlot)->color, "#654321");
    // The stored size 0 was read as 14, and the side multiplier 2 makes it 28: diagonals follow
    // the side settings.
    EXPECT_DOUBLE_EQ(shownPayloadLabel(p, 1, perPlot)->fontSize, 28);
    EXPECT_DOUBLE_EQ(shownPayloadLabel(p, 2, perPlot)->fontSize, 4);  // 12 x 3 x 0.1 is raised to 4
    EXPECT_DOUBLE_EQ(shownPayloadLabel(p, 4, perPlot)->fontSize, 6);  // 2 x 3 is raised to 6
    const PdDrawingStyle overall =
        PdDrawingStyle::fromElement(PdElement(PdJson::parse(R"({"sideLabelMode":"line"})")));
    // Without the per-plot switch the drawing's "line" mode wins over the label's own "dimension",
    // and the colour is the default.
    EXPECT_FALSE(shownPayloadLabel(p, 0, overall)->asDimension);
    EXPECT_EQ(shownPayloadLabel(p, 0, overall)->color, "#111827");
    // The primer source draws the payload's dimensions in place of the side labels hidden in the
    // test above. Switching dimensions off stops these too.
    EXPECT_TRUE(drawsPayloadDimensions(
        PdDrawingStyle::fromElement(PdElement(PdJson::parse(R"({"dimensionSource":"primer"})")))));
    EXPECT_FALSE(drawsPayloadDimensions(PdDrawingStyle::fromElement(
        PdElement(PdJson::parse(R"({"dimensionSource":"primer","showDimensions":false})")))));
}
