#pragma once
// A window for the kit's widget tests: media settings (animations off unless a test turns them
// on), a message host for toasts and snack bars, and a navigator whose page holds the elements
// under test.

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/navigator.h"
#include "framework/scope.h"
#include "shell/prefs/app_measure_preferences.h"
#include "tests/toolkit/framework/fake_motion.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

class KitWindow {
  public:
    explicit KitWindow(QSize size = QSize(900, 700), bool animations = false) {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(size);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(size), 1.0, !animations});
        // The window's own motion level, whatever the process-wide source another test left.
        framework::provide<framework::MotionSource>(window.get(), &motion);
        host = new framework::MessageHost(window.get());
        host->setGeometry(0, 0, size.width(), size.height());
        navigator = new framework::Navigator();
        host->setContent(navigator);
        page = new QWidget();
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QWidget* built = page;
        navigator->push(std::make_shared<framework::PageRoute>([built](QWidget* parent) {
            built->setParent(parent);
            return built;
        }));
        window->show();
        pumpTurns();
    }
    ~KitWindow() {
        window.reset();
        pumpTurns();
        appMeasurePreferences().setValue(MeasurePreferences());
    }

    // Places `element` on the page (filling it when `fill`).
    template <class W>
    W* place(W* element, bool fill = false) {
        auto* column = static_cast<QVBoxLayout*>(page->layout());
        column->addWidget(element, fill ? 1 : 0);
        if (!fill) column->addStretch(1);
        element->show();
        pumpTurns();
        return element;
    }

    // The text of the toast or snack bar that is showing (empty when none).
    QString messageText() const {
        QWidget* bar = host->currentBar();
        auto* label = bar ? framework::findByKey<QLabel>(bar, "message-text") : nullptr;
        return label ? label->text() : QString();
    }

    // Full motion; a window made without animations turns it off through its media settings.
    FakeMotion motion;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::MessageHost* host = nullptr;
    framework::Navigator* navigator = nullptr;
    QWidget* page = nullptr;
};

// Clicks the middle of `widget` with the left button.
inline void tap(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    pumpTurns();
}

}  // namespace quillmark::testing
