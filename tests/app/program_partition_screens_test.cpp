// The Freeform divider's partition screens in the assembled program.
#include <QAbstractButton>
#include <QDateTime>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <map>
#include <set>
#include <vector>

#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_glyph.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramPartitionScreensTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }
};

// Whether the picture of `widget` holds pixels near `colour` (each channel within 40).
bool paintsColour(QWidget* widget, const QColor& colour) {
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 40 &&
                std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40) {
                return true;
            }
        }
    }
    return false;
}

// The hatch sheet of a plot shows its texture icon in the header and a check on "প্রয়োগ"; once
// the plot has a hatch, "হ্যাচ সরান" carries its colour-reset icon in red; the summary sheet opened
// from the status card carries its list icon beside the title.
TEST_F(ProgramPartitionScreensTest, TheHatchSheetAndTheSummaryShowTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    QWidget* canvas = freeformCanvas();
    std::optional<QPointF> at;
    for (const PaintedText& text : paintedTexts(canvas)) {
        if (oneSpelling(text.text.trimmed()) == oneSpelling(QStringLiteral("প্লট ১")))
            at = text.box.boundingRect().center();
    }
    ASSERT_TRUE(at) << "the first plot's name is not painted";
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at->toPoint() + QPoint(0, 30));
    pumpTurns(20);

    for (const bool hatched : {false, true}) {
        SCOPED_TRACE(hatched ? "a hatched plot" : "a plot without hatch");
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-hatch")));
        QWidget* sheet = waitShown(QStringLiteral("hatch-sheet"));
        ASSERT_NE(sheet, nullptr) << shownKeys();
        // Pressed once the sheet has come to rest: while it slides in, its buttons are not yet
        // where the pointer goes.
        ASSERT_TRUE(waitRested(sheet));
        auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("hatch-icon")));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(paintsColour(icon, QColor(0x4F, 0x46, 0xE5))) << "the texture icon in indigo";
        auto* apply = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hatch-apply")));
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->icon().isNull()) << "the check on the apply button";
        auto* remove = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("hatch-remove")));
        EXPECT_EQ(remove != nullptr, hatched);
        if (remove) {
            EXPECT_FALSE(remove->icon().isNull()) << "the colour-reset icon";
        }
        shoot(hatched ? QStringLiteral("hatch-sheet-hatched") : QStringLiteral("hatch-sheet"));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(apply));
        ASSERT_TRUE(waitGone(QStringLiteral("hatch-sheet")));
    }

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("status-report")));
    QWidget* report = waitShown(QStringLiteral("partition-report"));
    ASSERT_NE(report, nullptr) << shownKeys();
    QWidget* listIcon = findShown(QStringLiteral("section-card-icon"));
    ASSERT_NE(listIcon, nullptr) << "the summary sheet has no icon";
    EXPECT_TRUE(report->isAncestorOf(listIcon));
    EXPECT_TRUE(paintsColour(listIcon, QColor(0x10, 0x3D, 0x32))) << "the list icon in dark green";
    shoot(QStringLiteral("partition-report"));
}

// A long press inside the first plot opens its sheet; its "লেবেল ঘোরান" opens the label rotation
// bar: "Auto" carries a magic-wand icon with the tooltip "Auto", "ঠিক আছে" a tick, and the
// chips wrap onto more lines where the bar is narrower than their one line.
TEST_F(ProgramPartitionScreensTest, TheLabelRotationBarShowsItsIconsAndWraps) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    QWidget* canvas = freeformCanvas();
    std::optional<QPoint> inside;
    for (const PaintedText& text : paintedTexts(canvas)) {
        if (oneSpelling(text.text.trimmed()) == oneSpelling(QStringLiteral("প্লট ১")))
            inside = text.box.boundingRect().center().toPoint() + QPoint(0, 40);
    }
    ASSERT_TRUE(inside) << "the first plot's name is not painted";
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, *inside);
    pumpUntil([] { return findShown(QStringLiteral("workspace-menu-panel")) != nullptr; }, 3000);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, *inside);
    pumpTurns(4);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("plot-sheet-rotate")));
    QWidget* bar = waitShown(QStringLiteral("label-rotate-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(bar));

    auto* automatic =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("label-rotate-auto")));
    auto* done = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("label-rotate-done")));
    ASSERT_TRUE(automatic && done);
    EXPECT_FALSE(automatic->icon().isNull()) << "the magic wand";
    EXPECT_EQ(automatic->toolTip(), QStringLiteral("Auto"));
    EXPECT_FALSE(done->icon().isNull()) << "the tick";
    // The icon stands before the label: the chip is wider than its label and padding alone.
    for (QAbstractButton* chip : {automatic, done}) {
        const int text = chip->fontMetrics().horizontalAdvance(chip->text());
        EXPECT_GE(chip->width(), text + 24 + 16) << chip->objectName().toStdString();
    }
    shoot(QStringLiteral("label-rotate-bar"));

    const int oneLine = bar->sizeHint().height();
    ASSERT_TRUE(bar->hasHeightForWidth());
    EXPECT_GT(bar->heightForWidth(bar->sizeHint().width() / 2), oneLine + 20)
        << "at half its width the chips take a second line";
    EXPECT_LE(bar->heightForWidth(bar->sizeHint().width()), oneLine);

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(done));
    EXPECT_TRUE(waitGone(QStringLiteral("label-rotate-bar")));
}

// Once the plot is divided, the automatic division first asks which part it works on: the sheet's
// close button and its two option tiles carry drawn icons (a close mark, a square, a dashboard),
// not text signs; closing the sheet answers nothing and opens no panel.
TEST_F(ProgramPartitionScreensTest, TheDivisionScopeSheetShowsItsIcons) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-auto")));
    QWidget* sheet = waitShown(QStringLiteral("auto-scope-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    EXPECT_LE(sheet->width(), 380);
    shoot(QStringLiteral("auto-scope-sheet"));

    auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("auto-scope-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    ASSERT_FALSE(close->icon().isNull()) << "no close icon";
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));

    std::vector<QImage> icons;
    for (const char* key : {"auto-scope-subplot-icon", "auto-scope-main-icon"}) {
        SCOPED_TRACE(key);
        auto* icon = qobject_cast<QLabel*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
        ASSERT_FALSE(icon->pixmap().isNull()) << "no icon on the tile";
        EXPECT_GE(icon->width(), 20);
        // The glyph is painted in the tile's blue ink.
        EXPECT_TRUE(paintsColour(icon, QColor(0x1D, 0x4E, 0xD8)));
        icons.push_back(icon->pixmap().toImage());
    }
    EXPECT_NE(icons[0], icons[1]) << "both tiles show the same picture";
    // Each tile is as tall as its wrapped texts, with no empty band under them.
    for (const char* answer : {"subplot", "main"}) {
        SCOPED_TRACE(answer);
        QWidget* tile = findShown(QStringLiteral("auto-scope-") + QString::fromLatin1(answer));
        QWidget* text = findShown(QStringLiteral("auto-scope-") + QString::fromLatin1(answer) +
                                  QStringLiteral("-text"));
        ASSERT_TRUE(tile && text);
        EXPECT_LE(tile->height() - (text->y() + text->height()), 16);
    }

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(close));
    EXPECT_TRUE(waitGone(QStringLiteral("auto-scope-sheet")));
    pumpTurns(10);
    EXPECT_EQ(findShown(QStringLiteral("auto-panel")), nullptr);
}

// How far each of the texts "1" … "5" the canvas paints (the survey points' ids beside their
// marks) lies from the nearest pixel of the boundary's strong red lines.
std::map<QString, double> numberDistancesToBoundary(QWidget* canvas) {
    const QImage painted = canvasPicture(canvas);
    std::vector<QPoint> red;
    for (int y = 0; y < painted.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(painted.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x) {
            const QRgb c = line[x];
            if (qRed(c) > 190 && qGreen(c) < 110 && qBlue(c) < 110) red.emplace_back(x, y);
        }
    }
    std::map<QString, double> distances;
    for (const PaintedText& text : paintedTexts(canvas)) {
        const QString t = text.text.trimmed();
        if (t.size() != 1 || t[0] < u'1' || t[0] > u'5') continue;
        const QPointF c = text.box.boundingRect().center();
        if (!canvas->rect().contains(c.toPoint())) continue;
        double nearest = 1e9;
        for (const QPoint p : red) nearest = std::min(nearest, QLineF(c, QPointF(p)).length());
        distances[t] = std::min(distances.count(t) ? distances[t] : 1e9, nearest);
    }
    return distances;
}

// The plot taken from a survey point file, turned with the plan rotation bar by +90°, -90° and
// 180°: the survey points' marks turn with the plan and stay beside the corners they were
// measured at, as near them as before the turn.
TEST_F(ProgramPartitionScreensTest, ThePlanRotationTurnsTheSurveyPointsWithThePlan) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    QWidget* canvas = freeformCanvas();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-plan-rotate")));
    ASSERT_NE(waitShown(QStringLiteral("plan-rotate-bar")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("plan-rotate-bar"));
    // The bar's title stands beside the rotate glyph, the 1° buttons carry the turning glyphs
    // and the finish button a check, no text signs.
    QWidget* titleIcon = waitShown(QStringLiteral("plan-rotate-icon"));
    ASSERT_NE(titleIcon, nullptr);
    const double turnRight =
        materialGlyphMatch(titleIcon, QPoint(0, 0), QStringLiteral("rotate_right"), 18);
    EXPECT_GT(turnRight, 0.5);
    EXPECT_GT(turnRight,
              materialGlyphMatch(titleIcon, QPoint(0, 0), QStringLiteral("rotate_left"), 18));
    QImage turns[2];
    int at = 0;
    for (const char* key : {"rotate-m1", "rotate-p1", "rotate-done"}) {
        SCOPED_TRACE(key);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        for (const char* sign : {"⟲", "⟳", "✓"})
            EXPECT_FALSE(button->text().contains(QString::fromUtf8(sign)))
                << button->text().toStdString();
        if (at < 2) {
            EXPECT_EQ(button->height(), 44) << "a 1° button is held down: a finger high";
            turns[at++] = button->icon().pixmap(18, 18).toImage();
        }
    }
    EXPECT_NE(turns[0], turns[1]) << "the two 1° buttons turn the same way";
    const std::map<QString, double> before = numberDistancesToBoundary(canvas);
    ASSERT_GE(before.size(), 3u) << "the survey points' ids are not painted";
    double farthest = 0;
    for (const auto& [name, distance] : before) farthest = std::max(farthest, distance);
    ASSERT_LT(farthest, 24) << "before any turn an id stands off its corner";

    for (const char* key : {"rotate-p90", "rotate-m90", "rotate-180"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(waitShown(QString::fromLatin1(key))));
        pumpTurns(30);
        const std::map<QString, double> after = numberDistancesToBoundary(canvas);
        ASSERT_GE(after.size(), 3u);
        for (const auto& [name, distance] : after) {
            EXPECT_LT(distance, farthest + 8) << name.toStdString() << " stands off its corner";
        }
        if (std::string(key) == "rotate-p90") shoot(QStringLiteral("plan-rotated-survey-points"));
    }
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rotate-done")));
}

// Holding the plan rotation's 1° button keeps turning the plan, a step every 110 ms, until the
// button is let go; the angle so far counts every step.
TEST_F(ProgramPartitionScreensTest, HoldingTheOneDegreeButtonKeepsTurningThePlan) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-plan-rotate")));
    ASSERT_NE(waitShown(QStringLiteral("plan-rotate-bar")), nullptr) << shownKeys();
    pumpTurns(20);
    QWidget* button = waitShown(QStringLiteral("rotate-p1"));
    ASSERT_NE(button, nullptr);
    const auto angle = [] {
        auto* label = qobject_cast<QLabel*>(findShown(QStringLiteral("plan-rotate-angle")));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(angle(), QStringLiteral("এই সেশনে ০°"));
    QWindow* window = programView()->windowHandle();
    const QPoint at = button->mapTo(programView(), button->rect().center());
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(pumpUntil([&] { return angle() == QStringLiteral("এই সেশনে ৩°"); }, 5000))
        << "the held button stopped at " << angle().toStdString();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(10);
    const QString let = angle();
    pumpTurns(40);
    QTest::qWait(300);
    pumpTurns(10);
    EXPECT_EQ(angle(), let) << "the plan turns on after the button was let go";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rotate-done")));
}

// The rail's line thickness button opens the bar at the top right of the canvas: a line-weight
// icon leads it, and its plus button makes the lines thicker by a tenth (১০০% to ১১০%).
TEST_F(ProgramPartitionScreensTest, TheLineThicknessBarLeadsWithItsIcon) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(
        pressThroughWindow(QStringLiteral("rail-line-thickness-side")));
    QWidget* bar = waitShown(QStringLiteral("line-thickness-control"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    QWidget* icon = waitShown(QStringLiteral("thickness-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(icon));
    EXPECT_TRUE(paintsColour(icon, QColor(0x4A, 0x5A, 0x70))) << "the line-weight icon";
    QWidget* minus = waitShown(QStringLiteral("thickness-minus"));
    ASSERT_NE(minus, nullptr);
    EXPECT_LT(icon->mapTo(bar, QPoint(0, 0)).x(), minus->mapTo(bar, QPoint(0, 0)).x())
        << "the icon comes first";
    shoot(QStringLiteral("line-thickness-bar"));
    // The steps and the close button are the icon font's glyphs with their names as tooltips,
    // no text signs.
    struct Sign {
        const char* key;
        const char* glyph;
        const char* tip;
    };
    const Sign signs[] = {{"thickness-minus", "remove", "Thickness কমান"},
                          {"thickness-plus", "add", "Thickness বাড়ান"},
                          {"thickness-close", "close", "বন্ধ"}};
    for (const Sign& sign : signs) {
        SCOPED_TRACE(sign.key);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(sign.key)));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
        EXPECT_EQ(oneSpelling(button->toolTip()), oneSpelling(QString::fromUtf8(sign.tip)));
        const QPoint ground(3, button->height() / 2);
        const double own = materialGlyphMatch(button, ground, QString::fromLatin1(sign.glyph), 18);
        EXPECT_GT(own, 0.6) << "does not paint " << sign.glyph;
        for (const Sign& other : signs) {
            if (&other == &sign) continue;
            EXPECT_GT(own, materialGlyphMatch(button, ground, QString::fromLatin1(other.glyph), 18))
                << "looks like " << other.glyph;
        }
    }
    auto* value = qobject_cast<QLabel*>(waitShown(QStringLiteral("thickness-value")));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("১০০%"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("thickness-plus")));
    EXPECT_TRUE(pumpUntil([] {
        auto* shown = qobject_cast<QLabel*>(findShown(QStringLiteral("thickness-value")));
        return shown && shown->text() == QStringLiteral("১১০%");
    }));
    // Back to where the other cases expect the lines.
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("thickness-minus")));
    EXPECT_TRUE(pumpUntil([] {
        auto* shown = qobject_cast<QLabel*>(findShown(QStringLiteral("thickness-value")));
        return shown && shown->text() == QStringLiteral("১০০%");
    }));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("thickness-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("line-thickness-control")));
}

// A divided plot chosen on the canvas, then the rail's "Fix": the area fix bar opens on it with
// a magic-wand icon in its green before the plot's name.
TEST_F(ProgramPartitionScreensTest, TheAreaFixBarShowsItsWand) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    QWidget* canvas = freeformCanvas();
    std::optional<QPoint> inside;
    for (const PaintedText& text : paintedTexts(canvas)) {
        if (oneSpelling(text.text.trimmed()) == oneSpelling(QStringLiteral("প্লট ১")))
            inside = text.box.boundingRect().center().toPoint() + QPoint(0, 40);
    }
    ASSERT_TRUE(inside) << "the first plot's name is not painted";
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, *inside);
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-magic-fix")));
    QWidget* bar = waitShown(QStringLiteral("area-fix-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    QWidget* wand = waitShown(QStringLiteral("area-fix-icon"));
    ASSERT_NE(wand, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(wand));
    EXPECT_TRUE(paintsColour(wand, QColor(0x10, 0xB9, 0x81))) << "the wand in the bar's green";
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("area-fix-title")));
    ASSERT_NE(title, nullptr);
    EXPECT_LT(wand->mapTo(bar, QPoint(0, 0)).x(), title->mapTo(bar, QPoint(0, 0)).x());
    shoot(QStringLiteral("area-fix-bar"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("area-fix-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("area-fix-bar")));
}

// A long press where the canvas paints a point of the plot's box (shares across and down) opens
// the sheet there.
void longPressInPlot(QWidget* canvas, double across, double down) {
    const QRect plot = paintedPlotBox(canvas);
    const QPoint at(plot.left() + static_cast<int>(across * plot.width()),
                    plot.top() + static_cast<int>(down * plot.height()));
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
    pumpUntil([] { return findShown(QStringLiteral("workspace-menu-panel")) != nullptr; }, 3000);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
}

// A road of two sections drawn with the wizard (a T across the plot) is one road network; its
// sheet's "পুরো Road Network এডিট" opens the network editor: its header shows the hub icon, not
// the route of the drawing bar, and its card stands whole over the canvas, "সম্পন্ন" within it,
// with no scroll bar, before and after the width is stepped.
TEST_F(ProgramPartitionScreensTest, TheRoadNetworkEditorShowsItsHubAndItsWholeCard) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    QWidget* canvas = freeformCanvas();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-road")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-loc-inside")));
    pumpTurns(10);
    // The path's points go down in the drawing bar.
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-next")));
    auto* routeIcon = qobject_cast<QLabel*>(waitShown(QStringLiteral("road-close-icon")));
    ASSERT_NE(routeIcon, nullptr) << "the drawing bar's header icon: " << shownKeys();
    const QImage route = routeIcon->pixmap().toImage();
    ASSERT_NE(waitShown(QStringLiteral("road-confirm-path")), nullptr) << shownKeys();
    pumpTurns(10);
    const QRect plot = paintedPlotBox(canvas);
    const auto at = [&](double across, double down) {
        return QPoint(plot.left() + static_cast<int>(across * plot.width()),
                      plot.top() + static_cast<int>(down * plot.height()));
    };
    for (const QPoint p : {at(0.25, 0.55), at(0.75, 0.55)}) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(canvas, p));
    }
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-branch")));
    for (const QPoint p : {at(0.5, 0.55), at(0.5, 0.85)}) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(canvas, p));
    }
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-confirm-path")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-width-confirm")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-next")));
    ASSERT_TRUE(waitGone(QStringLiteral("road-wizard-bar")));
    pumpTurns(20);

    ASSERT_NO_FATAL_FAILURE(longPressInPlot(canvas, 0.4, 0.56));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-edit-network")));
    QWidget* bar = waitShown(QStringLiteral("road-network-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    auto* hubIcon = qobject_cast<QLabel*>(waitShown(QStringLiteral("road-network-cancel-icon")));
    ASSERT_NE(hubIcon, nullptr);
    EXPECT_NE(hubIcon->pixmap().toImage(), route) << "the network editor shows the route icon";
    EXPECT_TRUE(paintsColour(hubIcon, QColor(0x10, 0x3D, 0x32)));

    for (const char* step : {"opened", "widened"}) {
        SCOPED_TRACE(step);
        if (std::string(step) == "widened") {
            ASSERT_NO_FATAL_FAILURE(
                pressThroughWindow(QStringLiteral("road-network-plus")));
            EXPECT_TRUE(pumpUntil([] {
                auto* width =
                    qobject_cast<QLabel*>(findShown(QStringLiteral("road-network-width")));
                return width && width->text() == QStringLiteral("প্রস্থ ৯.০ ফুট");
            }));
        }
        pumpTurns(20);
        // The bar is built anew as the workspace changes: each look finds it again.
        QWidget* shownBar = waitShown(QStringLiteral("road-network-bar"));
        auto* scroll = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("road-card-scroll")));
        QWidget* done = waitShown(QStringLiteral("road-network-done"));
        ASSERT_TRUE(shownBar && scroll && done);
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible()) << "the card scrolls";
        const QRect viewport(scroll->viewport()->mapTo(programView(), QPoint(0, 0)),
                             scroll->viewport()->size());
        const QRect button(done->mapTo(programView(), QPoint(0, 0)), done->size());
        EXPECT_TRUE(viewport.contains(button)) << "\"সম্পন্ন\" is cut off";
        QStringList doneTexts;
        for (const PaintedText& text : paintedTexts(done)) doneTexts << oneSpelling(text.text);
        EXPECT_TRUE(doneTexts.contains(oneSpelling(QStringLiteral("সম্পন্ন"))))
            << "\"সম্পন্ন\" is not painted whole: " << doneTexts.join(u'|').toStdString();
        EXPECT_LE(shownBar->height(), scroll->viewport()->height()) << "the card is cut off";
    }
    shoot(QStringLiteral("road-network-editor"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("road-network-done")));
    EXPECT_TRUE(waitGone(QStringLiteral("road-network-bar")));
}

// The plot saved from the project sheet under a name: its row in the sheet's list is one line, the
// name and saving time on the left beside four icon buttons (open, rename, download, delete, the
// last in red) keyed by action and name, all within the sheet; its open button opens the project.
// The open plot saved from the project sheet under `name`, the sheet showing its list again.
void saveOpenPlotAs(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-project")));
    QWidget* save = waitShown(QStringLiteral("project-save-current"));
    ASSERT_NE(save, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(save));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(save));
    auto* input = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("save-name-input")));
    ASSERT_NE(input, nullptr) << shownKeys();
    // Bengali reaches the field as an input method's committed text, as from a user's keyboard.
    input->setFocus();
    input->clear();
    QInputMethodEvent typed;
    typed.setCommitString(name);
    QCoreApplication::sendEvent(input, &typed);
    ASSERT_EQ(input->text(), name);
    ASSERT_NO_FATAL_FAILURE(click(waitShown(QStringLiteral("save-name-confirm"))));
    ASSERT_TRUE(waitGone(QStringLiteral("save-name-input")));
    if (!waitShown(QStringLiteral("project-sheet"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-project")));
    }
}

TEST_F(ProgramPartitionScreensTest, ASavedProjectsRowShowsItsFourIconButtons) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    const QString name = QStringLiteral("পাঁচ কোণা %1").arg(QDateTime::currentMSecsSinceEpoch());
    ASSERT_NO_FATAL_FAILURE(saveOpenPlotAs(name));
    QWidget* row = waitShown(QStringLiteral("project-row-") + name);
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(row));
    QWidget* sheet = waitShown(QStringLiteral("project-sheet"));
    ASSERT_NE(sheet, nullptr);
    auto* nameLabel = row->findChild<QLabel*>(QStringLiteral("project-row-name"));
    ASSERT_NE(nameLabel, nullptr);
    struct Button {
        const char* key;
        const char* tooltip;
        QColor colour;
    };
    const QColor grey(0x4A, 0x5A, 0x70);
    const Button buttons[] = {{"project-open", "Project খুলুন", grey},
                              {"project-rename", "নাম পরিবর্তন", grey},
                              {"project-export", "Project download", grey},
                              {"project-delete", "Project মুছুন", QColor(0xDC, 0x26, 0x26)}};
    const QRect sheetRect(sheet->mapTo(programView(), QPoint(0, 0)), sheet->size());
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.key);
        auto* button = row->findChild<QAbstractButton*>(QString::fromLatin1(b.key) + "-" + name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_TRUE(button->text().isEmpty()) << "an icon button, not a text one";
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tooltip));
        EXPECT_TRUE(paintsColour(button, b.colour)) << "its icon in its colour";
        // Beside the name, on the same line, and whole within the sheet.
        EXPECT_GT(button->mapTo(row, QPoint(0, 0)).x(),
                  nameLabel->mapTo(row, QPoint(nameLabel->width(), 0)).x() - 1);
        const QRect onScreen(button->mapTo(programView(), QPoint(0, 0)), button->size());
        EXPECT_TRUE(sheetRect.contains(onScreen));
    }
    // The row is a white card with a light grey border.
    EXPECT_TRUE(paintsColour(row, QColor(0xE0, 0xE3, 0xDE)));
    shoot(QStringLiteral("saved-project-row"));

    // Delete asks first, with two equal buttons: "বাতিল" outlined and "মুছুন" filled red.
    ASSERT_NO_FATAL_FAILURE(
        click(row->findChild<QAbstractButton*>(QStringLiteral("project-delete-") + name)));
    QWidget* cancel = waitShown(QStringLiteral("confirm-cancel"));
    QWidget* confirm = waitShown(QStringLiteral("confirm-ok"));
    ASSERT_TRUE(cancel && confirm) << shownKeys();
    EXPECT_LE(std::abs(cancel->width() - confirm->width()), 1) << "the two buttons differ in width";
    EXPECT_TRUE(paintsColour(confirm, QColor(0xDC, 0x26, 0x26)));
    EXPECT_FALSE(paintsColour(cancel, QColor(0xDC, 0x26, 0x26)));
    ASSERT_NO_FATAL_FAILURE(click(cancel));
    ASSERT_TRUE(waitGone(QStringLiteral("confirm-ok")));
    row = waitShown(QStringLiteral("project-row-") + name);
    ASSERT_NE(row, nullptr) << "the project was deleted";
    // The sheet lists the project again: scrolled to it, as a user would, its open button is
    // pressed where the window shows it.
    auto* open = row->findChild<QAbstractButton*>(QStringLiteral("project-open-") + name);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w = open->parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(open);
                break;
            }
        }
        return onTopAt(open, open->rect().center());
    })) << chainAt(open->mapTo(programView(), open->rect().center()));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(open));
    EXPECT_TRUE(waitGone(QStringLiteral("project-sheet")));
    EXPECT_TRUE(toastShows(QStringLiteral("\"") + name + QStringLiteral("\" প্রজেক্ট লোড হয়েছে।")));
}

// A saved project whose name is longer than its row shows it in two lines at most, the second cut
// with an ellipsis, within the row beside its buttons; the tooltip holds the whole name.
TEST_F(ProgramPartitionScreensTest, ALongSavedProjectNameKeepsToTwoLinesWithAnEllipsis) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    QString name;
    for (int i = 0; i < 8; ++i) name += QStringLiteral("উত্তর পাড়ার বড় জমির মাপ ");
    name += QString::number(QDateTime::currentMSecsSinceEpoch());
    ASSERT_NO_FATAL_FAILURE(saveOpenPlotAs(name));
    QWidget* row = waitShown(QStringLiteral("project-row-") + name);
    ASSERT_NE(row, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(row));
    auto* nameLabel = row->findChild<QLabel*>(QStringLiteral("project-row-name"));
    ASSERT_NE(nameLabel, nullptr);
    for (QWidget* w = row->parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(row);
            break;
        }
    }
    pumpTurns(5);
    shoot(QStringLiteral("saved-project-long-name"));
    std::set<int> baselines;
    QString shown;
    double lowestInk = 0;
    for (const PaintedText& run : paintedTexts(nameLabel)) {
        if (run.text.trimmed().isEmpty()) continue;
        baselines.insert(qRound(run.baseline.y()));
        shown += run.text;
        lowestInk = std::max(lowestInk, run.box.boundingRect().bottom());
    }
    EXPECT_EQ(baselines.size(), 2u) << shown.toStdString();
    EXPECT_TRUE(shown.trimmed().endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(lowestInk, nameLabel->height() + 1.0) << "the second line runs off the label";
    EXPECT_EQ(nameLabel->toolTip(), name);
}

// The project panel's "টোটাল স্টেশন / RTK · CAD (DXF)" opens the survey hub, and each of the hub's
// hand-overs then reaches its next screen, although the panel it was reached from has closed:
// "ফাইল বাছুন" opens the file dialog and its point file arrives as reference points on the plot,
// "স্থানাঙ্ক CSV" and "DXF (AutoCAD)" open the export sheet.
TEST_F(ProgramPartitionScreensTest, TheSurveyHubFromTheProjectPanelHandsOverEachChoice) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    const QString points = Program::instance().home() + "/hub-four-points.csv";
    {
        QFile file(points);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "11,1010.000,2010.000,10.0,REF\n12,1010.000,2100.000,10.0,REF\n"
            "13,1070.000,2100.000,10.0,REF\n14,1070.000,2010.000,10.0,REF\n");
    }
    const auto openHubChoice = [](const QString& choice) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-project")));
        QWidget* hub = waitShown(QStringLiteral("project-survey-hub"));
        ASSERT_NE(hub, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(hub));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(hub));
        // The hub rebuilds its cards whenever the workspace changes: its buttons are found
        // once it stands still.
        ASSERT_TRUE(waitRested(waitShown(QStringLiteral("survey-hub"))));
        pumpTurns(10);
        QWidget* button = waitShown(choice);
        ASSERT_NE(button, nullptr) << shownKeys();
        ASSERT_TRUE(button->isEnabled()) << choice.toStdString();
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(button));
    };

    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openHubChoice(QStringLiteral("survey-hub-import")));
    QWidget* manual = waitShown(QStringLiteral("autoplot-manual"), 10000);
    ASSERT_NE(manual, nullptr) << "no file was asked for: " << shownKeys();
    ASSERT_TRUE(waitRested(manual));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(manual));
    QWidget* refsOnly = waitShown(QStringLiteral("survey-refs-only"));
    ASSERT_NE(refsOnly, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(refsOnly));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(refsOnly));
    ASSERT_TRUE(waitGone(QStringLiteral("survey-preview-sheet")));
    EXPECT_TRUE(toastShows(QStringLiteral("৪টি রেফারেন্স পয়েন্ট নকশায় যোগ হয়েছে।")));
    shoot(QStringLiteral("survey-hub-import-arrived"));

    for (const QString& choice :
         {QStringLiteral("survey-hub-csv"), QStringLiteral("survey-hub-dxf")}) {
        SCOPED_TRACE(choice.toStdString());
        ASSERT_NO_FATAL_FAILURE(openHubChoice(choice));
        QWidget* close = waitShown(QStringLiteral("survey-export-close"), 10000);
        ASSERT_NE(close, nullptr) << "no export sheet: " << shownKeys();
        ASSERT_TRUE(waitRested(close));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(close));
        ASSERT_TRUE(waitGone(QStringLiteral("survey-export-sheet")));
    }

    // The hub, opened once more, counts the file's four points as the drawing's references.
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-project")));
    QWidget* hub = waitShown(QStringLiteral("project-survey-hub"));
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(waitRested(hub));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(hub));
    auto* summary =
        qobject_cast<QLabel*>(waitShown(QStringLiteral("survey-hub-ref-card-subtitle")));
    ASSERT_NE(summary, nullptr) << shownKeys();
    EXPECT_EQ(summary->text(),
              QStringLiteral("ফাইলের ৪টি পয়েন্ট নকশায় ক্রসচিহ্ন (+) ও নম্বরসহ দেখানো হচ্ছে।"));
    click(waitShown(QStringLiteral("survey-hub-close")));
}

// The automatic division's grid priorities are check chips: each shows a box, empty until it is
// ticked; two may be ticked at once, and a second tap empties the box again.
TEST_F(ProgramPartitionScreensTest, TheGridPriorityChipsShowTheirTickBoxes) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-auto")));
    ASSERT_NE(waitShown(QStringLiteral("auto-panel")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("auto-panel"))));
    const auto chipInView = [](const QString& key) -> QAbstractButton* {
        auto* scroll = qobject_cast<QScrollArea*>(findShown(QStringLiteral("auto-scroll")));
        auto* chip = qobject_cast<QAbstractButton*>(findShown(key));
        if (!scroll || !chip) return nullptr;
        scroll->ensureWidgetVisible(chip, 8, 40);
        pumpTurns(4);
        return chip;
    };
    QAbstractButton* toggle = chipInView(QStringLiteral("auto-options-toggle"));
    ASSERT_NE(toggle, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(toggle));
    ASSERT_NE(waitShown(QStringLiteral("auto-grid-double")), nullptr);

    QAbstractButton* single = chipInView(QStringLiteral("auto-grid-single"));
    QAbstractButton* doubled = chipInView(QStringLiteral("auto-grid-double"));
    ASSERT_TRUE(single && doubled);
    ASSERT_FALSE(single->icon().isNull()) << "no box on the chip";
    const QImage empty = single->icon().pixmap(32, 32).toImage();
    EXPECT_EQ(doubled->icon().pixmap(32, 32).toImage(), empty);

    for (const char* key : {"auto-grid-single", "auto-grid-double"}) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(chipInView(QString::fromLatin1(key))));
    }
    for (const char* key : {"auto-grid-single", "auto-grid-double"}) {
        SCOPED_TRACE(key);
        QAbstractButton* chip = chipInView(QString::fromLatin1(key));
        ASSERT_NE(chip, nullptr);
        EXPECT_NE(chip->icon().pixmap(32, 32).toImage(), empty) << "the box is not ticked";
    }
    shoot(QStringLiteral("auto-grid-ticked"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(chipInView(QStringLiteral("auto-grid-single"))));
    EXPECT_EQ(chipInView(QStringLiteral("auto-grid-single"))->icon().pixmap(32, 32).toImage(),
              empty);
    EXPECT_NE(chipInView(QStringLiteral("auto-grid-double"))->icon().pixmap(32, 32).toImage(),
              empty);
}

// The automatic division panel opens in a dialog as tall as its sections, up to 0.94 of the
// window's height: it scrolls only what does not fit in that, in a short window and a tall one.
TEST_F(ProgramPartitionScreensTest, TheDivisionPanelGrowsToItsHeightLimitBeforeItScrolls) {
    // The window's size comes back however the case ends.
    struct SizeKeeper {
        QSize before = programView()->size();
        ~SizeKeeper() {
            programView()->resize(before);
            pumpTurns(10);
        }
    } keeper;
    for (const int height : {680, 800, 1000}) {
        SCOPED_TRACE("window height " + std::to_string(height));
        programView()->resize(1280, height);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-auto")));
        QWidget* panel = waitShown(QStringLiteral("auto-panel"));
        ASSERT_NE(panel, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(panel));
        pumpTurns(10);
        QWidget* dialog = waitShown(QStringLiteral("workspace-dialog"));
        auto* scroll = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("auto-scroll")));
        ASSERT_TRUE(dialog && scroll && dialog->parentWidget());
        const int limit = static_cast<int>(0.94 * dialog->parentWidget()->height());
        const int body = scroll->widget()->height();
        if (scroll->verticalScrollBar()->isVisible()) {
            EXPECT_GE(dialog->height(), limit - 2)
                << "the panel scrolls with room left: " << dialog->height() << " of " << limit;
        } else {
            EXPECT_GE(scroll->viewport()->height(), body) << "the sections are cut off";
        }
        EXPECT_LE(dialog->height(), limit + 1);
        shoot(QStringLiteral("auto-panel-%1").arg(height));
        closeEveryTool();
    }
}

// The cut bar's turn and reset buttons are icon buttons named by their tooltips, their icons
// drawn in the muted grey of the outlined buttons.
TEST_F(ProgramPartitionScreensTest, TheCutBarsTurnAndResetButtonsShowIcons) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
    ASSERT_NE(waitShown(QStringLiteral("line-cut-bar")), nullptr) << shownKeys();
    struct Button {
        const char* key;
        const char* tooltip;
    };
    for (const Button b : {Button{"line-cut-rotate", "রেখা ৯০° ঘোরান"},
                           Button{"line-cut-reset", "রেখা আবার মাঝে আনুন"}}) {
        SCOPED_TRACE(b.key);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(b.key)));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(button->text().isEmpty());
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tooltip));
        EXPECT_TRUE(paintsColour(button, QColor(0x4A, 0x5A, 0x70))) << "the icon in muted grey";
    }
    shoot(QStringLiteral("cut-bar-icons"));
    // The reset button still brings the line back to the middle after a turn.
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-rotate")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-reset")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-cancel")));
    EXPECT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
}

// The cut bar's fine control is the one the division tools share: its switch with the hint
// "প্রতি ধাপে ১ ইঞ্চি সরে", and once on, the one-inch steps around the distance moved, in feet and
// inches; part ক's area grows with the plus steps.
TEST_F(ProgramPartitionScreensTest, TheCutBarsFineControlMovesTheLineByInches) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-split")));
    ASSERT_NE(waitShown(QStringLiteral("line-cut-bar")), nullptr) << shownKeys();
    auto* hint = qobject_cast<QLabel*>(waitShown(QStringLiteral("cut-fine-subtitle")));
    ASSERT_NE(hint, nullptr) << shownKeys();
    EXPECT_EQ(hint->text(), QStringLiteral("প্রতি ধাপে ১ ইঞ্চি সরে"));
    EXPECT_EQ(findShown(QStringLiteral("cut-fine-plus")), nullptr);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("cut-fine-toggle")));
    ASSERT_NE(waitShown(QStringLiteral("cut-fine-plus")), nullptr) << shownKeys();
    const auto text = [](const char* key) {
        auto* label = qobject_cast<QLabel*>(findShown(QString::fromLatin1(key)));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("০″"));
    const QString before = text("line-cut-area-cut.partA");
    for (int i = 0; i < 14; ++i) {
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("cut-fine-plus")));
    }
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("+১′ ২″"));
    EXPECT_NE(text("line-cut-area-cut.partA"), before);
    shoot(QStringLiteral("cut-bar-fine"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("cut-fine-minus")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("cut-fine-minus")));
    EXPECT_EQ(text("cut-fine-offset-value"), QStringLiteral("+১′"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("line-cut-cancel")));
    EXPECT_TRUE(waitGone(QStringLiteral("line-cut-bar")));
}

// The share of the picture of `widget` near `colour` (each channel within 24).
double shareOfColour(QWidget* widget, const QColor& colour) {
    const QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    long near = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) < 24 &&
                std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24)
                ++near;
        }
    }
    const long all = static_cast<long>(picture.width()) * picture.height();
    return all > 0 ? static_cast<double>(near) / static_cast<double>(all) : 0;
}

// Whether the switch `widget` shows on: its track filled dark green.
bool switchShowsOn(QWidget* widget) {
    return shareOfColour(widget, QColor(0x10, 0x3D, 0x32)) > 0.3;
}

// A long press inside the first divided plot, which opens its sheet.
void longPressFirstPlot() {
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    std::optional<QPoint> inside;
    for (const PaintedText& text : paintedTexts(canvas)) {
        if (oneSpelling(text.text.trimmed()) == oneSpelling(QStringLiteral("প্লট ১")))
            inside = text.box.boundingRect().center().toPoint() + QPoint(0, 40);
    }
    ASSERT_TRUE(inside) << "the first plot's name is not painted";
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, *inside);
    pumpUntil([] { return findShown(QStringLiteral("workspace-menu-panel")) != nullptr; }, 3000);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, *inside);
    pumpTurns(4);
    QWidget* panel = waitShown(QStringLiteral("workspace-menu-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
}

// The plot sheet's rows carry the icons of what they do: a palette for name and colour, a
// texture for the hatch, a square-foot ruler for the area, an open lock to unlock the area the
// division locked (a closed one to lock it again), a turning arrow for the label and a bin in
// red for deletion; each is painted before its label.
TEST_F(ProgramPartitionScreensTest, ThePlotSheetRowsShowTheIconsOfTheirActions) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    ASSERT_NO_FATAL_FAILURE(longPressFirstPlot());
    struct Row {
        const char* key;
        const char* icon;
    };
    for (const Row row :
         {Row{"plot-sheet-name", "palette"}, Row{"plot-sheet-hatch", "texture"},
          Row{"plot-sheet-area", "square_foot"}, Row{"plot-sheet-lock", "lock_open"},
          Row{"plot-sheet-rotate", "rotate_right"}, Row{"plot-sheet-delete", "delete"}}) {
        SCOPED_TRACE(row.key);
        QWidget* shown = waitShown(QString::fromLatin1(row.key));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("iconName").toString(), QString::fromLatin1(row.icon));
        // The icon's ink stands left of the label, in the row's first 44 pixels.
        const QImage picture = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int ink = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < std::min(44, picture.width()); ++x)
                if (qGray(picture.pixel(x, y)) < 160) ++ink;
        }
        EXPECT_GT(ink, 20) << "no icon is painted";
    }
    EXPECT_TRUE(
        paintsColour(waitShown(QStringLiteral("plot-sheet-delete")), QColor(0xDC, 0x26, 0x26)))
        << "the delete row in red";
    shoot(QStringLiteral("plot-sheet"));
    auto* lock = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("plot-sheet-lock")));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(oneSpelling(lock->text()), oneSpelling(QStringLiteral("ক্ষেত্রফল আনলক করুন")));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(lock));
    EXPECT_TRUE(toastShows(QStringLiteral("ক্ষেত্রফল আনলক করা হয়েছে।")));
    ASSERT_TRUE(waitGone(QStringLiteral("workspace-menu-panel")));
    ASSERT_NO_FATAL_FAILURE(longPressFirstPlot());
    lock = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("plot-sheet-lock")));
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->property("iconName").toString(), QStringLiteral("lock"));
    EXPECT_EQ(oneSpelling(lock->text()), oneSpelling(QStringLiteral("ক্ষেত্রফল লক করুন")));
}

// The plot's name and colour dialog: the nine swatches stand whole inside the dialog, wrapped
// where the width needs it; the chosen one is ringed in blue and grows to 1.1 times its size,
// the others keep a thin grey ring; "সেভ করুন" is the filled green button.
TEST_F(ProgramPartitionScreensTest, TheNameDialogsChosenSwatchIsRingedAndGrows) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    ASSERT_NO_FATAL_FAILURE(longPressFirstPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("plot-sheet-name")));
    QWidget* field = waitShown(QStringLiteral("plot-name-field"));
    ASSERT_NE(field, nullptr) << shownKeys();
    QWidget* dialog = field->parentWidget();
    ASSERT_TRUE(waitRested(dialog));
    const QColor blue(0x25, 0x63, 0xEB);
    for (const char* chosen : {"#60a5fa", "#f472b6"}) {
        SCOPED_TRACE(chosen);
        ASSERT_NO_FATAL_FAILURE(
            pressThroughWindow(waitShown(QStringLiteral("swatch-") + QString::fromLatin1(chosen))));
        pumpTurns(4);
        for (const char* colour : {"#ffffff", "#f87171", "#fbbf24", "#34d399", "#60a5fa", "#818cf8",
                                   "#f472b6", "#c084fc", "#94a3b8"}) {
            SCOPED_TRACE(colour);
            QWidget* swatch = waitShown(QStringLiteral("swatch-") + QString::fromLatin1(colour));
            ASSERT_NE(swatch, nullptr);
            const QRect inDialog(swatch->mapTo(dialog, QPoint(0, 0)), swatch->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << "the swatch is cut off";
            const bool isChosen = std::string(colour) == chosen;
            if (isChosen) {
                EXPECT_TRUE(pumpUntil([&] {
                    return std::abs(swatch->property("scale").toDouble() - 1.1) < 1e-9;
                })) << "the chosen swatch does not grow";
            } else {
                EXPECT_DOUBLE_EQ(swatch->property("scale").toDouble(), 1.0);
            }
            EXPECT_EQ(paintsColour(swatch, blue), isChosen) << "the blue ring";
        }
    }
    shoot(QStringLiteral("plot-name-dialog"));
    QWidget* save = waitShown(QStringLiteral("plot-name-save"));
    ASSERT_NE(save, nullptr);
    EXPECT_GT(shareOfColour(save, QColor(0x10, 0x3D, 0x32)), 0.5)
        << "the save button is not filled";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(save));
    EXPECT_TRUE(waitGone(QStringLiteral("plot-name-field")));
}

// The magnet snap panel opened from the partition rail leads with the magnet in dark green while
// snapping is on and in grey once it is off; its close button is 36 pixels square.
TEST_F(ProgramPartitionScreensTest, TheSnapPanelLeadsWithItsMagnet) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-snap")));
    QWidget* panel = waitShown(QStringLiteral("magnet-snap-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
    // A compact card in the middle of the window, not a sheet risen from its bottom.
    QWidget* card = findShown(QStringLiteral("compact-workspace-dialog"));
    ASSERT_NE(card, nullptr) << shownKeys();
    EXPECT_TRUE(card->isAncestorOf(panel));
    EXPECT_LE(card->width(), 340);
    QWidget* close = waitShown(QStringLiteral("snap-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(36, 36));
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ"));
    struct State {
        const char* status;
        QColor colour;
    };
    for (const State state :
         {State{"চালু আছে", QColor(0x10, 0x3D, 0x32)}, State{"বন্ধ আছে", QColor(0x8B, 0x98, 0xAC)}}) {
        SCOPED_TRACE(state.status);
        EXPECT_TRUE(pumpUntil([&] {
            auto* status = qobject_cast<QLabel*>(findShown(QStringLiteral("snap-status")));
            return status &&
                   oneSpelling(status->text()) == oneSpelling(QString::fromUtf8(state.status));
        }));
        QWidget* icon = waitShown(QStringLiteral("snap-icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(findShown(QStringLiteral("magnet-snap-panel"))->isAncestorOf(icon));
        EXPECT_TRUE(paintsColour(icon, state.colour)) << "the magnet's colour";
        EXPECT_LT(icon->mapTo(programView(), QPoint(0, 0)).x(),
                  findShown(QStringLiteral("snap-status"))->mapTo(programView(), QPoint(0, 0)).x());
        shoot(QStringLiteral("snap-panel-") + QString::number(state.colour.red()));
        ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("snap-toggle")));
    }
    EXPECT_TRUE(pumpUntil([] {
        auto* status = qobject_cast<QLabel*>(findShown(QStringLiteral("snap-status")));
        return status && oneSpelling(status->text()) == oneSpelling(QStringLiteral("চালু আছে"));
    })) << "snapping is back on";
}

// The plot's area dialog: the six unit chips stand whole inside the dialog, the chosen one is
// filled dark green, and a tap on another chip moves the mark there.
TEST_F(ProgramPartitionScreensTest, TheAreaDialogsUnitChipsFitAndMarkTheChoice) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(divideFiveCornersAmongThree());
    ASSERT_NO_FATAL_FAILURE(longPressFirstPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("plot-sheet-area")));
    QWidget* field = waitShown(QStringLiteral("plot-area-field"));
    ASSERT_NE(field, nullptr) << shownKeys();
    QWidget* dialog = field->parentWidget();
    ASSERT_TRUE(waitRested(dialog));
    EXPECT_TRUE(field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly))
        << "the field asks for no number keyboard";
    const QColor green(0x10, 0x3D, 0x32);
    for (const char* chosen : {"decimal", "sqft"}) {
        SCOPED_TRACE(chosen);
        if (std::string(chosen) != "decimal") {
            ASSERT_NO_FATAL_FAILURE(pressThroughWindow(
                waitShown(QStringLiteral("plot-area-unit-") + QString::fromLatin1(chosen))));
        }
        for (const char* unit : {"decimal", "sqft", "acre", "katha", "bigha", "hectare"}) {
            SCOPED_TRACE(unit);
            QWidget* chip =
                waitShown(QStringLiteral("plot-area-unit-") + QString::fromLatin1(unit));
            ASSERT_NE(chip, nullptr);
            const QRect inDialog(chip->mapTo(dialog, QPoint(0, 0)), chip->size());
            EXPECT_TRUE(dialog->rect().contains(inDialog)) << "the chip is cut off";
            auto* button = qobject_cast<QAbstractButton*>(chip);
            ASSERT_NE(button, nullptr);
            EXPECT_GE(chip->width(), button->fontMetrics().horizontalAdvance(button->text()) + 16)
                << "the label does not fit its chip";
            if (std::string(unit) == chosen) {
                EXPECT_GT(shareOfColour(chip, green), 0.3) << "the chosen chip is not marked";
            } else {
                EXPECT_LT(shareOfColour(chip, green), 0.1) << "another chip is marked";
            }
        }
    }
    shoot(QStringLiteral("plot-area-dialog"));
}

// The text panel opened from the partition rail: its title leads with a text icon, the help lines
// stand in a box with an information icon, "ডিলিট" carries a bin and the save button a check; bold
// and zoom-with-plan are switches. Switching bold off and saving stores a plain text: chosen again
// from the list, the panel shows the switch off.
TEST_F(ProgramPartitionScreensTest, TheTextPanelShowsItsIconsAndSwitches) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-text")));
    QWidget* panel = waitShown(QStringLiteral("text-annotation-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
    QWidget* titleIcon = waitShown(QStringLiteral("text-panel-icon"));
    ASSERT_NE(titleIcon, nullptr);
    EXPECT_TRUE(panel->isAncestorOf(titleIcon));
    EXPECT_TRUE(paintsColour(titleIcon, QColor(0x10, 0x3D, 0x32))) << "the text icon in green";
    QWidget* infoIcon = waitShown(QStringLiteral("text-info-icon"));
    ASSERT_NE(infoIcon, nullptr);
    EXPECT_TRUE(findShown(QStringLiteral("text-info"))->isAncestorOf(infoIcon));
    EXPECT_TRUE(paintsColour(infoIcon, QColor(0x4F, 0x46, 0xE5))) << "the information icon";
    for (const char* key : {"text-delete", "text-save"}) {
        SCOPED_TRACE(key);
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->icon().isNull());
    }
    QWidget* bold = waitShown(QStringLiteral("text-bold"));
    QWidget* scale = waitShown(QStringLiteral("text-scale-with-plan"));
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(bold->inherits("quillmark::kit::ToggleSwitch")) << "bold is not a switch";
    EXPECT_TRUE(scale->inherits("quillmark::kit::ToggleSwitch")) << "zoom is not a switch";
    EXPECT_TRUE(switchShowsOn(bold));
    EXPECT_TRUE(switchShowsOn(scale));
    // The alignment is one segmented control: its three segments touch inside one frame, the
    // chosen one filled green; a tap moves the fill.
    QWidget* segments = waitShown(QStringLiteral("text-align"));
    ASSERT_NE(segments, nullptr);
    const QColor green(0x10, 0x3D, 0x32);
    for (const char* chosen : {"center", "right"}) {
        SCOPED_TRACE(chosen);
        if (std::string(chosen) != "center") {
            ASSERT_NO_FATAL_FAILURE(pressThroughWindow(
                waitShown(QStringLiteral("text-align-") + QString::fromLatin1(chosen))));
        }
        int rightOfLast = -1;
        for (const char* value : {"left", "center", "right"}) {
            SCOPED_TRACE(value);
            QWidget* segment =
                waitShown(QStringLiteral("text-align-") + QString::fromLatin1(value));
            ASSERT_NE(segment, nullptr);
            EXPECT_TRUE(segments->isAncestorOf(segment));
            const int left = segment->mapTo(segments, QPoint(0, 0)).x();
            if (rightOfLast >= 0) {
                EXPECT_LE(left - rightOfLast, 1) << "a gap between segments";
            }
            rightOfLast = left + segment->width();
            EXPECT_EQ(shareOfColour(segment, green) > 0.3, std::string(value) == chosen);
        }
    }
    shoot(QStringLiteral("text-panel"));

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(bold));
    EXPECT_TRUE(pumpUntil([&] { return !switchShowsOn(bold); })) << "bold is still on";
    EXPECT_TRUE(switchShowsOn(scale));
    auto* content = qobject_cast<QPlainTextEdit*>(waitShown(QStringLiteral("text-content")));
    ASSERT_NE(content, nullptr);
    content->setFocus();
    QTest::keyClicks(content, QStringLiteral("Lot 7"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("text-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("text-annotation-panel")));
    EXPECT_TRUE(toastShows(QStringLiteral("টেক্সট যোগ/আপডেট করা হয়েছে।")));
    shoot(QStringLiteral("text-saved"));
    // The saved text is chosen for moving; Escape ends that and brings the rail back.
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    QTest::keyClick(canvas, Qt::Key_Escape);

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-text")));
    panel = waitShown(QStringLiteral("text-annotation-panel"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(waitRested(panel));
    bold = waitShown(QStringLiteral("text-bold"));
    ASSERT_NE(bold, nullptr);
    EXPECT_TRUE(switchShowsOn(bold)) << "a new text starts bold";
    QWidget* items = waitShown(QStringLiteral("text-item-select"));
    ASSERT_NE(items, nullptr);
    content = qobject_cast<QPlainTextEdit*>(waitShown(QStringLiteral("text-content")));
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->toPlainText().isEmpty());
    items->setFocus();
    QTest::keyClick(items, Qt::Key_Down);
    EXPECT_TRUE(pumpUntil([&] { return content->toPlainText() == QStringLiteral("Lot 7"); }));
    EXPECT_TRUE(pumpUntil([&] { return !switchShowsOn(bold); })) << "the saved text is bold";
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(bold));
    EXPECT_TRUE(pumpUntil([&] { return switchShowsOn(bold); }));
}

// A long press on a free text opens its sheet, whose rows carry the icons of what they do: a
// turning arrow for the rotation, a copy, select-all and double-check for the selections, and a
// red bin for deletion.
TEST_F(ProgramPartitionScreensTest, TheTextSheetRowsShowTheIconsOfTheirActions) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("part-text")));
    QWidget* panel = waitShown(QStringLiteral("text-annotation-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(panel));
    auto* content = qobject_cast<QPlainTextEdit*>(waitShown(QStringLiteral("text-content")));
    ASSERT_NE(content, nullptr);
    content->setFocus();
    QTest::keyClicks(content, QStringLiteral("Lot 9"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("text-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("text-annotation-panel")));
    QWidget* canvas = freeformCanvas();
    ASSERT_NE(canvas, nullptr);
    std::optional<QPoint> at;
    ASSERT_TRUE(pumpUntil([&] {
        for (const PaintedText& text : paintedTexts(canvas)) {
            // The painter lays the text out word by word.
            if (text.text.trimmed() == QStringLiteral("Lot"))
                at = text.box.boundingRect().center().toPoint();
        }
        return at.has_value();
    })) << "the saved text is not painted: "
        << [&] {
               QStringList all;
               for (const PaintedText& text : paintedTexts(canvas)) all << text.text;
               return all.join(QStringLiteral(" | ")).toStdString();
           }();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, *at);
    pumpUntil([] { return findShown(QStringLiteral("workspace-menu-panel")) != nullptr; }, 3000);
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, *at);
    pumpTurns(4);
    QWidget* sheet = waitShown(QStringLiteral("workspace-menu-panel"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    struct Row {
        const char* key;
        const char* icon;
    };
    for (const Row row :
         {Row{"text-sheet-rotate", "rotate_right"}, Row{"text-sheet-duplicate", "content_copy"},
          Row{"text-sheet-multi", "select_all"}, Row{"text-sheet-all", "done_all"},
          Row{"text-sheet-delete", "delete"}}) {
        SCOPED_TRACE(row.key);
        QWidget* shown = waitShown(QString::fromLatin1(row.key));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->property("iconName").toString(), QString::fromLatin1(row.icon));
    }
    EXPECT_TRUE(
        paintsColour(waitShown(QStringLiteral("text-sheet-delete")), QColor(0xDC, 0x26, 0x26)));
    // The title stands in a light header box, and the rows follow it closely.
    QWidget* title = waitShown(QStringLiteral("workspace-menu-title"));
    ASSERT_NE(title, nullptr);
    QWidget* header = title->parentWidget();
    ASSERT_NE(header, nullptr);
    EXPECT_GT(shareOfColour(header, QColor(0xF4, 0xF6, 0xF2)), 0.4) << "no light header box";
    QWidget* first = waitShown(QStringLiteral("text-sheet-edit"));
    ASSERT_NE(first, nullptr);
    EXPECT_LE(first->mapTo(sheet, QPoint(0, 0)).y() -
                  (header->mapTo(sheet, QPoint(0, 0)).y() + header->height()),
              12)
        << "a gap between the header and the rows";
    shoot(QStringLiteral("text-sheet"));
}

// The font command's bar opened from the partition rail leads with its format-size icon in
// green, and "Auto" carries a magic wand.
TEST_F(ProgramPartitionScreensTest, TheLiveFontBarLeadsWithItsIcon) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("rail-part-font")));
    QWidget* bar = waitShown(QStringLiteral("live-font-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(bar));
    QWidget* icon = waitShown(QStringLiteral("live-font-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(bar->isAncestorOf(icon));
    EXPECT_TRUE(paintsColour(icon, QColor(0x10, 0x3D, 0x32))) << "the format-size icon in green";
    QWidget* close = waitShown(QStringLiteral("live-font-close"));
    ASSERT_NE(close, nullptr);
    EXPECT_LT(icon->mapTo(bar, QPoint(0, 0)).x(), close->mapTo(bar, QPoint(0, 0)).x());
    auto* automatic = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("live-font-auto")));
    ASSERT_NE(automatic, nullptr);
    EXPECT_FALSE(automatic->icon().isNull()) << "the magic wand on Auto";
    // One frame in line grey around the bar, not a frame inside a frame: along the row through
    // the icon, from the bar's left edge to the icon, the grey is crossed once.
    const QImage picture = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int row = icon->mapTo(bar, icon->rect().center()).y();
    int crossings = 0;
    bool inGrey = false;
    for (int x = 0; x < icon->mapTo(bar, QPoint(0, 0)).x(); ++x) {
        const QColor c = picture.pixelColor(x, row);
        const bool grey = std::abs(c.red() - 0xE0) < 12 && std::abs(c.green() - 0xE3) < 12 &&
                          std::abs(c.blue() - 0xDE) < 12;
        if (grey && !inGrey) ++crossings;
        inGrey = grey;
    }
    EXPECT_EQ(crossings, 1) << "frames crossed left of the icon";
    shoot(QStringLiteral("live-font-bar"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(close));
    EXPECT_TRUE(waitGone(QStringLiteral("live-font-bar")));
}

// The workspace settings sheet opened from the header's gear: its on/off rows are switches, the
// graph background on and the screen ruler off; a click on the ruler's switch turns it on and a
// second one off again.
TEST_F(ProgramPartitionScreensTest, TheSettingsSheetsOnOffRowsAreSwitches) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-settings")));
    QWidget* magnet = waitShown(QStringLiteral("magnet-bar"));
    ASSERT_NE(magnet, nullptr) << shownKeys();
    shootPage(QStringLiteral("settings-page"), QStringLiteral("magnet-bar"));
    for (const char* name : {"dimension-only", "auto-boundary-dimension", "detailed-area",
                             "point-names", "grid", "ruler"}) {
        SCOPED_TRACE(name);
        QWidget* row = findKeyed(QStringLiteral("switch-") + QString::fromLatin1(name));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->inherits("quillmark::kit::ToggleSwitch"));
    }
    EXPECT_TRUE(switchShowsOn(findKeyed(QStringLiteral("switch-grid"))));
    QWidget* ruler = findKeyed(QStringLiteral("switch-ruler"));
    ASSERT_NE(ruler, nullptr);
    // The sheet slides in and its page scrolls: press once the switch stands where the window
    // shows it.
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w = ruler->parentWidget(); w; w = w->parentWidget()) {
            if (auto* area = qobject_cast<QScrollArea*>(w)) {
                area->ensureWidgetVisible(ruler);
                break;
            }
        }
        return onTopAt(ruler, ruler->rect().center());
    })) << chainAt(ruler->mapTo(programView(), ruler->rect().center()));
    EXPECT_FALSE(switchShowsOn(ruler));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(ruler));
    EXPECT_TRUE(pumpUntil([&] { return switchShowsOn(ruler); })) << "the ruler stays off";
    shoot(QStringLiteral("settings-ruler-on"));
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(ruler));
    EXPECT_TRUE(pumpUntil([&] { return !switchShowsOn(ruler); })) << "the ruler stays on";
}

}  // namespace
}  // namespace quillmark::program_test
