#pragma once
// The launcher's Freeform page as the program assembles it, for the tests of what its controls
// run: the page under a navigator over a memory store, a plot drawn with mouse clicks, measured
// through the dock and solved, divided into named sub-plots and crossed by a road drawn with the
// road pen, and helpers that find and close what the controls open.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStringList>
#include <QTest>
#include <any>
#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/keys.h"
#include "framework/navigator.h"
#include "freeform/assembly/freeform_assembly.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/canvas/view_transform.h"
#include "freeform/document/plot_records.h"
#include "freeform/frame/freeform_page.h"
#include "freeform/frame/freeform_workspace_frame.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/store/project_store.h"
#include "geometry/plane_point.h"
#include "shell/launcher/freeform_screen.h"
#include "tests/app/freeform/workspace/workspace_test_support.h"
#include "tests/app/shell/kits/kit_fixture.h"
#include "tests/toolkit/framework/test_support.h"
#include "tests/toolkit/framework/typing.h"

namespace quillmark::freeform::testing {

// The widget keyed `key` in any shown window (dialogs included), or null.
template <typename T>
T* findShown(const QString& key) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == key) {
            if (auto* hit = qobject_cast<T*>(top)) return hit;
        }
        for (T* hit : top->findChildren<T*>(key)) {
            if (hit->isVisible()) return hit;
        }
    }
    return nullptr;
}

// The widget keyed `key` in any shown window, whether or not it is shown itself, or null.
template <typename T>
T* findKeyed(const QString& key) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == key) {
            if (auto* hit = qobject_cast<T*>(top)) return hit;
        }
        if (auto* hit = framework::findByKey<T>(top, key)) return hit;
    }
    return nullptr;
}

template <typename T>
T* waitShown(const QString& key, int timeoutMs = 30000) {
    T* found = nullptr;
    quillmark::testing::pumpUntil([&] { return (found = findShown<T>(key)) != nullptr; },
                                  timeoutMs);
    return found;
}

// The box around every pixel that differs between the two pictures; empty when none does.
inline QRect changedBox(const QImage& before, const QImage& after) {
    QRect box;
    const int w = std::min(before.width(), after.width());
    const int h = std::min(before.height(), after.height());
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (a[x] != b[x]) box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

inline bool changedNear(const QImage& before, const QImage& after, QPoint at, int reach) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!before.rect().contains(p)) continue;
            if (before.pixel(p) != after.pixel(p)) return true;
        }
    return false;
}

// How far a colour is from another, channel by channel.
inline int colourDistance(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) +
           std::abs(qBlue(a) - b.blue());
}

inline bool colourNear(const QImage& image, QPoint at, int reach, QColor colour,
                       int tolerance = 60) {
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && colourDistance(image.pixel(p), colour) <= tolerance)
                return true;
        }
    return false;
}

// Thin lines are drawn smoothed over two pixels: a pixel counts as tinted with a colour when it
// is much nearer to that colour than the canvas background (#FBFBF7) is.
inline bool tintedNear(const QImage& image, QPoint at, int reach, QColor colour) {
    const int backgroundDistance = colourDistance(qRgb(0xFB, 0xFB, 0xF7), colour);
    return colourNear(image, at, reach, colour, backgroundDistance * 55 / 100);
}

inline bool toastShown(const FreeformWorkspace& workspace, const std::string& text) {
    for (const WorkspaceToast& toast : workspace.toasts()) {
        if (toast.text == text) return true;
    }
    return false;
}

// Notes every plain widget that shows as a window of its own. A piece of the page built without
// its parent that shows itself in its constructor flashes up as a window before it is placed, and
// on the way takes the keyboard from the field the user is typing into. Dialogs, menus and tips
// are windows by design and are not counted.
class StrayWindowSpy : public QObject {
  public:
    QStringList strays(const QWidget* own) const {
        QStringList found;
        for (const auto& [widget, name] : shown_)
            if (widget != own) found << name;
        return found;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->windowType() == Qt::Window) {
                shown_.emplace_back(widget, QString::fromLatin1(widget->metaObject()->className()) +
                                                QStringLiteral(" ") + widget->objectName());
            }
        }
        return false;
    }

  private:
    std::vector<std::pair<const QWidget*, QString>> shown_;
};

// The launcher's Freeform page as the program installs it (`installFreeformDivider`, then
// `installFreeformPage` over a memory store), under a navigator in a 1100 x 760 window.
class FreeformPageFixture : public quillmark::testing::KitFixture {
  protected:
    void SetUp() override {
        width = 1100;
        height = 760;
        qApp->installEventFilter(&strayWindows);
        KitFixture::SetUp();
    }
    void TearDown() override {
        qApp->removeEventFilter(&strayWindows);
        const QStringList strays = strayWindows.strays(window.get());
        EXPECT_TRUE(strays.isEmpty())
            << "widgets shown as windows of their own: " << strays.join(", ").toStdString();
        delete screen.data();
        setFreeformWorkspacePreparer({});
        KitFixture::TearDown();
    }

    // Opens the page with `opening` as its argument (a hand-off, or nothing) and waits until
    // it is prepared; `ws` and `canvas` are then its workspace and canvas.
    void preparePage(FreeformWorkspaceOptions options = quillmark::testing::fastOptions(),
                     std::any opening = {}) {
        installFreeformDivider();
        FreeformOpeningServices services;
        services.openStore = [store = store] {
            return framework::readyFuture(std::shared_ptr<ProjectStore>(store));
        };
        services.buildGroups = [] { return assembledFreeformGroups(); };
        services.options = std::move(options);
        installFreeformPage(services);
        screen = place(new FreeformScreen(std::move(opening)), QRect(0, 0, 1100, 760));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return screen->prepared(); }));
        quillmark::testing::pumpTurns(3);
        auto* frame =
            screen->findChild<FreeformWorkspaceFrame*>(QStringLiteral("freeform-workspace-frame"));
        ASSERT_NE(frame, nullptr);
        ws = &frame->workspace();
        canvas = screen->findChild<FreeformCanvasWidget*>();
        ASSERT_NE(canvas, nullptr);
    }

    // The prepared page in the drawing phase, with the pen.
    void openDrawingPage(FreeformWorkspaceOptions options = quillmark::testing::fastOptions()) {
        ASSERT_NO_FATAL_FAILURE(preparePage(std::move(options)));
        ws->setPhase(FreeformWorkflow::drawing);
        quillmark::testing::pumpTurns(3);
    }

    // The canvas as it is painted now.
    QImage painted() {
        quillmark::testing::pumpTurns(2);
        return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // Where a plan point is on the canvas now.
    QPoint screenAt(double x, double y) const {
        const CanvasPoint s = workspaceToScreen(*ws, CanvasPoint{x, y});
        return {int(std::lround(s.x)), int(std::lround(s.y))};
    }

    StrayWindowSpy strayWindows;
    std::shared_ptr<MemoryProjectStore> store = std::make_shared<MemoryProjectStore>();
    QPointer<FreeformScreen> screen;
    FreeformWorkspace* ws = nullptr;
    FreeformCanvasWidget* canvas = nullptr;
};

class AssembledDividerPage : public FreeformPageFixture {
  protected:
    void TearDown() override {
        closeDialogs();
        FreeformPageFixture::TearDown();
    }

    void openPage() {
        FreeformWorkspaceOptions options = quillmark::testing::fastOptions();
        // Toasts stay while the test reads them.
        options.toastLifetime = std::chrono::minutes(5);
        ASSERT_NO_FATAL_FAILURE(openDrawingPage(std::move(options)));
    }

    // Clicks the corners, closes the outline on the first one and gives the dag number.
    void drawPlot(const std::vector<QPoint>& corners, const QString& dag) {
        for (const QPoint& corner : corners) {
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corner);
            quillmark::testing::pumpTurns(2);
        }
        ASSERT_EQ(ws->document().points.size(), corners.size());
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(2, 1));
        QLineEdit* field = waitShown<QLineEdit>(QStringLiteral("dag-text"));
        ASSERT_NE(field, nullptr);
        field->setText(dag);
        auto* save = findShown<QPushButton>(QStringLiteral("dag-save"));
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->document().mainPlotDagNumber == dag.toStdString(); }));
    }

    QPushButton* dockMain(const QString& label) {
        QPushButton* main = nullptr;
        const bool shown = quillmark::testing::pumpUntil([&] {
            main = framework::findByKey<QPushButton>(screen.data(), QStringLiteral("dock-main"));
            return main && main->isVisible() && main->text() == label;
        });
        EXPECT_TRUE(shown) << "the dock does not show " << label.toStdString();
        return shown ? main : nullptr;
    }

    void measureNext(const char* value) {
        QPushButton* measure = dockMain(QStringLiteral("পরিমাপ দিন..."));
        ASSERT_NE(measure, nullptr);
        QTest::mouseClick(measure, Qt::LeftButton);
        QLineEdit* field = waitShown<QLineEdit>(QStringLiteral("measure-single"));
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(value));
        auto* save = findShown<QPushButton>(QStringLiteral("measure-save"));
        ASSERT_NE(save, nullptr);
        const std::int64_t revision = ws->revision();
        QTest::mouseClick(save, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return findShown<QLineEdit>(QStringLiteral("measure-single")) == nullptr; }));
        // The answer reaches the document a few turns after the prompt closed; the next step
        // is asked for only once it has.
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->revision() != revision; }));
    }

    // A right triangle drawn and its three sides measured in feet through the dock: the
    // inputting phase with the calculation offered.
    void measureTriangle(const std::vector<const char*>& sides) {
        ASSERT_NO_FATAL_FAILURE(
            drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
        QPushButton* next = dockMain(QStringLiteral("পরিমাপ দিন"));
        ASSERT_NE(next, nullptr);
        QTest::mouseClick(next, Qt::LeftButton);
        auto* feet = waitShown<QPushButton>(QStringLiteral("unit-ft"));
        ASSERT_NE(feet, nullptr);
        QTest::mouseClick(feet, Qt::LeftButton);
        auto* confirm = waitShown<QPushButton>(QStringLiteral("unit-confirm"));
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->phase() == FreeformWorkflow::inputting; }));
        for (const char* side : sides) ASSERT_NO_FATAL_FAILURE(measureNext(side));
    }

    // A 30-40-50 right triangle drawn, measured in feet through the dock and solved: the result
    // phase with 600 square feet.
    void solveTriangle() {
        ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "50"}));
        QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
        ASSERT_NE(calculate, nullptr);
        QTest::mouseClick(calculate, Qt::LeftButton);
        ASSERT_TRUE(
            quillmark::testing::pumpUntil([&] { return ws->phase() == FreeformWorkflow::result; }));
        // The live font bar offered after the first unit choice is settled, as a user would.
        if (auto* ok = findShown<QAbstractButton>(QStringLiteral("font-bar-ok"))) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        quillmark::testing::pumpTurns(3);
    }

    // The solved triangle divided: the partition phase.
    void enterDivision() {
        ASSERT_NO_FATAL_FAILURE(solveTriangle());
        QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
        ASSERT_NE(divide, nullptr);
        QTest::mouseClick(divide, Qt::LeftButton);
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return ws->phase() == FreeformWorkflow::partition; }));
        quillmark::testing::pumpTurns(3);
    }

    // The canvas position of a plan point under the current view.
    QPoint onCanvas(double x, double y) const {
        return QPoint(static_cast<int>(std::lround(x * ws->zoom() + ws->panX())),
                      static_cast<int>(std::lround(y * ws->zoom() + ws->panY())));
    }

    std::vector<PlanePoint> solvedOutline() const {
        std::vector<PlanePoint> corners;
        for (const auto& point : ws->document().exactPoints) {
            if (point) corners.push_back({point->x, point->y});
        }
        return corners;
    }

    std::vector<std::string> plotLabels() const {
        std::vector<std::string> labels;
        for (const PlotRecord& item : ws->document().subPlots) {
            if (const auto* plot = std::get_if<SubPlotRecord>(&item))
                labels.push_back(plot->label.value_or(""));
        }
        return labels;
    }
    int roadCount() const {
        int count = 0;
        for (const PlotRecord& item : ws->document().subPlots)
            count += std::holds_alternative<RoadRecord>(item) ? 1 : 0;
        return count;
    }

    std::string toastTexts() const {
        std::string texts;
        for (const WorkspaceToast& toast : ws->toasts()) texts += toast.text + "\n";
        return texts;
    }

    void typeInto(const QString& key, const QString& text) {
        QLineEdit* field = waitShown<QLineEdit>(key);
        ASSERT_NE(field, nullptr) << key.toStdString();
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        quillmark::testing::typeCharacters(field, text);
        quillmark::testing::pumpTurns(2);
    }

    // Three sub-plots named `names` through the automatic division panel, starting from the
    // first side.
    void divideInThree(const QStringList& names) { divideInto(names); }

    // As many sub-plots as `names` (2 to 9), named so, the same way.
    void divideInto(const QStringList& names) {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-auto")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-panel")), nullptr);
        const QString digits = QStringLiteral("০১২৩৪৫৬৭৮৯");
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QStringLiteral("auto-share-count"), QString(digits[names.size()])));
        for (int i = 0; i < static_cast<int>(names.size()); ++i) {
            ASSERT_NO_FATAL_FAILURE(
                typeInto(QStringLiteral("auto-share-name-%1").arg(i), names[i]));
        }
        // The division starts from a side: the first one, picked on the canvas.
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-start")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-pick-bar")), nullptr) << toastTexts();
        const std::vector<PlanePoint> v = solvedOutline();
        ASSERT_EQ(v.size(), 3u);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                          onCanvas((v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2));
        quillmark::testing::pumpTurns(3);
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-confirm"))) << toastTexts();
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-generate")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-apply"))) << toastTexts();
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
            return plotLabels().size() == static_cast<std::size_t>(names.size());
        })) << plotLabels().size();
    }

    // The automatic division into three from the first side, up to its live pattern preview;
    // answers the preview's card once the view has settled beside it (the card is built again
    // when the view moves to keep the plot in sight), null when none shows.
    QWidget* openLivePatternPreview() {
        QWidget* card = nullptr;
        [&] {
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-auto")));
            ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-panel")), nullptr);
            ASSERT_NO_FATAL_FAILURE(
                typeInto(QStringLiteral("auto-share-count"), QStringLiteral("৩")));
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-start")));
            ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-pick-bar")), nullptr);
            const std::vector<PlanePoint> v = solvedOutline();
            ASSERT_EQ(v.size(), 3u);
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                              onCanvas((v[0].x + v[1].x) / 2, (v[0].y + v[1].y) / 2));
            quillmark::testing::pumpTurns(3);
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-pick-confirm")));
            ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-generate")));
            ASSERT_NE(waitShown<QWidget>(QStringLiteral("auto-floating-frame")), nullptr);
            quillmark::testing::pumpTurns(20);
            card = waitShown<QWidget>(QStringLiteral("auto-floating-frame"));
        }();
        return card;
    }

    // A road drawn with the road pen across the plot, inside it, at its proposed width.
    void drawRoad() {
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("part-road")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-loc-inside")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
        const std::vector<PlanePoint> v = solvedOutline();
        ASSERT_EQ(v.size(), 3u);
        // From near the middle of the first side to near the middle of the second.
        const PlanePoint c{(v[0].x + v[1].x + v[2].x) / 3, (v[0].y + v[1].y + v[2].y) / 3};
        const auto toward = [&c](PlanePoint a, PlanePoint b) {
            const PlanePoint m{(a.x + b.x) / 2, (a.y + b.y) / 2};
            return PlanePoint{c.x + 0.85 * (m.x - c.x), c.y + 0.85 * (m.y - c.y)};
        };
        for (const PlanePoint& p : {toward(v[0], v[1]), toward(v[1], v[2])}) {
            QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, onCanvas(p.x, p.y));
            quillmark::testing::pumpTurns(3);
        }
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-confirm-path")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-width-confirm")));
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("road-next")));
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return roadCount() == 1; }));
    }

    // A shown button by key, clicked with the mouse.
    void click(const QString& key) {
        QAbstractButton* button = nullptr;
        // A control built anew is shown before its panel has laid it out: until then it is
        // zero wide and a press at its middle misses it, as a user cannot press it either.
        const auto pressable = [](QAbstractButton* b) {
            return b != nullptr && b->isEnabled() && !b->rect().isEmpty();
        };
        quillmark::testing::pumpUntil([&] {
            button = findShown<QAbstractButton>(key);
            return pressable(button);
        });
        ASSERT_NE(button, nullptr) << key.toStdString() << " is not shown";
        ASSERT_TRUE(button->isEnabled()) << key.toStdString() << " is disabled";
        // A user scrolls a control into view before pressing it; a press outside the shown part
        // of a scroll area lands on whatever is shown there.
        for (QWidget* up = button->parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(button);
        }
        quillmark::testing::pumpTurns(2);
        // A panel may rebuild its controls on a change queued before the press; the control is
        // looked up again once that has run, and the release goes only to a control that lives.
        // A control whose handler throws would take the program down; here it fails the test.
        try {
            // A rebuild under the press (a late answer of the map renderer, say) loses that
            // press, as it would a user's; the user presses the new control again.
            bool released = false;
            for (int attempt = 0; attempt < 3 && !released; ++attempt) {
                QPointer<QAbstractButton> target;
                quillmark::testing::pumpUntil([&] {
                    target = findShown<QAbstractButton>(key);
                    return pressable(target.data());
                });
                ASSERT_FALSE(target.isNull()) << key.toStdString() << " went away before the press";
                const QPoint centre = target->rect().center();
                QTest::mousePress(target.data(), Qt::LeftButton, Qt::NoModifier, centre);
                if (target.isNull()) {
                    quillmark::testing::pumpTurns(2);
                    continue;
                }
                QTest::mouseRelease(target.data(), Qt::LeftButton, Qt::NoModifier, centre);
                released = true;
            }
            ASSERT_TRUE(released) << key.toStdString() << " was rebuilt under every press";
            quillmark::testing::pumpTurns(3);
        } catch (const std::exception& error) {
            FAIL() << key.toStdString() << " threw: " << error.what();
        }
    }

    // Closes every dialog and sheet the controls opened.
    void closeDialogs() {
        for (int round = 0; round < 4; ++round) {
            bool popped = false;
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (framework::Navigator* nav : top->findChildren<framework::Navigator*>()) {
                    while (nav->routeCount() > 1) {
                        if (!nav->pop()) break;
                        popped = true;
                    }
                }
            }
            quillmark::testing::pumpTurns(4);
            if (!popped) break;
        }
        quillmark::testing::pumpUntil([] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                for (framework::Navigator* nav : top->findChildren<framework::Navigator*>()) {
                    if (nav->isTransitioning()) return false;
                }
            }
            return true;
        });
    }
};

}  // namespace quillmark::freeform::testing
