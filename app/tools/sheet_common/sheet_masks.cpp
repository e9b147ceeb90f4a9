/*
 * Turns polygons drawn in world coordinates into masks stored in each sheet's own image pixels.
 * appendPolygonMasks looks up each target id and hands the sheet it finds to appendPolygonMask,
 * which maps the points through the inverse of that sheet's placement. The rectangle helpers give
 * corners in the form these functions take, and sheetsWithImage gives ids that can serve as
 * targets.
 */
#include "tools/sheet_common/sheet_masks.h"

#include <algorithm>
#include <cmath>

namespace quillmark::sheets {

std::vector<SheetPoint> rectCorners(const SheetRect& rect) {
    return {{rect.left, rect.top},
            {rect.right, rect.top},
            {rect.right, rect.bottom},
            {rect.left, rect.bottom}};
}

SheetRect spannedRect(SheetPoint a, SheetPoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool appendPolygonMask(SheetLayer& sheet, const std::string& kind,
                       const std::vector<SheetPoint>& worldPolygon) {
    const std::optional<RescAffine> inverse = sheet.placement().inverse();
    if (!inverse) return false;
    SheetMask mask;
    mask.kind = kind;
    mask.radius = 0;
    mask.points.reserve(worldPolygon.size());
    for (const SheetPoint& world : worldPolygon) {
        const SheetPoint p = inverse->apply(world);
        // A nearly singular placement can overflow; such a mask would poison the document.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
        mask.points.push_back(p);
    }
    // The mask is built aside and joins the sheet after its last point has passed, so a failure
    // halfway leaves no partial polygon.
    sheet.masks.push_back(std::move(mask));
    return true;
}

int appendPolygonMasks(SpliceProject& project, const std::string& kind,
                       const std::vector<SheetPoint>& worldPolygon,
                       const std::vector<std::int64_t>& targets) {
    int taken = 0;
    for (const std::int64_t id : targets) {
        SpliceSheetLayer* sheet = project.findSheet(id);
        // An id listed twice gets the mask twice and counts twice.
        if (sheet && appendPolygonMask(*sheet, kind, worldPolygon)) ++taken;
    }
    return taken;
}

std::vector<std::int64_t> sheetsWithImage(const SpliceProject& project) {
    std::vector<std::int64_t> ids;
    for (const SpliceSheetLayer& sheet : project.maps) {
        if (sheet.source) ids.push_back(sheet.id);
    }
    return ids;
}

}  // namespace quillmark::sheets
