// The coordinate report's CSV: the byte order mark, the heading block, per figure the summary,
// header, corner rows and perimeter line, CR LF between lines and none at the end, and the
// quoting of fields.
#include <gtest/gtest.h>

#include "primer_measure/report/coordinate_report_csv.h"
#include "report_fixture.h"
#include "tests/app/storage/files/storage_test_support.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::plotreport {
namespace {

// Breaks only at CR LF and keeps whatever follows the last one, even when empty: "a\r\nb\r\n"
// gives "a", "b" and "". A line end after the last row therefore shows up as one line too many.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find("\r\n", from);
        lines.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) return lines;
        from = at + 2;
    }
}

TEST(CoordinateCsv, FileBytesHaveTheMarkHeadingFiguresAndNoFinalLineEnd) {
    quillmark::testing::ensureCoreApp();
    // The second argument becomes the file name's stem and the third the project row, where its
    // comma forces the quotes.
    const ReportExportFile file =
        coordinateCsvFile(testing::fixtureEntries(), "Test Project", "Test, Project");
    EXPECT_EQ(file.fileName, "Test Project-coordinates.csv");
    EXPECT_EQ(file.mimeType, "text/csv");
    auto produced = quillmark::testing::settle(file.produceBytes());
    ASSERT_FALSE(produced.hasError());
    const std::string bytes(produced.value().begin(), produced.value().end());
    // Must stop the test on failure, since substr(3) throws on fewer than three bytes.
    ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    const std::string text = bytes.substr(3);
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    // The first LF has to directly follow the first CR. A later lone LF stays inside a split line
    // and fails the comparison below.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);

    // B–C is a half circle on a 50 ft chord: π · 25 = 78.540 ft, and 100 × 50 + π · 25² / 2 =
    // 5981.75 sq ft. The angles at B and C are taken from the arc's tangent, hence 180 and not the
    // 90 of the chord.
    const std::vector<std::string> expected = {
        "Quillmark — প্লটের কো-অর্ডিনেট বিবরণ",
        "প্রজেক্ট,\"Test, Project\"",
        "একক: ফুট,মূলবিন্দু: প্রতিটি প্লটের প্রথম বিন্দু (A),উত্তর উপরে (Y)",
        "",
        "প্লট,North plot,দাগ,101,ক্ষেত্রফল (শতক),13.732,ক্ষেত্রফল (বর্গফুট),5981.75,"
        "পরিসীমা (ফুট),328.540",
        "ক্রমিক,বিন্দু,X (ফুট),Y (ফুট),পরবর্তী বাহু,বাহু (ফুট-ইঞ্চি),বাহু (ফুট),অন্তঃকোণ (°)",
        "1,A,0.000,0.000,A–B,100′ 0″,100.000,90.00",
        "2,B,100.000,0.000,B–C (বাঁকা),78′ 6″,78.540,180.00",
        "3,C,100.000,50.000,C–D,100′ 0″,100.000,180.00",
        "4,D,0.000,50.000,D–A,50′ 0″,50.000,90.00",
        ",মোট পরিসীমা,,,,328′ 6″,328.540,",
        "",
        "প্লট,Well,দাগ,102,ক্ষেত্রফল (শতক),0.721,ক্ষেত্রফল (বর্গফুট),314.16,পরিসীমা (ফুট),62.832",
        "ক্রমিক,বিন্দু,X (ফুট),Y (ফুট),পরবর্তী বাহু,বাহু (ফুট-ইঞ্চি),বাহু (ফুট),অন্তঃকোণ (°)",
        "1,কেন্দ্র,0.000,0.000,ব্যাসার্ধ,10′ 0″,10.000,",
        ",মোট পরিসীমা,,,,62′ 10″,62.832,",
    };
    const auto lines = splitLines(text);
    // Equal counts keep expected[i] within range in the loop.
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
}

TEST(CoordinateCsv, BlankProjectLeavesItsLineOutAndNamesAreQuoted) {
    PlotReportEntry plot = testing::fixtureEntries()[0];
    plot.name = " say \"hi\"";
    const std::string text = writePlotCoordinateCsv({plot}, "   ");
    const auto lines = splitLines(text);
    ASSERT_GE(lines.size(), 4u);
    // Without the project row, the units row moves up from index 2 to 1 and the plot row from 4 to
    // 3. rfind(prefix, 0) == 0 tests the start of the line only.
    EXPECT_EQ(lines[1].rfind("একক: ফুট,", 0), 0u);
    EXPECT_EQ(lines[3].rfind("প্লট,\" say \"\"hi\"\"\",দাগ,101,", 0), 0u) << lines[3];
}

TEST(CoordinateCsv, FieldEscaping) {
    // A leading space calls for quotes but a trailing one does not; CR or LF alone is enough, and
    // an empty field stays bare.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},   {"a,b", "\"a,b\""},   {"a\"b", "\"a\"\"b\""}, {" lead", "\" lead\""},
        {"trail ", "trail "}, {"a\nb", "\"a\nb\""}, {"a\rb", "\"a\rb\""},   {"", ""},
    };
    for (const auto& [field, escaped] : cases) EXPECT_EQ(escapeCsvField(field), escaped) << field;
}

}  // namespace
}  // namespace quillmark::plotreport
