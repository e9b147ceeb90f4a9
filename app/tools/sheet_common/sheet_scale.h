#pragma once
// The scale arithmetic of the sheet tools: one canvas whose unit has a single ground length,
// fixed by the scale reference sheet; every other sheet gets the scale at which its printed
// scale and DPI agree with it. Also the small value rules of the project readers that the
// screens share (the next free sheet id, finding an already loaded source again) and the
// placing of a newly added sheet beside the others.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// A present, finite value greater than 0.
bool isPositiveFiniteValue(std::optional<double> value);

// 5280 ÷ (inches per mile × DPI): feet of ground per image pixel.
std::optional<double> feetPerPixel(std::optional<double> inchPerMile, std::optional<double> dpi);
// Feet of ground per world unit of a Map Splice project: the scale reference sheet's feet per
// image pixel divided by its scale; none without a reference or a usable scale.
std::optional<double> groundFeetPerUnit(const SpliceProject& project);
// 5280 ÷ (DPI × feet per unit × scale factor): the printed scale at which a sheet is shown.
std::optional<double> inchPerMileAt(std::optional<double> dpi, std::optional<double> feetPerUnit,
                                    std::optional<double> scaleFactor);
// refScale × (refInchPerMile ÷ inchPerMile) × (refDpi ÷ dpi) when all five are positive.
std::optional<double> matchingScale(std::optional<double> dpi, std::optional<double> inchPerMile,
                                    std::optional<double> refDpi,
                                    std::optional<double> refInchPerMile,
                                    std::optional<double> refScale);

// The scale a sheet should have to match the project's scale reference: none without a
// reference; the reference's own scale for the reference itself.
std::optional<double> scaleToMatchReference(const SheetProject& project, const SheetLayer& sheet);
std::optional<double> scaleToMatchReference(const SpliceProject& project, const SheetLayer& sheet);
// The printed scale at which the sheet now lies on the canvas (its affine's scale factor when it
// has one, else its scale).
std::optional<double> effectiveInchPerMile(const SheetProject& project, const SheetLayer& sheet);
std::optional<double> effectiveInchPerMile(const SpliceProject& project, const SheetLayer& sheet);

// The answer of the scale dialog: inches per mile, the DPI when one is to be written (none keeps
// the sheet's own), and the sheet the dialog was about when it was confirmed.
struct SheetScaleChoice {
    double inchPerMile = 16;
    std::optional<double> dpi;
    std::int64_t sheetId = 0;
};

// Every sheet except the scale reference, without an affine, and not joined unless it is the
// forced one, takes the scale that matches the reference (when there is one).
void rescaleSheetsToReference(SpliceProject& project, std::optional<std::int64_t> forcedId = {});
// The change form of a scale choice for one sheet: its inches per mile, its DPI (unless it came
// from a PDF; an equal DPI keeps the source, another makes it manual), then the rescale with
// that sheet forced. Nothing when the sheet is not in the project.
void applySheetScaleChoice(SpliceProject& project, std::int64_t sheetId,
                           const SheetScaleChoice& choice);
// After sheets were added (in loading order, the dialog about the first): with a choice, every
// new sheet takes its inches per mile, the first its DPI, and the sheets are rescaled; then each
// new sheet is placed beside the others in turn and the first is selected.
void applyFirstScaleChoice(SpliceProject& project, const std::vector<std::int64_t>& newSheetIds,
                           const std::optional<SheetScaleChoice>& choice);
// Puts the sheet to the right of the visible sheets with an image (4 % of the wider width
// apart, vertically centred on them), or with its unrotated top-left corner on the origin when
// there are none. Rotation and scale are kept.
void placeBesideSheets(SpliceProject& project, std::int64_t sheetId);

// The larger of the stored next id and every sheet id + 1.
template <class Layer>
std::int64_t nextSheetId(std::int64_t stored, const std::vector<Layer>& sheets) {
    std::int64_t next = stored;
    for (const Layer& sheet : sheets) {
        if (sheet.id >= next) next = sheet.id + 1;
    }
    return next;
}

// The identity of a source record: its "crc32" as text, ":" and its page as a whole number (1
// when it has none).
std::string sourceRecordKey(const Json& record);
// The loaded source file of a record (by `sourceRecordKey`), or none.
std::optional<SheetSourceFile> findLoadedSource(
    const Json& record, const std::map<std::string, SheetSourceFile>& loaded);

}  // namespace quillmark::sheets
