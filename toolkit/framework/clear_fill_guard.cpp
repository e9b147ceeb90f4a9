#include "framework/clear_fill_guard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

namespace quillmark::framework {

namespace {

class ClearFillGuard : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only on being shown: a palette or style change can arrive while a widget is being
        // painted (polishing happens there), and changing the fill then would disturb that
        // painting. A palette that changes later is looked at on the next turn.
        if (!watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            if (fillLeavesAHole(*widget)) {
                widget->setAutoFillBackground(false);
            }
        } else if (event->type() == QEvent::PaletteChange && widget->autoFillBackground()) {
            QMetaObject::invokeMethod(
                this,
                [target = QPointer<QWidget>(widget)] {
                    if (target && fillLeavesAHole(*target)) target->setAutoFillBackground(false);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

bool fillLeavesAHole(const QWidget& widget) {
    if (!widget.autoFillBackground() || widget.isWindow()) return false;
    const QBrush brush = widget.palette().brush(widget.backgroundRole());
    if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 0) return true;
    if (!widget.testAttribute(Qt::WA_StyleSheet)) return false;
    const QWidget* viewport = widget.parentWidget();
    const auto* area =
        viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
    return area && area->viewport() == viewport && area->widget() == &widget;
}

void installClearFillGuard() {
    static bool installed = false;
    if (installed || !qApp) return;
    installed = true;
    qApp->installEventFilter(new ClearFillGuard(qApp));
}

}  // namespace quillmark::framework
