/*
 * Builds Bengali date and elapsed-time texts from QDateTime values. The one-argument
 * relativeTimeText supplies the current time to the two-argument form, which measures in epoch
 * milliseconds, so the zones of the two times don't affect the elapsed figure.
 */
#include "shell/common/bengali_dates.h"

#include <array>
#include <cstdint>

#include "shell/common/bengali_text.h"

namespace quillmark {
namespace {

constexpr std::array<const char*, 12> kMonthNames = {
    "জানুয়ারি", "ফেব্রুয়ারি", "মার্চ",     "এপ্রিল",  "মে",     "জুন",
    "জুলাই",    "আগস্ট",     "সেপ্টেম্বর", "অক্টোবর", "নভেম্বর", "ডিসেম্বর",
};

}  // namespace

std::string formatBengaliDate(const QDateTime& time) {
    const QDate date = time.toLocalTime().date();
    // An invalid date has month 0, and the month lookup below would throw on it.
    if (!date.isValid()) return {};
    return bengaliIntegerText(date.day()) + " " + kMonthNames.at(date.month() - 1) + " " +
           bengaliIntegerText(date.year());
}

std::string relativeTimeText(const std::optional<QDateTime>& time, const QDateTime& now) {
    if (!time || !time->isValid()) return "তথ্য নেই";
    // Integer division truncates toward zero, so a future moment counts as zero minutes.
    const std::int64_t elapsedMs = now.toMSecsSinceEpoch() - time->toMSecsSinceEpoch();
    const std::int64_t minutes = elapsedMs / 60'000;
    const std::int64_t hours = elapsedMs / 3'600'000;
    const std::int64_t days = elapsedMs / 86'400'000;
    // The tests run from the smallest unit up, each relying on the earlier ones: 119,999 ms is
    // still one whole minute and stops here, 120,000 ms goes on to read two minutes.
    if (minutes < 2) return "এইমাত্র";
    if (hours < 1) return bengaliIntegerText(minutes) + " মিনিট আগে";
    if (days < 1) return bengaliIntegerText(hours) + " ঘণ্টা আগে";
    if (days < 60) return bengaliIntegerText(days) + " দিন আগে";
    const QDate date = time->date();
    return bengaliIntegerText(date.day()) + "/" + bengaliIntegerText(date.month()) + "/" +
           bengaliIntegerText(date.year());
}

std::string relativeTimeText(const std::optional<QDateTime>& time) {
    return relativeTimeText(time, QDateTime::currentDateTime());
}

}  // namespace quillmark
