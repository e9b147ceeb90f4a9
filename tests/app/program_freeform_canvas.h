#pragma once
// The Freeform divider's canvas as a user meets it in the assembled program: a plot taken from a
// survey point file, presses and drags that the window routes to whatever lies under the pointer,
// the plot's place on the screen as the canvas paints it, and the toasts the workspace shows.
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>
#include <cmath>

#include "tests/app/program_fixture.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {


// Taps the side between the corners numbered 4 and 3 of the five-sided plot as the canvas paints
// them now (a bar that opens may have moved the view): at its middle, a little inward of the
// numbers.
inline void tapSideFromFourToThree(QWidget* canvas) {
    QPointF three, four;
    bool haveThree = false, haveFour = false;
    for (const PaintedText& text : paintedTexts(canvas)) {
        const QPointF centre = text.box.boundingRect().center();
        if (text.text == QStringLiteral("3")) three = centre, haveThree = true;
        if (text.text == QStringLiteral("4")) four = centre, haveFour = true;
    }
    ASSERT_TRUE(haveThree && haveFour) << "the corner numbers 3 and 4 are not painted";
    const QPointF middle = (three + four) / 2;
    const QPointF inward = QPointF(canvas->width() / 2.0, canvas->height() / 2.0) - middle;
    const double length = std::hypot(inward.x(), inward.y());
    const QPointF at = length > 0 ? middle + inward * (12 / length) : middle;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at.toPoint());
    pumpTurns(20);
}

// In the division step of the five-sided plot: divided equally among three owners from the
// start side tapped at the middle of the side from corner 4 to corner 3, and applied.
inline void divideFiveCornersAmongThree() {
    click(waitShown(QStringLiteral("part-auto")));
    click(waitShown(QStringLiteral("auto-share-plus")));
    click(waitShown(QStringLiteral("auto-pick-start")));
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);
    pumpTurns(20);
    ASSERT_NO_FATAL_FAILURE(tapSideFromFourToThree(canvas));
    click(waitShown(QStringLiteral("auto-pick-confirm")));
    click(waitShown(QStringLiteral("auto-generate")));
    ASSERT_TRUE(waitGone(QStringLiteral("auto-panel")));
    click(waitShown(QStringLiteral("auto-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("auto-apply")));
    pumpTurns(30);
}

// A five-sided plot from a survey point file, taken whole into the divider's division step.
inline void openFiveCornerPlot() {
    const QString points = Program::instance().home() + "/canvas-five-corners.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
            "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
            "5,1090.000,1995.000,10.0,BND\n");
    }
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-accept")));
    ASSERT_NE(waitShown(QStringLiteral("part-road")), nullptr) << shownKeys();
    pumpTurns(20);
}

inline QWidget* freeformCanvas() {
    return findShown(QStringLiteral("freeform-canvas"));
}

// The widget's rectangle in the coordinates of `to`, another widget of the program's window.
inline QRect rectIn(QWidget* widget, QWidget* to) {
    const QPoint inWindow = widget->mapTo(programView(), QPoint(0, 0));
    return QRect(to->mapFrom(programView(), inWindow), widget->size());
}

// What the window shows under `at` (window coordinates), by its chain of keys.
inline std::string chainAt(QPoint at) {
    std::string chain;
    for (QWidget* h = programView()->childAt(at); h; h = h->parentWidget()) {
        chain += h->objectName().toStdString() + "(" + h->metaObject()->className() + ") < ";
    }
    return chain;
}

// Whether `target` (or one of its children) is what the window shows at `at` (target coordinates).
inline bool onTopAt(QWidget* target, QPoint at) {
    QWidget* under = programView()->childAt(target->mapTo(programView(), at));
    return under && (under == target || target->isAncestorOf(under));
}

// A press and release where a user's pointer lands: the window routes them to whatever lies there.
// As a user waits for a sheet to slide in before pressing what it holds, the press waits (a few
// seconds at most) for `target` to show at that place; fails when it never does.
inline void pressThroughWindow(QWidget* target, QPoint at) {
    ASSERT_NE(target, nullptr);
    const QPointer<QWidget> guard(target);
    pumpUntil([&] { return !guard || onTopAt(target, at); }, 5000);
    ASSERT_FALSE(guard.isNull()) << "the widget went while the press waited for it";
    ASSERT_TRUE(onTopAt(target, at))
        << target->objectName().toStdString() << " is covered at (" << at.x() << ", " << at.y()
        << ") by " << chainAt(target->mapTo(programView(), at));
    QTest::mouseClick(programView()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      target->mapTo(programView(), at));
    pumpTurns(4);
}

inline void pressThroughWindow(QWidget* target) {
    ASSERT_NE(target, nullptr);
    pressThroughWindow(target, target->rect().center());
}

// A press on the shown widget keyed `key`, looked up again on every turn of the wait: a panel
// that is built again while the press waits (a selection settling on a loaded machine) puts a new
// widget under the same key, which a user would press all the same.
inline void pressThroughWindow(const QString& key) {
    QPointer<QWidget> target;
    pumpUntil(
        [&] {
            target = findShown(key);
            return target && onTopAt(target, target->rect().center());
        },
        30000);
    ASSERT_FALSE(target.isNull()) << key.toStdString() << " is not shown";
    pressThroughWindow(target.data());
}

// A drag with the left button from `from` to `to` (target coordinates) in small steps, routed by
// the window as a user's pointer is.
inline void dragThroughWindow(QWidget* target, QPoint from, QPoint to) {
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(onTopAt(target, from)) << chainAt(target->mapTo(programView(), from));
    QWindow* window = programView()->windowHandle();
    const QPoint start = target->mapTo(programView(), from);
    const QPoint end = target->mapTo(programView(), to);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        QTest::mouseMove(window, start + (end - start) * i / kSteps);
        pumpTurns(1);
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, end);
    pumpTurns(6);
}

// The box of the plot's boundary as the canvas paints it: its strong red lines and corner marks.
inline QRect paintedPlotBox(QWidget* canvas) {
    const QImage painted = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < painted.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 190 && qGreen(c) < 110 && qBlue(c) < 110) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// The plot's painted box once the view stands still: the same box in two looks a few turns
// apart, so that a fit still gliding or a panel still sliding is not taken for where the plot lies.
inline QRect settledPlotBox(QWidget* canvas) {
    QRect last = paintedPlotBox(canvas);
    pumpUntil(
        [&] {
            pumpTurns(3);
            const QRect now = paintedPlotBox(canvas);
            const bool same = now == last;
            last = now;
            return same;
        },
        10000);
    return last;
}

// Whether the canvas paints anything new within `radius` pixels of `at` compared with `before`.
inline bool paintedChangeNear(const QImage& before, QWidget* canvas, QPoint at, int radius = 8) {
    const QImage now = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (now.size() != before.size()) return true;
    for (int y = at.y() - radius; y <= at.y() + radius; ++y) {
        for (int x = at.x() - radius; x <= at.x() + radius; ++x) {
            if (!now.rect().contains(x, y)) continue;
            if (now.pixel(x, y) != before.pixel(x, y)) return true;
        }
    }
    return false;
}

inline QImage canvasPicture(QWidget* canvas) {
    return canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The texts of the toasts the workspace shows now, as its toast layers paint them.
inline QStringList shownToasts() {
    QStringList texts;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (!w->isVisible() ||
            qstrcmp(w->metaObject()->className(), "quillmark::WorkspaceToastLayer") != 0) {
            continue;
        }
        for (const PaintedText& text : paintedTexts(w)) texts << text.text;
    }
    return texts;
}

// A text in one spelling of its letters: Bengali's য় and ড় are written both as one letter and as
// a letter with a dot below.
inline QString oneSpelling(const QString& text) {
    return text.normalized(QString::NormalizationForm_D);
}

// Whether a toast shows `text` (a long one may be painted in several runs), waiting for it.
inline bool toastShows(const QString& text) {
    const auto bare = [](QString s) {
        return oneSpelling(s.remove(QRegularExpression(QStringLiteral("\\s"))));
    };
    return pumpUntil([&] { return bare(shownToasts().join(QString())).contains(bare(text)); });
}

// A divider project file in the program's home, its plot measured and waiting in the result step:
// `points` the corners' maps ("{"x":..,"y":..}", comma-joined), `inputs` and `curves` the maps
// of those keys, and `extra` further keys of the document (each ","key":value").
inline QString writeResultStepProject(const QString& name, const QString& points,
                                      const QString& inputs, const QString& curves,
                                      const QString& extra = QString()) {
    const QString json =
        QStringLiteral(
            "{\"schemaVersion\":8,\"projectId\":\"%1\",\"workflowState\":\"RESULT\","
            "\"points\":[%2],\"exactPoints\":[%2],\"inputs\":%3,\"inputUnit\":\"ftin\","
            "\"currentTriangulationIndex\":0,\"curves\":%4%5}")
            .arg(name, points, inputs, curves, extra);
    const QString path = Program::instance().home() + "/" + name + ".json";
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
    return path;
}

// Opens the divider and takes the project file in through its project sheet.
inline void openDividerProjectFile(const QString& path) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-project")));
    answerFileDialog(path);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("project-import-file")));
    ASSERT_TRUE(waitGone(QStringLiteral("project-import-file")));
    ASSERT_NE(waitShown(QStringLiteral("dock-main")), nullptr) << shownKeys();
    pumpTurns(20);
}

}  // namespace quillmark::program_test
