#pragma once
// The arithmetic of printing, free of any printer: the sheet a printPdf call asks for, the device
// mode of a job and the paper matching that turns a sheet into a paper the printer offers, the
// page sequence of page ranges, the print order of copies and where a page lands on the sheet.
//
// Units: sheet and paper sizes in tenths of a millimetre (named sheets are given in thousandths
// of an inch), PDF sizes in points, device sizes in printer pixels.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"

namespace quillmark {

// Which fields of a DevMode the driver is asked to honour.
inline constexpr uint32_t kDmOrientation = 0x00000001;
inline constexpr uint32_t kDmPaperSize = 0x00000002;
inline constexpr uint32_t kDmPaperLength = 0x00000004;
inline constexpr uint32_t kDmPaperWidth = 0x00000008;
inline constexpr uint32_t kDmScale = 0x00000010;
inline constexpr uint32_t kDmCopies = 0x00000100;
inline constexpr uint32_t kDmColor = 0x00000800;
inline constexpr uint32_t kDmFormName = 0x00010000;

inline constexpr int32_t kOrientPortrait = 1;
inline constexpr int32_t kOrientLandscape = 2;
inline constexpr int32_t kColorMonochrome = 1;
inline constexpr int32_t kColorColor = 2;
// Paper id of a sheet given by its width and length rather than by a paper of the printer.
inline constexpr int32_t kPaperUser = 256;

// Both differences of a paper to the requested sheet may be this large (inclusive).
inline constexpr int32_t kPaperTolerance = 10;

// The printer settings of one job, as the printer's driver keeps them.
struct DevMode {
    uint32_t fields = 0;
    int32_t paperSize = 0;    // paper id; kPaperUser for a sheet given by width and length
    int32_t paperWidth = 0;   // tenths of a millimetre, for kPaperUser
    int32_t paperLength = 0;  // tenths of a millimetre, for kPaperUser
    std::string formName;     // UTF-8, at most 32 UTF-16 units
    int32_t orientation = kOrientPortrait;
    int32_t copies = 1;
    int32_t scale = 100;
    int32_t color = kColorMonochrome;
    // The printer's own name of the paper behind paperSize; empty for kPaperUser.
    std::string paperKey;
};

// A paper the printer offers; portrait (width not greater than height), tenths of a millimetre.
struct PrinterPaper {
    int32_t id = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string key;   // the printer's name of the paper
    std::string name;  // shown name, UTF-8
};

// The device mode prepared for a printer and a sheet.
struct DevmodePrefill {
    std::optional<DevMode> devmode;
    std::string match;  // "form", "custom", "fit" or "none"
    bool present = false;
};

// One open printer as the paper matching sees it.
class PrinterDriver {
  public:
    virtual ~PrinterDriver() = default;
    // The driver's settings: its defaults, or `input` as far as the driver honours it. Nullopt
    // when the driver refuses.
    virtual std::optional<DevMode> documentProperties(const DevMode* input) = 0;
    virtual bool colorDevice() = 0;
    // Every paper the driver lists, in its order, unfiltered.
    virtual std::vector<PrinterPaper> listedPapers() = 0;
    // The physical sheet of a device made with `mode`, in tenths of a millimetre and in the
    // mode's orientation; nullopt when no device can be made.
    virtual std::optional<std::pair<int32_t, int32_t>> physicalSheet(const DevMode& mode) = 0;
};

struct StandardPaper {
    const char* name;
    int32_t width;
    int32_t height;
};
// In the order in which a "fit" compares them.
extern const std::vector<StandardPaper> standardPaperSizes;

// The papers of the driver's list that can be matched: not kPaperUser, positive, portrait.
std::vector<PrinterPaper> printerPaperSizes(PrinterDriver& driver);

// Turns a sheet (width x height, the orientation given by which is longer) into the driver's
// settings: its own paper within tolerance ("form"), a user size it honours within tolerance
// ("custom"), the smallest standard paper that holds the sheet ("fit"), or its default ("none").
DevmodePrefill prepareDevmode(PrinterDriver* driver, int32_t width, int32_t height,
                              const DevMode* base);

// The report of a device mode; null without one.
embedding::EncodableValue devmodeReport(const std::optional<DevMode>& devmode);

// The sheet of a printPdf call, or the message of the failure that stops it.
struct SheetSize {
    int32_t width = 0;   // tenths of a millimetre
    int32_t height = 0;  // tenths of a millimetre
    std::string error;
};
SheetSize printSheetSize(const std::optional<std::string>& paper,
                         const std::optional<double>& widthMm,
                         const std::optional<double>& heightMm, bool landscape);

// 1-based page ranges expanded into 0-based page indices: a reversed range is read forwards,
// pages outside 1..pageCount are dropped, a page named twice comes twice. No ranges: every page.
std::vector<int32_t> expandPageRanges(const std::vector<std::pair<int32_t, int32_t>>& ranges,
                                      int32_t pageCount);

// Copies made by repeating pages: collated the whole sequence again, else each page in turn.
std::vector<int32_t> printOrder(const std::vector<int32_t>& sequence, int32_t copies, bool collate);

// A page at 100 %, centred on the physical sheet, in printer pixels from the sheet's corner.
struct PagePlacement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};
PagePlacement placePage(double widthPt, double heightPt, int32_t dpiX, int32_t dpiY,
                        int32_t sheetWidth, int32_t sheetHeight);

// Round half away from zero, saturated at the int32 bounds, 0 for NaN.
int32_t roundAway(double value);

}  // namespace quillmark
