// The shape catalogue of the area calculator: order, inputs, icon data, help figures and samples.
#include "calculators/area/area_shapes.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace quillmark::area;

namespace {
// Decodes a literal as UTF-8, which the Bengali names and captions need; fromLatin1 would turn
// each of their bytes into a separate character.
QString u(const char* text) {
    return QString::fromUtf8(text);
}
}  // namespace

// Compares the whole id list at once, so an added, dropped or moved shape fails here even when the
// set of the others is right.
TEST(AreaShapes, CatalogueOrderStartsWithTheRectangle) {
    QStringList ids;
    for (const AreaShape& shape : areaShapes()) ids << shape.id;
    EXPECT_EQ(ids,
              QStringList({"rectangle", "square", "quadrilateral", "triangle", "right_triangle",
                           "trapezoid", "right_trapezoid", "parallelogram", "rhombus", "pentagon",
                           "hexagon", "circular_segment", "circle", "semicircle", "ellipse"}));
    EXPECT_EQ(areaShapes().front().name, u("আয়তক্ষেত্র"));
    EXPECT_EQ(findAreaShape(u("octagon")), nullptr);
}

TEST(AreaShapes, InputKeysFollowTheFormulaOrder) {
    // The lookup result is dereferenced directly, so the id passed in must be in the catalogue.
    // The ids are plain ASCII, for which Latin-1 decoding is enough.
    auto keysOf = [](const char* id) {
        QStringList keys;
        for (const ShapeInput& input : findAreaShape(QString::fromLatin1(id))->inputs)
            keys << input.key;
        return keys;
    };
    EXPECT_EQ(keysOf("quadrilateral"), QStringList({"a", "b", "c", "d", "diag"}));
    EXPECT_EQ(keysOf("right_trapezoid"), QStringList({"a", "b", "h", "s"}));
    EXPECT_EQ(keysOf("pentagon"), QStringList({"a", "b", "c", "d", "e", "d1", "d2"}));
    EXPECT_EQ(keysOf("hexagon"), QStringList({"a", "b", "c", "d", "e", "f", "d1", "d2", "d3"}));
    EXPECT_EQ(keysOf("circular_segment"), QStringList({"c", "h"}));
}

TEST(AreaShapes, OnlyTheSlantedSideIsOptional) {
    for (const AreaShape& shape : areaShapes()) {
        for (const ShapeInput& input : shape.inputs) {
            // True for one shape and key pair alone. Comparing it with the flag checks both
            // directions: this side must be optional, and every other input must be required.
            const bool slant = shape.id == u("right_trapezoid") && input.key == u("s");
            EXPECT_EQ(input.optional, slant) << shape.id.toStdString() << input.key.toStdString();
        }
    }
    const ShapeInput* slant = findAreaShape(u("right_trapezoid"))->input(u("s"));
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(slant, nullptr);
    EXPECT_TRUE(slant->caption.endsWith(u("(ঐচ্ছিক)")));
}

TEST(AreaShapes, DiagonalTextsAreSharedByTheFanShapesOnly) {
    const AreaShape& pentagon = *findAreaShape(u("pentagon"));
    const AreaShape& hexagon = *findAreaShape(u("hexagon"));
    const AreaShape& rhombus = *findAreaShape(u("rhombus"));
    // All three shapes have inputs keyed d1 and d2, but the rhombus must describe them
    // differently. The text therefore depends on the shape as well as on the key.
    for (const char* key : {"d1", "d2"}) {
        const QString k = QString::fromLatin1(key);
        EXPECT_EQ(pentagon.input(k)->description, hexagon.input(k)->description);
        EXPECT_EQ(pentagon.input(k)->caption, hexagon.input(k)->caption);
        EXPECT_NE(rhombus.input(k)->description, pentagon.input(k)->description);
    }
    EXPECT_EQ(pentagon.input(u("d1"))->description, u("প্রথম কোণা থেকে তৃতীয় কোণা"));
}

TEST(AreaShapes, NotesOnlyWhereTheCatalogueHasThem) {
    // Ids are gathered in catalogue order, so the expected list has to follow that order too.
    QStringList withNotes;
    for (const AreaShape& shape : areaShapes()) {
        if (shape.note) withNotes << shape.id;
    }
    EXPECT_EQ(withNotes, QStringList({"quadrilateral", "right_trapezoid", "pentagon", "hexagon",
                                      "circular_segment"}));
}

TEST(AreaShapes, IconInnerLinesJoinOutlinePoints) {
    for (const AreaShape& shape : areaShapes()) {
        // Each inner line is a pair of indices into the outline. A shape with an empty outline
        // passes only when it has no inner lines, since no index is below 0.
        for (const auto& [from, to] : shape.innerLines) {
            EXPECT_LT(from, static_cast<int>(shape.outline.size())) << shape.id.toStdString();
            EXPECT_LT(to, static_cast<int>(shape.outline.size())) << shape.id.toStdString();
        }
    }
    // The round shapes are drawn by id, the curved plot from its three points.
    EXPECT_TRUE(findAreaShape(u("circle"))->outline.empty());
    EXPECT_EQ(findAreaShape(u("circular_segment"))->outline.size(), 3u);
    EXPECT_EQ(findAreaShape(u("hexagon"))->innerLines.size(), 3u);
}

TEST(AreaShapes, EveryInputHasAHelpSegment) {
    for (const AreaShape& shape : areaShapes()) {
        for (const ShapeInput& input : shape.inputs) {
            EXPECT_NE(findFigureSegment(shape.id, input.key), nullptr)
                << shape.id.toStdString() << " " << input.key.toStdString();
        }
    }
    // A known shape asked for a key it lacks answers null.
    EXPECT_EQ(findFigureSegment(u("rectangle"), u("diag")), nullptr);
    // The figure comes back as a reference, so an unknown id yields an empty figure and callers
    // have no null to test for.
    const ShapeFigureDef& unknown = shapeFigure(u("octagon"));
    EXPECT_TRUE(unknown.outline.empty() && unknown.guideLines.empty() && unknown.segments.empty());
}

TEST(AreaShapes, HexagonDiagonalsStartWhereSideAStarts) {
    // Side a gives the reference corner: the three diagonals must fan out from exactly its
    // starting point.
    const FigureSegment* a = findFigureSegment(u("hexagon"), u("a"));
    for (const char* key : {"d1", "d2", "d3"}) {
        const FigureSegment* diagonal = findFigureSegment(u("hexagon"), QString::fromLatin1(key));
        EXPECT_EQ(diagonal->from, a->from) << key;
    }
    // d1 closes the first triangle with a and b.
    EXPECT_EQ(findFigureSegment(u("hexagon"), u("d1"))->to,
              findFigureSegment(u("hexagon"), u("b"))->to);
    EXPECT_TRUE(findFigureSegment(u("trapezoid"), u("h"))->dashed);
    EXPECT_FALSE(findFigureSegment(u("trapezoid"), u("a"))->dashed);
}

TEST(AreaShapes, SampleValues) {
    EXPECT_EQ(areaSampleValue(u("l")), u("৬৬"));
    EXPECT_EQ(areaSampleValue(u("w")), u("৩৩"));
    EXPECT_EQ(areaSampleValue(u("diag")), u("৬০"));
    EXPECT_EQ(areaSampleValue(u("d3")), u("৬০"));
    // A key without a sample gives an empty string.
    EXPECT_EQ(areaSampleValue(u("x")), QString());
}
