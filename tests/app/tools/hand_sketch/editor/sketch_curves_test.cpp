// Curved sides: the bend number, the curve edit with its panel, the typed value, confirming with
// the crossing check and cancelling.
#include "tools/hand_sketch/editor/sketch_curves.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "edit_fixture.h"

using namespace edit_test;

// The bend is how far the middle of the side moves off the straight line; the stored offset is
// twice that. For the side from (0,0) to (10,0), bend 5 gives offset (0,10), and the point halfway
// along the curve is (5,5).
TEST(SketchCurveBend, BendAndOffsetAgree) {
    const Vec2 a{0, 0}, b{10, 0};
    const auto offset = curveForBend(a, b, 5);
    ASSERT_TRUE(offset.has_value());
    EXPECT_EQ(*offset, (Vec2{0, 10}));
    EXPECT_EQ(pointOnSketchEdge(a, b, offset, 0.5), (Vec2{5, 5}));
    EXPECT_DOUBLE_EQ(sideBend(a, b, offset), 5);
    EXPECT_EQ(sideBend(a, b, std::nullopt), 0);
    // A bend this close to zero counts as straight and yields no offset at all, not a tiny one.
    EXPECT_FALSE(curveForBend(a, b, 5e-9).has_value());
    // The slider reaches at least 50 either way, follows the side's length when that is larger
    // (80), and leaves a tenth of headroom beyond a bend that is already larger (100 gives 110).
    EXPECT_EQ(curveSliderRange(10, 0), 50);
    EXPECT_EQ(curveSliderRange(80, 0), 80);
    EXPECT_DOUBLE_EQ(curveSliderRange(10, 100), 110);
}

TEST(SketchCurveEdit, PanelShowsTheBendAndConfirmAddsOneUndoStep) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    f.editor->beginCurveEdit(0, 0);
    ASSERT_TRUE(f.editor->curveEdit.has_value());
    QWidget host;
    SketchCurvePanel panel(*f.editor, &host);
    auto* value = panel.findChild<QPushButton*>(QStringLiteral("hs-curve-value"));
    auto* slider = panel.findChild<QSlider*>(QStringLiteral("hs-curve-slider"));
    ASSERT_NE(value, nullptr);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(value->text().toStdString(), "০.০০ drawing unit");
    EXPECT_EQ(slider->value(), 0);
    // 500 steps cover -50 to 50, so one step is 0.2 of a unit. Position 125 below therefore means
    // 125 × 0.2 = 25.
    EXPECT_EQ(slider->maximum() - slider->minimum(), 500);

    // The plot lies below its first side (y down), so a negative bend bends it outwards.
    f.editor->setCurveBend(-5);
    // The bend was set on the editor, so the panel is synced before its text is read.
    panel.sync();
    EXPECT_EQ(value->text().toStdString(), "-৫.০০ drawing unit");
    EXPECT_EQ(f.doc().plots[0].curves.at(0), (Vec2{0, -10}));
    // The document already holds the bent side while the edit is open, but the undo entry is added
    // at confirmation.
    EXPECT_TRUE(f.editor->undoStack.empty());

    // Moving the slider bends the side live: a quarter of the way gives a quarter of 50.
    slider->setValue(125);
    EXPECT_DOUBLE_EQ(f.editor->curveBend(), 25);

    // Brings the side back from 25, which would run through the opposite side only 10 away and
    // make the confirmation fail.
    f.editor->setCurveBend(-5);
    EXPECT_TRUE(f.editor->confirmCurveEdit());
    EXPECT_FALSE(f.editor->curveEdit.has_value());
    ASSERT_EQ(f.editor->undoStack.size(), 1u);
    // One undo goes back to the straight side, past all the bends tried during the edit.
    f.editor->undo();
    EXPECT_TRUE(f.doc().plots[0].curves.empty());
}

TEST(SketchCurveEdit, ConfirmWithoutChangeAddsNothingAndCrossingIsRefused) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    f.editor->beginCurveEdit(0, 0);
    EXPECT_TRUE(f.editor->confirmCurveEdit());
    EXPECT_TRUE(f.editor->undoStack.empty());

    f.editor->beginCurveEdit(0, 0);
    // Bent deep into the plot, the first side crosses the third.
    f.editor->setCurveBend(15);
    EXPECT_FALSE(f.editor->confirmCurveEdit());
    EXPECT_EQ(f.lastToast(), "কার্ভ অন্য বাহুকে কাটছে। হ্যান্ডেল সরিয়ে ঠিক করুন।");
    // A refused confirmation leaves the edit open, so the user can move the handle and try again.
    EXPECT_TRUE(f.editor->curveEdit.has_value());
    EXPECT_TRUE(f.editor->undoStack.empty());
    // Bend 0 removes the side's entry from the curves; no zero offset is stored.
    f.editor->setCurveBend(0);
    EXPECT_TRUE(f.doc().plots[0].curves.empty());
    EXPECT_TRUE(f.editor->curveEdit.has_value());
}

TEST(SketchCurveEdit, CancelRestoresTheExactSavedOffsetAndLockedPlotsRefuse) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    // This offset has bend -1, but a bend alone cannot express its shift of 3 along the side.
    // Rebuilding it from the bend would give (0,-2), so cancelling has to put back the saved
    // offset itself.
    f.doc().plots[0].curves[0] = {3, -2};  // leans towards one end
    f.editor->beginCurveEdit(0, 0);
    f.editor->setCurveBend(-4);
    f.editor->setCurveBend(-1);
    f.editor->cancelCurveEdit();
    EXPECT_EQ(f.doc().plots[0].curves.at(0), (Vec2{3, -2}));
    EXPECT_FALSE(f.editor->curveEdit.has_value());

    f.doc().plots[0].locked = true;
    f.editor->beginCurveEdit(0, 1);
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    EXPECT_FALSE(f.editor->curveEdit.has_value());
}

TEST(SketchCurveEdit, TypedValueSetsTheBendAndUnreadableTextStraightens) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 10, 10));
    f.editor->beginCurveEdit(0, 0);
    // Queues the number that the fixture's host returns when the editor asks; settle() lets the
    // waiting code receive it.
    f.answers.push_back(-2.5);
    f.editor->askCurveBend();
    f.settle();
    EXPECT_EQ(f.titles.back(), "বাঁকা উচ্চতা");
    EXPECT_DOUBLE_EQ(f.editor->curveBend(), -2.5);

    // The sheet's own button reads the field: an unreadable text counts as 0.
    std::any closed;
    SketchEditorHost::SheetBuilder builder;
    // This host keeps the builder for later and answers 0 at once, which straightens the side. The
    // builder is then run by hand on a bare parent, to check what the sheet's own field and button
    // do.
    f.editor->host().sheet = [&](const std::string&, SketchEditorHost::SheetBuilder b) {
        builder = std::move(b);
        return quillmark::framework::readyFuture(std::any(0.0));
    };
    f.editor->askCurveBend();
    f.settle();
    QWidget parent;
    builder(
        &parent, [] {}, [&closed](std::any v) { closed = std::move(v); });
    auto* field = parent.findChild<QLineEdit*>(QStringLiteral("hs-curve-number"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text().toStdString(), "-২.৫০");
    field->setText(QStringLiteral("abc"));
    parent.findChild<QPushButton*>(QStringLiteral("hs-curve-number-ok"))->click();
    // The pointer form of any_cast gives null for a wrong type instead of throwing, so a result
    // that is not a double fails here cleanly.
    ASSERT_NE(std::any_cast<double>(&closed), nullptr);
    EXPECT_EQ(std::any_cast<double>(closed), 0.0);
    EXPECT_TRUE(f.doc().plots[0].curves.empty());
}
