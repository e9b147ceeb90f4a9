// The painter's content digest: the same inputs give the same value, and every input it covers
// changes it.

#include <gtest/gtest.h>

#include <functional>

#include "cad/cad_drawing_model.h"
#include "export_fixture.h"
#include "primer_measure/canvas/measure_painter_signature.h"
#include "tests/app/cad/cad_model_support.h"

namespace quillmark::primer {
namespace {

using testing::Json;

// Checks the painter's digest by changing one input at a time. A default-built set holds a
// document, a CAD drawing with one line and one red map layer, and it signs itself through the
// function under test. Each table entry edits a set of its own, whose digest is compared before
// and after.
struct Inputs {
    MeasureDocument document = testing::fixtureDocument();
    cad::CadDrawing drawing = cad::buildCadDrawing(cad::test::listOf(
        Json::array({cad::test::line(10, cad::test::pt(0, 0), cad::test::pt(10, 10))})));
    // Switching this off passes a null drawing while the drawing itself stays built, so the case
    // tests absence and not an empty drawing.
    bool withCad = true;
    std::vector<MeasureMapLayer> layers = {testing::colourLayer(0, 0, 100, 80, Qt::red)};

    long long signature() const {
        return measurePainterSignature(document, withCad ? &drawing : nullptr, layers);
    }
};

TEST(PainterSignature, EveryCoveredInputChangesIt) {
    const std::vector<std::pair<const char*, std::function<void(Inputs&)>>> changes = {
        {"map switch", [](Inputs& in) { in.document.drawingStyle["showMap"] = false; }},
        {"canvas colour", [](Inputs& in) { in.document.drawingStyle["canvasColor"] = "#000000"; }},
        {"no CAD drawing", [](Inputs& in) { in.withCad = false; }},
        {"CAD revision", [](Inputs& in) { ++in.drawing.revision; }},
        {"CAD selection", [](Inputs& in) { in.drawing.selection.insert("10"); }},
        {"CAD layer hidden", [](Inputs& in) { in.drawing.edits.visibility["0"] = false; }},
        {"map hidden", [](Inputs& in) { in.layers[0].visible = false; }},
        {"map opacity", [](Inputs& in) { in.layers[0].extra["nativeOpacity"] = 0.5; }},
        {"map rotation", [](Inputs& in) { in.layers[0].rotationDeg = 15; }},
        {"map size", [](Inputs& in) { in.layers[0].drawWidth = 120; }},
        {"map place", [](Inputs& in) { in.layers[0].y = 4; }},
        {"map removed", [](Inputs& in) { in.layers.clear(); }},
    };
    for (const auto& [name, change] : changes) {
        // A new set for each entry keeps one change from hiding or causing the next one's
        // difference.
        Inputs in;
        const long long before = in.signature();
        // Signing twice without a change shows that the digest depends on the inputs alone and
        // that computing it does not alter them.
        EXPECT_EQ(in.signature(), before) << name;
        change(in);
        EXPECT_NE(in.signature(), before) << name;
    }
    // What only the item pass paints is not part of it, nor an opacity beyond the full one.
    Inputs in;
    const long long before = in.signature();
    // The copy needs the fixture document to hold at least one item.
    in.document.items.push_back(in.document.items.front());
    in.layers[0].extra["nativeOpacity"] = 3.0;
    EXPECT_EQ(in.signature(), before);
}

}  // namespace
}  // namespace quillmark::primer
