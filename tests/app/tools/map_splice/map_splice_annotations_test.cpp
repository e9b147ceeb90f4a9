// Map Splice's arrows and texts on the canvas: an arrow drawn by a drag (and a too short one
// dropped), a text written through the dialog at the canvas centre and edited, moving and
// selecting annotations, the text panel's steps and removal, and the control panel's way in.
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "map_splice_tools_fixture.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_control_panel.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class MapSpliceAnnotationsTest : public MapSpliceToolsFixture {
  protected:
    void drag(SheetPoint from, SheetPoint to) {
        state->dragStart(from);
        state->dragMove({(from.x + to.x) / 2, (from.y + to.y) / 2});
        state->dragMove(to);
        state->dragEnd();
        pumpTurns();
    }
    SheetAnnotation text(std::int64_t id, SheetPoint at, const char* words = "North") {
        TextAnnotationStyle style;
        style.text = words;
        return newTextAnnotation(style, at, 1, id);
    }
    void setView(double zoom) {
        state->updateProject([zoom](SpliceProject& p) {
            p.zoom = zoom;
            p.pan = {0, 0};
        });
        pumpTurns();
    }
};

TEST_F(MapSpliceAnnotationsTest, AnArrowIsDrawnByADragAndATooShortOneIsDropped) {
    SpliceWorkspace& s = openToolsScreen();
    setView(2);
    s.startArrowTool();
    EXPECT_EQ(s.tool(), SplTool::arrow);

    // 7 screen pixels: nothing stays and the arrow tool goes on.
    drag({40, 40}, {47, 40});
    EXPECT_TRUE(s.project().annotations.empty());
    EXPECT_FALSE(s.annotationDraft());
    EXPECT_EQ(s.tool(), SplTool::arrow);
    EXPECT_TRUE(s.undoStack().empty());

    // While the finger moves the arrow is a draft.
    s.dragStart({40, 40});
    s.dragMove({100, 120});
    ASSERT_TRUE(s.annotationDraft());
    EXPECT_TRUE(s.project().annotations.empty());
    s.dragEnd();
    pumpTurns();
    ASSERT_EQ(s.project().annotations.size(), 1u);
    const SheetAnnotation& arrow = s.project().annotations[0];
    EXPECT_EQ(arrow.type, SheetAnnotationType::arrow);
    EXPECT_EQ(arrow.color, 0xFFEF4444u);
    // Screen (40, 40) → world (20, 20) and (100, 120) → (50, 60) at zoom 2.
    EXPECT_DOUBLE_EQ(arrow.position.x, 20);
    EXPECT_DOUBLE_EQ(arrow.position.y, 20);
    EXPECT_DOUBLE_EQ(arrow.end.x, 50);
    EXPECT_DOUBLE_EQ(arrow.end.y, 60);
    EXPECT_EQ(s.tool(), SplTool::move);
    EXPECT_FALSE(s.annotationDraft());
    ASSERT_EQ(s.undoStack().size(), 1u);
    s.undo();
    pumpTurns();
    EXPECT_TRUE(s.project().annotations.empty());
}

TEST_F(MapSpliceAnnotationsTest, ATextIsWrittenAtTheCanvasCentreAndEdited) {
    SpliceWorkspace& s = openToolsScreen();
    setView(2);
    auto added = s.addTextAnnotation();
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    field->setPlainText(QStringLiteral("Mouza boundary"));
    press("text-dialog-confirm");
    ASSERT_TRUE(pumpUntil([&] { return added.isCompleted(); }));
    ASSERT_EQ(s.project().annotations.size(), 1u);
    const SheetAnnotation written = s.project().annotations[0];
    EXPECT_EQ(written.type, SheetAnnotationType::text);
    EXPECT_EQ(written.text, "Mouza boundary");
    EXPECT_EQ(written.name, "Text: Mouza boun");
    // 24 screen pixels high at zoom 2, under the middle of the canvas.
    EXPECT_DOUBLE_EQ(written.size, 12);
    EXPECT_DOUBLE_EQ(written.position.x, s.canvasSize().width() / 4);
    EXPECT_DOUBLE_EQ(written.position.y, s.canvasSize().height() / 4);
    EXPECT_EQ(s.undoStack().size(), 1u);

    // Editing keeps place and size and is one more undo step.
    auto edited = s.editTextAnnotation(written.id);
    field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("Mouza boundary"));
    field->setPlainText(QStringLiteral("Road"));
    press("text-dialog-confirm");
    ASSERT_TRUE(pumpUntil([&] { return edited.isCompleted(); }));
    EXPECT_EQ(s.project().annotations[0].text, "Road");
    EXPECT_EQ(s.project().annotations[0].position, written.position);
    EXPECT_DOUBLE_EQ(s.project().annotations[0].size, 12);
    EXPECT_EQ(s.undoStack().size(), 2u);
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().annotations[0].text, "Mouza boundary");

    // A cancelled dialog adds nothing.
    auto cancelled = s.addTextAnnotation();
    press("text-dialog-cancel");
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_EQ(s.project().annotations.size(), 1u);
}

TEST_F(MapSpliceAnnotationsTest, TheTopmostUnlockedAnnotationIsMovedAndSelected) {
    SpliceWorkspace& s = openToolsScreen();
    setView(1);
    SheetAnnotation locked = text(3, {100, 100});
    locked.locked = true;
    s.updateProject([&](SpliceProject& p) {
        p.annotations = {text(1, {100, 100}), text(2, {100, 100}), locked};
    });
    pumpTurns();
    // The drag starts inside the texts' box; the locked one on top is passed over.
    const QRectF box = textAnnotationBox(s.project().annotations[1]);
    const SheetPoint inside{100 + box.width() / 2, 100 + box.height() / 2};
    drag(inside, {inside.x + 30, inside.y + 10});
    EXPECT_EQ(s.project().annotations[1].position, (SheetPoint{130, 110}));
    EXPECT_EQ(s.project().annotations[0].position, (SheetPoint{100, 100}));
    EXPECT_EQ(s.project().annotations[2].position, (SheetPoint{100, 100}));
    EXPECT_EQ(s.undoStack().size(), 1u);

    // A tap selects the text under it; a tap on an arrow or on nothing clears the selection.
    // (105, 105) lies in the first text only now that the second has moved away.
    s.handleCanvasTap({105, 105});
    pumpTurns();
    EXPECT_EQ(s.selectedAnnotationId(), 1);
    s.updateProject([](SpliceProject& p) {
        p.annotations.push_back(newArrowAnnotation({0, 300}, 0xFF000000u, 9));
        p.annotations.back().end = {200, 300};
    });
    s.handleCanvasTap({100, 302});
    pumpTurns();
    EXPECT_FALSE(s.selectedAnnotationId());
    s.handleCanvasTap({105, 105});
    pumpTurns();
    EXPECT_EQ(s.selectedAnnotationId(), 1);
    s.handleCanvasTap({380, 580});
    pumpTurns();
    EXPECT_FALSE(s.selectedAnnotationId());
}

TEST_F(MapSpliceAnnotationsTest, ATextIsFoundInItsUprightBoxWhateverItsTurn) {
    SpliceWorkspace& s = openToolsScreen();
    setView(1);
    SheetAnnotation turned = text(1, {100, 100});
    turned.rotate = 90;
    s.updateProject([&](SpliceProject& p) { p.annotations = {turned}; });
    pumpTurns();
    const QRectF box = textAnnotationBox(s.project().annotations[0]);
    // The box grown by 6 pixels: its left and top edges are inside, its right and bottom edges
    // outside; the turn of the text does not move it.
    struct Case {
        SheetPoint at;
        bool hit;
    };
    const std::vector<Case> cases = {
        {{100 + box.width() - 2, 100 + box.height() / 2}, true},
        {{94.5, 100 + box.height() / 2}, true},
        {{100 + box.width() / 2, 94.5}, true},
        {{94, 100 + box.height() / 2}, true},
        {{100 + box.width() / 2, 94}, true},
        {{100 + box.width() + 6, 100 + box.height() / 2}, false},
        {{100 + box.width() / 2, 100 + box.height() + 6}, false},
        {{93.5, 100 + box.height() / 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        s.handleCanvasTap(c.at);
        pumpTurns();
        EXPECT_EQ(s.selectedAnnotationId().has_value(), c.hit);
        s.handleCanvasTap({380, 580});
        pumpTurns();
    }
}

TEST_F(MapSpliceAnnotationsTest, APressOnTheTopEdgeOfATextsGrownBoxDragsIt) {
    SpliceWorkspace& s = openToolsScreen();
    setView(1);
    s.updateProject([&](SpliceProject& p) { p.annotations = {text(1, {100, 100})}; });
    pumpTurns();
    const QRectF box = textAnnotationBox(s.project().annotations[0]);
    // Exactly on the top edge of the box grown by 6 pixels: that edge counts as inside, so the
    // drag moves the text (one undo step) instead of panning.
    const SheetPoint edge{100 + box.width() / 2, 94};
    drag(edge, {edge.x + 30, edge.y + 10});
    EXPECT_EQ(s.project().annotations[0].position, (SheetPoint{130, 110}));
    EXPECT_EQ(s.undoStack().size(), 1u);
}

TEST_F(MapSpliceAnnotationsTest, TheTextPanelSizesTurnsAndDeletes) {
    SpliceWorkspace& s = openToolsScreen();
    setView(4);
    s.updateProject([&](SpliceProject& p) {
        SheetAnnotation t = text(1, {10, 10});
        t.size = 2;
        p.annotations = {t};
    });
    const QRectF box = textAnnotationBox(s.project().annotations[0]);
    s.handleCanvasTap({(10 + box.width() / 2) * 4, (10 + box.height() / 2) * 4});
    pumpTurns();
    ASSERT_EQ(s.selectedAnnotationId(), 1);
    s.updateProject([](SpliceProject& p) { p.annotations[0].rotate = 178; });

    // The panel's "A+" takes 2 screen pixels at zoom 4.
    auto* larger = framework::findByKey<QPushButton>(screen, "splice-text-larger");
    ASSERT_NE(larger, nullptr);
    QTest::mouseClick(larger, Qt::LeftButton);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().annotations[0].size, 2.5);
    for (int i = 0; i < 5; ++i) s.resizeSelectedText(false);
    EXPECT_DOUBLE_EQ(s.project().annotations[0].size, 1);
    s.rotateSelectedText(5);
    EXPECT_DOUBLE_EQ(s.project().annotations[0].rotate, -177);
    // Only "A−" is held to the size range; "A+" always adds its step.
    s.updateProject([](SpliceProject& p) { p.annotations[0].size = 1000000; });
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-text-larger"),
                      Qt::LeftButton);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().annotations[0].size, 1000000.5);
    // None of these is an undo step.
    EXPECT_TRUE(s.undoStack().empty());

    // Removal asks first; a "no" keeps the text.
    auto kept = s.deleteSelectedText();
    EXPECT_EQ(dialogText("sheet-confirm-message"), QString::fromUtf8("এই টেক্সটটি মুছে ফেলবেন?"));
    press("sheet-confirm-cancel");
    ASSERT_TRUE(pumpUntil([&] { return kept.isCompleted(); }));
    EXPECT_EQ(s.project().annotations.size(), 1u);
    auto removed = s.deleteSelectedText();
    press("sheet-confirm-ok");
    ASSERT_TRUE(pumpUntil([&] { return removed.isCompleted(); }));
    EXPECT_TRUE(s.project().annotations.empty());
    EXPECT_FALSE(s.selectedAnnotationId());
    pumpTurns();
    EXPECT_EQ(framework::findByKey<QWidget>(screen, "splice-text-panel"), nullptr);
    s.undo();
    pumpTurns();
    EXPECT_EQ(s.project().annotations.size(), 1u);
}

TEST_F(MapSpliceAnnotationsTest, HoldingATextOpensItsEditor) {
    SpliceWorkspace& s = openToolsScreen();
    setView(1);
    s.updateProject([&](SpliceProject& p) { p.annotations = {text(1, {100, 100})}; });
    pumpTurns();
    // Held on nothing: no dialog.
    s.longPressStart({300, 500});
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr);
    s.longPressStart({105, 105});
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("North"));
    press("text-dialog-cancel");
    s.longPressEnd();
    EXPECT_EQ(s.project().annotations[0].text, "North");
}

TEST_F(MapSpliceAnnotationsTest, TheControlPanelOffersTextArrowAndEdit) {
    SpliceWorkspace& s = openToolsScreen();
    SheetControlPanelHost host = s.controlPanelHost();
    ASSERT_TRUE(host.addText);
    ASSERT_TRUE(host.addArrow);
    ASSERT_TRUE(host.editText);
    host.addArrow();
    pumpTurns();
    EXPECT_EQ(s.tool(), SplTool::arrow);
    host.addText();
    EXPECT_NE(waitForDialogControl<QPlainTextEdit>("text-dialog-field"), nullptr);
    press("text-dialog-cancel");
    // The rail's "Text" opens the same dialog.
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "splice-rail-text"),
                      Qt::LeftButton);
    EXPECT_NE(waitForDialogControl<QPlainTextEdit>("text-dialog-field"), nullptr);
    press("text-dialog-cancel");
    EXPECT_TRUE(s.project().annotations.empty());
}

// A text appended at a world point comes last (above every other annotation), 24 canvas pixels
// high at the zoom of the moment, upright and whole, and ends the tool that was active.
TEST_F(MapSpliceAnnotationsTest, AnAppendedTextComesLastAtItsPointAndEndsTheTool) {
    SpliceWorkspace& s = openToolsScreen();
    s.updateProject([this](SpliceProject& p) { p.annotations.push_back(text(5, {1, 1})); });
    struct Case {
        double zoom;
        double size;
    };
    for (const Case& c : std::vector<Case>{{2, 12}, {0.5, 48}}) {
        SCOPED_TRACE(c.zoom);
        setView(c.zoom);
        s.startArrowTool();
        ASSERT_EQ(s.tool(), SplTool::arrow);
        TextAnnotationStyle style;
        style.text = "দাগ নং ১২৩৪৫";
        style.color = 0xFF3B82F6u;
        style.background = 0xFFFEF3C7u;
        style.italic = true;
        style.stroke = true;
        const std::size_t before = s.project().annotations.size();
        s.appendTextAnnotation(style, {70, 35});
        ASSERT_EQ(s.project().annotations.size(), before + 1);
        EXPECT_EQ(s.project().annotations.front().id, 5);
        const SheetAnnotation& added = s.project().annotations.back();
        EXPECT_EQ(added.type, SheetAnnotationType::text);
        EXPECT_EQ(added.text, style.text);
        EXPECT_EQ(added.name, "Text: দাগ নং ১২৩");
        EXPECT_EQ(added.position, (SheetPoint{70, 35}));
        EXPECT_EQ(added.end, (SheetPoint{0, 0}));
        EXPECT_DOUBLE_EQ(added.size, c.size);
        EXPECT_EQ(added.color, 0xFF3B82F6u);
        EXPECT_EQ(added.background, std::optional<std::uint32_t>(0xFFFEF3C7u));
        EXPECT_FALSE(added.bold);
        EXPECT_TRUE(added.italic);
        EXPECT_FALSE(added.underline);
        EXPECT_TRUE(added.stroke);
        EXPECT_FALSE(added.locked);
        EXPECT_TRUE(added.visible);
        EXPECT_EQ(added.rotate, 0);
        EXPECT_EQ(added.opacity, 100);
        EXPECT_EQ(s.tool(), SplTool::move);
    }
}

// An edit restyles a text and renames its layer; where it stands, its size, turn, fade, lock,
// visibility and id stay.
TEST_F(MapSpliceAnnotationsTest, AnEditRestylesATextAndKeepsItsPlace) {
    SheetAnnotation a = text(9, {12, 34}, "North");
    a.size = 40;
    a.rotate = 30;
    a.opacity = 55;
    a.locked = true;
    a.visible = false;
    a.background = 0xFFFFFFFFu;
    TextAnnotationStyle style;
    style.text = "Boundary line";
    style.color = 0xFFEF4444u;
    style.bold = true;
    style.underline = true;
    applyTextAnnotationEdit(a, style);
    EXPECT_EQ(a.text, "Boundary line");
    EXPECT_EQ(a.name, "Text: Boundary l");
    EXPECT_EQ(a.color, 0xFFEF4444u);
    EXPECT_FALSE(a.background);
    EXPECT_TRUE(a.bold);
    EXPECT_TRUE(a.underline);
    EXPECT_FALSE(a.italic);
    EXPECT_EQ(a.id, 9);
    EXPECT_EQ(a.position, (SheetPoint{12, 34}));
    EXPECT_EQ(a.size, 40);
    EXPECT_EQ(a.rotate, 30);
    EXPECT_EQ(a.opacity, 55);
    EXPECT_TRUE(a.locked);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(annotationLayerName("0123456789"), "Text: 0123456789");
}

// A style chip shows its flag and a tap flips it; in the text dialog the four chips answer the
// bold, italic, underline and outline flags of the new text.
TEST_F(MapSpliceAnnotationsTest, EachStyleChipFlipsItsFlagWithATap) {
    std::vector<bool> told;
    std::unique_ptr<QPushButton> chip(
        styleToggleChip(QStringLiteral("Strk"), true, [&](bool on) { told.push_back(on); }));
    chip->show();
    EXPECT_EQ(chip->text(), QStringLiteral("Strk"));
    EXPECT_TRUE(chip->isChecked());
    QTest::mouseClick(chip.get(), Qt::LeftButton);
    EXPECT_FALSE(chip->isChecked());
    QTest::mouseClick(chip.get(), Qt::LeftButton);
    EXPECT_TRUE(chip->isChecked());
    EXPECT_EQ(told, (std::vector<bool>{false, true}));

    SpliceWorkspace& s = openToolsScreen();
    auto added = s.addTextAnnotation();
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    field->setPlainText(QStringLiteral("Khal"));
    for (const char* key :
         {"text-dialog-underline", "text-dialog-stroke", "text-dialog-bold", "text-dialog-bold"}) {
        auto* tapped = waitForDialogControl<QPushButton>(key);
        ASSERT_NE(tapped, nullptr) << key;
        EXPECT_TRUE(tapped->isCheckable()) << key;
        QTest::mouseClick(tapped, Qt::LeftButton);
    }
    press("text-dialog-confirm");
    ASSERT_TRUE(pumpUntil([&] { return added.isCompleted(); }));
    ASSERT_EQ(s.project().annotations.size(), 1u);
    const SheetAnnotation& written = s.project().annotations[0];
    EXPECT_FALSE(written.bold);
    EXPECT_FALSE(written.italic);
    EXPECT_TRUE(written.underline);
    EXPECT_TRUE(written.stroke);
}

}  // namespace
}  // namespace quillmark::sheets
