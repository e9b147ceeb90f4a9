// The side marks both measuring modes put on plot sides, and the editor strip that reports the
// user's choices.
#include "measuring/side_mark_editor.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <limits>
#include <vector>

#include "framework/keys.h"

using namespace quillmark;
using namespace quillmark::measuring;

namespace {

// Checks the rules for side marks and the editor strip through which they are chosen. Stored marks
// and scales are first brought into a usable form. The editor is then given its inputs, its
// buttons are clicked by key, and the callbacks collect what it reports. It does not need the host
// to answer at once: new inputs come through setInputs, which must keep what belongs to the strip
// itself, namely the open size row and the scroll position.
TEST(SideMarks, StoredChoicesAreMadeUsable) {
    struct Row {
        SideMark given, expected;
    };
    const Row rows[] = {
        {{"label", "middle"}, {"label", "middle"}},
        {{"dimension", "middle"}, {"dimension", "outside"}},  // a dimension sits off the line
        {{"dimension", "inside"}, {"dimension", "inside"}},
        {{"arrow", "inside"}, {"label", "inside"}},
        {{"none", "anywhere"}, {"none", "outside"}},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(normalizedSideMark(row.given), row.expected) << row.given.kind;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Factors are held between 0.5 and 2.0, so 5 becomes 2.0 and 0.1 becomes 0.5.
    EXPECT_EQ((SideMarkScale{5, 0.1}.normalized()), (SideMarkScale{2.0, 0.5}));
    // Factors are rounded to two decimals, and one that is not a number counts as 1.0, which
    // leaves the size as it is.
    EXPECT_EQ((SideMarkScale{1.234, nan}.normalized()), (SideMarkScale{1.23, 1.0}));
}

// Gives null for a control that is not in the strip, which the tests use to check that it is
// absent.
QPushButton* button(QWidget& editor, const char* key) {
    return framework::findByKey<QPushButton>(&editor, QString::fromLatin1(key));
}

// A missing button fails here but returns from this helper alone; the calling test goes on.
void tap(QPushButton* b) {
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

TEST(SideMarkEditor, ChipsReportNormalisedChoicesAndTheSizeRowSteps) {
    std::vector<SideMark> marks;
    std::vector<SideMarkScale> scales;
    SideMarkEditorInputs inputs;
    inputs.annotation = {"label", "middle"};
    inputs.onAnnotation = [&](const SideMark& m) { marks.push_back(m); };
    // The first factor is for the text, already at its top, and the second for the lines.
    inputs.scale = {2.0, 1.0};
    inputs.onScale = [&](const SideMarkScale& s) { scales.push_back(s); };
    SideMarkEditor editor(inputs);
    editor.show();
    EXPECT_EQ(editor.objectName(), QString::fromLatin1(kSideMarkEditorKey));
    EXPECT_TRUE(button(editor, "side-annotation-place-middle")->isChecked());

    // A dimension cannot sit on the line: the choice comes back outside.
    tap(button(editor, "side-annotation-kind-dimension"));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks.back(), (SideMark{"dimension", "outside"}));

    // The steppers do not exist until the size row is opened.
    EXPECT_EQ(button(editor, "side-annotation-text-plus"), nullptr);
    tap(button(editor, "side-annotation-scale-toggle"));
    EXPECT_TRUE(editor.sizeRowOpen());
    ASSERT_NE(button(editor, "side-annotation-text-plus"), nullptr);
    EXPECT_FALSE(button(editor, "side-annotation-text-plus")->isEnabled());  // at its top
    tap(button(editor, "side-annotation-line-plus"));
    ASSERT_EQ(scales.size(), 1u);
    // One step is 0.1, from 1.0 to 1.1. The report carries both factors, so the text's 2.0 goes
    // along unchanged.
    EXPECT_EQ(scales.back(), (SideMarkScale{2.0, 1.1}));
    tap(button(editor, "side-annotation-scale-reset"));
    // Reset puts both factors back to 1.0 in a single report.
    EXPECT_EQ(scales.back(), (SideMarkScale{1.0, 1.0}));

    // The size row stays open through new inputs; "none" leaves only the kind chips.
    inputs.annotation = {"none", "outside"};
    editor.setInputs(inputs);
    // The row counts as open even while "none" hides its toggle, so it is still open when another
    // kind is chosen.
    EXPECT_TRUE(editor.sizeRowOpen());
    EXPECT_EQ(button(editor, "side-annotation-place-outside"), nullptr);
    EXPECT_EQ(button(editor, "side-annotation-scale-toggle"), nullptr);
}

TEST(SideMarkEditor, ResetOnlyForATargetWithItsOwnSettings) {
    int resets = 0;
    SideMarkEditorInputs inputs;
    inputs.hasTarget = true;
    inputs.targetName = QStringLiteral("দাগ ৭");
    inputs.onReset = [&] { ++resets; };
    SideMarkEditor editor(inputs);
    editor.show();
    // Having a target is not enough for the reset button, though its name is shown already.
    EXPECT_EQ(button(editor, "side-annotation-reset"), nullptr);
    auto* name = framework::findByKey<QLabel>(&editor, QStringLiteral("side-annotation-target"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("দাগ ৭"));

    inputs.hasOwnSettings = true;
    // The editor learns of the change through setInputs, which must build the button that was
    // absent before.
    editor.setInputs(inputs);
    tap(button(editor, "side-annotation-reset"));
    EXPECT_EQ(resets, 1);
}

// How opaque a control is drawn: 1 without an opacity effect.
double drawnOpacity(QWidget* w) {
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QLabel* label(QWidget& editor, const char* key) {
    return framework::findByKey<QLabel>(&editor, QString::fromLatin1(key));
}

TEST(SideMarkEditor, SteppersShowBengaliFactorsAndFadeTheStepTheyCannotTake) {
    std::vector<SideMarkScale> scales;
    SideMarkEditorInputs inputs;
    inputs.annotation = {"dimension", "outside"};
    // Text at its upper bound and lines at their lower one, so each stepper has one step it can
    // take and one it cannot.
    inputs.scale = {2.0, 0.5};
    inputs.onScale = [&](const SideMarkScale& s) { scales.push_back(s); };
    SideMarkEditor editor(inputs);
    editor.show();
    tap(button(editor, "side-annotation-scale-toggle"));
    ASSERT_NE(label(editor, "side-annotation-text-value"), nullptr);
    EXPECT_EQ(label(editor, "side-annotation-text-value")->text(), QStringLiteral("২.০×"));
    EXPECT_EQ(label(editor, "side-annotation-line-value")->text(), QStringLiteral("০.৫×"));

    // At a bound the step is drawn faint and a tap on it reports nothing.
    struct Row {
        const char* key;
        double opacity;
    };
    for (const Row& row : {Row{"side-annotation-text-plus", 0.3}, Row{"side-annotation-line-minus", 0.3},
                           Row{"side-annotation-text-minus", 1.0}, Row{"side-annotation-line-plus", 1.0}}) {
        SCOPED_TRACE(row.key);
        ASSERT_NE(button(editor, row.key), nullptr);
        // The step at its bound is drawn at 0.3 and its opposite at full strength.
        EXPECT_NEAR(drawnOpacity(button(editor, row.key)), row.opacity, 1e-9);
    }
    tap(button(editor, "side-annotation-text-plus"));
    tap(button(editor, "side-annotation-line-minus"));
    // Neither tap may send even an unchanged scale, as the host would take it for a choice.
    EXPECT_TRUE(scales.empty());
    tap(button(editor, "side-annotation-text-minus"));
    ASSERT_EQ(scales.size(), 1u);
    // 2.0 less one step is 1.9, and the line factor stays at its bound of 0.5.
    EXPECT_EQ(scales.back(), (SideMarkScale{1.9, 0.5}));
}

TEST(SideMarkEditor, ANarrowStripScrollsSidewaysAndKeepsItsPlaceThroughRebuilds) {
    SideMarkEditorInputs inputs;
    inputs.annotation = {"label", "middle"};
    inputs.hasTarget = true;
    inputs.targetName = QStringLiteral("দাগ ৭");
    inputs.hasOwnSettings = true;
    int resets = 0;
    inputs.onReset = [&] { ++resets; };
    SideMarkEditor editor(inputs);
    editor.show();
    // Taken before the editor is narrowed, to prove that the content really is wider than the 180
    // pixels it gets.
    const int fullWidth = editor.sizeHint().width();
    editor.resize(180, editor.sizeHint().height());
    QApplication::processEvents();

    auto* strip = framework::findByKey<QScrollArea>(&editor, QStringLiteral("side-annotation-strip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->height(), 34);
    QScrollBar* bar = strip->horizontalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_GT(fullWidth, 180);
    QPushButton* reset = button(editor, "side-annotation-reset");
    ASSERT_NE(reset, nullptr);
    // True when the control lies wholly within the visible part of the strip.
    auto inView = [&](QWidget* w) {
        const QRect r(w->mapTo(strip->viewport(), QPoint(0, 0)), w->size());
        return strip->viewport()->rect().contains(r);
    };
    // The reset button starts out of view, so reaching it later proves that the strip scrolled.
    EXPECT_FALSE(inView(reset));

    // The wheel, turned either way, moves the strip sideways.
    for (int turn = 0; turn < 20 && !inView(reset); ++turn) {
        const QPointF at(strip->viewport()->rect().center());
        // One notch of an ordinary wheel: 120 units of vertical turn with no sideways part, which
        // the strip must turn into horizontal movement.
        QWheelEvent wheel(at, strip->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event is handled before this call returns, so the loop can test the new position at
        // once. Its limit of 20 turns ends the test if the strip never moves.
        QApplication::sendEvent(strip->viewport(), &wheel);
    }
    EXPECT_GT(bar->value(), 0);
    ASSERT_TRUE(inView(reset));
    // Noted before the tap, so a jump caused by the click would show up below as well.
    const int scrolled = bar->value();
    tap(reset);
    EXPECT_EQ(resets, 1);

    // A rebuild (new inputs after a choice, the host placing the strip again) leaves it where
    // the user scrolled it.
    editor.setInputs(inputs);
    editor.resize(180, editor.sizeHint().height());
    QApplication::processEvents();
    // It must be the same scroll area, not a new one set to the old position; the pointers taken
    // earlier rely on this too.
    EXPECT_EQ(strip, framework::findByKey<QScrollArea>(&editor, QStringLiteral("side-annotation-strip")));
    EXPECT_EQ(strip->horizontalScrollBar()->value(), scrolled);
}

}  // namespace
