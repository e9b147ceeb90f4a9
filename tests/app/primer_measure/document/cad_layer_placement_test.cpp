// Where the CAD layer lies under the measuring drawing: the model's page transform puts the
// reference rectangle's top-left corner (smallest x, largest y) 40 units in from the drawing's
// corner, one CAD unit to one drawing pixel, y turned downwards.

#include <gtest/gtest.h>

#include "cad/cad_drawing_model.h"

namespace quillmark::cad {
namespace {

TEST(CadLayerPlacement, ReferenceCornerLandsFortyUnitsInWithYDown) {
    cad::CadViewEdits edits;
    edits.referenceBounds = cad::CadReferenceBounds{-100, 10, 300, 50};
    const CadDrawing drawing = buildCadDrawing(
        CadObjectList{{"HEADER", CadObjectList::object()}, {"OBJECTS", CadObjectList::array()}},
        edits);
    struct Case {
        CadPoint cad;
        CadPoint drawingPixel;
    };
    for (const Case& c : {Case{{-100, 50}, {40, 40}}, Case{{0, 0}, {140, 90}},
                          Case{{-100, 60}, {40, 30}}, Case{{300, 10}, {440, 80}}}) {
        const CadPoint p = drawing.toPage(c.cad);
        EXPECT_NEAR(p.x, c.drawingPixel.x, 1e-12) << c.cad.x << "," << c.cad.y;
        EXPECT_NEAR(p.y, c.drawingPixel.y, 1e-12) << c.cad.x << "," << c.cad.y;
    }
}

}  // namespace
}  // namespace quillmark::cad
