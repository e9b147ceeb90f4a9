#pragma once

// Enumerations of Map Splice, the Rescaler and Map Scrubber.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Canvas tool of Map Splice.
enum class SplTool {
    move,
    wizard,
    refine,
    brush,
    pen,
    select,
    crop,
    sheetCrop,
    exportCrop,
    arrow,
    legend
};
QM_ENUM_NAMES(SplTool, "SplTool", "move", "wizard", "refine", "brush", "pen", "select", "crop",
              "sheetCrop", "exportCrop", "arrow", "legend")

/// Export choice of Map Splice.
enum class SplExportFlow { full, partialSave, partialPrint, print };
QM_ENUM_NAMES(SplExportFlow, "SplExportFlow", "full", "partialSave", "partialPrint", "print")

/// What the current drag on the Map Splice canvas does.
enum class SpliceDrag {
    none,
    pan,
    pinch,
    map,
    annotation,
    legend,
    point,
    stroke,
    selection,
    arrow
};
QM_ENUM_NAMES(SpliceDrag, "SpliceDrag", "none", "pan", "pinch", "map", "annotation", "legend",
              "point", "stroke", "selection", "arrow")

/// Canvas tool of the Rescaler.
enum class RescTool { move, wizard, refine, brush, pen, select, crop, exportCrop, arrow, legend };
QM_ENUM_NAMES(RescTool, "RescTool", "move", "wizard", "refine", "brush", "pen", "select", "crop",
              "exportCrop", "arrow", "legend")

/// Export choice of the Rescaler.
enum class RescExportFlow { full, partialSave, partialPrint };
QM_ENUM_NAMES(RescExportFlow, "RescExportFlow", "full", "partialSave", "partialPrint")

/// Role of a sheet in the Rescaler.
enum class RescGroup { base, overlay };
QM_ENUM_NAMES(RescGroup, "RescGroup", "base", "overlay")

/// Transform family of a control-point fit.
enum class RescAlignMode { rigid, similarity, affine };
QM_ENUM_NAMES(RescAlignMode, "RescAlignMode", "rigid", "similarity", "affine")

/// Why a control-point fit failed.
enum class RescAlignError { tooFew, mismatch, coincident, collinear };
QM_ENUM_NAMES(RescAlignError, "RescAlignError", "tooFew", "mismatch", "coincident", "collinear")

/// Where a sheet's resolution came from.
enum class RescDpiSource { exif, pdf, defaulted, manual };
QM_ENUM_NAMES(RescDpiSource, "RescDpiSource", "exif", "pdf", "defaulted", "manual")

/// Which sheet tool sent a drawing to Print Desk; carries a key and a label.
enum class RescDeskSource { rescaler, mapSplice };
QM_ENUM_NAMES(RescDeskSource, "RescDeskSource", "rescaler", "mapSplice")

/// Fixed data of each RescDeskSource value.
struct RescDeskSourceData {
    std::string_view key;
    std::string_view label;
};
const RescDeskSourceData& dataOf(RescDeskSource value);

namespace rescaler {
/// What the current drag on the Rescaler canvas does.
/// Its text form keeps the leading underscore: _Drag.none.
enum class Drag { none, pan, pinch, map, annotation, legend, refine, stroke, selection, arrow };
}  // namespace rescaler
QM_ENUM_NAMES(rescaler::Drag, "_Drag", "none", "pan", "pinch", "map", "annotation", "legend",
              "refine", "stroke", "selection", "arrow")

/// Why the sheets cannot go to Primer Measure; the user message is chosen by position.
enum class RescTransferProblem { noScale, noMaps, tooMany, affine };
QM_ENUM_NAMES(RescTransferProblem, "RescTransferProblem", "noScale", "noMaps", "tooMany", "affine")

/// Input kind of the Map Scrubber; carries a label.
enum class ScrInput { pdf, image };
QM_ENUM_NAMES(ScrInput, "ScrInput", "pdf", "image")

/// Fixed data of each ScrInput value.
struct ScrInputData {
    std::string_view label;
};
const ScrInputData& dataOf(ScrInput value);

/// Output format of the Map Scrubber; carries a label, a download label, a file extension and a
/// media type.
enum class ScrOutput { jpg, pngTransparent, pdf, png, tiff, tiffTransparent };
QM_ENUM_NAMES(ScrOutput, "ScrOutput", "jpg", "pngTransparent", "pdf", "png", "tiff",
              "tiffTransparent")

/// Fixed data of each ScrOutput value.
struct ScrOutputData {
    std::string_view label;
    std::string_view downloadLabel;
    std::string_view extension;  ///< file extension without the point
    std::string_view mediaType;
};
const ScrOutputData& dataOf(ScrOutput value);

}  // namespace quillmark
