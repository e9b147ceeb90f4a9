// QR symbols: the matrix of known texts checked against the symbol's fixed patterns and its
// format information, the matrix cache and the module path.
#include "export/drawing/qr_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillmark::drawing_export {
namespace {

struct Segment {
    int verb = 0;
    std::vector<double> numbers;
};
std::vector<Segment> segmentsOf(const VectorPath& path) {
    std::vector<Segment> out;
    path.forEachSegment([&out](int verb, const std::vector<double>& numbers) {
        out.push_back({verb, numbers});
    });
    return out;
}

// The 15 format bits of error-correction level M (level bits 00) with a mask pattern: the five
// data bits, their BCH(15, 5) remainder, and the fixed XOR pattern of the QR standard.
int formatBitsOfLevelM(int mask) {
    const int data = (0 << 3) | mask;
    int rem = data;
    for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);
    return ((data << 10) | rem) ^ 0x5412;
}

// Format bits as placed around the top-left finder (bit i at its place), and the second copy
// split between the top-right and the bottom-left finders.
int readFormatBits(const QrMatrix& m, bool secondCopy) {
    int bits = 0;
    const int n = m.count;
    for (int i = 0; i < 15; ++i) {
        bool dark = false;
        if (!secondCopy) {
            if (i <= 5)
                dark = m.isDark(i, 8);
            else if (i == 6)
                dark = m.isDark(7, 8);
            else if (i == 7)
                dark = m.isDark(8, 8);
            else if (i == 8)
                dark = m.isDark(8, 7);
            else
                dark = m.isDark(8, 14 - i);
        } else {
            dark = i < 8 ? m.isDark(8, n - 1 - i) : m.isDark(n - 15 + i, 8);
        }
        if (dark) bits |= 1 << i;
    }
    return bits;
}

bool hasFinderAt(const QrMatrix& m, int row, int column) {
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            const bool ring = r == 0 || r == 6 || c == 0 || c == 6;
            const bool core = r >= 2 && r <= 4 && c >= 2 && c <= 4;
            if (m.isDark(row + r, column + c) != (ring || core)) return false;
        }
    }
    return true;
}

TEST(QrMatrix, KnownTextsGiveValidSymbolsAtLevelM) {
    struct Case {
        std::string text;
        int count;
    };
    const std::vector<Case> cases = {
        {"HELLO WORLD", 21},                     // alphanumeric, version 1
        {"01234567", 21},                        // numeric
        {std::string(100, '7'), 29},             // 100 digits need version 3
        {"https://example.com/plot?id=42", 29},  // 30 bytes: version 3
        {"জমির পরিমাণ", 29},                     // 31 UTF-8 bytes and the designator
        // One segment mode for the whole text, never a mix of segments: 43 characters of the
        // alphanumeric set take 4 + 9 + 237 bits, beyond version 2 (224 data bits at level M);
        // "abc" and 40 digits as 43 bytes take 4 + 8 + 344 bits, beyond version 3 (352 bits).
        {"ABC" + std::string(40, '5'), 29},
        {"abc" + std::string(40, '5'), 33},
    };
    for (const Case& c : cases) {
        const std::optional<QrMatrix> m = qrMatrixFor(c.text);
        ASSERT_TRUE(m.has_value()) << c.text;
        ASSERT_EQ(m->count, c.count) << c.text;
        ASSERT_EQ(m->dark.size(), static_cast<std::size_t>(c.count * c.count));
        const int n = m->count;
        EXPECT_TRUE(hasFinderAt(*m, 0, 0)) << c.text;
        EXPECT_TRUE(hasFinderAt(*m, 0, n - 7)) << c.text;
        EXPECT_TRUE(hasFinderAt(*m, n - 7, 0)) << c.text;
        for (int i = 8; i < n - 8; ++i) {
            EXPECT_EQ(m->isDark(6, i), i % 2 == 0) << c.text << " timing column " << i;
            EXPECT_EQ(m->isDark(i, 6), i % 2 == 0) << c.text << " timing row " << i;
        }
        EXPECT_TRUE(m->isDark(n - 8, 8)) << c.text;  // the always-dark module
        const int first = readFormatBits(*m, false);
        EXPECT_EQ(first, readFormatBits(*m, true)) << c.text;
        bool levelM = false;
        for (int mask = 0; mask < 8; ++mask) levelM = levelM || first == formatBitsOfLevelM(mask);
        EXPECT_TRUE(levelM) << c.text << " format bits " << first;
    }
}

TEST(QrMatrix, RefusedTextsAreRememberedAndTheCacheEmptiesWhenFull) {
    EXPECT_FALSE(qrMatrixFor("").has_value());
    const std::string tooLong(3000, 'a');  // beyond version 40 at level M
    const std::size_t runs = qrEncoderRuns();
    EXPECT_FALSE(qrMatrixFor(tooLong).has_value());
    EXPECT_FALSE(qrMatrixFor(tooLong).has_value());
    EXPECT_EQ(qrEncoderRuns(), runs + 1);

    for (int i = 0; qrMatrixCacheSize() < 33; ++i) qrMatrixFor("fill " + std::to_string(i));
    EXPECT_EQ(qrMatrixCacheSize(), 33u);
    qrMatrixFor("one more");
    EXPECT_EQ(qrMatrixCacheSize(), 1u);
}

TEST(QrMatrix, ModulePathHasOneRectanglePerRun) {
    QrMatrix m;
    m.count = 4;
    m.dark = {true,  true,  false, true,  // two runs: 2 and 1 modules
              false, false, false, false, true, true, true, true, false, false, false, false};
    const VectorPath path = qrModulesPath(m, {0, 0, 80, 80});  // u = 10, margin 20
    const std::vector<Segment> seg = segmentsOf(path);
    ASSERT_EQ(seg.size(), 3u * 5u);  // three closed rectangles
    const auto corners = [&](std::size_t rect) {
        return std::vector<double>{seg[rect * 5].numbers[0], seg[rect * 5].numbers[1],
                                   seg[rect * 5 + 2].numbers[0], seg[rect * 5 + 2].numbers[1]};
    };
    const std::vector<double> first = corners(0);
    EXPECT_NEAR(first[0], 20, 1e-9);
    EXPECT_NEAR(first[1], 20, 1e-9);
    EXPECT_NEAR(first[2], 40.01, 1e-9);
    EXPECT_NEAR(first[3], 30.01, 1e-9);
    const std::vector<double> second = corners(1);
    EXPECT_NEAR(second[0], 50, 1e-9);
    EXPECT_NEAR(second[2], 60.01, 1e-9);
    const std::vector<double> third = corners(2);
    EXPECT_NEAR(third[0], 20, 1e-9);
    EXPECT_NEAR(third[1], 40, 1e-9);
    EXPECT_NEAR(third[2], 60.01, 1e-9);
}

}  // namespace
}  // namespace quillmark::drawing_export
