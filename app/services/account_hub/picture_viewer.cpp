/*
 * Shows one picture on a black page with zoom and drag. The picture is decoded once, in the
 * constructor; the wheel and mouse handlers then change only scale_ and offset_ and ask for a
 * repaint, and paintEvent works out the placement from these two and the current widget size. The
 * close button leaves through the navigator above the page.
 */
#include "services/account_hub/picture_viewer.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/images/image_decoding.h"
#include "shell/panels/kit_glyphs.h"

namespace quillmark {

PictureViewer::PictureViewer(const QString& path, QWidget* parent) : QWidget(parent) {
    framework::setKey(this, QStringLiteral("picture-viewer"));
    // Tells Qt not to clear the background, so paintEvent has to fill the whole widget itself,
    // even without a picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_ = decodeImageFile(path, ImageDecodeLimits().upright());

    auto* close = new QToolButton(this);
    framework::setKey(close, QStringLiteral("picture-viewer-close"));
    close->setToolTip(QStringLiteral("বন্ধ করুন"));
    close->setIcon(glyphIcon(KitGlyph::close, Qt::white, 28));
    close->setIconSize(QSize(28, 28));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    close->setGeometry(8, 8, 44, 44);
    connect(close, &QToolButton::clicked, this, [this] {
        if (auto* navigator = framework::Navigator::maybeOf(this)) navigator->maybePop();
    });
    close_ = close;
}

void PictureViewer::zoomBy(double factor) {
    // The limits apply after each step: from 3.2 a factor of 1.25 gives exactly 4, and a further
    // one stays at 4.
    scale_ = std::clamp(scale_ * factor, kMinScale, kMaxScale);
    update();
}

void PictureViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (picture_.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF fitted = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    const QSizeF shown = fitted * scale_;
    // The offset is in widget pixels and does not grow with the zoom. A 400 x 300 picture in an
    // 800 x 800 page is fitted to 800 x 600; at scale 2 it is 1600 x 1200 with its corner at
    // (-400, -200) plus the offset.
    const QPointF topLeft =
        QPointF(width() - shown.width(), height() - shown.height()) / 2.0 + offset_;
    painter.drawImage(QRectF(topLeft, shown), picture_);
}

void PictureViewer::wheelEvent(QWheelEvent* event) {
    const double steps = event->angleDelta().y() / 120.0;
    // Only the direction counts, so one event is one step however far the wheel turned. The
    // factors are inverses: 1.25 * 0.8 = 1.
    if (steps != 0) zoomBy(steps > 0 ? 1.25 : 0.8);
    event->accept();
}

void PictureViewer::mousePressEvent(QMouseEvent* event) {
    dragFrom_ = event->position();
}

void PictureViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    offset_ += event->position() - dragFrom_;
    // Moved along with the pointer, so that each event adds just the distance since the last one.
    dragFrom_ = event->position();
    update();
}

void PictureViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (close_) close_->raise();
}

framework::Future<void> openPictureViewer(QWidget* context, const QString& path) {
    framework::Navigator* navigator = framework::Navigator::maybeOf(context);
    // Without a navigator nothing is shown and the future is already complete.
    if (!navigator) return framework::readyFuture();
    return navigator
        ->push(std::make_shared<framework::PageRoute>(
            [path](QWidget* parent) { return new PictureViewer(path, parent); },
            framework::RouteSettings{QStringLiteral("/profile/picture"), {}}))
        .then([](const std::any&) {});
}

}  // namespace quillmark
