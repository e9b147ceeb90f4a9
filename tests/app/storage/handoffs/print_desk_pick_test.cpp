/*
 * Drives the sheet on which the user ticks the items to send to the print desk, in a real window,
 * finding its widgets by key. The chooser returns a future that send completes with the set of
 * ticked ids and cancel completes with no value. An empty set is a different answer from no value:
 * it comes back when there was nothing to choose from. The last test reads painted pixels instead
 * of widget state.
 */
#include "storage/handoffs/print_desk_pick.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest/QTest>

#include "handoff_test_support.h"

namespace quillmark::testing {
namespace {

using Answer = std::optional<std::set<std::string>>;

// The id doubles as the label and is also the end of the row's checkbox key, so ids within one
// list must differ.
PrintDeskPickItem item(const char* id, bool line = false, bool circle = false,
                       bool preselected = false) {
    PrintDeskPickItem out;
    out.id = id;
    out.label = QString::fromUtf8(id);
    out.isLine = line;
    out.isCircle = circle;
    out.preselected = preselected;
    return out;
}

class PrintDeskPickTest : public HandoffFixture {
  protected:
    template <class T = QWidget>
    T* find(const QString& key) const {
        return framework::findByKey<T>(window_.get(), key);
    }
    // Needs at least two items: a shorter list is answered without a sheet, and the wait for the
    // send button would fail. The future is returned still open, for the test to complete by a
    // click.
    framework::Future<Answer> open(std::vector<PrintDeskPickItem> items,
                                   PrintDeskPickOptions options = PrintDeskPickOptions()) {
        auto answer = choosePrintDeskItems(home(), std::move(items), std::move(options));
        EXPECT_TRUE(pumpUntil([this] { return find(QStringLiteral("print-desk-pick-send")); }));
        pumpTurns();
        return answer;
    }
    bool ticked(const char* id) const {
        auto* box =
            find<QCheckBox>(QStringLiteral("print-desk-pick-item-") + QString::fromUtf8(id));
        // A checkbox that is not there reads as not ticked.
        return box && box->isChecked();
    }
    void click(const QString& key) {
        auto* button = find<QAbstractButton>(key);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(button, nullptr) << key.toStdString();
        button->click();
        pumpTurns();
    }
};

TEST_F(PrintDeskPickTest, OneItemOrNoneAnswersAtOnceWithoutASheet) {
    auto one = choosePrintDeskItems(home(), {item("only")});
    // Checked before any events are pumped, so the answer must already be there when the call
    // returns.
    ASSERT_TRUE(one.isCompleted());
    EXPECT_EQ(one.value(), Answer(std::set<std::string>{"only"}));
    auto none = choosePrintDeskItems(home(), {});
    ASSERT_TRUE(none.isCompleted());
    EXPECT_EQ(none.value(), Answer(std::set<std::string>{}));
    // Gives a sheet that opens with a delay the chance to appear before its absence is checked.
    pumpTurns();
    EXPECT_EQ(find(QStringLiteral("print-desk-pick-sheet")), nullptr);
}

TEST_F(PrintDeskPickTest, FallbackTicksEverythingAndSendAnswersTheTicks) {
    // No item is preselected and the options are the defaults, so the fallback ticks all three,
    // the line included.
    auto answer = open({item("a"), item("b"), item("c", true)});
    EXPECT_TRUE(ticked("a"));
    EXPECT_TRUE(ticked("b"));
    EXPECT_TRUE(ticked("c"));
    auto* send = find<QPushButton>(QStringLiteral("print-desk-pick-send"));
    EXPECT_EQ(send->text(), QStringLiteral("৩টি পাঠান"));
    find<QCheckBox>(QStringLiteral("print-desk-pick-item-b"))->click();
    pumpTurns();
    // The count on the button follows the ticks at once and is written in Bengali digits: three,
    // then two after b is unticked.
    EXPECT_EQ(send->text(), QStringLiteral("২টি পাঠান"));
    click(QStringLiteral("print-desk-pick-send"));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), Answer(std::set<std::string>{"a", "c"}));
}

TEST_F(PrintDeskPickTest, WithoutFallbackNothingIsTickedAndSendWaitsForATick) {
    PrintDeskPickOptions options;
    options.selectAllFallback = false;
    options.confirmLabel = QStringLiteral("Freeform-এ পাঠান");
    auto answer = open({item("0"), item("1"), item("2"), item("3")}, options);
    auto* send = find<QPushButton>(QStringLiteral("print-desk-pick-send"));
    EXPECT_FALSE(ticked("0"));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->text(), QStringLiteral("অন্তত ১টি বাছুন"));
    // Qt ignores click() on a disabled button, so the future has to stay open.
    send->click();
    pumpTurns();
    EXPECT_FALSE(answer.isCompleted());
    find<QCheckBox>(QStringLiteral("print-desk-pick-item-3"))->click();
    pumpTurns();
    EXPECT_TRUE(send->isEnabled());
    // The count is put in front of the caller's own label.
    EXPECT_EQ(send->text(), QStringLiteral("১টি Freeform-এ পাঠান"));
    click(QStringLiteral("print-desk-pick-send"));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), Answer(std::set<std::string>{"3"}));
}

TEST_F(PrintDeskPickTest, CancelAnswersNothingEvenWithTicks) {
    // One preselected item is enough to switch the fallback off: b stays unticked although the
    // options are the defaults.
    auto answer = open({item("a", false, false, true), item("b")});
    EXPECT_TRUE(ticked("a"));
    EXPECT_FALSE(ticked("b"));
    click(QStringLiteral("print-desk-pick-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    // The tick on a is discarded, and the answer is no value rather than an empty set.
    EXPECT_EQ(answer.value(), Answer());
}

TEST_F(PrintDeskPickTest, OnlyPlotsChipNeedsBothKindsAndCountsCircles) {
    {
        auto answer = open({item("line", true), item("circle", false, true), item("plot")});
        // All ticks are cleared first, so those found after the next click were set by the chip
        // for plots.
        click(QStringLiteral("print-desk-pick-none"));
        EXPECT_FALSE(ticked("circle"));
        click(QStringLiteral("print-desk-pick-plots"));
        EXPECT_FALSE(ticked("line"));
        // A circle counts as a plot here; only lines are left out.
        EXPECT_TRUE(ticked("circle"));
        EXPECT_TRUE(ticked("plot"));
        click(QStringLiteral("print-desk-pick-all"));
        EXPECT_TRUE(ticked("line"));
        click(QStringLiteral("print-desk-pick-send"));
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), Answer(std::set<std::string>{"line", "circle", "plot"}));
    }
    // The answer can complete while the old sheet is still in the window. Without this wait, the
    // next open() could find the old send button and go on too early.
    ASSERT_TRUE(pumpUntil([this] { return !find(QStringLiteral("print-desk-pick-sheet")); }));
    auto onlyLines = open({item("l1", true), item("l2", true)});
    // With lines alone, or with plots and circles alone as in the last round, the chip would have
    // nothing to separate, so it is not built.
    EXPECT_EQ(find(QStringLiteral("print-desk-pick-plots")), nullptr);
    click(QStringLiteral("print-desk-pick-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return onlyLines.isCompleted(); }));
    ASSERT_TRUE(pumpUntil([this] { return !find(QStringLiteral("print-desk-pick-sheet")); }));
    auto onlyPlots = open({item("p1"), item("c1", false, true)});
    EXPECT_EQ(find(QStringLiteral("print-desk-pick-plots")), nullptr);
    click(QStringLiteral("print-desk-pick-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return onlyPlots.isCompleted(); }));
}

// The sheet is one colour behind its quick choices and its list: no band of the window's own
// grey shows through the row of choices.
TEST_F(PrintDeskPickTest, TheSheetColourShowsBehindTheQuickChoicesAndTheList) {
    auto answer = open({item("line", true), item("plot"), item("circle", false, true)});
    auto* sheet = find(QStringLiteral("print-desk-pick-sheet"));
    ASSERT_NE(sheet, nullptr);
    const QImage painted = sheet->grab().toImage();
    // The grabbed image is measured in device pixels and widget positions in logical ones. At a
    // ratio of 2, the point (4, 4) is pixel (8, 8).
    const double ratio = painted.devicePixelRatio();
    // The point may lie beyond the widget's own edge, since it is mapped into the sheet before the
    // pixel is read. This is how the gaps beside and below a widget are sampled.
    const auto colourAt = [&](QWidget* w, QPoint p) {
        const QPoint at = w->mapTo(sheet, p) * ratio;
        return QColor(painted.pixel(at)).name();
    };
    const QString sheetColour = PrintDeskPickPalette().sheet.name();
    EXPECT_EQ(colourAt(sheet, QPoint(4, 4)), sheetColour);
    // Right of the last quick choice, inside the row that holds them.
    auto* none = find(QStringLiteral("print-desk-pick-none"));
    ASSERT_NE(none, nullptr);
    // The scroll area's viewport and content widget lie between the button and the area, so the
    // search climbs until the area itself is found.
    QWidget* strip = none->parentWidget();
    while (strip && !qobject_cast<QScrollArea*>(strip)) strip = strip->parentWidget();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(colourAt(none, QPoint(none->width() + 12, none->height() / 2)), sheetColour);
    EXPECT_EQ(colourAt(strip, QPoint(strip->width() - 3, 2)), sheetColour);
    // Between two item rows of the list.
    auto* first = find(QStringLiteral("print-desk-pick-entry-line"));
    ASSERT_NE(first, nullptr);
    // Three units below the first row's lower edge falls in the gap before the next row.
    EXPECT_EQ(colourAt(first, QPoint(first->width() / 2, first->height() + 3)), sheetColour);
    // An item row's own ground.
    EXPECT_EQ(colourAt(first, QPoint(first->width() - 12, first->height() / 2)),
              PrintDeskPickPalette().entry.name());
    click(QStringLiteral("print-desk-pick-cancel"));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
}

}  // namespace
}  // namespace quillmark::testing
