// The start-page items: a saved-project row's texts, its selection mode and its long press by
// secondary click; the empty state's button; the date-time text in Bengali digits; the bordered
// box of a start page in both palettes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QContextMenuEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/panel_buttons.h"
#include "shell/panels/start_panel_grid.h"
#include "storage/saved_projects/start_panel.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

QString kitTextOf(QWidget* root, const QString& key) {
    auto* text = framework::findByKey<KitText>(root, key);
    return text ? text->text() : QStringLiteral("<none>");
}

TEST(FormatBengaliDateTimeTest, PadsHourAndMinuteAndUsesShortMonths) {
    struct Case {
        QDateTime time;
        const char* text;
    };
    const Case cases[] = {
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7)), "৫ মার্চ ২০২৬, ০৯:০৭"},
        {QDateTime(QDate(2025, 12, 31), QTime(23, 59)), "৩১ ডিসে ২০২৫, ২৩:৫৯"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "২৯ ফেব্রু ২০২৪, ০০:০০"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatBengaliDateTime(c.time), QString::fromUtf8(c.text));
    EXPECT_TRUE(formatBengaliDateTime(QDateTime()).isEmpty());
}

class StartItemsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(480, 400);
        new QVBoxLayout(window.get());
    }
    QWidget* place(QWidget* w) {
        window->layout()->addWidget(w);
        window->show();
        pumpTurns(2);
        return w;
    }
    std::unique_ptr<QWidget> window;
};

TEST_F(StartItemsTest, RowSecondLineJoinsOnlyWhatExists) {
    struct Case {
        std::optional<QDateTime> savedAt;
        std::optional<QString> detail;
        const char* second;  // null: no second line
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, nullptr},
        {std::nullopt, QStringLiteral("৩টি প্লট"), "৩টি প্লট"},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 7)), QStringLiteral("৩টি প্লট"),
         "৫ মার্চ ২০২৬, ০৯:০৭ · ৩টি প্লট"},
    };
    for (const Case& c : cases) {
        SavedProjectItem entry{QStringLiteral("uri"), QStringLiteral("মৌজা-১২"), c.savedAt,
                               c.detail};
        auto* row = place(makeSavedProjectRow(entry, false, false, nullptr, nullptr));
        EXPECT_EQ(row->objectName(), QStringLiteral("saved-project-মৌজা-১২"));
        EXPECT_EQ(kitTextOf(row, QStringLiteral("saved-project-name")), QStringLiteral("মৌজা-১২"));
        const QString second = kitTextOf(row, QStringLiteral("saved-project-detail"));
        if (c.second) {
            EXPECT_EQ(second, QString::fromUtf8(c.second));
        } else {
            EXPECT_EQ(second, QStringLiteral("<none>"));
        }
        delete row;
    }
}

// The restore banner keeps its subtitle to two lines, the second ending in an ellipsis, however
// long the subtitle is; a short one stays whole.
TEST_F(StartItemsTest, RestoreBannerSubtitleKeepsToTwoLines) {
    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("যেখানে রেখেছিলেন সেখান থেকে চালিয়ে যান ");
    longText = longText.trimmed();
    for (const QString& subtitle : {longText, QStringLiteral("শেষ কাজ")}) {
        auto* banner = place(new StartPanelRecentItem(
            QIcon(), QStringLiteral("আগের কাজ পাওয়া গেছে"), subtitle, QStringLiteral("পুনরুদ্ধার"),
            [] {}, nullptr));
        auto* text = banner->findChild<KitText*>(QStringLiteral("start-recent-subtitle"));
        ASSERT_NE(text, nullptr);
        const QStringList lines = text->shownLines();
        if (subtitle == longText) {
            ASSERT_EQ(lines.size(), 2) << lines.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
        } else {
            EXPECT_EQ(lines, QStringList{subtitle});
        }
        delete banner;
    }
}

TEST_F(StartItemsTest, SelectionModeShowsCheckBoxAndRightClickActsAsLongPress) {
    int taps = 0, longPresses = 0;
    SavedProjectItem entry{QStringLiteral("uri"), QStringLiteral("প্লট"), std::nullopt,
                           std::nullopt};
    auto* selecting = place(makeSavedProjectRow(
        entry, true, true, [&] { ++taps; }, [&] { ++longPresses; }));
    EXPECT_NE(framework::findByKey<QWidget>(selecting, QStringLiteral("saved-project-check")),
              nullptr);
    delete selecting;

    auto* row = place(makeSavedProjectRow(
        entry, false, false, [&] { ++taps; }, [&] { ++longPresses; }));
    EXPECT_EQ(framework::findByKey<QWidget>(row, QStringLiteral("saved-project-check")), nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(taps, 1);
    QTest::mousePress(row, Qt::RightButton, {}, QPoint(40, 10));
    QTest::mouseRelease(row, Qt::RightButton, {}, QPoint(40, 10));
    EXPECT_EQ(longPresses, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(StartItemsTest, EmptyStateButtonOnlyWithALabel) {
    int pressed = 0;
    auto* withButton = place(
        makeSavedProjectsEmptyState(nullptr, KitGlyph::folder, QStringLiteral("কোনো প্রজেক্ট নেই"),
                                    QStringLiteral("ফোল্ডার বেছে নিন"), [&] { ++pressed; }));
    auto* button =
        framework::findByKey<PanelButton>(withButton, QStringLiteral("saved-projects-folder"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("ফোল্ডার বেছে নিন"));
    EXPECT_EQ(kitTextOf(withButton, QStringLiteral("saved-projects-message-text")),
              QStringLiteral("কোনো প্রজেক্ট নেই"));
    button->click();
    EXPECT_EQ(pressed, 1);
    auto* plain = place(
        makeSavedProjectsEmptyState(nullptr, KitGlyph::box, QStringLiteral("কোনো প্রজেক্ট নেই")));
    EXPECT_EQ(framework::findByKey<QWidget>(plain, QStringLiteral("saved-projects-folder")),
              nullptr);
}

TEST_F(StartItemsTest, StartPanelBoxHoldsItsChildInsideTheMargin) {
    auto* child = new QLabel(QStringLiteral("মানচিত্রের মান"));
    auto* grid = new StartPanelGrid({}, true, 620);
    place(grid);
    auto* box = new StartPanelBox(child);
    grid->addChild(box);
    pumpTurns(3);
    EXPECT_EQ(box->child(), child);
    EXPECT_EQ(child->parentWidget(), box);
    EXPECT_EQ(child->geometry().topLeft(), QPoint(12, 12));
    EXPECT_EQ(panelPaletteOf(box).cardSurface, PanelPalette::dark().cardSurface);
}

// A start card and a panel button that hold the focus (a click gives it, and so does a dialog
// that closes over them) look as they do without it: the app-wide focus ring marks the focused
// control while the keyboard is used.
TEST_F(StartItemsTest, FocusedCardsAndButtonsLookAsTheyDoWithoutFocus) {
    auto* card = new StartPanelAction(QIcon(), QStringLiteral("নতুন প্রজেক্ট"),
                                      QStringLiteral("খালি ক্যানভাস"), [] {});
    auto* button = new PanelButton(PanelButton::Kind::text, QStringLiteral("আরও দেখুন"), QIcon(),
                                   [] {});
    place(card);
    place(button);
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    for (QWidget* control : {static_cast<QWidget*>(card), static_cast<QWidget*>(button)}) {
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        pumpTurns(2);
        ASSERT_FALSE(control->hasFocus());
        const QImage before = control->grab().toImage();
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(pumpUntil([&] { return control->hasFocus(); }));
        const QImage after = control->grab().toImage();
        EXPECT_EQ(after, before) << control->metaObject()->className();
    }
}

// A dark start page gives its dark look to every card inside it: the cards of a section, built
// before the page, take the dark surface and icon box as the page first shows, just as the rows
// placed directly on it do.
TEST_F(StartItemsTest, ADarkStartPageDrawsTheCardsOfItsSectionsDark) {
    auto* plain = new StartPanelAction(QIcon(), QStringLiteral("Cloud থেকে"),
                                       QStringLiteral("মৌজা ম্যাপ থেকে বাছুন"), [] {});
    auto* primary = new StartPanelAction(QIcon(), QStringLiteral("Device থেকে"),
                                         QStringLiteral("নকশা খুলুন"), [] {}, QString(), true);
    auto* section = new StartPanelSection(QStringLiteral("মৌজা নকশা লোড"),
                                          QStringLiteral("নতুন কাজ শুরু করুন"), {primary, plain});
    // Made straight under its window, as a tool's start card makes its page.
    window->resize(640, 400);
    auto* grid = new StartPanelGrid({section}, true, 620, window.get());
    place(grid);
    pumpTurns(4);
    ASSERT_TRUE(plain->isVisible());
    const PanelPalette& dark = PanelPalette::dark();
    EXPECT_EQ(plain->shownSurface(), dark.cardSurface);
    EXPECT_EQ(plain->shownShadow(), dark.cardShadow);
    EXPECT_EQ(primary->shownSurface(), dark.cardSurface);
    // What is painted: the card's fill below its texts, and the plain card's icon box.
    const QImage card = plain->grab().toImage();
    EXPECT_EQ(card.pixelColor(card.width() / 2, card.height() - 4).rgb(), dark.cardSurface.rgb());
    const QImage box = plain->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).front()->grab().toImage();
    EXPECT_EQ(box.pixelColor(box.width() / 2, 3).rgb(), dark.iconBox.rgb());
}

// A start card on a page turned dark glides to the dark card surface over 200 ms: first from the
// light one it showed, through colours between, to #17221D, its shadow with it.
TEST_F(StartItemsTest, AStartCardGlidesToANewPagesLook) {
    auto* card = new StartPanelAction(QIcon(), QStringLiteral("নতুন প্রজেক্ট"),
                                      QStringLiteral("খালি ক্যানভাস"), [] {});
    auto* grid = new StartPanelGrid({card}, false, 620);
    place(grid);
    pumpTurns(3);
    ASSERT_TRUE(card->isVisible());
    const QColor light = PanelPalette::light().cardSurface;
    const QColor dark = PanelPalette::dark().cardSurface;
    EXPECT_EQ(card->shownSurface(), light);
    grid->setDark(true);
    EXPECT_EQ(card->shownSurface(), light) << "the look jumped";
    EXPECT_EQ(card->shownShadow(), PanelPalette::light().cardShadow);
    bool between = false;
    ASSERT_TRUE(pumpUntil([&] {
        const QColor now = card->shownSurface();
        if (now != light && now != dark) between = true;
        return now == dark;
    }));
    EXPECT_TRUE(between);
    // Its shadow follows to the dark page's.
    EXPECT_EQ(card->shownShadow(), PanelPalette::dark().cardShadow);
}


}  // namespace
