#include "shell/kits/fit_scroll_area.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>

namespace quillmark::kit {

FitScrollArea::FitScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize FitScrollArea::sizeHint() const {
    QWidget* content = widget();
    if (!content) return {0, 0};
    const QSize hint = content->sizeHint();
    return {hint.width() + barRoom(), heightForWidth(hint.width())};
}

QSize FitScrollArea::minimumSizeHint() const {
    QWidget* content = widget();
    if (!content) return {0, 0};
    // While the content scrolls, the bar takes its width beside the content, never over its
    // right edge: a row of buttons as wide as the area would lose its last one under the bar.
    return {content->minimumSizeHint().width() + barRoom(), 0};
}

int FitScrollArea::barRoom() const {
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) return 0;
    return verticalScrollBar()->sizeHint().width();
}

int FitScrollArea::heightForWidth(int width) const {
    QWidget* content = widget();
    if (!content) return 0;
    if (content->hasHeightForWidth()) return content->heightForWidth(width);
    if (QLayout* layout = content->layout(); layout && layout->hasHeightForWidth()) {
        return layout->totalHeightForWidth(width);
    }
    return content->sizeHint().height();
}

bool FitScrollArea::eventFilter(QObject* watched, QEvent* event) {
    // The content's new size changes what this area asks for.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        scheduleFit();
    }
    return QScrollArea::eventFilter(watched, event);
}

void FitScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    scheduleFit();
}

void FitScrollArea::scheduleFit() {
    // Judged once the layouts of this turn have settled, never from inside one of them.
    if (fitPending_) return;
    fitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            fitContent();
        },
        Qt::QueuedConnection);
}

void FitScrollArea::fitContent() {
    // Wrapped text that fits the full width can need one line more once a scroll bar takes some
    // of it, and the scroll area then keeps the bar it no longer needs: a message squeezed into a
    // box that scrolls. Whether the bar is wanted is judged at the full width.
    QWidget* content = widget();
    if (!content) return;
    const QSize full = maximumViewportSize();
    if (full.width() <= 0) return;
    const Qt::ScrollBarPolicy wanted = heightForWidth(full.width()) <= full.height()
                                           ? Qt::ScrollBarAlwaysOff
                                           : Qt::ScrollBarAsNeeded;
    if (verticalScrollBarPolicy() == wanted) return;
    setVerticalScrollBarPolicy(wanted);
    // The room the bar takes changes what this area asks for.
    updateGeometry();
    // The content is sized to the viewport again, now without (or with) the bar.
    content->updateGeometry();
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

}  // namespace quillmark::kit
