#pragma once
// The manual two-way split of one plot: laying the cut line across a plot, the split it gives,
// the texts of the tool's row while the line is moved, and applying the split (the plot's place
// taken by its two halves, named with "-ক" and "-খ").

#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

#include "easy_measure/canvas/easy_partition_layer.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_cut_line.h"
#include "framework/listenable.h"
#include "maps/georef/map_nudge_pad.h"

class QLabel;

namespace quillmark::easy {

// How far (view pixels) a newly laid cut line reaches beyond the plot at both ends.
inline constexpr double kCutLineOverhangPx = 30;
inline constexpr int kSplitDoneHintMs = 3500;

// Lays a vertical cut line through the middle of the plot's bounding box, reaching 30 view pixels
// above and below it, as the model's manual cut; notifies. Nothing for an index outside the plots
// or a plot without points.
void placeManualCut(EasyWorkspaceModel& model, int plotIndex);

// The split of the current cut when it divides the plot in two (both halves at least three
// points, the line's ends apart); none otherwise.
std::optional<easycanvas::ManualSplitResult> manualSplitResult(const EasyWorkspaceModel& model);

// The two plots that take the place of `plot`: its name with "-ক" / "-খ", the halves' points, its
// dag number, everything else at its default.
std::vector<EasyPlot> manualSplitHalves(const EasyPlot& plot,
                                        const easycanvas::ManualSplitResult& split);

// "কাটুন ✓": replaces the cut plot by its halves (an entry holding the drawing before the split,
// then the split's own entry), clears the cut, returns to "pan" and shows both areas. False, with
// a hint and nothing changed, when there is no valid split.
bool applyManualSplit(EasyWorkspaceModel& model);

// The tool row's two lines and whether the apply action is offered.
struct ManualSplitRowTexts {
    QString headline;
    QString guide;
    bool canApply = false;
};
ManualSplitRowTexts manualSplitRowTexts(const EasyWorkspaceModel& model);

// An area in শতক with three decimals in Bengali digits.
QString shatakText(double decimals);

class EasyWorkspace;

// A plain tap in the division tools: in "proportionalPart" the plot under the point (not a
// circle) is divided in the proportional division dialog, the tool returns to "pan" and the
// division report follows. A tap beside every plot, or on a circle, does nothing.
void pickDivisionPlot(EasyWorkspace& workspace, EasyPoint point);
// Opens the proportional division dialog for a plot that is not a circle; when it closes with
// new plots while the screen is still shown, the division report of the plot follows.
void openProportionalDivisionFor(EasyWorkspace& workspace, int plotIndex);

// The manual split's bar: a child of the screen that follows the model by itself, shown only in
// the "manualPartition" tool: the row with both areas (or what to do next), "কাটুন ✓" while the
// split is valid and the close button; below it the fine-move pad while a cut line lies.
class EasyManualSplitBar : public QWidget {
  public:
    EasyManualSplitBar(EasyWorkspace& workspace, QWidget* screen, FineCutState& fineCut);
    void refresh();
    georef::MapNudgePad* pad() const { return pad_; }
    // The pad's state and actions as the cut stands now.
    georef::MapNudgePadConfig padConfig();
    // The first free line below the header and toolbar row, where the row stands.
    void setTop(int top);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();
    EasyWorkspace& workspace_;
    FineCutState& fineCut_;
    QLabel* headline_ = nullptr;
    QLabel* guide_ = nullptr;
    QWidget* apply_ = nullptr;
    QWidget* padBox_ = nullptr;
    georef::MapNudgePad* pad_ = nullptr;
    int top_ = 104;
    framework::ListenerHandle listener_;
};

// Puts the bar on the screen (once per screen state); `fineCut` is the canvas's fine-cut state.
EasyManualSplitBar* installManualSplitBar(EasyWorkspace& workspace, QWidget* screen,
                                          FineCutState& fineCut);
// Gives the screen's bar the first free line below the header and toolbar row.
void placeManualSplitBar(EasyWorkspace& workspace, int top);

}  // namespace quillmark::easy
