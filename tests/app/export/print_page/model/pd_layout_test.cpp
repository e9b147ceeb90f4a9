// The layout pass: payload proportions, linked labels, fixed printed sizes, Primer plot tables and
// base sizes.
#include "export/print_page/model/pd_layout.h"

#include <gtest/gtest.h>

using namespace quillmark::print_page;

namespace {

// The text must be a JSON array of elements that fromJson accepts, since its result is used
// without a check.
PdDocument pageWith(const char* elements) {
    PdJson state = PdJson::parse(R"({"elements":[]})");
    state["elements"] = PdJson::parse(elements);
    return *PdDocument::fromJson(state);
}

// A missing key reads as 0, which is why elements given without x or w are expected at 0. The
// tolerance allows for rounding in the fitted sizes.
void expectBox(const PdElement& e, double x, double y, double w, double h) {
    EXPECT_NEAR(looseDoubleOr(e.at("x"), 0), x, 1e-9) << e.id();
    EXPECT_NEAR(looseDoubleOr(e.at("y"), 0), y, 1e-9) << e.id();
    EXPECT_NEAR(looseDoubleOr(e.at("w"), 0), w, 1e-9) << e.id();
    EXPECT_NEAR(looseDoubleOr(e.at("h"), 0), h, 1e-9) << e.id();
}

}  // namespace

TEST(PdLayout, DrawingSnapsToItsPayloadProportions) {
    PdDocument doc = pageWith(R"([
        {"id":"d","type":"drawing","zone":"body","x":100,"y":400,"w":300,"h":300,"raw":{"W":400,"H":200}},
        {"id":"same","type":"drawing","zone":"body","x":100,"y":400,"w":10,"h":5,"raw":{"W":2,"H":1.002}},
        {"id":"near","type":"drawing","zone":"body","x":100,"y":400,"w":10,"h":6,"raw":{"W":2,"H":1}},
        {"id":"tall","type":"drawing","zone":"body","x":0,"y":300,"w":100,"h":900,"raw":{"W":100,"H":1000}},
        {"id":"wide","type":"drawing","zone":"body","x":0,"y":400,"w":900,"h":10,"raw":{"W":10000,"H":10}},
        {"id":"vec","type":"drawing","zone":"body","x":0,"y":400,"w":50,"h":50,"raw":{"W":100,"H":10,"vectorSvg":"<svg/>"}}])");
    // The first drawing keeps its width and its centre: the height goes from 300 to 150 around y
    // 550, so the top moves to 475. The second has a proportion of 2 against 1.996, close enough
    // to be left alone.
    runLayoutPass(doc);
    expectBox(*doc.elementById("d"), 100, 475, 300, 150);
    expectBox(*doc.elementById("same"), 100, 400, 10, 5);
    // Fitting 10 x 6 to 2 to 1 would give 10 x 5, but a refitted drawing is at least 20 wide. The
    // one before keeps its width of 10 because it was not refitted.
    EXPECT_NEAR(looseDoubleOr(doc.elementById("near")->at("w"), 0), 20, 1e-9);
    // Taller than the body allows: shrunk to the zone height - 12, centred, kept in the zone.
    const PdElement& tall = *doc.elementById("tall");
    // At 100 wide this drawing would be 1000 high. Held at 595 it would, around its old centre at
    // 750, end below the zone's end at 915, so it is moved up to 320.
    EXPECT_NEAR(looseDoubleOr(tall.at("h"), 0), 607 - 12, 1e-9);
    EXPECT_NEAR(looseDoubleOr(tall.at("w"), 0), 59.5, 1e-9);
    EXPECT_NEAR(looseDoubleOr(tall.at("y"), 0), 915 - 595, 1e-9);
    // Wider than the page allows: page width - 20.
    EXPECT_NEAR(looseDoubleOr(doc.elementById("wide")->at("w"), 0), 774, 1e-9);
    // Keeping the centre at 450 would put x at 63 and run past the right edge; 794 - 774 = 20 is
    // the furthest it can stand.
    EXPECT_NEAR(looseDoubleOr(doc.elementById("wide")->at("x"), 0), 20, 1e-9);
    // A vector payload is fitted like the others.
    EXPECT_NEAR(looseDoubleOr(doc.elementById("vec")->at("h"), 0), 5, 1e-9);
}

TEST(PdLayout, LinkedLabelsFollowTheirDrawing) {
    PdDocument doc = pageWith(R"([
        {"id":"d","type":"drawing","zone":"body","x":100,"y":400,"w":300,"h":150,"raw":{"W":400,"H":200}},
        {"id":"l","type":"text","customLabel":true,"linkedObjectId":"d","linkX":0.5,"linkY":-0.1,"x":0,"y":0},
        {"id":"free","type":"text","customLabel":true,"linkedObjectId":"","x":7,"y":8},
        {"id":"lost","type":"text","customLabel":true,"linkedObjectId":"gone","linkX":1,"linkY":1,"x":3,"y":4}])");
    // The editor moves the labels after it moved the drawing.
    moveLinkedLabels(doc, *doc.elementById("d"));
    const PdElement& label = *doc.elementById("l");
    EXPECT_NEAR(looseDoubleOr(label.at("x"), 0), 250, 1e-9);
    EXPECT_NEAR(looseDoubleOr(label.at("y"), 0), 385, 1e-9);
    // A refit by the layout pass carries the label along: 300 x 300 snaps to 300 x 150 at y 475.
    doc.elementById("d")->set("h", 300);
    runLayoutPass(doc);
    EXPECT_NEAR(looseDoubleOr(label.at("y"), 0), 475 - 15, 1e-9);
    expectBox(*doc.elementById("free"), 7, 8, 0, 0);

    // The drawing this label names does not exist, so the link and both fractions are cleared
    // together; fractions without a drawing would have no meaning.
    computeLabelLink(doc, *doc.elementById("lost"));
    const PdElement& lost = *doc.elementById("lost");
    EXPECT_EQ(lost.at("linkedObjectId"), "");
    EXPECT_TRUE(lost.at("linkX").is_null());
    EXPECT_TRUE(lost.at("linkY").is_null());

    // A label without a stored place gets one from where it stands.
    doc.elements.emplace_back(
        PdJson::parse(R"({"id":"f","customLabel":true,"linkedObjectId":"d","x":400,"y":475})"));
    const PdElement d = *doc.elementById("d");
    moveLinkedLabels(doc, d);
    // The label stands at the right edge, so (400 - 100) / 300 = 1 is stored, and applying it
    // again leaves x at 400.
    EXPECT_NEAR(looseDoubleOr(doc.elementById("f")->at("linkX"), 0), 1, 1e-9);
    EXPECT_NEAR(looseDoubleOr(doc.elementById("f")->at("x"), 0), 400, 1e-9);
}

TEST(PdLayout, FixedSizesBecomeFactors) {
    struct Case {
        const char* element;
        const char* key;
        double expected;
    };
    // Each factor is the wanted printed size divided by the payload size times the drawing scale,
    // here 100 / 200 = 0.5. A stroke width of 0 is passed over. In the side case "4" is read as a
    // number: 4 / (16 x 0.5) = 0.5. In the last case center gives 20 / (10 x 0.5) = 4, and
    // identity 10 / (10 x 4 x 0.5) = 0.5.
    const Case cases[] = {
        // payload stroke 2, drawing scale 0.5: 1.5 / (2 x 0.5)
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100,"shapes":[{"strokeWidth":0},{"strokeWidth":2}]},"pdFixed":{"line":1.5}})",
         "lineMul", 1.5},
        // a factor of 80 is limited to 50
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100},"pdFixed":{"line":80}})",
         "lineMul", 50},
        // side: the first "seg" label's size; 8 / (16 x 0.5)
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100,"labels":[{"kind":"diag","fontSize":3},{"kind":"seg","fontSize":16}]},"pdFixed":{"side":"4"}})",
         "sideMul", 0.5},
        // side without "seg" labels: the first dimension's size, 10 when missing
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100,"dimensions":[{"fontSize":4}]},"pdFixed":{"side":4}})",
         "sideMul", 2},
        // identity after center divides by the new center factor: center 7/(14x0.5)=1, identity
        // 14/(14x1x0.5)=2
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100},"pdFixed":{"center":7,"identity":14}})",
         "plotIdentityScale", 2},
        {R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100,"labels":[{"kind":"plotNumber","fontSize":10}]},"pdFixed":{"center":20,"identity":10}})",
         "plotIdentityScale", 0.5},
    };
    for (const Case& c : cases) {
        PdElement e(PdJson::parse(c.element));
        // The result tells whether something changed. The second call must return false, because
        // the factors are computed from the payload and not from the factor stored before, so
        // repeated passes do not add up.
        EXPECT_TRUE(applyFixedSizes(e)) << c.element;
        EXPECT_NEAR(looseDoubleOr(e.at(c.key), 0), c.expected, 1e-9) << c.element;
        EXPECT_FALSE(applyFixedSizes(e)) << "second run changes nothing: " << c.element;
    }
    // A payload with a vectorSvg key gets no factors, even though its size and the wanted line are
    // usable.
    PdElement vector(PdJson::parse(
        R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100,"vectorSvg":""},"pdFixed":{"line":1}})"));
    EXPECT_FALSE(applyFixedSizes(vector));
    // A size of 0 and an unknown key are both dropped, which leaves nothing to apply.
    PdElement badKeys(PdJson::parse(
        R"({"type":"drawing","w":100,"h":50,"raw":{"W":200,"H":100},"pdFixed":{"line":0,"other":3}})"));
    EXPECT_TRUE(fixedSizes(badKeys).empty());
    EXPECT_FALSE(applyFixedSizes(badKeys));
}

TEST(PdLayout, PrimerPlotTablesGrowToTheirRows) {
    // The rows are empty objects because only their number affects the height.
    PdJson rows5 = PdJson::array();
    for (int i = 0; i < 5; ++i) rows5.push_back(PdJson::object());
    PdJson rows40 = PdJson::array();
    for (int i = 0; i < 40; ++i) rows40.push_back(PdJson::object());
    PdDocument doc = pageWith(R"([
        {"id":"t5","type":"table","zone":"body","sourceTool":"measure_primer","y":0,"h":50},
        {"id":"t40","type":"table","zone":"body","sourceTool":"measure_primer","y":0,"h":50},
        {"id":"big","type":"table","zone":"body","sourceTool":"measure_primer","y":700,"h":300,"rows":[]},
        {"id":"other","type":"table","zone":"body","sourceTool":"tetrawise","y":0,"h":50}])");
    doc.elementById("t5")->set("rows", rows5);
    doc.elementById("t40")->set("rows", rows40);
    doc.elementById("other")->set("rows", rows40);
    // Five rows need 27 + 21 x 5 = 132. Forty would need 867 and are held at the zone height of
    // 607. A y of 0 lies above the zone and is raised to 308. The last table has forty rows too,
    // but comes from another tool and is left alone.
    runLayoutPass(doc);
    expectBox(*doc.elementById("t5"), 0, 308, 0, 132);
    expectBox(*doc.elementById("t40"), 0, 308, 0, 607);
    // Never shrinks; pushed up so that it ends inside the zone.
    expectBox(*doc.elementById("big"), 0, 615, 0, 300);
    expectBox(*doc.elementById("other"), 0, 0, 0, 50);
}

TEST(PdLayout, BaseSizeIsTakenOnceForBodyPictures) {
    // The hidden picture shows that visibility does not matter, while a header picture or one
    // without a width gets no base size.
    PdDocument doc = pageWith(R"([
        {"id":"img","type":"image","zone":"body","w":120,"h":80,"visible":false},
        {"id":"head","type":"image","zone":"header","w":120,"h":80},
        {"id":"empty","type":"image","zone":"body","w":0,"h":80}])");
    runLayoutPass(doc);
    EXPECT_EQ(doc.elementById("img")->at("pdBaseW"), 120.0);
    EXPECT_EQ(doc.elementById("img")->at("pdBaseH"), 80.0);
    EXPECT_TRUE(doc.elementById("head")->at("pdBaseW").is_null());
    EXPECT_TRUE(doc.elementById("empty")->at("pdBaseW").is_null());
    // The width is doubled before the second pass to show that a stored base is not taken again;
    // otherwise the original size would be lost at the first resize.
    doc.elementById("img")->set("w", 240);
    runLayoutPass(doc);
    EXPECT_EQ(doc.elementById("img")->at("pdBaseW"), 120.0);
}
