#pragma once
// The way into the automatic division and the canvas picks that feed it. Starting it checks that
// the plot is solved and in the partition phase, asks which part to divide when sub-plots exist,
// and then either lets the user pick the sub-plot on the canvas or opens the division panel. The
// pick tool ("partition-auto-pick") has four modes: the sub-plot to divide, the side the division
// starts from, the sides that get equal frontage, and a reference line of two points. Its bar
// above the canvas says what to tap and confirms the picks into the division options.
//
// Taps change only the pick fields of the panel state and repaint; none of them records undo.

#include <QPointer>
#include <QWidget>
#include <span>

#include "framework/future.h"
#include "framework/subscription.h"
#include "freeform/geometry/geometry_names.h"
#include "geometry/plane_point.h"

class QLabel;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::kit {
class FilledActionButton;
}  // namespace quillmark::kit

namespace quillmark::freeform {

struct PartitionPhaseState;
using ::quillmark::kit::FilledActionButton;

inline constexpr const char* kAutoPickTool = "partition-auto-pick";
inline constexpr const char* kPartitionTool = "partition";
inline constexpr const char* kOpenAutoCommand = "partition.openAuto";

inline constexpr const char* kDivisionNotReadyMessage = "প্রথমে জমির পরিমাপ শেষ করে বন্টন ধাপে আসুন।";
inline constexpr const char* kPickOneSideMessage = "কমপক্ষে একটি বাহু নির্বাচন করুন।";
inline constexpr const char* kPickTwoPointsMessage = "দুইটি point দিন।";
inline constexpr const char* kTapInsideSubPlotMessage = "সাবপ্লটের ভেতরে ট্যাপ করুন।";
inline constexpr const char* kTapNearSideMessage = "boundary line-এর কাছে ট্যাপ করুন।";

// Screen pixels within which a tap picks a side.
inline constexpr double kSidePickPixels = 30;

// Starts the automatic division. Outside the partition phase, or without a solved boundary of at
// least 3 points: the error toast and nothing else. With no pattern on the canvas and a non-road
// sub-plot present, the scope is asked first: "subplot" starts the sub-plot pick, "main" (or no
// such sub-plot) takes the main-scope panel state; a closed question, or a context gone while it
// was open, ends it silently. Then the panel opens; completes when it closes.
framework::Future<void> startAutoPartitionPick(QWidget* context, FreeformWorkspace& workspace,
                                               PartitionPhaseState& phaseState);

// Applies the picks of the current edge mode to the options (start side, equal-frontage sides,
// road entry sides or reference line), switches back to "partition" and reopens the panel while
// `context` is alive. A missing start side or an incomplete line is refused with a toast and
// changes nothing. The pick mode stays set. Completes when the reopened panel closes.
framework::Future<void> confirmAutoPick(QWidget* context, FreeformWorkspace& workspace,
                                        PartitionPhaseState& phaseState);

// Replaces the panel state by a fresh one for the picked sub-plot (its default options),
// switches back to "partition" and reopens the panel while `context` is alive. Nothing without a
// pick. Completes when the reopened panel closes.
framework::Future<void> confirmSubPlotPick(QWidget* context, FreeformWorkspace& workspace,
                                           PartitionPhaseState& phaseState);

// "আবার নির্বাচন": empties the picked sides and points; the mode stays.
void clearAutoPicks(FreeformWorkspace& workspace, PartitionPhaseState& phaseState);

// "ক্যানসেল" of an edge pick: back to "partition" and the panel reopened (while `context` is
// alive) with the options as they were.
framework::Future<void> cancelEdgePick(QWidget* context, FreeformWorkspace& workspace,
                                       PartitionPhaseState& phaseState);

// The side j (corner j to corner j + 1, the last closing the polygon) most nearly parallel to
// a -> b, nearer sides winning only among nearly parallel ones: cost (1 - |cos|) * 100000 plus
// the distance of the side's midpoint from the line; the first on ties; 0 without corners.
int nearestParallelSide(PlanePoint a, PlanePoint b, std::span<const PlanePoint> corners);

// A tap of the pick tool at document point `tap` with the view at `zoom`; `touch` says whether
// the canvas is worked with a finger or pen (a wider corner snap). By mode: subplot picks the
// non-road sub-plot under the tap (the active one tried first, then from the last to the first)
// and makes it the active sub-plot; start and road make the side nearest the tap (within 30
// screen pixels) the only picked side; frontage toggles that side; line appends the tap, snapped
// to the nearest region corner within the magnet radius, keeping the last two points. Every tap
// repaints.
void autoPickTap(FreeformWorkspace& workspace, PartitionPhaseState& phaseState, PlanePoint tap,
                 double zoom, bool touch = false);

// Whether the pick bar shows: the pick tool is active and the panel state has a pick mode.
bool autoPickBarVisible(const FreeformWorkspace& workspace, const PartitionPhaseState& phaseState);

// The bar of the pick tool: the sub-plot form (key "auto-subplot-picker") or the edge form (key
// "auto-edge-picker"), following the workspace; hidden while the bar has nothing to show.
class AutoPickBar : public QWidget {
    Q_OBJECT
  public:
    AutoPickBar(FreeformWorkspace& workspace, PartitionPhaseState& phaseState,
                QWidget* parent = nullptr);
    ~AutoPickBar() override;

    // Brings texts, counts, enabled states and the shown form up to date.
    void refresh();

  private:
    QWidget* buildSubPlotForm();
    QWidget* buildEdgeForm();

    FreeformWorkspace& workspace_;
    PartitionPhaseState& phaseState_;
    framework::Subscription listening_;
    QWidget* subPlotForm_ = nullptr;
    QLabel* subPlotPrompt_ = nullptr;
    FilledActionButton* subPlotConfirm_ = nullptr;
    QWidget* edgeForm_ = nullptr;
    QLabel* edgePrompt_ = nullptr;
    QLabel* edgeCount_ = nullptr;
};

}  // namespace quillmark::freeform
