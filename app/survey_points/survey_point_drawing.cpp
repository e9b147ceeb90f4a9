/*
 * Draws survey points and turns taps back into point indices. Painting and tapping both compute
 * the fit afresh from the current points and widget size, so a tap is measured against the
 * positions as they are drawn, also after a resize. The setters store what they are given and ask
 * for a repaint; the order and the excluded set refer to points by their index in the list given
 * to setPoints.
 */
#include "survey_points/survey_point_drawing.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace quillmark::survey {

// One scale serves both axes, so shapes keep their proportions. Points (0,0) and (100,50) in a box
// of 272 by 172 give scale 2 and offset (36, 136), which puts the second point at (236, 36).
PreviewFit fitPointsToBox(const std::vector<PlanePoint>& points, double width, double height) {
    PreviewFit fit;
    if (points.empty()) {
        fit.offset = {width / 2, height / 2};
        return fit;
    }
    double minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
    for (const PlanePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A single point, or points in a straight line north or east, has no extent on an axis; the
    // floor keeps the divisions below from dividing by zero.
    const double rx = std::max(maxX - minX, 1e-6);
    const double ry = std::max(maxY - minY, 1e-6);
    fit.scale = std::min((width - 72) / rx, (height - 72) / ry);
    fit.offset = {(width - rx * fit.scale) / 2 - minX * fit.scale,
                  (height + ry * fit.scale) / 2 + minY * fit.scale};
    return fit;
}

// y is subtracted because widget coordinates grow downwards while north is up.
PlanePoint drawnPosition(const PreviewFit& fit, PlanePoint point) {
    return {fit.offset.x + point.x * fit.scale, fit.offset.y - point.y * fit.scale};
}

int pointNearTap(const std::vector<PlanePoint>& points, const PreviewFit& fit, PlanePoint tap,
                 double radius) {
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double d = boundaryDistance(drawnPosition(fit, points[i]), tap);
        if (d < radius && d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
        }
    }
    return best;
}

// The radius is in widget units, not feet, so the reach of a tap is the same at any scale.
SurveyPointDrawing::SurveyPointDrawing(double tapRadius, QWidget* parent)
    : QWidget(parent), tapRadius_(tapRadius) {
    setMinimumHeight(120);
    setCursor(Qt::PointingHandCursor);
}

// Leaves the order as it was. When the list shrinks, setOrder has to follow before the next paint,
// since the outline looks up its indices unchecked; update() only schedules that paint, so calling
// both in a row is enough.
void SurveyPointDrawing::setPoints(std::vector<PlanePoint> points, std::vector<std::string> names) {
    points_ = std::move(points);
    names_ = std::move(names);
    update();
}

void SurveyPointDrawing::setOrder(std::vector<int> order, std::set<int> excluded, bool valid) {
    order_ = std::move(order);
    excluded_ = std::move(excluded);
    valid_ = valid;
    update();
}

PreviewFit SurveyPointDrawing::fit() const {
    return fitPointsToBox(points_, width(), height());
}

void SurveyPointDrawing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(0xF8, 0xFA, 0xFC));
    const PreviewFit f = fit();
    const auto at = [&](int i) {
        const PlanePoint p = drawnPosition(f, points_[static_cast<std::size_t>(i)]);
        return QPointF(p.x, p.y);
    };
    const QColor outline = valid_ ? QColor(0x10, 0x3D, 0x32) : QColor(0xDC, 0x26, 0x26);
    // The outline goes first so that dots and labels lie on top of it.
    if (order_.size() >= 2) {
        QPainterPath path;
        path.moveTo(at(order_.front()));
        for (std::size_t k = 1; k < order_.size(); ++k) path.lineTo(at(order_[k]));
        path.closeSubpath();
        painter.setPen(QPen(outline, 2));
        QColor fill = outline;
        fill.setAlpha(28);
        painter.setBrush(fill);
        painter.drawPath(path);
    }
    // The place of each point in the order, -1 when it has none. An index that occurs twice keeps
    // its first place.
    std::vector<int> position(points_.size(), -1);
    for (std::size_t k = 0; k < order_.size(); ++k) {
        const int i = order_[k];
        if (i >= 0 && static_cast<std::size_t>(i) < points_.size() &&
            position[static_cast<std::size_t>(i)] < 0)
            position[static_cast<std::size_t>(i)] = static_cast<int>(k);
    }
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (std::size_t i = 0; i < points_.size(); ++i) {
        const QPointF p = at(static_cast<int>(i));
        const bool inOrder = position[i] >= 0;
        const bool faint = excluded_.count(static_cast<int>(i)) != 0;
        QColor colour = inOrder ? outline : QColor(0x64, 0x74, 0x8B);
        if (faint) colour.setAlpha(90);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(p, inOrder ? 5.0 : 3.5, inOrder ? 5.0 : 3.5);
        painter.setPen(colour);
        // A list of names shorter than the points leaves the rest without a name. A point in the
        // order also gets its place counted from 1, such as "P7 (1)".
        QString label = i < names_.size() ? QString::fromStdString(names_[i]) : QString();
        if (inOrder) label = QStringLiteral("%1 (%2)").arg(label).arg(position[i] + 1);
        painter.drawText(p + QPointF(7, -6), label);
    }
}

// Excluded points can be hit too, and the callback gets the index in the point list, not the place
// in the order. Without a callback or a point in reach nothing happens.
void SurveyPointDrawing::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const int hit = pointNearTap(points_, fit(), {pos.x(), pos.y()}, tapRadius_);
    if (hit >= 0 && onTap_) onTap_(hit);
}

}  // namespace quillmark::survey
