// The canvas widget repaints when the workspace or its repaint notifier fires, paints through the
// painter and reports its size as the workspace's viewport.

#include <QEvent>
#include <QTest>

#include "canvas_test_support.h"
#include "freeform/canvas/freeform_canvas_widget.h"

namespace quillmark::freeform {
namespace {

class PaintCounter : public QObject {
  public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST(FreeformCanvasWidget, RepaintsOnTheNotifiersAndPaintsTheLayers) {
    auto layerPaints = std::make_shared<int>(0);
    CanvasLayer layer;
    layer.order = 100;
    layer.paint = [layerPaints](QPainter& painter, const FreeformWorkspace&) {
        ++*layerPaints;
        painter.fillRect(QRect(0, 0, 4, 4), Qt::blue);
    };
    canvastest::CanvasHarness h({layer});
    FreeformCanvasWidget widget(h.ws());
    EXPECT_EQ(widget.objectName(), QStringLiteral("freeform-canvas"));
    widget.resize(120, 80);
    PaintCounter counter;
    widget.installEventFilter(&counter);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    EXPECT_EQ(h.ws().viewportSize(), (ViewportSize{120, 80}));
    QTRY_VERIFY(counter.paints > 0);

    const int before = counter.paints;
    h.ws().repaint().notifyListeners();
    QTRY_VERIFY(counter.paints > before);
    const int afterRepaint = counter.paints;
    h.ws().setView(2, 3, 4);  // a view change repaints through the same notifier
    QTRY_VERIFY(counter.paints > afterRepaint);
    const int afterView = counter.paints;
    h.ws().markChanged();
    QTRY_VERIFY(counter.paints > afterView);

    const QImage image = widget.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_EQ(image.pixel(60, 40), kCanvasBackground);
    EXPECT_GT(*layerPaints, 0);
}

}  // namespace
}  // namespace quillmark::freeform
