#pragma once

// Enumerations of Print Desk.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Page size; carries a label, the page width and height and a page size in points.
enum class PdPaper { a4, a3, a2, a1, legal, letter };
QM_ENUM_NAMES(PdPaper, "PdPaper", "a4", "a3", "a2", "a1", "legal", "letter")

/// Fixed data of each PdPaper value.
struct PdPaperData {
    std::string_view label;
    double width;         ///< page width in logical pixels
    double height;        ///< page height in logical pixels
    double pageWidthPt;   ///< page width in points of 1/72 inch
    double pageHeightPt;  ///< page height in points of 1/72 inch
};
const PdPaperData& dataOf(PdPaper value);

/// Kind of a hand-off taken into Print Desk.
enum class PdIntakeKind { structured, raster, vector, pad, element, legacyImage, invalid };
QM_ENUM_NAMES(PdIntakeKind, "PdIntakeKind", "structured", "raster", "vector", "pad", "element",
              "legacyImage", "invalid")

/// Content of the page's QR code; carries a label.
enum class PdQrMode { none, image, link, contact, text };
QM_ENUM_NAMES(PdQrMode, "PdQrMode", "none", "image", "link", "contact", "text")

/// Fixed data of each PdQrMode value.
struct PdQrModeData {
    std::string_view label;
};
const PdQrModeData& dataOf(PdQrMode value);

/// Header variant of a design template; carries a label.
enum class PdTemplateVariant { individual, organisation };
QM_ENUM_NAMES(PdTemplateVariant, "PdTemplateVariant", "individual", "organisation")

/// Fixed data of each PdTemplateVariant value.
struct PdTemplateVariantData {
    std::string_view label;
};
const PdTemplateVariantData& dataOf(PdTemplateVariant value);

/// Layout family of a design template.
enum class PdTemplateFamily { classic, top, side };
QM_ENUM_NAMES(PdTemplateFamily, "PdTemplateFamily", "classic", "top", "side")

/// Group of a design template in the catalogue.
enum class PdTemplateGroup { unique, sample };
QM_ENUM_NAMES(PdTemplateGroup, "PdTemplateGroup", "unique", "sample")

namespace print_desk {
/// What the current gesture on the Print Desk layout stage does.
/// Its text form keeps the leading underscore: _Mode.none.
enum class Mode { none, pan, drag, resize, rotate, pinch, identity, placeLabel };
}  // namespace print_desk
QM_ENUM_NAMES(print_desk::Mode, "_Mode", "none", "pan", "drag", "resize", "rotate", "pinch",
              "identity", "placeLabel")

}  // namespace quillmark
