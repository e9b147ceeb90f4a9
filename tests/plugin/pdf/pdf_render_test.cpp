// Drawing-op pages rendered to PDF with the writer library and the fonts of the build, judged by
// outside programs: qpdf checks the file, pdffonts the embedded subsets, pdftotext the texts and
// pdftoppm the pixels of what was drawn (at 72 dpi, one pixel per point).
#include "plugin/pdf/pdf_render.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

#include "tests/plugin/pdf/pdf_test_support.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using pdftest::PageBuilder;
using pdftest::pagesOf;
using pdftest::Raster;
using pdftest::runTool;

// Colours are 0xAARRGGBB. They travel in the op list as doubles, which hold every 32-bit value
// exactly.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kBlack = 0xFF000000u;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Shared ground of the rendering tests. The writer library and the fonts are borrowed pointers,
// while the temporary folder belongs to one test and is deleted with it, so file names may repeat
// between tests.
class PdfRender : public ::testing::Test {
  protected:
    // A fatal assertion in SetUp keeps the test body from running, so the helpers can dereference
    // both pointers unchecked.
    void SetUp() override {
        api_ = pdftest::testWriterApi();
        fonts_ = pdftest::testFonts();
        ASSERT_NE(api_, nullptr) << "the writer library is built next to the plug-in";
        ASSERT_NE(fonts_, nullptr) << "the PDF fonts are laid out in bin/data";
        ASSERT_TRUE(dir_.isValid());
    }

    std::vector<uint8_t> render(const EncodableList& pages) {
        return renderPdfPagesWith(*api_, *fonts_, pages);
    }

    // Renders, writes the file and checks it with qpdf; returns its path.
    std::string renderToFile(const EncodableList& pages, const std::string& name = "out.pdf") {
        // The name is resolved inside the temporary folder; a second call with the same name
        // reuses the same path.
        const std::string path = dir_.filePath(QString::fromStdString(name)).toStdString();
        pdftest::writeBytes(path, render(pages));
        // Without qpdf the structural check is skipped and the file is still returned. With it,
        // the exit code must be 0, which also rules out warnings, since qpdf reports those with a
        // code of their own.
        if (pdftest::toolAvailable("qpdf")) {
            const pdftest::ToolRun check = runTool("qpdf", {"--check", path});
            EXPECT_EQ(check.exitCode, 0) << check.out;
        }
        return path;
    }

    // Gives the message of the exception, or a marker text that equals none of the expected
    // messages, so a call that wrongly succeeds shows up in the comparison.
    std::string failureOf(const EncodableList& pages) {
        try {
            render(pages);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "<no failure>";
    }

    // Pages count from 1. A failed rasterization is recorded and an empty raster returned, so the
    // test goes on to its own expectations.
    Raster raster(const std::string& path, int page = 1) {
        std::optional<Raster> r = pdftest::rasterizePage(path, page);
        EXPECT_TRUE(r.has_value()) << "pdftoppm could not render " << path;
        return r.value_or(Raster{});
    }

    // Returns the first tool that cannot be found, or an empty string when all are there. The
    // tests call it in an if with an initializer, so the name is at hand for the macro.
    static std::string missingTool(std::initializer_list<const char*> tools) {
        for (const char* tool : tools) {
            if (!pdftest::toolAvailable(tool)) return tool;
        }
        return {};
    }

    const PdfWriterApi* api_ = nullptr;
    const FontSet* fonts_ = nullptr;
    QTemporaryDir dir_;
};

TEST(PdfPageDimension, RoundsHalfUpToWholePointsOfAtLeastOne) {
    // Halves go up: 595.5 gives 596 but 595.4 gives 595. Whatever would end below one point, NaN
    // and negative sizes included, becomes 1.
    const std::vector<std::pair<double, float>> cases = {
        {595.5, 596}, {595.4, 595}, {595.2756, 595}, {841.8898, 842}, {0.2, 1},
        {0, 1},       {-40, 1},     {kNaN, 1},       {1e9, 1e9f}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(pageDimension(value), expected) << value;
    // Huge sizes are not clamped: 1e9 still passes, 1e12 and infinity throw.
    EXPECT_THROW(pageDimension(1e12), std::runtime_error);
    EXPECT_THROW(pageDimension(std::numeric_limits<double>::infinity()), std::runtime_error);
}

// Checks which index each message names. An unknown code is reported at its own position; a list
// that ends too early reports the first index past its end, so there length and index are equal.
TEST_F(PdfRender, FaultsInPagesAndOpsFailTheWholeCallWithTheirMessages) {
    struct Case {
        const char* what;
        std::vector<double> ops;
        std::string message;
    };
    // Some positions worked out. In the short stroke the count 4 sits at index 5 and intervals at
    // 6 and 7, so the read at 8 fails. The negative count is itself at index 9, and that is
    // reported rather than the stroke op at 4. 4294967297 is 2^32 + 1 and would turn into a save
    // if cut to 32 bits. Codes lose their fraction, so 2.9 acts as 2 and the second one has no
    // save left.
    const std::vector<Case> cases = {
        {"code 5", {1, 5}, "bad pdf op at 1"},
        {"code 18", {18}, "bad pdf op at 0"},
        {"code 0", {10, 0}, "bad pdf op at 1"},
        {"code -1", {1, 1, -1}, "bad pdf op at 2"},
        {"code NaN", {kNaN}, "bad pdf op at 0"},
        {"code beyond 32 bits", {4294967297.0}, "bad pdf op at 0"},
        {"code 31", {31, 0, 0, 0, 0, 0}, "bad pdf op at 0"},
        {"lineTo cut short", {12, 5}, "length=2; index=2"},
        {"drawText cut short", {20, 0, 1, 2}, "length=4; index=4"},
        {"stroke dashes cut short", {16, kBlack, 1, 0, 0, 4, 3, 3}, "length=8; index=8"},
        {"negative dash count", {10, 11, 0, 0, 16, kBlack, 1, 0, 0, -1}, "bad pdf op at 9"},
        {"restore first", {2}, "Underflow in restore - more restores than saves"},
        {"2.9 is a restore", {1, 2.9, 2.9}, "Underflow in restore - more restores than saves"},
        {"restore after balanced pair",
         {1, 2, 2},
         "Underflow in restore - more restores than saves"},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        page.ops = c.ops;
        // The fault is on the second page; the first one is fine and nothing is drawn at all.
        EXPECT_EQ(failureOf(pagesOf({PageBuilder().value(), page.value()})), c.message) << c.what;
    }
}

TEST_F(PdfRender, MalformedPagesFailWithTheirMessages) {
    // Builds the page map by hand, so that a key can be left out or given a value of the wrong
    // type.
    const auto pageWith = [](std::initializer_list<std::pair<const char*, EncodableValue>> pairs) {
        EncodableMap map;
        for (const auto& [key, value] : pairs) map[EncodableValue(key)] = value;
        return EncodableValue(map);
    };
    // A vector of doubles is the one accepted type for ops. Here it is empty, so the cases about w
    // and h cannot fail over it.
    const EncodableValue ops(std::vector<double>{});
    struct Case {
        const char* what;
        EncodableValue page;
        std::string messagePattern;
    };
    // The entries are patterns, since only part of the wording about numbers is pinned down. The
    // case without ops gives w as a 32-bit and h as a 64-bit integer and still gets as far as the
    // ops check, so both integer widths count as numbers.
    const std::vector<Case> cases = {
        {"a list", EncodableValue(EncodableList{}), "page: expected a map"},
        {"a string", EncodableValue("page"), "page: expected a map"},
        {"no w", pageWith({{"h", EncodableValue(10.0)}, {"ops", ops}}), "null.*number"},
        {"text h", pageWith({{"w", EncodableValue(10)}, {"h", EncodableValue("10")}, {"ops", ops}}),
         "null.*number"},
        {"no ops", pageWith({{"w", EncodableValue(10)}, {"h", EncodableValue(int64_t{10})}}),
         "\"ops\" must be a float64 list"},
        {"ops as a generic list",
         pageWith({{"w", EncodableValue(10)},
                   {"h", EncodableValue(10)},
                   {"ops", EncodableValue(EncodableList{EncodableValue(1.0)})}}),
         "\"ops\" must be a float64 list"},
        {"ops as float32",
         pageWith({{"w", EncodableValue(10)},
                   {"h", EncodableValue(10)},
                   {"ops", EncodableValue(std::vector<float>{1})}}),
         "\"ops\" must be a float64 list"},
    };
    // The search accepts the pattern anywhere in the message, and a call that does not fail yields
    // the marker text, which none of the patterns match.
    for (const Case& c : cases) {
        const std::string message = failureOf(pagesOf({c.page}));
        EXPECT_TRUE(std::regex_search(message, std::regex(c.messagePattern)))
            << c.what << ": " << message;
    }
}

TEST_F(PdfRender, PagesKeepTheirOrderAndRoundedSizes) {
    if (const std::string tool = missingTool({"pdfinfo"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder a;
    a.width = 595.2756;
    a.height = 841.8898;
    // 300.5 rounds up to 301, and 0.2 is raised to the smallest height of 1. Standing between two
    // equal pages, this one also shows that the order is kept.
    PageBuilder b;
    b.width = 300.5;
    b.height = 0.2;
    b.ops = {1, 1};  // saves left open end with the page
    const std::string path = renderToFile(pagesOf({a.value(), b.value(), a.value()}));
    // With a page range, pdfinfo prints one size line for each page instead of a single line for
    // the document.
    const std::string info = runTool("pdfinfo", {"-f", "1", "-l", "3", path}).out;
    const auto has = [&](const char* pattern) {
        return std::regex_search(info, std::regex(pattern));
    };
    EXPECT_TRUE(has("Pages:\\s+3\\n")) << info;
    EXPECT_TRUE(has("Page\\s+1 size:\\s+595 x 842 pts")) << info;
    EXPECT_TRUE(has("Page\\s+2 size:\\s+301 x 1 pts")) << info;
    EXPECT_TRUE(has("Page\\s+3 size:\\s+595 x 842 pts")) << info;
}

TEST_F(PdfRender, FillsStrokesAndFillRulesLandWhereDrawn) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    page.width = 300;
    page.height = 200;
    // Two squares in one path, both clockwise: non-zero fills the inner one, even-odd leaves
    // it as a hole.
    const auto twoSquares = [&](double x) {
        page.op({10, 11, x, 20, 12, x + 80, 20, 12, x + 80, 100, 12, x, 100, 15});
        page.op({11, x + 20, 40, 12, x + 60, 40, 12, x + 60, 80, 12, x + 20, 80, 15});
    };
    twoSquares(10);
    // The second argument picks the rule: 0 is non-zero winding, 1 is even-odd.
    page.fill(kRed, 0);
    twoSquares(110);
    page.fill(kRed, 1);
    twoSquares(210);
    page.fill(kRed, 1);
    page.op({10});  // a new path returns to non-zero winding, so this fills solid
    page.op({11, 210, 120, 12, 290, 120, 12, 290, 190, 12, 210, 190, 15,
             11, 230, 140, 12, 270, 140, 12, 270, 170, 12, 230, 170, 15});
    // 0xFF000000 is 4278190080 unsigned; less 2^32 that is -16777216, the value a signed 32-bit
    // colour has. Both forms must give the same black.
    page.op({17, -16777216.0, 0});  // the signed form of opaque black
    // A fill followed by a stroke of the same path: the stroke is drawn on the fill's outline.
    page.rect(10, 120, 90, 190).fill(kRed).op({16, kBlue, 6, 0, 0, 0});
    page.rect(110, 120, 190, 190).fill(0);  // colour 0 is transparent
    const Raster r = raster(renderToFile(pagesOf({page.value()})));
    ASSERT_EQ(r.width, 300);
    // The probes at y 60 lie in the inner squares, which span 30 to 70 and 130 to 170 across. The
    // one at (115, 25) lies in the ring of the second figure, proving that it was filled at all.
    EXPECT_TRUE(pdftest::isRed(r.at(50, 60))) << "non-zero fills the inner square";
    EXPECT_TRUE(pdftest::isWhite(r.at(150, 60))) << "even-odd leaves a hole";
    EXPECT_TRUE(pdftest::isRed(r.at(115, 25)));
    EXPECT_TRUE(pdftest::isDark(r.at(250, 155))) << "beginPath resets the fill rule";
    EXPECT_TRUE(pdftest::isBlue(r.at(10, 150))) << "stroke on the left edge";
    EXPECT_TRUE(pdftest::isRed(r.at(50, 150)));
    EXPECT_TRUE(pdftest::isWhite(r.at(100, 150)));
    // Every pixel of the rectangle is counted, as one that was drawn faintly would escape a single
    // probe.
    EXPECT_EQ(r.count(110, 120, 190, 190, pdftest::isWhite), 80 * 70);
}

TEST_F(PdfRender, DashesFollowTheirRules) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    struct Case {
        const char* what;
        std::vector<double> dash;  // n and the intervals
        bool gaps;
    };
    // An odd count loses its last interval, so 8, 8, 1 dashes as 8, 8. Unusable patterns fall back
    // to a solid line rather than to none. In the last case each 2e38 fits a float, but their sum
    // of 4e38 is above the largest float, about 3.4e38.
    const std::vector<Case> cases = {
        {"4, 2, 1 dashes 4, 2", {3, 8, 8, 1}, true},
        {"even count", {2, 8, 8}, true},
        {"no dashes", {0}, false},
        {"one interval is skipped", {1, 8}, false},
        {"all zero", {2, 0, 0}, false},
        {"a negative interval", {2, 8, -8}, false},
        {"an infinite interval", {2, 8, std::numeric_limits<double>::infinity()}, false},
        // Each interval is a float, their sum is not: no pattern, so not a line left undrawn.
        {"intervals whose sum overflows", {4, 0, 2e38, 2e38, 0}, false},
    };
    for (const Case& c : cases) {
        PageBuilder page;
        // The stroke op stops right before its dash count, so the case has to supply the count
        // together with the intervals.
        page.op({10, 11, 10, 50, 12, 190, 50, 16, kBlack, 6, 0, 0});
        page.ops.insert(page.ops.end(), c.dash.begin(), c.dash.end());
        // A one-interval list skips its number unread; a marker fill after it must still run.
        page.rect(0, 90, 10, 100).fill(kRed);
        const Raster r = raster(renderToFile(pagesOf({page.value()})));
        // The band lies inside the 6-point line, which covers y 47 to 53, and stays clear of its
        // ends. It holds 176 by 4 pixels, and an even 8, 8 pattern leaves about half of these 704
        // white, well above the limit of 100.
        const int ink = r.count(12, 48, 188, 52, pdftest::isDark);
        const int gap = r.count(12, 48, 188, 52, pdftest::isWhite);
        EXPECT_GT(ink, 100) << c.what;
        if (c.gaps) {
            EXPECT_GT(gap, 100) << c.what;
        } else {
            EXPECT_EQ(gap, 0) << c.what;
        }
        // If the lone interval were left unread and unskipped, its 8 would be taken for an op code
        // and the marker would not be drawn.
        EXPECT_TRUE(pdftest::isRed(r.at(5, 95))) << c.what;
    }
}

TEST_F(PdfRender, ClipsTransformsAndSavesNest) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    page.width = 200;
    page.height = 200;
    // The clip operands are left, top, right and bottom. The red rectangle covers the whole page,
    // so whatever is missing beyond 100 was cut by the clip.
    page.op({1, 4, 0, 0, 100, 100});  // save, clip to the top-left quarter
    page.rect(0, 0, 200, 200).fill(kRed);
    page.op({2});                                                // restore: the clip is gone
    // Each transform applies inside the one before it, so points are scaled first and then moved:
    // 10 becomes 2 * 10 + 100 = 120 and 40 becomes 180. In the other order 10 would land at 220,
    // off the page.
    page.op({1, 3, 1, 0, 0, 1, 100, 100, 3, 2, 0, 0, 2, 0, 0});  // translate, then scale 2
    page.rect(10, 10, 40, 40).fill(kBlue);                       // lands on 120..180
    page.op({2});
    page.op({1, 3, 0, 0, 0, 0, 0, 0});  // a singular transform draws nothing ...
    page.rect(0, 100, 100, 200).fill(kBlack);
    page.op({2});  // ... until it is restored
    // Drawn after the last restore, this corner mark shows that the singular matrix did not
    // outlive its save.
    page.rect(0, 190, 10, 200).fill(kBlack);
    const Raster r = raster(renderToFile(pagesOf({page.value()})));
    EXPECT_TRUE(pdftest::isRed(r.at(50, 50)));
    EXPECT_TRUE(pdftest::isWhite(r.at(150, 50))) << "outside the clip";
    EXPECT_TRUE(pdftest::isBlue(r.at(150, 150)));
    // Just outside the blue square, which begins at 120; a wrong scale or offset would show here.
    EXPECT_TRUE(pdftest::isWhite(r.at(115, 115)));
    EXPECT_TRUE(pdftest::isWhite(r.at(50, 150))) << "the singular transform drew";
    EXPECT_TRUE(pdftest::isDark(r.at(5, 195)));
}

TEST_F(PdfRender, LatinAndBengaliTextComesBackFromTheFile) {
    if (const std::string tool = missingTool({"pdftotext", "pdffonts"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    page.width = 400;
    page.height = 200;
    // Pre-base vowel signs and conjuncts: the glyphs stand in another order than the characters.
    page.text("জমির নকশা ক্ষেত্র কিছু", 20, 40, 18);
    // The arguments after the text are x, baseline y, size, colour and font number, where 1 is the
    // bold font.
    page.text("Plot 42, area 3.5", 20, 80, 14, kBlack, 1);
    page.text("মৌজা ১২৩", 20, 120, 14, kBlack, 2);  // symbols requested: falls back to regular
    const std::string path = renderToFile(pagesOf({page.value()}));

    const std::string text = runTool("pdftotext", {path, "-"}).out;
    EXPECT_NE(text.find("জমির নকশা ক্ষেত্র কিছু"), std::string::npos) << text;
    EXPECT_NE(text.find("Plot 42, area 3.5"), std::string::npos) << text;
    EXPECT_NE(text.find("মৌজা ১২৩"), std::string::npos) << text;

    const std::string fonts = runTool("pdffonts", {path}).out;
    // Every font is embedded as a subset (a "ABCDEF+" tag and yes in both columns).
    const std::regex line(R"(^(\S+)\s+.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+\s*$)");
    int embedded = 0;
    std::istringstream lines(fonts);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        // Lines that are not font rows are passed over, which is why at least one match is
        // demanded after the loop: otherwise a changed table layout would let the test pass
        // without checking anything.
        if (!std::regex_match(l, m, line)) continue;
        ++embedded;
        // A subset font has six capital letters and a plus sign before its name.
        EXPECT_TRUE(std::regex_match(m[1].str(), std::regex("[A-Z]{6}\\+.+"))) << l;
        EXPECT_EQ(m[2], "yes") << l;
        EXPECT_EQ(m[3], "yes") << l;
    }
    EXPECT_GT(embedded, 0) << fonts;
    EXPECT_NE(fonts.find("Bengali-Bold"), std::string::npos) << fonts;
    // The bold Latin letters, which the Bengali bold font lacks, come from a bold Latin face.
    EXPECT_NE(fonts.find("NotoSans-Bold"), std::string::npos) << fonts;
}

// Every shaped run copies back as its own characters: reph, ya-phala, reph with ya-phala, khanda
// ta, the nukta letters, vowel signs below the base and conjuncts, in both fonts and at sizes
// where a reader's word gaps would show. One run a line, so each line of pdftotext is one run,
// in each of its three reading modes; the page looks the same as one drawn without run texts.
TEST_F(PdfRender, BengaliRunsCopyBackAsTheirOwnText) {
    if (const std::string tool = missingTool({"pdftotext", "pdftoppm", "qpdf"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    const std::vector<std::string> corpus = {
        "রফিকুল্লাহ্",
        "ফুট",
        "কৃষ্ণ",
        "কর্ম",
        "বাক্য",
        "কার্য্য",
        "উৎপল",
        "বাড়ি",
        "আষাঢ়",
        "সময়",
        "শ্রী",
        "ক্ষেত্র",
        "স্বত্ব",
        "হিস্যা",
        "মুহূর্ত",
        "গৃহ",
        "রূপ",
        "শুক্রবার",
        "দাগ নং ১২৩ খতিয়ান ৪৫৬",
        "মোঃ রফিকুল ইসলাম, পিতা- মৃত আব্দুল্লাহ্",
        "সূর্য্য ও চন্দ্র",
        "জমির পরিমাণ ১২.৫ শতক",
        "কুতুবপুর মৌজা",
        "বুধবার দুপুর",
        "ত্রুটি",
        "দুর্গা",
        "কু",
        "Plot 42, area 3.5",
    };
    // A copy of the function table with one entry cleared makes the renderer take its path without
    // run texts. The shared table that other tests use stays as it is.
    PdfWriterApi plain = *api_;
    plain.sk_textblob_builder_alloc_run_text_pos = nullptr;
    for (const double size : {9.0, 14.0, 30.0}) {
        PageBuilder page;
        page.width = 600;
        // Each line gets 1.8 times the font size, 54 points at size 30, so neighbouring lines stay
        // apart and the page grows with the corpus.
        page.height = 40 + size * 1.8 * static_cast<double>(corpus.size());
        for (size_t i = 0; i < corpus.size(); ++i) {
            // Even entries are set in the regular font and odd ones in the bold font.
            page.text(corpus[i], 20, 30 + size * 1.8 * static_cast<double>(i), size, kBlack,
                      static_cast<int>(i % 2));
        }
        const std::string path = renderToFile(pagesOf({page.value()}));
        for (const char* mode : {"-layout", "-raw", "-nodiag"}) {
            std::vector<std::string> lines;
            std::istringstream in(runTool("pdftotext", {mode, path, "-"}).out);
            for (std::string l; std::getline(in, l);) {
                // Strips the indentation that -layout adds and the form feed that ends a page.
                // Lines with nothing else are dropped first, since taking a substring from npos
                // would throw.
                const auto from = l.find_first_not_of(" \f");
                if (from == std::string::npos) continue;
                lines.push_back(l.substr(from, l.find_last_not_of(" \f") + 1 - from));
            }
            // Comparing the whole list also catches runs that were split, merged or put in another
            // order.
            EXPECT_EQ(lines, corpus) << "at size " << size << " with " << mode;
        }
        // A separate file name, so that the file with run texts is still there to be rasterized
        // for the comparison.
        const std::string glyphsOnly = dir_.filePath("glyphs-only.pdf").toStdString();
        pdftest::writeBytes(glyphsOnly,
                            renderPdfPagesWith(plain, *fonts_, pagesOf({page.value()})));
        // The pixels must be identical, not merely close: the run texts are for copying and may
        // not move any glyph.
        EXPECT_EQ(raster(path).rgb, raster(glyphsOnly).rgb) << "at size " << size;
    }
}

TEST_F(PdfRender, ALibraryWithoutRunTextStillDrawsTheGlyphs) {
    if (const std::string tool = missingTool({"pdftotext", "pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    // Clearing this entry stands for a writer library that does not offer it, which must cost the
    // copied text of complex runs at most, never the drawing.
    PdfWriterApi plain = *api_;
    plain.sk_textblob_builder_alloc_run_text_pos = nullptr;
    PageBuilder page;
    page.text("নকশা 12", 20, 50, 30);
    const std::string path = dir_.filePath("plain.pdf").toStdString();
    pdftest::writeBytes(path, renderPdfPagesWith(plain, *fonts_, pagesOf({page.value()})));
    const Raster r = raster(path);
    EXPECT_GT(r.count(0, 0, r.width, r.height, pdftest::isDark), 100);
    // Characters that map one to one onto glyphs still come back through the fonts' own tables.
    EXPECT_NE(runTool("pdftotext", {path, "-"}).out.find("নকশা 12"), std::string::npos);
}

TEST_F(PdfRender, FontsTheWriterCannotLoadFailOnlyTheDocumentsThatUseThem) {
    // Three buffers of font size that hold no font. The set is built outside the try block, so the
    // bad bytes must not fail before a document asks for a font.
    const std::vector<uint8_t> notAFont(4096, 0x5A);
    const FontSet broken({notAFont, notAFont, notAFont});
    PageBuilder withText;
    withText.text("১২", 10, 50, 12);
    // Only a runtime_error with the exact text passes; any other exception leaves the block and
    // fails the test.
    try {
        renderPdfPagesWith(*api_, broken, pagesOf({withText.value()}));
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "PDF fonts unavailable");
    }
    // The counterpart: with the same broken fonts a page of shapes must still render, even though
    // it has a text op.
    PageBuilder shapes;
    shapes.rect(10, 10, 50, 50).fill(kRed);
    shapes.text("", 10, 50, 12);  // an empty text needs no font
    const std::vector<uint8_t> pdf = renderPdfPagesWith(*api_, broken, pagesOf({shapes.value()}));
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
}

TEST_F(PdfRender, OnlyTheFontsADocumentUsesAreEmbedded) {
    if (const std::string tool = missingTool({"pdffonts"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    // Bengali letters, a space and Bengali digits, all of which the regular font covers, so no
    // fallback face should be opened.
    page.text("জমি ১২", 10, 50, 12);
    const std::string fonts = runTool("pdffonts", {renderToFile(pagesOf({page.value()}))}).out;
    EXPECT_NE(fonts.find("NotoSansBengali-Regular"), std::string::npos) << fonts;
    // Looking for the bare word covers the Bengali and the Latin bold face at once.
    EXPECT_EQ(fonts.find("Bold"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find("Symbols"), std::string::npos) << fonts;

    // The subset is far smaller than the whole font.
    const std::vector<uint8_t> pdf = render(pagesOf({page.value()}));
    // The whole file, drawing and structure included, must stay below a quarter of the size of the
    // regular font alone, so embedding that font uncut would fail here.
    EXPECT_LT(pdf.size() * 4, fonts_->slot(kPdfFontRegular).bytes.size());
}

// A bold Latin title is embedded in a bold Latin face and reads back as itself; a regular
// Latin text of the same page never pulls that face in, and Bengali stays in its own fonts.
TEST_F(PdfRender, BoldLatinTextIsEmbeddedInABoldFace) {
    if (const std::string tool = missingTool({"pdftotext", "pdffonts"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    struct Case {
        int font;
        bool boldLatin;
    };
    // The same three texts are set once with each font number, so the two files differ only in the
    // fonts asked for.
    for (const Case c : {Case{kPdfFontBold, true}, Case{kPdfFontRegular, false}}) {
        PageBuilder page;
        page.width = 300;
        page.height = 120;
        // One text that mixes a Bengali digit with Latin letters, so it has to be split between
        // two faces and still read back as a single line.
        page.text("১. North plot", 20, 40, 13, kBlack, c.font);
        page.text("A", 20, 70, 12, kBlack, c.font);
        page.text("জমি ১২", 20, 100, 12, kBlack, c.font);
        const std::string path = renderToFile(pagesOf({page.value()}));
        const std::string fonts = runTool("pdffonts", {path}).out;
        EXPECT_EQ(fonts.find("NotoSans-Bold") != std::string::npos, c.boldLatin)
            << c.font << "\n" << fonts;
        // The flag serves for the Bengali faces too: a document set in bold holds the bold one and
        // not the regular one, and the other way round.
        EXPECT_EQ(fonts.find("NotoSansBengali-Bold") != std::string::npos, c.boldLatin)
            << c.font << "\n" << fonts;
        EXPECT_EQ(fonts.find("NotoSansBengali-Regular") != std::string::npos, !c.boldLatin)
            << c.font << "\n" << fonts;
        const std::string text = runTool("pdftotext", {path, "-"}).out;
        for (const char* wanted : {"১. North plot", "A", "জমি ১২"})
            EXPECT_NE(text.find(wanted), std::string::npos) << wanted << "\n" << text;
    }
}

TEST_F(PdfRender, OnlyTheRegularBoldAndSymbolsFontsCanBeAskedFor) {
    if (const std::string tool = missingTool({"pdffonts"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    // Digits are in the regular font and in the Latin fallback font: a font number past the
    // symbols font sets them in the regular font, never in the fallback.
    for (const int font : {3, 4, -1}) {
        PageBuilder page;
        page.text("12", 10, 50, 12, kBlack, font);
        const std::string fonts = runTool("pdffonts", {renderToFile(pagesOf({page.value()}))}).out;
        // Checking for the regular font first makes sure the digits were drawn; the two absences
        // would also hold for an empty page.
        EXPECT_NE(fonts.find("NotoSansBengali-Regular"), std::string::npos) << font << fonts;
        EXPECT_EQ(fonts.find("NotoSans-Regular"), std::string::npos) << font << fonts;
        EXPECT_EQ(fonts.find("NotoSans-Bold"), std::string::npos) << font << fonts;
    }
}

TEST_F(PdfRender, TextIndexesThatPointNowhereDrawNothingAndShiftNothing) {
    if (const std::string tool = missingTool({"pdftotext"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    // The first element is a number, so index 0 exists but leads to no text. The list is not
    // compacted: "Second" stays at index 1.
    page.strings = {EncodableValue(7), EncodableValue("Second"), EncodableValue("Third")};
    // The operands of code 20 are text index, x, y, size, colour, font, alignment, halo colour and
    // halo width.
    page.op({20, 0, 10, 30, 12, kBlack, 0, 0, 0, 0});   // not a string
    page.op({20, -1, 10, 30, 12, kBlack, 0, 0, 0, 0});  // negative
    page.op({20, 9, 10, 30, 12, kBlack, 0, 0, 0, 0});   // beyond the list
    page.op({20, 1, 10, 50, 12, kBlack, 7, 0, 0, 0});   // font 7 is the regular font
    page.op({20, 2, 10, 70, 12, kBlack, 2, 0, 0, 0});
    // The index is looked up in the page's own list, so 0 means "Fourth" here although the first
    // page has a number there.
    PageBuilder second;  // runs continue in order across pages
    second.strings = {EncodableValue("Fourth")};
    second.op({20, 0, 10, 30, 12, kBlack, 1, 0, 0, 0});
    const std::string path = renderToFile(pagesOf({page.value(), second.value()}));
    const std::string first = runTool("pdftotext", {"-f", "1", "-l", "1", path, "-"}).out;
    // White space is folded because the number of line ends and the closing form feed do not
    // matter. What remains shows that the three bad ops left neither text nor a gap in the order.
    EXPECT_EQ(std::regex_replace(first, std::regex("\\s+"), " "), "Second Third ");
    const std::string last = runTool("pdftotext", {"-f", "2", "-l", "2", path, "-"}).out;
    EXPECT_EQ(std::regex_replace(last, std::regex("\\s+"), " "), "Fourth ");
}

TEST_F(PdfRender, AlignmentPlacesTheRunAroundX) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    // Shaping the same text with the same font and size gives the advance the renderer should use,
    // so the expected edges need no fixed font measures.
    const ShapedText shaped = shapeText(*fonts_, "১২৩৪৫৬", kPdfFontRegular, 30);
    // An advance above 60 puts the starts of the three alignments more than 30 points apart, far
    // beyond the tolerance of 6 used below.
    ASSERT_GT(shaped.advance, 60);
    // 0 starts at x, 1 centres on it and 2 ends there. 5 is no known alignment and must act like
    // 0.
    for (int align : {0, 1, 2, 5}) {
        PageBuilder page;
        page.width = 400;
        page.height = 60;
        page.text("১২৩৪৫৬", 200, 45, 30, kBlack, 0, align);
        const Raster r = raster(renderToFile(pagesOf({page.value()})));
        // The bounds start crossed, so a page without ink leaves right below left and is caught
        // before the edges are compared.
        int left = r.width, right = -1;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                if (!pdftest::isWhite(r.at(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        ASSERT_GE(right, left) << "align " << align;
        // The ink lies within the run's advance, started where the alignment puts it.
        const double start = align == 1   ? 200 - shaped.advance / 2
                             : align == 2 ? 200 - shaped.advance
                                          : 200;
        // Ink seldom begins exactly where the advance does: the first and last glyph have space at
        // their sides and edges are smoothed. The 6 points allow for that.
        EXPECT_NEAR(left, start, 6) << "align " << align;
        EXPECT_NEAR(right, start + shaped.advance, 6) << "align " << align;
    }
}

TEST_F(PdfRender, AHaloIsAStrokeUnderTheText) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    struct Case {
        double width;
        bool halo;
    };
    // A width of zero, below zero or NaN turns the halo off although a halo colour is given.
    for (const Case& c : std::vector<Case>{{0, false}, {-3, false}, {kNaN, false}, {4, true}}) {
        PageBuilder page;
        page.text("১২৩", 20, 60, 40, kBlack, 0, 0, kRed, c.width);
        const Raster r = raster(renderToFile(pagesOf({page.value()})));
        // The limit of 50 pixels keeps a few smoothed edge pixels from deciding, and the
        // comparison with the flag checks presence and absence in one line.
        EXPECT_EQ(r.count(0, 0, r.width, r.height, pdftest::isRed) > 50, c.halo) << c.width;
        // Dark pixels must remain in each case: a stroke painted over the text instead of under it
        // would cover much of the glyphs.
        EXPECT_GT(r.count(0, 0, r.width, r.height, pdftest::isDark), 50) << c.width;
    }
}

TEST_F(PdfRender, ImagesAreDrawnWholeIntoTheirRectanglesAndKeptLossless) {
    if (const std::string tool = missingTool({"pdftoppm", "pdfimages"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    page.width = 300;
    page.height = 100;
    // 4 by 3 pixels stretched to 80 by 80 points: the image is fitted to the rectangle without
    // keeping its proportions.
    page.image(pdftest::solidPng(4, 3, kRed), 10, 10, 90, 90);
    page.image(pdftest::solidJpeg(16, 16, kBlue), 110, 10, 190, 90);
    // Bytes that no decoder accepts. The image is skipped and the page goes on, unlike an unknown
    // op code, which fails the whole call.
    page.image({'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, 200, 10, 290, 90);
    page.images.push_back(EncodableValue("not bytes"));
    // The three calls above took indexes 0 to 2, so the text value pushed by hand is number 3.
    page.op({30, 3, 200, 10, 290, 90});   // an element that is not a byte list
    page.op({30, 17, 200, 10, 290, 90});  // an index beyond the list
    page.op({30, -1, 200, 10, 290, 90});
    const std::string path = renderToFile(pagesOf({page.value()}));
    const Raster r = raster(path);
    // Counts from 2 points inside each edge, where scaling cannot blend with the page, so all 76
    // by 76 pixels have to be red.
    EXPECT_EQ(r.count(12, 12, 88, 88, pdftest::isRed), 76 * 76) << "the PNG fills its rectangle";
    EXPECT_TRUE(pdftest::isBlue(r.at(150, 50)));
    EXPECT_TRUE(pdftest::isWhite(r.at(100, 50)));
    EXPECT_EQ(r.count(200, 0, 300, 100, pdftest::isWhite), 100 * 100) << "skipped images";

    // Two images, both stored with Flate, none as JPEG.
    const std::string list = runTool("pdfimages", {"-list", path}).out;
    // The second picture came in as a JPEG. Storing it as one again would lose quality, so the
    // encoding column may not name that format.
    EXPECT_EQ(std::regex_search(list, std::regex("\\bjpeg\\b")), false) << list;
    std::istringstream lines(list);
    int images = 0;
    // Each row of type image adds one, as the comparison yields 0 or 1; the heading does not
    // contain the word between spaces.
    for (std::string l; std::getline(lines, l);) images += l.find(" image ") != std::string::npos;
    EXPECT_EQ(images, 2) << list;
}

TEST_F(PdfRender, AnEmptyOpListGivesAValidBlankPage) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    // A page with no ops still has to be emitted as a page, not dropped or refused.
    const std::vector<uint8_t> pdf = render(pagesOf({PageBuilder().value()}));
    ASSERT_GT(pdf.size(), 8u);
    EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
    const std::string path = renderToFile(pagesOf({PageBuilder().value()}));
    const Raster r = raster(path);
    // 200 is the width a PageBuilder starts with.
    EXPECT_EQ(r.width, 200);
    EXPECT_EQ(r.count(0, 0, r.width, r.height, pdftest::isWhite), r.width * r.height);
}

TEST_F(PdfRender, NonFiniteGeometryDrawsNothingAndSpoilsNothingElse) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    const double inf = std::numeric_limits<double>::infinity();
    PageBuilder page;
    // One bad coordinate spoils the whole path, so even its finite points give no fill.
    page.op({10, 11, 0, 0, 12, kNaN, 50, 12, 50, 50, 17, kBlack, 0});
    // The save before it matters: this clip hides all that follows until the restore, and without
    // the pair the red rectangle would vanish as well.
    page.op({1, 4, kNaN, 0, 50, 50});  // a clip without a place clips everything
    page.rect(0, 0, 200, 100).fill(kBlack);
    page.op({2});
    // Three texts without a usable place or size: x at infinity, size zero and size below zero.
    page.text("১২", inf, 40, 20);
    page.text("১২", 10, 40, 0);
    page.text("১২", 10, 40, -5);
    // 0xC3 opens a two-byte character, but the bracket after it cannot continue one. The text
    // stands right of x 150, outside the area that has to stay white.
    page.text("\xC3(", 155, 30, 14);  // malformed UTF-8 is drawn, not refused
    page.rect(150, 50, 200, 100).fill(kRed);
    const Raster r = raster(renderToFile(pagesOf({page.value()})));
    // All the geometry with bad values would fall in this left part, so not one pixel of it may be
    // coloured.
    EXPECT_EQ(r.count(0, 0, 150, 100, pdftest::isWhite), 150 * 100);
    EXPECT_GT(r.count(150, 0, 200, 45, pdftest::isDark), 5);
    EXPECT_TRUE(pdftest::isRed(r.at(175, 75)));
}

TEST_F(PdfRender, ExtremeScalesDrawNothingAndSpoilNothingElse) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    page.op({1, 3, 1e30, 0, 0, 1e30, 0, 0});
    page.text("১২", 0, 0, 12);  // glyphs far larger than any page
    page.op({2});
    page.text("১২", 10, 40, 1e9);
    page.op({1});
    // Five such scales multiply to 1e-150, which a float can only hold as zero. One save precedes
    // them, so one restore undoes all five.
    for (int i = 0; i < 5; ++i) page.op({3, 1e-30, 0, 0, 1e-30, 0, 0});
    page.image(pdftest::solidPng(2, 2, kBlue), 0, 0, 1e-30f, 1e-30f);  // scaled to nothing
    // An ordinary text under the vanished scale, which must neither show nor fail the page.
    page.text("১২", 10, 40, 12);
    page.op({2});
    page.rect(150, 50, 200, 100).fill(kRed);
    const Raster r = raster(renderToFile(pagesOf({page.value()})));
    // Everything before the red rectangle would touch this area if it were drawn.
    EXPECT_EQ(r.count(0, 0, 150, 100, pdftest::isWhite), 150 * 100);
    EXPECT_TRUE(pdftest::isRed(r.at(175, 75)));
}

TEST_F(PdfRender, EnormousGeometryNeitherExhaustsMemoryNorStraysOntoThePage) {
    if (const std::string tool = missingTool({"pdftoppm"}); !tool.empty())
        QM_OUTSIDE_TOOL_MISSING(tool);
    PageBuilder page;
    // A dash a thousandth of a point fine along a line seven million points long: drawn solid.
    page.op({10, 11, 0, 20, 12, 7e6, 20, 16, kBlack, 4, 0, 0, 2, 1e-3, 1e-3});
    // A path reaching past the coordinates the page can hold draws nothing at all.
    page.op({10, 11, 10, 60, 12, 1e30, 60, 12, 10, 61, 15, 16, kBlue, 4, 0, 0, 0});
    page.text("১২", 1e12, 40, 12);
    // The rectangle starts at the page corner and would cover the whole page in blue, were it cut
    // to the page instead of skipped.
    page.image(pdftest::solidPng(2, 2, kBlue), 0, 0, 1e12, 1e12);
    page.rect(150, 70, 200, 100).fill(kRed);
    const Raster r = raster(renderToFile(pagesOf({page.value()})));
    // The stroke is 4 wide around y 20, so these two rows lie well inside it and must be dark over
    // the full width.
    EXPECT_EQ(r.count(0, 19, 200, 21, pdftest::isDark), 200 * 2) << "the dashed line is solid";
    // Covers the heights of the oversized path and of the far-off text, and would show the blue of
    // the image too.
    EXPECT_EQ(r.count(0, 40, 200, 70, pdftest::isWhite), 200 * 30);
    EXPECT_TRUE(pdftest::isRed(r.at(175, 85)));
}

TEST_F(PdfRender, ArbitraryOpListsGiveAFileOrAKnownFailure) {
    // Seeded, so a failure repeats. Ops come whole with their operand counts, with operands of
    // any value; now and then a list is cut short or gets an unknown code or a stray restore.
    std::mt19937 random(20261217);
    // Pairs of code and operand count. The 5 of the stroke is only its fixed part; its dash list
    // depends on the count and is built separately below.
    const std::vector<std::pair<double, int>> ops = {{1, 0},  {2, 0},  {3, 6},  {4, 4},  {10, 0},
                                                     {11, 2}, {12, 2}, {13, 4}, {14, 6}, {15, 0},
                                                     {16, 5}, {17, 2}, {20, 9}, {30, 5}};
    // NaN, infinity, both ends of the 32-bit colour range, values beyond a float and scales close
    // to nothing. They hit the places where a number is narrowed, divided by or used as an index.
    const std::vector<double> odd = {kNaN,
                                     std::numeric_limits<double>::infinity(),
                                     -1e300,
                                     1e300,
                                     -0.0,
                                     4294967295.0,
                                     2147483648.0,
                                     -3,
                                     0.5,
                                     1,
                                     2,
                                     1e30,
                                     1e-30,
                                     1e-9};
    // The failures a damaged op list may cause. Any other text, for instance one from the fonts or
    // the writer, counts as an error.
    const std::regex known(
        "bad pdf op at \\d+|length=\\d+; index=\\d+|"
        "Underflow in restore - more restores than saves");
    const auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    int files = 0;
    int failures = 0;
    for (int round = 0; round < 300; ++round) {
        PageBuilder page;
        // One mixed Bengali and Latin text and one that breaks off inside a character; likewise
        // one whole image and one with only the start of a signature.
        page.strings = {EncodableValue("১২ ab"), EncodableValue("\xE0\xA6")};
        page.images = {EncodableValue(pdftest::solidPng(2, 2, kBlue)),
                       EncodableValue(std::vector<uint8_t>{0x89, 'P', 'N', 'G'})};
        int depth = 0;
        const int count = std::uniform_int_distribution<int>(0, 30)(random);
        for (int i = 0; i < count; ++i) {
            auto [code, operands] = ops[random() % ops.size()];
            // With no save open a restore becomes a save in most cases. Left as they are, stray
            // restores would end nearly all rounds early and little would be drawn.
            if (code == 2 && depth == 0 && !chance(5)) code = 1;
            depth += code == 1 ? 1 : code == 2 ? -1 : 0;
            page.ops.push_back(code);
            // The count is chosen here and not at random like other operands, because a count that
            // does not match the intervals would make the reader take operands for codes.
            if (code == 16) {  // dash count and its intervals
                const int n = std::uniform_int_distribution<int>(0, 4)(random);
                page.ops.insert(page.ops.end(), {0xFF000000, 2, 1, 1, static_cast<double>(n)});
                // The fixed part is already written, so the loop below only has to add the
                // intervals.
                operands = n;
            }
            // About one operand in ten is an odd value; the rest range from a little off the page
            // to a little beyond its width. Text and image indexes use the same range and so
            // mostly point past their short lists.
            for (int k = 0; k < operands; ++k) {
                page.ops.push_back(chance(10)
                                       ? odd[random() % odd.size()]
                                       : std::uniform_real_distribution<double>(-2, 220)(random));
            }
        }
        // The ops so far are complete, so this value is read as a code and has to be refused.
        if (chance(5)) page.ops.push_back(chance(50) ? 21 : kNaN);
        // Dropping the last number cuts an op short if it had operands. If it was a code by itself
        // the list stays well formed, so such a round may still give a file.
        if (chance(5) && !page.ops.empty()) page.ops.pop_back();
        try {
            const std::vector<uint8_t> pdf = render(pagesOf({page.value()}));
            ASSERT_GT(pdf.size(), 5u);
            EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-") << "round " << round;
            ++files;
        } catch (const std::runtime_error& e) {
            // The whole message must match, and the op list is printed because a failing round
            // cannot be rebuilt from its number alone. Exceptions of other kinds are not caught
            // and end the test.
            EXPECT_TRUE(std::regex_match(e.what(), known))
                << "round " << round << ": " << e.what() << ::testing::PrintToString(page.ops);
            ++failures;
        }
    }
    // Of 300 rounds more than half must give a file and a few must fail. Without these limits a
    // change to the odds could leave one side untested while the test still passes.
    EXPECT_GT(files, 150) << "the drawing side went mostly untried";
    EXPECT_GT(failures, 5) << "the faults went untried";
}

TEST_F(PdfRender, FilesAreWrittenThroughATemporaryFile) {
    const std::vector<uint8_t> bytes = render(pagesOf({PageBuilder().value()}));
    // Missing folders are made.
    const std::string nested = dir_.filePath("a/b/c/out.pdf").toStdString();
    // None of the three folders exists yet. The data goes to the target name with ".tmp" added and
    // is then moved, so no such file may be left.
    writeFileViaTemp(nested, bytes);
    EXPECT_EQ(pdftest::readBytes(nested), bytes);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(nested + ".tmp")));
    // An existing file is replaced whole.
    writeFileViaTemp(nested, {'x'});
    // The new content is a single byte, so any remainder of the longer old file would show.
    EXPECT_EQ(pdftest::readBytes(nested), std::vector<uint8_t>{'x'});

    // A parent that is a file: the temporary file cannot be made.
    const std::string blocker = dir_.filePath("blocker").toStdString();
    pdftest::writeBytes(blocker, {'b'});
    // Uses a plain file as if it were a folder. On Linux that is error 20, and the message names
    // the temporary path because opening it is the step that fails.
    const std::string underFile = blocker + "/out.pdf";
    try {
        writeFileViaTemp(underFile, bytes);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), underFile + ".tmp: open failed (error 20)");
    }
    // A target that is a folder: the move fails, the temporary file goes, the folder stays.
    const std::string folder = dir_.filePath("folder").toStdString();
    // The folder gets a child, so a replacement by the file would destroy something.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/inside")));
    try {
        writeFileViaTemp(folder, bytes);
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        // Writing the temporary file succeeds and only the move onto the folder fails, with error
        // 21 on Linux. That is why the message names the target here.
        EXPECT_EQ(std::string(e.what()), folder + ": write failed (error 21)");
    }
    EXPECT_TRUE(QFileInfo(QString::fromStdString(folder)).isDir());
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + ".tmp")));
    // A link planted where the temporary file goes is replaced, never written through.
    const std::string victim = dir_.filePath("victim").toStdString();
    pdftest::writeBytes(victim, {'v'});
    const std::string target = dir_.filePath("target.pdf").toStdString();
    // Creates a link named like the temporary file that leads to the victim. Opening it plainly
    // for writing would empty the victim and fill it with the PDF.
    ASSERT_TRUE(
        QFile::link(QString::fromStdString(victim), QString::fromStdString(target + ".tmp")));
    writeFileViaTemp(target, bytes);
    // The victim keeps its one byte and the target has the full content, so the link was removed
    // rather than followed.
    EXPECT_EQ(pdftest::readBytes(victim), std::vector<uint8_t>{'v'});
    EXPECT_EQ(pdftest::readBytes(target), bytes);
}

TEST_F(PdfRender, OnlyACompleteLibraryIsBound) {
    // One table is used for all three attempts, so the last one also shows that a failed load does
    // not stand in the way of a later one.
    PdfWriterApi api;
    EXPECT_FALSE(loadPdfWriterLibrary(pdftest::binFolder() + "no-such-library.so", api));
    // A real library without the entry points.
    EXPECT_FALSE(loadPdfWriterLibrary("libz.so.1", api));
    // A refused library leaves this entry null, so a caller cannot mistake the table for a bound
    // one.
    EXPECT_EQ(api.sk_document_create_pdf_from_stream_with_metadata, nullptr);
    // Pins the number of entry points that a library has to offer; adding or removing one means
    // changing this number too.
    EXPECT_EQ(pdfWriterEntryCount(), 62);
    EXPECT_TRUE(loadPdfWriterLibrary(pdftest::binFolder() + kPdfWriterLibraryFile, api));
    // Checks an entry other than the one above, to show that the successful load filled the table.
    EXPECT_NE(api.sk_image_unref, nullptr);
}

}  // namespace
}  // namespace quillmark
