// Point files that are no point files, large enough that reading them whole (the text decoded,
// every line and every cell kept) would take many times their size: each is refused with the
// reader's own message while the reader runs in a child process whose address space may grow by
// far less than that. A real point file of some size still reads there, with every point.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "survey_points/point_table.h"
#include "survey_points/survey_point_file.h"
#include "tests/support/address_space_cap.h"

namespace quillmark::survey {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Well below what reading 96 MiB whole would take, well above what streaming it needs.
constexpr std::uint64_t kHeadroom = 96ull << 20;
constexpr std::size_t kLarge = 96u << 20;

// Repeats `line` until the text holds `size` bytes. The repeats are copied in ever larger runs
// of themselves: a file of millions of two-byte cells, one insert a cell, would take this
// unoptimised test code longer to make than the readers take to refuse it.
Bytes repeated(const std::string& head, const std::string& line, std::size_t size) {
    Bytes out(head.begin(), head.end());
    if (line.empty() || out.size() >= size) return out;
    const std::size_t start = out.size();
    const std::size_t total = (size - start + line.size() - 1) / line.size() * line.size();
    out.resize(start + total);
    std::copy(line.begin(), line.end(), out.begin() + static_cast<long>(start));
    for (std::size_t filled = line.size(); filled < total;) {
        const std::size_t copy = std::min(filled, total - filled);
        const auto from = out.begin() + static_cast<long>(start);
        std::copy(from, from + static_cast<long>(copy), from + static_cast<long>(filled));
        filled += copy;
    }
    return out;
}

// The reader's answer: its message when it refuses, else the number of points.
std::string readingOf(const Bytes& bytes) {
    try {
        return std::to_string(readSurveyPointBytes(bytes).points.size()) + " points";
    } catch (const NotSurveyFileError& refused) {
        return refused.what();
    }
}

struct NotAPointFile {
    const char* name;
    Bytes (*make)();
};

class LargeNotAPointFile : public ::testing::TestWithParam<NotAPointFile> {};

TEST_P(LargeNotAPointFile, IsRefusedWithTheReadersMessageWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    const Bytes file = GetParam().make();
    ASSERT_GE(file.size(), kLarge / 2);
    const auto run =
        quillmark::test::runUnderAddressSpaceCap(kHeadroom, [&] { return readingOf(file); });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.answer, kNotSurveyFileMessage);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LargeNotAPointFile,
    ::testing::Values(
        // A table of words: many short lines of several cells each.
        NotAPointFile{"wordsTable",
                      [] { return repeated("", "alpha,beta,gamma,delta,epsilon\n", kLarge); }},
        // Binary bytes: not UTF-8, so read as Latin-1, with line breaks here and there.
        NotAPointFile{"binaryBytes",
                      [] {
                          std::mt19937 random(20270108);
                          Bytes out(kLarge);
                          // Every byte of each 32-bit draw, not only its lowest.
                          for (std::size_t i = 0; i < out.size(); i += 4) {
                              const std::uint32_t draw = random();
                              for (std::size_t k = 0; k < 4 && i + k < out.size(); ++k)
                                  out[i + k] = static_cast<std::uint8_t>(draw >> (8 * k));
                          }
                          return out;
                      }},
        // One enormous line of empty cells beside a short one.
        NotAPointFile{"oneLineOfEmptyCells",
                      [] { return repeated("Point,N,E\n", std::string(4096, ','), kLarge / 2); }},
        // A header that names the columns over rows that hold no coordinates.
        NotAPointFile{
            "headerOverWords",
            [] { return repeated("Point,Northing,Easting\n", "P,north,east\n", kLarge); }},
        // Numbers everywhere, all at one position: refused once there are more points than a
        // file may give, long before the end.
        NotAPointFile{"onePositionOnly",
                      [] { return repeated("", "7,2534120.25,512880.4\n", kLarge); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointFileMemory, ALargeRealPointFileStillReadsWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    std::string text = "Point,Northing,Easting,Elevation,Code\n";
    constexpr int kPoints = 150000;
    for (int i = 0; i < kPoints; ++i) {
        text += "P" + std::to_string(i) + "," + std::to_string(2534120 + i % 977) + ".25," +
                std::to_string(512880 + i % 613) + ".4,10.5,BND\n";
    }
    const Bytes file(text.begin(), text.end());
    const auto run = quillmark::test::runUnderAddressSpaceCap(kHeadroom, [&] {
        const ParsedPointFile read = readSurveyPointBytes(file);
        return std::to_string(read.points.size()) + " points, last " + read.points.back().name;
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.answer,
              std::to_string(kPoints) + " points, last P" + std::to_string(kPoints - 1));
}

// The plain table of the column-mapping dialog stops keeping rows once there are more than it
// takes: a file of the largest size it reads, of millions of short rows, is refused within the cap.
TEST(PointFileMemory, ATableOfTooManyRowsIsRefusedWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    for (const char* row : {"1\n", "1,2\n"}) {
        const Bytes file = repeated("", row, kPointTableMaxBytes);
        ASSERT_LE(file.size(), kPointTableMaxBytes + 4);
        const Bytes exact(file.begin(), file.begin() + static_cast<long>(kPointTableMaxBytes));
        const auto run = quillmark::test::runUnderAddressSpaceCap(kHeadroom, [&] {
            try {
                return std::to_string(parsePointTable(exact).rows.size()) + " rows";
            } catch (const PointTableFormatError& refused) {
                return std::string(refused.what());
            }
        });
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.answer, kPointTableRowCount) << row;
    }
}

// One enormous row, far longer than any row of points, is refused by both readers before its
// cells are kept: a row of single-byte cells would otherwise cost many times its size. The
// point reader says on which line.
TEST(PointFileMemory, OneEnormousRowIsRefusedWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    struct Row {
        const char* name;
        std::string head;
        std::string cell;
    };
    const Row rows[] = {
        {"commaCells", "Point,N,E\n1,2,3\n", "1,"},
        {"blankCells", "Point N E\n1 2 3\n", "1 "},
        {"quotedCell", "Point,N,E\n1,2,3\n\"", "a"},
    };
    constexpr std::uint64_t kSmallHeadroom = 48ull << 20;
    for (const Row& row : rows) {
        const Bytes file = repeated(row.head, row.cell, kPointTableMaxBytes - 16);
        const auto table = quillmark::test::runUnderAddressSpaceCap(kSmallHeadroom, [&] {
            try {
                return std::to_string(parsePointTable(file).rows.size()) + " rows";
            } catch (const PointTableFormatError& refused) {
                return std::string(refused.what());
            }
        });
        EXPECT_EQ(table.signal, 0) << row.name;
        EXPECT_EQ(table.answer, kPointTableRowTooLong) << row.name;

        const auto points = quillmark::test::runUnderAddressSpaceCap(kSmallHeadroom, [&] {
            try {
                return std::to_string(readSurveyPointBytes(file).points.size()) + " points";
            } catch (const NotSurveyFileError& refused) {
                return std::string(refused.what()) + "|" + refused.detail();
            }
        });
        EXPECT_EQ(points.signal, 0) << row.name;
        EXPECT_EQ(points.answer,
                  std::string(kNotSurveyFileMessage) + "|লাইন ৩: " + kPointFileLineTooLong)
            << row.name;
    }
}

// The longest row still reads; one byte more is refused.
TEST(PointFileMemory, ARowAtTheLimitStillReads) {
    const auto fileWithRow = [](std::size_t rowBytes) {
        std::string row = "3,30.5,40.5,";
        row += std::string(rowBytes - row.size(), 'x');
        const std::string text = "Point,N,E,Code\n1,10.5,20.5,a\n2,11.5,21.5,b\n" + row + "\n";
        return Bytes(text.begin(), text.end());
    };
    const Bytes atLimit = fileWithRow(kPointFileMaxLineBytes);
    EXPECT_EQ(parsePointTable(atLimit).rows.size(), 3u);
    EXPECT_EQ(readingOf(atLimit), "3 points");
    const Bytes past = fileWithRow(kPointFileMaxLineBytes + 1);
    EXPECT_THROW(parsePointTable(past), PointTableFormatError);
    EXPECT_EQ(readingOf(past), kNotSurveyFileMessage);

    // A comment line is no row: however long, it is passed over by both readers.
    std::string commented = "# ";
    commented += std::string(2 * kPointFileMaxLineBytes, ',');
    commented += "\nPoint,N,E\n1,10.5,20.5\n2,11.5,21.5\n";
    const Bytes withComment(commented.begin(), commented.end());
    EXPECT_EQ(parsePointTable(withComment).rows.size(), 2u);
    EXPECT_EQ(readingOf(withComment), "2 points");
}

TEST(PointFileMemory, AFileGivesAtMostTheMostPoints) {
    const auto rows = [](std::size_t count) {
        std::string text = "N,E\n";
        for (std::size_t i = 0; i < count; ++i) {
            text += std::to_string(1000 + i % 97) + "," + std::to_string(2000 + i % 89) + "\n";
        }
        return Bytes(text.begin(), text.end());
    };
    EXPECT_EQ(readingOf(rows(kSurveyPointFileMaxPoints)),
              std::to_string(kSurveyPointFileMaxPoints) + " points");
    EXPECT_EQ(readingOf(rows(kSurveyPointFileMaxPoints + 1)), kNotSurveyFileMessage);
    // The refusal says what the limit is.
    try {
        readSurveyPointBytes(rows(kSurveyPointFileMaxPoints + 1));
        ADD_FAILURE() << "accepted";
    } catch (const NotSurveyFileError& refused) {
        EXPECT_EQ(refused.detail(),
                  "ফাইলে ২০০০০০টির বেশি পয়েন্ট আছে; একটি ফাইল থেকে সর্বোচ্চ "
                  "২০০০০০টি পয়েন্ট নেওয়া যায়। ফাইলটি ভাগ করে দিন।");
    }
}

// A UTF-16 file is copied into UTF-8 before it is read: a file whose copy would pass the bound
// is refused before the copy outgrows it.
TEST(PointFileMemory, AHugeUtf16FileIsRefusedWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    // 96 MiB of UTF-16 "ক" (three bytes of UTF-8 each) would be 144 MiB of UTF-8.
    Bytes wide{0xFF, 0xFE};
    wide.resize(2 + kLarge, 0);
    for (std::size_t i = 2; i + 1 < wide.size(); i += 2) {
        wide[i] = 0x95;
        wide[i + 1] = 0x09;
    }
    const auto run = quillmark::test::runUnderAddressSpaceCap(kHeadroom, [&] {
        try {
            readSurveyPointBytes(wide);
            return std::string("accepted");
        } catch (const NotSurveyFileError& refused) {
            return refused.detail();
        }
    });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.answer, kPointFileDecodedTooLarge);
}

}  // namespace
}  // namespace quillmark::survey
