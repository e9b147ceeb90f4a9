#pragma once
// Dates and "how long ago" in Bengali, as every list and card of the program shows them.

#include <QDateTime>
#include <optional>
#include <string>

namespace quillmark {

// Day, Bengali month name and year in local time, Bengali digits, no padding ("১ মার্চ ২০২৫");
// empty for an invalid time.
std::string formatBengaliDate(const QDateTime& time);

// How long before `now` the moment was: "এইমাত্র" under two minutes (and for future times),
// then minutes, hours and days ("২ মিনিট আগে", "২৩ ঘণ্টা আগে", "৫৯ দিন আগে"); from 60 days on
// the date as day/month/year from the time's own fields. No time (or an invalid one) gives
// "তথ্য নেই".
std::string relativeTimeText(const std::optional<QDateTime>& time, const QDateTime& now);
// As above, against the current clock.
std::string relativeTimeText(const std::optional<QDateTime>& time);

}  // namespace quillmark
