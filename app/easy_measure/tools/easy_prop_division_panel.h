#pragma once
// The proportional division panel of the easy measuring workspace: divides one plot among
// co-sharers with cuts parallel to a chosen side, the shares given in percent, in শতক or as equal
// shares. A setup page (plot preview, side, share mode, co-sharer count) builds the co-sharer
// table; the table page edits names, shares and colours and divides. The pieces replace the plot
// as new plots in one history entry; the workspace then goes on to its division report through
// the done callback.

#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/tools/easy_panel_kit.h"
#include "framework/future.h"
#include "geometry/proportional_division.h"
#include "shell/enums/land_measurement_enums.h"

class QVBoxLayout;

namespace quillmark::easy {

inline constexpr int kPropDivisionMaxWidth = 660;

// Vertex j: "A".."Z" for j below 26, else the number j + 1.
QString divisionVertexName(int j);
// Side i of a polygon of `count` vertices: its two vertex names joined by "-".
QString divisionSideName(int i, int count);

class ProportionalDivisionDialog : public QWidget {
  public:
    using DoneCallback = std::function<void(const std::vector<EasyPlot>&)>;

    ProportionalDivisionDialog(std::shared_ptr<EasyWorkspaceModel> model, int plotIndex,
                               DoneCallback onDone, QWidget* parent = nullptr);

    // ---- panel state ----
    int selectedSide() const { return side_; }
    LmPropMetric shareMode() const { return mode_; }
    const QString& countText() const { return countText_; }
    const std::vector<geometry::CoSharerShare>& rows() const { return rows_; }
    bool tableShown() const { return tableShown_; }

    // ---- derived values ----
    // The plot being divided, or null when the index no longer names a polygon plot.
    const EasyPlot* plot() const;
    double plotShatak() const;
    // The plot's area in mode শতক, else 100.
    double shareTotal() const;
    double allocatedSum() const;
    // allocated ÷ total × 100 within 0..100 (0 for a total of 0).
    double allocationPercent() const;
    bool overAllocated() const;
    // "12.50 / 100.00 %" or, in mode শতক, with three decimals and "শতক".
    QString badgeText() const;

    // ---- actions ----
    void setSide(int side);
    void setShareMode(LmPropMetric mode);
    void setCountText(const QString& text);
    // "ঘর তৈরি করুন": the rows from the count (2..20; 2 when no number) and the table page.
    void buildTable();
    // "পরিবর্তন": back to the setup page, keeping the rows.
    void backToSetup();
    void setRowName(int row, const QString& name);
    // The share from the typed text (0 when it is no number).
    void setRowShare(int row, const QString& text);
    // The colour from a colour text (red when unreadable), opaque.
    void setRowColour(int row, const QString& text);
    // "ভাগ করুন": replaces the plot by the pieces, selects "draw", reports them and closes.
    // False (nothing changed) when the plot is gone.
    bool divide();

  private:
    void rebuild();
    void refreshAllocation();
    QWidget* buildSetupPage();
    QWidget* buildTablePage();

    std::shared_ptr<EasyWorkspaceModel> model_;
    int plotIndex_;
    DoneCallback onDone_;
    int side_ = 0;
    LmPropMetric mode_ = LmPropMetric::pct;
    QString countText_ = QStringLiteral("2");
    std::vector<geometry::CoSharerShare> rows_;
    bool tableShown_ = false;

    QVBoxLayout* column_ = nullptr;
    QWidget* card_ = nullptr;
    QWidget* badge_ = nullptr;
    QWidget* bar_ = nullptr;
};

// Opens the panel in the workspace's compact dialog, at most 660 wide; completes when it closes.
framework::Future<std::any> openProportionalDivision(
    QWidget* context, std::shared_ptr<EasyWorkspaceModel> model, int plotIndex,
    ProportionalDivisionDialog::DoneCallback onDone);

}  // namespace quillmark::easy
