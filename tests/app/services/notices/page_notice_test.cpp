// Reading page notice records: the platform filter, field defaults and clamping, the number
// rule, link filtering, activity windows and view keys.
#include "services/notices/page_notice.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

// A QDateTime made from a date and a time alone is in the machine's local zone. The expected
// instants are therefore worked out in that zone too, and the tests don't depend on where they
// run.
SystemTime localTime(int y, int mo, int d, int h, int mi) {
    return fromEpochMillis(QDateTime(QDate(y, mo, d), QTime(h, mi)).toMSecsSinceEpoch());
}

}  // namespace

TEST(PageNoticeRecord, PlatformFilterTakesOnlyLiveNativeWindowsRecords) {
    struct Case {
        const char* json;
        bool accepted;
    };
    // Only a literal false in "live" shuts a record out: a missing value, true and the text "no"
    // all pass. The os is compared without regard to case, so "ALL" and "Windows" match. Platform
    // and os must both be there, and an array in place of an object is refused without throwing.
    const Case cases[] = {
        {R"({"platform":"native","os":"windows"})", true},
        {R"({"platform":"native","os":"ALL","live":true})", true},
        {R"({"platform":"native","os":"Windows","live":"no"})", true},
        {R"({"platform":"native","os":"windows","live":false})", false},
        {R"({"platform":"web","os":"windows"})", false},
        {R"({"os":"windows"})", false},
        {R"({"platform":"native"})", false},
        {R"({"platform":"native","os":"android"})", false},
        {R"(["platform","native"])", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(acceptsNoticePlatform(Json::parse(c.json)), c.accepted) << c.json;
    }
}

TEST(PageNoticeRecord, MissingFieldsTakeTheirDefaults) {
    const PageNotice n = parsePageNotice(Json::parse(R"({"id":"n1"})"));
    EXPECT_EQ(n.id, "n1");
    // The default revision is the text "1", not an empty string, so the view key below still has
    // both halves: "n1:1".
    EXPECT_EQ(n.revision, "1");
    EXPECT_EQ(n.target, "");
    EXPECT_EQ(n.title, "");
    EXPECT_EQ(n.body, "");
    EXPECT_EQ(n.body_html, "");
    EXPECT_EQ(n.delivery, "both");
    EXPECT_EQ(n.delay, 2);
    EXPECT_EQ(n.close_delay, 3);
    EXPECT_EQ(n.max_views, 1);
    EXPECT_FALSE(n.starts_at.has_value());
    EXPECT_FALSE(n.expires_at.has_value());
    EXPECT_TRUE(n.images.empty());
    EXPECT_TRUE(n.actions.empty());
    EXPECT_EQ(noticeViewKey(n), "n1:1");
}

TEST(PageNoticeRecord, IdMustBeTextAndRevisionBecomesText) {
    // A numeric id is dropped, not converted, while a numeric revision is turned into text: 3
    // gives "3" and 2.5 gives "2.5".
    const PageNotice numeric = parsePageNotice(Json::parse(R"({"id":7,"revision":3})"));
    EXPECT_EQ(numeric.id, "");
    EXPECT_EQ(numeric.revision, "3");
    const PageNotice real = parsePageNotice(Json::parse(R"({"id":"a","revision":2.5})"));
    EXPECT_EQ(noticeViewKey(real), "a:2.5");
}

TEST(PageNoticeRecord, CountsFollowTheNumberRuleAndAreClamped) {
    struct Case {
        const char* json;
        int delay;
        int closeDelay;
        int maxViews;
    };
    // Limits seen here: delay 1000 drops to 300, close_delay -4 rises to 0, max_views 0 becomes 1
    // and 250 becomes 100. A fraction given as a number is rounded (4.6 gives 5). Text counts when
    // it holds a whole number, blanks around it allowed, so " 7 " gives 7 but "5.5" falls back to
    // the default 3, as true and null do.
    const Case cases[] = {
        {R"({"delay":1000,"close_delay":-4,"max_views":0})", 300, 0, 1},
        {R"({"delay":"15","close_delay":" 7 ","max_views":-3})", 15, 7, 1},
        {R"({"delay":"soon","close_delay":true,"max_views":"many"})", 2, 3, 1},
        {R"({"delay":4.6,"close_delay":0,"max_views":250})", 5, 0, 100},
        {R"({"delay":null,"close_delay":"5.5","max_views":"3"})", 2, 3, 3},
    };
    for (const Case& c : cases) {
        const PageNotice n = parsePageNotice(Json::parse(c.json));
        EXPECT_EQ(n.delay, c.delay) << c.json;
        EXPECT_EQ(n.close_delay, c.closeDelay) << c.json;
        EXPECT_EQ(n.max_views, c.maxViews) << c.json;
    }
}

TEST(PageNoticeRecord, ImagesKeepTheFirstTenSafeLinks) {
    Json raw = {{"id", "n"}, {"images", Json::array()}};
    for (int i = 0; i < 12; ++i) {
        raw["images"].push_back("https://img.example.org/" + std::to_string(i) + ".png");
    }
    EXPECT_EQ(parsePageNotice(raw).images.size(), 10u);
    // Twelve links numbered 0 to 11 go in; 9.png at the end shows that the order is kept and the
    // surplus is cut from the tail.
    EXPECT_EQ(parsePageNotice(raw).images.back(), "https://img.example.org/9.png");

    // Dropped here are a scheme other than https, a number, a link with no host and one with a
    // user name before the host. A bad element is skipped without spoiling the rest, and the
    // remaining links keep their order.
    raw["images"] = Json::array({"ftp://x.org/a", "https://a.org/1", 5, "https:///nohost",
                                 "https://u@b.org/2", "https://c.org/3"});
    EXPECT_EQ(parsePageNotice(raw).images,
              (std::vector<std::string>{"https://a.org/1", "https://c.org/3"}));
    // A bare string is not taken as a list of one.
    raw["images"] = "https://a.org/1";
    EXPECT_TRUE(parsePageNotice(raw).images.empty());
}

TEST(PageNoticeRecord, ActionsNeedTextLabelAndSafeUrlAndStopAtFour) {
    const Json raw = Json::parse(R"({"id":"n","actions":[
        {"label":"A","url":"https://a.org"},
        {"label":"B","url":"http://b.org"},
        {"label":3,"url":"https://c.org"},
        "https://d.org",
        {"label":"E","url":"https://e.org/x"},
        {"label":"F","url":"https://f.org"}]})");
    // B fails for http, the third for its numeric label and the fourth for being no object. E and
    // F are well formed but sit fifth and sixth, so refused elements use up the limit as well.
    const PageNotice n = parsePageNotice(raw);
    // Only the first four elements are looked at.
    EXPECT_EQ(n.actions, (std::vector<PageNoticeAction>{{"A", "https://a.org"}}));
}

TEST(PageNoticeRecord, TimesAreIsoDatesLocalWithoutAZone) {
    // A space or a T may part date and time, the seconds may be left out, and a date alone means
    // local midnight.
    EXPECT_EQ(parseNoticeTime("2026-03-01 10:30:00"), localTime(2026, 3, 1, 10, 30));
    EXPECT_EQ(parseNoticeTime("2026-03-01T10:30"), localTime(2026, 3, 1, 10, 30));
    EXPECT_EQ(parseNoticeTime("2026-03-01"), localTime(2026, 3, 1, 0, 0));
    EXPECT_EQ(parseNoticeTime("2026-03-01T00:00:00Z"), fromEpochMillis(1772323200000));
    // 06:00 at six hours ahead of UTC is midnight UTC, the same instant as the line above.
    EXPECT_EQ(parseNoticeTime("2026-03-01T06:00:00+06:00"), fromEpochMillis(1772323200000));
    EXPECT_FALSE(parseNoticeTime("tomorrow").has_value());
    EXPECT_FALSE(parseNoticeTime("").has_value());
}

TEST(PageNoticeRecord, ActiveBetweenStartAndExpiry) {
    const PageNotice n = parsePageNotice(Json::parse(
        R"({"id":"n","starts_at":"2026-03-01T00:00:00Z","expires_at":"2026-03-02T00:00:00Z"})"));
    const SystemTime start = fromEpochMillis(1772323200000);
    // 86400000 ms is one day, which takes the start to the expiry date. The start itself is inside
    // the window and the expiry is outside it.
    const SystemTime end = fromEpochMillis(1772323200000 + 86400000);
    EXPECT_FALSE(isNoticeActive(n, start - std::chrono::seconds(1)));
    EXPECT_TRUE(isNoticeActive(n, start));
    EXPECT_TRUE(isNoticeActive(n, end - std::chrono::seconds(1)));
    EXPECT_FALSE(isNoticeActive(n, end));
    // "never" can't be read as a time, so the start stays unset, and an unset bound does not limit
    // the notice.
    const PageNotice open = parsePageNotice(Json::parse(R"({"id":"n","starts_at":"never"})"));
    EXPECT_TRUE(isNoticeActive(open, start));
}
