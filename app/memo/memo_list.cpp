/*
 * Derives what the memo list shows from plain memo records, without holding state or touching
 * widgets or the store. Filtering copies the matching memos into a new vector and sorts that, so
 * the caller's vector keeps its order. Text search folds the query and the memo through the same
 * helper before comparing them, and payment status is worked out from the amounts on each call.
 */
#include "memo/memo_list.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "memo/memo_editor_logic.h"
#include "memo/memo_qt_text.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark {

namespace {

// Query and memo text must both pass through here, or a query typed as ৫ would miss a number
// stored as 5.
QString searchable(const QString& text) {
    return bengaliToAsciiDigits(text.toLower());
}

std::int64_t micros(MemoTime time) {
    return time.time_since_epoch().count();
}

}  // namespace

std::string paymentStatusLabel(PaymentStatus status) {
    return std::string(dataOf(status).label);
}

std::string memoSortLabel(MemoSort sort) {
    return std::string(dataOf(sort).label);
}

PaymentStatus paymentStatusOf(const SurveyorMemo& memo) {
    const double due = memo.due();
    // NaN needs its own test because it fails every ordered comparison. The margin absorbs
    // rounding left by sums of fractions, so 0.003 counts as paid and 0.01 does not; a negative
    // due is paid too.
    if (std::isnan(due) || due <= 0.004) return PaymentStatus::paid;
    return memo.effectivePaid() > 0 ? PaymentStatus::partial : PaymentStatus::due;
}

bool followUpOverdue(const SurveyorMemo& memo) {
    // The optional is checked before it is read. A follow-up dated today is not yet overdue.
    return memo.nextFollowUp && memo.nextFollowUp->isValid() && *memo.nextFollowUp < memoToday() &&
           memo.workStatus != WorkStatus::done;
}

std::string memoCardTitle(const SurveyorMemo& memo) {
    return "মেমো " + memo.memoNo + " — " + memo.customer.name;
}

std::string memoDayText(const QDate& date) {
    const QString text =
        QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
    return formatBengaliDigits(text).toStdString();
}

std::string memoDraftTimeText(MemoTime savedAt) {
    // The count is in microseconds and Qt takes milliseconds; the result is in the computer's
    // local time zone.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros(savedAt) / 1000);
    const QString clock = QStringLiteral("%1:%2")
                              .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                              .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
    return memoDayText(local.date()) + " " + formatBengaliDigits(clock).toStdString();
}

QString memoSearchText(const SurveyorMemo& memo) {
    QStringList parts{q(memo.memoNo),         q(memoCardTitle(memo)),   q(memo.customer.name),
                      q(memo.customer.phone), q(memo.customer.address), q(memo.reference),
                      q(memo.schedule.mouza), q(memo.schedule.dag),     q(memo.schedule.khatian)};
    for (const MemoItem& item : memo.items) parts << q(item.name);
    return searchable(parts.join(QLatin1Char(' ')));
}

bool memoMatchesFilters(const SurveyorMemo& memo, const MemoListFilters& filters) {
    if (filters.payment && paymentStatusOf(memo) != *filters.payment) return false;
    if (filters.work && memo.workStatus != *filters.work) return false;
    // A query of blanks alone trims to nothing and lets through every memo that passed the two
    // filters above.
    const QString query = searchable(filters.query.trimmed());
    if (query.isEmpty()) return true;
    return memoSearchText(memo).contains(query);
}

std::vector<SurveyorMemo> filterAndSortMemos(const std::vector<SurveyorMemo>& memos,
                                             const MemoListFilters& filters) {
    std::vector<SurveyorMemo> shown;
    for (const SurveyorMemo& memo : memos) {
        if (memoMatchesFilters(memo, filters)) shown.push_back(memo);
    }
    switch (filters.sort) {
        case MemoSort::updated:
            std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
                return a.updatedAt > b.updatedAt;
            });
            break;
        case MemoSort::date:
            std::stable_sort(shown.begin(), shown.end(),
                             [](const auto& a, const auto& b) { return a.date > b.date; });
            break;
        case MemoSort::due:
            // A due amount that is not a number sorts last rather than breaking the order.
            std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) {
                const double x = a.due(), y = b.due();
                // Two NaN values compare as equal here, which keeps the strict weak ordering that
                // stable_sort requires.
                if (std::isnan(y)) return !std::isnan(x);
                if (std::isnan(x)) return false;
                return x > y;
            });
            break;
    }
    return shown;
}

MemoTotals memoTotals(const std::vector<SurveyorMemo>& memos) {
    MemoTotals totals;
    totals.count = memos.size();
    for (const SurveyorMemo& memo : memos) {
        const double due = memo.due();
        // One infinite or NaN due would spoil the whole sum, so it is left out, though its memo
        // still counts.
        if (std::isfinite(due)) totals.due += due;
        if (followUpOverdue(memo)) ++totals.overdueFollowUps;
    }
    return totals;
}

SurveyorMemo duplicateMemo(const SurveyorMemo& memo) {
    MemoJson json = memoToJson(memo);
    // The new id goes in while the memo is in JSON form, so the copy holds what that form carries.
    json["id"] = newMemoId();
    SurveyorMemo copy = memoFromJson(json);
    copy.memoNo = newMemoNumber();
    copy.date = memoToday();
    copy.createdAt = memoNow();
    copy.updatedAt = copy.createdAt;
    return copy;
}

}  // namespace quillmark
