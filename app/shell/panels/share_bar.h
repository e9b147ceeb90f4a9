#pragma once
// The share ring: a 132 × 132 ring chart of the parts with a legend beside it.

#include <QColor>
#include <QSizeF>
#include <QString>
#include <vector>

#include "shell/panels/kit_style.h"

class QPainter;

namespace quillmark {

class KitText;

struct SharePart {
    QColor colour;
    QString label;
    double value = 0;  // percent
    bool operator==(const SharePart&) const = default;
};

// One arc of the ring, in radians: starting at `start` (−π/2 is twelve o'clock) and running
// clockwise over `sweep`; it is drawn over max(0, sweep − 0.02) to leave a small gap.
struct ShareArc {
    QColor colour;
    double start;
    double sweep;
};

// The arcs of the ring: each part in order takes value / total of the full turn. Empty when the
// total is 0 or less (the ring is then one full circle in the rule colour).
std::vector<ShareArc> shareRingArcs(const std::vector<SharePart>& parts);
// A legend value: two decimals ("NaN" when not a number), shown digits, then "%".
QString sharePercentText(double value);
// The line after the eighth legend row: "… আরও " with the count beyond eight and "টি".
QString shareMoreText(int partsBeyondEight);

// One slice of a share donut: its colour and its value (any unit; slices share by value/total).
struct DonutSlice {
    QColor colour;
    double value = 0;
    bool operator==(const DonutSlice&) const = default;
};

// The ring of a share chart over a square canvas of width w: the ring's rectangle is the canvas
// shrunk by 0.12 w on every side, stroked 0.17 w wide with butt caps; the slices run clockwise
// from twelve o'clock, each 0.02 rad short of its share; with no positive total one full ring in
// #EFF1ED.
class ShareDonutPainter {
  public:
    explicit ShareDonutPainter(std::vector<DonutSlice> slices) : slices_(std::move(slices)) {}
    void paint(QPainter& painter, QSizeF size) const;
    // True when `old` shows other slices.
    bool shouldRepaint(const ShareDonutPainter& old) const { return slices_ != old.slices_; }

  private:
    std::vector<DonutSlice> slices_;
};

class ShareBar : public KitWidget {
    Q_OBJECT
  public:
    explicit ShareBar(std::vector<SharePart> parts, QWidget* parent = nullptr);

    const std::vector<SharePart>& parts() const { return parts_; }
    // Takes another list (the ring repaints only when it differs).
    void setParts(std::vector<SharePart> parts);
    // The ring element ("share-ring").
    QWidget* ring() const { return ring_; }

    void refreshLook() override;

  private:
    void rebuildLegend();
    std::vector<SharePart> parts_;
    QWidget* ring_ = nullptr;
    QWidget* legend_ = nullptr;
};

}  // namespace quillmark
