// The labels of the community screens (relative days, dividers, times of day), the avatar's
// colour and initial, the attachment checks, the unread pill text and the chat number of the
// support contact.
#include <gtest/gtest.h>

#include "community/messages/message_labels.h"
#include "shell/community_kit/community_badges.h"
#include "shell/community_kit/support_contact_card.h"
#include "shell/community_kit/unread_badge.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::community;

namespace {

// Checks the label functions with tables of inputs and the exact text expected for them. Today is
// pinned to one date and handed to the day labels as an argument, so their results do not depend
// on the clock of the machine. localAt builds the times from that date, and the rows sit on both
// sides of the limits where a label changes. The attachment, name and chat number cases need no
// date; they fill a plain struct and compare what the function makes of it.
const QDate kToday(2025, 3, 15);

QDateTime localAt(const QDate& day, int h, int m) {
    // Without a time zone argument QDateTime takes local time, so the expected labels hold in
    // whatever zone the test runs.
    return QDateTime(day, QTime(h, m));
}

TEST(CommunityLabelsTest, RelativeDayLabels) {
    struct Case {
        const char* name;
        std::optional<QDateTime> time;
        QString expected;
    };
    // Weeks are whole days divided by 7 and rounded down: 10 days give 1 and 29 give 4. From 30
    // days on the date itself is shown, and 30 days before 15 March 2025 is 13 February. A time in
    // the future reads as today, and a missing one gives an empty text.
    const Case cases[] = {
        {"none", std::nullopt, QString()},
        {"a minute past midnight today", localAt(kToday, 0, 1), QStringLiteral("আজ")},
        {"the future", localAt(kToday.addDays(3), 9, 0), QStringLiteral("আজ")},
        {"yesterday 23:59", localAt(kToday.addDays(-1), 23, 59), QStringLiteral("গতকাল")},
        {"2 days", localAt(kToday.addDays(-2), 12, 0), QStringLiteral("২ দিন আগে")},
        {"6 days", localAt(kToday.addDays(-6), 12, 0), QStringLiteral("৬ দিন আগে")},
        {"7 days", localAt(kToday.addDays(-7), 12, 0), QStringLiteral("১ সপ্তাহ আগে")},
        {"10 days", localAt(kToday.addDays(-10), 12, 0), QStringLiteral("১ সপ্তাহ আগে")},
        {"29 days", localAt(kToday.addDays(-29), 12, 0), QStringLiteral("৪ সপ্তাহ আগে")},
        {"30 days", localAt(kToday.addDays(-30), 12, 0), QStringLiteral("১৩ ফেব্রুয়ারি ২০২৫")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(relativeDayLabel(c.time, kToday), c.expected);
    }
}

TEST(CommunityLabelsTest, DayDividersReadTodayYesterdayOrTheFullDate) {
    EXPECT_EQ(dayDividerLabel(localAt(kToday, 8, 0), kToday), QStringLiteral("আজ"));
    EXPECT_EQ(dayDividerLabel(localAt(kToday.addDays(-1), 8, 0), kToday), QStringLiteral("গতকাল"));
    // Two days back is already a full date here, where relativeDayLabel would still count the
    // days.
    EXPECT_EQ(dayDividerLabel(localAt(kToday.addDays(-2), 8, 0), kToday),
              QStringLiteral("১৩ মার্চ ২০২৫"));
    EXPECT_EQ(dayDividerLabel(std::nullopt, kToday), QString());
}

TEST(CommunityLabelsTest, TimesOfDay) {
    struct Case {
        int h;
        int m;
        const char* expected;
    };
    // The rows pin the hours at which the word for the part of the day changes: 4, 12, 18 and 20,
    // with 3:59 still night and 17:59 still afternoon. The hour is on a 12-hour clock without
    // padding, so 0:30 reads 12:30 and 15:10 reads 3:10, while minutes keep two digits, as in
    // 6:05.
    const Case cases[] = {
        {0, 30, "রাত ১২:৩০"},   {3, 59, "রাত ৩:৫৯"},    {4, 0, "সকাল ৪:০০"},
        {6, 5, "সকাল ৬:০৫"},    {11, 59, "সকাল ১১:৫৯"}, {12, 0, "দুপুর ১২:০০"},
        {15, 10, "দুপুর ৩:১০"},   {17, 59, "বিকাল ৫:৫৯"}, {18, 0, "সন্ধ্যা ৬:০০"},
        {19, 45, "সন্ধ্যা ৭:৪৫"}, {20, 0, "রাত ৮:০০"},    {23, 9, "রাত ১১:০৯"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(timeOfDayLabel(localAt(kToday, c.h, c.m)), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(timeOfDayLabel(std::nullopt), QString());
}

TEST(CommunityLabelsTest, SameLocalDay) {
    // Two missing times count as the same day, but a missing one never matches a real one.
    EXPECT_TRUE(isSameLocalDay(std::nullopt, std::nullopt));
    EXPECT_FALSE(isSameLocalDay(localAt(kToday, 1, 0), std::nullopt));
    EXPECT_TRUE(isSameLocalDay(localAt(kToday, 0, 0), localAt(kToday, 23, 59)));
    // These are one minute apart yet differ, while the pair above spans almost 24 hours and
    // matches: the calendar date decides, not the distance.
    EXPECT_FALSE(isSameLocalDay(localAt(kToday, 0, 0), localAt(kToday.addDays(-1), 23, 59)));
}

TEST(CommunityLabelsTest, AvatarColourAndInitial) {
    // A name of blanks is empty once trimmed, so its sum is 0 and it gets pair 0 and a question
    // mark.
    EXPECT_EQ(avatarColourPair(QStringLiteral("   ")), 0);
    EXPECT_EQ(avatarInitial(QStringLiteral("   ")), QStringLiteral("?"));
    // "ab": 97 + 98 = 195, mod 4 = 3.
    EXPECT_EQ(avatarColourPair(QStringLiteral(" ab ")), 3);
    EXPECT_EQ(avatarColourPair(QStringLiteral("ab")), avatarColourPair(QStringLiteral("ab")));
    EXPECT_EQ(avatarInitial(QStringLiteral(" rahim")), QStringLiteral("R"));
    // A consonant with its vowel sign is one character to the reader.
    EXPECT_EQ(avatarInitial(QStringLiteral("কি বাবু")), QStringLiteral("কি"));
}

TEST(CommunityLabelsTest, AttachmentNamesAndKinds) {
    CommunityMessage named;
    // Name and address disagree on the kind on purpose: the name wins, so a .PDF with a .jpg
    // address is no image.
    named.attachmentName = "দলিল.PDF";
    named.attachmentUrl = "https://x.bd/u/abc.jpg";
    EXPECT_EQ(attachmentShownName(named), QStringLiteral("দলিল.PDF"));
    EXPECT_FALSE(isImageAttachment(named));

    CommunityMessage byAddress;
    // With no name, the last part of the address is used with %20 decoded to a space, and .PNG
    // counts as an image despite its capitals.
    byAddress.attachmentUrl = "https://x.bd/files/plot%20map.PNG";
    EXPECT_EQ(attachmentShownName(byAddress), QStringLiteral("plot map.PNG"));
    EXPECT_TRUE(isImageAttachment(byAddress));

    CommunityMessage bare;
    bare.attachmentUrl = "https://x.bd";
    EXPECT_EQ(attachmentShownName(bare), QStringLiteral("ফাইল"));
    EXPECT_FALSE(isImageAttachment(bare));
}

TEST(CommunityLabelsTest, AttachmentChecksSizeFirstThenKind) {
    struct Case {
        const char* name;
        std::size_t bytes;
        std::optional<QString> refusal;
    };
    // 10 × 1024 × 1024 = 10,485,760 bytes still pass and one more is refused, though the size
    // shown rounds to 10.00. The oversized .tiff breaks both rules and gets the size message,
    // which proves the order.
    const Case cases[] = {
        {"plan.pdf", 10'485'760, std::nullopt},
        {"plan.PDF", 12, std::nullopt},
        {"photo.jpeg", 12, std::nullopt},
        {"photo.webp", 12, std::nullopt},
        {"plan.pdf", 10'485'761, QStringLiteral("ফাইলটি ১০.০০ MB — সর্বোচ্চ ১০ MB পাঠানো যায়")},
        {"scan.tiff", 10'485'761, QStringLiteral("ফাইলটি ১০.০০ MB — সর্বোচ্চ ১০ MB পাঠানো যায়")},
        {"scan.tiff", 12, QStringLiteral("শুধু ছবি বা PDF পাঠানো যায়")},
        {"noextension", 12, QStringLiteral("শুধু ছবি বা PDF পাঠানো যায়")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes));
        storage::PickedFile file;
        file.name = c.name;
        file.bytes.assign(c.bytes, 0);
        EXPECT_EQ(attachmentRefusal(file), c.refusal);
    }
}

TEST(CommunityLabelsTest, CounterpartAndShownNames) {
    MessageThread thread;
    thread.expert.name = "বিশেষজ্ঞ";
    thread.visitor.name = "দর্শক";
    thread.visitor.isAdmin = true;
    // The second argument is the reader's own role, so the expert is given the visitor and the
    // other way round.
    EXPECT_EQ(counterpartOf(thread, "expert").name, "দর্শক");
    EXPECT_EQ(counterpartOf(thread, "visitor").name, "বিশেষজ্ঞ");
    // The admin flag replaces the visitor's name only in the shown text; counterpartOf still
    // returns the stored name.
    EXPECT_EQ(shownNameOf(counterpartOf(thread, "expert")), QStringLiteral("Quillmark অ্যাডমিন"));
}

TEST(CommunityLabelsTest, ChatNumberOfTheSupportContact) {
    struct Case {
        const char* number;
        const char* expected;
    };
    // Only digits are kept, and a leading 0 gets 88 in front: 01712345678 becomes 8801712345678. A
    // number that starts with 880 or 1 stays as it is, and one without digits gives way to the
    // fallback passed in.
    const Case cases[] = {
        {"017-1234 5678", "8801712345678"}, {"+880 1712 345678", "8801712345678"},
        {"1712345678", "1712345678"},       {"", "8801999000111"},
        {"নম্বর নেই", "8801999000111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SupportContact contact;
        contact.number = c.number;
        EXPECT_EQ(contact.chatNumber("8801999000111"), c.expected);
    }
}

}  // namespace
