/*
 * Computes what a print job needs before anything is drawn. A requested sheet is resolved to
 * tenths of a millimetre and matched against the printer's papers through the PrinterDriver
 * interface, which yields the device mode. Separately, page ranges become a list of page indices,
 * that list is repeated for copies, and each page is centred on the sheet. Nothing here keeps
 * state between calls; the driver is the only outside party.
 */
#include "plugin/pdf/print_paper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "plugin/core/channel_arguments.h"

namespace quillmark {

using embedding::EncodableValue;

const std::vector<StandardPaper> standardPaperSizes = {
    {"A0", 8410, 11890},    {"A1", 5940, 8410},    {"A2", 4200, 5940},
    {"A3", 2970, 4200},     {"A4", 2100, 2970},    {"A5", 1480, 2100},
    {"Letter", 2159, 2794}, {"Legal", 2159, 3556}, {"11x17", 2794, 4318},
};

namespace {

// Upper limit of a sheet side, 3276.7 mm; longer requests are cut to it.
constexpr int32_t kMaxSheetTenths = 32767;

// Inclusive: 2100 and 2110 match, 2100 and 2111 do not. The subtraction is done in 64 bits so that
// extreme values cannot overflow.
bool within(int32_t a, int32_t b) {
    return std::llabs(static_cast<int64_t>(a) - b) <= kPaperTolerance;
}

int64_t distance(int32_t a, int32_t b) {
    return std::llabs(static_cast<int64_t>(a) - b);
}

bool isStandardPaper(const PrinterPaper& paper) {
    for (const StandardPaper& standard : standardPaperSizes) {
        if (within(paper.width, standard.width) && within(paper.height, standard.height)) {
            return true;
        }
    }
    return false;
}

// The width, length and form name flags are cleared so that the paper id alone decides; sizes left
// in the mode from earlier no longer count.
void selectPaper(DevMode& mode, const PrinterPaper& paper) {
    mode.paperSize = paper.id;
    mode.paperKey = paper.key;
    mode.fields &= ~(kDmPaperLength | kDmPaperWidth | kDmFormName);
    mode.fields |= kDmPaperSize;
}

struct NamedSheet {
    const char* name;
    int64_t widthMils;
    int64_t heightMils;
};

constexpr NamedSheet kNamedSheets[] = {
    {"A1", 23390, 33110},   {"A2", 16540, 23390},    {"A3", 11690, 16540},
    {"Legal", 8500, 14000}, {"Letter", 8500, 11000},
};
constexpr NamedSheet kDefaultSheet = {"A4", 8270, 11690};

// Capped before the cast, since converting an out-of-range double to an integer is undefined.
// Fractions are cut off: 210 mm gives 8267.
int64_t millimetresToMils(double millimetres) {
    return static_cast<int64_t>(std::min(millimetres / 25.4 * 1000.0, 2147483647.0));
}

// The named A4 width of 8270 becomes 2100.58 and rounds to 2101, one off the paper table's 2100,
// which the matching tolerance absorbs.
int32_t milsToTenths(int64_t mils) {
    return std::min(roundAway(static_cast<double>(mils) * 0.254), kMaxSheetTenths);
}

// Plain division rounds towards zero: -3 / 2 is -1, while this gives -2.
int64_t floorHalf(int64_t value) {
    // Floor of value / 2, also for negative values.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

int32_t roundAway(double value) {
    // NaN fails every comparison below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    const double rounded = std::round(value);
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(rounded);
}

std::vector<PrinterPaper> printerPaperSizes(PrinterDriver& driver) {
    std::vector<PrinterPaper> papers;
    for (PrinterPaper& paper : driver.listedPapers()) {
        if (paper.id == kPaperUser) continue;
        // Papers listed wider than high are dropped because the matching compares width with the
        // sheet's short side.
        if (paper.width <= 0 || paper.height <= 0 || paper.width > paper.height) continue;
        papers.push_back(std::move(paper));
    }
    return papers;
}

// Asks the driver for a starting mode, then tries an offered paper, a user-defined size and a
// larger standard paper, in that order. Without a driver, or when it refuses the first request,
// the result stays empty with `present` false.
DevmodePrefill prepareDevmode(PrinterDriver* driver, int32_t width, int32_t height,
                              const DevMode* base) {
    DevmodePrefill result;
    if (driver == nullptr) return result;
    std::optional<DevMode> d = driver->documentProperties(base);
    if (!d) return result;

    // A square sheet counts as portrait.
    d->orientation = width > height ? kOrientLandscape : kOrientPortrait;
    d->scale = 100;
    d->fields |= kDmOrientation | kDmScale;
    if (driver->colorDevice()) {
        d->color = kColorColor;
        d->fields |= kDmColor;
    }

    const int32_t shortSide = std::min(width, height);
    const int32_t longSide = std::max(width, height);
    const std::vector<PrinterPaper> papers = printerPaperSizes(*driver);

    // The closest paper by summed difference wins, and the first listed on a tie. `form` points
    // into `papers`, which must not change while it is in use.
    const PrinterPaper* form = nullptr;
    int64_t formDistance = 0;
    for (const PrinterPaper& paper : papers) {
        if (!within(paper.width, shortSide) || !within(paper.height, longSide)) continue;
        const int64_t sum = distance(paper.width, shortSide) + distance(paper.height, longSide);
        if (form == nullptr || sum < formDistance) {
            form = &paper;
            formDistance = sum;
        }
    }

    if (form != nullptr) {
        selectPaper(*d, *form);
        result.match = "form";
    } else {
        // Works on a copy, so `d` is unchanged for the fallback if the driver does not honour the
        // size.
        DevMode custom = *d;
        custom.paperSize = kPaperUser;
        custom.paperKey.clear();
        custom.paperWidth = shortSide;
        custom.paperLength = longSide;
        custom.fields &= ~kDmFormName;
        custom.fields |= kDmPaperSize | kDmPaperLength | kDmPaperWidth;
        if (std::optional<DevMode> c = driver->documentProperties(&custom)) {
            const std::optional<std::pair<int32_t, int32_t>> sheet = driver->physicalSheet(*c);
            // The driver may accept the mode yet alter the size, so the resulting sheet is
            // measured. It comes in the mode's orientation and is therefore compared with width
            // and height, not with the short and long side.
            if (sheet && within(sheet->first, width) && within(sheet->second, height)) {
                result.devmode = std::move(c);
                result.match = "custom";
                result.present = true;
                return result;
            }
        }

        const PrinterPaper* fit = nullptr;
        int64_t fitArea = 0;
        for (const PrinterPaper& paper : papers) {
            // Only standard papers qualify here, and without tolerance: the paper must be at least
            // as large on both sides. For a 2000 x 2500 sheet, Letter (6,032,246) beats A4
            // (6,237,000) by area.
            if (!isStandardPaper(paper)) continue;
            if (paper.width < shortSide || paper.height < longSide) continue;
            const int64_t area = static_cast<int64_t>(paper.width) * paper.height;
            if (fit == nullptr || area < fitArea) {
                fit = &paper;
                fitArea = area;
            }
        }
        if (fit != nullptr) {
            selectPaper(*d, *fit);
            result.match = "fit";
        } else {
            // The driver's own paper stays, but the orientation, scale and colour set above still
            // apply.
            result.match = "none";
        }
    }

    // The edited mode goes through the driver once more so that it can adjust or refuse it. On
    // refusal `match` keeps its value, so `present` is what tells whether there is a mode.
    result.devmode = driver->documentProperties(&*d);
    result.present = result.devmode.has_value();
    return result;
}

EncodableValue devmodeReport(const std::optional<DevMode>& devmode) {
    if (!devmode) return EncodableValue();
    return buildResultMap({
        {"paperSize", EncodableValue(devmode->paperSize)},
        {"paperWidth", EncodableValue(devmode->paperWidth)},
        {"paperLength", EncodableValue(devmode->paperLength)},
        {"formName", EncodableValue(devmode->formName)},
        {"orientation", EncodableValue(devmode->orientation)},
        {"copies", EncodableValue(devmode->copies)},
        {"scale", EncodableValue(devmode->scale)},
        {"color", EncodableValue(devmode->color)},
    });
}

SheetSize printSheetSize(const std::optional<std::string>& paper,
                         const std::optional<double>& widthMm,
                         const std::optional<double>& heightMm, bool landscape) {
    // A4 is the fallback for a missing name and for one not in the table; names are compared
    // case-sensitively.
    NamedSheet named = kDefaultSheet;
    if (paper) {
        for (const NamedSheet& candidate : kNamedSheets) {
            if (*paper == candidate.name) named = candidate;
        }
    }
    int64_t widthMils = named.widthMils;
    int64_t heightMils = named.heightMils;

    SheetSize sheet;
    // A custom size replaces the named one only when both sides are finite and positive; otherwise
    // it is ignored without an error.
    if (widthMm && heightMm && std::isfinite(*widthMm) && std::isfinite(*heightMm) &&
        *widthMm > 0 && *heightMm > 0) {
        widthMils = millimetresToMils(*widthMm);
        heightMils = millimetresToMils(*heightMm);
        // Reached by tiny positive sizes: 0.02 mm is 0.79 mils and is cut to 0.
        if (widthMils <= 0) {
            sheet.error = "widthMils cannot be less than or equal to zero.";
            return sheet;
        }
        if (heightMils <= 0) {
            sheet.error = "heightMils cannot be less than or equal to zero.";
            return sheet;
        }
    }
    // Only a sheet that is not already wider than high is turned, and a wide custom sheet stays
    // wide when `landscape` is false.
    if (landscape && widthMils <= heightMils) std::swap(widthMils, heightMils);
    sheet.width = milsToTenths(widthMils);
    sheet.height = milsToTenths(heightMils);
    return sheet;
}

std::vector<int32_t> expandPageRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges,
                                      int32_t pageCount) {
    std::vector<int32_t> sequence;
    const std::vector<std::pair<int32_t, int32_t>> all = {{1, pageCount}};
    for (const auto& [a, b] : ranges.empty() ? all : ranges) {
        // With 4 pages, the range 5 to 2 becomes first 2, last 4 and yields indices 1, 2, 3. For
        // an empty document last is below first, so nothing is added.
        const int32_t first = std::max(std::min(a, b), 1);
        const int32_t last = std::min(std::max(a, b), pageCount);
        // The 64-bit counter can step past a last page of INT32_MAX and end the loop.
        for (int64_t page = first; page <= last; ++page) {
            sequence.push_back(static_cast<int32_t>(page - 1));
        }
    }
    return sequence;
}

std::vector<int32_t> printOrder(const std::vector<int32_t>& sequence, int32_t copies,
                                bool collate) {
    const int32_t count = std::max(copies, 1);
    std::vector<int32_t> order;
    order.reserve(sequence.size() * static_cast<size_t>(count));
    // Pages 0, 1 in two copies come out as 0, 1, 0, 1 collated and 0, 0, 1, 1 otherwise; fewer
    // than one copy is treated as one.
    if (collate) {
        for (int32_t copy = 0; copy < count; ++copy) {
            order.insert(order.end(), sequence.begin(), sequence.end());
        }
    } else {
        for (int32_t page : sequence) order.insert(order.end(), static_cast<size_t>(count), page);
    }
    return order;
}

PagePlacement placePage(double widthPt, double heightPt, int32_t dpiX, int32_t dpiY,
                        int32_t sheetWidth, int32_t sheetHeight) {
    PagePlacement placement;
    placement.width = roundAway(widthPt / 72.0 * dpiX);
    placement.height = roundAway(heightPt / 72.0 * dpiY);
    // The offset is negative when the page is larger than the sheet, so it overhangs on both sides
    // instead of being scaled. A 595 pt page at 600 dpi is 4958 pixels wide; on a 4961 pixel sheet
    // x is 1, on a 4955 pixel one -2.
    placement.x =
        static_cast<int32_t>(floorHalf(static_cast<int64_t>(sheetWidth) - placement.width));
    placement.y =
        static_cast<int32_t>(floorHalf(static_cast<int64_t>(sheetHeight) - placement.height));
    return placement;
}

}  // namespace quillmark
