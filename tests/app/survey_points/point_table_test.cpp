// The point table reader: size and row limits, the byte-order mark, the count line, headers,
// quoting, comment rows and untrimmed cells.

#include "survey_points/point_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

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

// The splitter read a byte at a time, as a table of ASCII texts tells it: a row is kept when a
// field holds a byte that is no ASCII blank and its first field does not begin with "#".
Rows bytewiseSplit(std::string_view text, char delimiter, std::size_t maxRows,
                   std::size_t maxRowBytes) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const auto keeps = [&](const std::vector<std::string>& fields) {
        const bool filled = std::any_of(fields.begin(), fields.end(), [&](const std::string& f) {
            return std::any_of(f.begin(), f.end(), [&](char c) { return !blank(c); });
        });
        if (!filled) return false;
        const std::string& first = fields.front();
        const auto at = std::find_if(first.begin(), first.end(), [&](char c) { return !blank(c); });
        return at == first.end() || *at != '#';
    };
    Rows rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    std::size_t rowStart = 0;
    bool comment = false;
    const auto startsComment = [&](std::size_t from) {
        while (from < text.size() && text[from] != '\n' && text[from] != '\r' &&
               text[from] != delimiter && blank(text[from])) {
            ++from;
        }
        return from < text.size() && text[from] == '#';
    };
    const auto endRow = [&] {
        row.push_back(std::move(field));
        field.clear();
        if (!comment && rows.size() < maxRows && keeps(row)) rows.push_back(std::move(row));
        row.clear();
    };
    comment = startsComment(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!comment && c != '\n' && c != '\r' && i - rowStart >= maxRowBytes) {
            throw PointTableFormatError(kPointTableRowTooLong);
        }
        if (c == '"') {
            if (!quoted) {
                quoted = true;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                if (!comment) field.push_back('"');
                ++i;
            } else {
                quoted = false;
            }
        } else if (quoted) {
            if (!comment) field.push_back(c);
        } else if (c == delimiter) {
            if (!comment) row.push_back(std::move(field));
            field.clear();
        } else if (c == '\n' || c == '\r') {
            endRow();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rowStart = i + 1;
            comment = startsComment(rowStart);
        } else if (!comment) {
            field.push_back(c);
        }
    }
    if (quoted) throw PointTableFormatError(kPointTableOpenQuote);
    endRow();
    return rows;
}

// The rows, or the refusal's message.
template <class Split>
std::pair<Rows, std::string> splitOrRefusal(Split&& split) {
    try {
        return {split(), {}};
    } catch (const PointTableFormatError& error) {
        return {{}, error.what()};
    }
}

// Fields are taken a run of plain bytes at a time: the same rows and the same refusals as a
// byte at a time, for quotes, comments, line breaks of every kind and rows at every length about
// the row limit.
TEST(PointTable, SplitRowsAsReadAByteAtATime) {
    const std::vector<std::string> texts = {
        "",
        "1,2,3\n4,5,6\n",
        "1,2,3\r\n4,5,6\r\n",
        "a\rb\r\rc\n\r\nd",
        "\"a,b\"\"c\",d\n\"x\ny\",z\n",
        "# c,\"q\"\n1,2\n  # x\n#\"open\nstill\"\n3,4",
        "\t#,1\n\t\t#\n#\t1\n",
        ",,\n , ,\n1,,\n,\n",
        "abcdefgh,ij\nabcdefghi\nabcdefg\nabcdefghij\n",
        "\"abc\"\"def\"\"\",g\n\"\"\"\"\n",
        "12345678\"\"\n1234567\"\"\n123456\"\"x\n",
        "ab\"cd\"ef,gh\"i,j\"k\n",
        "1,\"2",
        "1;2;3\n\"4;5\";6\n",
        "1234567,\n123456789,\n12345678\r\n",
        "  lead, trail  ,\t mid\t\n",
        "#########\n#1234567890123\n12345678901234\n",
    };
    for (const std::string& text : texts) {
        for (const char delimiter : {',', ';', '\t', '"', '\n', '\r'}) {
            for (const std::size_t maxRows : {SIZE_MAX, std::size_t{2}}) {
                for (std::size_t maxRowBytes = 1; maxRowBytes <= 16; ++maxRowBytes) {
                    for (const std::size_t limit : {maxRowBytes, SIZE_MAX}) {
                        const auto read = splitOrRefusal(
                            [&] { return splitDelimitedText(text, delimiter, maxRows, limit); });
                        const auto expected = splitOrRefusal(
                            [&] { return bytewiseSplit(text, delimiter, maxRows, limit); });
                        ASSERT_EQ(read, expected)
                            << "\"" << text << "\" split at '" << delimiter << "', " << maxRows
                            << " rows of " << limit << " bytes";
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace quillmark::survey
