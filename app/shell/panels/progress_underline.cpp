/*
 * Draws a progress line that either lengthens or fades in. The widget stores the progress as given
 * and builds a painter object from its fields at each paint; that object clamps the value and
 * draws. The widget's height and the height it passes on belong together, since the line is drawn
 * below the box it is given.
 */
#include "shell/panels/progress_underline.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace quillmark {

namespace {
// Infinity as well as NaN gives 0, so an unbounded value shows no line instead of a full one.
double clampedProgress(double progress) {
    return std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
}
}  // namespace

void ProgressUnderlinePainter::paint(QPainter& painter, QSizeF size) const {
    const double progress = clampedProgress(progress_);
    QColor colour = colour_;
    double end = size.width();
    if (grow_) {
        // At progress 0.25 a strip 200 wide gets a line that ends at 50; in the other mode a
        // colour of alpha 0.8 is drawn at 0.2 over the full width.
        end = size.width() * progress;
    } else {
        colour.setAlphaF(static_cast<float>(colour.alphaF() * progress));
    }
    if (end <= 0 || colour.alpha() == 0) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::FlatCap));
    const double y = size.height() + 1;
    painter.drawLine(QPointF(0, y), QPointF(end, y));
    painter.restore();
}

ProgressUnderline::ProgressUnderline(QColor colour, bool grow, QWidget* parent)
    : QWidget(parent), colour_(colour), grow_(grow) {
    setFixedHeight(3);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressUnderline::setProgress(double progress) {
    if (progress == progress_) return;
    progress_ = progress;
    update();
}

void ProgressUnderline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A height of 3 passes on a box of 1, so the line's centre is at y = 2 and its 1.5 stroke
    // covers 1.25 to 2.75, inside the widget.
    ProgressUnderlinePainter(progress_, grow_, colour_)
        .paint(painter, QSizeF(width(), std::max(0, height() - 2)));
}

}  // namespace quillmark
