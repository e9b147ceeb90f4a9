// The khatian draft's JSON: the writer's keys and order, the lenient readers of counts, numbers
// and texts, wrong types inside a draft, and the fixed lists (land classes, district table).
#include "calculators/khatian/khatian_draft.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace quillmark::khatian;

namespace {

// Takes raw JSON text, so a case can state the exact spelling of a value, such as 50.0 against 50,
// which a Json built in C++ would hide.
Json parse(const char* text) {
    return Json::parse(text);
}

// Collects the keys in iteration order, so comparing the result with a vector fails on a moved key
// as well as on a missing or extra one. It looks at the top level only, which is why nested
// objects are passed in separately.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(KhatianJsonReaders, IntReadsNumbersTextsAndFallsBackToZero) {
    struct Case {
        const char* json;
        std::int64_t expected;
    };
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2, where rounding down would
    // give -3. Texts go through the same conversion after trimming, with Bengali digits, exponents
    // and hexadecimal accepted, so "0x1F" is 1 * 16 + 15 = 31. Booleans, null, lists, objects and
    // "Infinity" all end at 0 instead of raising an error.
    const Case cases[] = {
        {"7", 7},          {"-3", -3},         {"2.9", 2},        {"-2.9", -2},
        {"\"৩\"", 3},      {"\" 12 \"", 12},   {"\"1e2\"", 100},  {"\"0x1F\"", 31},
        {"\"-4\"", -4},    {"\"abc\"", 0},     {"\"\"", 0},       {"null", 0},
        {"true", 0},       {"[1]", 0},         {"{\"a\":1}", 0},  {"\"2.75\"", 2},
        {"\"Infinity\"", 0},
    };
    // The streamed JSON names the failing row, since every row shares this one line.
    for (const Case& c : cases) EXPECT_EQ(jsonInt(parse(c.json)), c.expected) << c.json;
}

TEST(KhatianJsonReaders, NumberTextKeepsTextsAndWritesWholeRealsAsIntegers) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // A text comes back as typed, so the closing zero of "0.250" and the Bengali digits with their
    // own decimal sign survive. Only real JSON numbers are reformatted: 50.0 loses its empty
    // fraction while 33.5 keeps its own. Null becomes an empty text, but true becomes "true".
    const Case cases[] = {
        {"50.0", "50"}, {"33.5", "33.5"}, {"null", ""},      {"12", "12"},
        {"\"0.250\"", "0.250"}, {"\"৩৩।৫০\"", "৩৩।৫০"}, {"true", "true"}, {"-0.5", "-0.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonNumberText(parse(c.json)), c.expected) << c.json;
}

TEST(KhatianDraftJson, WriterKeepsKeysInOrderAndTheFixedValues) {
    KhatianDraft draft;
    draft.location.mouza = "ভাগ্যকুল";
    KhatianOwner owner;
    owner.id = 4;
    owner.name = "ক";
    owner.fatherType = KbRelation::husband;
    owner.shareType = KbShareType::ana;
    owner.shareAna = 4;
    draft.owners.push_back(owner);
    KhatianDag dag;
    dag.id = 2;
    dag.amount = "12.5";
    draft.dags.push_back(dag);
    draft.activeFormat = 2;
    // The last QTime argument is milliseconds. The value 42 must appear as ".042", padded to three
    // digits, and the text carries no time zone suffix.
    const QDateTime when(QDate(2026, 12, 15), QTime(9, 5, 7, 42));
    const Json json = draft.toJson(when);

    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"version", "date", "location", "owners", "dags",
                                                      "activeFormat"}));
    EXPECT_EQ(json["version"], "3.0");
    EXPECT_EQ(json["date"], "2026-12-15T09:05:07.042");
    EXPECT_EQ(json["activeFormat"], 2);
    EXPECT_EQ(keysOf(json["location"]),
              (std::vector<std::string>{"district", "upazila", "mouza", "jl", "khatianType", "khatianTypeCustom",
                                        "khatianNo", "totalOwners", "analyzeCount"}));
    EXPECT_EQ(keysOf(json["owners"][0]),
              (std::vector<std::string>{"id", "name", "father", "fatherType", "address", "shareType", "shareDecimal",
                                        "shareAna", "shareGanda", "shareKora", "shareKranti", "shareTil", "fracNum",
                                        "fracDen"}));
    EXPECT_EQ(json["owners"][0]["fatherType"], "husband");
    EXPECT_EQ(json["owners"][0]["shareType"], "ana");
    // A whole share part has to be stored as a JSON integer; 4.0 or "4" would fail here even
    // though the reader accepts both forms.
    EXPECT_TRUE(json["owners"][0]["shareAna"].is_number_integer());
    EXPECT_EQ(keysOf(json["dags"][0]),
              (std::vector<std::string>{"id", "dagNo", "seni", "amount", "dagTotal", "landType"}));
    // The test leaves landType unset, so this value is the default of a new dag.
    EXPECT_EQ(json["dags"][0]["landType"], "khatian");

    // What is written reads back as the same draft.
    const auto back = KhatianDraft::fromJson(json);
    ASSERT_TRUE(back.has_value());
    // Fields the test did not set take part in the comparison too, so defaults must survive the
    // round trip along with the values given above.
    EXPECT_EQ(*back, draft);
}

TEST(KhatianDraftJson, ReaderToleratesWrongTypesInside) {
    // A top level that is a list or a text yields no draft at all, unlike wrong types further in,
    // which fall back field by field.
    EXPECT_FALSE(KhatianDraft::fromJson(parse("[1, 2]")).has_value());
    EXPECT_FALSE(KhatianDraft::fromJson(parse("\"draft\"")).has_value());

    // A text where the owner list belongs gives an empty list, a number where the location belongs
    // gives a default location, and the absent dags count as empty.
    const auto noOwners = KhatianDraft::fromJson(parse(R"({"owners": "x", "location": 5})"));
    ASSERT_TRUE(noOwners.has_value());
    EXPECT_TRUE(noOwners->owners.empty());
    EXPECT_TRUE(noOwners->dags.empty());
    EXPECT_EQ(noOwners->location, KhatianLocation());

    // Each list holds one entry that is not an object, the 3 and the "no". Both are dropped
    // without costing the readable entry beside them, and the unknown key is ignored.
    const auto draft = KhatianDraft::fromJson(parse(R"({
        "location": {"mouza": 12, "jl": null, "district": "ঢাকা"},
        "owners": [3, {"id": "৭", "name": "ক", "fatherType": "HUSBAND", "shareType": "ANA",
                       "shareAna": "৩", "shareGanda": 2.9, "shareKora": "x", "shareTil": "1e2",
                       "shareDecimal": 0.25, "fracNum": 1, "fracDen": null}],
        "dags": [{"dagNo": 356, "amount": 50.0, "dagTotal": 33.5, "seni": null}, "no"],
        "activeFormat": "2", "unknown": true})"));
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->location.mouza, "12");
    EXPECT_EQ(draft->location.jl, "");
    EXPECT_EQ(draft->location.district, "ঢাকা");
    // Must stop the test on a mismatch, because the next line takes element 0.
    ASSERT_EQ(draft->owners.size(), 1u);
    const KhatianOwner& owner = draft->owners[0];
    EXPECT_EQ(owner.id, 7);
    // The names are matched with their case: "HUSBAND" and "ANA" are not recognised, so the
    // defaults father and decimal apply.
    EXPECT_EQ(owner.fatherType, KbRelation::father);
    EXPECT_EQ(owner.shareType, KbShareType::decimal);
    EXPECT_EQ(owner.shareAna, 3);
    EXPECT_EQ(owner.shareGanda, 2);
    EXPECT_EQ(owner.shareKora, 0);
    EXPECT_EQ(owner.shareTil, 100);
    // The decimal share and the two fraction parts are held as texts, so 0.25 becomes "0.25", 1
    // becomes "1" and null becomes empty rather than "0".
    EXPECT_EQ(owner.shareDecimal, "0.25");
    EXPECT_EQ(owner.fracNum, "1");
    EXPECT_EQ(owner.fracDen, "");
    ASSERT_EQ(draft->dags.size(), 1u);
    EXPECT_EQ(draft->dags[0].dagNo, "356");
    EXPECT_EQ(draft->dags[0].amount, "50");
    EXPECT_EQ(draft->dags[0].dagTotal, "33.5");
    EXPECT_EQ(draft->dags[0].seni, "");
    // The text "2" is not taken as a format number, although the counts above do accept texts, so
    // the draft falls back to format 1.
    EXPECT_EQ(draft->activeFormat, 1);

    // A real with a whole value is accepted, so 2.0 selects format 2, while 3 is out of range and
    // falls back to 1.
    EXPECT_EQ(KhatianDraft::fromJson(parse(R"({"activeFormat": 2.0})"))->activeFormat, 2);
    EXPECT_EQ(KhatianDraft::fromJson(parse(R"({"activeFormat": 3})"))->activeFormat, 1);
}

TEST(KhatianLists, LandClassesAndCustomClasses) {
    EXPECT_EQ(khatianLandClasses().size(), 18);
    EXPECT_EQ(khatianLandClasses().first(), QStringLiteral("কৃষি জমি"));
    EXPECT_EQ(khatianLandClasses().last(), QStringLiteral("অনির্ধারিত"));
    EXPECT_FALSE(isCustomLandClass(QStringLiteral("পুকুর")));
    // An empty class does not count as custom, so a dag without a class is kept apart from one
    // with a class of the user's own.
    EXPECT_FALSE(isCustomLandClass(QString()));
    EXPECT_TRUE(isCustomLandClass(QStringLiteral("হাওর")));
    // Some classes are shown with an addition in brackets; a class without one is its own label.
    EXPECT_EQ(landClassLabel(QStringLiteral("বাস্তু")), QStringLiteral("বাস্তু (বাড়িঘর)"));
    EXPECT_EQ(landClassLabel(QStringLiteral("পুকুর")), QStringLiteral("পুকুর"));
    EXPECT_EQ(khatianTypes().size(), 7);
}

TEST(KhatianLists, DistrictTableHasEveryDistrictAndUpazila) {
    const QStringList table = tableDistricts();
    EXPECT_EQ(table.size(), 64);
    // The set drops repeats, so it reaches 64 only if no district is listed twice.
    EXPECT_EQ(QSet<QString>(table.begin(), table.end()).size(), 64);
    int upazilas = 0;
    for (const QString& district : table) {
        const QStringList list = districtUpazilas(district);
        EXPECT_FALSE(list.isEmpty()) << district.toStdString();
        // Names must be unique within one district only. The same name may stand under two
        // districts, as the checks on ফুলছড়ি below require, and the total then counts it twice.
        EXPECT_EQ(QSet<QString>(list.begin(), list.end()).size(), list.size()) << district.toStdString();
        upazilas += static_cast<int>(list.size());
    }
    EXPECT_EQ(upazilas, 534);
    EXPECT_EQ(districtUpazilas(QStringLiteral("ঢাকা")).size(), 33);
    EXPECT_EQ(districtUpazilas(QStringLiteral("ঢাকা")).mid(0, 2),
              (QStringList{QStringLiteral("ধামরাই"), QStringLiteral("দোহার")}));
    // Positions count from zero, so this pins the sixteenth entry and with it the order of the
    // list.
    EXPECT_EQ(districtUpazilas(QStringLiteral("চট্টগ্রাম")).at(15), QStringLiteral("চট্টগ্রাম সদর"));
    EXPECT_TRUE(districtUpazilas(QStringLiteral("দিনাজপুর")).contains(QStringLiteral("ফুলছড়ি")));
    EXPECT_TRUE(districtUpazilas(QStringLiteral("গাইবান্ধা")).contains(QStringLiteral("ফুলছড়ি")));
    EXPECT_TRUE(districtUpazilas(QStringLiteral("আমার জেলা")).isEmpty());

    const QStringList sorted = sortedDistricts();
    EXPECT_EQ(sorted.mid(0, 5), (QStringList{QStringLiteral("কক্সবাজার"), QStringLiteral("কিশোরগঞ্জ"),
                                            QStringLiteral("কুড়িগ্রাম"), QStringLiteral("কুমিল্লা"),
                                            QStringLiteral("কুষ্টিয়া")}));
    // Three names are left after skipping 61, so this also proves that the sorted list holds 64
    // entries.
    EXPECT_EQ(sorted.mid(61), (QStringList{QStringLiteral("সিলেট"), QStringLiteral("সুনামগঞ্জ"),
                                          QStringLiteral("হবিগঞ্জ")}));
}

}  // namespace
