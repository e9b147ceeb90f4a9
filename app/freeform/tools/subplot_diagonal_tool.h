#pragma once
// The diagonal tool of the division ("partition-diag"): which sub-plots show their diagonals, in
// the X or Y pattern or drawn by hand vertex to vertex. Taps change only the tool's choice; the
// bar's apply button writes it into the sub-plots in one undo step, its delete button removes
// diagonals. The rail's "কর্ণ" button opens and closes the tool.

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "framework/subscription.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/geometry/sub_plot.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/workspace/command_group.h"
#include "geometry/plane_point.h"

namespace quillmark::kit {
class PartitionBarFrame;
}  // namespace quillmark::kit

namespace quillmark::freeform {

using ::quillmark::kit::PartitionBarFrame;

inline constexpr const char* kDiagonalTool = "partition-diag";
inline constexpr const char* kNeedFourSidedPlot = "কর্ণ দেখাতে অন্তত চার বাহুর একটি সাব-প্লট প্রয়োজন।";
inline constexpr const char* kPickSubPlotFirst = "আগে একটি সাব-প্লট নির্বাচন করুন।";
inline constexpr const char* kSubPlotPickedTapPoints = "সাব-প্লট নির্বাচিত—এখন এর point দুটিতে চাপুন।";
inline constexpr const char* kTouchSubPlotPoint = "কর্ণ আঁকতে সাব-প্লটের একটি point স্পর্শ করুন।";
inline constexpr const char* kNotNeighbourPoint = "পাশের point নয়—একটি প্রকৃত কর্ণ দিন।";
inline constexpr const char* kDiagonalOutside = "এই কর্ণটি সাব-প্লটের বাইরে যাচ্ছে।";
inline constexpr const char* kDiagonalRemoved = "কর্ণটি manual তালিকা থেকে সরানো হয়েছে।";
inline constexpr const char* kDiagonalsCross = "কর্ণ দুটি একে অপরকে ছেদ করতে পারবে না।";
inline constexpr const char* kSelectFourSided = "কমপক্ষে চার বাহুর একটি সাব-প্লট নির্বাচন করুন।";
inline constexpr const char* kDrawOneFirst = "সংরক্ষণের আগে অন্তত একটি কর্ণ আঁকুন।";

// A sub-plot that may show diagonals: not a road, four or more points.
bool qualifiesForDiagonals(const SubPlot& plot);

// The rail button: closes the tool while it is in use; otherwise opens it on the sub-plots that
// already show diagonals and the active one (the error toast when none has four sides).
void toggleDiagonalTool(FreeformWorkspace& workspace);
// The choice is dropped and the tool "partition" comes back; the document is not changed.
void closeDiagonalTool(FreeformWorkspace& workspace);
// "x", "y" or "manual" (manual starts a hand edit on the active or first selected sub-plot).
void setDiagonalMode(FreeformWorkspace& workspace, const std::string& mode);
void toggleDiagonalMultiSelect(FreeformWorkspace& workspace);

struct DiagonalApplyResult {
    std::vector<SubPlot> subPlots;
    std::optional<std::string> message;
    std::optional<std::string> error;
};

// What applying the choice makes of the sub-plots (the pure part of `applyDiagonals`).
DiagonalApplyResult computeDiagonalChoice(const std::vector<bool>& selected,
                                          const std::optional<ManualDiagonalEdit>& manualEdit,
                                          const std::string& mode,
                                          const std::vector<SubPlot>& subPlots);
// Writes the choice in one undo step and closes the tool; an error is shown and keeps it open.
void applyDiagonals(FreeformWorkspace& workspace);
// Manual mode: empties the hand edit (saved on apply). Otherwise removes the selected sub-plots'
// diagonals in one undo step and closes the tool.
void deleteDiagonals(FreeformWorkspace& workspace);

// A hand edit of sub-plot `index`: its stored manual pairs when its mode is "manual".
ManualDiagonalEdit newDiagonalPick(int index, const SubPlot& plot);

struct DiagonalPickOutcome {
    ManualDiagonalEdit pick;
    std::optional<std::string> info;
    std::optional<std::string> error;
};

// One tap of the hand edit at p (zoom for the 30-pixel reach of a vertex).
DiagonalPickOutcome pickDiagonalPoint(PlanePoint p, const ManualDiagonalEdit& pick,
                                      const std::vector<SubPlot>& subPlots, double zoom);

// The tool's tap (nothing while the choice is closed).
void diagonalToolTap(FreeformWorkspace& workspace, const CanvasPointerEvent& pointer);

// The bar of the tool (key "diag-bar"): hint, close, the mode chips "diag-x", "diag-y",
// "diag-manual", the multi-select chip "diag-multi", the hand edit's count, delete ("diag-delete")
// and apply ("diag-apply").
class DiagonalBar : public QWidget {
    Q_OBJECT
  public:
    explicit DiagonalBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~DiagonalBar() override;

  private:
    void rebuild();
    QWidget* buildContent();

    FreeformWorkspace& workspace_;
    PartitionBarFrame* frame_ = nullptr;
    bool rebuildQueued_ = false;
    framework::Subscription listening_;
};

// Gives "partition-diag" its taps and bar; the rail's "কর্ণ" button ("part-diags") toggles it.
void installDiagonalTool(const CommandGroupList& groups);

}  // namespace quillmark::freeform
