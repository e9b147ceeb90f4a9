#include "community/tutorials/remote_image.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QResizeEvent>
#include <algorithm>

namespace quillmark {

QRectF coverSourceRect(const QSize& image, const QSizeF& area) {
    if (image.isEmpty() || area.isEmpty()) return QRectF();
    // The larger ratio wins, so both sides are filled. A 400x300 picture in a 320x180 area gives
    // max(0.8, 0.6) = 0.8; the source is then 400 wide and 180 / 0.8 = 225 high, starting at (0,
    // 37.5).
    const double scale = std::max(area.width() / image.width(), area.height() / image.height());
    // The limit keeps rounding in the division from reaching past the picture's edge.
    const double width = std::min<double>(image.width(), area.width() / scale);
    const double height = std::min<double>(image.height(), area.height() / scale);
    return QRectF((image.width() - width) / 2.0, (image.height() - height) / 2.0, width, height);
}

void paintImageCovering(QPainter& painter, const QRectF& area, const QImage& image) {
    const QRectF source = coverSourceRect(image.size(), area.size());
    if (source.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(area, image, source);
    painter.restore();
}

void paintVideoPlaceholder(QPainter& painter, const QRectF& area) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient shade(area.topLeft(), area.bottomRight());
    shade.setColorAt(0, QColor(0x1F, 0x29, 0x37));
    shade.setColorAt(1, QColor(0x0B, 0x11, 0x1A));
    painter.fillRect(area, shade);
    // A faint screen-with-play mark, large enough to show around the play button.
    const double side = std::min(area.height() * 0.6, area.width() * 0.45);
    // The mark is laid out in a 24-unit box, so u turns those units into widget coordinates.
    const double u = side / 24.0;
    const QPointF origin(area.center().x() - side / 2, area.center().y() - side / 2);
    QColor faint(Qt::white);
    faint.setAlphaF(0.14);
    painter.setPen(QPen(faint, std::max(1.0, 1.6 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(origin.x() + 2 * u, origin.y() + 4 * u, 20 * u, 14 * u), 2 * u,
                            2 * u);
    painter.drawLine(QPointF(origin.x() + 8 * u, origin.y() + 21 * u),
                     QPointF(origin.x() + 16 * u, origin.y() + 21 * u));
    painter.restore();
}

VideoThumbnailView::VideoThumbnailView(const std::optional<QString>& url, Style style,
                                       RemoteImageLoader* loader, QWidget* parent)
    : QWidget(parent), style_(style) {
    // Presses pass through to the widget underneath, which lets a surrounding card handle the
    // click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setMinimumHeight(60);
    RemoteImageLoader& images = loader ? *loader : remoteImageLoader();
    if (!url || url->trimmed().isEmpty()) return;
    // A cached picture skips the loading state altogether, so the first paint already shows it.
    if (const std::optional<QImage> hit = images.cached(*url)) {
        image_ = *hit;
        return;
    }
    loading_ = true;
    images.load(*url, this, [this](const RemoteImageResult& result) {
        loading_ = false;
        // A failed load leaves image_ null, and the repaint keeps the area as it was without a
        // picture.
        if (result.ok()) image_ = result.image;
        update();
    });
}

void VideoThumbnailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Setting the height triggers another resize, but the width is unchanged by it, so the same
    // height comes out and the process settles. A width of 320 gives 180.
    setFixedHeight(heightForWidth(width()));
}

void VideoThumbnailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    const double r = style_.cornerRadius;
    if (r > 0) {
        QPainterPath clip;
        // With a square bottom the rounded shape is stretched down by r, which pushes its lower
        // curves below the area; the clip to the area then cuts them off and leaves straight lower
        // corners.
        clip.addRoundedRect(style_.roundBottom ? area : area.adjusted(0, 0, 0, r), r, r);
        painter.setClipRect(area);
        painter.setClipPath(clip, Qt::IntersectClip);
    }
    painter.fillRect(area, QColor(0x11, 0x18, 0x27));
    if (image_.isNull()) {
        if (style_.placeholderMark) paintVideoPlaceholder(painter, area);
    } else {
        paintImageCovering(painter, area, image_);
    }
    const QPointF centre = area.center();
    const QSizeF size = style_.playButton;
    const QRectF button(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                        size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xDC, 0x26, 0x26));
    painter.drawRoundedRect(button, style_.playRadius, style_.playRadius);
    QPainterPath play;
    if (style_.playArrow > 0) {
        // The play arrow of the icon font's 24-unit box: (8,5), (19,12), (8,19).
        const double u = style_.playArrow / 24.0;
        // The 24-unit box is centred on the button, not the triangle itself. With an arrow size of
        // 30, u is 1.25 and the points run from 5 left to 8.75 right of the centre, and 8.75 above
        // and below it.
        const QPointF origin = button.center() - QPointF(12 * u, 12 * u);
        play.moveTo(origin + QPointF(8 * u, 5 * u));
        play.lineTo(origin + QPointF(19 * u, 12 * u));
        play.lineTo(origin + QPointF(8 * u, 19 * u));
    } else {
        // For a button 34 high, h is 8.16: the arrow reaches 6.12 left and about 8.98 right of the
        // centre.
        const double h = size.height() * 0.24;
        play.moveTo(button.center().x() - h * 0.75, button.center().y() - h);
        play.lineTo(button.center().x() + h * 1.1, button.center().y());
        play.lineTo(button.center().x() - h * 0.75, button.center().y() + h);
    }
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
}

}  // namespace quillmark
