// Dialogs, bottom sheets, the adaptive sheet and anchored menus over a navigator.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "framework/popup_menu.h"
#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Makes content that can close its own surface: a click hands the button to closeModal, which
// closes the modal around it with the answer. The button is also the context of the connection, so
// the connection ends with it.
QWidget* answerButton(const QString& key, const QString& answer) {
    auto* button = new QPushButton(answer);
    setKey(button, key);
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, answer] { closeModal(button, std::any(answer)); });
    button->setMinimumSize(200, 60);
    return button;
}

}  // namespace

// Each case gets a 900 by 700 window holding a navigator with one page, so a route count of 1
// means that no modal is open. The anchor is a button on that page, and the modals open from it.
class ModalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        // No animations: every surface appears and leaves at once.
        media = std::make_unique<MediaSettingsHost>(window.get(),
                                                    MediaSettings{QSizeF(900, 700), 1.0, true});
        nav = new Navigator(window.get());
        nav->setGeometry(0, 0, 900, 700);
        // The button is made outside the page builder so that the fixture can keep a pointer to
        // it. The builder then puts it into the page at y 100 with height 40, which the menu case
        // relies on.
        auto* home = new QPushButton("anchor");
        setKey(home, "home-anchor");
        nav->push(std::make_shared<PageRoute>([home](QWidget* parent) {
            auto* page = new QWidget(parent);
            home->setParent(page);
            home->setGeometry(100, 100, 120, 40);
            return page;
        }));
        window->show();
        anchor = home;
    }
    // The window takes the navigator and any modal still open with it. The turns pumped afterwards
    // let work queued by that closing run before the next case starts.
    void TearDown() override {
        window.reset();
        pumpTurns();
    }
    // No layout ties the three sizes together here, so the media settings, the window and the
    // navigator must be given the same size by hand.
    void resizeTo(int w, int h) {
        media->setValue(MediaSettings{QSizeF(w, h), 1.0, true});
        window->resize(w, h);
        nav->setGeometry(0, 0, w, h);
    }
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MediaSettingsHost> media;
    // Both raw pointers are to widgets owned through the window and must not be used once it is
    // reset.
    Navigator* nav = nullptr;
    QPushButton* anchor = nullptr;
};

TEST_F(ModalTest, DialogAnswersWithTheValueItClosesWith) {
    DialogOptions options;
    options.key = "test-dialog";
    options.maxWidth = 400;
    auto answer = showAppDialogFor<QString>(
        anchor, [](QWidget*) { return answerButton("yes", "yes"); }, options);
    auto* surface = findByKey<QWidget>(nav, "test-dialog");
    ASSERT_NE(surface, nullptr);
    EXPECT_LE(surface->width(), 400);
    EXPECT_GE(surface->width(), 280);
    // Centred in the window.
    EXPECT_NEAR(surface->geometry().center().x(), 450, 1);
    // The tolerance of 1 is for whole pixels: a surface 400 wide at x 250 ends at 649, and its
    // centre is reported as 449.
    EXPECT_NEAR(surface->geometry().center().y(), 350, 1);
    EXPECT_EQ(nav->routeCount(), 2);
    QTest::mouseClick(findByKey<QPushButton>(nav, "yes"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), std::optional<QString>("yes"));
    EXPECT_EQ(nav->routeCount(), 1);
}

TEST_F(ModalTest, BarrierTapAndEscapeDismissOnlyWhenDismissible) {
    DialogOptions fixed;
    fixed.barrierDismissible = false;
    auto first = showAppDialog(
        anchor, [](QWidget*) { return new QLabel("fixed"); }, fixed);
    // The page of the current route is the barrier that fills the navigator. It is fetched again
    // for each dialog, because each one opens a route of its own. The point (5, 5) lies in the
    // corner, well away from the centred surface.
    QWidget* barrier = nav->currentRoute()->page();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(barrier, Qt::Key_Escape);
    EXPECT_EQ(nav->routeCount(), 2);
    // The fixed dialog ignored both attempts, so it is popped here to bring the count back to 1
    // for the next dialog.
    nav->pop();

    auto second = showAppDialog(anchor, [](QWidget*) { return new QLabel("loose"); });
    barrier = nav->currentRoute()->page();
    QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(nav->routeCount(), 1);
    ASSERT_TRUE(pumpUntil([&] { return second.isCompleted(); }));
    // Dismissing completes the future without an error but with an empty value, which tells it
    // apart from an answer.
    EXPECT_FALSE(second.value().has_value());

    auto third = showAppDialog(anchor, [](QWidget*) { return new QLabel("escape"); });
    QTest::keyClick(nav->currentRoute()->page(), Qt::Key_Escape);
    EXPECT_EQ(nav->routeCount(), 1);
}

// A dialog that asks for text opens with the keyboard in its first field that takes typing, even
// when a button that takes focus stands before it; without such a field the first control has it.
TEST_F(ModalTest, ADialogOpensWithTheKeyboardInItsTextField) {
    struct Case {
        const char* name;
        bool readOnly;
        const char* focused;
    };
    for (const Case c : {Case{"editable", false, "name-field"}, Case{"read-only", true, "close"}}) {
        SCOPED_TRACE(c.name);
        auto shown = showAppDialog(anchor, [c](QWidget*) {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            auto* close = new QPushButton("close", body);
            setKey(close, "close");
            column->addWidget(close);
            auto* field = new QLineEdit(body);
            setKey(field, "name-field");
            // The button comes first in the layout in both runs, so only this flag decides whether
            // the field is chosen over it.
            field->setReadOnly(c.readOnly);
            column->addWidget(field);
            return body;
        });
        pumpTurns(4);
        // The window is asked for its own focus widget, which is known even when the window is not
        // the active one on the desktop.
        QWidget* focus = window->focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->objectName().toStdString(), c.focused);
        nav->pop();
        // Waiting for the future here makes sure the first dialog is finished before the second
        // run opens one with the same keys.
        ASSERT_TRUE(pumpUntil([&] { return shown.isCompleted(); }));
    }
}

TEST_F(ModalTest, AdaptiveSheetIsASheetOnCompactWindowsOnly) {
    // The two widths sit on either side of the limit: 599 is still compact and 600 is not.
    resizeTo(599, 700);
    showAdaptiveSheet(anchor, [](QWidget*) { return answerButton("in-sheet", "a"); });
    QWidget* content = findByKey<QWidget>(nav, "in-sheet");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(findByKey<QWidget>(nav, "adaptive-sheet-dialog"), nullptr);
    auto* sheet = content->parentWidget();
    // The bottom of a QRect is its last row, so a docked sheet in a navigator 700 high ends at
    // 699.
    EXPECT_EQ(sheet->geometry().bottom(), nav->height() - 1);  // docked to the bottom edge
    EXPECT_EQ(sheet->width(), 599);
    nav->pop();
    pumpTurns();

    resizeTo(600, 700);  // medium: the dialog form even though the window is narrow
    showAdaptiveSheet(anchor, [](QWidget*) { return answerButton("in-dialog", "b"); });
    auto* dialog = findByKey<QWidget>(nav, "adaptive-sheet-dialog");
    ASSERT_NE(dialog, nullptr);
    // With 32 px kept free on both sides, a window of 600 leaves 536, so here the margins bind
    // before the maximum width of 560 does.
    EXPECT_GE(dialog->x(), 32);
    EXPECT_LE(dialog->geometry().right(), 600 - 32);
    EXPECT_LE(dialog->width(), 560);
}

TEST_F(ModalTest, BottomSheetKeepsToNineSixteenthsUnlessFullHeight) {
    auto tall = [](QWidget*) {
        auto* w = new QWidget();
        // The content asks for more than the whole window, so the height seen is the limit of the
        // sheet and not the wish of its content.
        w->setMinimumHeight(2000);
        return w;
    };
    BottomSheetOptions normal;
    normal.key = "sheet";
    showAppBottomSheet(anchor, tall, normal);
    // Integer division gives 6300 / 16 = 393.
    EXPECT_EQ(findByKey<QWidget>(nav, "sheet")->height(), 700 * 9 / 16);
    nav->pop();
    pumpTurns();
    BottomSheetOptions full = normal;
    full.fullHeight = true;
    showAppBottomSheet(anchor, tall, full);
    EXPECT_EQ(findByKey<QWidget>(nav, "sheet")->height(), 700);
}

TEST_F(ModalTest, BottomSheetKeepsToItsShareOfANarrowWindowAndToItsMaximumWidth) {
    BottomSheetOptions options;
    options.key = "share";
    options.maxWidth = 360;
    options.widthShare = 0.94;
    showAppBottomSheet(anchor, [](QWidget*) { return new QLabel("rows"); }, options);
    pumpTurns();
    QWidget* sheet = findByKey<QWidget>(nav, "share");
    ASSERT_NE(sheet, nullptr);
    struct Case {
        int window;
        int sheet;
    };
    // The smaller of 360 and 94 % of the window counts. At 383 the share is 360.02, so the maximum
    // still holds; at 350 it is 329 and at 300 it is 282. The same sheet stays open throughout, so
    // it must follow each resize.
    for (const Case c : {Case{900, 360}, Case{383, 360}, Case{350, 329}, Case{300, 282}}) {
        resizeTo(c.window, 700);
        pumpTurns();
        EXPECT_EQ(sheet->width(), c.sheet) << c.window;
        // A window of 350 leaves 21 px beside a sheet of 329, which cannot be split evenly, hence
        // the tolerance of one pixel.
        EXPECT_LE(std::abs(sheet->geometry().center().x() - (c.window - 1) / 2), 1) << c.window;
    }
}

TEST_F(ModalTest, SizedSheetOpensAtItsShareAndDragsWithinItsRange) {
    BottomSheetOptions options;
    options.key = "sized";
    // The three shares are the opening height, the lower limit and the upper limit: 490, 280 and
    // 665 px of 700.
    options.extent = SheetExtent{0.7, 0.4, 0.95};
    // The sheet is still open when the case ends and closes with the window afterwards, so the
    // flag must outlive this frame.
    auto closedFlag = std::make_shared<bool>(false);
    const bool& closed = *closedFlag;
    showAppBottomSheet(
        anchor, [](QWidget*) { return new QLabel("rows"); }, options)
        .then([closedFlag](const std::any&) { *closedFlag = true; });
    QWidget* sheet = findByKey<QWidget>(nav, "sized");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->height(), 490);  // 70 % of 700, whatever the content asks for
    EXPECT_EQ(sheet->geometry().bottom(), 699);

    // Up by 300 px: held at 95 %.
    const QPoint grip(sheet->width() / 2, 10);
    QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
    // The drag asks for 490 + 300 = 790 px, which is above the upper limit of 665.
    QTest::mouseMove(sheet, grip + QPoint(0, -300));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip + QPoint(0, -300));
    pumpTurns();
    EXPECT_EQ(sheet->height(), 665);

    // Down by 350 px (to 45 %): a smaller sheet that stays open.
    QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
    // The drag starts from the height reached before: 665 - 350 = 315, inside the range.
    QTest::mouseMove(sheet, grip + QPoint(0, 350));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip + QPoint(0, 350));
    pumpTurns();
    EXPECT_EQ(sheet->height(), 315);
    EXPECT_EQ(sheet->geometry().bottom(), 699);
    EXPECT_FALSE(closed);

    // Past the lower limit by a short way (a quick flick further down would close it): it
    // settles at 40 % and stays.
    QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
    // From 315 a drag of 45 asks for 270. The height stops at 280, and the 10 px left over push
    // the sheet below the edge until the release brings it back.
    QTest::mouseMove(sheet, grip + QPoint(0, 45));
    pumpTurns();
    EXPECT_EQ(sheet->height(), 280);
    EXPECT_GT(sheet->geometry().bottom(), 699);  // the rest of the drag moves it down
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip + QPoint(0, 45));
    pumpTurns();
    EXPECT_EQ(sheet->geometry().bottom(), 699);
    EXPECT_FALSE(closed);
}

TEST_F(ModalTest, SizedSheetDraggedFarBelowItsRangeCloses) {
    BottomSheetOptions options;
    options.key = "sized";
    options.extent = SheetExtent{0.6, 0.35, 0.92};
    // The sheet is still open when the case ends and closes with the window afterwards, so the
    // flag must outlive this frame.
    auto closedFlag = std::make_shared<bool>(false);
    const bool& closed = *closedFlag;
    showAppBottomSheet(
        anchor, [](QWidget*) { return new QLabel("rows"); }, options)
        .then([closedFlag](const std::any&) { *closedFlag = true; });
    QWidget* sheet = findByKey<QWidget>(nav, "sized");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->height(), 420);
    const QPoint grip(sheet->width() / 2, 10);
    QTest::mousePress(sheet, Qt::LeftButton, {}, grip);
    // Only 175 of the 600 px fit between 420 and the lower limit of 245, so the other 425 carry
    // the sheet down, far enough to close it on release.
    QTest::mouseMove(sheet, grip + QPoint(0, 600));
    QTest::mouseRelease(sheet, Qt::LeftButton, {}, grip + QPoint(0, 600));
    // The flag is set by a continuation, which is queued, so it has to be pumped for and cannot be
    // read right after the release.
    EXPECT_TRUE(pumpUntil([&closed] { return closed; }));
}

TEST_F(ModalTest, AnchoredMenuAnswersTheChosenEntry) {
    auto choice = showAnchoredMenu(anchor,
                                   {{"copy", "Copy", "menu-copy", true},
                                    {"paste", "Paste", "menu-paste", false},
                                    {"cut", "Cut", "menu-cut", true}},
                                   AnchoredMenuOptions{"menu", 112, 280, false});
    auto* menu = findByKey<QWidget>(nav, "menu");
    ASSERT_NE(menu, nullptr);
    // The anchor covers the rows 100 to 139, so the menu starts at 140, flush with its left edge.
    EXPECT_EQ(menu->y(), 140);  // just below the anchor
    EXPECT_EQ(menu->x(), 100);
    EXPECT_FALSE(findByKey<QPushButton>(nav, "menu-paste")->isEnabled());
    QTest::mouseClick(findByKey<QPushButton>(nav, "menu-cut"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return choice.isCompleted(); }));
    // The answer is the value of the entry, "cut", and not its label, "Cut".
    EXPECT_EQ(choice.value(), std::optional<QString>("cut"));

    auto dismissed = showAnchoredMenu(anchor, {{"copy", "Copy", "menu-copy", true}});
    // The point is far from the menu, which opens near (100, 140), so the click lands on the
    // barrier and closes it without a choice.
    QTest::mouseClick(nav->currentRoute()->page(), Qt::LeftButton, {}, QPoint(800, 600));
    ASSERT_TRUE(pumpUntil([&] { return dismissed.isCompleted(); }));
    EXPECT_FALSE(dismissed.value().has_value());
}

// A widget with no navigator above it gets a future that has already failed on return: nothing is
// thrown at the caller and no pumping is needed.
TEST_F(ModalTest, NoNavigatorIsAnError) {
    QWidget alone;
    auto f = showAppDialog(&alone, [](QWidget*) { return new QLabel("x"); });
    EXPECT_TRUE(f.hasError());
}

// A dialog's or sheet's content is made before it stands under the window: what reads the theme
// while being made takes the theme in force where it opens (here the dark one), and once made,
// a loose widget is back to the light default.
TEST_F(ModalTest, ContentMadeForADialogOrSheetReadsTheThemeWhereItOpens) {
    const ThemeData dark = ThemeData::fromPalette(Brightness::dark);
    const ThemeData light = ThemeData::fromPalette(Brightness::light);
    // If both themes had the same ink, the comparisons below could not tell which one was read.
    ASSERT_NE(dark.palette.ink, light.palette.ink);
    overrideTheme(window.get(), dark);
    struct Case {
        const char* name;
        // Wrapping each call in one function type lets the three run through the same loop
        // although they are different functions; their futures are dropped, as only the content
        // matters here.
        std::function<void(ContentBuilder)> open;
    };
    const Case cases[] = {
        {"dialog", [this](ContentBuilder b) { showAppDialog(anchor, std::move(b)); }},
        {"sheet", [this](ContentBuilder b) { showAppBottomSheet(anchor, std::move(b)); }},
        {"adaptive", [this](ContentBuilder b) { showAdaptiveSheet(anchor, std::move(b)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QColor seen;
        c.open([&seen](QWidget*) {
            auto* label = new QLabel("made loose");
            // The label has no parent at this point, so its theme cannot come from the widgets
            // above it.
            seen = themeOf(label).palette.ink;
            return label;
        });
        // A default QColor is invalid, so it serves as the sign that the builder has not run yet.
        // Since the builder writes to a local of this loop, waiting for it also keeps that
        // reference valid.
        ASSERT_TRUE(pumpUntil([&] { return seen.isValid(); }));
        EXPECT_EQ(seen, dark.palette.ink);
        // A second loose widget, made after the builder is done, shows that the dark theme applied
        // only while the content was being made.
        QLabel loose;
        EXPECT_EQ(themeOf(&loose).palette.ink, light.palette.ink);
        nav->pop();
        pumpTurns();
    }
}
