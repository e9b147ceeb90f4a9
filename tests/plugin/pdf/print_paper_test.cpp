// The printer-free arithmetic of printing: requested sheets, paper matching against scripted
// drivers, page sequences, print order, placement on the sheet and the ink comparison.
#include "plugin/pdf/print_paper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "plugin/pdf/print_ink.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;

// ---- Requested sheet ----

struct SheetCase {
    const char* name;
    std::optional<std::string> paper;
    std::optional<double> widthMm;
    std::optional<double> heightMm;
    bool landscape;
    // Expected size in tenths of a millimetre: 210.0 mm comes out as 2100. A named A3 gives 2969 x
    // 4201, not 2970 x 4200, so a row shows whether the name or the millimetres decided the sheet.
    int32_t width;
    int32_t height;
};

// Both millimetre sides must be finite and above zero to be used; otherwise the pair is dropped
// and the name decides. Unknown names and no name at all give A4. Each side is capped at 32767, so
// 3277.0 mm (32770 tenths) saturates while 3276.0 mm gives 32760. Landscape only puts the longer
// side across, so a sheet that is already wide or square is left alone.
TEST(PrintSheetSize, NamedAndMillimetreSheets) {
    const double inf = std::numeric_limits<double>::infinity();
    const SheetCase cases[] = {
        {"A3", "A3", {}, {}, false, 2969, 4201},
        {"A3 landscape", "A3", {}, {}, true, 4201, 2969},
        {"A1", "A1", {}, {}, false, 5941, 8410},
        {"A2", "A2", {}, {}, false, 4201, 5941},
        {"Legal", "Legal", {}, {}, false, 2159, 3556},
        {"Letter", "Letter", {}, {}, false, 2159, 2794},
        {"A5 is A4", "A5", {}, {}, false, 2101, 2969},
        {"A0 is A4", "A0", {}, {}, false, 2101, 2969},
        {"case matters", "a3", {}, {}, false, 2101, 2969},
        {"no paper", {}, {}, {}, false, 2101, 2969},
        {"millimetres win", "A3", 210.0, 297.0, false, 2100, 2970},
        {"width zero ignored", "A3", 0.0, 297.0, false, 2969, 4201},
        {"negative ignored", "A3", -5.0, 297.0, false, 2969, 4201},
        {"infinite ignored", "A3", inf, 297.0, false, 2969, 4201},
        {"NaN ignored", "A3", 210.0, std::nan(""), false, 2969, 4201},
        {"one missing ignored", "A3", 210.0, {}, false, 2969, 4201},
        {"saturates", {}, 3277.0, 5000.0, false, 32767, 32767},
        {"just below saturation", {}, 3276.0, 100.0, false, 32760, 1000},
        {"square stays", {}, 500.0, 500.0, true, 5000, 5000},
        {"landscape of wide stays", {}, 400.0, 300.0, true, 4000, 3000},
        {"landscape turns tall", {}, 300.0, 400.0, true, 4000, 3000},
    };
    for (const SheetCase& c : cases) {
        const SheetSize sheet = printSheetSize(c.paper, c.widthMm, c.heightMm, c.landscape);
        EXPECT_EQ(sheet.error, "") << c.name;
        EXPECT_EQ(sheet.width, c.width) << c.name;
        EXPECT_EQ(sheet.height, c.height) << c.name;
    }
}

// The limit shows that sides are cut down to whole mils, not rounded: 0.02 mm is about 0.79 mil
// and fails as zero, while 0.03 mm is about 1.18 mil and passes. Unlike a zero or negative width,
// which falls back to the named paper, such a tiny positive size is reported as an error.
TEST(PrintSheetSize, MillimetresBelowOneMilFail) {
    EXPECT_EQ(printSheetSize({}, 0.01, 100.0, false).error,
              "widthMils cannot be less than or equal to zero.");
    EXPECT_EQ(printSheetSize({}, 100.0, 0.02, false).error,
              "heightMils cannot be less than or equal to zero.");
    // The width is checked first.
    EXPECT_EQ(printSheetSize({}, 0.01, 0.01, false).error,
              "widthMils cannot be less than or equal to zero.");
    EXPECT_EQ(printSheetSize({}, 0.03, 100.0, false).error, "");
}

// ---- Paper matching against a scripted driver ----

class FakeDriver : public PrinterDriver {
  public:
    // The first entry doubles as the driver's default paper, so the order of this list matters to
    // the tests.
    std::vector<PrinterPaper> papers;
    bool color = false;
    bool refuse = false;
    // Honoured user sizes come back as asked; others as the driver's default paper.
    bool customSizes = false;
    int32_t customError = 0;  // added to both sides of an honoured user size
    int calls = 0;

    // With no input this returns the default mode, set to the first listed paper. With input it
    // echoes the mode back, as a driver does when it validates one. The default mode leaves out
    // the colour and scale bits, so a test that finds them in a result knows prepareDevmode set
    // them.
    std::optional<DevMode> documentProperties(const DevMode* input) override {
        ++calls;
        if (refuse) return std::nullopt;
        DevMode mode;
        mode.fields = kDmOrientation | kDmPaperSize | kDmCopies;
        mode.paperSize = papers.empty() ? 0 : papers.front().id;
        mode.copies = 1;
        if (input != nullptr) {
            mode = *input;
            // A refused user size is not an error: the mode comes back with another paper id, and
            // the caller has to notice that. With A4 listed first, a request for kPaperUser
            // returns with paper 9.
            if (mode.paperSize == kPaperUser && !customSizes) {
                mode.paperSize = papers.empty() ? 0 : papers.front().id;
            }
        }
        return mode;
    }
    bool colorDevice() override { return color; }
    std::vector<PrinterPaper> listedPapers() override { return papers; }
    // Reports the sheet as it would lie in the printer, which may differ from what the mode asked
    // for. An id that is not listed yields 0 x 0.
    std::optional<std::pair<int32_t, int32_t>> physicalSheet(const DevMode& mode) override {
        int32_t w = 0;
        int32_t h = 0;
        if (mode.paperSize == kPaperUser) {
            w = mode.paperWidth + customError;
            h = mode.paperLength + customError;
        } else {
            for (const PrinterPaper& paper : papers) {
                if (paper.id == mode.paperSize) {
                    w = paper.width;
                    h = paper.height;
                }
            }
        }
        // Papers and user sizes are stored upright, so the turn is applied last. A user size of
        // 3000 x 4000 in landscape becomes 4000 x 3000.
        if (mode.orientation == kOrientLandscape) std::swap(w, h);
        return std::make_pair(w, h);
    }
};

// Builds both strings from the id, so a paperKey of "p9" in a result can be traced to paper 9.
PrinterPaper paper(int32_t id, int32_t width, int32_t height) {
    return PrinterPaper{id, width, height, "p" + std::to_string(id), "Paper " + std::to_string(id)};
}

const PrinterPaper kA4 = paper(9, 2100, 2970);
const PrinterPaper kA3 = paper(8, 2970, 4200);
const PrinterPaper kA1 = paper(300, 5940, 8410);
const PrinterPaper kA0 = paper(301, 8410, 11890);
const PrinterPaper kLetter = paper(1, 2159, 2794);

struct MatchCase {
    const char* name;
    std::vector<PrinterPaper> papers;
    bool customSizes;
    int32_t width;
    int32_t height;
    // How the paper was found: "form" for a listed paper within 1 mm, "custom" for an honoured
    // user size, "fit" for a larger standard paper, "none" if nothing serves.
    std::string match;
    // For "none" this is the driver's default, the first paper in the row.
    int32_t paperSize;
};

// The rows follow the order of preference: form, custom, fit, none. At 2111 wide the sheet is 11
// tenths from A4, over the limit of 10, so A3 is taken as a fit. In the closer-form row, paper 21
// is off by 2 and 3 against 4 and 4 for paper 20. A0 is listed before A1 in the fit row, which
// proves that size and not list order picks A1.
TEST(PrepareDevmode, MatchTable) {
    const MatchCase cases[] = {
        {"exact form", {kLetter, kA4, kA3}, false, 2100, 2970, "form", 9},
        {"form within 1 mm", {kLetter, kA4, kA3}, false, 2105, 2975, "form", 9},
        {"1.1 mm off is no form, fits A3", {kLetter, kA4, kA3}, false, 2111, 2970, "fit", 8},
        {"closer form wins",
         {paper(20, 2104, 2974), paper(21, 2102, 2973)},
         false,
         2100,
         2970,
         "form",
         21},
        {"tie goes to the first",
         {paper(20, 2102, 2972), paper(21, 2098, 2968)},
         false,
         2100,
         2970,
         "form",
         20},
        {"landscape sheet takes portrait form", {kA4, kA3}, false, 2970, 2100, "form", 9},
        {"custom honoured", {kA4, kA3}, true, 3000, 4000, "custom", kPaperUser},
        {"nothing holds it", {kA4, kA3}, false, 5000, 7000, "none", 9},
        {"smallest standard that holds it", {kA4, kA3, kA0, kA1}, false, 5000, 7000, "fit", 300},
        {"non-standard paper never fits",
         {kA4, paper(40, 6000, 9000)},
         false,
         5000,
         7000,
         "none",
         9},
    };
    for (const MatchCase& c : cases) {
        FakeDriver driver;
        driver.papers = c.papers;
        driver.customSizes = c.customSizes;
        const DevmodePrefill prefill = prepareDevmode(&driver, c.width, c.height, nullptr);
        ASSERT_TRUE(prefill.present) << c.name;
        ASSERT_TRUE(prefill.devmode.has_value()) << c.name;
        EXPECT_EQ(prefill.match, c.match) << c.name;
        EXPECT_EQ(prefill.devmode->paperSize, c.paperSize) << c.name;
        // The matched form is upright, so a wide sheet such as 2970 x 2100 keeps paper 9 and is
        // expressed through the orientation alone.
        EXPECT_EQ(prefill.devmode->orientation,
                  c.width > c.height ? kOrientLandscape : kOrientPortrait)
            << c.name;
        EXPECT_EQ(prefill.devmode->scale, 100) << c.name;
        EXPECT_TRUE(prefill.devmode->fields & kDmOrientation) << c.name;
        EXPECT_TRUE(prefill.devmode->fields & kDmScale) << c.name;
    }
}

// The base mode asks for a 1000 x 1000 user size and lacks the paper size bit. On Windows the
// width and length fields override the paper size, so leaving their bits set would undo the match
// with A4.
TEST(PrepareDevmode, FormDropsUserSizeFields) {
    FakeDriver driver;
    driver.papers = {kA4};
    DevMode base;
    base.fields = kDmPaperWidth | kDmPaperLength | kDmFormName | kDmCopies;
    base.paperSize = kPaperUser;
    base.paperWidth = 1000;
    base.paperLength = 1000;
    const DevmodePrefill prefill = prepareDevmode(&driver, 2100, 2970, &base);
    ASSERT_TRUE(prefill.present);
    EXPECT_EQ(prefill.match, "form");
    EXPECT_EQ(prefill.devmode->paperSize, 9);
    EXPECT_EQ(prefill.devmode->paperKey, "p9");
    EXPECT_TRUE(prefill.devmode->fields & kDmPaperSize);
    // The masked value is zero only if all three bits are clear.
    EXPECT_FALSE(prefill.devmode->fields & (kDmPaperWidth | kDmPaperLength | kDmFormName));
}

// The requested 4000 x 3000 sheet is stored as width 3000 and length 4000 plus landscape. Storing
// it as asked and also setting landscape would turn it twice, and physicalSheet would report 3000
// x 4000.
TEST(PrepareDevmode, CustomSizeCarriesShortAndLongSides) {
    FakeDriver driver;
    driver.papers = {kA4};
    driver.customSizes = true;
    const DevmodePrefill prefill = prepareDevmode(&driver, 4000, 3000, nullptr);
    ASSERT_TRUE(prefill.present);
    EXPECT_EQ(prefill.match, "custom");
    EXPECT_EQ(prefill.devmode->paperWidth, 3000);
    EXPECT_EQ(prefill.devmode->paperLength, 4000);
    EXPECT_EQ(prefill.devmode->orientation, kOrientLandscape);
    EXPECT_TRUE(prefill.devmode->fields & kDmPaperWidth);
    EXPECT_TRUE(prefill.devmode->fields & kDmPaperLength);
    EXPECT_FALSE(prefill.devmode->fields & kDmFormName);
}

TEST(PrepareDevmode, CustomSizeOffByMoreThanOneMillimetreIsNotTaken) {
    FakeDriver driver;
    driver.papers = {kA4, kA3};
    driver.customSizes = true;
    driver.customError = 10;
    // The sheet reported is 2510 x 3510, exactly 1 mm over on both sides, which still counts. One
    // tenth more and the custom size is given up; A4 is too small for 2500 x 3500, so A3 is the
    // fit.
    EXPECT_EQ(prepareDevmode(&driver, 2500, 3500, nullptr).match, "custom");
    driver.customError = 11;
    const DevmodePrefill prefill = prepareDevmode(&driver, 2500, 3500, nullptr);
    EXPECT_EQ(prefill.match, "fit");
    EXPECT_EQ(prefill.devmode->paperSize, 8);
}

TEST(PrepareDevmode, ColourOnlyOnColourDevices) {
    FakeDriver driver;
    driver.papers = {kA4};
    DevmodePrefill prefill = prepareDevmode(&driver, 2100, 2970, nullptr);
    EXPECT_FALSE(prefill.devmode->fields & kDmColor);
    driver.color = true;
    prefill = prepareDevmode(&driver, 2100, 2970, nullptr);
    EXPECT_TRUE(prefill.devmode->fields & kDmColor);
    EXPECT_EQ(prefill.devmode->color, kColorColor);
}

// A null driver is a valid argument and gives the same answer as a driver that returns no mode.
// Callers must check present before they read devmode.
TEST(PrepareDevmode, NoDriverOrRefusedModeIsNotPresent) {
    EXPECT_FALSE(prepareDevmode(nullptr, 2100, 2970, nullptr).present);
    FakeDriver driver;
    driver.papers = {kA4};
    driver.refuse = true;
    const DevmodePrefill prefill = prepareDevmode(&driver, 2100, 2970, nullptr);
    EXPECT_FALSE(prefill.present);
    EXPECT_FALSE(prefill.devmode.has_value());
}

// Dropped are the user size id, a paper with a zero side and one wider than it is long. The square
// paper 52 stays, and the driver's order is kept.
TEST(PrinterPaperSizes, KeepsOnlyUsablePortraitPapers) {
    FakeDriver driver;
    driver.papers = {kA4, paper(kPaperUser, 1000, 2000), paper(50, 0, 100), paper(51, 3000, 2000),
                     kA3, paper(52, 2000, 2000)};
    std::vector<int32_t> ids;
    for (const PrinterPaper& p : printerPaperSizes(driver)) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<int32_t>{9, 8, 52}));
}

// Scale and paperWidth are not assigned here, so the 100 and 0 expected below are defaults. No
// mode gives a null value rather than an empty map.
TEST(DevmodeReport, EightFieldsOrNull) {
    EXPECT_TRUE(devmodeReport(std::nullopt).isNull());
    DevMode mode;
    mode.paperSize = 9;
    mode.formName = "A4";
    mode.orientation = kOrientLandscape;
    mode.copies = 3;
    mode.color = kColorColor;
    const EncodableValue report = devmodeReport(mode);
    const auto& entries = report.as<embedding::EncodableMap>();
    EXPECT_EQ(entries.size(), 8u);
    EXPECT_EQ(*embedding::findStringKey(report, "paperSize"), EncodableValue(9));
    EXPECT_EQ(*embedding::findStringKey(report, "formName"), EncodableValue("A4"));
    EXPECT_EQ(*embedding::findStringKey(report, "orientation"), EncodableValue(2));
    EXPECT_EQ(*embedding::findStringKey(report, "copies"), EncodableValue(3));
    EXPECT_EQ(*embedding::findStringKey(report, "scale"), EncodableValue(100));
    EXPECT_EQ(*embedding::findStringKey(report, "color"), EncodableValue(2));
    EXPECT_EQ(*embedding::findStringKey(report, "paperWidth"), EncodableValue(0));
}

// ---- Pages, copies, placement ----

TEST(ExpandPageRanges, ReadsRangesForwardsAndDropsOutsidePages) {
    // Ranges count pages from 1 and the result counts from 0. The reversed 5 to 3 is read as 3 to
    // 5 and cut at page 4, giving 2 and 3; page 2 then adds 1. The order of the ranges is kept,
    // not sorted.
    EXPECT_EQ(expandPageRanges({{5, 3}, {2, 2}}, 4), (std::vector<int32_t>{2, 3, 1}));
    // Ranges that miss the document select nothing, whereas an empty list, as in the next case,
    // selects every page.
    EXPECT_EQ(expandPageRanges({{7, 9}}, 4), (std::vector<int32_t>{}));
    EXPECT_EQ(expandPageRanges({}, 3), (std::vector<int32_t>{0, 1, 2}));
    // Overlapping ranges are not merged, so page 1 is printed twice.
    EXPECT_EQ(expandPageRanges({{-3, 1}, {1, 1}}, 2), (std::vector<int32_t>{0, 0}));
    // The bounds must be clipped before any loop over them: walking the full range would take over
    // four billion steps.
    EXPECT_EQ(expandPageRanges(
                  {{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()}}, 2),
              (std::vector<int32_t>{0, 1}));
}

TEST(PrintOrder, CollatedRepeatsTheSequenceElseEachPage) {
    EXPECT_EQ(printOrder({0, 1, 2}, 2, true), (std::vector<int32_t>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(printOrder({0, 1, 2}, 2, false), (std::vector<int32_t>{0, 0, 1, 1, 2, 2}));
    EXPECT_EQ(printOrder({4, 2}, 1, false), (std::vector<int32_t>{4, 2}));
    // Zero copies still print the sequence once.
    EXPECT_EQ(printOrder({4, 2}, 0, true), (std::vector<int32_t>{4, 2}));
}

TEST(PlacePage, HundredPercentCentredOnTheSheet) {
    // A4 on a 600 dpi printer whose sheet is 4960 x 7016 pixels.
    PagePlacement at = placePage(595, 842, 600, 600, 4960, 7016);
    EXPECT_EQ(at.width, 4958);
    EXPECT_EQ(at.height, 7017);
    EXPECT_EQ(at.x, 1);
    EXPECT_EQ(at.y, -1);
    // A landscape page on a portrait sheet is neither turned nor shrunk: cut at both sides.
    at = placePage(842, 595, 600, 600, 4960, 7016);
    EXPECT_EQ(at.width, 7017);
    EXPECT_EQ(at.height, 4958);
    // (4960 - 7017) / 2 = -1028.5, rounded away from zero. A negative offset means the page starts
    // before the sheet's edge.
    EXPECT_EQ(at.x, -1029);
    EXPECT_EQ(at.y, 1029);
    // Different resolutions across and down.
    at = placePage(72, 72, 300, 600, 400, 700);
    EXPECT_EQ(at.width, 300);
    EXPECT_EQ(at.height, 600);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 50);
}

// Adding 0.5 and taking the floor would turn -2.5 into -2, so the sign matters. NaN and values
// beyond int32 need their own handling, because converting them directly is undefined behaviour in
// C++.
TEST(RoundAway, HalvesGoAwayFromZero) {
    EXPECT_EQ(roundAway(2.5), 3);
    EXPECT_EQ(roundAway(-2.5), -3);
    EXPECT_EQ(roundAway(2.4999), 2);
    EXPECT_EQ(roundAway(std::nan("")), 0);
    EXPECT_EQ(roundAway(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(roundAway(-1e300), std::numeric_limits<int32_t>::min());
}

// ---- Ink ----

std::vector<uint8_t> naiveDilate(const std::vector<uint8_t>& mask, int w, int h, int r) {
    std::vector<uint8_t> out(mask.size(), 0);
    if (r < 0) return out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!mask[static_cast<size_t>(y * w + x)]) continue;
            for (int yy = std::max(y - r, 0); yy <= std::min(y + r, h - 1); ++yy) {
                for (int xx = std::max(x - r, 0); xx <= std::min(x + r, w - 1); ++xx) {
                    out[static_cast<size_t>(yy * w + xx)] = 1;
                }
            }
        }
    }
    return out;
}

TEST(DilateMask, SquareDilationClippedToTheImage) {
    // A fixed seed yields the same masks on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // Radius 40 exceeds both sides of the 23 x 17 image, so any single set pixel must fill all of
    // it.
    for (int r : {-1, 0, 1, 2, 5, 40}) {
        const int w = 23;
        const int h = 17;
        std::vector<uint8_t> mask(static_cast<size_t>(w * h));
        for (uint8_t& m : mask) m = random() % 37 == 0 ? 1 : 0;
        // Set corners force clipping at all four edges and ensure that no mask is blank.
        mask[0] = 1;                               // a corner
        mask[static_cast<size_t>(w * h - 1)] = 1;  // the other
        EXPECT_EQ(dilateMask(mask, w, h, r), naiveDilate(mask, w, h, r)) << "r " << r;
    }
    // Worked by hand, so these also catch a mistake shared by dilateMask and naiveDilate.
    EXPECT_EQ(dilateMask({1, 0, 0}, 3, 1, 0), (std::vector<uint8_t>{1, 0, 0}));
    EXPECT_EQ(dilateMask({0, 1, 0, 0, 0}, 5, 1, 1), (std::vector<uint8_t>{1, 1, 1, 0, 0}));
}

// Starts from opaque white and marks the given points as ink. The points must lie inside the
// image, as they are not checked.
RgbaImage imageWithInk(int w, int h, const std::vector<std::pair<int, int>>& inked) {
    RgbaImage image{w, h, std::vector<uint8_t>(static_cast<size_t>(w * h * 4), 255)};
    for (const auto& [x, y] : inked) {
        uint8_t* pixel = &image.pixels[static_cast<size_t>((y * w + x) * 4)];
        pixel[1] = 159;  // green alone below the threshold is ink
    }
    return image;
}

// A pixel counts as missing or extra when the other image has no ink within the radius, measured
// as a square.
TEST(CompareInk, CountsInkAndWhatTheOtherLacks) {
    const RgbaImage source = imageWithInk(20, 10, {{2, 2}, {3, 2}, {15, 8}});
    EXPECT_EQ(inkMask(source)[2 * 20 + 2], 1);
    EXPECT_EQ(inkMask(imageWithInk(1, 1, {}))[0], 0);

    InkCounts same = compareInk(source, source, 3);
    EXPECT_EQ(same.sourceInk, 3);
    EXPECT_EQ(same.printedInk, 3);
    EXPECT_EQ(same.sourceMissing, 0);
    EXPECT_EQ(same.printedExtra, 0);

    // Printed shifted by 2 pixels: within radius 3, outside radius 1.
    const RgbaImage printed = imageWithInk(20, 10, {{4, 4}, {5, 4}});
    InkCounts near = compareInk(source, printed, 3);
    EXPECT_EQ(near.sourceMissing, 1);  // the lone pixel at (15, 8)
    EXPECT_EQ(near.printedExtra, 0);
    // Even the nearest pair, (3, 2) and (4, 4), is two rows apart, so with radius 1 nothing
    // matches and each side's whole count is reported.
    InkCounts tight = compareInk(source, printed, 1);
    EXPECT_EQ(tight.sourceMissing, 3);
    EXPECT_EQ(tight.printedExtra, 2);
}

}  // namespace
}  // namespace quillmark
