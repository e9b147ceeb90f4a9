// The memo records: reading the current and the older flat JSON forms, writing them back, the
// identifiers and the derived amounts.

#include "memo/memo_records.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <regex>
#include <string>

#include "memo_test_support.h"

namespace quillmark {
namespace {

using testing::FixedMemoClock;

// Object keys keep the order they were inserted in, which the key list in
// MemoRoundTripKeepsEveryField relies on.
MemoJson parse(const char* text) {
    return MemoJson::parse(text);
}

// Fills the struct directly, past the reader, so a test can hold values the reader would drop or
// change.
MemoItem memoItem(const std::string& name, double qty, double rate) {
    MemoItem i;
    i.name = name;
    i.qty = qty;
    i.rate = rate;
    return i;
}

// Unlike memoPaymentFromJson, this takes the method and amount as given, so a zero payment can be
// put into a memo to see how the sums and the writer treat it.
MemoPayment payment(double amount, const std::string& method, const std::string& reference) {
    MemoPayment p;
    p.amount = amount;
    p.method = method;
    p.reference = reference;
    return p;
}

// The flat form is recognised by the lack of a "customer" object. Its customer and land fields sit
// at the top level and its status is under "status".
TEST(MemoRecords, FlatFormReadsScheduleCustomerAndStatus) {
    FixedMemoClock clock;
    struct Case {
        const char* json;
        bool enabled;
    };
    // The second mouza is only blanks, so nothing switches the schedule on, and "running" is not
    // one of the Bengali status texts, so the status falls back to scheduled.
    const Case cases[] = {
        {R"({"customerName":"রহিম","customerPhone":"017","customerAddress":"গ্রাম","mouza":"শিমুলিয়া",
             "khatian":"12","dag":"34","landAmount":"5 শতক","scheduleDetails":"উত্তরে রাস্তা",
             "district":"ঢাকা","status":"চলমান","memoNo":"7","discount":-50,"paid":"-3",
             "design":"royal","terms":"t"})",
         true},
        {R"({"customerName":"x","mouza":"  ","status":"running"})", false},
    };
    for (const Case& c : cases) {
        const SurveyorMemo memo = memoFromJson(parse(c.json));
        EXPECT_EQ(memo.scheduleEnabled, c.enabled) << c.json;
        // The first case does carry "district", and "design":"royal" as well. Both must be
        // ignored, so neither may leak into the result when keys are shared between the two forms.
        EXPECT_TRUE(memo.schedule.district.empty()) << "the flat form has no district";
        EXPECT_TRUE(memo.customer.email.empty());
        EXPECT_EQ(memo.design, MemoDesign::classic);
        EXPECT_EQ(memo.accent, memoDesignAccent(MemoDesign::classic));
    }
    const SurveyorMemo memo = memoFromJson(parse(cases[0].json));
    // The third value is the email, which the flat form lacks. Both expected values here are
    // positional, so a field inserted in the middle of either struct shifts the ones after it.
    EXPECT_EQ(memo.customer, (MemoCustomer{"রহিম", "017", "", "গ্রাম"}));
    EXPECT_EQ(memo.schedule,
              (MemoLandSchedule{"", "", "শিমুলিয়া", "", "", "12", "34", "5 শতক", "উত্তরে রাস্তা"}));
    EXPECT_EQ(memo.workStatus, WorkStatus::running);
    EXPECT_EQ(memo.discount, -50) << "the flat form keeps a negative discount";
    // A negative paid becomes 0 even here, where a negative discount is kept: "-3" reads as 0 but
    // -50 stays -50.
    EXPECT_EQ(memo.paid, 0);
    EXPECT_EQ(memo.terms, "t");
    EXPECT_EQ(memo.paymentMethod, "নগদ");
    EXPECT_EQ(memoFromJson(parse(cases[1].json)).workStatus, WorkStatus::scheduled);
}

// A draft cut short before its customer keeps the values it holds; a saved memo without a
// customer is one of the older flat form, and a draft holding a key of that form is read as one.
TEST(MemoRecords, DraftWithoutCustomerIsFlatOnlyWithAFlatKey) {
    FixedMemoClock clock;
    struct Case {
        const char* json;
        bool draftCurrent;  // the draft reads the current form's values
    };
    // No customer, then a customer that is not an object, then the flat key "status" beside
    // current keys. The same JSON is read both as a saved memo and as a draft, and the results
    // differ in the first two cases only.
    const Case cases[] = {
        {R"({"memoNo":"7","workStatus":"চলমান","reference":"r","accent":"#123456",
             "discount":-5,"scheduleEnabled":true,"payments":[{"amount":40}]})",
         true},
        {R"({"memoNo":"7","customer":5,"workStatus":"চলমান","reference":"r","accent":"#123456",
             "discount":-5,"scheduleEnabled":true,"payments":[{"amount":40}]})",
         true},
        {R"({"memoNo":"7","status":"চলমান","workStatus":"চলমান","reference":"r",
             "accent":"#123456","discount":-5,"scheduleEnabled":true,"payments":[{"amount":40}]})",
         false},
    };
    for (const Case& c : cases) {
        const SurveyorMemo saved = memoFromJson(parse(c.json));
        const auto draft = memoDraftFromJson({{"memo", parse(c.json)}});
        ASSERT_TRUE(draft.has_value()) << c.json;
        for (const SurveyorMemo* memo : {&saved, &draft->memo}) {
            // The address tells which of the two readings is being checked. The saved one is
            // expected flat in every case, the draft only where draftCurrent is false.
            const bool current = memo == &draft->memo && c.draftCurrent;
            EXPECT_EQ(memo->memoNo, "7");
            EXPECT_EQ(memo->reference, current ? "r" : "") << c.json;
            EXPECT_EQ(memo->accent, current ? *parseMemoAccent("#123456")
                                            : memoDesignAccent(MemoDesign::classic));
            // The discount shows which reader ran: the current form raises -5 to 0, the flat form
            // keeps it.
            EXPECT_EQ(memo->discount, current ? 0 : -5) << c.json;
            EXPECT_EQ(memo->scheduleEnabled, current) << c.json;
            EXPECT_EQ(memo->payments.size(), current ? 1u : 0u) << c.json;
        }
        // The first two drafts take the status from "workStatus" and the third, read as flat, from
        // "status".
        EXPECT_EQ(draft->memo.workStatus, WorkStatus::running) << "from either key";
    }
}

TEST(MemoRecords, ScheduleSwitchFollowsTheKeyOrTheContent) {
    struct Case {
        const char* json;
        bool enabled;
    };
    // When "scheduleEnabled" is present it decides alone, whatever the schedule holds. The text
    // "true" counts as present but is not a boolean true, so it gives false. Without the key, a
    // non-blank field such as mouza switches the schedule on.
    const Case cases[] = {
        {R"({"customer":{},"scheduleEnabled":false,"schedule":{"mouza":"m"}})", false},
        {R"({"customer":{},"schedule":{"mouza":"m"}})", true},
        {R"({"customer":{},"schedule":{"mouza":" "}})", false},
        {R"({"customer":{},"scheduleEnabled":"true","schedule":{"mouza":"m"}})", false},
        {R"({"customer":{},"scheduleEnabled":true})", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memoFromJson(parse(c.json)).scheduleEnabled, c.enabled) << c.json;
    }
}

TEST(MemoRecords, ItemsAreFilteredNormalisedAndCut) {
    // The empty customer object is enough to select the current form; without it the list would go
    // to the flat reader.
    MemoJson json = parse(R"({"customer":{}})");
    json["items"] = MemoJson::array();
    // Thirteen rows go in and the first twelve stay in order, so w13 is the one cut.
    for (int i = 1; i <= 13; ++i) json["items"].push_back({{"name", "w" + std::to_string(i)}});
    EXPECT_EQ(memoFromJson(json).items.size(), 12u);
    EXPECT_EQ(memoFromJson(json).items.back().name, "w12");

    // A row goes when it is not an object, or when it has neither a name nor a rate; a nameless
    // row with rate 500 stays. A quantity that is missing, zero, negative or not finite becomes 1,
    // and a bad rate becomes 0. "২।৫" uses the danda as decimal point and gives 2.5, while the
    // comma in "1,250" is dropped. The stored amount 999 does not fill in for the unreadable rate.
    const SurveyorMemo memo = memoFromJson(parse(R"({"customer":{},"items":[
        {"name":"","rate":0}, {"name":"","rate":500}, 7, "x",
        {"name":"a","qty":0,"rate":-5}, {"name":"b"}, {"name":"c","qty":"২।৫","rate":"1,250"},
        {"name":"d","qty":-2,"rate":"abc","amount":999}, {"name":"e","qty":"NaN","rate":"1e999"}]})"));
    struct Expect {
        const char* name;
        double qty;
        double rate;
    };
    const Expect expected[] = {{"", 1, 500},     {"a", 1, 0}, {"b", 1, 0},
                               {"c", 2.5, 1250}, {"d", 1, 0}, {"e", 1, 0}};
    // Stops the test on a wrong count, since the loop indexes expected by the memo's own size.
    ASSERT_EQ(memo.items.size(), std::size(expected));
    for (std::size_t k = 0; k < memo.items.size(); ++k) {
        EXPECT_EQ(memo.items[k].name, expected[k].name);
        EXPECT_EQ(memo.items[k].qty, expected[k].qty) << expected[k].name;
        EXPECT_EQ(memo.items[k].rate, expected[k].rate) << expected[k].name;
    }
}

TEST(MemoRecords, PaymentsAndDerivedAmounts) {
    SurveyorMemo memo;
    // 2 x 1000 + 1 x 500 = 2500, less the discount 300 is 2200, less the 400 paid is 1800 due.
    memo.items = {memoItem("a", 2, 1000), memoItem("", 1, 500)};
    memo.discount = 300;
    memo.paid = 400;
    memo.paymentMethod = "";
    memo.paymentReference = "own";
    EXPECT_EQ(memo.subtotal(), 2500);
    EXPECT_EQ(memo.total(), 2200);
    // With no positive payment in the list, the memo's own paid, method and reference count, and
    // an empty method reads as cash.
    EXPECT_FALSE(memo.hasPositivePayment());
    EXPECT_EQ(memo.effectivePaid(), 400);
    EXPECT_EQ(memo.due(), 1800);
    EXPECT_EQ(memo.effectivePaymentMethod(), "নগদ");
    EXPECT_EQ(memo.effectivePaymentReference(), "own");

    // One positive payment replaces the memo's own 400 and supplies the method and reference. The
    // zero payment does not count, or the method would already read as several.
    memo.payments = {payment(1000, "বিকাশ", "T1"), payment(0, "রকেট", "T0")};
    EXPECT_EQ(memo.effectivePaid(), 1000);
    EXPECT_EQ(memo.effectivePaymentMethod(), "বিকাশ");
    EXPECT_EQ(memo.effectivePaymentReference(), "T1");

    // Two positive payments sum to 1000 + 250 and have no single method, so the word for several
    // is given. The reference goes back to the memo's own, not to either payment's.
    memo.payments.push_back(payment(250, "নগদ", "T2"));
    EXPECT_EQ(memo.effectivePaid(), 1250);
    EXPECT_EQ(memo.effectivePaymentMethod(), "একাধিক");
    EXPECT_EQ(memo.effectivePaymentReference(), "own");

    // The discount exceeds the subtotal of 2500, so the total stops at 0. The due amount also
    // stops there instead of becoming -1250.
    memo.discount = 99999;
    EXPECT_EQ(memo.total(), 0);
    EXPECT_EQ(memo.due(), 0);

    // The zero payment is neither written nor read back; paid becomes the derived sum.
    const MemoJson json = memoToJson(memo);
    EXPECT_EQ(json["payments"].size(), 2u);
    EXPECT_EQ(json["paid"].get<double>(), 1250);
    EXPECT_EQ(json["paymentMethod"], "একাধিক");
    const SurveyorMemo back = memoFromJson(json);
    EXPECT_EQ(back.payments.size(), 2u);
    // The memo itself still holds paid 400, so a memo with payments does not read back equal to
    // what was written; the sum takes the place of its own figure.
    EXPECT_EQ(back.paid, 1250);
}

TEST(MemoRecords, PaymentMethodMustMatchExactly) {
    struct Case {
        const char* method;
        const char* read;
    };
    // The method is compared as it stands, without trimming, so the leading blank in the third
    // case is enough to make it "other". An empty method is "other" too, though an empty method on
    // the memo itself counts as cash.
    const Case cases[] = {{"বিকাশ", "বিকাশ"},
                          {"নগদ (মোবাইল)", "নগদ (মোবাইল)"},
                          {" বিকাশ", "অন্যান্য"},
                          {"bKash", "অন্যান্য"},
                          {"", "অন্যান্য"}};
    for (const Case& c : cases) {
        const MemoPayment p = memoPaymentFromJson({{"method", c.method}, {"amount", 5}});
        EXPECT_EQ(p.method, c.read) << c.method;
    }
    // The clock is held still so that the date given to the payment and the later memoToday()
    // cannot fall on either side of midnight.
    FixedMemoClock clock;
    const MemoPayment p = memoPaymentFromJson({{"amount", -4}, {"date", "garbage"}});
    EXPECT_EQ(p.amount, 0);
    EXPECT_EQ(p.date, memoToday());
    // A payment read without an id gets a new one with the row prefix.
    EXPECT_TRUE(p.id.rfind("pay_", 0) == 0);
}

TEST(MemoRecords, StatusDesignAndAccent) {
    struct Case {
        const char* json;
        WorkStatus status;
        MemoDesign design;
        MemoColour accent;
    };
    // Status and design need their exact stored text, so "running" and "Royal" fall back to
    // scheduled and classic. The accent is looser about blanks and letter case but needs six hex
    // digits: "#abc" and "red" give way to the accent of the design that was read.
    const Case cases[] = {
        {R"({"customer":{},"workStatus":"running","design":"royal","accent":"#ABCDEF"})",
         WorkStatus::scheduled,
         MemoDesign::royal,
         {0xAB, 0xCD, 0xEF}},
        {R"({"customer":{},"workStatus":"চলমান","design":"Royal","accent":" #abcdef "})",
         WorkStatus::running,
         MemoDesign::classic,
         {0xAB, 0xCD, 0xEF}},
        {R"({"customer":{},"workStatus":"বাতিল","design":"mono","accent":"#abc"})",
         WorkStatus::cancelled, MemoDesign::mono, memoDesignAccent(MemoDesign::mono)},
        {R"({"customer":{},"design":"burgundy","accent":"red"})", WorkStatus::scheduled,
         MemoDesign::burgundy, memoDesignAccent(MemoDesign::burgundy)},
    };
    for (const Case& c : cases) {
        const SurveyorMemo memo = memoFromJson(parse(c.json));
        EXPECT_EQ(memo.workStatus, c.status) << c.json;
        EXPECT_EQ(memo.design, c.design) << c.json;
        EXPECT_EQ(memo.accent, c.accent) << c.json;
    }
}

TEST(MemoRecords, FieldReaders) {
    struct AmountCase {
        MemoJson value;
        double amount;
    };
    // Bengali digits, grouping commas and the danda as decimal point are understood, so "১,২০০।৫০"
    // is 1200.5. Whatever is not a finite number is 0, and true is not taken as 1.
    const AmountCase amounts[] = {
        {MemoJson(12.5), 12.5},   {MemoJson(7), 7},       {MemoJson("১,২০০।৫০"), 1200.5},
        {MemoJson(" 3.5 "), 3.5}, {MemoJson("abc"), 0},   {MemoJson("Infinity"), 0},
        {MemoJson(true), 0},      {MemoJson(nullptr), 0}, {MemoJson::array(), 0},
    };
    for (const AmountCase& c : amounts) EXPECT_EQ(readMemoAmount(&c.value), c.amount) << c.value;
    // A null pointer stands for an absent key and reads as zero.
    EXPECT_EQ(readMemoAmount(nullptr), 0);

    struct DateCase {
        MemoJson value;
        std::optional<QDate> date;
    };
    // A stamp without an offset keeps its written date. One with an offset gives the UTC date:
    // 03:00 at +06:00 is 21:00 the day before, hence 6 March, whatever zone the test runs in. An
    // impossible day is refused, not rolled over into March, and so are an impossible offset and
    // an overlong fraction.
    const DateCase dates[] = {
        {MemoJson("2025-03-07"), QDate(2025, 3, 7)},
        {MemoJson(" ২০২৫-০৩-০৭ "), QDate(2025, 3, 7)},
        {MemoJson("2025-03-07T23:15:00.123456"), QDate(2025, 3, 7)},
        {MemoJson("2025-03-07T03:00:00+06:00"), QDate(2025, 3, 6)},
        {MemoJson("2025-02-30"), std::nullopt},
        {MemoJson("2025-03-07T10:00:00+99:99"), std::nullopt},
        {MemoJson("2025-03-07T10:00:00." + std::string(5000, '1')), std::nullopt},
        {MemoJson("07/03/2025"), std::nullopt},
        {MemoJson("  "), std::nullopt},
        {MemoJson(nullptr), std::nullopt},
    };
    for (const DateCase& c : dates) EXPECT_EQ(readMemoDate(&c.value), c.date) << c.value;

    EXPECT_EQ(memoJsonText(nullptr), "");
    // Numbers and booleans become text, with no decimal part on a whole number, while null and a
    // missing key both give an empty text.
    const MemoJson texts = {{"a", 2.5}, {"b", true}, {"c", 3}, {"d", nullptr}};
    EXPECT_EQ(memoJsonText(texts, "a"), "2.5");
    EXPECT_EQ(memoJsonText(texts, "b"), "true");
    EXPECT_EQ(memoJsonText(texts, "c"), "3");
    EXPECT_EQ(memoJsonText(texts, "d"), "");
    EXPECT_EQ(memoJsonText(texts, "missing"), "");
}

TEST(MemoRecords, DatesAndTimeStampsReadInTheBasicFormToo) {
    struct DateCase {
        const char* text;
        std::optional<QDate> date;
    };
    // The basic form needs exactly eight digits for the date, so the seven and nine digit texts
    // are refused instead of being read in part. The offset rule is the same as in the dashed
    // form: 03:00 at +0600 falls on 6 March.
    const DateCase dates[] = {
        {"20250307", QDate(2025, 3, 7)},
        {"২০২৫০৩০৭", QDate(2025, 3, 7)},
        {"20250307T231500", QDate(2025, 3, 7)},
        {"20250307T030000+0600", QDate(2025, 3, 6)},
        {"20250230", std::nullopt},
        {"2025037", std::nullopt},
        {"202503071", std::nullopt},
    };
    for (const DateCase& c : dates) {
        const MemoJson value(c.text);
        EXPECT_EQ(readMemoDate(&value), c.date) << c.text;
    }

    // A stamp without an offset is local time, so the expected instant is built through the local
    // zone and holds on any machine. QDateTime stops at milliseconds; the last 45 microseconds are
    // added by hand to make .123045.
    const QDateTime local(QDate(2026, 1, 5), QTime(9, 5, 7, 123));
    const MemoTime expected(std::chrono::microseconds(local.toMSecsSinceEpoch() * 1000 + 45));
    EXPECT_EQ(parseMemoTime("20260105T090507.123045"), expected);
    EXPECT_EQ(parseMemoTime("2026-01-05T09:05:07.123045"), expected);

    // A memo whose dates and stamps were written that way keeps them.
    const SurveyorMemo memo = memoFromJson(MemoJson{{"customer", MemoJson::object()},
                                                    {"date", "20250307"},
                                                    {"scheduledDate", "20250310"},
                                                    {"updatedAt", "20260105T090507.123045"}});
    EXPECT_EQ(memo.date, QDate(2025, 3, 7));
    EXPECT_EQ(memo.scheduledDate, QDate(2025, 3, 10));
    EXPECT_EQ(memo.updatedAt, expected);
    // There is no "createdAt" in the JSON, so it takes the value of updatedAt.
    EXPECT_EQ(memo.createdAt, expected);
}

TEST(MemoRecords, DateAndTimeTexts) {
    EXPECT_EQ(memoDateText(QDate(2025, 3, 7)), "2025-03-07");
    // The year is not padded to four digits.
    EXPECT_EQ(memoDateText(QDate(987, 1, 2)), "987-01-02");
    EXPECT_EQ(memoDateText(std::nullopt), "");

    const QDateTime local(QDate(2026, 1, 5), QTime(9, 5, 7, 123));
    const MemoTime base(std::chrono::microseconds(local.toMSecsSinceEpoch() * 1000));
    // The fraction has three digits when the time is a whole number of milliseconds and six
    // otherwise, so the 45 microseconds below appear as 045.
    EXPECT_EQ(memoTimeText(base), "2026-01-05T09:05:07.123");
    EXPECT_EQ(memoTimeText(base + std::chrono::microseconds(45)), "2026-01-05T09:05:07.123045");
    // Adding 999 gives the largest remainder that stays within the same millisecond, which would
    // show rounding in the writer or the reader.
    for (const MemoTime t : {base, base + std::chrono::microseconds(999)}) {
        EXPECT_EQ(parseMemoTime(memoTimeText(t)), t);
    }
    EXPECT_FALSE(parseMemoTime("yesterday").has_value());
}

TEST(MemoRecords, IdentifiersHaveTheirShapes) {
    FixedMemoClock clock(1767225600123456);  // a known instant in microseconds
    // The last two digits of the middle part are the 123 milliseconds, 3 x 36 + 15, "3f"; the tail
    // is 456 = 12 x 36 + 24, "co".
    EXPECT_EQ(newMemoId(), "memo-1767225600123456");
    // Milliseconds 1767225600123 in base 36, then 456 in base 36 padded to three.
    EXPECT_EQ(newMemoRowId("item"), "item_mjuohs3f_0co");
    // Five microseconds past a whole second: the tail must keep its zeros, "005", or the
    // identifier would lose its fixed shape.
    clock.set(1767225600000005);
    EXPECT_EQ(newMemoRowId("pay"), "pay_mjuohs00_005");
    const std::regex shape("custom_[0-9a-z]+_[0-9a-z]{3}");
    // Takes the fixed clock away before its scope ends. The identifiers can no longer be known in
    // advance, so only their shapes are checked.
    setMemoClock(nullptr);
    EXPECT_TRUE(std::regex_match(newMemoRowId("custom"), shape));
    EXPECT_TRUE(std::regex_match(newMemoId(), std::regex("memo-[0-9]{16,}")));
}

// The values are picked so that a key left out by the writer, or a default put in by the reader,
// makes the memo read back unequal.
TEST(MemoRecords, MemoRoundTripKeepsEveryField) {
    FixedMemoClock clock;
    SurveyorMemo memo;
    memo.memoNo = "2026-001";
    memo.date = QDate(2026, 2, 1);
    memo.workStatus = WorkStatus::held;
    memo.scheduledDate = QDate(2026, 2, 9);
    memo.reference = "ref";
    memo.nextFollowUp = QDate(2026, 2, 3);
    memo.followUpNote = "call";
    memo.design = MemoDesign::emerald;
    memo.accent = {0x12, 0x34, 0x56};
    memo.customer = {"n", "p", "e", "a"};
    memo.profile = SurveyorProfile{"N", "D", "C", "Co", "A", "P", "E", "W"};
    // Off while the schedule has content: if the key were not written, the reader would follow the
    // content and switch it on.
    memo.scheduleEnabled = false;
    memo.schedule.mouza = "m";
    memo.items = {memoItem("x", 1.5, 200.25)};
    memo.discount = 10;
    memo.paymentMethod = "রকেট";
    // With no payments listed, this figure is also the effective one, so it is written and read
    // back unchanged.
    memo.paid = 50;
    memo.paymentReference = "pr";
    memo.notesHtml = "<p><strong>b</strong></p>";
    memo.terms = "";
    // Seven microseconds apart from createdAt, a difference lost if stamps were written to the
    // millisecond.
    memo.updatedAt = memo.createdAt + std::chrono::microseconds(7);

    const MemoJson json = memoToJson(memo);
    // The exact keys in the order they are written, so a key added to the writer, or moved, has to
    // be entered here at the same place.
    const std::vector<std::string> keys = {"version",       "id",
                                           "memoNo",        "date",
                                           "workStatus",    "scheduledDate",
                                           "reference",     "nextFollowUp",
                                           "followUpNote",  "design",
                                           "accent",        "customer",
                                           "profile",       "scheduleEnabled",
                                           "schedule",      "items",
                                           "discount",      "paid",
                                           "paymentMethod", "paymentReference",
                                           "payments",      "notesHtml",
                                           "terms",         "subtotal",
                                           "total",         "due",
                                           "createdAt",     "updatedAt"};
    std::vector<std::string> written;
    for (auto it = json.begin(); it != json.end(); ++it) written.push_back(it.key());
    EXPECT_EQ(written, keys);
    EXPECT_EQ(json["workStatus"], "স্থগিত");
    EXPECT_EQ(json["accent"], "#123456");
    // 1.5 x 200.25 is exact in binary, so comparing doubles for equality holds.
    EXPECT_EQ(json["items"][0]["amount"].get<double>(), 300.375);

    EXPECT_EQ(memoFromJson(json), memo);
    EXPECT_EQ(copyMemo(memo), memo);

    memo.profile.reset();
    // A memo without a profile leaves the key out instead of writing null.
    EXPECT_FALSE(memoToJson(memo).contains("profile"));
}

TEST(MemoRecords, ReaderDefaultsAndNotesAreNormalised) {
    FixedMemoClock clock;
    const SurveyorMemo memo = memoFromJson(
        parse(R"({"customer":[] ,"notesHtml":"<B>x</B>","updatedAt":"2026-01-02T03:04:05.006"})"));
    EXPECT_EQ(memo.terms, "") << "a missing terms key reads as empty, not the default terms";
    EXPECT_EQ(memo.date, memoToday());
    EXPECT_EQ(memo.createdAt, memo.updatedAt);
    EXPECT_EQ(memoTimeText(memo.updatedAt), "2026-01-02T03:04:05.006");
    // "customer" as a list is not an object: the flat form is read, and notes are not.
    EXPECT_EQ(memo.notesHtml, "");

    // With a customer object the same notes are read: the old bold tag becomes strong and the
    // loose text gets a paragraph. An empty payment method that is present stays empty, and a
    // numeric id turns into text.
    const SurveyorMemo current =
        memoFromJson(parse(R"({"customer":{},"notesHtml":"<B>x</B>","paymentMethod":"",
                               "discount":-5,"paid":-1,"id":12})"));
    EXPECT_EQ(current.notesHtml, "<p><strong>x</strong></p>");
    EXPECT_EQ(current.paymentMethod, "");
    EXPECT_EQ(current.discount, 0);
    EXPECT_EQ(current.paid, 0);
    EXPECT_EQ(current.id, "12");
    // No stamp was given, so the time comes from the clock, which is fixed here and can be
    // compared exactly.
    EXPECT_EQ(current.updatedAt, memoNow());

    // JSON that is not an object still yields a memo, with a new identifier.
    const SurveyorMemo fromNothing = memoFromJson(MemoJson("not an object"));
    EXPECT_TRUE(fromNothing.id.rfind("memo-", 0) == 0);
}

TEST(MemoRecords, ProfilesOldAndNewAndFromPrintDesk) {
    // "title" and "phone" are the older names of designation and phones. They are used when the
    // new keys are missing, and the new keys win when both are there.
    const SurveyorProfile older = surveyorProfileFromJson(
        parse(R"({"name":"n","title":"আমিন","phone":"017","website":"w"})"));
    EXPECT_EQ(older.designation, "আমিন");
    EXPECT_EQ(older.phones, "017");
    const SurveyorProfile both = surveyorProfileFromJson(
        parse(R"({"designation":"d","title":"t","phones":"p","phone":"q"})"));
    EXPECT_EQ(both.designation, "d");
    EXPECT_EQ(both.phones, "p");
    const SurveyorProfile current =
        surveyorProfileFromJson(parse(R"({"designation":null,"phones":null})"));
    EXPECT_EQ(current.designation, "");

    // In a preset, false and 0 mean an empty field, not the texts "false" and "0". Other numbers
    // become text, 12.0 without its decimal part.
    const SurveyorProfile pd = profileFromPrintDeskPreset(
        parse(R"({"name":"n","designation":false,"certificates":0,"company":12.0,"phones":2.5})"));
    EXPECT_EQ(pd.designation, "");
    EXPECT_EQ(pd.certificates, "");
    EXPECT_EQ(pd.company, "12");
    EXPECT_EQ(pd.phones, "2.5");
    EXPECT_FALSE(SurveyorProfile{}.hasContent());
    EXPECT_TRUE(pd.hasContent());
}

TEST(MemoRecords, SettingsAndDrafts) {
    MemoJson settingsJson = parse(R"({"profile":{"name":"n"},"defaultProfileId":"custom",
        "customPresets":[{"name":" ","fee":5},{"name":"a","fee":-5},3,{"id":"k","name":"b","fee":"১০০"}]})");
    const MemoSettings settings = memoSettingsFromJson(settingsJson);
    EXPECT_EQ(settings.profile.name, "n");
    EXPECT_EQ(settings.defaultProfileId, "custom");
    // Of the four entries, the blank name and the bare 3 are dropped. The negative fee becomes 0
    // and does not cost its preset its place.
    ASSERT_EQ(settings.customPresets.size(), 2u);
    EXPECT_EQ(settings.customPresets[0].fee, 0);
    EXPECT_EQ(settings.customPresets[1].id, "k");
    EXPECT_EQ(settings.customPresets[1].fee, 100);
    EXPECT_EQ(memoSettingsFromJson(memoSettingsToJson(settings)), settings);
    for (int i = 0; i < 120; ++i) {
        settingsJson["customPresets"].push_back({{"name", "p" + std::to_string(i)}});
    }
    // The two valid presets and the 120 added make 122, cut to 100.
    EXPECT_EQ(memoSettingsFromJson(settingsJson).customPresets.size(), 100u);

    struct IdCase {
        MemoJson id;
        std::optional<std::string> read;
    };
    // Zero as a number or text, an empty text and null all mean a draft that belongs to no saved
    // memo. Other numbers become the text of an id.
    const IdCase ids[] = {{MemoJson(0), std::nullopt},
                          {MemoJson(0.0), std::nullopt},
                          {MemoJson("0"), std::nullopt},
                          {MemoJson(""), std::nullopt},
                          {MemoJson(nullptr), std::nullopt},
                          {MemoJson("memo-5"), "memo-5"},
                          {MemoJson(42), "42"}};
    for (const IdCase& c : ids) {
        const auto draft = memoDraftFromJson({{"id", c.id}, {"memo", {{"customer", {}}}}});
        ASSERT_TRUE(draft.has_value());
        EXPECT_EQ(draft->id, c.read) << c.id;
    }
    // Both the draft and the memo inside it must be objects; otherwise there is no draft, where
    // memoFromJson would have returned a default memo.
    EXPECT_FALSE(memoDraftFromJson(parse(R"({"memo":[]})")).has_value());
    EXPECT_FALSE(memoDraftFromJson(parse(R"([1])")).has_value());

    FixedMemoClock clock;
    MemoDraft draft;
    draft.memo.memoNo = "d";
    const MemoJson written = memoDraftToJson(draft);
    // A missing id is written as 0, not left out, and reads back as missing, so the draft still
    // compares equal below.
    EXPECT_EQ(written["id"], 0);
    EXPECT_EQ(written["version"], 3);
    EXPECT_EQ(memoDraftFromJson(written), draft);
    draft.id = "memo-1";
    EXPECT_EQ(memoDraftFromJson(memoDraftToJson(draft))->id, "memo-1");
}

}  // namespace
}  // namespace quillmark
