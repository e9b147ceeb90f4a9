/*
 * Turns message records into the Bengali texts the messaging pages show, and settles small
 * questions about days, counterparts and attachments. The functions keep no state; the
 * one-argument day label asks the clock for today and hands over to the two-argument form. Times
 * are converted to the local zone before a day or an hour is read from them.
 */
#include "community/messages/message_labels.h"

#include <QUrl>

#include "shell/common/bengali_dates.h"
#include "shell/common/bengali_text.h"
#include "shell/community_kit/community_badges.h"

namespace quillmark::community {

namespace {

QString bengali(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

QString dayDividerLabel(const std::optional<QDateTime>& time) {
    return dayDividerLabel(time, QDate::currentDate());
}

QString dayDividerLabel(const std::optional<QDateTime>& time, const QDate& today) {
    if (!time || !time->isValid()) return QString();
    const QString relative = relativeDayLabel(time, today);
    // A label that counts days back is recognised by its last word alone, so this test depends on
    // the exact ending relativeDayLabel uses.
    if (relative.endsWith(QStringLiteral("আগে"))) {
        return bengali(formatBengaliDate(time->toLocalTime()));
    }
    return relative;
}

QString timeOfDayLabel(const std::optional<QDateTime>& time) {
    if (!time || !time->isValid()) return QString();
    const QTime local = time->toLocalTime().time();
    const int h = local.hour();
    QString period;
    if (h <= 3) {
        period = QStringLiteral("রাত");
    } else if (h <= 11) {
        period = QStringLiteral("সকাল");
    } else if (h <= 15) {
        period = QStringLiteral("দুপুর");
    } else if (h <= 17) {
        period = QStringLiteral("বিকাল");
    } else if (h <= 19) {
        period = QStringLiteral("সন্ধ্যা");
    } else {
        period = QStringLiteral("রাত");
    }
    // Midnight and noon both leave 0 and are shown as 12. So 00:05 becomes রাত ১২:০৫, and 15:30
    // gives 15 % 12 = 3, hence দুপুর ৩:৩০.
    const int hour12 = h % 12 == 0 ? 12 : h % 12;
    const QString minutes = QStringLiteral("%1").arg(local.minute(), 2, 10, QLatin1Char('0'));
    // The string view points into a temporary that lives until this whole expression ends; stored
    // in a variable of its own it would dangle.
    return period + QLatin1Char(' ') + bengali(bengaliDigitsOf(hour12)) + QLatin1Char(':') +
           bengali(bengaliDigitsOf(std::string_view(minutes.toStdString())));
}

bool isSameLocalDay(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a || !b) return !a && !b;
    // At UTC+6, 17:30 and 18:30 UTC of one date are 23:30 and 00:30 local, so they count as
    // different days.
    return a->toLocalTime().date() == b->toLocalTime().date();
}

// The result refers into the given thread, so the thread must outlive its use.
const CommunityUser& counterpartOf(const MessageThread& thread, const std::string& role) {
    return role == "expert" ? thread.visitor : thread.expert;
}

QString shownNameOf(const CommunityUser& user) {
    if (user.isAdmin) return QStringLiteral("Quillmark অ্যাডমিন");
    return QString::fromStdString(user.name);
}

QString attachmentShownName(const CommunityMessage& message) {
    if (!message.attachmentName.empty()) return QString::fromStdString(message.attachmentName);
    const QUrl url(QString::fromStdString(message.attachmentUrl));
    const QString segment = url.isValid() ? url.fileName() : QString();
    return segment.isEmpty() ? QStringLiteral("ফাইল") : segment;
}

bool isImageAttachment(const CommunityMessage& message) {
    const QString name =
        QString::fromStdString(message.attachmentName.empty() ? message.attachmentUrl
                                                              : message.attachmentName)
            .toLower();
    for (const char* suffix : {".jpg", ".jpeg", ".png", ".webp", ".gif"}) {
        if (name.endsWith(QLatin1String(suffix))) return true;
    }
    return false;
}

std::optional<QString> attachmentRefusal(const storage::PickedFile& file) {
    const auto size = static_cast<std::int64_t>(file.bytes.size());
    // Exactly 10,485,760 bytes still passes. Size is tested before type, so a file that breaks
    // both rules gets the size message.
    if (size > kMaxAttachmentBytes) {
        return QStringLiteral("ফাইলটি ") + bengali(formatByteSize(size)) +
               QStringLiteral(" — সর্বোচ্চ ১০ MB পাঠানো যায়");
    }
    const std::string extension = storage::fileExtensionOf(file);
    for (const char* allowed : {"jpg", "jpeg", "png", "webp", "gif", "pdf"}) {
        if (extension == allowed) return std::nullopt;
    }
    return QStringLiteral("শুধু ছবি বা PDF পাঠানো যায়");
}

}  // namespace quillmark::community
