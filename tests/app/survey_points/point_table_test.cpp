// The point table reader: size and row limits, the byte-order mark, the count line, headers,
// quoting, comment rows and untrimmed cells.

#include "survey_points/point_table.h"

#include <gtest/gtest.h>

namespace quillmark::survey {
namespace {

using Rows = std::vector<std::vector<std::string>>;

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::string failure(const std::string& text) {
    try {
        parsePointTable(bytesOf(text));
    } catch (const PointTableFormatError& error) {
        return error.what();
    }
    return {};
}

TEST(PointTable, SizeLimitIsExact) {
    std::string text = "N,E\n1,2\n#";
    text.resize(kPointTableMaxBytes, 'x');
    EXPECT_EQ(parsePointTable(bytesOf(text)).rows, (Rows{{"1", "2"}}));
    text.push_back('x');
    EXPECT_EQ(failure(text), kPointTableTooLarge);
}

TEST(PointTable, RowLimits) {
    std::string text;
    for (std::size_t i = 0; i < kPointTableMaxRows; ++i) text += "1,2\n";
    EXPECT_EQ(parsePointTable(bytesOf(text)).rows.size(), kPointTableMaxRows);
    text += "1,2\n";
    EXPECT_EQ(failure(text), kPointTableRowCount);
    EXPECT_EQ(failure("Pt,N,E\n"), kPointTableRowCount);
    EXPECT_EQ(failure(" \n# note\n\n"), kPointTableEmpty);
    EXPECT_EQ(failure("1,\"2\n3,4\n"), kPointTableOpenQuote);
}

TEST(PointTable, ByteOrderMarkAndCountLine) {
    const ParsedPointTable t =
        parsePointTable(bytesOf("\xEF\xBB\xBF"
                                "2\n1,5000,3000\n2,5010,\xEF\xBB\xBF"
                                "3000\n"));
    EXPECT_FALSE(t.hasHeader);
    EXPECT_EQ(t.columns, (std::vector<std::string>{"Column 1", "Column 2", "Column 3"}));
    EXPECT_EQ(t.rows, (Rows{{"1", "5000", "3000"},
                            {"2", "5010",
                             "\xEF\xBB\xBF"
                             "3000"}}));
}

// Only one mark is taken out, the first, wherever it stands: a file pasted together after its
// start keeps its cells readable, and any later mark stays as written.
TEST(PointTable, TheFirstByteOrderMarkGoesWhereverItStands) {
    const struct {
        std::string text;
        Rows rows;
    } cases[] = {
        {"1,5000,3000\n\xEF\xBB\xBF"
         "2,5010,3000\n",
         {{"1", "5000", "3000"}, {"2", "5010", "3000"}}},
        {"1,5000,\xEF\xBB\xBF"
         "3000\n2,\xEF\xBB\xBF"
         "5010,3000\n",
         {{"1", "5000", "3000"},
          {"2",
           "\xEF\xBB\xBF"
           "5010",
           "3000"}}},
        // Malformed bytes are replaced first; the mark after them still goes.
        {"1,5000,3000\xFF\n\xEF\xBB\xBF"
         "2,5010,3000\n",
         {{"1", "5000", "3000\xEF\xBF\xBD"}, {"2", "5010", "3000"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parsePointTable(bytesOf(c.text)).rows, c.rows) << c.text;
    }
}

// "Unicode text" from a spreadsheet (UTF-16 with its mark, either byte order) gives the cells the
// UTF-8 file gives.
TEST(PointTable, Utf16FilesGiveTheirCells) {
    const std::u16string text = u"Point\tEasting\tNorthing\tকোড\r\n1\t3000.5\t5000\tসীমানা\r\n";
    for (const bool little : {true, false}) {
        std::vector<std::uint8_t> bytes =
            little ? std::vector<std::uint8_t>{0xFF, 0xFE} : std::vector<std::uint8_t>{0xFE, 0xFF};
        for (const char16_t c : text) {
            const auto high = static_cast<std::uint8_t>(c >> 8);
            const auto low = static_cast<std::uint8_t>(c & 0xFF);
            bytes.push_back(little ? low : high);
            bytes.push_back(little ? high : low);
        }
        const ParsedPointTable t = parsePointTable(bytes);
        EXPECT_TRUE(t.hasHeader);
        EXPECT_EQ(t.columns, (std::vector<std::string>{"Point", "Easting", "Northing", "কোড"}));
        EXPECT_EQ(t.rows, (Rows{{"1", "3000.5", "5000", "সীমানা"}}));
    }
}

TEST(PointTable, Headers) {
    const ParsedPointTable named = parsePointTable(bytesOf("PointID, Easting, Northing\n1,2,3\n"));
    EXPECT_TRUE(named.hasHeader);
    EXPECT_EQ(named.columns, (std::vector<std::string>{"PointID", " Easting", " Northing"}));
    EXPECT_TRUE(parsePointTable(bytesOf("Pt, N, E\n1,2,3\n")).hasHeader);
    const ParsedPointTable data = parsePointTable(bytesOf("1, 2534120.25, 512880.4\n2,3,4\n"));
    EXPECT_FALSE(data.hasHeader);
    EXPECT_EQ(data.rows.front(), (std::vector<std::string>{"1", " 2534120.25", " 512880.4"}));
    EXPECT_EQ(normalizeHeaderName("  Point_Number - A "), "pointnumbera");
}

// Spreadsheets write no-break and wide spaces into their headings; they go like any other white
// space, and letters outside ASCII are lower-cased too.
TEST(PointTable, HeaderNamesDropEveryKindOfWhiteSpace) {
    const struct {
        std::string cell;
        std::string name;
    } cases[] = {
        {"Point\xC2\xA0ID", "pointid"},             // no-break space
        {"\xE2\x80\x83" "Easting\xE2\x80\x83", "easting"},  // em spaces at the ends
        {"North\xE3\x80\x80ing", "northing"},      // ideographic space
        {"\xC3\x89" "ast", "\xC3\xA9" "ast"},  // capital E with acute
        {"\xE0\xA6\x95\xE0\xA7\x8B\xE0\xA6\xA1 ", "\xE0\xA6\x95\xE0\xA7\x8B\xE0\xA6\xA1"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalizeHeaderName(c.cell), c.name) << c.cell;
    // A heading found by its name although its other cells are numbers.
    EXPECT_TRUE(parsePointTable(bytesOf("Point\xC2\xA0ID,1,2\n1,2,3\n")).hasHeader);
}

TEST(PointTable, QuotesCommentsAndDelimiters) {
    const ParsedPointTable t = parsePointTable(bytesOf(
        "P;N;E\n\"a;b\";\"line\nbreak\";\"say \"\"hi\"\"\"\n# skipped;1;2\n2;3;4\n#last;5;6"));
    EXPECT_EQ(t.rows, (Rows{{"a;b", "line\nbreak", "say \"hi\""}, {"2", "3", "4"}}));
    const ParsedPointTable tabs = parsePointTable(bytesOf("1\t2\t3\r\n4\t5\r\n"));
    EXPECT_EQ(tabs.rows, (Rows{{"1", "2", "3"}, {"4", "5"}}));
    const ParsedPointTable spaces = parsePointTable(bytesOf("  1   2  3\n4 5 6\n"));
    EXPECT_EQ(spaces.rows, (Rows{{"1", "2", "3"}, {"4", "5", "6"}}));
}

// A row is a comment only when its first field begins with "#": a tab-delimited row whose first
// field is empty keeps a later field that begins with one.
TEST(PointTable, OnlyTheFirstFieldMakesARowAComment) {
    const Rows tabs = splitDelimitedText("\t#7\t5\n#note\t1\n \t#8\n", '\t');
    EXPECT_EQ(tabs, (Rows{{"", "#7", "5"}, {" ", "#8"}}));
    const Rows commas = splitDelimitedText("\"#a\",1\n ,#b\n  #c,2\n", ',');
    EXPECT_EQ(commas, (Rows{{" ", "#b"}}));
    const ParsedPointTable table =
        parsePointTable(bytesOf("P\tCode\tN\tE\n\t#pole\t100\t200\n#skip\t1\t2\n"));
    EXPECT_EQ(table.rows, (Rows{{"", "#pole", "100", "200"}}));
}

// A line or a row is blank when nothing but white space is in it, the wide and no-break spaces
// of spreadsheet exports too: such lines are left out, and so are rows of such cells.
TEST(PointTable, LinesAndRowsOfWideSpacesAreBlank) {
    const ParsedPointTable commas =
        parsePointTable(bytesOf("P,N,E\n1,2,3\n\xC2\xA0\n, \xC2\xA0 ,\xE3\x80\x80\n4,5,6\n"));
    EXPECT_EQ(commas.rows, (Rows{{"1", "2", "3"}, {"4", "5", "6"}}));
    const ParsedPointTable blanks =
        parsePointTable(bytesOf("\xE2\x80\x83\n1 2 3\n\xE3\x80\x80\n4 5 6\n"));
    EXPECT_EQ(blanks.rows, (Rows{{"1", "2", "3"}, {"4", "5", "6"}}));
    EXPECT_FALSE(blanks.hasHeader);
    // A cell that holds a letter besides the spaces is kept as written.
    const ParsedPointTable kept = parsePointTable(bytesOf("1,2,3\n\xC2\xA0x,,\n"));
    EXPECT_EQ(kept.rows, (Rows{{"1", "2", "3"}, {"\xC2\xA0x", "", ""}}));
    EXPECT_EQ(failure("\xC2\xA0\n\xE3\x80\x80\r\n"), kPointTableEmpty);
}

}  // namespace
}  // namespace quillmark::survey
