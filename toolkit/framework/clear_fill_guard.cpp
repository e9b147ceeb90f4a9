#include "framework/clear_fill_guard.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QWidget>

namespace quillmark::framework {

namespace {

class ClearFillGuard : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::PaletteChange:
            case QEvent::StyleChange:
                if (watched->isWidgetType()) {
                    auto* widget = static_cast<QWidget*>(watched);
                    if (fillLeavesAHole(*widget)) widget->setAutoFillBackground(false);
                }
                break;
            default:
                break;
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
