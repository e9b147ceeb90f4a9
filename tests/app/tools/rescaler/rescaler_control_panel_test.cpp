// The Rescaler's configuration of the control panel: transparent offered first and no undo step
// for the background, the switches or a layer's opacity, visibility and lock; the reference and
// role chips; the topmost layer first; removing a layer and the sheet sliders are undo steps.
#include "tools/rescaler/rescaler_control_panel.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QSlider>

#include "shell/kits/dialog_frame.h"
#include "shell/panels/kit_text.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"

namespace quillmark::sheets {
namespace {

using namespace testing_support;

// Opens the control panel on a project with two maps, works its keyed widgets and checks the
// project and the undo stack after each group of clicks. openWithTwoMaps() has to run before
// control() or click(), since both search inside the panel it stores. Edits made straight to the
// project reach the widgets through refresh(), or by opening the layers tab afterwards. The last
// test does without this setup and opens the panel by the screen's own routes.
class RescalerPanelTest : public RescalerFixture {
  protected:
    void openWithTwoMaps() {
        openScreen();
        load(1, "base.png", 1);
        load(2, "overlay.png", 2);
        // Loading may leave undo steps behind; with an empty history the tests can expect exact
        // counts of 0 or 1.
        state->clearHistory();
        closed = state->showControlPanel();
        panel = dynamic_cast<SheetControlPanel*>(waitForDialogControl<QWidget>("sheet-panel"));
        ASSERT_NE(panel, nullptr);
    }
    // A key that is not in the panel gives null, which the tests read as "this control is not
    // offered".
    template <class W = QWidget>
    W* control(const QString& key) {
        return framework::findByKey<W>(panel, key);
    }
    void click(const QString& key) {
        auto* w = control<QWidget>(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        pumpTurns();
    }
    // Looked up afresh on each call, so it shows the latest project. The id must belong to a
    // loaded map, as the result is dereferenced at once.
    const SheetLayer& map(std::int64_t id) { return *state->project().findSheet(id); }

    // Completes once the panel has closed; the test of the add-arrow button waits on it.
    framework::Future<void> closed;
    // Set by openWithTwoMaps() and not used again after a test has closed the panel.
    SheetControlPanel* panel = nullptr;
};

TEST_F(RescalerPanelTest, BackgroundAndSwitchesChangeTheMapWithoutUndoSteps) {
    openWithTwoMaps();
    RescalerState& s = *state;
    // Transparent is the first choice.
    auto* chips = control<QWidget>(QStringLiteral("sheet-panel-bg-none"))->parentWidget();
    QList<QPushButton*> order;
    for (QPushButton* b : chips->findChildren<QPushButton*>()) order << b;
    ASSERT_GE(order.size(), 3);
    EXPECT_EQ(order[0]->objectName(), QStringLiteral("sheet-panel-bg-none"));

    click(QStringLiteral("sheet-panel-bg-yellow"));
    EXPECT_EQ(s.project().background, std::optional<std::uint32_t>(0xFFFEF3C7u));
    // "None" empties the optional colour instead of storing a transparent one.
    click(QStringLiteral("sheet-panel-bg-none"));
    EXPECT_FALSE(s.project().background);
    // The sheet controls act on the selected map, which is still map 1 although map 2 was loaded
    // after it.
    click(QStringLiteral("sheet-panel-visible"));
    EXPECT_FALSE(map(1).visible);
    click(QStringLiteral("sheet-panel-own-colours"));
    EXPECT_FALSE(map(1).recolor);
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-clean")));
    EXPECT_TRUE(s.undoStack().empty());
    // No crop removal in this tool.
    s.updateProject([](SheetProject& p) {
        // The triangle gives map 1 a crop, so the button's absence below comes from the tool and
        // not from having nothing to remove.
        p.maps[0].masks = {{"keep", {{0, 0}, {5, 0}, {5, 5}}, 0}};
    });
    panel->refresh();
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-clear-crop")));

    // A drag of the opacity slider is one undo step.
    auto* opacity = control<QSlider>(QStringLiteral("sheet-panel-opacity-slider"));
    opacity->setSliderDown(true);
    opacity->setValue(60);
    opacity->setValue(45);
    opacity->setSliderDown(false);
    pumpTurns();
    EXPECT_DOUBLE_EQ(map(1).opacity, 45);
    EXPECT_EQ(s.undoStack().size(), 1u);
    press("sheet-panel-close");
    // The single step goes back to 100, the value before the press, and not to the 60 passed on
    // the way.
    s.stepHistory(true);
    EXPECT_DOUBLE_EQ(map(1).opacity, 100);
}

TEST_F(RescalerPanelTest, ChipsNameTheReferenceAndTheRole) {
    openWithTwoMaps();
    RescalerState& s = *state;
    s.updateProject([](SheetProject& p) {
        p.maps[0].inchPerMile = 16;
        p.maps[0].dpi = 300;
        // 2 on the diagonal and 0 beside it doubles the size without turning, then shifts by 5 and
        // 5. When the affine is dropped its scale must live on in the plain fields, so the right
        // turn below ends at rotation 0 + 90 = 90 and scale 2.
        p.maps[1].affine = RescAffine{2, 0, 0, 2, 5, 5};
    });
    panel->refresh();
    // Map 1, given a scale and a dpi above, leads with the reference chip and has its name second;
    // map 2, given neither here, starts with its name and has no second chip.
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-0"))->text(),
              QString::fromUtf8("রেফারেন্স"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-1"))->text(),
              QString::fromStdString(map(1).name));
    // The note follows the selected map: map 1 has no affine, so it appears once map 2 is chosen.
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-affine-note")));

    click(QStringLiteral("sheet-panel-sheet-2"));
    EXPECT_EQ(control<QLabel>(QStringLiteral("sheet-panel-chip-0"))->text(),
              QString::fromStdString(map(2).name));
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-chip-1")));
    ASSERT_TRUE(control(QStringLiteral("sheet-panel-affine-note")));
    // The rotation buttons drop the affine first, and are one undo step.
    click(QStringLiteral("sheet-panel-turn-right-90"));
    EXPECT_FALSE(map(2).affine);
    EXPECT_NEAR(map(2).rotation, 90, 1e-9);
    EXPECT_NEAR(map(2).scale, 2, 1e-9);
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-affine-note")));
    EXPECT_EQ(s.undoStack().size(), 1u);
}

// A layer's name takes at most two lines; a longer one is cut with an ellipsis.
TEST_F(RescalerPanelTest, ALongLayerNameIsCutAtTwoLinesWithAnEllipsis) {
    openWithTwoMaps();
    state->updateProject([](SheetProject& p) {
        SheetAnnotation shortOne;
        shortOne.id = 1;
        shortOne.name = "দাগ ১২";
        SheetAnnotation longOne;
        longOne.id = 2;
        longOne.name =
            "উত্তর পাশের রাস্তার ধারে পুরোনো সীমানা খুঁটি থেকে দক্ষিণের খাল পর্যন্ত মাপা "
            "দীর্ঘ সীমানা রেখা এবং তার পাশের আরও অনেক কথা যা এক বা দুই লাইনে ধরে না";
        p.annotations = {shortOne, longOne};
    });
    click(QStringLiteral("sheet-panel-tab-layers"));
    // The line breaks below are worked out from the labels' real widths, so the layout has to
    // settle first.
    pumpTurns();
    // The key's number is the place in the list, so 1 is longOne, whose id is 2.
    auto* longName = control<KitText>(QStringLiteral("sheet-panel-layer-name-1"));
    auto* shortName = control<KitText>(QStringLiteral("sheet-panel-layer-name-0"));
    ASSERT_TRUE(longName && shortName);
    const QStringList lines = longName->linesAt(longName->width());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(longName->isElidedAt(longName->width()));
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
    EXPECT_FALSE(shortName->isElidedAt(shortName->width()));
    EXPECT_EQ(shortName->linesAt(shortName->width()), QStringList{QStringLiteral("দাগ ১২")});
}

TEST_F(RescalerPanelTest, LayersShowTheTopmostFirstAndOnlyRemovalIsAnUndoStep) {
    openWithTwoMaps();
    RescalerState& s = *state;
    s.updateProject([](SheetProject& p) {
        SheetAnnotation first;
        first.id = 1;
        first.name = "নিচের";
        SheetAnnotation top;
        top.id = 2;
        top.type = SheetAnnotationType::arrow;
        top.name = "উপরের";
        p.annotations = {first, top};
    });
    click(QStringLiteral("sheet-panel-tab-layers"));
    // Rows are keyed by list position; the topmost (last) one comes first on the page.
    auto* topRow = control<QWidget>(QStringLiteral("sheet-panel-layer-1"));
    auto* bottomRow = control<QWidget>(QStringLiteral("sheet-panel-layer-0"));
    ASSERT_TRUE(topRow && bottomRow);
    // Both rows share one layout, so their indexes in it give their order on the page.
    QLayout* list = topRow->parentWidget()->layout();
    EXPECT_LT(list->indexOf(topRow), list->indexOf(bottomRow));

    auto* opacity = control<QSlider>(QStringLiteral("sheet-panel-layer-opacity-1"));
    // The same press and release as on a sheet's opacity slider, but for a layer it must leave the
    // undo stack empty.
    opacity->setSliderDown(true);
    opacity->setValue(40);
    opacity->setSliderDown(false);
    pumpTurns();
    EXPECT_DOUBLE_EQ(s.project().annotations[1].opacity, 40);
    // Visibility is switched on one row and the lock on the other, so a button acting on the wrong
    // row would be caught.
    click(QStringLiteral("sheet-panel-layer-visible-1"));
    click(QStringLiteral("sheet-panel-layer-lock-0"));
    EXPECT_FALSE(s.project().annotations[1].visible);
    EXPECT_TRUE(s.project().annotations[0].locked);
    EXPECT_TRUE(s.undoStack().empty());

    click(QStringLiteral("sheet-panel-layer-delete-1"));
    ASSERT_EQ(s.project().annotations.size(), 1u);
    // Row 1 held the annotation with id 2, so the one with id 1 is left.
    EXPECT_EQ(s.project().annotations[0].id, 1);
    EXPECT_EQ(s.undoStack().size(), 1u);
}

TEST_F(RescalerPanelTest, TheLayersTabLeadsIntoTheAnnotationTools) {
    openWithTwoMaps();
    RescalerState& s = *state;
    s.updateProject([](SheetProject& p) {
        SheetAnnotation text;
        text.id = 1;
        text.name = "লেখা";
        SheetAnnotation arrow;
        arrow.id = 2;
        arrow.type = SheetAnnotationType::arrow;
        p.annotations = {text, arrow};
    });
    click(QStringLiteral("sheet-panel-tab-layers"));
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-add-text")));
    // The text layer keeps the default type and gets an edit button; the arrow gets none.
    EXPECT_TRUE(control(QStringLiteral("sheet-panel-layer-edit-0")));
    EXPECT_FALSE(control(QStringLiteral("sheet-panel-layer-edit-1")));
    click(QStringLiteral("sheet-panel-add-arrow"));
    // Picking the arrow tool also closes the panel, so the test waits for that before it looks at
    // the tool.
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_EQ(s.tool(), RescTool::arrow);
}

TEST_F(RescalerPanelTest, OpensFromTheCardBarAndTheMapMenu) {
    RescalerState& s = openScreen();
    // With no map loaded a message comes up instead of the panel, and the future completes once
    // that message is dismissed.
    auto refused = s.showControlPanel();
    EXPECT_EQ(dialogText("sheet-message-text"), QString::fromUtf8("আগে একটি ম্যাপ লোড করুন।"));
    press("sheet-message-ok");
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));

    load(2, "overlay.png", 2);
    QTest::mouseClick(framework::findByKey<QPushButton>(screen, "resc-open-panel"), Qt::LeftButton);
    ASSERT_NE(waitForDialogControl("sheet-panel"), nullptr);
    // The title carries the tuning glyph, painted in indigo, not a sign written as text.
    auto* icon = qobject_cast<QLabel*>(waitForDialogControl("sheet-panel-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("tune"));
    EXPECT_TRUE(icon->text().isEmpty());
    const QImage glyph = icon->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    int inked = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb p = glyph.pixel(x, y);
            // Grey, black and white pixels have equal channels and cannot be above 180 in blue and
            // below 120 in red and green at once, so only clearly blue ones count.
            if (qBlue(p) > 180 && qRed(p) < 120 && qGreen(p) < 120) ++inked;
        }
    }
    EXPECT_GT(inked, 10) << "an indigo glyph";
    // The map with an image became the selected one.
    EXPECT_EQ(s.project().selectedId, std::optional<std::int64_t>(2));
    // The first panel has to be gone, or the last lookup could find it instead of the one opened
    // from the map menu.
    press("sheet-panel-close");
    s.openMapMenu(2);
    press("resc-map-menu-panel");
    EXPECT_NE(waitForDialogControl("sheet-panel"), nullptr);
}

}  // namespace
}  // namespace quillmark::sheets
