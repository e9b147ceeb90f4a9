// A stand-in application library for the runner's tests: fills the view with a painted
// surface (several colours, so that a screenshot shows whether anything was drawn) and, when
// asked, sends a title-bar layout.

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <cstdlib>
#include <memory>

#include "embedding/engine.h"
#include "embedding/method_channel.h"

namespace {

class Surface : public QWidget {
  public:
    explicit Surface(QWidget* parent) : QWidget(parent) { setObjectName("test-app-surface"); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Start and end differ only in y, so the colour runs from top to bottom.
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, QColor(0x1b, 0x5e, 0x20));
        g.setColorAt(1, QColor(0xe9, 0xd9, 0xb0));
        p.fillRect(rect(), g);
        // This strip is as high as the title bar reported in quillmarkAppMain, 40.
        p.fillRect(QRect(0, 0, width(), 40), QColor(0x0b, 0x2b, 0x1f));
        p.setPen(Qt::white);
        p.drawText(QRect(12, 0, width(), 40), Qt::AlignVCenter, "Quillmark test app");
    }
};

// Kept at file scope because the channel has to outlive quillmarkAppMain, which returns at once;
// quillmarkAppShutdown releases it.
std::unique_ptr<quillmark::embedding::MethodChannel> g_titleBar;

}  // namespace

extern "C" __attribute__((visibility("default"))) int quillmarkAppMain(
    const quillmark::embedding::AppStartInfo* info) {
    using namespace quillmark::embedding;
    if (info->view) {
        // The layout and the Surface are children of the view, so Qt deletes them with it and
        // nothing here frees them.
        auto* layout = new QVBoxLayout(info->view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new Surface(info->view));
    }
    // Only the first character is compared, so "1" and "10" both turn the layout on, while an
    // unset or empty variable leaves it off.
    if (const char* v = std::getenv("QM_TEST_APP_TITLEBAR"); v && v[0] == '1' && info->messenger) {
        g_titleBar = std::make_unique<MethodChannel>(info->messenger, "quillmark/titlebar");
        g_titleBar->setMethodCallHandler(
            [](const MethodCall&, std::unique_ptr<MethodResult> result) { result->success(); });
        // The width is read once, so the rectangles do not follow a later resize. At 1200 the
        // three 46-wide buttons sit against the right edge: minimize 1062 to 1108, maximize 1108
        // to 1154, close 1154 to 1200.
        const double w = info->view ? info->view->width() : 1200;
        auto rect = [](double l, double r) {
            return EncodableValue(EncodableList{EncodableValue(l), EncodableValue(0.0),
                                                EncodableValue(r), EncodableValue(40.0)});
        };
        g_titleBar->invokeMethod("setLayout",
                                 EncodableValue(EncodableMap{
                                     {EncodableValue("height"), EncodableValue(40.0)},
                                     {EncodableValue("minimize"), rect(w - 138, w - 92)},
                                     {EncodableValue("maximize"), rect(w - 92, w - 46)},
                                     {EncodableValue("close"), rect(w - 46, w)},
                                 }));
    }
    return 0;
}

extern "C" __attribute__((visibility("default"))) void quillmarkAppShutdown() {
    g_titleBar.reset();
}
