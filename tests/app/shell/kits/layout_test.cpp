// The two-pane layout at its width limits, and the light dialog body with its rows and notes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <tuple>

#include "kit_fixture.h"
#include "shell/kits/dialog_frame.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_label.h"
#include "shell/kits/two_pane_layout.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::KitFixture;
using quillmark::testing::pumpTurns;

namespace {

// Places real widgets on the fixture's home page, lets pending events run with pumpTurns and then
// compares geometry, text looks and painted pixels with exact numbers. Geometry is read only after
// that pump, so that the layouts have settled. Many expectations subtract one because
// QRect::right() and bottom() name the last pixel inside the rectangle, not the first one past it.
// Placed widgets belong to the home page, and tests that loop over cases delete theirs after each
// round so that the next starts with a clear page.
QWidget* fixedBox(int w, int h) {
    auto* box = new QWidget();
    box->setFixedSize(w, h);
    return box;
}

}  // namespace

// TEST_F takes the suite name from the class, so this empty subclass lists the tests under
// LayoutTest while reusing the fixture's window.
class LayoutTest : public KitFixture {};

// The side padding fits half of what the window has beyond a content width of 840, 1120 or 1280,
// and at least the gap: 900 gives (900 − 840) / 2 = 30, 1023 gives 91.5 rounded to 92, and 1440
// gives (1440 − 1280) / 2 = 80. At 600 the difference is negative, so the 24 of the gap applies.
TEST_F(LayoutTest, TwoPaneLayoutSwitchesGapAndPaddingAtTheClassLimits) {
    // window width, gap, side padding
    const std::tuple<int, int, int> cases[] = {
        {599, 0, 0},     {600, 24, 24},   {900, 24, 30},  {1023, 24, 92},  {1024, 32, 32},
        {1400, 32, 140}, {1439, 32, 160}, {1440, 32, 80}, {1500, 32, 110},
    };
    for (const auto& [w, gap, side] : cases) {
        resizeTo(w, 700);
        auto* layout =
            place(new TwoPaneLayout(new QLabel("a"), new QLabel("b"), std::nullopt, 1, 2),
                  QRect(0, 0, w, 500));
        pumpTurns();
        EXPECT_EQ(layout->gap(), gap) << w;
        EXPECT_EQ(layout->sidePadding(), side) << w;
        QWidget* start = findByKey<QWidget>(layout, "adaptive-pane-start");
        QWidget* end = findByKey<QWidget>(layout, "adaptive-pane-end");
        ASSERT_TRUE(start && end);
        // The flex is 1 to 2, so the start pane gets a third rounded down and the end pane takes
        // the rest, which leaves no stray pixel. For 1023 the inner width is 1023 − 184 − 24 =
        // 815, split into 271 and 544.
        const int inner = w - 2 * side - gap;
        EXPECT_EQ(start->geometry(), QRect(side, 0, inner / 3, 500)) << w;
        EXPECT_EQ(end->geometry(), QRect(side + inner / 3 + gap, 0, inner - inner / 3, 500)) << w;
        delete layout;
    }
}

TEST_F(LayoutTest, TwoPaneLayoutWithAFixedStartWidthIgnoresTheFlex) {
    resizeTo(1200, 700);
    auto* layout = place(new TwoPaneLayout(new QLabel("a"), new QLabel("b"), 300, 5, 1),
                         QRect(0, 0, 1200, 400));
    pumpTurns();
    QWidget* start = findByKey<QWidget>(layout, "adaptive-pane-start");
    QWidget* end = findByKey<QWidget>(layout, "adaptive-pane-end");
    const int side = layout->sidePadding();
    EXPECT_EQ(side, 40);  // (1200 − 1120) / 2
    EXPECT_EQ(start->geometry(), QRect(side, 0, 300, 400));
    // The end pane starts at 40 + 300 + 32 = 372 and fills the rest up to the padding. With the 5
    // to 1 flex in force the start pane would be about 906 wide, so the two rules cannot be
    // confused here.
    EXPECT_EQ(end->x(), side + 300 + 32);
    EXPECT_EQ(end->geometry().right(), 1200 - side - 1);
    EXPECT_EQ(end->height(), 400);
}

TEST_F(LayoutTest, DialogFrameShowsHeaderContentAndWrappedActions) {
    auto* frame = place(new DialogFrame({"চিহ্ন ও তীর",
                                         "নকশা ও রিপোর্ট সাজাতে",
                                         kit::glyphIcon(kit::KitGlyph::info),
                                         {fixedBox(100, 30)},
                                         {fixedBox(100, 40), fixedBox(100, 40)},
                                         360}),
                        QRect(0, 0, 360, 300));
    pumpTurns();
    ASSERT_NE(frame->iconBox(), nullptr);
    EXPECT_EQ(frame->iconBox()->size(), QSize(32, 32));
    // At the left padding, centred on the title and subtitle beside it.
    EXPECT_EQ(frame->iconBox()->x(), 16);
    EXPECT_GE(frame->iconBox()->y(), 14);
    // The middle between the title's top and the first pixel below the subtitle. Integer halving
    // can shift it, hence the tolerance of one.
    const int titlesMiddle =
        (frame->titleLabel()->y() + frame->subtitleLabel()->geometry().bottom() + 1) / 2;
    EXPECT_NEAR(frame->iconBox()->geometry().center().y(), titlesMiddle, 1);
    EXPECT_EQ(frame->titleLabel()->text(), "চিহ্ন ও তীর");
    // Left padding, icon box and the space between icon and title: 58 in all.
    EXPECT_EQ(frame->titleLabel()->x(), 16 + 32 + 10);
    ASSERT_NE(frame->subtitleLabel(), nullptr);
    EXPECT_EQ(frame->subtitleLabel()->look().maxLines, 2);
    EXPECT_EQ(frame->titleLabel()->look().maxLines, 4);
    EXPECT_EQ(frame->titleLabel()->look().color, QColor(0x0F, 0x1B, 0x2D));
    EXPECT_EQ(frame->sizeHint().width(), 360);
    EXPECT_EQ(frame->maximumWidth(), 360);
    // Two actions fit one line, flush with the right padding.
    QWidget* row = frame->actionRow();
    ASSERT_NE(row, nullptr);
    // Only direct children are counted, so widgets nested inside an action would not upset the
    // count.
    const auto buttons = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[1]->geometry().right(), row->width() - 1);
    EXPECT_EQ(buttons[1]->x() - buttons[0]->geometry().right() - 1, 8);
    EXPECT_EQ(row->geometry().right(), 360 - 16 - 1);
    EXPECT_EQ(frame->height() - row->geometry().bottom() - 1, 12);
}

TEST_F(LayoutTest, DialogFrameWrapsActionsAndScrollsItsContent) {
    std::vector<QWidget*> actions;
    for (int i = 0; i < 4; ++i) actions.push_back(fixedBox(100, 40));
    auto* frame =
        place(new DialogFrame({"শিরোনাম", "", QIcon(), {fixedBox(200, 600)}, actions, 360}),
              QRect(0, 0, 360, 300));
    pumpTurns();
    // A null icon and an empty subtitle create no widget at all, and the title moves to the left
    // padding where the icon would have stood.
    EXPECT_EQ(frame->iconBox(), nullptr);
    EXPECT_EQ(frame->subtitleLabel(), nullptr);
    EXPECT_EQ(frame->titleLabel()->x(), 16);
    // 4 × 100 + 3 × 8 is more than 328: three on the first line, one on the second, 6 apart.
    QWidget* row = frame->actionRow();
    const auto buttons = row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[0]->y(), buttons[2]->y());
    // The available width is 360 − 2 × 16 = 328, and three actions need 3 × 100 + 2 × 8 = 316. The
    // fourth starts a line of its own, one action height and the line gap lower.
    EXPECT_EQ(buttons[3]->y(), buttons[0]->y() + 40 + 6);
    EXPECT_EQ(buttons[3]->geometry().right(), row->width() - 1);
    // 600 pixels of content in a 300-pixel frame: the column scrolls.
    auto* column = qobject_cast<QScrollArea*>(frame->contentColumn());
    ASSERT_NE(column, nullptr);
    EXPECT_GT(column->verticalScrollBar()->maximum(), 0);
    // The size hint still reports the full content height, so a parent with enough room can avoid
    // the scrolling.
    EXPECT_GE(frame->sizeHint().height(), 600);
}

TEST_F(LayoutTest, DialogFrameTitleStopsAtFourLines) {
    const QString longTitle = QString("অনেক লম্বা শিরোনাম ").repeated(30);
    auto* frame = place(
        new DialogFrame({longTitle, QString("উপশিরোনাম ").repeated(30), QIcon(), {}, {}, 360}),
        QRect(0, 0, 360, 400));
    pumpTurns();
    // The count is the number of lines after the limit is applied, so it cannot tell a title that
    // just fits from one that is cut; isElided settles that.
    EXPECT_EQ(frame->titleLabel()->lineCountFor(frame->titleLabel()->width()), 4);
    EXPECT_TRUE(frame->titleLabel()->isElided());
    EXPECT_EQ(frame->subtitleLabel()->lineCountFor(frame->subtitleLabel()->width()), 2);
    EXPECT_EQ(frame->actionRow(), nullptr);
}

TEST_F(LayoutTest, SpacedRowSharesItsWidthEqually) {
    auto* a = new QLabel("ছোট");
    auto* b = new QLabel("অনেক বেশি লম্বা লেখা");
    auto* c = new QLabel("মাঝারি");
    // Two gaps of 8 leave 316 − 16 = 300, or 100 for each label. The texts differ in length to
    // show that their own size hints play no part.
    auto* row = place(new SpacedRow({a, b, c}), QRect(0, 0, 316, 40));
    pumpTurns();
    EXPECT_EQ(a->width(), 100);
    EXPECT_EQ(b->width(), 100);
    EXPECT_EQ(c->width(), 100);
    EXPECT_EQ(b->x(), 108);
    EXPECT_EQ(c->x(), 216);
    delete row;
}

TEST_F(LayoutTest, NoteBoxTintsByItsWarningFlag) {
    // warning, ink, fill
    const std::tuple<bool, QColor, QColor> cases[] = {
        {false, QColor(0x37, 0x30, 0xA3), QColor(0xEE, 0xF0, 0xFF)},
        {true, QColor(0xB4, 0x53, 0x09), QColor(0xFF, 0xF7, 0xE6)},
    };
    for (const auto& [warning, ink, fill] : cases) {
        auto* note = place(new NoteBox("মাপ ঠিক নেই", warning), QRect(0, 0, 300, 60));
        pumpTurns();
        EXPECT_EQ(note->inkColor(), ink);
        EXPECT_EQ(note->textLabel()->look().color, ink);
        EXPECT_DOUBLE_EQ(note->textLabel()->look().size, 12);
        EXPECT_DOUBLE_EQ(note->textLabel()->look().lineHeight, 1.35);
        auto* icon = findByKey<kit::IconView>(note, "note-box-icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->color(), ink);
        const QImage image = note->grab().toImage();
        // Four pixels from the right edge at half height, a spot that is clear of icon and text
        // and shows the bare fill.
        EXPECT_EQ(image.pixelColor(296, 30), fill);
        delete note;
    }
}

TEST_F(LayoutTest, ValueRowPutsTheValueAtTheEnd) {
    auto* row = place(new ValueRow("ক্ষেত্রফল", "১২.৫ শতাংশ"), QRect(0, 0, 320, 44));
    pumpTurns();
    EXPECT_EQ(row->labelText()->x(), 14);
    EXPECT_EQ(row->valueText()->geometry().right(), 320 - 14 - 1);
    // The label may be wider than its text, so its right edge alone does not prove that the text
    // ends there; the alignment is needed too.
    EXPECT_TRUE(row->valueText()->look().align & Qt::AlignRight);
    EXPECT_EQ(row->valueText()->look().color, QColor(0x37, 0x30, 0xA3));
    EXPECT_EQ(row->valueText()->look().weight, 600);
    EXPECT_EQ(row->labelText()->look().color, QColor(0x8B, 0x98, 0xAC));
    const QImage image = row->grab().toImage();
    // This pixel lies in the 14-pixel padding left of the label, so it shows the row's fill and no
    // text.
    EXPECT_EQ(image.pixelColor(8, 22), QColor(0xEE, 0xF0, 0xFF));
    row->setValue("২০");
    EXPECT_EQ(row->valueText()->text(), "২০");
}
