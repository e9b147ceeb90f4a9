// The calendar dialog the date fields open: its range and starting day, and the day (or none) it
// answers for OK, a chosen day, cancel and dismissing.
#include "shell/panels/calendar_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QTest>

#include "kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Runs the dialog once for each way of closing it and compares the future's answer with the
// expected day. Each case builds its own window, opens the dialog, waits for the calendar, checks
// its range and buttons, acts, and waits for the answer. An empty optional stands for no day
// chosen, which cancel and dismissing share.
TEST(CalendarDialogTest, AnswersTheDayItIsClosedWithOrNothing) {
    const QDate first(2000, 1, 1);
    const QDate last(2036, 1, 1);
    const QDate initial(2026, 3, 5);
    enum class Act { ok, chooseDay, cancel, dismiss };
    const std::pair<Act, std::optional<QDate>> cases[] = {
        {Act::ok, initial},
        {Act::chooseDay, QDate(2026, 3, 19)},
        {Act::cancel, std::nullopt},
        {Act::dismiss, std::nullopt},
    };
    for (const auto& [act, expected] : cases) {
        KitWindow kit;
        auto answer = showCalendarDialog(kit.page, initial, first, last);
        QCalendarWidget* calendar = nullptr;
        // The calendar is looked up again on each try, because it may appear only after some event
        // loop turns.
        ASSERT_TRUE(pumpUntil([&] {
            calendar = kit.navigator->findChild<QCalendarWidget*>("memo-date-calendar");
            return calendar != nullptr && calendar->isVisible();
        }));
        EXPECT_EQ(calendar->selectedDate(), initial);
        EXPECT_EQ(calendar->minimumDate(), first);
        EXPECT_EQ(calendar->maximumDate(), last);
        auto* ok = kit.navigator->findChild<DialogTextButton*>("memo-date-ok");
        auto* cancel = kit.navigator->findChild<DialogTextButton*>("memo-date-cancel");
        ASSERT_NE(ok, nullptr);
        ASSERT_NE(cancel, nullptr);
        // rgb() leaves alpha out, so only red, green and blue are compared.
        EXPECT_EQ(ok->colour().rgb(), kitColor(0xFF4F46E5).rgb());
        EXPECT_EQ(cancel->colour().rgb(), kitColor(0xFF4A5A70).rgb());
        switch (act) {
            case Act::ok:
                tap(ok);
                break;
            case Act::chooseDay:
                // Two weeks on by the keyboard, then Enter picks the day.
                {
                    auto* grid = calendar->findChild<QAbstractItemView*>();
                    ASSERT_NE(grid, nullptr);
                    // Each Down moves one week: 5 March to 12, then to 19. Return then closes the
                    // dialog with that day, without the OK button.
                    QTest::keyClick(grid, Qt::Key_Down);
                    QTest::keyClick(grid, Qt::Key_Down);
                    QTest::keyClick(grid, Qt::Key_Return);
                    break;
                }
            case Act::cancel:
                tap(cancel);
                break;
            case Act::dismiss:
                kit.navigator->maybePop();
                break;
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        EXPECT_EQ(answer.value(), expected);
        // Lets work queued by the closing run while this case's window still exists.
        pumpTurns();
    }
}

}  // namespace
