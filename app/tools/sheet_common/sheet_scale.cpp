/*
 * Computes the scale at which each sheet agrees with one reference sheet, and writes it into Map
 * Splice projects. The formulas take optionals and give none as soon as one input is absent, not
 * finite or not positive, so callers pass values on untested. Overloads hide how the two project
 * types name their reference, which lets both share the templates. The changing functions depend
 * on their order: inches per mile and DPI are stored first, the rescale reads them, and placing
 * comes last because it measures sheets at their new scale.
 */
#include "tools/sheet_common/sheet_scale.h"

#include <algorithm>
#include <cmath>

#include "tools/sheet_common/sheet_geometry.h"

namespace quillmark::sheets {

namespace {

const SheetLayer* referenceIn(const SheetProject& project) {
    return project.scaleReferenceMap();
}
const SheetLayer* referenceIn(const SpliceProject& project) {
    return project.scaleReferenceSheet();
}

template <class Project>
std::optional<double> nominalScaleIn(const Project& project, const SheetLayer& sheet) {
    const SheetLayer* reference = referenceIn(project);
    if (!reference) return std::nullopt;
    // The reference answers with its stored scale before any formula runs, so it has one even when
    // its DPI or inches per mile is missing.
    if (reference->id == sheet.id) return reference->scale;
    return matchingScale(sheet.dpi, sheet.inchPerMile, reference->dpi, reference->inchPerMile,
                         reference->scale);
}

std::optional<double> feetPerUnitIn(const SheetProject& project) {
    return project.feetPerUnit();
}
std::optional<double> feetPerUnitIn(const SpliceProject& project) {
    return groundFeetPerUnit(project);
}

template <class Project>
std::optional<double> effectiveInchPerMileIn(const Project& project, const SheetLayer& sheet) {
    return inchPerMileAt(sheet.dpi, feetPerUnitIn(project), sheet.effectiveScale());
}

}  // namespace

std::optional<double> groundFeetPerUnit(const SpliceProject& project) {
    return feetPerUnitOf(project.scaleReferenceSheet());
}

// A plain double converts to the optional, so computed results can go through the same test as
// stored values.
bool isPositiveFiniteValue(std::optional<double> value) {
    return value && std::isfinite(*value) && *value > 0;
}

std::optional<double> feetPerPixel(std::optional<double> inchPerMile, std::optional<double> dpi) {
    if (!isPositiveFiniteValue(inchPerMile) || !isPositiveFiniteValue(dpi)) return std::nullopt;
    // For example, 16 inches per mile at 300 DPI give 5280 / 4800 = 1.1 feet per pixel.
    const double feet = 5280.0 / (*inchPerMile * *dpi);
    // Two valid inputs can still overflow or underflow in the product, so the result is tested as
    // well.
    return isPositiveFiniteValue(feet) ? std::optional<double>(feet) : std::nullopt;
}

std::optional<double> inchPerMileAt(std::optional<double> dpi, std::optional<double> feetPerUnit,
                                    std::optional<double> scaleFactor) {
    if (!isPositiveFiniteValue(dpi) || !isPositiveFiniteValue(feetPerUnit) ||
        !isPositiveFiniteValue(scaleFactor)) {
        return std::nullopt;
    }
    // For example, 300 DPI, 1.1 feet per unit and a factor of 0.5 give 5280 / 165 = 32 inches per
    // mile.
    return 5280.0 / (*dpi * *feetPerUnit * *scaleFactor);
}

std::optional<double> matchingScale(std::optional<double> dpi, std::optional<double> inchPerMile,
                                    std::optional<double> refDpi,
                                    std::optional<double> refInchPerMile,
                                    std::optional<double> refScale) {
    for (const auto& v : {dpi, inchPerMile, refDpi, refInchPerMile, refScale}) {
        if (!isPositiveFiniteValue(v)) return std::nullopt;
    }
    // With a reference at scale 1, 16 inches per mile and 300 DPI, a sheet of 32 inches per mile
    // at 300 DPI gets 1 × (16 / 32) × 1 = 0.5.
    return *refScale * (*refInchPerMile / *inchPerMile) * (*refDpi / *dpi);
}

std::optional<double> scaleToMatchReference(const SheetProject& project, const SheetLayer& sheet) {
    return nominalScaleIn(project, sheet);
}
std::optional<double> scaleToMatchReference(const SpliceProject& project, const SheetLayer& sheet) {
    return nominalScaleIn(project, sheet);
}
std::optional<double> effectiveInchPerMile(const SheetProject& project, const SheetLayer& sheet) {
    return effectiveInchPerMileIn(project, sheet);
}
std::optional<double> effectiveInchPerMile(const SpliceProject& project, const SheetLayer& sheet) {
    return effectiveInchPerMileIn(project, sheet);
}

void rescaleSheetsToReference(SpliceProject& project, std::optional<std::int64_t> forcedId) {
    // Null without a reference; then no scale can be computed below and every sheet stays as it
    // is.
    const SpliceSheetLayer* skip = project.scaleReferenceSheet();
    // The reference's values are read while other sheets change; the reference itself never does.
    for (SpliceSheetLayer& sheet : project.maps) {
        if (&sheet == skip || sheet.affine) continue;
        // The forced id lifts only the rule for joined sheets; a sheet with an affine has already
        // been passed over, forced or not.
        if (sheet.joined && !(forcedId && sheet.id == *forcedId)) continue;
        if (const std::optional<double> scale = scaleToMatchReference(project, sheet)) {
            sheet.scale = *scale;
        }
    }
}

namespace {

void applyDpiChoice(SheetLayer& sheet, const SheetScaleChoice& choice) {
    if (!choice.dpi || sheet.dpiSource == RescDpiSource::pdf) return;
    // The tolerance lets a DPI that was merely confirmed keep its source, while a sheet without a
    // DPI takes the choice as manual.
    if (!sheet.dpi || std::abs(*sheet.dpi - *choice.dpi) > 1e-9) {
        sheet.dpi = *choice.dpi;
        sheet.dpiSource = RescDpiSource::manual;
    }
}

}  // namespace

void applySheetScaleChoice(SpliceProject& project, std::int64_t sheetId,
                           const SheetScaleChoice& choice) {
    SpliceSheetLayer* sheet = project.findSheet(sheetId);
    if (!sheet) return;
    sheet->inchPerMile = choice.inchPerMile;
    applyDpiChoice(*sheet, choice);
    // When this sheet is the reference, its own scale stays and the other free sheets are rescaled
    // to it.
    rescaleSheetsToReference(project, sheetId);
}

void applyFirstScaleChoice(SpliceProject& project, const std::vector<std::int64_t>& newSheetIds,
                           const std::optional<SheetScaleChoice>& choice) {
    if (choice) {
        bool first = true;
        for (const std::int64_t id : newSheetIds) {
            SpliceSheetLayer* sheet = project.findSheet(id);
            if (!sheet) continue;
            sheet->inchPerMile = choice->inchPerMile;
            if (first) applyDpiChoice(*sheet, *choice);
            // Cleared only after a sheet was found, so an id that is not in the project does not
            // use up the DPI.
            first = false;
        }
        rescaleSheetsToReference(project);
    }
    // Runs without a choice too, since new sheets need a position either way.
    for (const std::int64_t id : newSheetIds) placeBesideSheets(project, id);
    if (!newSheetIds.empty()) project.selectedId = newSheetIds.front();
}

void placeBesideSheets(SpliceProject& project, std::int64_t sheetId) {
    SpliceSheetLayer* sheet = project.findSheet(sheetId);
    if (!sheet) return;
    std::vector<const SpliceSheetLayer*> others;
    for (const SpliceSheetLayer& s : project.maps) {
        // The sheet itself is left out, or its old position would push it further to the right.
        if (&s != sheet && s.source) others.push_back(&s);
    }
    const std::optional<SheetRect> bounds = visibleSheetsBounds(others);
    const double w = sheet->imageWidth() * sheet->scale;
    const double h = sheet->imageHeight() * sheet->scale;
    if (!bounds) {
        sheet->center = {w / 2, h / 2};
        return;
    }
    // For example, bounds from 0 to 1000 and a sheet 500 wide give x = 1000 + 250 + 40 = 1290, so
    // its left edge lies at 1040.
    sheet->center = {bounds->right + w / 2 + 0.04 * std::max(bounds->width(), w),
                     (bounds->top + bounds->bottom) / 2};
}

// A record with neither field gives "null:1".
std::string sourceRecordKey(const Json& record) {
    const Json* crc = jsonField(record, "crc32");
    const std::int64_t page = readInteger(record, "page").value_or(1);
    return (crc ? textForm(*crc) : std::string("null")) + ":" + std::to_string(page);
}

std::optional<SheetSourceFile> findLoadedSource(
    const Json& record, const std::map<std::string, SheetSourceFile>& loaded) {
    const auto found = loaded.find(sourceRecordKey(record));
    if (found == loaded.end()) return std::nullopt;
    return found->second;
}

}  // namespace quillmark::sheets
