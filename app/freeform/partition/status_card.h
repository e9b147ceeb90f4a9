#pragma once
// The slim card across the top of the canvas in the partition phase: the running area totals of
// the division (remaining, total, allocated, roads) in the workspace unit, a dot for the result of
// the last integrity check, and buttons to run the check, open the detailed report, expand or
// collapse and close. Expanded, it adds the verdict, the road connection count and the first
// findings of the check. It holds no state of its own: the shown and collapsed flags live in the
// partition phase state, the report with the check.

#include <QColor>
#include <QPushButton>
#include <QWidget>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/listenable.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/sub_plot.h"

class QLabel;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr const char* kOpenReportCommand = "partition.openReport";

// The running totals of a division, square feet.
struct PartitionTotals {
    double total = 0;
    double allocated = 0;
    double roads = 0;
    double remaining = 0;
    int connectedPlots = 0;
    int plotCount = 0;
    bool hasRoads = false;
};

// Whether an edge midpoint of `plot` lies within 1.5 ft of an edge of some road of `plots`.
bool isRoadConnected(const SubPlot& plot, std::span<const SubPlot> plots);

// The totals of a sub-plot list against the solved total.
PartitionTotals partitionTotals(const BoundaryGeometry& boundary, std::span<const SubPlot> plots,
                                double total);
// The totals of the workspace's current revision.
PartitionTotals partitionTotalsOf(FreeformWorkspace& workspace);

// "<connected>/<count> প্লট রাস্তা সংযুক্ত" in Bengali digits, or none unless there is a plot and
// a road.
std::optional<std::string> roadConnectionText(const PartitionTotals& totals);

// The colour of a check level ("ok", "warning", "error"); none: no current report.
QColor integrityLevelColor(const std::optional<std::string>& level);

// Whether the card shows: the partition phase, the card not closed and no pattern preview on the
// canvas.
bool statusCardVisible(const FreeformWorkspace& workspace);

// A 28 x 28 button showing one line glyph in a colour.
class StatusIconButton : public QPushButton {
    Q_OBJECT
  public:
    enum class Glyph { verified, list, expandLess, expandMore, close };
    StatusIconButton(const QString& key, Glyph glyph, QColor colour, QWidget* parent = nullptr);

    Glyph glyph() const { return glyph_; }
    void setGlyph(Glyph glyph);
    QColor iconColor() const { return colour_; }
    void setIconColor(const QColor& colour);
    QSize sizeHint() const override { return {28, 28}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    Glyph glyph_;
    QColor colour_;
};

class PartitionStatusCard : public QWidget {
    Q_OBJECT
  public:
    explicit PartitionStatusCard(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~PartitionStatusCard() override;

    // Brings totals, colours, the collapse state and the details up to date.
    void refresh();
    // The border the card paints now.
    QColor borderColor() const { return border_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* buildValue(int index, QWidget* parent);
    void fillDetails(const PartitionTotals& totals);

    FreeformWorkspace& workspace_;
    framework::ListenerHandle subscription_;
    QWidget* dot_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QLabel* numbers_[4] = {nullptr, nullptr, nullptr, nullptr};
    QLabel* labels_[4] = {nullptr, nullptr, nullptr, nullptr};
    StatusIconButton* check_ = nullptr;
    StatusIconButton* report_ = nullptr;
    StatusIconButton* collapse_ = nullptr;
    QWidget* details_ = nullptr;
    QVBoxLayout* detailsLayout_ = nullptr;
    QColor border_;
};

}  // namespace quillmark::freeform
