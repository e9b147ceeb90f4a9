// The lenient readers of community records: every wrong type or unreadable text gives the
// fallback, and the forms the service really sends are read as meant.
#include "services/client/community_json.h"

#include <gtest/gtest.h>

#include "services/client/message_records.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

// Besides whole numbers, jsonInt takes flags, fractions and numeric text. Halves round away from
// zero, so 2.5 gives 3 and -2.5 gives -3, and the text "3.5" gives 4 in the same way.
TEST(CommunityJsonTest, IntegersFromEveryForm) {
    struct Case {
        Json value;
        std::int64_t fallback;
        std::int64_t expected;
    };
    // Rows that expect the fallback use 5, so a fallback cannot be mistaken for a value read as 0.
    // The false row does the reverse: its fallback is 9 and the result 0, which shows that false
    // is read as a number. Hexadecimal text, "NaN" and "Infinity" are refused although some number
    // parsers accept them.
    const Case cases[] = {
        {Json(12), 0, 12},      {Json(-3), 0, -3},        {Json(7.0), 0, 7},
        {Json(2.5), 0, 3},      {Json(-2.5), 0, -3},      {Json(true), 0, 1},
        {Json(false), 9, 0},    {Json("  42  "), 0, 42},  {Json("+8"), 0, 8},
        {Json("3.5"), 0, 4},    {Json("-2.5"), 0, -3},    {Json("abc"), 5, 5},
        {Json("NaN"), 5, 5},    {Json("Infinity"), 5, 5}, {Json("0x10"), 5, 5},
        {Json(""), 5, 5},       {Json(), 5, 5},           {Json::array({1}), 5, 5},
        {Json::object(), 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        EXPECT_EQ(jsonInt(c.value, c.fallback), c.expected);
    }
}

// Whole numbers are true when they are not zero, and known words are matched without regard to
// case or outer spaces. Empty text means false and does not take the fallback.
TEST(CommunityJsonTest, FlagsFromEveryForm) {
    struct Case {
        Json value;
        bool fallback;
        bool expected;
    };
    // "maybe" and 1.0 each appear with both fallbacks, because a single row could not tell a
    // fallback from a fixed answer. Note that 1.0 is not read as a flag, although the whole number
    // 2 is.
    const Case cases[] = {
        {Json(true), false, true},     {Json(0), true, false},      {Json(2), false, true},
        {Json("YES"), false, true},    {Json(" 0 "), true, false},  {Json(""), true, false},
        {Json("no"), true, false},     {Json("True"), false, true}, {Json("maybe"), true, true},
        {Json("maybe"), false, false}, {Json(1.0), true, true},     {Json(1.0), false, false},
        {Json(), true, true},
    };
    for (const Case& c : cases) {
        // The fallback is part of the trace because two rows can share the same value.
        SCOPED_TRACE(c.value.dump() + (c.fallback ? " / true" : " / false"));
        EXPECT_EQ(jsonBool(c.value, c.fallback), c.expected);
    }
}

// Null is what takes the fallback here; empty text is a real value and stays empty even when a
// fallback is given. Outer spaces are kept, unlike in the number and flag readers.
TEST(CommunityJsonTest, TextsKeepWhatTheyAreAndNullTakesTheFallback) {
    EXPECT_EQ(jsonString(Json(0)), "0");
    EXPECT_EQ(jsonString(Json(12)), "12");
    EXPECT_EQ(jsonString(Json(true)), "true");
    EXPECT_EQ(jsonString(Json(), "visitor"), "visitor");
    EXPECT_EQ(jsonString(Json(""), "visitor"), "");
    EXPECT_EQ(jsonString(Json("  পাশে ফাঁকা  ")), "  পাশে ফাঁকা  ");
}

// The result's time spec depends on the input: seconds and text without an offset give local time,
// text with an offset or Z gives UTC. Unreadable input gives an empty optional.
TEST(CommunityJsonTest, DatesFromSecondsAndIsoText) {
    const auto epoch = jsonDate(Json(0));
    ASSERT_TRUE(epoch);
    // The value is in local time, so it is converted to UTC before comparing; otherwise the result
    // would depend on the machine's time zone.
    EXPECT_EQ(epoch->toUTC(), QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(epoch->timeSpec(), Qt::LocalTime);

    const auto local = jsonDate(Json("2025-03-04 17:59:00"));
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->date(), QDate(2025, 3, 4));
    EXPECT_EQ(local->time(), QTime(17, 59));

    const auto zoned = jsonDate(Json("2025-03-04T10:00:00+06:00"));
    ASSERT_TRUE(zoned);
    EXPECT_EQ(zoned->timeSpec(), Qt::UTC);
    // The offset is applied and not just dropped: 10:00 at +06:00 is 04:00 UTC.
    EXPECT_EQ(zoned->time(), QTime(4, 0));

    const auto utc = jsonDate(Json("2025-03-04T10:00:00.250Z"));
    ASSERT_TRUE(utc);
    EXPECT_EQ(utc->timeSpec(), Qt::UTC);
    EXPECT_EQ(utc->time(), QTime(10, 0, 0, 250));

    const auto dateOnly = jsonDate(Json("2025-03-04"));
    ASSERT_TRUE(dateOnly);
    EXPECT_EQ(dateOnly->date(), QDate(2025, 3, 4));

    EXPECT_FALSE(jsonDate(Json("")));
    EXPECT_FALSE(jsonDate(Json("   ")));
    EXPECT_FALSE(jsonDate(Json("yesterday")));
    EXPECT_FALSE(jsonDate(Json()));
}

// A value of the wrong shape becomes an empty object or is skipped, so callers can look up keys
// without checking the type first. In the mixed list the number and the text are dropped and one
// object remains. A lone object is not taken as a list of one.
TEST(CommunityJsonTest, MapsAndListsOfMaps) {
    EXPECT_EQ(jsonMap(Json("x")), Json::object());
    EXPECT_EQ(jsonMap(Json{{"a", 1}}), Json({{"a", 1}}));
    EXPECT_EQ(jsonBodyMap(std::nullopt), Json::object());
    EXPECT_EQ(jsonBodyMap(Json::array()), Json::object());
    const auto list = jsonMapList(Json::parse(R"([3, {"id": 1}, "text"])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], Json({{"id", 1}}));
    EXPECT_TRUE(jsonMapList(Json{{"id", 1}}).empty());
}

// The record mixes the loose forms on purpose: ids and counts as text, a null person, a number as
// message and a junk entry. The junk is dropped without failing the list, so three entries give
// two threads.
TEST(CommunityJsonTest, ThreadRecordsReadWithTheirFallbacks) {
    const Json answer = Json::parse(R"({
        "role": "expert",
        "threads": [
            {"id": "5", "expert": {"name": "করিম", "avatar_url": "https://x.bd/a.png",
                                   "is_admin": "1"},
             "visitor": null, "last_message": 7, "last_at": 1700000000, "unread": "3"},
            "junk",
            {"id": 6, "expert": {"photo_url": "https://x.bd/p.png", "avatar_url": "https://x.bd/b.png"},
             "unread": 150}
        ]})");
    const messaging::ThreadList list = messaging::ThreadList::fromJson(answer);
    EXPECT_EQ(list.role, "expert");
    ASSERT_EQ(list.threads.size(), 2u);
    EXPECT_EQ(list.threads[0].id, 5);
    EXPECT_EQ(list.threads[0].expert.name, "করিম");
    EXPECT_EQ(list.threads[0].expert.photoUrl, "https://x.bd/a.png");
    EXPECT_TRUE(list.threads[0].expert.isAdmin);
    EXPECT_EQ(list.threads[0].visitor.name, "ব্যবহারকারী");
    EXPECT_EQ(list.threads[0].lastMessage, "7");
    ASSERT_TRUE(list.threads[0].lastAt);
    EXPECT_EQ(list.threads[0].lastAt->toSecsSinceEpoch(), 1700000000);
    // This person has both picture keys, and photo_url wins. The first thread has avatar_url
    // alone, which is then used instead.
    EXPECT_EQ(list.threads[1].expert.photoUrl, "https://x.bd/p.png");
    EXPECT_FALSE(list.threads[1].lastAt);
    // The sum is 3, read from the text "3", plus 150, with no cap on the total.
    EXPECT_EQ(list.totalUnread(), 153);
    EXPECT_EQ(messaging::ThreadList::fromJson(Json::object()).role, "visitor");

    const messaging::CommunityMessage message = messaging::CommunityMessage::fromJson(
        Json::parse(R"({"id": "12", "mine": "yes", "msg_type": null, "read": 1})"));
    EXPECT_EQ(message.id, 12);
    EXPECT_TRUE(message.mine);
    // A null type counts as plain text. The pending and failed flags below are absent from the
    // record and start as false.
    EXPECT_EQ(message.msgType, "text");
    EXPECT_TRUE(message.read);
    EXPECT_FALSE(message.pending);
    EXPECT_FALSE(message.failed);
}

}  // namespace
