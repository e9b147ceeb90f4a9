#pragma once
// The plot sheet of the easy workspace: the small card that a hold on a plot opens next to the
// finger. Its switches (side lengths, area, number, hide all, road) act at once and the card
// stays open, redrawn from the plot as it now is; its actions (new number, hatch, divide, edit,
// label size, delete) close the card and are carried out here on the plot, found again by value.
// Also the label size dialog that the label-size action opens.

#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

#include "easy_measure/tools/easy_plot_toggles.h"
#include "framework/future.h"
#include "shell/enums/primer_measure_enums.h"

class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;

// The control key part of an action: "plot-sheet-" followed by it.
QString plotSheetActionId(PlotSheetAction action);

using PlotSheetStateBuilder = std::function<std::optional<PlotSheetState>()>;
using PlotSheetToggle = std::function<void(PlotSheetAction)>;

// The card (key "plot-sheet"): a header with the title and the close control, then the rows.
// A switch calls `toggle` and redraws from `state`; an action row calls `choose` with it; the
// close control calls `choose` with none. The optional actions are `edit`, `labelSize` and
// `delete_`.
class PlotSheetCard : public QWidget {
  public:
    PlotSheetCard(QString title, std::set<PlotSheetAction> optional, PlotSheetToggle toggle,
                  PlotSheetStateBuilder state,
                  std::function<void(std::optional<PlotSheetAction>)> choose,
                  QWidget* parent = nullptr);
    // Reads the state again and lays the rows out anew.
    void rebuild();
    // The state the rows were last built from (none once the plot is gone).
    const std::optional<PlotSheetState>& shownState() const { return shown_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    std::set<PlotSheetAction> optional_;
    PlotSheetToggle toggle_;
    PlotSheetStateBuilder state_;
    std::function<void(std::optional<PlotSheetAction>)> choose_;
    std::optional<PlotSheetState> shown_;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
};

// Opens the card next to `globalAnchor` (to its right, or its left near the right edge) over a
// light barrier that closes it; answers the chosen action, or none when it was closed.
framework::Future<std::optional<PlotSheetAction>> showPlotActionSheet(
    QWidget* context, QPointF globalAnchor, std::set<PlotSheetAction> optional,
    PlotSheetToggle toggle, PlotSheetStateBuilder state, QString title);

// What the label size dialog closed with: a size within 0.3 … 3.0, or none for the automatic
// ("smart") size.
struct LabelSizeChoice {
    std::optional<double> size;
};
// The dialog "লেখার আকার": the smart switch, the percentage with its slider and five quick
// choices, "বাতিল" and "ঠিক আছে". None when cancelled or dismissed.
framework::Future<std::optional<LabelSizeChoice>> showLabelSizeDialog(
    QWidget* context, std::optional<double> current);

// The sheet of plot `index` at `globalAnchor`, and what its chosen action does. Nothing for an
// index outside the plots. Completes when the sheet and what it started are done.
framework::Future<void> openPlotSheet(EasyWorkspace& workspace, int index, QPointF globalAnchor);

// A hold on plot `index`: in the select tool the plot becomes the selection, then its sheet
// opens.
framework::Future<void> openHeldPlotSheet(EasyWorkspace& workspace, int index,
                                          QPointF globalAnchor);

// After a map was removed from its header: when no map is left, the workspace's work folder is
// deleted with everything in it (after a save under way), then the autosave is scheduled.
framework::Future<void> afterMapRemoved(EasyWorkspace& workspace);

}  // namespace quillmark::easy
