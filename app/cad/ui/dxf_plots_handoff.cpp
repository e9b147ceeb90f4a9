// The plots and lines a DXF handed in from outside gives the divider and the easy workspace. Kept
// apart from the routes and questions of install_cad.cpp, which bring in the program's screens:
// a reader that asks only for a drawing's plots and lines links the reader and no more.

#include <optional>
#include <utility>
#include <vector>

#include "cad/cad_object_list.h"
#include "cad/dxf_plots_lines.h"
#include "cad/dxf_reader.h"
#include "cad/ui/install_cad.h"
#include "storage/handoffs/dxf_plots_and_lines.h"

namespace quillmark::cad {

DxfPlotsAndLines dxfPlotsAndLinesFor(const DxfDrawing& drawing, std::optional<double> feetPerUnit) {
    CadPlotsAndLines found = cadPlotsAndLines(drawing, feetPerUnit);
    // Each outline's points are freed as soon as they are copied, so that a drawing of millions
    // of vertices is not held twice.
    auto convert = [](std::vector<CadOutline>& outlines) {
        std::vector<DxfPolyline> out;
        out.reserve(outlines.size());
        for (CadOutline& outline : outlines) {
            DxfPolyline polyline;
            polyline.layer = std::move(outline.layer);
            polyline.hiddenInFile = outline.hiddenInFile;
            polyline.points.reserve(outline.points.size());
            for (const CadOffset& p : outline.points) polyline.points.push_back({p.x, p.y});
            std::vector<CadOffset>().swap(outline.points);
            out.push_back(std::move(polyline));
        }
        outlines = {};
        return out;
    };
    DxfPlotsAndLines result;
    result.plots = convert(found.plots);
    result.lines = convert(found.lines);
    result.feetPerUnit = feetPerUnit ? feetPerUnit : feetPerCadUnit(found.insUnits);
    return result;
}
}  // namespace quillmark::cad
