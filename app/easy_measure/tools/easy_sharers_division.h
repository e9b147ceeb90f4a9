#pragma once
// The division of one plot among its sharers (co-owners): the sharer list with its defaults,
// the cut that slices a given area off a polygon by a straight line parallel to one side of the
// plot's bounding box, and the division that replaces the plot by one plot per sharer.

#include <QString>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "shell/enums/easy_measure_enums.h"

class QVBoxLayout;

namespace quillmark::easy {

struct PlotSharer {
    std::string name;
    // "%" (a share of the plot's area) or "dec" (শতক).
    std::string unit = "%";
    std::string color = "#ef4444";
    double amount = 0;
};

// The two default sharers at 50 % each.
void resetSharers(std::vector<PlotSharer>& sharers);
// Appends "শরিক N" (N the new count in Bengali digits) at 0 %, coloured from the palette.
void addSharer(std::vector<PlotSharer>& sharers);

// Bisects (40 steps) a line across the box from `topLeft` to `bottomRight` so that the piece on
// the starting side holds `targetSqft`; answers (rest, piece). When no cut leaves a piece of three
// points, the rest is empty and the piece is the whole polygon.
std::pair<std::vector<EasyPoint>, std::vector<EasyPoint>> sliceOffArea(
    const std::vector<EasyPoint>& polygon, SliceDirection direction, EasyPoint topLeft,
    EasyPoint bottomRight, double targetSqft, double feetPerPixel);

// Replaces the plot at `plotIndex` by one plot per sharer (name, colour, the plot's dag number),
// records one history entry and selects the draw tool; answers the new plots. Nothing happens
// (empty answer) for a stale index, fewer than two sharers, or shares that leave a sharer
// without a piece of land (then a hint says so).
std::vector<EasyPlot> divideAmongSharers(EasyWorkspaceModel& model, int plotIndex,
                                         const std::vector<PlotSharer>& sharers,
                                         SliceDirection direction);

// The sheet "প্লট ভাগ বন্টন": the plot and its area, the direction of the cuts, one row per
// sharer (colour, name, amount, unit, remove while more than two), "শরিক যোগ করুন", and
// "বাতিল" / "ভাগ করুন". Edits change the sharer list at once; "ভাগ করুন" divides the plot and
// closes the sheet with the new plots.
class EasySharersSheet : public QWidget {
  public:
    EasySharersSheet(std::shared_ptr<EasyWorkspaceModel> model, int plotIndex,
                     std::shared_ptr<std::vector<PlotSharer>> sharers, QWidget* parent = nullptr);
    SliceDirection direction() const { return direction_; }

  private:
    void rebuild();
    QWidget* sharerRow(std::size_t index);
    void divide();

    std::shared_ptr<EasyWorkspaceModel> model_;
    int plotIndex_;
    std::shared_ptr<std::vector<PlotSharer>> sharers_;
    SliceDirection direction_ = SliceDirection::l2r;
    QVBoxLayout* column_ = nullptr;
    QWidget* card_ = nullptr;
};

class EasyWorkspace;

// The division among sharers of the plot at `plotIndex`: the list is reset, the sheet opens and,
// when it closes with new plots while the screen is still shown, the division report follows.
void openSharersDivision(EasyWorkspace& workspace, int plotIndex);

}  // namespace quillmark::easy
