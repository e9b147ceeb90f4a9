// The sheet tools' header: title and subtitle, and the project menu with its entries, their
// order and style, and what choosing one starts.
#include "tools/sheet_common/sheet_tool_header.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include "shell/panels/kit_text.h"
#include "tests/app/tools/rescaler/rescaler_fixture.h"

namespace quillmark::sheets {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

using testing_support::RescalerFixture;

class SheetToolHeaderTest : public RescalerFixture {
  protected:
    // Opens the project menu from the header's menu button.
    void openMenu() {
        auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
        ASSERT_NE(header, nullptr);
        auto* more = framework::findByKey<QWidget>(header, "tool-header-more");
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->toolTip(), QString::fromUtf8("মেনু"));
        const int routes = nav->routeCount();
        QTest::mouseClick(more, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return nav->routeCount() > routes; }));
        pumpTurns();
    }
    QPushButton* menuRow(const char* key) { return waitForDialogControl<QPushButton>(key); }
};

TEST_F(SheetToolHeaderTest, TheMenuHoldsTheProjectEntriesInOrder) {
    openScreen();
    const std::vector<ToolbarMenuEntry> entries = sheetToolMenuEntries(*state);
    const std::vector<std::pair<QString, bool>> expected = {
        {QString::fromUtf8("প্রজেক্ট সেভ (ZIP)"), false},
        {QString::fromUtf8("প্রজেক্ট খুলুন (ZIP)"), false},
        {QString::fromUtf8("প্রিন্ট / সেভ"), false},
        {QString::fromUtf8("পরিমাপ করুন"), false},
        {QString::fromUtf8("সব রিসেট করুন"), true},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].label, expected[i].first) << i;
        EXPECT_EQ(entries[i].destructive, expected[i].second) << i;
        EXPECT_FALSE(entries[i].disabled) << i;
        EXPECT_TRUE(entries[i].action) << i;
    }
}

TEST_F(SheetToolHeaderTest, TheHeaderNamesTheToolOnTheLandingPanel) {
    openScreen();
    ASSERT_TRUE(state->showsLandingPanel());
    auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(header->height(), 52);
    auto* title = framework::findByKey<KitText>(header, "tool-header-title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QString::fromUtf8("তুলনামূলক রিস্কেলার"));
    EXPECT_EQ(title->maxLines(), 1);
    // The leading box shows the icon font's two compared pages, not a sign in letters.
    auto* icon = framework::findByKey<QLabel>(header, "sheet-tool-header-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(28, 28));
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("compare"));
    EXPECT_TRUE(icon->text().isEmpty());
    EXPECT_FALSE(icon->pixmap().isNull());
    // The help action opens the tool's guide.
    auto* guide = framework::findByKey<QWidget>(header, "sheet-tool-header-guide");
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->toolTip(), QString::fromUtf8("টুলস নির্দেশিকা"));
    QTest::mouseClick(guide, Qt::LeftButton);
    EXPECT_NE(waitForDialogControl<QWidget>("tools-guide-title"), nullptr);
}

// The menu's entries lead with their 19-pixel icons in the header menu's dark green, the
// destructive reset's in the danger red.
TEST_F(SheetToolHeaderTest, MenuIconsAreDarkGreenAndTheResetsRed) {
    openScreen();
    openMenu();
    // The icon's most saturated opaque pixel.
    const auto inkOf = [](QPushButton* row) {
        const QImage picture = row->icon().pixmap(row->iconSize()).toImage();
        QColor best;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() == 255 && (!best.isValid() || c.value() < best.value())) best = c;
            }
        }
        return best;
    };
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue()) <=
               12;
    };
    for (const char* key : {"resc-menu-save", "resc-menu-open", "resc-menu-reset"}) {
        QPushButton* row = menuRow(key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_EQ(row->iconSize(), QSize(19, 19)) << key;
        const bool reset = QString::fromLatin1(key) == QStringLiteral("resc-menu-reset");
        const QColor ink = inkOf(row);
        EXPECT_TRUE(near(ink, reset ? QColor(0xDC, 0x26, 0x26) : QColor(0x10, 0x3D, 0x32)))
            << key << " " << ink.name().toStdString();
    }
}

TEST_F(SheetToolHeaderTest, ChoosingSaveAsksForTheNameAndCancelLeavesEverything) {
    openScreen();
    openMenu();
    auto* reset = menuRow("resc-menu-reset");
    ASSERT_NE(reset, nullptr);
    EXPECT_TRUE(reset->property("destructive").toBool());
    auto* save = menuRow("resc-menu-save");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->property("destructive").toBool());
    EXPECT_EQ(dialogControl<QPushButton>("resc-menu-seams"), nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    auto* field = waitForDialogControl<QWidget>("name-prompt-field");
    ASSERT_NE(field, nullptr);
    press("name-prompt-cancel");
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_EQ(native.count("saveLocationStatus"), 0);
}

TEST_F(SheetToolHeaderTest, ChoosingResetAsksFirstAndOpenPicksAZip) {
    std::vector<std::vector<std::string>> asked;
    RescalerOptions o = options();
    o.pickFile = [&asked](std::vector<std::string> types) {
        asked.push_back(std::move(types));
        return framework::readyFuture(std::optional<storage::PickedFile>());
    };
    screen = place(new RescalerScreen(std::move(o)), QRect(0, 0, width, height));
    pumpTurns();
    state = screen->rescalerState();
    ASSERT_TRUE(pumpUntil([&] { return state->autosaveReady().isCompleted(); }));
    load(1, "base.png");
    ASSERT_FALSE(state->showsLandingPanel());

    openMenu();
    QTest::mouseClick(menuRow("resc-menu-reset"), Qt::LeftButton);
    EXPECT_EQ(dialogText("sheet-confirm-message"),
              QString::fromUtf8("আপনি কি সবকিছু রিসেট করতে চান?"));
    press("sheet-confirm-cancel");
    EXPECT_TRUE(state->project().maps[0].source) << "cancel keeps the work";

    openMenu();
    QTest::mouseClick(menuRow("resc-menu-open"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !asked.empty(); }));
    pumpTurns();
    EXPECT_EQ(asked.back(),
              (std::vector<std::string>{"application/zip", "application/octet-stream"}));
    EXPECT_EQ(nav->routeCount(), 1) << "a cancelled choice shows nothing";
    EXPECT_TRUE(state->project().maps[0].source);
}

// The bar is painted white, whatever lies behind it, with its one-pixel rule along the bottom
// edge; its first and last buttons stand 8 pixels in from its ends; the rule is the bar's own,
// so the boxes inside it (the tool's icon box) carry no line of their own.
TEST_F(SheetToolHeaderTest, TheBarIsWhiteWithItsRuleAndEightPixelEnds) {
    openScreen();
    auto* header = framework::findByKey<QWidget>(screen, "sheet-tool-header");
    ASSERT_NE(header, nullptr);
    pumpTurns();
    const QImage bar = header->grab().toImage();
    ASSERT_EQ(bar.height(), 52);
    const int w = bar.width();
    // Away from every control: the ends, and the middle between the title and the actions.
    for (const QPoint at : {QPoint(2, 2), QPoint(2, 26), QPoint(w - 3, 26), QPoint(w / 2, 4),
                            QPoint(w / 2, 26), QPoint(w / 2, 48)}) {
        EXPECT_EQ(bar.pixelColor(at).name(), QStringLiteral("#ffffff")) << at.x() << "," << at.y();
    }
    for (const int x : {2, w / 2, w - 3}) {
        EXPECT_EQ(bar.pixelColor(x, 51).name(), QStringLiteral("#e0e3de")) << x;
    }
    const auto leftIn = [&](const char* key) {
        auto* widget = framework::findByKey<QWidget>(header, key);
        return widget ? widget->mapTo(header, QPoint(0, 0)).x() : -1;
    };
    const auto rightIn = [&](const char* key) {
        auto* widget = framework::findByKey<QWidget>(header, key);
        return widget ? w - widget->mapTo(header, QPoint(widget->width(), 0)).x() : -1;
    };
    EXPECT_EQ(leftIn("tool-header-back"), 8);
    EXPECT_EQ(rightIn("tool-header-more"), 8);
    // The icon box is its own fill down to its last row.
    auto* icon = framework::findByKey<QLabel>(header, "sheet-tool-header-icon");
    ASSERT_NE(icon, nullptr);
    const QImage box = icon->grab().toImage();
    EXPECT_EQ(box.pixelColor(box.width() / 2, box.height() - 1).name(), QStringLiteral("#e8f1ec"));
}

}  // namespace
}  // namespace quillmark::sheets
