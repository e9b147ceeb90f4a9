// The memo list's rules: payment status, overdue follow-ups, the card and day texts, search,
// filters and sorting, the totals and the duplicate of a memo.
#include "memo/memo_list.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include "memo/memo_editor_logic.h"
#include "memo_test_support.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;

// A memo with one item of `rate`, paid `paid` in cash.
SurveyorMemo memoWith(const std::string& id, double rate, double paid = 0) {
    SurveyorMemo memo;
    memo.id = id;
    // The number is derived from the id, so memos with different ids also have different numbers.
    // The customer stays empty, and a test that needs a name sets it.
    memo.memoNo = "2026-" + id;
    MemoItem item;
    item.name = "জমি পরিমাপ";
    item.rate = rate;
    memo.items.push_back(item);
    memo.paid = paid;
    return memo;
}

// What counts is the amount left. A remainder of 0.003 is too small to matter and the memo is
// paid, while 0.01 is still owed. Then any money received, in cash or as an instalment, makes the
// memo partial: 10.01 less an instalment of 10 leaves 0.01. A memo that costs nothing is paid
// although nothing was received.
TEST(MemoListRules, PaymentStatusFollowsTheDueAmountAndWhatWasPaid) {
    FixedMemoClock clock;
    struct Case {
        const char* name;
        double rate;
        double paid;
        double instalment;  // 0: none
        PaymentStatus expected;
    };
    const Case cases[] = {
        {"due 0.003", 100.003, 100, 0, PaymentStatus::paid},
        {"due 0.01, nothing paid", 0.01, 0, 0, PaymentStatus::due},
        {"due 0.01, something paid", 10.01, 10, 0, PaymentStatus::partial},
        {"due 0.01, an instalment", 10.01, 0, 10, PaymentStatus::partial},
        {"fully paid", 500, 500, 0, PaymentStatus::paid},
        {"nothing to pay", 0, 0, 0, PaymentStatus::paid},
    };
    for (const Case& c : cases) {
        SurveyorMemo memo = memoWith("a", c.rate, c.paid);
        // A zero adds no payment row at all, so those cases test a memo with an empty payment list
        // and not one with a payment of 0.
        if (c.instalment > 0) {
            MemoPayment payment;
            payment.amount = c.instalment;
            memo.payments.push_back(payment);
        }
        EXPECT_EQ(paymentStatusOf(memo), c.expected) << c.name;
    }
    EXPECT_EQ(paymentStatusLabel(PaymentStatus::paid), "পরিশোধিত");
    EXPECT_EQ(paymentStatusLabel(PaymentStatus::partial), "আংশিক");
    EXPECT_EQ(paymentStatusLabel(PaymentStatus::due), "বাকি");
}

// The day itself is not late yet: yesterday is overdue, today is not. Finished work is not overdue
// even after 30 days, but work that is held still is, and a memo without a follow-up day cannot
// be.
TEST(MemoListRules, AFollowUpIsOverdueOnlyBeforeTodayOnUnfinishedWork) {
    FixedMemoClock clock;
    // Taken from the fixed clock, so the cases stay right whatever day the test runs on and cannot
    // slip past midnight halfway.
    const QDate today = memoToday();
    struct Case {
        std::optional<QDate> followUp;
        WorkStatus status;
        bool overdue;
    };
    const Case cases[] = {
        {today.addDays(-1), WorkStatus::running, true},
        {today, WorkStatus::running, false},
        {today.addDays(3), WorkStatus::scheduled, false},
        {today.addDays(-30), WorkStatus::done, false},
        {today.addDays(-30), WorkStatus::held, true},
        {std::nullopt, WorkStatus::running, false},
    };
    for (const Case& c : cases) {
        SurveyorMemo memo = memoWith("f", 100);
        memo.nextFollowUp = c.followUp;
        memo.workStatus = c.status;
        EXPECT_EQ(followUpOverdue(memo), c.overdue)
            << (c.followUp ? c.followUp->toString(Qt::ISODate).toStdString() : "none") << " "
            << workStatusLabel(c.status);
    }
}

TEST(MemoListRules, CardTitleAndDayTexts) {
    FixedMemoClock clock;
    SurveyorMemo memo = memoWith("t", 1);
    memo.memoNo = "2026-000123";
    memo.customer.name = "রহিম উদ্দিন";
    EXPECT_EQ(memoCardTitle(memo), "মেমো 2026-000123 — রহিম উদ্দিন");
    // Without a name the dash and the space after it stay, so the title has the same shape for a
    // memo that is not filled in yet.
    memo.customer.name.clear();
    EXPECT_EQ(memoCardTitle(memo), "মেমো 2026-000123 — ");
    // Day and month are written without leading zeros, 5/3 and not 05/03, unlike the hours and
    // minutes of the draft time below.
    EXPECT_EQ(memoDayText(QDate(2025, 3, 5)), "৫/৩/২০২৫");
    EXPECT_EQ(memoDayText(QDate(2026, 12, 31)), "৩১/১২/২০২৬");
    // The draft time: the local day, then hours and minutes with two digits each.
    const QDateTime local(QDate(2026, 3, 5), QTime(7, 4));
    // Qt gives milliseconds and MemoTime takes microseconds, hence the factor 1000. Starting from
    // a local date and time makes the expected text the same in any time zone.
    const MemoTime at{std::chrono::microseconds(local.toMSecsSinceEpoch() * 1000)};
    EXPECT_EQ(memoDraftTimeText(at), "৫/৩/২০২৬ ০৭:০৪");
}

// One memo has its phone in Latin digits and the other in Bengali ones, so each query in digits
// has to cross over to the other script. The e-mail address is filled in only to show that a
// search passes over it.
TEST(MemoListRules, SearchCoversTheListedTextsInEitherDigits) {
    FixedMemoClock clock;
    SurveyorMemo latin = memoWith("s1", 100);
    latin.customer.name = "Karim";
    latin.customer.phone = "01711000222";
    latin.customer.email = "karim@example.org";
    latin.schedule.mouza = "চরকালি";
    latin.items[0].name = "সীমানা নির্ধারণ";
    SurveyorMemo bengali = memoWith("s2", 100);
    bengali.customer.name = "সালমা";
    bengali.customer.phone = "০১৮১২৩৪৫৬৭৮";
    bengali.reference = "REF-77";
    const std::vector<SurveyorMemo> memos{latin, bengali};
    struct Case {
        QString query;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {QStringLiteral("০১৭১১"), {"s1"}},        // Bengali digits find Latin ones
        {QStringLiteral("01812"), {"s2"}},        // and the other way round
        {QStringLiteral("  KARIM "), {"s1"}},     // trimmed, case does not matter
        {QStringLiteral("সীমানা"), {"s1"}},       // an item's name
        {QStringLiteral("চরকালি"), {"s1"}},       // the mouza
        {QStringLiteral("ref-77"), {"s2"}},       // the reference
        {QStringLiteral("example.org"), {}},      // e-mail is not searched
        {QStringLiteral("মেমো"), {"s1", "s2"}},   // the card title is part of the text
        {QStringLiteral("karim 01711"), {"s1"}},  // spans two neighbouring texts
        {QString(), {"s1", "s2"}},
    };
    for (const Case& c : cases) {
        MemoListFilters filters;
        filters.query = c.query;
        filters.sort = MemoSort::updated;
        std::vector<std::string> ids;
        for (const SurveyorMemo& m : filterAndSortMemos(memos, filters)) ids.push_back(m.id);
        // Only which memos are found matters here, so the ids are put in a fixed order before
        // comparing. The order of the list is tested in FiltersAndSortsCombine.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.found) << c.query.toStdString();
    }
}

// The amounts owed are 1000, 0 and 4800 for a, b and c. Times, dates and dues each give a
// different order, so a sort by the wrong field cannot pass.
TEST(MemoListRules, FiltersAndSortsCombine) {
    FixedMemoClock clock;
    std::vector<SurveyorMemo> memos;
    auto add = [&](const std::string& id, double rate, double paid, WorkStatus status, QDate date,
                   std::int64_t updated) {
        SurveyorMemo memo = memoWith(id, rate, paid);
        memo.workStatus = status;
        memo.date = date;
        memo.updatedAt = MemoTime(std::chrono::microseconds(updated));
        memos.push_back(memo);
    };
    add("a", 1000, 0, WorkStatus::running, QDate(2026, 1, 10), 300);
    add("b", 1000, 1000, WorkStatus::done, QDate(2026, 2, 1), 100);
    add("c", 5000, 200, WorkStatus::running, QDate(2025, 12, 1), 200);
    struct Case {
        std::optional<PaymentStatus> payment;
        std::optional<WorkStatus> work;
        MemoSort sort;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, MemoSort::updated, {"a", "c", "b"}},
        {std::nullopt, std::nullopt, MemoSort::date, {"b", "a", "c"}},
        {std::nullopt, std::nullopt, MemoSort::due, {"c", "a", "b"}},
        {PaymentStatus::due, std::nullopt, MemoSort::updated, {"a"}},
        {PaymentStatus::partial, std::nullopt, MemoSort::updated, {"c"}},
        {std::nullopt, WorkStatus::running, MemoSort::date, {"a", "c"}},
        {PaymentStatus::paid, WorkStatus::running, MemoSort::updated, {}},
    };
    for (const Case& c : cases) {
        // Filled by position: payment, work, query, sort. The query is empty and so lets every
        // memo through to the other filters.
        MemoListFilters filters{c.payment, c.work, QString(), c.sort};
        std::vector<std::string> ids;
        // Filters join with "and": the last case asks for paid and running, but b, the only paid
        // memo, is done, so the list is empty.
        for (const SurveyorMemo& m : filterAndSortMemos(memos, filters)) ids.push_back(m.id);
        EXPECT_EQ(ids, c.order) << memoSortLabel(c.sort);
    }
}

// The memos owe 750, 300 and 0, which makes 1050. Both b and c have a follow-up two days ago, but
// c is done, so only b counts as overdue.
TEST(MemoListRules, TotalsCountEveryMemo) {
    FixedMemoClock clock;
    SurveyorMemo a = memoWith("a", 1000, 250);
    SurveyorMemo b = memoWith("b", 300);
    b.nextFollowUp = memoToday().addDays(-2);
    b.workStatus = WorkStatus::running;
    SurveyorMemo c = memoWith("c", 50, 50);
    c.nextFollowUp = memoToday().addDays(-2);
    c.workStatus = WorkStatus::done;
    const MemoTotals totals = memoTotals({a, b, c});
    EXPECT_EQ(totals.count, 3u);
    EXPECT_DOUBLE_EQ(totals.due, a.due() + b.due() + c.due());
    EXPECT_EQ(totals.overdueFollowUps, 1u);
    // An empty list gives plain zeros, so a caller needs no special case for it.
    const MemoTotals none = memoTotals({});
    EXPECT_EQ(none.count, 0u);
    EXPECT_EQ(none.due, 0);
}

TEST(MemoListRules, ADuplicateGetsNewIdNumberAndDatesButKeepsTheRest) {
    FixedMemoClock clock;
    SurveyorMemo memo = memoWith("memo-1", 1200, 200);
    memo.memoNo = "2025-000001";
    memo.date = QDate(2025, 6, 1);
    memo.customer.name = "রহিম";
    memo.workStatus = WorkStatus::held;
    memo.nextFollowUp = QDate(2025, 7, 1);
    memo.notesHtml = "<p><strong>নোট</strong></p>";
    memo.createdAt = MemoTime(std::chrono::microseconds(1000));
    memo.updatedAt = MemoTime(std::chrono::microseconds(2000));
    MemoPayment payment;
    payment.amount = 200;
    memo.payments.push_back(payment);
    // A full copy taken beforehand, so that a change to any compared field of the original would
    // show.
    const SurveyorMemo before = memo;

    // Moves the clock on, so the copy is made at a known later moment. Its created and updated
    // times must both be that moment and not the original's 1000 and 2000.
    clock.advance(std::chrono::microseconds(5000));
    const SurveyorMemo copy = duplicateMemo(memo);
    EXPECT_EQ(memo, before) << "the original stays unchanged";
    EXPECT_NE(copy.id, memo.id);
    // The new id differs but still begins with "memo-"; rfind at position 0 is a test of the start
    // only.
    EXPECT_EQ(copy.id.rfind("memo-", 0), 0u);
    EXPECT_NE(copy.memoNo, memo.memoNo);
    EXPECT_EQ(copy.date, memoToday());
    EXPECT_EQ(copy.createdAt, memoNow());
    EXPECT_EQ(copy.updatedAt, memoNow());
    EXPECT_EQ(copy.customer, memo.customer);
    EXPECT_EQ(copy.items, memo.items) << "row ids included";
    // The money already received is carried over as well, both the payments and `paid` below, so
    // the copy owes what the original owes.
    EXPECT_EQ(copy.payments, memo.payments);
    EXPECT_EQ(copy.workStatus, memo.workStatus);
    EXPECT_EQ(copy.nextFollowUp, memo.nextFollowUp);
    EXPECT_EQ(copy.notesHtml, memo.notesHtml);
    EXPECT_EQ(copy.paid, memo.paid);
}

}  // namespace
}  // namespace quillmark
