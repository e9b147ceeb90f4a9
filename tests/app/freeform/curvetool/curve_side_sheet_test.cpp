/*
 * Drives the sheet for one side through its widgets, found by key, and checks what reaches the
 * workspace. Input goes in by setting field text, clicking or moving the focus; results are read
 * from the summary label, the sheet's state, the stored document, the toasts and the shared focus
 * marker. Measures and curve type stay inside the sheet until Apply writes them and calls the
 * close handler. The last tests enter through the command and through openCurveSettings, where an
 * index has to name a side of the boundary before a sheet appears.
 */
#include "freeform/curvetool/curve_side_sheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <vector>

#include "curvetool_fixtures.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "freeform/choice/curve_diagram.h"
#include "freeform/curvetool/curve_markers.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform {
namespace {

using framework::findByKey;
using testing::CurveHarness;
using testing::curveOf;
using testing::outline;
using testing::setInputs;
using testing::toastTexts;

// Four corners in drawing units, with no curves and no measured inputs. Side i starts at point i,
// so the valid sides are 0 to 3, and side 3 closes the outline from (0, 10) back to (0, 0).
ProjectDocument square() {
    return outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
}

// The base class builds the workspace before the sheet receives a reference to it. On destruction
// the sheet, a member of the derived part, goes first, and the base disposes of the workspace
// after that, so the sheet does not outlive the workspace it was given.
struct SheetHarness : CurveHarness {
    std::unique_ptr<CurveSideSheet> sheet;
    int closes = 0;

    SheetHarness(ProjectDocument document, int edge) : CurveHarness(std::move(document)) {
        quillmark::testing::ensureApp();
        sheet = std::make_unique<CurveSideSheet>(ws(), edge);
        // The handler merely counts. The harness keeps owning the sheet, so a close request does
        // not destroy it here.
        sheet->setCloseHandler([this] { ++closes; });
    }
    // Gives null for an absent key, which the tests use to check that a widget is not offered. The
    // type argument is needed wherever members beyond QWidget are used.
    template <class T = QWidget>
    T* find(const char* key) {
        return findByKey<T>(sheet.get(), QString::fromUtf8(key));
    }
    std::string summary() { return find<QLabel>("curve-summary")->text().toStdString(); }
    // Replaces the whole text in one step instead of sending key presses, so the field needs no
    // focus and the sheet need not be shown. The key must exist, as the result is used unchecked.
    void type(const char* key, const char* text) {
        find<framework::TextField>(key)->setText(QString::fromUtf8(text));
    }
};

TEST(CurveSideSheet, StartsEmptyForAStraightSide) {
    SheetHarness h(square(), 0);
    EXPECT_EQ(h.find("curve-remove"), nullptr);
    ASSERT_NE(h.find("curve-flip"), nullptr);
    ASSERT_NE(h.find("curve-apply"), nullptr);
    ASSERT_NE(h.find("curve-diagram"), nullptr);
    // The one labelled diagram of the sheet, in its grey box, is drawn at its size of 96.
    std::vector<CurveDiagram*> labelled;
    // The search is recursive and so also reaches the small diagrams inside the two kind cards.
    // Filtering by isLabelled leaves the large one.
    for (QWidget* w : h.sheet->findChildren<QWidget*>()) {
        auto* d = dynamic_cast<CurveDiagram*>(w);
        if (d != nullptr && d->isLabelled()) labelled.push_back(d);
    }
    // Has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(labelled.size(), 1u);
    EXPECT_TRUE(h.find("curve-diagram")->isAncestorOf(labelled.front()));
    EXPECT_EQ(labelled.front()->diagramSize(), 96);
    EXPECT_EQ(labelled.front()->maximumHeight(), 96);
    // The square holds no side_0 input, so the field is really empty and the 0 is just a
    // placeholder, which does not count as a measure.
    EXPECT_EQ(h.find<framework::TextField>("curve-chord")->text(), "");
    EXPECT_EQ(h.find<framework::TextField>("curve-chord")->placeholderText(), "0");
    EXPECT_EQ(h.summary(), "জ্যা ও উচ্চতা—দুইটি ধনাত্মক মাপ দিন।");
    EXPECT_FALSE(h.find<QLabel>("curve-summary")->property("ready").toBool());
    EXPECT_TRUE(h.find("curve-model-parabolic")->property("selected").toBool());
    EXPECT_FALSE(h.find("curve-model-arc")->property("selected").toBool());
}

// Each curve-kind card beside its radio mark shows a small diagram of its own kind, 30 high and
// without labels.
TEST(CurveSideSheet, EachTypeCardShowsASmallUnlabelledDiagramOfItsKind) {
    SheetHarness h(square(), 0);
    for (const auto& [key, arc] : {std::pair{"curve-model-parabolic", false},
                                   std::pair{"curve-model-arc", true}}) {
        QWidget* card = h.find(key);
        ASSERT_NE(card, nullptr) << key;
        std::vector<const CurveDiagram*> diagrams;
        for (QWidget* w : card->findChildren<QWidget*>()) {
            if (const auto* d = dynamic_cast<const CurveDiagram*>(w)) diagrams.push_back(d);
        }
        ASSERT_EQ(diagrams.size(), 1u) << key;
        const CurveDiagram* diagram = diagrams.front();
        EXPECT_EQ(diagram->isArc(), arc) << key;
        EXPECT_FALSE(diagram->isLabelled()) << key;
        EXPECT_EQ(diagram->diagramSize(), 30) << key;
        // The laid-out height is checked as well as the nominal size, so a layout that stretches
        // the diagram would be noticed.
        EXPECT_EQ(diagram->height(), 30) << key;
    }
}

// A border 1.5 wide cannot be read from a property here, so the test renders the card and looks at
// single pixels at its left edge. Column 0 is fully covered, column 1 half covered and column 2 is
// fill. The column numbers hold for a device pixel ratio of 1.
TEST(CurveSideSheet, TheChosenTypeCardHasAVioletBorderOneAndAHalfWide) {
    SheetHarness h(square(), 0);
    // The sheet gets a definite size and is shown before the cards are grabbed, so that they have
    // been laid out.
    h.sheet->resize(520, h.sheet->sizeHint().height());
    h.sheet->show();
    QTest::qWait(20);
    const QColor violet(0x7C, 0x3A, 0xED);
    const QColor lightViolet(0xF5, 0xF3, 0xFF);
    // Grabs the card anew on each call, so the same lambda sees the changed selection after the
    // click. Sampling at half height keeps clear of the top and bottom borders.
    const auto column = [&](const char* key, int x) {
        const QImage face = h.find(key)->grab().toImage();
        return face.pixelColor(x, face.height() / 2);
    };
    // The chosen card: a full violet column, then one half violet over the light violet fill.
    EXPECT_EQ(column("curve-model-parabolic", 0), violet);
    const QColor half = column("curve-model-parabolic", 1);
    EXPECT_NE(half, violet) << half.name().toStdString();
    EXPECT_NE(half, lightViolet) << half.name().toStdString();
    // The red channel runs from 124 for violet to 245 for the light fill, so a blend of the two
    // lies strictly between, about 184 at equal parts. The exact value is left open because it
    // depends on rounding in the painter.
    EXPECT_LT(half.red(), lightViolet.red());
    EXPECT_GT(half.red(), violet.red());
    EXPECT_EQ(column("curve-model-parabolic", 2), lightViolet);
    // The other card: one grey column on white.
    EXPECT_EQ(column("curve-model-arc", 0), QColor(0xCB, 0xD5, 0xE1));
    EXPECT_EQ(column("curve-model-arc", 1), QColor(Qt::white));

    // Selecting one card has to repaint both: the arc card gains the violet column and the
    // parabolic card returns to white next to its border.
    QTest::mouseClick(h.find("curve-model-arc"), Qt::LeftButton);
    EXPECT_EQ(column("curve-model-arc", 0), violet);
    EXPECT_EQ(column("curve-model-parabolic", 1), QColor(Qt::white));
}

TEST(CurveSideSheet, TypeFlipAndApplyStoreTheOppositeSide) {
    SheetHarness h(square(), 0);
    // One measure is typed in Bengali digits and the other in ASCII digits; both are read. The
    // parabolic area is 2/3 x 30 x 3 = 60 square feet.
    h.type("curve-chord", "৩০");
    h.type("curve-height", "3");
    EXPECT_EQ(h.summary(), "পরাবৃত্ত · বাঁকা অংশের ক্ষেত্রফল ৬০.০০০ বর্গফুট · দিক: বর্তমান পাশ");
    EXPECT_TRUE(h.find<QLabel>("curve-summary")->property("ready").toBool());

    QTest::mouseClick(h.find("curve-model-arc"), Qt::LeftButton);
    EXPECT_EQ(h.sheet->state().curveType, "arc");
    EXPECT_TRUE(h.find("curve-model-arc")->property("selected").toBool());
    EXPECT_EQ(h.find<QLabel>("curve-formula-note")->text(), QString::fromUtf8(kArcFormulaNote));
    // rfind with start position 0 can match at the very beginning or not at all, which makes it a
    // prefix test.
    EXPECT_EQ(h.summary().rfind("বৃত্তাংশ · ", 0), 0u);

    h.find<QPushButton>("curve-flip")->click();
    EXPECT_NE(h.summary().find("দিক: বিপরীত পাশ"), std::string::npos);
    EXPECT_TRUE(h.ws().document().curves.empty());  // nothing stored before apply
    EXPECT_EQ(h.closes, 0);

    h.find<QPushButton>("curve-apply")->click();
    EXPECT_EQ(h.closes, 1);
    const CurveSpec* curve = curveOf(h.ws().document(), 0);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->type, "arc");
    // Outward is -1 for this side; flipped it bulges inwards, drawn at 3 * 10 / 30 = 1.
    EXPECT_DOUBLE_EQ(curve->sagitta, 1);
    // The inputs keep the measures as typed, 30 and 3, while the sagitta above is in drawing
    // units. Neither the scaling nor the flip shows up in them.
    EXPECT_EQ(h.ws().document().numericInputs.at("side_0"), 30);
    EXPECT_EQ(h.ws().document().numericInputs.at("curve_0"), 3);
}

// A missing, zero, negative or unreadable measure is refused in the same way, whichever of the two
// fields holds it. Refusal means one error toast, no stored curve and no call of the close
// handler.
TEST(CurveSideSheet, ApplyWithoutTwoPositiveMeasuresKeepsTheSheetOpen) {
    for (const auto& [chord, height] : std::vector<std::pair<const char*, const char*>>{
             {"", "2"}, {"10", "0"}, {"-4", "2"}, {"x", "y"}}) {
        // A fresh harness for each pair keeps the toast list at exactly one entry.
        SheetHarness h(square(), 1);
        h.type("curve-chord", chord);
        h.type("curve-height", height);
        h.find<QPushButton>("curve-apply")->click();
        EXPECT_EQ(h.closes, 0) << chord << "/" << height;
        EXPECT_TRUE(h.ws().document().curves.empty());
        EXPECT_EQ(toastTexts(h.ws(), ToastKind::error),
                  std::vector<std::string>{"জ্যা ও উচ্চতার সঠিক মাপ দিন।"});
    }
}

// A stored curve makes the sheet open with its type and its measures, and adds the remove button.
// Removing takes effect at once, without Apply, and closes the sheet.
TEST(CurveSideSheet, StraightenIsOfferedOnlyForACurvedSide) {
    ProjectDocument document = square();
    CurveSpec curve;
    curve.type = "arc";
    curve.sagitta = -2;
    // Curves are stored as key and value pairs whose key is the side index written as text, and
    // the input keys end in the same number.
    document.curves.emplace_back("2", curve);
    setInputs(document, {{"side_2", 10}, {"curve_2", 2}});
    SheetHarness h(document, 2);
    EXPECT_EQ(h.sheet->state().curveType, "arc");
    EXPECT_EQ(h.find<framework::TextField>("curve-chord")->text(), "১০");
    EXPECT_EQ(h.find<framework::TextField>("curve-height")->text(), "২");
    auto* remove = h.find<QPushButton>("curve-remove");
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_EQ(h.closes, 1);
    EXPECT_EQ(curveOf(h.ws().document(), 2), nullptr);
    // Straightening drops the curve but keeps the measured length of the side.
    EXPECT_EQ(h.ws().document().numericInputs.at("side_2"), 10);
}

// The marker names both the side and the field, so the canvas can tell the chord from the height.
// Moving the focus to a widget that is neither field clears it.
TEST(CurveSideSheet, FocusedFieldHighlightsItsPartOfTheSide) {
    SheetHarness h(square(), 3);
    h.sheet->show();
    // Qt gives keyboard focus just to widgets of the active window, so the sheet is shown and
    // activated before setFocus. The change may arrive through the event loop, hence the pumping.
    QApplication::setActiveWindow(h.sheet.get());
    h.sheet->activateWindow();
    h.find<framework::TextField>("curve-chord")->setFocus();
    ASSERT_TRUE(quillmark::testing::pumpUntil([] {
        return sideCurveFocus() == std::optional(SideCurveFocus{3, "chord"});
    }));
    h.find<framework::TextField>("curve-height")->setFocus();
    ASSERT_TRUE(quillmark::testing::pumpUntil([] {
        return sideCurveFocus() == std::optional(SideCurveFocus{3, "height"});
    }));
    h.find<QPushButton>("curve-flip")->setFocus();
    ASSERT_TRUE(quillmark::testing::pumpUntil([] { return !sideCurveFocus().has_value(); }));
}

TEST(CurveSideSheet, ClosingWithAFocusedFieldClearsTheHighlightAndRepaints) {
    SheetHarness h(square(), 3);
    int repaints = 0;
    h.ws().repaint().addListener([&] { ++repaints; });
    h.sheet->show();
    QApplication::setActiveWindow(h.sheet.get());
    h.sheet->activateWindow();
    h.find<framework::TextField>("curve-height")->setFocus();
    ASSERT_TRUE(quillmark::testing::pumpUntil([] {
        return sideCurveFocus() == std::optional(SideCurveFocus{3, "height"});
    }));
    // Taken after the focus has settled, so repaints caused by opening and focusing do not count
    // towards the one expected from closing.
    const int before = repaints;

    // Destroys the sheet while the height field still has the focus. The marker must be gone as
    // soon as reset returns, with a single repaint, and the later turns would reveal a queued
    // focus event that sets it again.
    h.sheet.reset();
    EXPECT_FALSE(sideCurveFocus().has_value());
    EXPECT_EQ(repaints, before + 1);
    // Nothing of the closed sheet reaches the canvas afterwards.
    quillmark::testing::pumpTurns(4);
    EXPECT_FALSE(sideCurveFocus().has_value());
    EXPECT_EQ(repaints, before + 1);
}

TEST(CurveToolCommand, ArgumentsThatNameAnEdge) {
    struct Case {
        std::any argument;
        std::optional<int> index;
    };
    // The whole text has to be an integer: a fraction, a leading space or an empty text gives no
    // index, and neither does a double, even a whole one. The text -1 does parse, because the
    // range is not judged at this stage.
    const Case cases[] = {
        {3, 3},
        {std::string("2"), 2},
        {QStringLiteral("-1"), -1},
        {std::string("1.0"), std::nullopt},
        {std::string(" 1"), std::nullopt},
        {std::string(""), std::nullopt},
        {2.0, std::nullopt},
        {std::any(), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(curveCommandEdgeIndex(c.argument), c.index);
    }
}

// The command still exists and its run completes for an index outside the square's 0 to 3 or for
// an unreadable argument; it just opens no sheet.
TEST(CurveToolCommand, OutOfRangeIndexOpensNothing) {
    quillmark::testing::ensureApp();
    FreeformWorkspace workspace(CommandGroupList{makeCurveToolGroup()},
                                std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    workspace.loadDocument(square(), FreeformWorkflow::inputting);
    ASSERT_TRUE(workspace.hasCommand("curves.openSettings"));
    QWidget context;
    // 4 is the first index past the last side, -1 parses but names no side, and x gives no index.
    for (const std::any& argument : {std::any(4), std::any(-1), std::any(std::string("x"))}) {
        auto done = workspace.runCommand("curves.openSettings", &context, argument);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_TRUE(context.findChildren<CurveSideSheet*>().isEmpty());
    }
    workspace.dispose();
}

class OpenCurveSettingsTest : public quillmark::testing::KitFixture {};

TEST_F(OpenCurveSettingsTest, ShowsTheSheetOfASideOfTheBoundaryOnly) {
    FreeformWorkspace workspace(CommandGroupList{makeCurveToolGroup()},
                                std::make_shared<MemoryProjectStore>(),
                                quillmark::testing::fastOptions());
    workspace.loadDocument(square(), FreeformWorkflow::inputting);
    // Searches the window afresh on each call, since sheets come and go while events are pumped.
    const auto openSheets = [this] {
        const auto found = window->findChildren<CurveSideSheet*>();
        return std::vector<CurveSideSheet*>(found.begin(), found.end());
    };
    // The first side and the closing side are the two ends of the valid range.
    for (const int side : {0, 3}) {
        auto done = openCurveSettings(anchor, workspace, side);
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return openSheets().size() == 1; }))
            << side;
        EXPECT_EQ(openSheets().front()->edgeIndex(), side);
        framework::closeModal(openSheets().front());
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); })) << side;
        // Both the completion and the removal of the widget are awaited. Otherwise the old sheet
        // could satisfy the size check of the next round.
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return openSheets().empty(); })) << side;
    }
    for (const int side : {4, -1, 9}) {
        auto done = openCurveSettings(anchor, workspace, side);
        // No events are pumped here: for a side outside the boundary the result is complete on
        // return.
        EXPECT_TRUE(done.isCompleted()) << side;
        EXPECT_TRUE(openSheets().empty()) << side;
    }
    workspace.dispose();
}

}  // namespace
}  // namespace quillmark::freeform
