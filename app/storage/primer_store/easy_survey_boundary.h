#pragma once
// The easy measuring workspace's boundary step for placed survey points: the user picks the
// points in boundary order and the points close into a named plot, as a plot drawn by hand does. The easy screen itself lands with the easy workspace; these steps drive it
// through the interface below.

#include <QString>
#include <QWidget>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/primer_store/polygon_check.h"
#include "storage/primer_store/survey_boundary.h"

namespace quillmark::primer_store {

inline constexpr const char* kTooFewPlotPoints = "কমপক্ষে ৩টি পয়েন্ট দরকার!";
inline constexpr const char* kDrawStyleHint = "এখানে ফন্ট, লাইন thickness ও রং এডজাস্ট করুন।";

// An imported survey as the easy workspace places it: each point's code, name and position in
// the survey's own plane.
struct EasySurveyPoint {
    std::string code;
    std::string name;
    PlanePoint position;
};
struct EasySurvey {
    std::vector<EasySurveyPoint> points;
};

// What the boundary step needs of the easy screen.
class EasyBoundaryScreen {
  public:
    virtual ~EasyBoundaryScreen() = default;
    virtual bool mounted() const = 0;
    // Toasts and delayed steps run over this widget.
    virtual QWidget* view() const = 0;
    // The survey points placed on the drawing, by index, and their canvas positions.
    virtual std::size_t placedSurveyPointCount() const = 0;
    virtual PlanePoint placedSurveyPointPosition(std::size_t index) const = 0;
    // The points of the plot being drawn (empty when none is being drawn).
    virtual std::size_t drawingPointCount() const = 0;
    virtual bool hasPlot() const = 0;
    // Adds a point to the plot being drawn (one closer than 1e-6 to the last is skipped).
    virtual void addPoint(PlanePoint point) = 0;
    // Starts a plot from the survey points by hand (asks to finish a running plot first).
    virtual void startSurveyPlot() = 0;
    virtual void clearPendingPlotName() = 0;
    // Asks for the finished plot's name and saves it; completes when the dialog has ended.
    virtual framework::Future<void> namePlot() = 0;
    virtual void showHint(const QString& text, std::chrono::milliseconds duration) = 0;
    // Opens the drawing style sheet with `hint` shown over it for `duration`: the screen's own
    // hint lies under the sheet.
    virtual void openDrawStyleSheet(const QString& hint, std::chrono::milliseconds duration) = 0;
};

struct EasyBoundaryServices {
    std::function<framework::Future<std::optional<BoundaryChoice>>(
        const std::vector<std::string>& labels, const std::vector<std::string>& ids,
        const std::vector<PlanePoint>& positions)>
        chooseBoundary;
    // The pause before the draw-style hint after the first plot.
    std::chrono::milliseconds styleHintDelay{180};
};

// Closes the plot being drawn: fewer than 3 points only hint; otherwise the plot is named and,
// after the first plot of a drawing whose style was never configured, the draw-style panel opens
// with its hint. Completes when the naming has ended.
framework::Future<void> finishEasyPlot(const std::shared_ptr<EasyBoundaryScreen>& screen,
                                       const EasyBoundaryServices& services = {});

// The boundary step for a survey placed on the easy drawing. An ordered choice adds the placed
// points in that order and closes them into a named plot; an order that names a point the
// drawing does not hold adds nothing (error toast). Answers true when a plot was closed from the
// chosen order.
framework::Future<bool> offerEasySurveyBoundary(const std::shared_ptr<EasyBoundaryScreen>& screen,
                                                const EasySurvey& survey,
                                                const EasyBoundaryServices& services);

}  // namespace quillmark::primer_store
