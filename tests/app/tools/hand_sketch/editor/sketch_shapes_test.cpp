// Preset shapes from their sizes, the measuring read-out, the point entry bar, throwing a draft
// away, and the bottom panel that the canvas shows while drawing, bending or comparing.
#include "tools/hand_sketch/editor/sketch_shapes.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "edit_fixture.h"
#include "tools/hand_sketch/document/sketch_geometry.h"

using namespace edit_test;

// Each size is spread evenly around the centre, and the corners run from the top or top left
// clockwise on a screen whose y grows downwards. For the 10 x 20 triangle that gives the apex at
// (0, -10) and the base from (5, 10) to (-5, 10).
TEST(SketchPresetShapes, GeometryFromTheSizes) {
    struct Case {
        const char* kind;
        double w, h;
        std::vector<Vec2> corners;
    };
    const Case cases[] = {
        {"rectangle", 200, 120, {{-100, -60}, {100, -60}, {100, 60}, {-100, 60}}},
        {"triangle", 10, 20, {{0, -10}, {5, 10}, {-5, 10}}},
        {"lshape", 10, 20, {{-5, -10}, {5, -10}, {5, 0}, {0, 0}, {0, 10}, {-5, 10}}},
        {"circle", 100, 100, {{0, -50}, {50, 0}, {0, 50}, {-50, 0}}},
    };
    for (const auto& c : cases) {
        const auto shape = presetShapeGeometry(c.kind, {0, 0}, c.w, c.h);
        ASSERT_TRUE(shape.has_value()) << c.kind;
        EXPECT_EQ(shape->corners, c.corners) << c.kind;
        // The comparison works both ways: the circle must have curves, and every straight-sided
        // kind in the table must have none.
        EXPECT_EQ(shape->curves.empty(), std::string(c.kind) != "circle") << c.kind;
    }
    const auto circle = presetShapeGeometry("circle", {0, 0}, 100, 100);
    // A curve value is the offset of the control point from the middle of its chord. The chord
    // from (0, -50) to (50, 0) has its middle at (25, -25), so the offset (25, -25) puts the
    // control point on (50, -50). Half of the offset shows at the side's midpoint: 25 + 12.5 =
    // 37.5.
    EXPECT_EQ(circle->curves.at(0), (Vec2{25, -25}));
    EXPECT_EQ(circle->curves.at(3), (Vec2{-25, -25}));
    // The side's midpoint lies 0.75 r along both axes.
    EXPECT_EQ(pointOnSketchEdge(circle->corners[0], circle->corners[1], circle->curves.at(0), 0.5),
              (Vec2{37.5, -37.5}));
    // An unknown kind and a size that is zero or negative give no geometry at all, so callers have
    // to test the result before using it.
    EXPECT_FALSE(presetShapeGeometry("hexagon", {0, 0}, 10, 10).has_value());
    EXPECT_FALSE(presetShapeGeometry("rectangle", {0, 0}, 0, 10).has_value());
    EXPECT_FALSE(presetShapeGeometry("rectangle", {0, 0}, 10, -1).has_value());
}

TEST(SketchPresetShapes, SheetDefaultsMakeARectangleInTheMiddleOfTheView) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 5, 5));
    f.doc().tool = "plot";
    // The reply must be queued before the sheet asks for it, and the outcome is read after
    // settle().
    f.answers.push_back(std::string("yes"));
    f.editor->openPresetShapes();
    f.settle();
    EXPECT_EQ(f.titles.back(), "Preset Shapes");
    EXPECT_NE(f.control("hs-shape-h"), nullptr);
    ASSERT_EQ(f.doc().plots.size(), 2u);
    const auto& plot = f.doc().plots[1];
    EXPECT_EQ(plot.name, "rectangle 2");
    // The corners are 195 ± 100 and 300 ± 60, a 200 x 120 rectangle centred on (195, 300). The
    // number 2 in the name fits the one plot that was there before.
    EXPECT_EQ(plot.corners(), (std::vector<Vec2>{{95, 240}, {295, 240}, {295, 360}, {95, 360}}));
    // The first corner is its own node, so the new plot does not start out joined to a corner of
    // another plot.
    EXPECT_EQ(plot.points[0].nodeId, plot.points[0].id);
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 1, -1}));
    EXPECT_EQ(f.doc().tool, "select");
    EXPECT_EQ(f.lastToast(), "Shape তৈরি হয়েছে");
    // One undo step takes the whole shape away and leaves the earlier plot.
    f.editor->undo();
    EXPECT_EQ(f.doc().plots.size(), 1u);
}

// The rows fix how the two texts are read: a blank height makes the triangle as high as it is
// wide, the circle takes its width for both sizes and ignores the 7, and Bengali digits count as
// numbers. Text that is no number and a negative size are refused.
TEST(SketchPresetShapes, SizesFromTheTypedTexts) {
    struct Case {
        const char* kind;
        const char* w;
        const char* h;
        double width, height;  // 0: refused
    };
    const Case cases[] = {
        {"triangle", "40", "", 40, 40},  {"circle", "100", "7", 100, 100},
        {"lshape", "৩০", "২০", 30, 20},  {"rectangle", "abc", "20", 0, 0},
        {"rectangle", "-5", "20", 0, 0},
    };
    for (const auto& c : cases) {
        EditFixture f;
        const bool made = f.editor->addPresetShape(c.kind, c.w, c.h);
        EXPECT_EQ(made, c.width > 0) << c.kind << c.w;
        // A refusal must leave both the document and the undo stack untouched, or the next undo
        // would step over a change that never happened.
        if (!made) {
            EXPECT_EQ(f.lastToast(), "সঠিক মাপ দিন");
            EXPECT_TRUE(f.doc().plots.empty());
            EXPECT_TRUE(f.editor->undoStack.empty());
            continue;
        }
        // The bounds of the corners are enough for the circle too, because its four corners sit at
        // its outermost points on both axes.
        const auto box = pointBounds(f.doc().plots[0].corners());
        EXPECT_DOUBLE_EQ(box->maxX - box->minX, c.width) << c.kind;
        EXPECT_DOUBLE_EQ(box->maxY - box->minY, c.height) << c.kind;
    }
}

// Angles are measured from the positive x axis towards positive y and brought into the range from
// 0 to 360. For (3, -4) the raw angle is -53.13°, which is shown as 306.9°. A missing snap name is
// written as "free".
TEST(SketchReadout, DistanceAngleAndSnap) {
    struct Case {
        Vec2 point;
        std::optional<std::string> snap;
        const char* text;
    };
    // The halfway inputs 10.125, 0.375 and 2.625 are exact in binary, so they are true ties.
    // Rounding ties to the even digit would print 10.12 and 2.62 and fail here.
    const Case cases[] = {
        {{0, 10}, std::nullopt, "দূরত্ব 10.00 feet · কোণ 90.0° · free"},
        {{-10, 0}, std::nullopt, "দূরত্ব 10.00 feet · কোণ 180.0° · free"},
        {{3, -4}, std::string("grid"), "দূরত্ব 5.00 feet · কোণ 306.9° · grid"},
        {{0, 0}, std::nullopt, "দূরত্ব 0.00 feet · কোণ 0.0° · free"},
        // Halfway values round up, as every other fixed-decimal text of the program does.
        {{10.125, 0}, std::nullopt, "দূরত্ব 10.13 feet · কোণ 0.0° · free"},
        {{0, 0.375}, std::nullopt, "দূরত্ব 0.38 feet · কোণ 90.0° · free"},
        {{-2.625, 0}, std::nullopt, "দূরত্ব 2.63 feet · কোণ 180.0° · free"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMeasureReadout({0, 0}, c.point, "feet", c.snap), c.text);

    EditFixture f;
    f.doc().aids = DrawingAids{false, false, false, false, false, false, 25, 15};
    f.doc().tool = "line";
    // The line tool alone gives no read-out, since without a pending point there is nothing to
    // measure from.
    EXPECT_FALSE(f.editor->measureReadout().has_value());
    f.doc().pending = freeAt(0, 0);
    f.editor->cursorPoint = Vec2{0, 10};
    EXPECT_EQ(f.editor->measureReadout(), "দূরত্ব 10.00 feet · কোণ 90.0° · free");
    // The pending point is still set at this moment, so the change of tool by itself must silence
    // the read-out.
    f.doc().tool = "select";
    EXPECT_FALSE(f.editor->measureReadout().has_value());
}

TEST(SketchPointEntry, BarCountsCornersAndDiscardCanBeUndone) {
    EditFixture f;
    f.doc().tool = "plot";
    f.doc().draft = {freeAt(0, 0), freeAt(10, 0)};
    QWidget host;
    QWidget* bar = buildPointEntryBar(*f.editor, &host);
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("hs-draft-count"))->text().toStdString(),
              std::string("২") + " পয়েন্ট");
    EXPECT_NE(bar->findChild<QPushButton*>(QStringLiteral("hs-draft-finish")), nullptr);

    // The click runs the discard at once, so the draft can be checked without settling. Undo then
    // has to bring back both points.
    bar->findChild<QPushButton*>(QStringLiteral("hs-draft-cancel"))->click();
    EXPECT_TRUE(f.doc().draft.empty());
    f.editor->undo();
    EXPECT_EQ(f.doc().draft.size(), 2u);

    f.doc().draft.clear();
    f.doc().tool = "line";
    f.doc().pending = freeAt(1, 1);
    // The first bar is still a child of the host, so the lookups go through the returned bar; a
    // search from the host could find the old labels. With a line waiting for its last point the
    // bar shows a prompt in place of the count, and it has no finish button.
    QWidget* waiting = buildPointEntryBar(*f.editor, &host);
    EXPECT_EQ(waiting->findChild<QLabel*>(QStringLiteral("hs-draft-count"))->text().toStdString(),
              "শেষ পয়েন্ট দিন");
    EXPECT_EQ(waiting->findChild<QPushButton*>(QStringLiteral("hs-draft-finish")), nullptr);
}

TEST(SketchEditPanel, TheCanvasShowsOnePanelForTheEditorsState) {
    EditFixture f;
    QWidget canvas;
    canvas.resize(390, 600);
    // Reports the first panel that is not hidden. It asks isHidden() because the canvas itself is
    // never shown here, and isVisible() would then be false for every child. All children with the
    // name are checked, so a hidden one cannot mask one that is shown.
    auto panel = [&canvas]() -> std::string {
        for (const char* key : {"hs-point-entry-bar", "hs-curve-panel", "hs-compare-panel"})
            for (auto* w : canvas.findChildren<QWidget*>(QString::fromUtf8(key)))
                if (!w->isHidden()) return key;
        return "none";
    };
    auto shapesShown = [&canvas] {
        auto* b = canvas.findChild<QPushButton*>(QStringLiteral("hs-shapes"));
        return b && !b->isHidden();
    };
    refreshSketchEditPanel(*f.editor, &canvas);
    EXPECT_EQ(panel(), "none");
    EXPECT_TRUE(shapesShown());
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    f.editor->beginCurveEdit(0, 1);
    refreshSketchEditPanel(*f.editor, &canvas);
    EXPECT_EQ(panel(), "hs-curve-panel");
    EXPECT_FALSE(shapesShown());
    // The curve edit is still open here, so this checks the priority: a started draft takes the
    // panel from it.
    f.doc().draft = {freeAt(0, 0)};
    refreshSketchEditPanel(*f.editor, &canvas);
    EXPECT_EQ(panel(), "hs-point-entry-bar");
    f.doc().draft.clear();
    f.editor->cancelCurveEdit();
    refreshSketchEditPanel(*f.editor, &canvas);
    EXPECT_EQ(panel(), "none");
    // The selected plot has its own bar on the canvas: no "Shapes" button then.
    EXPECT_FALSE(shapesShown());
    // Dropping the selection is the one change before this refresh, so it alone must bring the
    // button back.
    f.editor->selection.reset();
    refreshSketchEditPanel(*f.editor, &canvas);
    EXPECT_TRUE(shapesShown());

    // The read-out pill while a line waits for its second point.
    f.doc().aids = DrawingAids{false, false, false, false, false, false, 25, 15};
    f.doc().tool = "line";
    f.doc().pending = freeAt(0, 0);
    f.editor->cursorPoint = Vec2{0, 10};
    refreshSketchEditPanel(*f.editor, &canvas);
    auto* hud = canvas.findChild<QLabel*>(QStringLiteral("hs-hud"));
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->isHidden());
    EXPECT_EQ(hud->text().toStdString(), "দূরত্ব 10.00 feet · কোণ 90.0° · free");
    // The pill and the entry bar appear together, so the pill does not count as one of the
    // exclusive panels.
    EXPECT_EQ(panel(), "hs-point-entry-bar");
}
