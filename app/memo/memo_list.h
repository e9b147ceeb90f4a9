#pragma once
// The rules of the memo list, without the screen: the derived payment status, overdue follow-ups,
// the card title and day text, filtering and sorting, the totals and the duplicate of a memo.

#include <QDate>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "memo/memo_records.h"
#include "shell/enums/calculator_enums.h"

namespace quillmark {


inline constexpr PaymentStatus kPaymentStatuses[] = {PaymentStatus::paid, PaymentStatus::partial,
                                                     PaymentStatus::due};
inline constexpr MemoSort kMemoSorts[] = {MemoSort::updated, MemoSort::date, MemoSort::due};

// "পরিশোধিত", "আংশিক", "বাকি".
std::string paymentStatusLabel(PaymentStatus status);
// "সর্বশেষ আপডেট", "মেমোর তারিখ", "বাকি বেশি আগে".
std::string memoSortLabel(MemoSort sort);

// Paid when the due amount is at most 0.004 (or not a number); otherwise partial when something
// was paid; otherwise due.
PaymentStatus paymentStatusOf(const SurveyorMemo& memo);
// A follow-up date before today on a memo whose work is not done.
bool followUpOverdue(const SurveyorMemo& memo);
// "মেমো " number " — " customer name, as they stand.
std::string memoCardTitle(const SurveyorMemo& memo);
// Day/month/year in Bengali digits without leading zeros (৫/৩/২০২৫).
std::string memoDayText(const QDate& date);
// The draft banner's time: memoDayText of the day, then hours and minutes (two digits each).
std::string memoDraftTimeText(MemoTime savedAt);
// The text a query is looked for in: number, card title, customer name, phone and address,
// reference, the schedule's mouza, dag and khatian and every item name, joined by spaces,
// lower-cased, Bengali digits made Latin.
QString memoSearchText(const SurveyorMemo& memo);

struct MemoListFilters {
    std::optional<PaymentStatus> payment;
    std::optional<WorkStatus> work;
    QString query;
    MemoSort sort = MemoSort::updated;
};

bool memoMatchesFilters(const SurveyorMemo& memo, const MemoListFilters& filters);
// The memos that pass, in the sort's order (ties keep the store's order).
std::vector<SurveyorMemo> filterAndSortMemos(const std::vector<SurveyorMemo>& memos,
                                             const MemoListFilters& filters);

struct MemoTotals {
    std::size_t count = 0;
    double due = 0;
    std::size_t overdueFollowUps = 0;
};
// Over all the memos given.
MemoTotals memoTotals(const std::vector<SurveyorMemo>& memos);

// A copy under a new id and number, dated today, created and updated now; everything else,
// row ids included, as in the memo.
SurveyorMemo duplicateMemo(const SurveyorMemo& memo);

}  // namespace quillmark
