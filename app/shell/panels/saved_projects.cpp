/*
 * Builds the texts for saved-project rows and delete confirmations, compares storages and starts
 * the timer behind withTimeLimit. Both public time formatters take the same Latin-digit text and
 * differ only in the digit conversion applied to it.
 */
#include "shell/panels/saved_projects.h"

#include <QTimer>
#include <array>

#include "shell/common/bengali_qstring.h"
#include "shell/panels/kit_style.h"
#include "shell/settings/platform_wording.h"

namespace quillmark {

namespace detail {

// Returns at once. `fail` moves into the timer, so what it captures lives until the limit passes,
// even when the answer came earlier; the calling thread needs a running event loop.
void failAfter(std::chrono::milliseconds limit, std::function<void()> fail) {
    // A single-shot timer of the application: it fires even when the storage drops the request.
    QTimer::singleShot(limit, [fail = std::move(fail)] { fail(); });
}

}  // namespace detail

bool sameStorage(const std::shared_ptr<SavedProjectSource>& a,
                 const std::shared_ptr<SavedProjectSource>& b) {
    if (a == b) return true;
    // Two missing storages already matched above, so here exactly one is missing; below, both can
    // be dereferenced.
    if (!a || !b) return false;
    return a->sameStorageAs(*b);
}

namespace {

// The date and time with Latin digits; the callers choose the digits shown.
QString dateTimeText(const QDateTime& time) {
    static const std::array<const char*, 12> months = {
        "জানু", "ফেব্রু", "মার্চ", "এপ্রি", "মে", "জুন", "জুলা", "আগ", "সেপ্টে", "অক্টো", "নভে", "ডিসে"};
    // An invalid date has month 0, which would index before the table; March (3) reads entry 2.
    if (!time.isValid()) return {};
    const QDate date = time.date();
    const QTime clock = time.time();
    const QString text =
        QStringLiteral("%1 %2 %3, %4:%5")
            .arg(date.day())
            .arg(QString::fromUtf8(months[static_cast<std::size_t>(date.month() - 1)]))
            .arg(date.year())
            .arg(clock.hour(), 2, 10, QLatin1Char('0'))
            .arg(clock.minute(), 2, 10, QLatin1Char('0'));
    return text;
}

}  // namespace

QString savedProjectTimeText(const QDateTime& time) {
    return kitNumberText(dateTimeText(time));
}

QString formatBengaliDateTime(const QDateTime& time) {
    return formatBengaliDigits(dateTimeText(time));
}

QString savedProjectSecondLine(const SavedProjectItem& project) {
    QStringList parts;
    // An invalid time formats as empty text, which would leave a stray leading " · " in the joined
    // line.
    if (project.savedAt && project.savedAt->isValid()) {
        parts.append(formatBengaliDateTime(*project.savedAt));
    }
    if (project.detail && !project.detail->isEmpty()) parts.append(*project.detail);
    return parts.join(QStringLiteral(" · "));
}

QString deleteConfirmTitle(std::size_t count) {
    if (count == 1) return QStringLiteral("প্রজেক্টটি মুছবেন?");
    return bengaliNumber(static_cast<long long>(count)) + QStringLiteral("টি প্রজেক্ট মুছবেন?");
}

QString deleteConfirmText(const std::vector<SavedProjectItem>& projects) {
    // An empty list takes the general text below, so front() needs exactly one project.
    if (projects.size() == 1) {
        return QString::fromStdString(
            PlatformWording::permanentDeleteText(projects.front().name.toStdString()));
    }
    return QStringLiteral("বাছাই করা প্রজেক্টগুলো কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।");
}

}  // namespace quillmark
