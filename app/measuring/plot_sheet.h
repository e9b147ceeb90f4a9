#pragma once
// The plot sheet both measuring modes open on a hold on a plot: the small card next to the
// finger whose switches (side lengths, area, number, hide all, road) act at once while the card
// stays open, redrawn from the plot as it now is, and whose actions (new number, hatch, divide,
// edit, label size, delete) close the card for the mode to carry out. Also the label size
// dialog that the label-size action opens. Each mode gives the state and the switches; the
// card knows no plot.

#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <set>

#include "framework/future.h"
#include "geometry/hatch_geometry.h"
#include "shell/enums/primer_measure_enums.h"

class QScrollArea;
class QVBoxLayout;

namespace quillmark::measuring {

// What the sheet shows for one plot; built afresh every time the sheet asks.
struct PlotSheetState {
    bool showLabels = true;
    bool showsArea = true;
    bool showsNumber = true;
    bool hideAll = false;
    bool isRoad = false;
    QString dagNo;
    std::optional<geometry::HatchSpec> hatch;
    QString colour;
    QString labelSizeText;
};

// The control key part of an action: "plot-sheet-" followed by it.
QString plotSheetActionId(PlotSheetAction action);

using PlotSheetStateBuilder = std::function<std::optional<PlotSheetState>()>;
using PlotSheetToggle = std::function<void(PlotSheetAction)>;

// The card (key "plot-sheet"): a header with the title and the close control, then the rows,
// which scroll (key "plot-sheet-rows") when the screen is too short for them.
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
    QWidget* header_ = nullptr;
    QVBoxLayout* headerColumn_ = nullptr;
    QScrollArea* rows_ = nullptr;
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
// The same dialog's body ("label-size-dialog"), which closes its dialog with a LabelSizeChoice
// or nothing: `light` builds it for a light dialog (the advanced editor's), else it is the dark
// compact dialog of the simple workspace.
QWidget* labelSizeDialogBody(std::optional<double> current, bool light);

}  // namespace quillmark::measuring
