// The hissa calculator's logic: products and total, the texts of the rows and the explanation,
// the draft and the saved calculations in their JSON form, and the history file's three ways of
// reading.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "calculators/hissa/hissa_calculation.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

// Feeds literal inputs to the functions of hissa_calculation.h and compares what comes back, with
// no window, disk or real clock involved. Amounts go in as typed text in Bengali or Latin digits,
// come out of the totals as optional doubles, and are then formatted with Bengali digits for
// display and Latin digits for the clipboard. The JSON half writes values, reads them back, and
// then reads incomplete or malformed documents, which end in defaults, a refused entry or a
// damaged file. kNow is the fallback date handed to the readers, and its 250 ms make a lost
// fraction visible in a round trip.
const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 30, 15, 250));

// Each row keeps its slot in products whether it reads or not, so products[i] belongs to row i; a
// row that does not read holds nullopt and adds nothing to the sum. With the share 0.125, 100
// gives 12.5, ৪০ gives 5, and 1,000 is read without its comma and gives 125, together 142.5.
TEST(HissaTotals, ProductsOfReadableRowsAndTheirSum) {
    const HissaTotals totals = computeHissaTotals(
        QStringLiteral("০.১২৫"), {QStringLiteral("100"), QStringLiteral("৪০"),
                                  QStringLiteral("abc"), QString(), QStringLiteral("1,000")});
    ASSERT_TRUE(totals.share.has_value());
    EXPECT_DOUBLE_EQ(*totals.share, 0.125);
    // Asserted rather than expected, because the indexing below would run past a shorter vector.
    ASSERT_EQ(totals.products.size(), 5u);
    EXPECT_DOUBLE_EQ(totals.products[0].value(), 12.5);
    EXPECT_DOUBLE_EQ(totals.products[1].value(), 5);
    EXPECT_FALSE(totals.products[2].has_value());
    EXPECT_FALSE(totals.products[3].has_value());
    EXPECT_DOUBLE_EQ(totals.products[4].value(), 125);
    EXPECT_DOUBLE_EQ(totals.total, 142.5);
}

// Infinity and NaN are words that common text-to-double conversions accept, so they check that a
// share must also be finite. The row still gets its slot in products, only without a value.
TEST(HissaTotals, WithoutShareNoProductsAndZeroTotal) {
    for (const QString& share : {QString(), QStringLiteral("  "), QStringLiteral("x"),
                                 QStringLiteral("Infinity"), QStringLiteral("NaN")}) {
        const HissaTotals totals = computeHissaTotals(share, {QStringLiteral("10")});
        EXPECT_FALSE(totals.share.has_value()) << share.toStdString();
        EXPECT_FALSE(totals.products[0].has_value());
        EXPECT_EQ(totals.total, 0.0);
    }
}

TEST(HissaTexts, ProductChipAndCopy) {
    // Product, text in the box, text for the clipboard. Products are rounded to four decimals and
    // lose their trailing zeros: 1/3 becomes 0.3333, and 2.00004 rounds to 2.0000 and is shown as
    // 2.
    const std::vector<std::tuple<std::optional<double>, QString, QString>> cases{
        {12.5, QStringLiteral("১২.৫"), QStringLiteral("12.5")},
        {5.0, QStringLiteral("৫"), QStringLiteral("5")},
        {1.0 / 3.0, QStringLiteral("০.৩৩৩৩"), QStringLiteral("0.3333")},
        {2.00004, QStringLiteral("২"), QStringLiteral("2")},
        {std::nullopt, QStringLiteral("০.০০"), QString()},
    };
    for (const auto& [product, shown, copied] : cases) {
        EXPECT_EQ(hissaProductText(product), shown);
        // The copy function takes a plain double, so a missing product has no copy text and the
        // third column of its case is not compared.
        if (product) {
            EXPECT_EQ(hissaProductCopyText(*product), copied);
        }
    }
}

// The sentence about the share is put in at index 1, so the list grows from two steps to three.
// The share is rounded to six decimals, two more than a product gets: 0.1234567 becomes 0.123457.
TEST(HissaTexts, ExplanationNamesTheShareOnlyWhenItReads) {
    const QStringList without = hissaExplanationSteps(std::nullopt);
    ASSERT_EQ(without.size(), 2);
    EXPECT_EQ(without[0], QStringLiteral("প্রতিটি লাইনের হিসাব: খতিয়ানের জমি × আপনার অংশ।"));
    EXPECT_EQ(without[1], QStringLiteral("সব লাইনের ফল যোগ করলেই আপনার মোট প্রাপ্য জমি।"));
    const QStringList with = hissaExplanationSteps(0.1234567);
    ASSERT_EQ(with.size(), 3);
    EXPECT_EQ(with[1],
              QStringLiteral("এখানে অংশ ০.১২৩৪৫৭, তাই প্রতিটি জমিকে ০.১২৩৪৫৭ দিয়ে গুণ করা হয়েছে।"));
}

// The draft keeps the texts as typed, not parsed numbers, so Bengali digits and empty rows
// survive. The expected string also fixes the compact form, the order of the keys and the
// unescaped UTF-8.
TEST(HissaDraft, WritesAndReadsBack) {
    const HissaDraft draft{QStringLiteral("০.২৫"),
                           {QStringLiteral("10"), QString(), QStringLiteral("৩")}};
    const std::string text = hissaDraftText(draft);
    EXPECT_EQ(text, R"({"share":"০.২৫","rows":["10","","৩"]})");
    EXPECT_EQ(readHissaDraft(text), draft);
}

// Values of other JSON types are taken over as their text, 12.5 as "12.5" and null as "null",
// while a string gives its content without quotes. No element is dropped, so the positions of the
// rows hold.
TEST(HissaDraft, ReadsTextFormsAndRefusesNonObjects) {
    const auto numbers = readHissaDraft(R"({"share": 0.5, "rows": [12.5, 7, true, null, "x"]})");
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(numbers->share, QStringLiteral("0.5"));
    EXPECT_EQ(numbers->rows,
              (QStringList{QStringLiteral("12.5"), QStringLiteral("7"), QStringLiteral("true"),
                           QStringLiteral("null"), QStringLiteral("x")}));
    // A rows value that is no list counts as no rows, and a missing share as empty text; the
    // object itself still reads, as a default draft.
    const auto empty = readHissaDraft(R"({"rows": "not a list"})");
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(*empty, HissaDraft());
    // A list is valid JSON but no object, while the next two texts do not parse at all. All three
    // come back as nullopt and not as an exception.
    EXPECT_FALSE(readHissaDraft("[1, 2]").has_value());
    EXPECT_FALSE(readHissaDraft("{broken").has_value());
    EXPECT_FALSE(readHissaDraft("").has_value());
}

TEST(HissaCalculationJson, KeysInOrderAndRoundTrip) {
    const HissaCalculation calculation{1767225600123,
                                       QStringLiteral("রহিমের খতিয়ান"),
                                       QStringLiteral("০.১২৫"),
                                       {QStringLiteral("100"), QString()},
                                       kNow};
    const Json json = hissaCalculationJson(calculation);
    std::vector<std::string> keys;
    // ordered_json iterates in the order of insertion; the plain nlohmann::json would sort the
    // keys and put date first.
    for (const auto& item : json.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "name", "share", "rows", "date"}));
    // The id is a count of milliseconds too large for 32 bits, so it has to stay an integer and
    // not turn into a floating-point number.
    EXPECT_TRUE(json["id"].is_number_integer());
    EXPECT_EQ(json["date"], "2026-05-04T09:30:15.250");
    // The fallback is an invalid date here, so the result can equal the original only if the date
    // was really read from the JSON.
    EXPECT_EQ(readHissaCalculation(json, QDateTime()), calculation);
}

// One case of the table below. With reads set to false the fields after it are not compared;
// dateIsNow tells whether the fallback date is expected in place of one from the JSON.
struct ReadCase {
    const char* label;
    const char* json;
    bool reads;
    std::int64_t id;
    const char* name;
    const char* share;
    QStringList rows;
    bool dateIsNow;
};

class HissaCalculationRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HissaCalculationRead, FieldsByTheirRules) {
    const ReadCase& c = GetParam();
    const auto read = readHissaCalculation(Json::parse(c.json), kNow);
    ASSERT_EQ(read.has_value(), c.reads);
    // A refused entry has no fields to compare, and the assert above has already settled that
    // refusing was right.
    if (!read) return;
    EXPECT_EQ(read->id, c.id);
    EXPECT_EQ(read->name, QString::fromUtf8(c.name));
    EXPECT_EQ(read->share, QString::fromUtf8(c.share));
    EXPECT_EQ(read->rows, c.rows);
    EXPECT_EQ(read->date == kNow, c.dateIsNow);
}

// Missing fields get defaults: id 0, the name হিসাব, an empty share, no rows and the fallback
// date. A fractional id is cut toward zero, so -3.7 gives -3, where rounding down would give -4. A
// date that does not parse also falls back, but an id given as text, a name given as a number or
// rows that are no list refuse the whole entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, HissaCalculationRead,
    ::testing::Values(ReadCase{"empty", "{}", true, 0, "হিসাব", "", {}, true},
                      ReadCase{"truncated",
                               R"({"id": 12.9, "share": 0.25, "rows": [1, "২"]})",
                               true,
                               12,
                               "হিসাব",
                               "0.25",
                               {QStringLiteral("1"), QStringLiteral("২")},
                               true},
                      ReadCase{"negativeId", R"({"id": -3.7})", true, -3, "হিসাব", "", {}, true},
                      ReadCase{"parsedDate",
                               R"({"id": 5, "name": "ক", "date": "2025-01-02T03:04:05.678901"})",
                               true,
                               5,
                               "ক",
                               "",
                               {},
                               false},
                      ReadCase{
                          "badDate", R"({"date": "yesterday"})", true, 0, "হিসাব", "", {}, true},
                      ReadCase{"textId", R"({"id": "12"})", false, 0, "", "", {}, false},
                      ReadCase{"numberName", R"({"name": 7})", false, 0, "", "", {}, false},
                      ReadCase{"textRows", R"({"rows": "10"})", false, 0, "", "", {}, false},
                      ReadCase{"notObject", R"([1])", false, 0, "", "", {}, false}),
    [](const auto& info) { return std::string(info.param.label); });

// QTime counts whole milliseconds, so six fraction digits cannot all be kept; only the date, hour
// and second are checked. The plain TEST may share the name of the parameterised suite because
// that one is registered as Cases/HissaCalculationRead.
TEST(HissaCalculationRead, DateWithMicrosecondsKeepsTheTime) {
    const auto read =
        readHissaCalculation(Json::parse(R"({"date": "2025-01-02T03:04:05.678901"})"), kNow);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->date.date(), QDate(2025, 1, 2));
    EXPECT_EQ(read->date.time().hour(), 3);
    EXPECT_EQ(read->date.time().second(), 5);
}

TEST(HissaHistory, ThreeWaysOfReading) {
    const std::vector<HissaCalculation> history{
        {2, QStringLiteral("খ"), QStringLiteral("1"), {QStringLiteral("5")}, kNow},
        {1, QStringLiteral("ক"), QString(), {}, kNow.addDays(-1)},
    };
    const HissaHistoryRead good = readHissaHistory(hissaHistoryText(history), kNow);
    EXPECT_EQ(good.outcome, HissaHistoryRead::Outcome::read);
    EXPECT_EQ(good.entries, history);

    using Outcome = HissaHistoryRead::Outcome;
    // One bad element makes the whole list damaged, just like text that does not parse. Valid JSON
    // of another shape, null included, is told apart as notAList.
    const std::vector<std::pair<std::string, Outcome>> cases{
        {R"([{"id": 1}, {"id": "x"}])", Outcome::damaged},
        {R"([{"id": 1}, 5])", Outcome::damaged},
        {"[{", Outcome::damaged},
        {"", Outcome::damaged},
        {R"({"id": 1})", Outcome::notAList},
        {"null", Outcome::notAList},
    };
    for (const auto& [text, outcome] : cases) {
        const HissaHistoryRead read = readHissaHistory(text, kNow);
        EXPECT_EQ(read.outcome, outcome) << text;
        // Even the good {"id": 1} of the first two cases is not handed out here; the screen tests
        // show that the calculator still brings such entries back.
        EXPECT_TRUE(read.entries.empty()) << text;
    }
}

TEST(HissaHistory, LineAndDeletionById) {
    const HissaCalculation entry{7,
                                 QStringLiteral("ক"),
                                 QStringLiteral("0.125"),
                                 {QStringLiteral("1"), QString(), QStringLiteral("3")},
                                 QDateTime(QDate(2026, 1, 9), QTime(10, 0))};
    // The line counts rows, not amounts: the empty second row is included in ৩. Day and month have
    // no leading zeros.
    EXPECT_EQ(hissaHistoryLine(entry), QStringLiteral("অংশ ০.১২৫ · ৩ টি খতিয়ান · ৯/১/২০২৬"));

    // Two saves in the same millisecond share an id: deleting one deletes both.
    HissaCalculation twin = entry;
    twin.name = QStringLiteral("খ");
    HissaCalculation other = entry;
    other.id = 8;
    // The twins stand on both sides of id 8, so a deletion that stopped at its first match would
    // leave two entries.
    const auto kept = withoutHissaEntry({entry, other, twin}, 7);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].id, 8);
}

}  // namespace
