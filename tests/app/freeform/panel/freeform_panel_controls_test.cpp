// The stateless controls of the Freeform side panels: what each marks as selected and what a tap
// reports.
#include "freeform/panel/freeform_panel_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>
#include <QTest>

#include "framework/keys.h"
#include "shell/kits/kit_style.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform::panels {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

// Adds a lookup by key and a tap to the kit fixture. The tests place a control at a fixed
// rectangle, let the event loop turn, and read its state back from dynamic properties such as
// "selected" and "locked".
class PanelControlsTest : public KitFixture {
  protected:
    QWidget* keyIn(QWidget* root, const QString& key) {
        return framework::findByKey<QWidget>(root, key);
    }
    // A null widget fails here, but the assertion leaves only this helper and the calling test
    // goes on. The click lands 3 pixels in from the top left corner, so a control has to take taps
    // close to its edge and not just on its label.
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
        pumpTurns();
    }
};

TEST_F(PanelControlsTest, ChoiceChipsMarkTheSelectedValueAndReportEveryTap) {
    std::vector<QString> reported;
    const std::vector<std::pair<QString, QString>> options{
        {QStringLiteral("ft"), QStringLiteral("ফুট")},
        {QStringLiteral("m"), QStringLiteral("মিটার")}};
    // The second row selects a value that no option has: neither chip may then be marked, yet a
    // tap on "ft" is still reported. One tap per row gives the two "ft" entries checked at the
    // end.
    for (auto [selected, expectFt, expectM] : {std::tuple{QStringLiteral("ft"), true, false},
                                               std::tuple{QStringLiteral("yard"), false, false}}) {
        QWidget* group = place(choiceChipGroup(QStringLiteral("unit"), selected, options,
                                               [&](const QString& v) { reported.push_back(v); }),
                               QRect(0, 0, 300, 60));
        pumpTurns();
        EXPECT_EQ(keyIn(group, QStringLiteral("unit-ft"))->property("selected").toBool(), expectFt);
        EXPECT_EQ(keyIn(group, QStringLiteral("unit-m"))->property("selected").toBool(), expectM);
        tap(keyIn(group, QStringLiteral("unit-ft")));
        // The group goes before the next round builds chips under the same keys.
        delete group;
    }
    // The selected chip reports its value again.
    EXPECT_EQ(reported, (std::vector<QString>{QStringLiteral("ft"), QStringLiteral("ft")}));
}

TEST_F(PanelControlsTest, SwatchesCompareTheSelectedColourInLowerCase) {
    QString reported;
    // The selected colour is given in upper case while the keys hold the palette's lower-case
    // spelling, so "#EF4444" has to mark the swatch "fill-#ef4444".
    QWidget* row = place(colourSwatchRow(QStringLiteral("fill"), QStringLiteral("#EF4444"),
                                         [&](const QString& v) { reported = v; }),
                         QRect(0, 0, 500, 80));
    pumpTurns();
    // Counting over the whole palette catches a second marked swatch, which a look at the expected
    // one alone would miss.
    int marked = 0;
    for (const std::string& colour : swatchPalette()) {
        QWidget* swatch = keyIn(row, QStringLiteral("fill-") + QString::fromStdString(colour));
        ASSERT_NE(swatch, nullptr) << colour;
        marked += swatch->property("selected").toBool() ? 1 : 0;
    }
    EXPECT_EQ(marked, 1);
    EXPECT_TRUE(keyIn(row, QStringLiteral("fill-#ef4444"))->property("selected").toBool());
    tap(keyIn(row, QStringLiteral("fill-#34d399")));
    EXPECT_EQ(reported, QStringLiteral("#34d399"));
    delete row;
    // A colour outside the palette marks none and adds none.
    row = place(colourSwatchRow(QStringLiteral("fill"), QStringLiteral("#123456"), {}),
                QRect(0, 0, 500, 80));
    EXPECT_EQ(keyIn(row, QStringLiteral("fill-#123456")), nullptr);
    // findChildren looks through all depths, so equal counts mean that a swatch has no child
    // widgets of its own and the row holds nothing besides swatches.
    EXPECT_EQ(row->findChildren<QWidget*>().size(), swatchPalette().size());
    delete row;
}

TEST_F(PanelControlsTest, SwitchTilesLockButtonsAndTabsReportTheirTaps) {
    std::vector<bool> values;
    // The tile starts switched on, so its tap reports the value it should change to, false, and
    // not the one it shows.
    QWidget* tile = place(settingSwitchTile(QStringLiteral("grid"), QStringLiteral("গ্রাফ"),
                                            QString(), true, [&](bool v) { values.push_back(v); }),
                          QRect(0, 0, 300, 50));
    pumpTurns();
    // The key belongs to the returned tile itself and not to a part inside it.
    EXPECT_EQ(framework::findByKey<QWidget>(anchor, QStringLiteral("switch-grid")), tile);
    tap(tile);
    EXPECT_EQ(values, (std::vector<bool>{false}));
    // The three handlers add 1, 10 and 100, so one tap on each control gives 111 and a wrong sum
    // tells which one failed: a silent tab would leave 101.
    int presses = 0;
    QWidget* lock = place(lockToggleButton(QStringLiteral("লক"), true, [&] { ++presses; }),
                          QRect(0, 60, 300, 42));
    QWidget* tab = place(chipTab(QStringLiteral("ট্যাব"), false, [&] { presses += 10; }),
                         QRect(0, 110, 100, 30));
    QWidget* round =
        place(roundIconButton(QStringLiteral("+"), [&] { presses += 100; }), QRect(0, 150, 34, 34));
    pumpTurns();
    EXPECT_TRUE(lock->property("locked").toBool());
    // The padlock is the icon font's glyph, closed while locked and open otherwise, never a
    // pictograph written as text.
    for (const bool locked : {true, false}) {
        QWidget* button =
            place(lockToggleButton(QStringLiteral("লক"), locked, [] {}), QRect(0, 200, 300, 42));
        pumpTurns();
        auto* icon = framework::findByKey<QLabel>(button, QStringLiteral("lock-toggle-icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("iconName").toString(), locked ? "lock" : "lock_open");
        EXPECT_FALSE(icon->pixmap().isNull());
        // The check covers every label in the button, so a pictograph beside the icon fails as
        // well as one in its place.
        for (QLabel* label : button->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QString::fromUtf8("🔒")));
            EXPECT_FALSE(label->text().contains(QString::fromUtf8("🔓")));
        }
        delete button;
    }
    EXPECT_FALSE(tab->property("selected").toBool());
    tap(lock);
    tap(tab);
    tap(round);
    EXPECT_EQ(presses, 111);
}

// Chips and swatches wrap from the left edge in their order, as the panels read: with room to
// spare the first stands at the left and each next one follows at the control's gap.
TEST_F(PanelControlsTest, ChipsAndSwatchesWrapFromTheLeftAtTheirGaps) {
    const std::vector<std::pair<QString, QString>> options{
        {QStringLiteral("a"), QStringLiteral("এক")},
        {QStringLiteral("b"), QStringLiteral("দুই")},
        {QStringLiteral("c"), QStringLiteral("তিন")}};
    QWidget* group =
        place(choiceChipGroup(QStringLiteral("g"), QStringLiteral("b"), options, {}),
              QRect(0, 0, 400, 60));
    pumpTurns();
    QWidget* previous = nullptr;
    for (const auto& [value, label] : options) {
        QWidget* chip = keyIn(group, QStringLiteral("g-") + value);
        ASSERT_NE(chip, nullptr) << value.toStdString();
        if (!previous) {
            EXPECT_EQ(chip->geometry().left(), 0) << value.toStdString();
        } else {
            // QRect::right() is the last pixel inside the chip, hence the 1 before the gap of 6. A
            // chip at 0 that is 50 wide ends at 49, and the next one has to begin at 56.
            EXPECT_EQ(chip->geometry().left(), previous->geometry().right() + 1 + 6);
            EXPECT_EQ(chip->geometry().top(), previous->geometry().top());
        }
        previous = chip;
    }
    delete group;

    // Fifteen swatches of 28 at 7 apart: 400 holds eleven on the first line, four on the next,
    // both lines starting at the left.
    QWidget* row = place(colourSwatchRow(QStringLiteral("s"), QString(), {}), QRect(0, 0, 400, 80));
    pumpTurns();
    const auto& palette = swatchPalette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        QWidget* swatch = keyIn(row, QStringLiteral("s-") + QString::fromStdString(palette[i]));
        ASSERT_NE(swatch, nullptr) << palette[i];
        const int column = static_cast<int>(i % 11);
        const int line = static_cast<int>(i / 11);
        EXPECT_EQ(swatch->geometry().topLeft(), QPoint(column * 35, line * 35)) << palette[i];
    }
    delete row;
}

TEST_F(PanelControlsTest, SectionsKeepTenFreeBelowTheirCard) {
    // A section followed by another control: the white card ends 10 above it.
    auto* column = place(new QWidget(), QRect(0, 0, 300, 400));
    auto* layout = new QVBoxLayout(column);
    // With no margins or spacing in the layout, the free 10 pixels can come only from the section.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QWidget* section = panelSection(QStringLiteral("শিরোনাম"), QStringLiteral("উপশিরোনাম"),
                                    {new QLabel(QStringLiteral("ভিতরে"))}, column);
    layout->addWidget(section);
    auto* next = new QWidget(column);
    next->setFixedHeight(20);
    layout->addWidget(next);
    // The stretch takes up the spare height, which would otherwise be shared out among the widgets
    // and shift the distance measured below.
    layout->addStretch(1);
    pumpTurns();
    // The white card may be the section itself or a widget within it, so the measurement holds for
    // either build.
    QWidget* card = section->objectName() == QStringLiteral("panelSection")
                        ? section
                        : section->findChild<QWidget*>(QStringLiteral("panelSection"));
    ASSERT_NE(card, nullptr);
    // Mapping the card's height, not its last row, gives the first row below the card, so the
    // subtraction yields the free rows exactly.
    const int cardBottom = card->mapTo(column, QPoint(0, card->height())).y();
    EXPECT_EQ(next->y() - cardBottom, 10);
    // The gap is free: the panel's ground shows there, not the card's white.
    const QImage shot = column->grab().toImage();
    // Both samples lie in the middle of the width: one 4 pixels above the card's lower edge, the
    // other halfway down the gap of 10. A card stretched over the gap would turn the second one
    // white.
    EXPECT_EQ(shot.pixelColor(150, cardBottom - 4), QColor(Qt::white));
    EXPECT_NE(shot.pixelColor(150, cardBottom + 5), QColor(Qt::white));
}

TEST_F(PanelControlsTest, HintsKeepTheirLinesSpacedAtOneAndAHalfTheirSize) {
    // Four lines of 11.5-pixel text, each line 1.45 times the text size apart.
    QWidget* hint = place(panelHint(QStringLiteral("এক\nদুই\nতিন\nচার")), QRect(0, 0, 300, 120));
    pumpTurns();
    // Layouts ask for a height by width only where this is true; without it the hint could be
    // given too little room for its lines.
    ASSERT_TRUE(hint->hasHeightForWidth());
    const int height = hint->heightForWidth(300);
    // The font is resolved to whole pixels, so the expected height starts from that size and not
    // from 11.5. At 12 pixels it is 4 * 12 * 1.45 = 69.6, rounded up to 70.
    const int size = QFontInfo(kit::kitFont(11.5, 400)).pixelSize();
    EXPECT_EQ(height, static_cast<int>(std::ceil(4 * size * 1.45)));
    EXPECT_EQ(hint->property("text").toString(), QStringLiteral("এক\nদুই\nতিন\nচার"));
}

}  // namespace
}  // namespace quillmark::freeform::panels
