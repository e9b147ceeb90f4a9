// The print header and footer texts: lenient reading of any value, and writing the four keys.
#include "shell/launcher/print_header_footer.h"

#include <gtest/gtest.h>

using namespace quillmark;
using json = nlohmann::ordered_json;

// Pins the four default texts first, then uses the default object as the expected answer for other
// values.
TEST(PrintHeaderFooterTest, ValuesThatAreNotObjectsGiveTheDefaults) {
    const PrintHeaderFooter defaults;
    EXPECT_EQ(defaults.headerTitle.toStdString(), "জমির ভাগবন্টন রিপোর্ট");
    EXPECT_EQ(defaults.headerSubtitle.toStdString(), "প্রিন্ট প্রিভিউ");
    EXPECT_EQ(defaults.footerSigner.toStdString(), "সার্ভেয়ার");
    EXPECT_EQ(defaults.footerNote.toStdString(), "সার্ভেয়ারের স্বাক্ষরের জন্য নির্ধারিত অংশ");
    // An array, a string, null and a number: four JSON kinds without keys to read. The dumped
    // value names the failing one.
    for (const json& value : {json::array({"a"}), json("text"), json(nullptr), json(3)}) {
        EXPECT_EQ(PrintHeaderFooter::fromJson(value), defaults) << value.dump();
    }
}

// The two raw strings join into one object that mixes usable and unusable fields.
TEST(PrintHeaderFooterTest, EachTextFieldIsTakenAndEverythingElseKeepsItsDefault) {
    const PrintHeaderFooter read = PrintHeaderFooter::fromJson(
        json::parse(R"({"headerTitle":"খতিয়ান ১২","headerSubtitle":"","footerSigner":["x"],)"
                    R"("footerNote":5})"));
    EXPECT_EQ(read.headerTitle.toStdString(), "খতিয়ান ১২");
    // An empty text is a text.
    EXPECT_EQ(read.headerSubtitle.toStdString(), "");
    // The array and the number 5 are passed over one by one: a bad field falls back alone and does
    // not discard the title read beside it.
    EXPECT_EQ(read.footerSigner, PrintHeaderFooter().footerSigner);
    EXPECT_EQ(read.footerNote, PrintHeaderFooter().footerNote);

    // Absent keys take the same path as unusable ones.
    const PrintHeaderFooter onlyTitle = PrintHeaderFooter::fromJson(json{{"headerTitle", "T"}});
    EXPECT_EQ(onlyTitle.headerTitle.toStdString(), "T");
    EXPECT_EQ(onlyTitle.footerNote, PrintHeaderFooter().footerNote);
}

TEST(PrintHeaderFooterTest, WritesTheFourKeysInOrderAndReadsThemBack) {
    PrintHeaderFooter texts;
    texts.footerSigner = QStringLiteral("আমিন");
    const json written = texts.toJson();
    // ordered_json keeps insertion order, so this exact text also fixes the order in which toJson
    // adds its keys.
    EXPECT_EQ(written.dump(),
              R"({"headerTitle":"জমির ভাগবন্টন রিপোর্ট","headerSubtitle":"প্রিন্ট প্রিভিউ",)"
              R"("footerSigner":"আমিন","footerNote":"সার্ভেয়ারের স্বাক্ষরের জন্য নির্ধারিত অংশ"})");
    EXPECT_EQ(PrintHeaderFooter::fromJson(written), texts);
}
