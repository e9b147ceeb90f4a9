#pragma once
// The labels and small decisions of the messages screens: day dividers, times of day, the
// counterpart of a thread, and how an attachment is named and shown.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

#include "community/messages/message_record_names.h"

namespace quillmark::community {

// "আজ", "গতকাল" or the full Bengali date: the relative day label, with a full date in place of
// "... আগে"; the empty text for none.
QString dayDividerLabel(const std::optional<QDateTime>& time);
QString dayDividerLabel(const std::optional<QDateTime>& time, const QDate& today);
// "<period> <h>:<mm>" in Bengali digits: রাত 0-3, সকাল 4-11, দুপুর 12-15, বিকাল 16-17,
// সন্ধ্যা 18-19, রাত 20-23; the hour on a 12-hour clock (12 for 0); empty for none.
QString timeOfDayLabel(const std::optional<QDateTime>& time);
// Both none, or the same local calendar day.
bool isSameLocalDay(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b);
// The visitor when the viewer answers as "expert", else the expert.
const CommunityUser& counterpartOf(const MessageThread& thread, const std::string& role);
// The name a counterpart is shown with: "Quillmark অ্যাডমিন" for an administrator.
QString shownNameOf(const CommunityUser& user);
// The attachment's name, else its address's last path segment, else "ফাইল".
QString attachmentShownName(const CommunityMessage& message);
// Whether the name (else the address) ends with .jpg, .jpeg, .png, .webp or .gif.
bool isImageAttachment(const CommunityMessage& message);

// The check before a picked file is sent: none when it may go, else the message to show. At most
// 10 MiB; only jpg, jpeg, png, webp, gif and pdf.
inline constexpr std::int64_t kMaxAttachmentBytes = 10'485'760;
std::optional<QString> attachmentRefusal(const storage::PickedFile& file);

}  // namespace quillmark::community
