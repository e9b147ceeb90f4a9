#pragma once
// A drawing of a point file's points fitted into a box, north up, with the boundary order as a
// closed outline, and tapping a point. Both boundary screens of the survey import draw with it.

#include <QWidget>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "geometry/plane_point.h"

namespace quillmark::survey {

using geometry::PlanePoint;

// File feet to the box: (x, y) is drawn at (offset.x + x * scale, offset.y - y * scale).
struct PreviewFit {
    double scale = 1;
    PlanePoint offset;
};

// Centres every point in the box with at least 36 on each side.
PreviewFit fitPointsToBox(const std::vector<PlanePoint>& points, double width, double height);
PlanePoint drawnPosition(const PreviewFit& fit, PlanePoint point);
// The index of the drawn point nearest `tap` that lies closer than `radius` (the earlier one on
// equal distances); -1 when there is none.
int pointNearTap(const std::vector<PlanePoint>& points, const PreviewFit& fit, PlanePoint tap,
                 double radius);

class SurveyPointDrawing : public QWidget {
    Q_OBJECT
  public:
    explicit SurveyPointDrawing(double tapRadius, QWidget* parent = nullptr);

    void setPoints(std::vector<PlanePoint> points, std::vector<std::string> names);
    // The boundary in order (drawn closed), the points left out (drawn faint) and whether the
    // outline is acceptable (drawn in the error colour when not).
    void setOrder(std::vector<int> order, std::set<int> excluded, bool valid);
    void setOnTap(std::function<void(int)> onTap) { onTap_ = std::move(onTap); }

    PreviewFit fit() const;
    const std::vector<int>& order() const { return order_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    double tapRadius_;
    std::vector<PlanePoint> points_;
    std::vector<std::string> names_;
    std::vector<int> order_;
    std::set<int> excluded_;
    bool valid_ = true;
    std::function<void(int)> onTap_;
};

}  // namespace quillmark::survey
