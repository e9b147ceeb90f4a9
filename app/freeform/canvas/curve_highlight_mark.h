#pragma once
// The program-wide curve highlight mark: the curved side (and its caption text) that the curve
// area breakdown points at, or none. Setting it repaints the workspace's canvas; the visibility
// test of the curve highlight layer reads it through `curveHighlightMarked`.

#include <optional>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct CurveHighlightMark {
    int edgeIndex = 0;
    std::string text;
    bool operator==(const CurveHighlightMark&) const = default;
};

const std::optional<CurveHighlightMark>& curveHighlightMark();
// Sets (or clears with none) the mark and repaints the canvas when it changed.
void setCurveHighlightMark(FreeformWorkspace& workspace, std::optional<CurveHighlightMark> mark);
// A source for the curve highlight layer's visibility test.
bool curveHighlightMarked(const FreeformWorkspace& workspace);
// Test hook: forgets the mark.
void resetCurveHighlightMark();

}  // namespace quillmark::freeform
