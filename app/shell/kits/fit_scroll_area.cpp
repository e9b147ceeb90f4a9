#include "shell/kits/fit_scroll_area.h"

#include <QEvent>
#include <QLayout>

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
    return {hint.width(), heightForWidth(hint.width())};
}

QSize FitScrollArea::minimumSizeHint() const {
    QWidget* content = widget();
    return {content ? content->minimumSizeHint().width() : 0, 0};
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
    if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(watched, event);
}

}  // namespace quillmark::kit
