#pragma once
// Erasing on the sheet tools: an erase never changes a map's image; it adds a mask to the map
// (a brush stroke, an enclosed polygon, or a rectangle to keep). World points become the map's
// image pixels through the inverse of its placement; a map without an inverse takes no mask.
// Also the dialog that asks how and where to erase.

#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_text_presets.h"

namespace quillmark::sheets {

inline constexpr const char* kMaskStroke = "stroke";
inline constexpr const char* kMaskPolygon = "polygon";
inline constexpr const char* kMaskKeep = "keep";
// Half the width of an eraser stroke, in screen pixels.
inline constexpr double kEraserScreenRadius = 20;

// The world point in the sheet's image pixels; none without an inverse placement.
std::optional<SheetPoint> worldToSheetImage(const SheetLayer& sheet, SheetPoint world);
// The world point lies on the sheet's image (both ends included; 1 × 1 without an image).
bool worldPointOnSheet(const SheetLayer& sheet, SheetPoint world);
// Appends a mask of `kind` with the world points in the sheet's image pixels; false (nothing
// added) without an inverse placement.
bool appendWorldMask(SheetLayer& sheet, const std::string& kind,
                     const std::vector<SheetPoint>& worldPoints, double radius = 0);
// The image-pixel radius of a stroke that is 20 screen pixels at `zoom` whatever the sheet's
// scale: 20 ÷ zoom ÷ √|det A|; none without an inverse placement.
std::optional<double> eraserImageRadius(const SheetLayer& sheet, double zoom);

// The sheets an eraser works on: the chosen one when it exists and has an image, else nothing;
// with no choice every visible sheet with an image, in project order.
template <class Layer>
std::vector<std::int64_t> eraseTargetsOf(const std::vector<Layer>& sheets,
                                         std::optional<std::int64_t> chosen) {
    std::vector<std::int64_t> ids;
    for (const Layer& sheet : sheets) {
        if (!sheet.source) continue;
        if (chosen ? sheet.id == *chosen : sheet.visible) ids.push_back(sheet.id);
        if (chosen && sheet.id == *chosen) break;
    }
    return ids;
}

// The erase dialog's answer: by hand (brush) or by enclosing (pen), on one map or, when none, on
// every visible map.
struct EraseMethod {
    bool hand = true;
    std::optional<std::int64_t> target;
};
struct EraseMapChoice {
    std::int64_t id = 0;
    std::string name;
};
// "ইরেজ পদ্ধতি": one chip per map (the `initial` one chosen), the joined view while `joined`,
// then "হাত দিয়ে ইরেজ" or "সিলেক্ট করে ইরেজ"; "বাতিল" answers none.
framework::Future<std::optional<EraseMethod>> showEraseMethodDialog(
    QWidget* context, std::vector<EraseMapChoice> maps, std::optional<std::int64_t> initial,
    bool joined, SheetToolKind tool);

}  // namespace quillmark::sheets
