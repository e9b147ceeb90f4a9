#pragma once
// Changing the shape of an existing plot: a polygon plot is taken out of the plot list and its
// corners handed back to the drawing tool (finishing the outline puts it back where it was); a
// circle plot keeps its centre and takes a new radius typed in feet and inches. Also the polygon
// that stands for a circle and the feet-and-inches radius row the circle dialogs share.

#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"

class QWidget;

namespace quillmark {
class CompactTextField;
}

namespace quillmark::easy {

inline constexpr int kCirclePolygonPoints = 64;

// `count` points (cx + r·cos θ, cy + r·sin θ), θ = j·2π/count, from the positive x axis towards
// the positive y axis.
std::vector<EasyPoint> circlePolygon(double cx, double cy, double r,
                                     int count = kCirclePolygonPoints);
// Replaces a circle plot's points by its 64-point polygon; nothing for other plots.
void rebuildCirclePoints(EasyPlot& plot);

// Sets the plot aside (shapeEditPlot / shapeEdit), hands its corners to the outline in progress
// and switches to "draw". Nothing for an index outside the plots or a circle.
void reshapePlot(EasyWorkspaceModel& model, int index);
// The circle at `index` gets radius (feet + inches / 12) / feetPerPixel around the same centre
// and its polygon again; recorded as one history entry. False (nothing changed) for a plot that
// is no circle, an index outside the plots, a radius that is not positive or an unusable scale.
bool setCircleRadius(EasyWorkspaceModel& model, int index, double feet, double inches);

// A length in feet as whole feet and whole inches: inches = the fraction × 12 rounded, 12 inches
// carried into one more foot.
struct FeetInches {
    int feet = 0;
    int inches = 0;
};
FeetInches splitFeetInches(double lengthFeet);

// The radius row of the circle dialogs: "ব্যাসার্ধ (ফিট)" and "ব্যাসার্ধ (ইঞ্চি)" side by side.
struct RadiusFields {
    QWidget* row = nullptr;
    QPointer<CompactTextField> feet;
    QPointer<CompactTextField> inches;
};
RadiusFields radiusRow(const QString& feet, const QString& inches, bool focusFeet);

// The circle edit dialog for the circle at `index`, opened with its radius split into feet and
// inches (whole inches; 12 carried into a foot). Nothing for a plot that is no circle.
// Completes when the dialog closes.
framework::Future<void> openCircleEdit(QWidget* context,
                                       const std::shared_ptr<EasyWorkspaceModel>& model, int index);

}  // namespace quillmark::easy
