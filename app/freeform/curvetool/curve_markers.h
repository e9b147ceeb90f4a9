#pragma once
// The two process-wide markers that tie the curved side tools to the canvas painter: the curve
// edit highlight (which part of a side the user is typing a measure for) and the curve area
// flash (the segment a newly applied curve added to or removed from the plot, shown for 1.8 s).
// Both live on the UI thread; every change repaints the workspace's canvas.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr std::chrono::milliseconds kCurveFlashDuration{1800};

// The side being measured and its part: "chord" or "height".
struct SideCurveFocus {
    int edgeIndex = 0;
    std::string part;
    bool operator==(const SideCurveFocus&) const = default;
};

std::optional<SideCurveFocus> sideCurveFocus();
// Sets the side and its focused field and repaints the workspace's canvas. No field (or no
// side) clears both: a field without its side picks out nothing on the canvas.
void setSideCurveFocus(FreeformWorkspace& workspace, std::optional<int> side,
                       std::optional<std::string> field);

struct CurveAreaFlash {
    std::optional<int> edgeIndex;
    bool added = true;
    std::optional<std::int64_t> expiry;  // epoch milliseconds of the workspace clock
};

const CurveAreaFlash& curveAreaFlash();
// Active while an edge index and an expiry are set and `now` is before the expiry.
bool curveAreaFlashActive(std::int64_t now);
// Shows the segment of side i as added (green) or removed (red) for 1.8 s; a flash still running
// is replaced. Repaints at once and again when the flash ends.
void flashCurveAdjustment(FreeformWorkspace& workspace, int edgeIndex, bool added);
// Test hook: forgets both markers and stops the flash timer.
void resetCurveMarkers();

}  // namespace quillmark::freeform
