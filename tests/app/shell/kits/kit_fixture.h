#pragma once
// A window for the kits' tests: media settings, a motion source whose level a test sets, a
// message host and a navigator with a home page that holds the widgets under test.

#include <gtest/gtest.h>

#include <QEnterEvent>
#include <memory>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/message_host.h"
#include "framework/motion.h"
#include "framework/navigator.h"
#include "framework/scope.h"
#include "tests/toolkit/framework/fake_motion.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::testing {

class KitFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ensureApp();
        window = std::make_unique<QWidget>();
        window->resize(width, height);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(width, height), 1.0, false});
        framework::provide<framework::MotionSource>(window.get(), &motion);
        host = new framework::MessageHost(window.get(), &hostKey);
        host->setGeometry(0, 0, width, height);
        nav = new framework::Navigator();
        host->setContent(nav);
        auto* home = new QWidget();
        anchor = home;
        nav->push(std::make_shared<framework::PageRoute>([home](QWidget* parent) {
            home->setParent(parent);
            return home;
        }));
        window->show();
        pumpTurns();
    }
    void TearDown() override {
        window.reset();
        pumpTurns();
    }
    // The level the app frame would publish: off also disables animations below it.
    void setMotion(framework::MotionLevel level) {
        motion.set(level);
        media->setValue(framework::MediaSettings{QSizeF(width, height), 1.0,
                                                 level == framework::MotionLevel::off});
    }
    void resizeTo(int w, int h) {
        width = w;
        height = h;
        media->setValue(framework::MediaSettings{QSizeF(w, h), 1.0,
                                                 motion.level == framework::MotionLevel::off});
        window->resize(w, h);
        host->setGeometry(0, 0, w, h);
        pumpTurns();
    }
    // Puts `widget` on the home page at `rect`.
    template <class W>
    W* place(W* widget, const QRect& rect) {
        widget->setParent(anchor);
        widget->setGeometry(rect);
        widget->show();
        return widget;
    }
    static void hover(QWidget* w, bool enter) {
        if (enter) {
            QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
            QCoreApplication::sendEvent(w, &e);
        } else {
            QEvent e(QEvent::Leave);
            QCoreApplication::sendEvent(w, &e);
        }
    }

    int width = 900;
    int height = 700;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    FakeMotion motion;
    framework::MessageHostKey hostKey;
    framework::MessageHost* host = nullptr;
    framework::Navigator* nav = nullptr;
    QWidget* anchor = nullptr;
};

}  // namespace quillmark::testing
