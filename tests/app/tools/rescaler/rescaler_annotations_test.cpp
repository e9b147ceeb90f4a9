// The Rescaler's annotations, legend card and guide on its screen: arrows drawn and dragged,
// texts added through the text dialog with a saved preset, selected by a tap and changed by the
// selected-text bar, the legend card edited and placed, and the tools guide's sheet.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "shell/kits/kit_controls.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"
#include "tools/sheet_common/sheet_annotations.h"
#include "tools/sheet_common/sheet_tools_guide.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

class RescalerAnnotationsTest : public RescalerFixture {
  protected:
    RescalerState& workspace() {
        RescalerState& s = openScreen();
        load(1, "base.png", 1);
        s.updateProject([](SheetProject& p) {
            p.zoom = 1;
            p.pan = {0, 0};
        });
        s.clearHistory();
        pumpTurns();
        return s;
    }
    // No control of this key on the topmost page (without waiting for one to appear).
    bool absent(const char* key) {
        pumpTurns();
        QWidget* page = dialogPage();
        return !page || !framework::findByKey<QWidget>(page, QString::fromUtf8(key));
    }
    QPushButton* control(const char* key) {
        return framework::findByKey<QPushButton>(screen, QString::fromUtf8(key));
    }
    void click(const char* key) {
        QPushButton* b = control(key);
        ASSERT_NE(b, nullptr) << key;
        QTest::mouseClick(b, Qt::LeftButton);
        pumpTurns();
    }
    void drag(QPointF from, QPointF to) {
        state->onDragStart(from, 1);
        state->onDragUpdate(to, 1);
        state->onDragEnd();
        pumpTurns();
    }
    // A text put straight into the project.
    std::int64_t addText(SheetPoint at, double size, bool locked = false) {
        TextAnnotationStyle style;
        style.text = "মৌজা";
        SheetAnnotation a =
            newTextAnnotation(style, at, 1, 1000 + state->project().annotations.size());
        a.size = size;
        a.locked = locked;
        state->updateProject([&](SheetProject& p) { p.annotations.push_back(a); });
        pumpTurns();
        return a.id;
    }
};

TEST_F(RescalerAnnotationsTest, ArrowsAreDrawnByADragAndMovedWithTheMoveTool) {
    RescalerState& s = workspace();
    s.chooseTool(RescTool::arrow);
    pumpTurns();
    // Shorter than 8 screen pixels: nothing, the tool stays.
    drag({50, 50}, {55, 50});
    EXPECT_TRUE(s.project().annotations.empty());
    EXPECT_EQ(s.tool(), RescTool::arrow);
    EXPECT_TRUE(s.undoStack().empty());
    drag({50, 50}, {150, 50});
    ASSERT_EQ(s.project().annotations.size(), 1u);
    const SheetAnnotation& arrow = s.project().annotations[0];
    EXPECT_EQ(arrow.type, SheetAnnotationType::arrow);
    EXPECT_EQ(arrow.position, (SheetPoint{50, 50}));
    EXPECT_EQ(arrow.end, (SheetPoint{150, 50}));
    EXPECT_EQ(arrow.color, 0xFFEF4444u);
    EXPECT_EQ(s.tool(), RescTool::move);
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_FALSE(s.activeAnnotation());

    drag({100, 55}, {110, 85});
    EXPECT_EQ(s.project().annotations[0].position, (SheetPoint{60, 80}));
    EXPECT_EQ(s.project().annotations[0].end, (SheetPoint{160, 80}));
    EXPECT_EQ(s.undoStack().size(), 2u);
}

TEST_F(RescalerAnnotationsTest, APinchCommitsALongArrowAndDropsAShortOne) {
    RescalerState& s = workspace();
    s.chooseTool(RescTool::arrow);
    s.onDragStart({10, 10}, 1);
    s.onDragUpdate({40, 10}, 1);
    s.onDragStart({40, 10}, 2);
    s.onDragEnd();
    EXPECT_EQ(s.project().annotations.size(), 1u);
    s.chooseTool(RescTool::arrow);
    s.onDragStart({10, 10}, 1);
    s.onDragUpdate({15, 10}, 1);
    s.onDragStart({15, 10}, 2);
    s.onDragEnd();
    EXPECT_EQ(s.project().annotations.size(), 1u);
    EXPECT_EQ(s.tool(), RescTool::arrow);
}

TEST_F(RescalerAnnotationsTest, ATextIsAddedWithASavedPresetAtTheCanvasCentre) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) { p.zoom = 2; });
    click("resc-rail-text");
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    // With an empty field "সেভ" asks nothing.
    QTest::mouseClick(waitForDialogControl<QPushButton>("text-dialog-save-preset"), Qt::LeftButton);
    pumpTurns();
    EXPECT_TRUE(absent("name-prompt-field"));

    field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    field->setPlainText(QString::fromUtf8("মৌজা কাশিপুর"));
    QTest::mouseClick(waitForDialogControl<QPushButton>("text-dialog-save-preset"), Qt::LeftButton);
    auto* name = waitForDialogControl<QLineEdit>("name-prompt-field");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromUtf8("  মৌজা  "));
    press("name-prompt-ok");
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("প্রিসেট সেভ হয়েছে!"));
    press("sheet-message-ok");
    QFile file(QString::fromStdString(appData() + "/rescaler-text-presets.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QString::fromUtf8(R"({"মৌজা":"মৌজা কাশিপুর"})"));

    // Choosing the preset replaces whatever was typed.
    field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    field->setPlainText(QStringLiteral("typed"));
    auto* presets = waitForDialogControl<QComboBox>("text-dialog-presets");
    ASSERT_EQ(presets->count(), 1);
    // Chosen from the keyboard as a user does; the list then goes on showing its hint.
    presets->setFocus();
    QTest::keyClick(presets, Qt::Key_Down);
    pumpTurns();
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("মৌজা কাশিপুর"));
    EXPECT_EQ(presets->currentIndex(), -1);
    EXPECT_EQ(presets->placeholderText(), QString::fromUtf8("-- নির্বাচন করুন --"));
    QTest::mouseClick(waitForDialogControl<QPushButton>("text-dialog-bold"), Qt::LeftButton);
    press("text-dialog-confirm");

    ASSERT_EQ(s.project().annotations.size(), 1u);
    const SheetAnnotation& text = s.project().annotations[0];
    EXPECT_EQ(text.text, "মৌজা কাশিপুর");
    EXPECT_EQ(text.name, "Text: মৌজা কাশিপ");  // cut to 10 UTF-16 units
    EXPECT_TRUE(text.bold);
    EXPECT_EQ(text.size, 12);
    const SheetPoint centre =
        screenToWorld({s.canvasSize().width() / 2, s.canvasSize().height() / 2}, s.project().pan,
                      s.project().zoom);
    EXPECT_EQ(text.position, centre);
    EXPECT_EQ(s.undoStack().size(), 1u);
}

// The background box is a switch: its colours show while it is on, and only a switch left on
// gives the text a box (white unless another colour is picked).
TEST_F(RescalerAnnotationsTest, TheBackgroundSwitchGivesTheTextABoxOnlyWhileItIsOn) {
    RescalerState& s = workspace();
    for (const int turns : {1, 2}) {
        SCOPED_TRACE(turns);
        click("resc-rail-text");
        auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
        ASSERT_NE(field, nullptr);
        field->setPlainText(QStringLiteral("plot"));
        auto* toggle = waitForDialogControl<quillmark::kit::ToggleSwitch>("text-dialog-background");
        ASSERT_NE(toggle, nullptr);
        auto* colours = waitForDialogControl<QWidget>("text-dialog-background-colour");
        ASSERT_NE(colours, nullptr);
        EXPECT_FALSE(toggle->isOn());
        EXPECT_FALSE(colours->isVisible());
        for (int i = 0; i < turns; ++i) {
            QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
            pumpTurns();
        }
        EXPECT_EQ(toggle->isOn(), turns == 1);
        EXPECT_EQ(colours->isVisible(), turns == 1);
        press("text-dialog-confirm");
        ASSERT_EQ(s.project().annotations.size(), static_cast<std::size_t>(turns));
        const std::optional<std::uint32_t> box = s.project().annotations.back().background;
        if (turns == 1) {
            EXPECT_EQ(box, std::optional<std::uint32_t>(0xFFFFFFFFu));
        } else {
            EXPECT_FALSE(box.has_value());
        }
    }
}

TEST_F(RescalerAnnotationsTest, ACancelledTextDialogAddsNothing) {
    RescalerState& s = workspace();
    click("resc-rail-text");
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    // Its captions are those of the other sheet dialogs: semi-bold slate grey.
    QLabel* colourCaption = nullptr;
    for (auto* label : field->window()->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == QString::fromUtf8("কালার"))
            colourCaption = label;
    }
    ASSERT_NE(colourCaption, nullptr);
    colourCaption->ensurePolished();
    EXPECT_EQ(colourCaption->palette().color(QPalette::WindowText), QColor(0x64, 0x74, 0x8B));
    EXPECT_EQ(colourCaption->font().weight(), QFont::DemiBold);
    field->setPlainText(QStringLiteral("x"));
    press("text-dialog-cancel");
    EXPECT_TRUE(s.project().annotations.empty());
    EXPECT_TRUE(s.undoStack().empty());
}

TEST_F(RescalerAnnotationsTest, ATapSelectsATextAndTheBarChangesIt) {
    RescalerState& s = workspace();
    const std::int64_t locked = addText({100, 300}, 24, true);
    const std::int64_t id = addText({100, 100}, 2.5);
    (void)locked;
    s.onTap({102, 102});
    pumpTurns();
    ASSERT_EQ(s.editingTextId(), id);
    ASSERT_NE(framework::findByKey<QWidget>(screen, QStringLiteral("resc-text-bar")), nullptr);
    auto size = [&] { return s.project().annotations.back().size; };
    click("resc-text-smaller");
    EXPECT_EQ(size(), 1);
    click("resc-text-smaller");
    EXPECT_EQ(size(), 1);
    click("resc-text-larger");
    EXPECT_EQ(size(), 3);
    for (int i = 0; i < 37; ++i) s.rotateSelectedText(5);
    EXPECT_DOUBLE_EQ(s.project().annotations.back().rotate, -175);
    EXPECT_TRUE(s.undoStack().empty());  // size and turns take no undo step
    // The locked text is neither selected nor opened.
    s.onTap({104, 304});
    pumpTurns();
    EXPECT_FALSE(s.editingTextId());
    s.onCanvasLongPress({104, 304});
    pumpTurns();
    EXPECT_TRUE(absent("text-dialog-field"));

    s.onTap({102, 102});
    pumpTurns();
    click("resc-text-delete");
    press("sheet-confirm-ok");
    EXPECT_EQ(s.project().annotations.size(), 1u);
    EXPECT_FALSE(s.editingTextId());
    EXPECT_EQ(s.undoStack().size(), 1u);
}

// A tap on the canvas finds a text by its box as laid out at its position, whatever its turn:
// a text turned by 90° is selected where its upright box lies, not where its letters run.
TEST_F(RescalerAnnotationsTest, ATapFindsATurnedTextByItsUprightBox) {
    RescalerState& s = workspace();
    const std::int64_t id = addText({100, 100}, 24);
    s.updateProject([](SheetProject& p) { p.annotations.back().rotate = 90; });
    pumpTurns();
    const QRectF box = textAnnotationBox(s.project().annotations.back());
    ASSERT_GT(box.width(), 30);
    QWidget* canvas = framework::findByKey<QWidget>(screen, QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    const auto tap = [&](QPointF at) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, at.toPoint());
        pumpTurns();
    };
    // Below the position, where the turned letters run: nothing is found.
    tap({96, 100 + box.width() - 4});
    EXPECT_FALSE(s.editingTextId());
    // To the right of the position, inside the upright box: the text.
    tap({100 + box.width() - 4, 110});
    EXPECT_EQ(s.editingTextId(), id);
}

TEST_F(RescalerAnnotationsTest, ALongPressOpensTheTextForEditingKeepingItsPlace) {
    RescalerState& s = workspace();
    addText({100, 100}, 30);
    s.onCanvasLongPress({105, 105});
    auto* field = waitForDialogControl<QPlainTextEdit>("text-dialog-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), QString::fromUtf8("মৌজা"));
    field->setPlainText(QStringLiteral("0123456789AB"));
    press("text-dialog-confirm");
    const SheetAnnotation& a = s.project().annotations.back();
    EXPECT_EQ(a.text, "0123456789AB");
    EXPECT_EQ(a.name, "Text: 0123456789");
    EXPECT_EQ(a.position, (SheetPoint{100, 100}));
    EXPECT_EQ(a.size, 30);
    EXPECT_EQ(s.undoStack().size(), 1u);
}

TEST_F(RescalerAnnotationsTest, TheLegendIsEditedPlacedScaledAndConfirmed) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) { p.findSheet(1)->name = "সাবেক ম্যাপ"; });
    click("resc-rail-legend");
    // "move" on a legend without items opens the editor on the default rows.
    press("legend-menu-move");
    auto* row0 = waitForDialogControl<QLineEdit>("legend-editor-name-0");
    ASSERT_NE(row0, nullptr);
    EXPECT_EQ(row0->text(), QString::fromUtf8("সাবেক ম্যাপ"));
    EXPECT_TRUE(absent("legend-editor-name-1"));
    auto* count = waitForDialogControl<QLabel>("legend-editor-count");
    EXPECT_EQ(count->text(), QString::fromUtf8("১টি সাংকেতিক"));
    QTest::mouseClick(waitForDialogControl<QPushButton>("legend-editor-add"), Qt::LeftButton);
    pumpTurns();
    EXPECT_EQ(waitForDialogControl<QLabel>("legend-editor-count")->text(),
              QString::fromUtf8("২টি সাংকেতিক"));
    auto* added = waitForDialogControl<QLineEdit>("legend-editor-name-1");
    ASSERT_NE(added, nullptr);
    added->setText(QStringLiteral("   "));
    press("legend-editor-apply");

    const SymbolLegend& legend = s.project().legend;
    ASSERT_EQ(legend.items.size(), 2u);
    EXPECT_EQ(legend.items[1].name, "জরিপ");
    EXPECT_TRUE(legend.visible);
    EXPECT_FALSE(legend.confirmed);
    EXPECT_EQ(s.tool(), RescTool::legend);
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_EQ(legend.position,
              (SheetPoint{0.5 * s.canvasSize().width() - 80, 0.4 * s.canvasSize().height() - 50}));

    // The bar: smaller, the percentage, and the card dragged by a press inside it.
    click("resc-bar-legend-smaller");
    EXPECT_DOUBLE_EQ(s.project().legend.scale, 0.95);
    EXPECT_EQ(framework::findByKey<QLabel>(screen, QStringLiteral("resc-bar-legend-scale"))->text(),
              QString::fromUtf8("৯৫%"));
    const SheetPoint at = s.project().legend.position;
    drag({at.x + 10, at.y + 10}, {at.x + 30, at.y + 50});
    EXPECT_EQ(s.project().legend.position, (SheetPoint{at.x + 20, at.y + 40}));
    EXPECT_EQ(s.undoStack().size(), 1u);  // no undo step for scale or drag
    click("resc-bar-legend-confirm");
    EXPECT_TRUE(s.project().legend.confirmed);
    EXPECT_EQ(s.tool(), RescTool::move);

    // "toggle" hides the card without an undo step; "delete" asks, then restores the default.
    click("resc-rail-legend");
    press("legend-menu-toggle");
    EXPECT_FALSE(s.project().legend.visible);
    EXPECT_EQ(s.undoStack().size(), 1u);
    click("resc-rail-legend");
    press("legend-menu-delete");
    press("sheet-confirm-ok");
    EXPECT_TRUE(s.project().legend.items.empty());
    EXPECT_EQ(s.undoStack().size(), 2u);
}

// Deleting the card while it is being placed takes one undo step and puts the card back to its
// defaults; the tool stays as it was (only an editor answer with no rows ends the placing).
TEST_F(RescalerAnnotationsTest, DeletingTheCardChangesOnlyTheCard) {
    RescalerState& s = workspace();
    s.updateProject([](SheetProject& p) {
        p.legend.items = {{"A", 0xFF000000u}};
        p.legend.position = {7, 8};
        p.legend.scale = 2;
    });
    click("resc-rail-legend");
    press("legend-menu-move");
    ASSERT_EQ(s.tool(), RescTool::legend);
    EXPECT_TRUE(s.undoStack().empty());
    click("resc-rail-legend");
    press("legend-menu-delete");
    press("sheet-confirm-ok");
    const SymbolLegend& legend = s.project().legend;
    EXPECT_TRUE(legend.items.empty());
    EXPECT_FALSE(legend.visible);
    EXPECT_FALSE(legend.confirmed);
    EXPECT_EQ(legend.position, (SheetPoint{40, 40}));
    EXPECT_EQ(legend.scale, 1);
    EXPECT_EQ(s.undoStack().size(), 1u);
    EXPECT_EQ(s.tool(), RescTool::legend);
}

TEST_F(RescalerAnnotationsTest, TheToolsGuideShowsItsSixSectionsAndCloses) {
    openScreen();
    auto shown = showSheetToolGuide(screen, SheetToolKind::rescaler);
    ASSERT_NE(waitForDialogControl<QWidget>("tools-guide-title"), nullptr);
    for (int sIndex = 0; sIndex < 6; ++sIndex) {
        EXPECT_NE(waitForDialogControl<QWidget>(
                      QStringLiteral("tools-guide-section-%1").arg(sIndex).toUtf8().constData()),
                  nullptr)
            << sIndex;
    }
    EXPECT_TRUE(absent("tools-guide-section-6"));
    EXPECT_NE(waitForDialogControl<QWidget>("tools-guide-card-4-1"), nullptr);
    press("tools-guide-close");
    EXPECT_TRUE(pumpUntil([&] { return shown.isCompleted(); }));
}

}  // namespace
}  // namespace quillmark::sheets
