// Fills turned off where they would leave a hole: the content of a scroll area under a style sheet
// shows the white panel around it (not a fill of its own, nor the page under the panel), and a
// brush without colour fills nothing.

#include "framework/clear_fill_guard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quillmark::framework {
namespace {

struct Scene {
    QWidget window;
    QWidget* under = nullptr;  // a page painted under the panel, as the home is under a tool
    QWidget* panel = nullptr;
    QScrollArea* scroll = nullptr;

    Scene() {
        window.resize(200, 120);
        window.setAttribute(Qt::WA_TranslucentBackground);
        under = new QWidget(&window);
        under->setGeometry(window.rect());
        under->setStyleSheet(QStringLiteral("background: #ff0000;"));
        panel = new QWidget(&window);
        panel->setGeometry(window.rect());
        panel->setObjectName(QStringLiteral("panel"));
        panel->setAttribute(Qt::WA_StyledBackground, true);
        panel->setStyleSheet(QStringLiteral("#panel { background: white; }"));
        auto* column = new QVBoxLayout(panel);
        scroll = new QScrollArea(panel);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
        auto* content = new QWidget;
        auto* rows = new QVBoxLayout(content);
        rows->addWidget(new QLabel(QStringLiteral("row")));
        rows->addStretch(1);
        scroll->setWidget(content);
        column->addWidget(scroll);
    }

    // The colour the window shows in the middle of the scroll area's content.
    QColor middle() {
        window.show();
        QApplication::processEvents();
        const QImage frame = window.grab().toImage();
        const QPoint at = scroll->widget()->mapTo(&window, scroll->widget()->rect().center());
        return frame.pixelColor(static_cast<int>(at.x() * frame.devicePixelRatio()),
                                static_cast<int>(at.y() * frame.devicePixelRatio()));
    }
};

TEST(ClearFillGuard, AScrollAreasTransparentContentShowsThePanelNotThePageUnderIt) {
    installClearFillGuard();
    Scene scene;
    const QColor seen = scene.middle();
    EXPECT_EQ(seen, QColor(Qt::white)) << seen.name(QColor::HexArgb).toStdString();
    EXPECT_FALSE(fillLeavesAHole(*scene.scroll->widget()));
}

TEST(ClearFillGuard, OnlyAFillWithoutColourIsTurnedOff) {
    installClearFillGuard();
    QWidget parent;
    auto* clear = new QWidget(&parent);
    QPalette none = clear->palette();
    none.setColor(QPalette::Window, Qt::transparent);
    clear->setPalette(none);
    clear->setAutoFillBackground(true);
    auto* tinted = new QWidget(&parent);
    QPalette half = tinted->palette();
    half.setColor(QPalette::Window, QColor(0, 0, 0, 40));
    tinted->setPalette(half);
    tinted->setAutoFillBackground(true);
    parent.show();
    QApplication::processEvents();
    EXPECT_FALSE(clear->autoFillBackground());
    EXPECT_TRUE(tinted->autoFillBackground());
}

}  // namespace
}  // namespace quillmark::framework
