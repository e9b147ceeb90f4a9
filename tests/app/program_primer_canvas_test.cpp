// Primer Measure's canvas over a CAD drawing in the assembled program: a DXF opened from the
// start page, its first fit, the controls that stand over the canvas, and corners tapped on it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPoint>
#include <QPointF>
#include <QProcess>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QStandardPaths>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "tests/app/program_contrast.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"
#include "tests/app/program_painted_text.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

void shootPrimer(const QString& name) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    programView()->grab().save(dir + "/" + name + ".png");
}

class ProgramPrimerCanvasTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryToolDiscardingWork(); }
};

// A DXF plot of four lines with a text above it (and, when asked, a road line below it), in feet: a
// quadrilateral leaning to the right with its lower left corner at the drawing's origin.
// `scale` times as large, when given.
QString writePlotDxf(const QString& path, bool withRoad = false, double scale = 1) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    // The header gives the drawing's extents as a CAD program writes them, the text's height
    // above its insertion point included: the editor stands the drawing on the page by them.
    const auto number = [](double v) { return QByteArray::number(v); };
    const double left = withRoad ? -10 * scale : 0;
    const double bottom = withRoad ? -30 * scale : 0;
    const double right = withRoad ? 140 * scale : 130 * scale;
    QByteArray body = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n9\n$EXTMIN\n10\n" +
                      number(left) + "\n20\n" + number(bottom) + "\n30\n0\n9\n$EXTMAX\n10\n" +
                      number(right) + "\n20\n" + number(106 * scale) +
                      "\n30\n0\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const double xs[] = {0, 120 * scale, 130 * scale, 10 * scale};
    const double ys[] = {0, 5 * scale, 90 * scale, 80 * scale};
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        body += "0\nLINE\n8\n0\n10\n" + QByteArray::number(xs[i]) + "\n20\n" +
                QByteArray::number(ys[i]) + "\n30\n0\n11\n" + QByteArray::number(xs[j]) + "\n21\n" +
                QByteArray::number(ys[j]) + "\n31\n0\n";
    }
    body += "0\nTEXT\n8\n0\n10\n" + QByteArray::number(20 * scale) + "\n20\n" +
            QByteArray::number(100 * scale) + "\n30\n0\n40\n" + QByteArray::number(6 * scale) +
            "\n1\nDAG 101 PLAN\n";
    // The road's edge below the plot, which no plot covers.
    if (withRoad) body += "0\nLINE\n8\n0\n10\n-10\n20\n-30\n30\n0\n11\n140\n21\n-30\n31\n0\n";
    body += "0\nENDSEC\n0\nEOF\n";
    file.write(body);
    return path;
}

// The rectangle of `w` in the coordinates of `canvas`.
QRect rectOn(QWidget* canvas, QWidget* w) {
    return QRect(
        w->mapTo(canvas->window(), QPoint(0, 0)) - canvas->mapTo(canvas->window(), QPoint(0, 0)),
        w->size());
}

// Opens Primer Measure from the catalogue over the DXF file `dxf` as the project `name` (saved
// in the home's projects folder) and waits until its canvas has read the drawing.
void openPrimerOverDxf(const QString& dxf, const QString& name) {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-dxf")), nullptr);
    answerFileDialog(dxf);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-dxf")));
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, name);
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
}

// Chooses every entity of the open drawing with Quick Select and waits for the selection bar,
// once the choice is saved.
void selectEveryEntityWithQuickSelect() {
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-quickSelect")));
    ASSERT_NE(waitShown(QStringLiteral("quick-select-dialog")), nullptr);
    click(waitShown(QStringLiteral("quick-select-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("quick-select-dialog")));
    ASSERT_NE(waitShown(QStringLiteral("measure-selection-bar")), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
}

// Draws a plot on the DXF's four corners with the plot tool and names it `dag`; answers the
// corners on the screen.
std::vector<QPoint> plotOnTheDxfCorners(QWidget* canvas, const QString& dag);

// The canvas's own panels that stand over it: the step guide and the side annotation chips.
std::vector<QRect> coveringPanels(QWidget* canvas) {
    std::vector<QRect> panels;
    for (const char* key : {"measure-step-guide", "measure-side-annotation"}) {
        for (QWidget* w : canvas->findChildren<QWidget*>(QString::fromLatin1(key))) {
            if (w->isVisible()) panels.push_back(rectOn(canvas, w));
        }
    }
    return panels;
}

// Waits until the canvas is at rest: no panel of the editor slides in or out beside it (each
// step of a slide resizes the canvas, which refits the drawing to it) and it paints the same
// picture twice running. What a case reads off the canvas next is where the user's taps land.
void waitCanvasAtRest(QWidget* canvas) {
    ASSERT_TRUE(pumpUntil([] {
        return programView()
            ->findChildren<QVariantAnimation*>(QStringLiteral("measure-panel-slide"))
            .isEmpty();
    }));
    ASSERT_TRUE(waitRested(canvas));
    QImage last;
    ASSERT_TRUE(pumpUntil([&] {
        pumpTurns(2);
        const QImage now = canvas->grab().toImage();
        const bool same = now == last;
        last = now;
        return same;
    }));
}

// The canvas's light ink (the DXF's white lines and text on the dark ground) outside its panels.
std::vector<QPoint> drawingInk(QWidget* canvas) {
    const QImage seen = canvas->grab().toImage();
    const std::vector<QRect> panels = coveringPanels(canvas);
    std::vector<QPoint> ink;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QPoint p(x, y);
            if (seen.pixelColor(p).lightness() < 170) continue;
            bool underPanel = false;
            for (const QRect& r : panels) underPanel = underPanel || r.contains(p);
            if (!underPanel) ink.push_back(p);
        }
    }
    return ink;
}

// The corner of the ink farthest along (dx, dy), among the points below `top`.
QPoint inkCorner(const std::vector<QPoint>& ink, int top, int dx, int dy) {
    QPoint best;
    int bestValue = std::numeric_limits<int>::min();
    for (const QPoint& p : ink) {
        if (p.y() < top) continue;
        const int value = p.x() * dx + p.y() * dy;
        if (value > bestValue) {
            bestValue = value;
            best = p;
        }
    }
    return best;
}

// The plot's corners on the screen (lower left, lower right, upper right, upper left) and the
// drawing's text, which stands wholly above the plot's highest corner (the upper right one).
struct DrawingOnScreen {
    std::vector<QPoint> corners;
    QRect text;
    QRect all;
};
DrawingOnScreen drawingOnScreen(const std::vector<QPoint>& ink) {
    DrawingOnScreen seen;
    const QPoint highest = inkCorner(ink, std::numeric_limits<int>::min(), 1, -1);
    const int top = highest.y() - 3;
    for (const QPoint& p : ink) {
        seen.all |= QRect(p, QSize(1, 1));
        if (p.y() < top) seen.text |= QRect(p, QSize(1, 1));
    }
    for (const auto& [dx, dy] : {std::pair{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}) {
        seen.corners.push_back(inkCorner(ink, top, dx, dy));
    }
    return seen;
}

// The drawing in the fitted view: its lines and its text whole inside the canvas, none of it
// under the canvas's panels. A canvas too short to show the text large enough to be read as ink
// (under 250 pixels) answers for the lines alone.
void expectTheDrawingWholeAndClear(QWidget* canvas, const char* when) {
    const bool withText = canvas->height() >= 250;
    const std::vector<QPoint> ink = drawingInk(canvas);
    ASSERT_GT(ink.size(), withText ? 200u : 100u) << when;
    const DrawingOnScreen seen = drawingOnScreen(ink);
    if (withText) {
        EXPECT_GT(seen.text.width(), 20) << when << ": the text above the plot is in view";
    }
    const QRect inside = canvas->rect().adjusted(4, 4, -4, -4);
    EXPECT_TRUE(inside.contains(seen.all)) << when << ": the drawing runs off the canvas";
    const QImage shown = canvas->grab().toImage();
    for (const QRect& panel : coveringPanels(canvas)) {
        EXPECT_FALSE(panel.intersects(seen.all))
            << when << ": a panel at " << panel.x() << "," << panel.y() << " stands on the drawing";
        // No line runs in under a panel: the pixels all round it are the canvas's ground.
        int lit = 0;
        const QRect rim = panel.adjusted(-3, -3, 3, 3);
        for (int x = rim.left(); x <= rim.right(); ++x) {
            for (const int y : {rim.top(), rim.bottom()}) {
                lit += shown.rect().contains(x, y) && shown.pixelColor(x, y).lightness() >= 170;
            }
        }
        for (int y = rim.top(); y <= rim.bottom(); ++y) {
            for (const int x : {rim.left(), rim.right()}) {
                lit += shown.rect().contains(x, y) && shown.pixelColor(x, y).lightness() >= 170;
            }
        }
        EXPECT_EQ(lit, 0) << when << ": a line runs under the panel at " << panel.x() << ","
                          << panel.y();
    }
}

// A DXF opened from the start page is fitted whole, its text too, clear of the side annotation
// chips at the lower left and, once the plot tool shows its step guide, of the guide at the top;
// a plot tapped on the DXF's four corners, the lower left one among them, gets all four.
TEST_F(ProgramPrimerCanvasTest, ADxfIsFittedClearOfTheCanvasPanelsAndItsCornersTakeTaps) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/plot.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("plot")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("measure-side-annotation")), nullptr);
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    shootPrimer("primer-dxf-fitted");
    ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "opened"));

    // The plot tool: its panel opens under the canvas and its step guide over the canvas's top.
    click(waitShown(QStringLiteral("measure-tool-plot")));
    click(waitShown(QStringLiteral("ribbon-draw-plot")));
    ASSERT_NE(waitShown(QStringLiteral("measure-step-guide")), nullptr);
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    shootPrimer("primer-dxf-plot-tool");
    ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "plot tool"));

    // The four corners, found where the lines meet on the screen, tapped in turn.
    const DrawingOnScreen seen = drawingOnScreen(drawingInk(canvas));
    // The status bar is built anew as the plot grows: its text is looked up each time.
    const auto status = [] {
        QWidget* text = findShown(QStringLiteral("measure-status-text"));
        return text ? shownText(text) : QString();
    };
    for (const QPoint corner : seen.corners) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corner));
        pumpTurns(6);
    }
    EXPECT_TRUE(pumpUntil([&] { return status().startsWith(QStringLiteral("৪ পয়েন্ট")); }))
        << status().toStdString();

    // With four corners the guide stands at its second step: the first one's green badge shows a
    // white check drawn as the font's glyph, the second its Bengali number on indigo.
    ASSERT_TRUE(pumpUntil([] {
        QWidget* guide = findShown(QStringLiteral("measure-step-guide"));
        return guide && guide->property("currentStep").toInt() == 1;
    }));
    shootPrimer("primer-dxf-step-guide-done");
    auto* done = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-step-badge-0")));
    auto* now = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-step-badge-1")));
    ASSERT_NE(done, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(done->text().isEmpty()) << done->text().toStdString();
    EXPECT_FALSE(done->pixmap().isNull());
    EXPECT_EQ(shownText(now), QStringLiteral("২"));
    const QImage badge = done->grab().toImage();
    int white = 0;
    int green = 0;
    for (int y = 0; y < badge.height(); ++y) {
        for (int x = 0; x < badge.width(); ++x) {
            const QColor c = badge.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) > 180) ++white;
            if (c.green() > 140 && c.red() < 60 && c.blue() < 100) ++green;
        }
    }
    EXPECT_GT(white, 6) << "the check is drawn in white";
    EXPECT_GT(green, 40) << "the done step is green";
}

// The layer sheet opened from the CAD strip over a DXF with a layer table: the unit row leads with
// its ruler icon, each layer row has an eye drawn as an icon (open, then crossed out once pressed)
// and a small tune icon at its end, and no sign stands in for either as text.
// A DXF whose code line after the plot is no number ("1e20") is read up to that line: the plot
// opens, fitted whole as a drawing of its own, and the line written after the damage, a mile away,
// is not drawn (taking it in would shrink the plot to a dot in the fitted view).
TEST_F(ProgramPrimerCanvasTest, ADxfIsReadUpToACodeLineThatIsNoNumber) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/damaged.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    QFile file(dxf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray body = file.readAll();
    file.close();
    const qsizetype end = body.lastIndexOf("0\nENDSEC\n");
    ASSERT_GT(end, 0);
    body.insert(end,
                "1e20\nv\n0\nLINE\n8\n0\n10\n5000\n20\n5000\n30\n0\n11\n5280\n21\n5280"
                "\n31\n0\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(body);
    file.close();
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("damaged")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    pumpTurns(10);
    shootPrimer("primer-dxf-damaged");
    ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "opened"));
    const DrawingOnScreen seen = drawingOnScreen(drawingInk(canvas));
    EXPECT_GT(seen.all.width(), canvas->width() / 8) << "the plot is not fitted as the drawing";
}

TEST_F(ProgramPrimerCanvasTest, TheLayerSheetShowsItsEyesAndTuneMarksAsIcons) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/layers.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    {
        QFile file(dxf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray body = file.readAll();
        file.close();
        const QByteArray tables =
            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n0\nLAYER\n5\n10\n2\nWALL\n70\n0\n"
            "62\n7\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n";
        const qsizetype afterHeader = body.indexOf("0\nENDSEC\n") + 9;
        body.insert(afterHeader, tables);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    }
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("layers")));
    click(waitShown(QStringLiteral("measure-cad-layers")));

    auto* unit = qobject_cast<QPushButton*>(waitShown(QStringLiteral("layer-sheet-unit")));
    ASSERT_NE(unit, nullptr);
    EXPECT_FALSE(unit->icon().isNull());
    auto* eye = qobject_cast<QToolButton*>(waitShown(QStringLiteral("cad-layer-row-WALL-eye")));
    ASSERT_NE(eye, nullptr);
    auto* row = qobject_cast<QPushButton*>(waitShown(QStringLiteral("cad-layer-row-WALL")));
    ASSERT_NE(row, nullptr);
    auto* tune = qobject_cast<QToolButton*>(waitShown(QStringLiteral("cad-layer-row-WALL-icon")));
    ASSERT_NE(tune, nullptr);
    ASSERT_TRUE(waitRested(eye));
    EXPECT_TRUE(row->text().startsWith(QStringLiteral("WALL\n")));
    EXPECT_FALSE(row->text().contains(QStringLiteral("⚙")));
    EXPECT_TRUE(eye->text().isEmpty());
    EXPECT_FALSE(tune->icon().isNull());
    // The tune mark stands at the row's end, right of its title.
    EXPECT_GE(tune->mapToGlobal(QPoint(0, 0)).x(), row->mapToGlobal(QPoint(row->width(), 0)).x());
    EXPECT_EQ(eye->toolTip(), QString::fromUtf8("লেয়ার লুকান"));
    // The eye paints its glyph: some of its pixels are dark ink on the sheet.
    const auto inked = [](QWidget* w) {
        const QImage seen = w->grab().toImage();
        int dark = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) dark += seen.pixelColor(x, y).lightness() < 140;
        }
        return dark;
    };
    EXPECT_GT(inked(eye), 10);
    const QImage openEye = eye->grab().toImage();
    shoot(QStringLiteral("primer-layer-sheet"));
    click(eye);
    // The sheet is built anew after the press: the eye is looked up each time.
    const auto shownEye = [] {
        return qobject_cast<QToolButton*>(findShown(QStringLiteral("cad-layer-row-WALL-eye")));
    };
    ASSERT_TRUE(pumpUntil([&] {
        QToolButton* now = shownEye();
        return now && now->toolTip() == QString::fromUtf8("লেয়ার দেখান");
    }));
    QToolButton* hidden = shownEye();
    EXPECT_NE(hidden->grab().toImage(), openEye) << "the hidden layer's eye is crossed out";
    EXPECT_GT(inked(hidden), 10);
    shoot(QStringLiteral("primer-layer-sheet-hidden"));

    // The layer's row opens its properties: the hidden layer's "দৃশ্যমান" is a switch, off, and
    // a press turns it on.
    click(waitShown(QStringLiteral("cad-layer-row-WALL")));
    QWidget* dialog = waitShown(QStringLiteral("cad-layer-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    QWidget* visible = waitShown(QStringLiteral("cad-layer-visible"));
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible->accessibleName(), QString::fromUtf8("দৃশ্যমান"));
    // A switch that is on fills its track with the accent; one that is off does not.
    const auto accentPixels = [](QWidget* w) {
        const QImage seen = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                n += std::abs(c.red() - 0x4F) < 24 && std::abs(c.green() - 0x46) < 24 &&
                     std::abs(c.blue() - 0xE5) < 24;
            }
        }
        return n;
    };
    EXPECT_LT(accentPixels(visible), 10) << "the hidden layer's switch starts off";
    shoot(QStringLiteral("primer-cad-layer-dialog"));
    click(visible);
    ASSERT_TRUE(pumpUntil([&] { return accentPixels(visible) > 200; }))
        << "a press turns the switch on";
    click(waitShown(QStringLiteral("cad-layer-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("cad-layer-dialog")));

    // The history sheet lists the eye's press with the history icon.
    click(waitShown(QStringLiteral("measure-tab-history")));
    ASSERT_NE(waitShown(QStringLiteral("measure-history-0")), nullptr);
    // The newest row: the highest number shown.
    QPushButton* history = nullptr;
    for (int n = 0; auto* row = qobject_cast<QPushButton*>(
                        findShown(QStringLiteral("measure-history-%1").arg(n)));
         ++n) {
        history = row;
    }
    ASSERT_NE(history, nullptr);
    // Compared in one Unicode form: the stored label may spell "য়" either way.
    EXPECT_TRUE(
        history->text()
            .normalized(QString::NormalizationForm_C)
            .startsWith(
                QString::fromUtf8("CAD লেয়ার দৃশ্যমানতা\n").normalized(QString::NormalizationForm_C)))
        << history->text().toStdString();
    EXPECT_FALSE(history->icon().isNull()) << "each history row leads with the history icon";
    ASSERT_TRUE(waitRested(history));
    shoot(QStringLiteral("primer-history-sheet"));
    QTest::keyClick(history->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-history-0")));
}

// Pixels of `image` near the accent (#4F46E5), the colour the sheets draw their icons and the
// switches their tracks in.
int accentPixelsOf(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.alpha() > 128 && std::abs(c.red() - 0x4F) < 30 &&
                 std::abs(c.green() - 0x46) < 30 && std::abs(c.blue() - 0xE5) < 30;
        }
    }
    return n;
}

// Whether a switch is on: the middle of its track is filled with the accent (the thumb stands
// at an end, and a focus ring runs only along the edge).
bool switchLit(QWidget* control) {
    const QColor c =
        control->grab().toImage().pixelColor(control->width() / 2, control->height() / 2);
    return std::abs(c.red() - 0x4F) < 30 && std::abs(c.green() - 0x46) < 30 &&
           std::abs(c.blue() - 0xE5) < 30;
}

// The picture of a button's icon at its icon size.
QImage iconImageOf(QAbstractButton* button) {
    return button->icon().pixmap(button->iconSize()).toImage();
}

// The on/off controls of the Quick Select dialog are switches (a track lit in the accent while
// on, no check box), the colour switch shows its chip; the Properties menu leads each entry
// with its own icon, its close button is an icon named "বন্ধ করুন" and closes the sheet; the
// Scale dialog heads with its icon, and the DIMSTYLE sheet's rows carry theirs.
TEST_F(ProgramPrimerCanvasTest, TheSelectionSheetsShowTheirIconsAndSwitches) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/sheets.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("sheets")));

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-quickSelect")));
    QWidget* dialog = waitShown(QStringLiteral("quick-select-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    auto* visible =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("quick-select-visible")));
    auto* byColour =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("quick-select-by-colour")));
    ASSERT_NE(visible, nullptr);
    ASSERT_NE(byColour, nullptr);
    for (QAbstractButton* control : {visible, byColour}) {
        EXPECT_TRUE(control->inherits("quillmark::kit::ToggleSwitch"))
            << control->objectName().toStdString() << " is a "
            << control->metaObject()->className();
        EXPECT_FALSE(control->inherits("QCheckBox"));
        EXPECT_TRUE(control->text().isEmpty());
    }
    EXPECT_EQ(visible->accessibleName(), QString::fromUtf8("শুধু দৃশ্যমান উপাদান"));
    EXPECT_TRUE(switchLit(visible)) << "visible only starts on";
    EXPECT_FALSE(switchLit(byColour)) << "by colour starts off";
    EXPECT_EQ(findShown(QStringLiteral("quick-select-colour")), nullptr);
    click(byColour);
    ASSERT_TRUE(pumpUntil([&] { return switchLit(byColour); }));
    ASSERT_NE(waitShown(QStringLiteral("quick-select-colour")), nullptr)
        << "the colour chip comes with the switch";
    shoot(QStringLiteral("primer-quick-select"));
    click(byColour);
    ASSERT_TRUE(waitGone(QStringLiteral("quick-select-colour")));
    EXPECT_FALSE(switchLit(byColour));
    click(waitShown(QStringLiteral("quick-select-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("quick-select-dialog")));

    // The Properties menu over the CAD drawing's lines and text, now selected.
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-properties")));
    auto* close = qobject_cast<QToolButton*>(waitShown(QStringLiteral("measure-tool-sheet-close")));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(waitRested(close));
    EXPECT_TRUE(close->text().isEmpty()) << "no sign stands in for the close icon";
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_EQ(close->toolTip(), QString::fromUtf8("বন্ধ করুন"));
    EXPECT_EQ(close->accessibleName(), QString::fromUtf8("বন্ধ করুন"));
    std::vector<QImage> icons;
    for (const char* key : {"properties-style", "properties-scale", "properties-dimstyle"}) {
        auto* entry = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(entry, nullptr) << key;
        ASSERT_FALSE(entry->icon().isNull()) << key << " has no icon";
        const QImage icon = iconImageOf(entry);
        EXPECT_GT(accentPixelsOf(icon), 8) << key << ": the icon is drawn in the accent";
        for (const QImage& other : icons) EXPECT_NE(icon, other) << key << " shares an icon";
        icons.push_back(icon);
    }
    shoot(QStringLiteral("primer-properties-menu"));
    click(waitShown(QStringLiteral("properties-scale")));
    QWidget* scale = waitShown(QStringLiteral("properties-scale-dialog"));
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(waitRested(scale));
    QWidget* badge = scale->findChild<QWidget*>(QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(badge, nullptr) << "the Scale dialog heads with its icon";
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GT(accentPixelsOf(badge->grab().toImage()), 8);
    shoot(QStringLiteral("primer-scale-dialog"));
    click(waitShown(QStringLiteral("properties-scale-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("properties-scale-dialog")));

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-dimstyle")));
    auto* settings =
        qobject_cast<QPushButton*>(waitShown(QStringLiteral("dimstyle-open-settings")));
    auto* save = qobject_cast<QPushButton*>(waitShown(QStringLiteral("dimstyle-save")));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(waitRested(settings));
    EXPECT_GT(accentPixelsOf(iconImageOf(settings)), 8);
    EXPECT_GT(accentPixelsOf(iconImageOf(save)), 8);
    EXPECT_NE(iconImageOf(settings), iconImageOf(save));
    // A style saved under a name comes back as a row with the ruler icon and its delete button.
    click(save);
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(name, nullptr);
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Road"));
    click(waitShown(QStringLiteral("project-name-ok")));
    auto* preset = qobject_cast<QPushButton*>(waitShown(QStringLiteral("dimstyle-preset-0")));
    ASSERT_NE(preset, nullptr) << "the sheet opens again with the saved style";
    ASSERT_TRUE(waitRested(preset));
    EXPECT_TRUE(preset->text().startsWith(QStringLiteral("Road\n")));
    EXPECT_GT(accentPixelsOf(iconImageOf(preset)), 8) << "the style's ruler icon";
    EXPECT_NE(iconImageOf(preset),
              iconImageOf(qobject_cast<QPushButton*>(waitShown(QStringLiteral("dimstyle-save")))));
    auto* remove =
        qobject_cast<QToolButton*>(waitShown(QStringLiteral("dimstyle-preset-0-delete")));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), QString::fromUtf8("এই সংরক্ষিত স্টাইল মুছুন"));
    EXPECT_FALSE(remove->icon().isNull());
    shoot(QStringLiteral("primer-dimstyle-sheet"));
    click(waitShown(QStringLiteral("measure-tool-sheet-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("dimstyle-save"))) << "the close icon closes the sheet";
}

// A point deleted from the points sheet leaves the canvas; undo paints it again and redo takes it
// away once more.
TEST_F(ProgramPrimerCanvasTest, APointDeletedFromTheSheetLeavesTheCanvas) {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    const QString csv = home + "/three-points.csv";
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1,1000,2000,10.0,BND\n2,1040,2000,10.0,BND\n3,1000,2030,10.0,BND\n");
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-survey")), nullptr);
    answerFileDialog(csv);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-survey")));
    click(waitShown(QStringLiteral("project-name-ok")));
    click(waitShown(QStringLiteral("survey-import-confirm")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    click(waitShown(QStringLiteral("autoplot-manual")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-ask")));
    click(waitShown(QStringLiteral("measure-cad-points")));
    ASSERT_NE(waitShown(QStringLiteral("survey-point-delete-1")), nullptr);

    // The points and their names are drawn light on the dark ground.
    const auto painted = [canvas] {
        QTest::qWait(50);
        return canvas->grab().toImage();
    };
    const auto light = [](const QImage& seen, QPoint at) {
        const QColor c = seen.pixelColor(at);
        return c.red() > 150 && c.green() > 150 && c.blue() > 150;
    };
    const QImage allThree = painted();
    click(waitShown(QStringLiteral("survey-point-delete-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("survey-point-delete-2")));
    const QImage twoLeft = painted();
    shoot(QStringLiteral("primer-survey-point-deleted"));
    ASSERT_EQ(allThree.size(), twoLeft.size());
    // The pixels the deleted point lit: none when the canvas still paints it.
    std::vector<QPoint> ring;
    for (int y = 0; y < allThree.height(); ++y) {
        for (int x = 0; x < allThree.width(); ++x) {
            if (light(allThree, {x, y}) && !light(twoLeft, {x, y})) ring.emplace_back(x, y);
        }
    }
    ASSERT_FALSE(ring.empty()) << "the deleted point is still painted";
    const auto lit = [&](const QImage& seen) {
        return std::count_if(ring.begin(), ring.end(), [&](QPoint p) { return light(seen, p); });
    };
    click(waitShown(QStringLiteral("measure-undo")));
    const QImage undone = painted();
    EXPECT_EQ(lit(undone), static_cast<long>(ring.size())) << "undo paints it again";
    // The drawing made again holds what the import drew: the names at the same height.
    const auto lightCount = [&](const QImage& seen) {
        long count = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) count += light(seen, {x, y}) ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(lightCount(undone), lightCount(allThree))
        << "the import drew its names as a rebuild does";
    click(waitShown(QStringLiteral("measure-redo")));
    EXPECT_EQ(lit(painted()), 0) << "redo takes it away";
}

// A survey point file opened from the start page: the points sheet from the CAD strip shows the
// add and boundary buttons with their icons, the names as a switch and each point's row with
// its location icon and a red bin drawn as icons; the new point's fields keep their names in
// view over the values filled in; the boundary dialog keeps its buttons in the window however
// many point chips its content holds, the content scrolling under them.
TEST_F(ProgramPrimerCanvasTest, TheSurveyPointSheetsShowTheirIconsAndKeepTheirButtonsInView) {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    const QString csv = home + "/many-points.csv";
    {
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 150 points on a grid, many more chips than the window holds rows for.
        for (int i = 0; i < 150; ++i) {
            file.write(QStringLiteral("%1,%2,%3,10.0,BND\n")
                           .arg(i + 1)
                           .arg(1000 + (i % 15) * 10)
                           .arg(2000 + (i / 15) * 10)
                           .toUtf8());
        }
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-survey")), nullptr);
    answerFileDialog(csv);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-survey")));
    click(waitShown(QStringLiteral("project-name-ok")));
    click(waitShown(QStringLiteral("survey-import-confirm")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    // The import asks how the plot is made: by hand.
    click(waitShown(QStringLiteral("autoplot-manual")));
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-ask")));

    // The points sheet from the CAD strip.
    click(waitShown(QStringLiteral("measure-cad-points")));
    auto* add = qobject_cast<QPushButton*>(waitShown(QStringLiteral("survey-panel-add")));
    auto* boundary = qobject_cast<QPushButton*>(waitShown(QStringLiteral("survey-panel-boundary")));
    ASSERT_NE(add, nullptr);
    ASSERT_NE(boundary, nullptr);
    ASSERT_TRUE(waitRested(add));
    EXPECT_FALSE(add->icon().isNull()) << "the add-location icon";
    EXPECT_GT(accentPixelsOf(iconImageOf(boundary)), 8) << "the route icon in the accent";
    EXPECT_NE(iconImageOf(add), iconImageOf(boundary));
    auto* names = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("survey-panel-names")));
    ASSERT_NE(names, nullptr);
    EXPECT_TRUE(names->inherits("quillmark::kit::ToggleSwitch"));
    EXPECT_TRUE(switchLit(names)) << "the names are shown";
    auto* pin = qobject_cast<QLabel*>(waitShown(QStringLiteral("survey-point-icon-0")));
    ASSERT_NE(pin, nullptr);
    EXPECT_GT(accentPixelsOf(pin->pixmap().toImage()), 8) << "the row's location icon";
    auto* bin = qobject_cast<QToolButton*>(waitShown(QStringLiteral("survey-point-delete-0")));
    ASSERT_NE(bin, nullptr);
    EXPECT_TRUE(bin->text().isEmpty()) << "no sign stands in for the bin";
    const QImage binIcon = iconImageOf(bin);
    int red = 0;
    for (int y = 0; y < binIcon.height(); ++y) {
        for (int x = 0; x < binIcon.width(); ++x) {
            const QColor c = binIcon.pixelColor(x, y);
            red += c.alpha() > 128 && c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    }
    EXPECT_GT(red, 8) << "the bin is red";
    shoot(QStringLiteral("primer-survey-points-sheet"));

    // A new point: each field's name stays above its value.
    click(add);
    QWidget* dialog = waitShown(QStringLiteral("survey-point-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    auto* easting = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("survey-point-e")));
    ASSERT_NE(easting, nullptr);
    EXPECT_FALSE(easting->text().isEmpty()) << "the last point's easting is filled in";
    bool named = false;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text() == QString::fromUtf8("E · ইস্টিং (X)")) {
            named = label->mapToGlobal(QPoint(0, 0)).y() < easting->mapToGlobal(QPoint(0, 0)).y();
        }
    }
    EXPECT_TRUE(named) << "the field's name stands above it";
    shoot(QStringLiteral("primer-survey-new-point"));
    click(waitShown(QStringLiteral("survey-point-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("survey-point-dialog")));

    // The boundary dialog over 150 chips: its buttons stay inside the window, and its content
    // scrolls to the last chip.
    click(waitShown(QStringLiteral("survey-panel-boundary")));
    QWidget* frame = waitShown(QStringLiteral("survey-boundary-frame"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(waitRested(frame));
    const QRect window(programView()->mapToGlobal(QPoint(0, 0)), programView()->size());
    for (const char* key : {"survey-boundary-cancel", "survey-boundary-create"}) {
        QWidget* button = waitShown(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        const QRect rect(button->mapToGlobal(QPoint(0, 0)), button->size());
        EXPECT_TRUE(window.contains(rect)) << key << " runs out of the window";
    }
    auto* scroll = frame->findChild<QScrollArea*>(QStringLiteral("dialog-frame-content"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the chips do not fit: it scrolls";
    // A chip is drawn as one, outlined while free and filled with the accent's wash once
    // picked.
    auto* first = qobject_cast<QPushButton*>(waitShown(QStringLiteral("survey-boundary-chip-0")));
    ASSERT_NE(first, nullptr);
    const auto washed = [](QWidget* chip) {
        const QImage seen = chip->grab().toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) n += seen.pixelColor(x, y) == QColor(0xE0E7FF);
        }
        return n;
    };
    EXPECT_EQ(washed(first), 0);
    click(first);
    ASSERT_TRUE(pumpUntil([&] {
        auto* chip =
            qobject_cast<QPushButton*>(findShown(QStringLiteral("survey-boundary-chip-0")));
        return chip && chip->isChecked() && washed(chip) > 100;
    })) << "a picked chip shows as picked";
    QWidget* last = waitShown(QStringLiteral("survey-boundary-chip-149"));
    ASSERT_NE(last, nullptr);
    scroll->ensureWidgetVisible(last);
    pumpTurns(4);
    const QRect lastRect(last->mapToGlobal(QPoint(0, 0)), last->size());
    EXPECT_TRUE(window.contains(lastRect)) << "the last chip is reached by scrolling";
    shoot(QStringLiteral("primer-survey-boundary"));
    click(waitShown(QStringLiteral("survey-boundary-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("survey-boundary-frame")));
}

// The model output dialog's preview shows the DXF's outline whole: reduced from the large
// print picture to its box, the thin lines stay unbroken lines instead of falling apart into
// dashes. Every column across the middle of the plot crosses both its upper and its lower side.
TEST_F(ProgramPrimerCanvasTest, TheModelPreviewKeepsTheDrawingsLinesWhole) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/preview.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("preview")));
    click(waitShown(QStringLiteral("measure-cad-print")));
    click(waitShown(QStringLiteral("print-area-all")));
    QWidget* dialog = waitShown(QStringLiteral("model-output-dialog"), 60000);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    QWidget* preview = waitShown(QStringLiteral("model-output-preview"));
    ASSERT_NE(preview, nullptr);
    shoot(QStringLiteral("primer-model-output"));
    const QImage seen = preview->grab().toImage();
    // Ink: anything darker than the white paper, inside the frame.
    const auto ink = [&](int x, int y) { return seen.pixelColor(x, y).lightness() < 235; };
    QRect inked;
    for (int y = 3; y < seen.height() - 3; ++y) {
        for (int x = 3; x < seen.width() - 3; ++x) {
            if (ink(x, y)) inked |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_GT(inked.width(), 100) << "the drawing is in the preview";
    int broken = 0;
    const int from = inked.left() + inked.width() / 4;
    const int to = inked.right() - inked.width() / 4;
    for (int x = from; x <= to; ++x) {
        int runs = 0;
        bool inside = false;
        for (int y = inked.top(); y <= inked.bottom(); ++y) {
            const bool now = ink(x, y);
            runs += now && !inside;
            inside = now;
        }
        broken += runs < 2;
    }
    EXPECT_EQ(broken, 0) << "of " << (to - from + 1) << " columns, " << broken
                         << " miss a side of the plot";
    QTest::keyClick(dialog->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("model-output-dialog")));
}

// The project tab's "লাইসেন্স" shows the info icon, painted above its label.
TEST_F(ProgramPrimerCanvasTest, TheLicencesButtonShowsTheInfoIcon) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/licences.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("licences")));
    click(waitShown(QStringLiteral("measure-tab-project")));
    QWidget* licences = waitShown(QStringLiteral("ribbon-licences"));
    ASSERT_NE(licences, nullptr);
    ASSERT_TRUE(waitRested(licences));
    EXPECT_EQ(licences->property("glyph").toString(), QStringLiteral("info"));
    EXPECT_EQ(licences->accessibleName(), QString::fromUtf8("লাইসেন্স"));
    // Its icon and label are ink on the button: more than the label alone would give.
    const QImage seen = licences->grab().toImage();
    int ink = 0;
    for (int y = 0; y < seen.height() / 2; ++y) {
        for (int x = 0; x < seen.width(); ++x) ink += seen.pixelColor(x, y).lightness() < 160;
    }
    EXPECT_GT(ink, 20) << "the icon above the label is painted";
    for (QWidget* w = licences; w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(licences);
            break;
        }
    }
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    shoot(QStringLiteral("primer-project-tab"));
}

// The print and export sheet from the header's menu: the hint card shows a light bulb beside its
// note, and every entry row leads with an icon; the export kinds' download icons are drawn in the
// accent, the project row's save icon is not.
TEST_F(ProgramPrimerCanvasTest, ThePrintAndExportSheetShowsARowIconOnEveryEntry) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/export.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("export")));
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));

    QWidget* hint = waitShown(QStringLiteral("measure-output-hint"));
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(waitRested(hint));
    auto* bulb = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-output-hint-icon")));
    ASSERT_NE(bulb, nullptr);
    EXPECT_FALSE(bulb->pixmap().isNull()) << "the hint's light bulb is an icon";
    auto* note = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-output-hint-text")));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().startsWith(QString::fromUtf8("নির্বাচিত মাপ থাকলে")));
    // Pixels of a row's icon near the accent colour.
    const auto accentInIcon = [](QPushButton* row) {
        const QImage seen = row->icon().pixmap(row->iconSize()).toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) {
                const QColor c = seen.pixelColor(x, y);
                n += c.alpha() > 128 && std::abs(c.red() - 0x4F) < 30 &&
                     std::abs(c.green() - 0x46) < 30 && std::abs(c.blue() - 0xE5) < 30;
            }
        }
        return n;
    };
    int rows = 0;
    int kinds = 0;
    for (QPushButton* row : programView()->findChildren<QPushButton*>()) {
        const QString key = row->objectName();
        if (!row->isVisible() || !key.startsWith(QStringLiteral("measure-output-"))) continue;
        ++rows;
        EXPECT_FALSE(row->icon().isNull()) << key.toStdString() << " has no icon";
        if (key.startsWith(QStringLiteral("measure-output-export-"))) {
            ++kinds;
            EXPECT_GT(accentInIcon(row), 8) << key.toStdString() << ": the download is in accent";
        }
        // The subtitle is written smaller and paler than the title, below it.
        auto* title = row->findChild<QLabel*>(QStringLiteral("measure-output-row-title"));
        auto* subtitle = row->findChild<QLabel*>(QStringLiteral("measure-output-row-subtitle"));
        ASSERT_NE(title, nullptr) << key.toStdString();
        if (!subtitle) continue;
        // The row as painted, off screen too (the sheet's list scrolls).
        const QImage painted = row->grab().toImage();
        const PaintedInk titleInk = paintedText(painted, title->geometry());
        const PaintedInk subtitleInk = paintedText(painted, subtitle->geometry());
        EXPECT_LT(QFontInfo(subtitle->font()).pixelSize(), QFontInfo(title->font()).pixelSize())
            << key.toStdString();
        EXPECT_GT(subtitleInk.ink.lightness(), titleInk.ink.lightness() + 40)
            << key.toStdString() << ": the subtitle is in the title's ink";
        EXPECT_GT(subtitle->mapTo(row, QPoint(0, 0)).y(), title->mapTo(row, QPoint(0, 0)).y());
    }
    EXPECT_GE(rows, 15) << "five command rows and the ten export kinds";
    EXPECT_EQ(kinds, 10);
    auto* project = qobject_cast<QPushButton*>(waitShown(QStringLiteral("measure-output-project")));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(accentInIcon(project), 0);
    shootPage(QStringLiteral("primer-export-sheet"), QStringLiteral("measure-output-project"));
    QTest::keyClick(hint->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-output-hint")));
}

// The CAD text picker from the CAD strip: its search field leads with a search icon, a long text
// is listed on two lines cut with an ellipsis over its layer, a short one whole, and typing a
// layer's name keeps the texts on that layer.
TEST_F(ProgramPrimerCanvasTest, TheCadTextPickerShowsASearchIconAndCutsLongTextsAtTwoLines) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/texts.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    const QString longText = QStringLiteral(
        "MOUZA DAG 101 PLAN OF THE LAND HELD JOINTLY BY FOUR OWNERS ALONG THE EASTERN ROAD "
        "SURVEYED AGAIN AFTER THE FLOOD WITH EVERY CORNER PILLAR MEASURED TWICE FROM THE ROAD");
    {
        QFile file(dxf);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray body = file.readAll();
        file.close();
        const QByteArray text =
            "0\nTEXT\n8\nNOTES\n10\n0\n20\n-20\n30\n0\n40\n3\n1\n" + longText.toLatin1() + "\n";
        body.insert(body.lastIndexOf("0\nENDSEC\n"), text);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(body);
    }
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("texts")));
    click(waitShown(QStringLiteral("measure-cad-text-list")));

    auto* search = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("cad-text-search")));
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(waitRested(search));
    QAction* lens = nullptr;
    for (QAction* action : search->actions()) {
        if (action->objectName() == QStringLiteral("cad-text-search-icon")) lens = action;
    }
    ASSERT_NE(lens, nullptr) << "the search field has its search icon";
    EXPECT_FALSE(lens->icon().isNull());
    auto* list = qobject_cast<QListWidget*>(waitShown(QStringLiteral("cad-text-list")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    const QStringList shortRow = list->item(0)->text().split(QLatin1Char('\n'));
    EXPECT_EQ(shortRow, (QStringList{QStringLiteral("DAG 101 PLAN"), QStringLiteral("0")}));
    // The long text's title is painted in two lines over its layer, the second cut with "…",
    // each line within the row.
    QStringList longLines;
    bool layerPainted = false;
    for (const PaintedText& run : paintedTexts(list->viewport())) {
        if (run.text == QStringLiteral("NOTES"))
            layerPainted = true;
        else if (run.text != QStringLiteral("DAG 101 PLAN") && run.text != QStringLiteral("0"))
            longLines << run.text;
    }
    ASSERT_EQ(longLines.size(), 2) << "two title lines over the layer: "
                                   << longLines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(longText.startsWith(longLines[0])) << longLines[0].toStdString();
    EXPECT_TRUE(longLines[1].endsWith(QChar(0x2026))) << longLines[1].toStdString();
    EXPECT_TRUE(layerPainted);
    const QFontMetrics metrics(list->font());
    for (const QString& line : longLines) {
        EXPECT_LE(metrics.horizontalAdvance(line), list->viewport()->width())
            << line.toStdString();
    }
    // The layer stands under the text as a smaller subtitle, the text in the list's own size.
    double titleSize = 0;
    double layerSize = 0;
    for (const PaintedText& run : paintedTexts(list->viewport())) {
        if (run.text == QStringLiteral("DAG 101 PLAN")) titleSize = run.pixelSize;
        if (run.text == QStringLiteral("0")) layerSize = run.pixelSize;
    }
    ASSERT_GT(titleSize, 0);
    ASSERT_GT(layerSize, 0);
    EXPECT_LT(layerSize, titleSize - 1);
    shoot(QStringLiteral("primer-cad-text-picker"));
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("notes"));
    ASSERT_TRUE(pumpUntil([&] { return list->count() == 1; }));
    EXPECT_TRUE(list->item(0)->text().endsWith(QStringLiteral("\nNOTES")));
    click(waitShown(QStringLiteral("cad-text-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("cad-text-dialog")));
}

// The drawing palette in the assembled editor: a tap on "লাইন" lights its button, which fades in
// over 180 ms from the plain look, while "Pan" fades out; a button whose highlight stays has no
// fade. At rest the lit button is filled with the wash and "Pan" is not.
TEST_F(ProgramPrimerCanvasTest, ThePalettesHighlightFadesToTheToolTapped) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/palette.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("palette")));
    QWidget* line = waitShown(QStringLiteral("measure-tool-line"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(waitRested(line));
    // Pixels of the wash (#EEF0FF) a button is filled with while highlighted.
    const auto washed = [](QWidget* w) {
        const QImage seen = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y) {
            for (int x = 0; x < seen.width(); ++x) n += seen.pixelColor(x, y) == QColor(0xEEF0FF);
        }
        return n;
    };
    EXPECT_EQ(washed(line), 0);
    // Before any change the history sheet shows its hint card with a light bulb.
    click(waitShown(QStringLiteral("measure-tab-history")));
    auto* bulb = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-history-empty-icon")));
    ASSERT_NE(bulb, nullptr);
    EXPECT_FALSE(bulb->pixmap().isNull());
    auto* empty = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-history-empty-text")));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->text(), QString::fromUtf8("এখনো কোনো পরিবর্তন নেই।"));
    ASSERT_TRUE(waitRested(bulb));
    shoot(QStringLiteral("primer-history-empty"));
    QTest::keyClick(bulb->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-history-empty-icon")));
    // The editor was built anew as the sheet closed.
    line = waitShown(QStringLiteral("measure-tool-line"));
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(waitRested(line));
    const auto fadeOf = [](const QString& key) {
        QWidget* button = findShown(key);
        return button
                   ? button->findChild<QVariantAnimation*>(QStringLiteral("measure-palette-fade"))
                   : nullptr;
    };
    // No events run between the tap and the look below: the rebuilt buttons' fades stand at
    // their start.
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, line->rect().center());
    QVariantAnimation* lit = fadeOf(QStringLiteral("measure-tool-line"));
    ASSERT_NE(lit, nullptr) << "the tapped tool's button fades in";
    EXPECT_EQ(lit->duration(), 180);
    QVariantAnimation* out = fadeOf(QStringLiteral("measure-tool-pan"));
    ASSERT_NE(out, nullptr) << "Pan's button fades out";
    EXPECT_EQ(out->duration(), 180);
    EXPECT_EQ(fadeOf(QStringLiteral("measure-tool-text")), nullptr);
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* now = findShown(QStringLiteral("measure-tool-line"));
        QWidget* pan = findShown(QStringLiteral("measure-tool-pan"));
        return now && pan && washed(now) > 400 && washed(pan) == 0;
    }));
    shoot(QStringLiteral("primer-palette-line"));
}

// The style panel's size rows: each ends in a 32 x 32 tonal button drawing a check icon (no text
// sign) on the accent's wash, named by its tooltip; a size typed and confirmed with it is taken.
// The history opens as the editor's other sheets do: the tool sheet with its accent-barred title
// "কাজের হিস্টোরি" and its close button; a row there takes the drawing back to before its action.
TEST_F(ProgramPrimerCanvasTest, TheHistoryOpensAsTheEditorsToolSheet) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/history.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("history")));
    // One recorded action: the grid switch records none, the CAD layer eye does.
    click(waitShown(QStringLiteral("measure-cad-layers")));
    click(waitShown(QStringLiteral("cad-layer-row-0-eye")));
    ASSERT_TRUE(pumpUntil([] {
        auto* eye = qobject_cast<QToolButton*>(findShown(QStringLiteral("cad-layer-row-0-eye")));
        return eye && eye->toolTip() == QString::fromUtf8("লেয়ার দেখান");
    }));
    click(waitShown(QStringLiteral("measure-tool-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("cad-layer-row-0-eye")));

    click(waitShown(QStringLiteral("measure-tab-history")));
    QWidget* row = waitShown(QStringLiteral("measure-history-0"));
    ASSERT_NE(row, nullptr);
    auto* title = qobject_cast<QLabel*>(waitShown(QStringLiteral("measure-tool-sheet-title")));
    ASSERT_NE(title, nullptr) << "the history is the editor's tool sheet";
    EXPECT_EQ(title->text(), QString::fromUtf8("কাজের হিস্টোরি"));
    ASSERT_NE(waitShown(QStringLiteral("measure-tool-sheet-close")), nullptr);
    ASSERT_TRUE(waitRested(row));
    shoot(QStringLiteral("primer-history-tool-sheet"));

    click(row);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-history-0")));
    // Back before the eye's press: the layer shows again and the action waits on Redo.
    click(waitShown(QStringLiteral("measure-cad-layers")));
    auto* eye = qobject_cast<QToolButton*>(waitShown(QStringLiteral("cad-layer-row-0-eye")));
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->toolTip(), QString::fromUtf8("লেয়ার লুকান"));
    click(waitShown(QStringLiteral("measure-tool-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("cad-layer-row-0-eye")));
    auto* redo = waitShown(QStringLiteral("measure-redo"));
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(redo->isEnabled());
}

TEST_F(ProgramPrimerCanvasTest, TheSizeRowsConfirmWithATonalCheckIcon) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/sizes.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("sizes")));
    click(waitShown(QStringLiteral("measure-tab-style")));
    auto* apply = qobject_cast<QToolButton*>(waitShown(QStringLiteral("font-size-apply")));
    ASSERT_NE(apply, nullptr);
    ASSERT_TRUE(waitRested(apply));
    ASSERT_TRUE(pumpUntil([] {
        return programView()
            ->findChildren<QVariantAnimation*>(QStringLiteral("measure-panel-slide"))
            .isEmpty();
    }));
    EXPECT_TRUE(apply->text().isEmpty());
    EXPECT_FALSE(apply->icon().isNull());
    EXPECT_EQ(apply->size(), QSize(32, 32));
    EXPECT_EQ(apply->toolTip(), QString::fromUtf8("লেখার সাইজ প্রয়োগ"));
    const QImage seen = apply->grab().toImage();
    int wash = 0;
    int accent = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) {
            const QColor c = seen.pixelColor(x, y);
            wash += c == QColor(0xEEF0FF);
            accent += std::abs(c.red() - 0x4F) < 30 && std::abs(c.green() - 0x46) < 30 &&
                      std::abs(c.blue() - 0xE5) < 30;
        }
    }
    EXPECT_GT(wash, 300) << "the button is filled with the wash";
    EXPECT_GT(accent, 8) << "the check is drawn in the accent";
    shoot(QStringLiteral("primer-style-sizes"));
    auto* feet = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("font-size-feet")));
    ASSERT_NE(feet, nullptr);
    QTest::mouseClick(feet, Qt::LeftButton);
    feet->selectAll();
    QTest::keyClicks(feet, QStringLiteral("3"));
    click(apply);
    ASSERT_TRUE(pumpUntil([] {
        auto* now = qobject_cast<QLineEdit*>(findShown(QStringLiteral("font-size-feet")));
        // Rewritten in the Bengali digits every shown number takes.
        return now && now->text() == QStringLiteral("৩");
    }));
    EXPECT_EQ(findShown(QStringLiteral("font-size-error")), nullptr);

    // The whole style sheet, from the panel's "সব সেটিংস": its header shows the tune icon and a
    // check button; each group leads with its icon and ends in an arrow icon, which turns as the
    // group opens; the restore row has its icon. No sign stands in for an icon as text.
    click(waitShown(QStringLiteral("ribbon-all-settings")));
    auto* done = qobject_cast<QToolButton*>(waitShown(QStringLiteral("style-sheet-done")));
    ASSERT_NE(done, nullptr);
    ASSERT_TRUE(waitRested(done));
    EXPECT_TRUE(done->text().isEmpty());
    EXPECT_FALSE(done->icon().isNull());
    EXPECT_EQ(done->toolTip(), QString::fromUtf8("সম্পন্ন"));
    auto* tune = qobject_cast<QLabel*>(waitShown(QStringLiteral("style-sheet-icon")));
    ASSERT_NE(tune, nullptr);
    EXPECT_FALSE(tune->pixmap().isNull());
    int groups = 0;
    for (QPushButton* header : programView()->findChildren<QPushButton*>()) {
        const QString key = header->objectName();
        if (!header->isVisible() || !key.startsWith(QStringLiteral("style-group-")) ||
            !key.endsWith(QStringLiteral("-header"))) {
            continue;
        }
        ++groups;
        EXPECT_FALSE(header->icon().isNull()) << key.toStdString();
        EXPECT_EQ(header->text().trimmed(), header->text()) << key.toStdString();
        // The title starts the text: no sign stands before it.
        EXPECT_TRUE(!header->text().isEmpty() && header->text().at(0).isLetter())
            << key.toStdString();
    }
    EXPECT_GE(groups, 10);
    auto* visibilityHeader =
        qobject_cast<QPushButton*>(waitShown(QStringLiteral("style-group-visibility-header")));
    ASSERT_NE(visibilityHeader, nullptr);
    EXPECT_EQ(visibilityHeader->text(), QString::fromUtf8("দৃশ্যমানতা"));
    auto* arrow =
        qobject_cast<QToolButton*>(waitShown(QStringLiteral("style-group-visibility-arrow")));
    ASSERT_NE(arrow, nullptr);
    const QImage closedArrow = arrow->icon().pixmap(18).toImage();
    click(arrow);
    ASSERT_NE(waitShown(QStringLiteral("style-showNames")), nullptr) << "the arrow opens the group";
    auto* openArrow =
        qobject_cast<QToolButton*>(waitShown(QStringLiteral("style-group-visibility-arrow")));
    ASSERT_NE(openArrow, nullptr);
    EXPECT_NE(openArrow->icon().pixmap(18).toImage(), closedArrow) << "the arrow turns";
    auto* restore = qobject_cast<QPushButton*>(waitShown(QStringLiteral("style-restore")));
    ASSERT_NE(restore, nullptr);
    EXPECT_FALSE(restore->icon().isNull());
    EXPECT_EQ(restore->text().normalized(QString::NormalizationForm_C),
              QString::fromUtf8("ডিফল্ট স্টাইল ফিরিয়ে আনুন").normalized(QString::NormalizationForm_C));
    // The scope chip, chosen, shows its words whole within rounded corners.
    auto* scope = qobject_cast<QPushButton*>(waitShown(QStringLiteral("style-scope-drawing")));
    ASSERT_NE(scope, nullptr);
    EXPECT_TRUE(scope->isChecked());
    EXPECT_GE(scope->width(), scope->fontMetrics().horizontalAdvance(scope->text()) + 24)
        << scope->width();
    EXPECT_GE(scope->height(), 28);
    const QImage chip = scope->grab().toImage();
    const QColor corner = chip.pixelColor(1, 1);
    EXPECT_LT(corner.blue() - corner.red(), 60) << "a square corner in the chosen outline";
    shoot(QStringLiteral("primer-style-sheet"));
    click(waitShown(QStringLiteral("style-sheet-done")));
    ASSERT_TRUE(waitGone(QStringLiteral("style-sheet")));
}

// The plot tapped on the DXF's corners and closed, then the model PDF saved from the print and
// export sheet: its page image shows the DXF's own lines dark and several pixels wide, as they
// read on the screen, not as a hairline that the page's scale turns pale.
// The symbol tool's chooser draws each symbol in a 40 × 40 square over its name, the unit
// square at 0.82 of its half: the well's ring stands about 33 pixels across, inside the square.
TEST_F(ProgramPrimerCanvasTest, TheSymbolChooserDrawsEachSymbolInsideItsSquare) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/symbols.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("symbols")));
    click(waitShown(QStringLiteral("measure-tool-symbol")));
    ASSERT_NE(waitShown(QStringLiteral("measure-symbol-dialog")), nullptr) << shownKeys();
    QWidget* well = waitShown(QStringLiteral("symbol-choice-well"));
    ASSERT_NE(well, nullptr) << shownKeys();
    pumpTurns(10);
    shootPrimer("primer-symbol-chooser");
    const QImage tile = well->grab().toImage();
    // The ink of the ring: strongly coloured pixels above the name.
    QRect ink;
    for (int y = 2; y < 50 && y < tile.height(); ++y) {
        for (int x = 2; x < tile.width() - 2; ++x) {
            const QColor c = tile.pixelColor(x, y);
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread > 90 || c.lightness() < 90) ink |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.width(), 30) << ink.width();
    EXPECT_LE(ink.width(), 36) << ink.width();
    EXPECT_GE(ink.height(), 30) << ink.height();
    EXPECT_LE(ink.height(), 36) << ink.height();
    EXPECT_LE(std::abs(ink.center().x() - tile.width() / 2), 2);
    click(waitShown(QStringLiteral("symbol-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-symbol-dialog")));
}

// The symbol chooser's tiles write a name too long for one line of the tile on two lines, whole,
// one under the other inside the tile; a short name stands on one line; every tile of the
// chooser stands as tall as the others, chosen or not.
TEST_F(ProgramPrimerCanvasTest, TheSymbolChooserWritesLongNamesOnTwoLines) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/symbol-names.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("symbol-names")));
    click(waitShown(QStringLiteral("measure-tool-symbol")));
    QWidget* dialog = waitShown(QStringLiteral("measure-symbol-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    shootPrimer("primer-symbol-names");
    struct Case {
        const char* id;
        const char* name;
        int lines;
    };
    const Case cases[] = {{"arrowDouble", "দুই মাথার তীর", 2},
                          {"station", "জরিপ স্টেশন", 1},
                          {"north", "উত্তর চিহ্ন", 1},
                          {"tree", "গাছ", 1}};
    int height = -1;
    for (const Case& c : cases) {
        QWidget* tile = waitShown(QStringLiteral("symbol-choice-") + QString::fromLatin1(c.id));
        ASSERT_NE(tile, nullptr) << c.id;
        if (height < 0) height = tile->height();
        EXPECT_EQ(tile->height(), height) << c.id;
        std::vector<PaintedText> texts = paintedTexts(tile);
        std::sort(texts.begin(), texts.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.boundingRect().top() < b.box.boundingRect().top();
        });
        ASSERT_EQ(static_cast<int>(texts.size()), c.lines) << c.id;
        QStringList words;
        for (const PaintedText& t : texts) {
            words << t.text.trimmed();
            const QRectF box = t.box.boundingRect();
            EXPECT_GE(box.left(), 0) << c.id << ": " << t.text.toStdString();
            EXPECT_LE(box.right(), tile->width()) << c.id << ": " << t.text.toStdString();
            EXPECT_LE(box.bottom(), tile->height()) << c.id << ": " << t.text.toStdString();
            EXPECT_FALSE(t.text.contains(QChar(0x2026))) << c.id;
        }
        EXPECT_EQ(words.join(QLatin1Char(' ')), QString::fromUtf8(c.name)) << c.id;
        if (texts.size() == 2) {
            EXPECT_GE(texts[1].box.boundingRect().top(), texts[0].box.boundingRect().center().y())
                << c.id << ": the second line stands under the first";
        }
    }
    // A chosen tile (bold) keeps the height.
    click(waitShown(QStringLiteral("symbol-choice-arrowDouble")));
    pumpTurns(4);
    EXPECT_EQ(waitShown(QStringLiteral("symbol-choice-arrowDouble"))->height(), height);
    shootPrimer("primer-symbol-names-chosen");
    click(waitShown(QStringLiteral("symbol-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-symbol-dialog")));
}

// The sheet "নির্বাচিত প্লটে যা দেখাবে" of a selected plot: each check entry leads with its own
// icon in the accent, and the entry of the plot number too; the plot's hatch dialog heads with
// its texture icon.
std::vector<QPoint> plotOnTheDxfCorners(QWidget* canvas, const QString& dag) {
    click(waitShown(QStringLiteral("measure-tool-plot")));
    click(waitShown(QStringLiteral("ribbon-draw-plot")));
    EXPECT_NE(waitShown(QStringLiteral("measure-step-guide")), nullptr);
    waitCanvasAtRest(canvas);
    const DrawingOnScreen seen = drawingOnScreen(drawingInk(canvas));
    for (const QPoint corner : seen.corners) {
        clickOnTop(canvas, corner);
        pumpTurns(6);
    }
    clickOnTop(canvas, seen.corners.front());
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    EXPECT_NE(field, nullptr);
    if (!field) return {};
    QTest::keyClicks(field, dag);
    click(waitShown(QStringLiteral("project-name-ok")));
    EXPECT_TRUE(waitGone(QStringLiteral("project-name-field")));
    pumpTurns(10);
    return seen.corners;
}

// A dag in feet with corners (0, 0), (135, 0), (135, 80) and (0, 75), moved by `origin`, as four
// lines with its name above it.
QString writeDagDxf(const QString& path, QPointF origin) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    const auto number = [](double v) { return QByteArray::number(v, 'f', 3); };
    QByteArray body =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    const QPointF corners[] = {{0, 0}, {135, 0}, {135, 80}, {0, 75}};
    for (int i = 0; i < 4; ++i) {
        const QPointF a = corners[i] + origin;
        const QPointF b = corners[(i + 1) % 4] + origin;
        body += "0\nLINE\n8\n0\n10\n" + number(a.x()) + "\n20\n" + number(a.y()) + "\n30\n0\n11\n" +
                number(b.x()) + "\n21\n" + number(b.y()) + "\n31\n0\n";
    }
    body += "0\nTEXT\n8\n0\n10\n" + number(origin.x() + 20) + "\n20\n" + number(origin.y() + 95) +
            "\n30\n0\n40\n6\n1\nDAG 7 PLAN\n";
    body += "0\nENDSEC\n0\nEOF\n";
    file.write(body);
    return path;
}

// The corners of the closed polylines on the plots' layer of a DXF (PLOT in the plot DXF, PLOTS
// in the drawing's), as ezdxf reads them.
std::vector<QPointF> plotCornersByEzdxf(const QString& dxf) {
    QProcess ezdxf;
    ezdxf.start(
        validators::ezdxfPython(),
        {QStringLiteral("-c"),
         QStringLiteral("import sys\n"
                        "from ezdxf import recover\n"
                        "d, auditor = recover.readfile(sys.argv[1])\n"
                        "assert not auditor.has_errors, auditor.errors\n"
                        "for e in d.modelspace().query('POLYLINE LWPOLYLINE'):\n"
                        "    if e.dxf.layer not in ('PLOT', 'PLOTS') or not e.is_closed: continue\n"
                        "    pts = e.points() if e.dxftype() == 'POLYLINE' else\\\n"
                        "        e.vertices()\n"
                        "    for p in pts: print(repr(p[0]), repr(p[1]))\n"
                        "print(sorted({(e.dxftype(), e.dxf.layer) for e in\n"
                        "    d.modelspace()}), file=sys.stderr)\n"),
         dxf});
    EXPECT_TRUE(ezdxf.waitForFinished(60000));
    std::vector<QPointF> corners;
    const QByteArray said = ezdxf.readAllStandardError();
    for (const QByteArray& line : ezdxf.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> xy = line.trimmed().split(' ');
        if (xy.size() == 2) corners.emplace_back(xy[0].toDouble(), xy[1].toDouble());
    }
    EXPECT_EQ(ezdxf.exitCode(), 0) << said.toStdString();
    if (corners.empty()) ADD_FAILURE() << "no closed plot in " << said.toStdString();
    return corners;
}

// The plot traced on a DXF's dag and saved as the plot DXF, or as the drawing's DXF, lies on the
// dag in the drawing's own coordinates, as ezdxf reads both files: for a drawing at its origin and
// for one far from it, where survey coordinates lie.
TEST_F(ProgramPrimerCanvasTest, TheExportedPlotLiesOnTheDrawingsDag) {
    QM_NEED_OUTSIDE_TOOL(!validators::ezdxfPython().isEmpty(), "python3 with ezdxf");
    const QString home = Program::instance().home();
    struct Output {
        const char* row;
        const char* save;
    };
    const Output outputs[] = {{"measure-output-plot-dxf", "plot-export-dxf-save"},
                              {"measure-output-export-dxf", nullptr}};
    for (const QPointF origin : {QPointF(0, 0), QPointF(500000, 2500000)}) {
        SCOPED_TRACE(origin.x());
        const QString name = QStringLiteral("dag-%1").arg(static_cast<qint64>(origin.x()));
        const QString dxf = writeDagDxf(home + "/" + name + ".dxf", origin);
        ASSERT_FALSE(dxf.isEmpty());
        ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, name));
        QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("7")).size(), 4u);
        for (const Output& output : outputs) {
            SCOPED_TRACE(output.row);
            const QStringList before = filesUnder(home);
            click(waitShown(QStringLiteral("tool-header-more")));
            click(waitShown(QStringLiteral("measure-menu-export")));
            click(waitShown(QString::fromLatin1(output.row)));
            if (output.save) click(waitShown(QString::fromLatin1(output.save)));
            QString saved;
            ASSERT_TRUE(pumpUntil([&] {
                saved = newFileEndingWith(home, before, QStringLiteral(".dxf"));
                return !saved.isEmpty() && QFileInfo(saved).size() > 0;
            })) << shownKeys();
            pumpTurns(10);
            const std::vector<QPointF> corners = plotCornersByEzdxf(saved);
            ASSERT_EQ(corners.size(), 4u) << saved.toStdString();
            // Each of the dag's corners has a corner of the plot on it, within what a tap on the
            // screen can hit.
            for (const QPointF dag :
                 {QPointF(0, 0), QPointF(135, 0), QPointF(135, 80), QPointF(0, 75)}) {
                const QPointF want = dag + origin;
                double nearest = std::numeric_limits<double>::infinity();
                for (const QPointF& got : corners) {
                    nearest = std::min(nearest, std::hypot(got.x() - want.x(), got.y() - want.y()));
                }
                EXPECT_LT(nearest, 1.5)
                    << "no plot corner at " << want.x() << ", " << want.y() << "; the first is at "
                    << corners[0].x() << ", " << corners[0].y();
            }
        }
        closeEveryToolDiscardingWork();
        ASSERT_TRUE(pumpUntil([] { return !anyTabCloseButton(); })) << shownKeys();
    }
}

// With plots selected the status bar offers "Manage": a panel button 64 wide in the bar's whole
// 35, its edit icon and its label painted whole inside it; a tap opens the manage panel.
TEST_F(ProgramPrimerCanvasTest, TheStatusBarsManageButtonStandsWholeInTheBar) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/manage.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("manage")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("7")).size(), 4u);
    click(waitShown(QStringLiteral("measure-tool-pan")));
    click(waitShown(QStringLiteral("measure-tab-manage")));
    click(waitShown(QStringLiteral("ribbon-select-all")));
    QWidget* manage = waitShown(QStringLiteral("measure-status-manage"));
    ASSERT_NE(manage, nullptr) << shownKeys();
    QWidget* bar = waitShown(QStringLiteral("measure-status-bar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitRested(bar));
    shootPrimer("primer-status-bar-manage");
    EXPECT_EQ(bar->height(), 35);
    EXPECT_EQ(manage->size(), QSize(64, 35));
    const QRect inBar(manage->mapTo(bar, QPoint(0, 0)), manage->size());
    EXPECT_TRUE(bar->rect().contains(inBar)) << inBar.y() << " " << inBar.height();
    // The label among the painted texts (the icon is a glyph of the icon font, painted as text).
    const std::vector<PaintedText> texts = paintedTexts(manage);
    const auto named = std::find_if(texts.begin(), texts.end(), [](const PaintedText& t) {
        return t.text == QStringLiteral("Manage");
    });
    ASSERT_NE(named, texts.end());
    const QRectF label = named->box.boundingRect();
    EXPECT_GE(label.top(), 16) << "the label stands under the icon";
    EXPECT_LE(label.bottom(), manage->height() - 1) << "the label is cut at the bottom";
    // The edit icon above the label, whole inside the button.
    const auto glyph = std::find_if(texts.begin(), texts.end(), [](const PaintedText& t) {
        return t.text != QStringLiteral("Manage");
    });
    ASSERT_NE(glyph, texts.end());
    const QRectF icon = glyph->box.boundingRect();
    EXPECT_GE(icon.top(), 0) << icon.top();
    EXPECT_LE(icon.bottom(), label.top() + 1) << icon.bottom();
    EXPECT_GT(materialGlyphMatch(manage, QPoint(4, manage->height() / 2), QStringLiteral("edit"),
                                 16, icon.center().toPoint()),
              0.6);
    click(manage);
    auto* tab = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("measure-tab-manage")));
    ASSERT_NE(tab, nullptr);
}

// The title of a picked side ("বাহু " with its number and its length) stands on one line of its
// 104, cut with an ellipsis when the length is long (sides of some twelve thousand feet), the whole
// title in its tooltip.
TEST_F(ProgramPrimerCanvasTest, ThePickedSidesTitleIsCutWithAnEllipsis) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/side-title.dxf", false, 100);
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("side-title")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("8")).size(), 4u);
    click(waitShown(QStringLiteral("measure-tool-select")));
    click(waitShown(QStringLiteral("ribbon-target-side")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    const std::vector<QPoint> corners = drawingOnScreen(drawingInk(canvas)).corners;
    // A quarter along the upper side, which stays in view over the select panel.
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corners[3] + (corners[2] - corners[3]) / 4));
    ASSERT_NE(waitShown(QStringLiteral("selection-side-solid")), nullptr) << shownKeys();
    QWidget* title = waitShown(QStringLiteral("selection-title"));
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(waitRested(title));
    shootPrimer("primer-side-title");
    const QString whole = shownText(title);
    ASSERT_TRUE(whole.startsWith(QString::fromUtf8("বাহু "))) << whole.toStdString();
    EXPECT_LE(title->width(), 104);
    // One line (the runs of its scripts side by side), in the title's width.
    std::vector<PaintedText> texts = paintedTexts(title);
    ASSERT_FALSE(texts.empty());
    std::sort(texts.begin(), texts.end(), [](const PaintedText& a, const PaintedText& b) {
        return a.box.boundingRect().left() < b.box.boundingRect().left();
    });
    QString shown;
    for (const PaintedText& t : texts) {
        shown += t.text;
        EXPECT_LT(std::abs(t.box.boundingRect().center().y() -
                           texts.front().box.boundingRect().center().y()),
                  4)
            << "a second line: " << t.text.toStdString();
        EXPECT_LE(t.box.boundingRect().right(), title->width() + 0.5);
    }
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    QString start = shown;
    start.chop(1);
    EXPECT_TRUE(whole.startsWith(start.trimmed())) << shown.toStdString();
    EXPECT_EQ(title->toolTip(), whole);
}

// In the smallest window the frame allows (1024 x 680) and in the usual one, with the CAD strip,
// the select panel open and a side picked (its command row over the canvas), the canvas keeps a
// height to work in; the panel scrolls in what is left, and the palette and the status bar stay
// whole in the window.
TEST_F(ProgramPrimerCanvasTest, TheCanvasKeepsItsHeightWithTheSelectPanelAndASidePicked) {
    struct Window {
        const char* name;
        QSize size;
    };
    const Window windows[] = {{"1024 x 680", QSize(1024, 680)}, {"1280 x 800", QSize(1280, 800)}};
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/short-window.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        programView()->resize(w.size);
        ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("short-window")));
        QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("9")).size(), 4u);
        click(waitShown(QStringLiteral("measure-tool-select")));
        click(waitShown(QStringLiteral("ribbon-target-side")));
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        const std::vector<QPoint> corners = drawingOnScreen(drawingInk(canvas)).corners;
        ASSERT_EQ(corners.size(), 4u);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corners[0] + (corners[1] - corners[0]) / 4));
        ASSERT_NE(waitShown(QStringLiteral("selection-side-solid")), nullptr) << shownKeys();
        ASSERT_NE(waitShown(QStringLiteral("ribbon-panel-select")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        shootPrimer(QStringLiteral("primer-short-window-") + QString::number(w.size.width()));
        EXPECT_GE(canvas->height(), 180) << canvas->height();
        // The drawing is still there to work on: fitted again to what the panels leave, it stands
        // whole in the canvas, clear of the side annotation chips over it.
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, w.name));
        // The strip names the picked plot on one line.
        QWidget* target = waitShown(QStringLiteral("side-annotation-target"));
        ASSERT_NE(target, nullptr);
        std::vector<PaintedText> names = paintedTexts(target);
        ASSERT_FALSE(names.empty());
        std::sort(names.begin(), names.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.boundingRect().left() < b.box.boundingRect().left();
        });
        QString named;
        for (const PaintedText& t : names) {
            named += t.text;
            EXPECT_LT(std::abs(t.box.boundingRect().center().y() -
                               names.front().box.boundingRect().center().y()),
                      4)
                << "a second line: " << t.text.toStdString();
            EXPECT_LE(t.box.boundingRect().right(), target->width() + 0.5);
        }
        EXPECT_EQ(named.remove(QLatin1Char(' ')), QString::fromUtf8("প্লট১")) << named.toStdString();
        // The panel keeps a height of its own under the canvas, and what does not fit scrolls.
        auto* panel = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("measure-panel-slot")));
        ASSERT_NE(panel, nullptr) << shownKeys();
        ASSERT_NE(panel->widget(), nullptr);
        EXPECT_EQ(panel->widget()->objectName(), QStringLiteral("ribbon-panel-select"));
        EXPECT_GE(panel->height(), 80) << panel->height();
        if (panel->widget()->height() > panel->viewport()->height()) {
            EXPECT_TRUE(panel->verticalScrollBar()->isVisible()) << "the rest can be scrolled to";
        }
        const QRect window = programView()->rect();
        for (const char* key : {"measure-palette", "measure-status-bar", "measure-status-fit"}) {
            QWidget* bar = waitShown(QString::fromLatin1(key));
            ASSERT_NE(bar, nullptr) << key;
            const QRect at(bar->mapTo(programView(), QPoint(0, 0)), bar->size());
            EXPECT_TRUE(window.contains(at)) << key << " runs out of the window at " << at.y();
        }
        const QRect canvasAt(canvas->mapTo(programView(), QPoint(0, 0)), canvas->size());
        const QRect panelAt(panel->mapTo(programView(), QPoint(0, 0)), panel->size());
        EXPECT_LE(canvasAt.bottom(), panelAt.top()) << "the panel stands under the canvas";
        closeEveryToolDiscardingWork();
    }
    programView()->resize(1280, 800);
}

// The three window sizes the canvas's following of its panels is seen at: the smallest the frame
// allows, the usual one and a large one.
struct CanvasWindow {
    const char* name;
    QSize size;
};
constexpr CanvasWindow kCanvasWindows[] = {{"1024 x 680", QSize(1024, 680)},
                                           {"1280 x 800", QSize(1280, 800)},
                                           {"1680 x 1050", QSize(1680, 1050)}};

// The rectangle the drawing's ink covers on the canvas, outside the canvas's panels.
QRect inkBox(QWidget* canvas) {
    return drawingOnScreen(drawingInk(canvas)).all;
}

// A drawing left as it was fitted follows the canvas's free area: with the select panel opened
// under the canvas and a side picked (its command row over the canvas) it is fitted again to the
// smaller canvas, whole and clear of the side annotation chips and the step guide; with the
// panel and then the command row closed again it is fitted to the larger canvas, and grows.
TEST_F(ProgramPrimerCanvasTest, AFittedDrawingStaysWholeInViewAsPanelsOpenAndClose) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/follow-fit.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    for (const CanvasWindow& w : kCanvasWindows) {
        SCOPED_TRACE(w.name);
        const QString size = QString::number(w.size.width());
        programView()->resize(w.size);
        ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("follow-fit")));
        QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
        ASSERT_NE(canvas, nullptr);
        // The plot is tapped on the drawing's corners: taps alone leave the view fitted.
        ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("3")).size(), 4u);
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        shootPrimer(QStringLiteral("primer-follow-fit-") + size + QStringLiteral("-plot"));
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "plot drawn"));
        const int tall = canvas->height();

        click(waitShown(QStringLiteral("measure-tool-select")));
        ASSERT_NE(waitShown(QStringLiteral("ribbon-panel-select")), nullptr) << shownKeys();
        click(waitShown(QStringLiteral("ribbon-target-side")));
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        EXPECT_LT(canvas->height(), tall - 50) << "the panel takes room from the canvas";
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "select panel open"));
        const std::vector<QPoint> corners = drawingOnScreen(drawingInk(canvas)).corners;
        ASSERT_EQ(corners.size(), 4u);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corners[0] + (corners[1] - corners[0]) / 4));
        ASSERT_NE(waitShown(QStringLiteral("selection-side-solid")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        shootPrimer(QStringLiteral("primer-follow-fit-") + size + QStringLiteral("-side"));
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "side picked"));
        const int small = canvas->height();
        const QRect smallInk = inkBox(canvas);

        click(waitShown(QStringLiteral("ribbon-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("ribbon-panel-select")));
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        EXPECT_GT(canvas->height(), small + 50) << "the closed panel gives the room back";
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "panel closed"));
        EXPECT_GT(inkBox(canvas).height(), smallInk.height() + 20)
            << "the drawing is fitted to the larger canvas";
        click(waitShown(QStringLiteral("selection-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("selection-side-solid")));
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        shootPrimer(QStringLiteral("primer-follow-fit-") + size + QStringLiteral("-closed"));
        ASSERT_NO_FATAL_FAILURE(expectTheDrawingWholeAndClear(canvas, "side let go"));
        closeEveryToolDiscardingWork();
    }
    programView()->resize(1280, 800);
}

// A view the user zoomed keeps his zoom as the select panel opens under the canvas and closes
// again, and what stood at the canvas's centre stays at its centre: the drawing keeps its size on
// the screen and its place against the centre.
TEST_F(ProgramPrimerCanvasTest, AZoomedViewKeepsItsZoomAndCentreAsThePanelOpensAndCloses) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/follow-zoom.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    // The drawing's place against the canvas's centre, in half pixels (both exact to the pixel).
    const auto fromCentre = [](QWidget* canvas, const QRect& ink) {
        return QPoint(ink.left() + ink.right() + 1 - canvas->width(),
                      ink.top() + ink.bottom() + 1 - canvas->height());
    };
    for (const CanvasWindow& w : kCanvasWindows) {
        SCOPED_TRACE(w.name);
        const QString size = QString::number(w.size.width());
        programView()->resize(w.size);
        ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("follow-zoom")));
        QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
        ASSERT_NE(canvas, nullptr);
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        const QRect fitted = inkBox(canvas);
        // The wheel turned down over a point right of and above the centre, until the drawing is
        // small enough to stand in the middle of the canvas that the panel leaves.
        const QPointF at(canvas->width() * 5 / 8.0, canvas->height() * 2 / 5.0);
        for (int turn = 0; turn < 12 && inkBox(canvas).height() > 50; ++turn) {
            QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(canvas, &wheel);
            pumpTurns(2);
        }
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        const QRect zoomed = inkBox(canvas);
        ASSERT_LE(zoomed.height(), 50);
        ASSERT_LT(zoomed.width(), fitted.width());
        shootPrimer(QStringLiteral("primer-follow-zoom-") + size + QStringLiteral("-zoomed"));
        const QSize tall = canvas->size();
        const QPoint placed = fromCentre(canvas, zoomed);

        click(waitShown(QStringLiteral("measure-tool-select")));
        ASSERT_NE(waitShown(QStringLiteral("ribbon-panel-select")), nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        shootPrimer(QStringLiteral("primer-follow-zoom-") + size + QStringLiteral("-panel"));
        EXPECT_LT(canvas->height(), tall.height() - 50) << "the panel takes room from the canvas";
        const QRect open = inkBox(canvas);
        EXPECT_LE(std::abs(open.width() - zoomed.width()), 2) << "the zoom is kept";
        EXPECT_LE(std::abs(open.height() - zoomed.height()), 2) << "the zoom is kept";
        const QPoint openPlaced = fromCentre(canvas, open);
        EXPECT_LE(std::abs(openPlaced.x() - placed.x()), 3) << openPlaced.x() << " " << placed.x();
        EXPECT_LE(std::abs(openPlaced.y() - placed.y()), 3) << openPlaced.y() << " " << placed.y();

        click(waitShown(QStringLiteral("ribbon-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("ribbon-panel-select")));
        ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
        EXPECT_EQ(canvas->size(), tall);
        // Back where it was before the panel opened, to the pixel's rounding.
        const QRect closed = inkBox(canvas);
        EXPECT_LE((closed.topLeft() - zoomed.topLeft()).manhattanLength(), 2)
            << closed.x() << "," << closed.y() << " against " << zoomed.x() << "," << zoomed.y();
        EXPECT_LE(std::abs(closed.width() - zoomed.width()), 2);
        EXPECT_LE(std::abs(closed.height() - zoomed.height()), 2);
        closeEveryToolDiscardingWork();
    }
    programView()->resize(1280, 800);
}

// A side picked with the select tool in its side mode shows the side command row in the
// order of its commands: the three styles, "বাঁকান", "সোজা", "প্লটের মতো", then "পুরো প্লট".
TEST_F(ProgramPrimerCanvasTest, ThePickedSidesCommandRowKeepsItsOrder) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/side.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("side")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(plotOnTheDxfCorners(canvas, QStringLiteral("5")).size(), 4u);

    click(waitShown(QStringLiteral("measure-tool-select")));
    click(waitShown(QStringLiteral("ribbon-target-side")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    // The panel took room from the canvas: the corners are found again where they are now.
    const std::vector<QPoint> corners = drawingOnScreen(drawingInk(canvas)).corners;
    // A quarter along the bottom side, clear of its middle's insert dot.
    const QPoint onSide = corners[0] + (corners[1] - corners[0]) / 4;
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, onSide));
    QWidget* solid = waitShown(QStringLiteral("selection-side-solid"));
    ASSERT_NE(solid, nullptr) << shownKeys();
    pumpTurns(6);
    shootPrimer("primer-side-row");
    const QStringList order = {"selection-side-solid",      "selection-side-dashed",
                               "selection-side-dotted",     "selection-side-bend",
                               "selection-side-straighten", "selection-side-follow",
                               "selection-side-whole"};
    int last = -1;
    for (const QString& key : order) {
        QWidget* button = waitShown(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        const int x = button->mapTo(button->window(), QPoint(0, 0)).x();
        EXPECT_GT(x, last) << key.toStdString() << " stands before the one named ahead of it";
        last = x;
    }
}

// Opens the editor over a one-plot DXF named `name` and draws a plot on its outline with the
// plot tool, numbered 12; gives the outline's corners on the canvas.
void drawNumberedPlotOverDxf(const QString& name, std::vector<QPoint>* corners) {
    const QString dxf = writePlotDxf(Program::instance().home() + "/" + name + ".dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, name));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    click(waitShown(QStringLiteral("measure-tool-plot")));
    click(waitShown(QStringLiteral("ribbon-draw-plot")));
    ASSERT_NE(waitShown(QStringLiteral("measure-step-guide")), nullptr);
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    *corners = drawingOnScreen(drawingInk(canvas)).corners;
    ASSERT_FALSE(corners->empty());
    for (const QPoint corner : *corners) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corner));
        pumpTurns(6);
    }
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corners->front()));
    auto* dag = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(dag, nullptr);
    QTest::keyClicks(dag, QStringLiteral("12"));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));
    pumpTurns(10);
}

// The plot number is asked for the one plot of the selection, also when a line is selected beside
// it: the selection bar's number button and the display sheet's entry "প্লট নম্বর (দাগ নং)" both
// open the question prefilled with the plot's number, and the answer becomes the plot's number.
TEST_F(ProgramPrimerCanvasTest, ThePlotNumberIsAskedForOnePlotWithALineSelectedBesideIt) {
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("number-line"), &corners));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    // A line of two points below the plot.
    click(waitShown(QStringLiteral("measure-tool-line")));
    const QPoint below = corners.front() + QPoint(0, 40);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, below));
    pumpTurns(6);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, below + QPoint(120, 0)));
    pumpTurns(6);
    click(waitShown(QStringLiteral("measure-status-finish")));
    pumpTurns(10);

    click(waitShown(QStringLiteral("measure-tab-manage")));
    click(waitShown(QStringLiteral("ribbon-select-all")));
    // The line is among the selected: its arrow command is offered beside the plot's number.
    ASSERT_NE(waitShown(QStringLiteral("selection-arrows")), nullptr) << shownKeys();
    QWidget* number = waitShown(QStringLiteral("selection-number"));
    ASSERT_NE(number, nullptr) << shownKeys();
    click(number);
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field"), 5000));
    ASSERT_NE(field, nullptr) << "the number button asked nothing";
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    shootPrimer("primer-plot-number-with-line");
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral(" 34 "));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));

    // The display sheet names the new number and its entry asks again.
    click(waitShown(QStringLiteral("selection-display")));
    QWidget* subtitle = waitShown(QStringLiteral("measure-show-number-edit-subtitle"));
    ASSERT_NE(subtitle, nullptr) << shownKeys();
    EXPECT_EQ(shownText(subtitle), QStringLiteral("34"));
    click(waitShown(QStringLiteral("measure-show-number-edit")));
    field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field"), 5000));
    ASSERT_NE(field, nullptr) << "the sheet's entry asked nothing";
    EXPECT_EQ(field->text(), QStringLiteral("34"));
    click(waitShown(QStringLiteral("project-name-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));
}

// The document of a Primer Measure bundle as Python's own zip and JSON readers read it, with its
// keys in their order under "keys"; an empty object when it does not read.
QJsonObject storedDrawingOf(const QString& bundle) {
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    document = json.loads(z.read("document.json"))
document["keys"] = list(document.keys())
print(json.dumps(document))
)");
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, bundle});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
}

// The first plot item of a stored drawing's "nativeItems" (an empty object when there is none).
QJsonObject firstStoredPlot(const QJsonObject& drawing) {
    for (const QJsonValue& item : drawing.value("nativeItems").toArray()) {
        if (item.toObject().value("kind") == QStringLiteral("plot")) return item.toObject();
    }
    return {};
}

// A drawn plot is autosaved as the drawing's stored object: its keys in their order, the plot
// under "nativeItems" and in the older "plots" list with its points as {"x", "y"}, the label
// units in the settings, and none of the keys of the earlier form ("name", "drawingSettings",
// "items"). Restored from that autosave, the drawing holds the same plot and saves it again.
TEST_F(ProgramPrimerCanvasTest, ADrawnPlotIsSavedAsTheStoredDrawingAndRestoredFromIt) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(),
                         "python3");
    const QString bundle = appDataFolder() + QStringLiteral("/measure-autosave.qmk");
    QFile::remove(bundle);
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("stored-form"), &corners));
    QJsonObject saved;
    ASSERT_TRUE(pumpUntil(
        [&] {
            saved = storedDrawingOf(bundle);
            return firstStoredPlot(saved).value("data").toObject().value("dagNo") ==
                   QStringLiteral("12");
        },
        30000))
        << QJsonDocument(saved).toJson().toStdString();

    QStringList keys;
    for (const QJsonValue& key : saved.value("keys").toArray()) keys << key.toString();
    // The drawing's own keys in their order, after the project's (its id and CAD drawing).
    const QStringList own = {"version",
                             "projectName",
                             "uploadedFileName",
                             "savedAt",
                             "feetPerPixel",
                             "settings",
                             "currentPoints",
                             "nativeLineDraft",
                             "nativeDraftBulge",
                             "nativeLineDraftBulge",
                             "plots",
                             "savedLines",
                             "textObjects",
                             "markers",
                             "dimensions",
                             "nativeItems",
                             "mapLayersData",
                             "imageDataUrl"};
    QStringList ownInOrder;
    for (const QString& key : keys) {
        if (own.contains(key)) ownInOrder << key;
    }
    EXPECT_EQ(ownInOrder, own) << keys.join(' ').toStdString();
    for (const char* earlier : {"name", "drawingSettings", "items"}) {
        EXPECT_FALSE(keys.contains(QString::fromLatin1(earlier))) << earlier;
    }
    EXPECT_EQ(saved.value("version").toString(), QStringLiteral("qmk-measure-v1"));
    EXPECT_EQ(saved.value("projectName").toString(), QStringLiteral("stored-form"));
    EXPECT_EQ(saved.value("uploadedFileName").toString(), QStringLiteral("stored-form"));
    const QDateTime savedAt =
        QDateTime::fromString(saved.value("savedAt").toString(), Qt::ISODateWithMs);
    EXPECT_TRUE(saved.value("savedAt").toString().endsWith('Z'));
    EXPECT_EQ(savedAt.timeSpec(), Qt::UTC);
    EXPECT_LT(std::abs(savedAt.secsTo(QDateTime::currentDateTimeUtc())), 600);
    const QJsonObject settings = saved.value("settings").toObject();
    const QJsonArray units = settings.value("measurementLabelUnits").toArray();
    ASSERT_FALSE(units.isEmpty());
    EXPECT_EQ(units, settings.value("segLabelUnits").toArray());
    EXPECT_EQ(settings.value("segLabelUnit"), units.first());
    EXPECT_TRUE(saved.value("imageDataUrl").isNull());

    // The plot once in "nativeItems" and once in the older list, with the same corners.
    const QJsonObject plot = firstStoredPlot(saved);
    const QJsonArray points = plot.value("points").toArray();
    ASSERT_EQ(points.size(), static_cast<int>(corners.size()));
    for (const QJsonValue& point : points) {
        EXPECT_EQ(point.toObject().keys(), (QStringList{"x", "y"}));
    }
    const QJsonArray plots = saved.value("plots").toArray();
    ASSERT_EQ(plots.size(), 1);
    EXPECT_EQ(plots[0].toObject().value("points").toArray(), points);
    EXPECT_EQ(plots[0].toObject().value("dagNo").toString(), QStringLiteral("12"));

    // Leaving the tool may take its local bundle with it: the one written is offered again.
    const QString kept = Program::instance().home() + QStringLiteral("/stored-form-autosave.qmk");
    QFile::remove(kept);
    ASSERT_TRUE(QFile::copy(bundle, kept));
    closeEveryToolDiscardingWork();
    QFile::remove(bundle);
    ASSERT_TRUE(QFile::copy(kept, bundle));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-restore-card")), nullptr) << shownKeys();
    QWidget* restore = waitShown(QStringLiteral("saved-projects-restore"));
    ASSERT_NE(restore, nullptr) << shownKeys();
    click(restore);
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    shootPrimer(QStringLiteral("primer-stored-form-restored"));

    // The restored drawing is autosaved again, holding the plot it was read with.
    QJsonObject again;
    ASSERT_TRUE(pumpUntil(
        [&] {
            again = storedDrawingOf(bundle);
            return !again.isEmpty() && again.value("savedAt") != saved.value("savedAt");
        },
        30000))
        << "the restored drawing was never saved again";
    EXPECT_EQ(again.value("projectName").toString(), QStringLiteral("stored-form"));
    EXPECT_EQ(again.value("nativeItems").toArray().size(),
              saved.value("nativeItems").toArray().size());
    EXPECT_EQ(firstStoredPlot(again).value("points"), plot.value("points"));
    EXPECT_EQ(firstStoredPlot(again).value("data").toObject().value("dagNo"), QStringLiteral("12"));
    EXPECT_EQ(again.value("plots").toArray().size(), 1);
    QFile::remove(kept);
}

TEST_F(ProgramPrimerCanvasTest, ThePlotDisplaySheetAndHatchDialogShowTheirIcons) {
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("display"), &corners));

    click(waitShown(QStringLiteral("measure-tab-manage")));
    click(waitShown(QStringLiteral("ribbon-select-all")));
    click(waitShown(QStringLiteral("selection-display")));
    QWidget* sides = waitShown(QStringLiteral("measure-show-sides"));
    ASSERT_NE(sides, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sides));
    shootPrimer("primer-plot-display-sheet");
    std::vector<QImage> icons;
    for (const char* key :
         {"measure-show-sides", "measure-show-area", "measure-show-number", "measure-show-hide-all",
          "measure-show-road", "measure-show-number-edit"}) {
        auto* entry = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(entry, nullptr) << key;
        ASSERT_FALSE(entry->icon().isNull()) << key << " has no icon";
        const QImage icon = iconImageOf(entry);
        EXPECT_GT(accentPixelsOf(icon), 8) << key << ": the icon is drawn in the accent";
        for (const QImage& other : icons) EXPECT_NE(icon, other) << key << " shares an icon";
        icons.push_back(icon);
        // The icon is painted on the entry, between its box and its title.
        EXPECT_GT(accentPixelsOf(entry->grab().toImage()), 8) << key;
    }
    QTest::keyClick(sides->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("measure-show-sides")));

    // The hatch dialog of the same plot heads with its texture icon.
    click(waitShown(QStringLiteral("selection-hatch")));
    QWidget* hatch = waitShown(QStringLiteral("measure-hatch-dialog"));
    ASSERT_NE(hatch, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(hatch));
    shootPrimer("primer-hatch-dialog");
    // Nothing of the dialog runs past its 380 pixels: the spacing and angle fields, the colour
    // row and the pattern row stand whole inside it, and each colour swatch, the own-colour
    // button and each pattern, scrolled to along its row, stands whole in its row's view.
    const QRect inside = hatch->rect();
    const QStringList keys = {QStringLiteral("hatch-spacing"), QStringLiteral("hatch-angle"),
                              QStringLiteral("hatch-color-row"),
                              QStringLiteral("hatch-pattern-row")};
    QStringList colours = {QStringLiteral("hatch-color-own")};
    QStringList patterns;
    for (QWidget* w : hatch->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (name == QStringLiteral("hatch-color-own") || keys.contains(name)) continue;
        if (name.startsWith(QStringLiteral("hatch-color-"))) colours << name;
        if (name.startsWith(QStringLiteral("hatch-pattern-"))) patterns << name;
    }
    EXPECT_GE(colours.size(), 1 + 10) << colours.join(' ').toStdString();
    EXPECT_EQ(patterns.size(), 8) << patterns.join(' ').toStdString();
    for (const QString& key : keys) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString();
        const QRect box(w->mapTo(hatch, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(box)) << key.toStdString() << " runs out at " << box.right();
    }
    for (const auto& [rowKey, members] :
         {std::pair{QStringLiteral("hatch-color-row"), colours},
          std::pair{QStringLiteral("hatch-pattern-row"), patterns}}) {
        auto* along = qobject_cast<QScrollArea*>(findShown(rowKey));
        ASSERT_NE(along, nullptr) << rowKey.toStdString();
        for (const QString& key : members) {
            QWidget* member = along->widget()->findChild<QWidget*>(key);
            ASSERT_NE(member, nullptr) << key.toStdString();
            along->ensureWidgetVisible(member, 0, 0);
            pumpTurns(2);
            const QRect box(member->mapTo(along->viewport(), QPoint(0, 0)), member->size());
            EXPECT_TRUE(along->viewport()->rect().contains(box)) << key.toStdString();
        }
        along->horizontalScrollBar()->setValue(0);
    }
    QWidget* badge = hatch->findChild<QWidget*>(QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(badge, nullptr) << "the hatch dialog heads with its icon";
    EXPECT_TRUE(badge->isVisible());
    EXPECT_GT(accentPixelsOf(badge->grab().toImage()), 8);
    click(waitShown(QStringLiteral("hatch-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-hatch-dialog")));
}

// The hatch dialog's chooser as the user reads it: the preview names itself "নমুনা" and writes
// the colour code in capitals beside the percent; every colour swatch is a tap area of 46 by 48
// named in its tooltip, the current one ringed in the accent with a check mark that is white on a
// dark colour and black on a light one; the percent stands again at the right of the opacity
// slider and follows the change from a line pattern to a fill.
TEST_F(ProgramPrimerCanvasTest, TheHatchChooserNamesItsColoursAndShowsThePercentBySlider) {
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("hatchnames"), &corners));
    click(waitShown(QStringLiteral("measure-tab-manage")));
    click(waitShown(QStringLiteral("ribbon-select-all")));
    click(waitShown(QStringLiteral("selection-hatch")));
    QWidget* hatch = waitShown(QStringLiteral("measure-hatch-dialog"));
    ASSERT_NE(hatch, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(hatch));
    const auto label = [](const char* key) {
        auto* shown = qobject_cast<QLabel*>(findShown(QString::fromLatin1(key)));
        return shown ? shown->text() : QStringLiteral("<none>");
    };
    EXPECT_EQ(label("hatch-preview-caption"), QStringLiteral("নমুনা"));

    // Blue becomes the colour: its swatch takes the ring and a white tick, red loses its ring.
    auto* blue = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("hatch-color-#2563eb")));
    ASSERT_NE(blue, nullptr) << shownKeys();
    EXPECT_EQ(blue->size(), QSize(46, 48));
    EXPECT_EQ(blue->toolTip(), QStringLiteral("হ্যাচের রং: নীল"));
    click(blue);
    ASSERT_TRUE(pumpUntil([&] { return label("hatch-preview-detail").startsWith("#2563EB · "); }))
        << label("hatch-preview-detail").toStdString();
    const QString percent = label("hatch-preview-detail").mid(QStringLiteral("#2563EB · ").size());
    EXPECT_TRUE(percent.endsWith(QLatin1Char('%'))) << percent.toStdString();
    EXPECT_EQ(label("hatch-opacity-value"), percent);
    const auto countOf = [](QWidget* swatch, auto wanted) {
        const QImage seen = swatch->grab().toImage();
        int n = 0;
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x) n += wanted(seen.pixelColor(x, y));
        return n;
    };
    const auto ring = [](const QColor& c) {
        return std::abs(c.red() - 0x10) < 24 && std::abs(c.green() - 0x3D) < 24 &&
               std::abs(c.blue() - 0x32) < 24;
    };
    const auto white = [](const QColor& c) { return c.lightness() > 235; };
    const auto black = [](const QColor& c) { return c.lightness() < 25; };
    QWidget* current = waitShown(QStringLiteral("hatch-color-#2563eb"));
    QWidget* red = waitShown(QStringLiteral("hatch-color-#dc2626"));
    ASSERT_NE(current, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->toolTip(), QStringLiteral("হ্যাচের রং: লাল"));
    EXPECT_GT(countOf(current, ring), 40);
    EXPECT_GT(countOf(current, white), 6) << "a white tick on blue";
    EXPECT_EQ(countOf(red, ring), 0);
    click(waitShown(QStringLiteral("hatch-color-#facc15")));
    ASSERT_TRUE(pumpUntil([&] { return label("hatch-preview-detail").startsWith("#FACC15"); }));
    QWidget* yellow = waitShown(QStringLiteral("hatch-color-#facc15"));
    ASSERT_NE(yellow, nullptr);
    EXPECT_GT(countOf(yellow, black), 6) << "a black tick on yellow";

    // The percent stands at the right of the slider, and a fill takes 35 %.
    QWidget* slider = findShown(QStringLiteral("hatch-opacity"));
    QWidget* value = findShown(QStringLiteral("hatch-opacity-value"));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(value, nullptr);
    const QRect sliderBox(slider->mapTo(hatch, QPoint(0, 0)), slider->size());
    const QRect valueBox(value->mapTo(hatch, QPoint(0, 0)), value->size());
    EXPECT_GE(valueBox.left(), sliderBox.right());
    EXPECT_LT(std::abs(valueBox.center().y() - sliderBox.center().y()), 12);
    click(waitShown(QStringLiteral("hatch-pattern-solid")));
    ASSERT_TRUE(pumpUntil([&] { return label("hatch-opacity-value") == QStringLiteral("৩৫%"); }))
        << label("hatch-opacity-value").toStdString();
    EXPECT_EQ(label("hatch-preview-detail"), QStringLiteral("#FACC15 · ৩৫%"));
    shootPrimer("primer-hatch-chooser");
    click(waitShown(QStringLiteral("hatch-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-hatch-dialog")));
}

// A plot whose colour is a text that reads as no colour ("red", written by another program into
// its project) opens the hatch chooser with that text as the current colour: a swatch of its
// own, keyed and named by the text, chosen, painted red #DC2626, as the preview and the pattern
// tiles are; the palette's red is not taken for it.
TEST_F(ProgramPrimerCanvasTest, AColourTextThatReadsAsNoColourIsDrawnRedInTheHatchChooser) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(),
                         "python3");
    const QString project = Program::instance().home() + "/named-colour.qmk";
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
manifest = {"format": "quillmark-project", "schemaVersion": 1, "projectId": "named-colour-1",
            "toolSlug": "measure-primer", "projectName": "Named colour",
            "savedAt": "2026-01-01T00:00:00Z", "documentPath": "document.json", "sourcePaths": []}
plot = {"kind": "plot", "points": [[0, 0], [300, 0], [300, 200], [0, 200]],
        "data": {"name": "Plot 1", "color": "red"}}
document = {"version": "qmk-measure-v1", "name": "Named colour", "feetPerPixel": 1,
            "drawingSettings": {}, "items": [plot], "mapLayersData": []}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("manifest.json", json.dumps(manifest))
    z.writestr("document.json", json.dumps(document))
)");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, project});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    answerFileDialog(project);
    click(waitShown(QStringLiteral("measure-start-import")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas"), 10000), nullptr) << shownKeys();
    pumpTurns(20);
    click(waitShown(QStringLiteral("measure-tab-manage")));
    click(waitShown(QStringLiteral("ribbon-select-all")));
    click(waitShown(QStringLiteral("selection-hatch")));
    QWidget* hatch = waitShown(QStringLiteral("measure-hatch-dialog"));
    ASSERT_NE(hatch, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(hatch));

    const auto near = [](const QColor& seen, const QColor& wanted, int within) {
        return std::abs(seen.red() - wanted.red()) <= within &&
               std::abs(seen.green() - wanted.green()) <= within &&
               std::abs(seen.blue() - wanted.blue()) <= within;
    };
    const QColor red(0xDC, 0x26, 0x26);
    auto* own = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hatch-color-red")));
    ASSERT_NE(own, nullptr) << shownKeys();
    EXPECT_TRUE(own->isChecked());
    EXPECT_EQ(own->toolTip(), QStringLiteral("হ্যাচের রং: RED"));
    auto* palette = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hatch-color-#dc2626")));
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->isChecked());
    // Inside the swatch's circle, above its tick.
    const QImage swatch = own->grab().toImage();
    const QColor circle = swatch.pixelColor(swatch.width() / 2, swatch.height() / 2 - 10);
    EXPECT_TRUE(near(circle, red, 3)) << circle.name().toStdString();

    // A fill shows the colour at its 35 % over the preview's white: no pure red shows through.
    click(waitShown(QStringLiteral("hatch-pattern-solid")));
    pumpTurns(4);
    QWidget* preview = waitShown(QStringLiteral("hatch-preview"));
    ASSERT_NE(preview, nullptr);
    const QImage shown = preview->grab().toImage();
    const QColor fill = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    EXPECT_TRUE(near(fill, QColor(243, 179, 179), 4)) << fill.name().toStdString();
    QWidget* tile = waitShown(QStringLiteral("hatch-pattern-solid"));
    ASSERT_NE(tile, nullptr);
    const QImage tileSeen = tile->grab().toImage();
    // The tile's 44-pixel square, six pixels under its top: the colour at 55 % over white.
    const QColor tileFill = tileSeen.pixelColor(tileSeen.width() / 2, 6 + 22);
    EXPECT_TRUE(near(tileFill, QColor(236, 136, 136), 6)) << tileFill.name().toStdString();
    // Both are hatch swatches: the pattern fills the square three pixels inside its box, framed
    // in grey; the box's edge is not filled.
    const QColor previewEdge = shown.pixelColor(2, shown.height() / 2);
    EXPECT_LT(std::abs(previewEdge.red() - previewEdge.green()), 24)
        << previewEdge.name().toStdString();
    const QColor tileEdge = tileSeen.pixelColor((tileSeen.width() - 44) / 2 + 1, 6 + 22);
    EXPECT_TRUE(near(tileEdge, QColor(Qt::white), 8)) << tileEdge.name().toStdString();
    shootPrimer("primer-hatch-named-colour");

    // Choosing a colour of the palette builds the row of swatches again: it keeps its height and
    // the swatches stand in it from their top to their bottom.
    click(waitShown(QStringLiteral("hatch-color-#2563eb")));
    pumpTurns(6);
    auto* row = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("hatch-color-row")));
    ASSERT_NE(row, nullptr);
    auto* blue = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hatch-color-#2563eb")));
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(blue->isChecked());
    EXPECT_GE(row->viewport()->height(), 48);
    const QRect inRow(blue->mapTo(row->viewport(), QPoint(0, 0)), blue->size());
    EXPECT_EQ(blue->height(), 48);
    EXPECT_GE(inRow.top(), 0);
    EXPECT_LE(inRow.bottom(), row->viewport()->height() - 1)
        << inRow.y() << " " << inRow.height() << " in " << row->viewport()->height();
    shootPrimer("primer-hatch-palette-colour");
    click(waitShown(QStringLiteral("hatch-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("measure-hatch-dialog")));
}

// The label size dialog of a whole plot, opened from the sheet of its area label (a secondary
// click on the label in the plot's middle), is one of the editor's light dialogs: a light ground
// with its texts in dark ink.
TEST_F(ProgramPrimerCanvasTest, ThePlotsLabelSizeDialogIsLightAsTheEditorsDialogsAre) {
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("label-size"), &corners));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    click(waitShown(QStringLiteral("measure-tool-select")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    corners = drawingOnScreen(drawingInk(canvas)).corners;
    QPoint inside;
    for (const QPoint corner : corners) inside += corner;
    inside /= int(corners.size());
    QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, inside);
    pumpTurns(4);
    QWidget* entry = waitShown(QStringLiteral("label-sheet-plot-size"));
    ASSERT_NE(entry, nullptr) << shownKeys();
    click(entry);
    QWidget* dialog = waitShown(QStringLiteral("label-size-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    shootPrimer("primer-label-size-dialog");

    const QImage seen = dialog->grab().toImage();
    int light = 0;
    for (int y = 0; y < seen.height(); ++y) {
        for (int x = 0; x < seen.width(); ++x) light += seen.pixelColor(x, y).lightness() >= 200;
    }
    EXPECT_GT(light, seen.width() * seen.height() / 2) << "the dialog's ground is dark";
    // The smart switch's title (the size row below is faded while the smart size is on).
    QWidget* smart = findShown(QStringLiteral("label-size-smart-title"));
    ASSERT_NE(smart, nullptr);
    const PaintedInk ink = paintedText(programView()->grab().toImage(), textBoxInWindow(smart));
    EXPECT_GE(ink.ground.lightness(), 200);
    EXPECT_LT(ink.ink.lightness(), 110) << "the smart switch's title is not in dark ink";
    click(waitShown(QStringLiteral("label-size-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("label-size-dialog")));
}

// The smart size of the label size dialog is a switch standing after its title: on while the
// plot has no size of its own, flipped by the switch or by a tap anywhere on its row, and turned
// off by choosing a size, which "ঠিক আছে" then keeps for the plot.
TEST_F(ProgramPrimerCanvasTest, TheLabelSizeDialogsSmartSizeIsASwitchAfterItsTitle) {
    std::vector<QPoint> corners;
    ASSERT_NO_FATAL_FAILURE(drawNumberedPlotOverDxf(QStringLiteral("smart-switch"), &corners));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    click(waitShown(QStringLiteral("measure-tool-select")));
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    corners = drawingOnScreen(drawingInk(canvas)).corners;
    QPoint inside;
    for (const QPoint corner : corners) inside += corner;
    inside /= int(corners.size());
    const auto openDialog = [&]() -> QWidget* {
        QTest::mouseClick(canvas, Qt::RightButton, Qt::NoModifier, inside);
        pumpTurns(4);
        QWidget* entry = waitShown(QStringLiteral("label-sheet-plot-size"));
        if (!entry) return nullptr;
        click(entry);
        QWidget* dialog = waitShown(QStringLiteral("label-size-dialog"));
        if (dialog) waitRested(dialog);
        return dialog;
    };
    QWidget* dialog = openDialog();
    ASSERT_NE(dialog, nullptr) << shownKeys();
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
        EXPECT_NE(button->text(), QStringLiteral("স্মার্ট সাইজ")) << "a checkbox, not a switch";
    }
    QWidget* row = findShown(QStringLiteral("label-size-smart"));
    QWidget* title = findShown(QStringLiteral("label-size-smart-title"));
    QWidget* toggle = findShown(QStringLiteral("label-size-smart-switch"));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(row->isAncestorOf(title));
    EXPECT_TRUE(row->isAncestorOf(toggle));
    EXPECT_EQ(qobject_cast<QLabel*>(title)->text(), QStringLiteral("স্মার্ট সাইজ"));
    const QRect titleBox(title->mapTo(dialog, QPoint(0, 0)), title->size());
    const QRect switchBox(toggle->mapTo(dialog, QPoint(0, 0)), toggle->size());
    EXPECT_GE(switchBox.left(), titleBox.right()) << "the switch stands after its title";
    EXPECT_TRUE(toggle->property("on").toBool()) << "no size of its own: smart";
    shootPrimer("primer-label-size-smart-switch");

    click(toggle);
    EXPECT_FALSE(toggle->property("on").toBool());
    QTest::mouseClick(row, Qt::LeftButton, Qt::NoModifier, QPoint(4, row->height() / 2));
    pumpTurns(2);
    EXPECT_TRUE(toggle->property("on").toBool()) << "a tap on the row flips it back";
    auto* chip = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("label-size-75")));
    ASSERT_NE(chip, nullptr);
    click(chip);
    EXPECT_FALSE(toggle->property("on").toBool()) << "a chosen size turns smart off";
    QWidget* slider = findShown(QStringLiteral("label-size-slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->toolTip(), QStringLiteral("৭৫%")) << "the slider is labelled with its value";
    // Every percentage shown is written in Bengali digits; the chips' keys keep the plain number.
    EXPECT_EQ(chip->text(), QStringLiteral("৭৫%"));
    auto* percent = dialog->findChild<QLabel*>(QStringLiteral("label-size-percent"));
    ASSERT_NE(percent, nullptr);
    EXPECT_EQ(percent->text(), QStringLiteral("নিজে ঠিক করুন: ৭৫%"));
    click(waitShown(QStringLiteral("label-size-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("label-size-dialog")));

    dialog = openDialog();
    ASSERT_NE(dialog, nullptr) << shownKeys();
    toggle = findShown(QStringLiteral("label-size-smart-switch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->property("on").toBool()) << "the plot keeps its own size";
    chip = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("label-size-75")));
    ASSERT_NE(chip, nullptr);
    EXPECT_TRUE(chip->isChecked());
    click(waitShown(QStringLiteral("label-size-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("label-size-dialog")));
}

TEST_F(ProgramPrimerCanvasTest, TheModelPdfDrawsTheDxfLinesDarkAndWide) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/road-plot.dxf", true);
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("road-plot")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"));
    ASSERT_NE(canvas, nullptr);
    click(waitShown(QStringLiteral("measure-tool-plot")));
    click(waitShown(QStringLiteral("ribbon-draw-plot")));
    ASSERT_NE(waitShown(QStringLiteral("measure-step-guide")), nullptr);
    ASSERT_NO_FATAL_FAILURE(waitCanvasAtRest(canvas));
    // The plot's corners: the ink above the road line, which is the lowest ink of the drawing.
    std::vector<QPoint> ink = drawingInk(canvas);
    ASSERT_GT(ink.size(), 200u);
    int lowest = 0;
    for (const QPoint& p : ink) lowest = std::max(lowest, p.y());
    std::erase_if(ink, [lowest](const QPoint& p) { return p.y() > lowest - 6; });
    const DrawingOnScreen seen = drawingOnScreen(ink);
    for (const QPoint corner : seen.corners) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, corner));
        pumpTurns(6);
    }
    ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, seen.corners.front()));
    auto* dag = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(dag, nullptr);
    QTest::keyClicks(dag, QStringLiteral("101"));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));
    pumpTurns(20);

    const QStringList before = filesUnder(home);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-export")));
    click(waitShown(QStringLiteral("measure-output-model")));
    click(waitShown(QStringLiteral("print-area-all")));
    QWidget* save = waitShown(QStringLiteral("model-output-save"), 30000);
    ASSERT_NE(save, nullptr) << shownKeys();
    click(save);
    QString pdf;
    ASSERT_TRUE(pumpUntil(
        [&] {
            pdf = newFileEndingWith(home, before, QStringLiteral("-model.pdf"));
            return !pdf.isEmpty();
        },
        60000));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The page's one image, as the Part's image PDF carries it.
    const qsizetype filter = bytes.indexOf("/DCTDecode");
    ASSERT_GE(filter, 0);
    const qsizetype open = bytes.indexOf("stream\n", filter) + 7;
    const qsizetype close = bytes.indexOf("\nendstream", open);
    // A page of 6000 pixels across a nearly square drawing passes the toolkit's default limit
    // for decoding one image (128 MB); the test reads it whole.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(512);
    const QImage page = QImage::fromData(bytes.mid(open, close - open), "JPG");
    QImageReader::setAllocationLimit(limit);
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(std::max(page.width(), page.height()), 6000);
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) {
        page.scaled(1500, 1500, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(dir + "/primer-model-pdf.png");
    }
    // Down a column left of the middle (clear of the bottom side's length): below the plot's red
    // outline, the road line is the first ink.
    const int x = page.width() * 38 / 100;
    const auto red = [&](int y) {
        const QColor c = page.pixelColor(x, y);
        return c.red() - c.green() > 80;
    };
    int y = page.height() - 1;
    while (y > 0 && !red(y)) --y;
    ASSERT_GT(y, 0) << "the plot's outline crosses the column";
    // Past the outline and its side label, down to the first dark run.
    y += 1;
    while (y < page.height() && page.pixelColor(x, y).lightness() < 200) ++y;
    while (y < page.height() && page.pixelColor(x, y).lightness() >= 200) ++y;
    ASSERT_LT(y, page.height()) << "the road line crosses the column";
    int darkest = 255;
    int thick = 0;
    for (; y < page.height() && page.pixelColor(x, y).lightness() < 200; ++y, ++thick) {
        darkest = std::min(darkest, page.pixelColor(x, y).lightness());
    }
    EXPECT_GE(thick, 3) << "the road line is a hairline on the page";
    EXPECT_LT(darkest, 90) << "the road line is pale";
}

// The selection bar is one sideways-scrolling tool strip, as the palette is: its title, its
// commands and, last, its close button all ride in the strip, 52 high.
TEST_F(ProgramPrimerCanvasTest, TheSelectionBarRidesInOneToolStrip) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/selection-strip.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("strip")));
    ASSERT_NO_FATAL_FAILURE(selectEveryEntityWithQuickSelect());
    // The bar is built anew with the editor: looked up once it rests.
    QWidget* bar = waitShown(QStringLiteral("measure-selection-bar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitRested(bar));

    // The strip is known by its class, as the program names it.
    QList<QWidget*> strips;
    for (QWidget* w : bar->findChildren<QWidget*>()) {
        if (w->inherits("quillmark::ToolStrip")) strips.push_back(w);
    }
    ASSERT_EQ(strips.size(), 1) << "the bar lays its row out in the shared tool strip";
    QWidget* strip = strips.front();
    EXPECT_EQ(strip->height(), 52);
    for (const char* key : {"selection-title", "selection-base-move", "selection-scale",
                            "selection-close"}) {
        QWidget* part = waitShown(QString::fromLatin1(key));
        ASSERT_NE(part, nullptr) << key;
        EXPECT_TRUE(strip->isAncestorOf(part)) << key << " stands outside the strip";
    }
    // Last in the row: the close button stands right of every command.
    QWidget* close = waitShown(QStringLiteral("selection-close"));
    QWidget* scale = waitShown(QStringLiteral("selection-scale"));
    EXPECT_GT(close->mapTo(strip, QPoint(0, 0)).x(), scale->mapTo(strip, QPoint(0, 0)).x());
    shootPrimer("primer-selection-strip");
}

// With a selection the editor is built anew under its new selection bar; the toolbar's tabs and
// the CAD strip's entries stay whole: no scroll bar lies over their labels while nothing there
// scrolls.
TEST_F(ProgramPrimerCanvasTest, TheToolbarAndCadStripKeepTheirLabelsClearOfAnIdleScrollBar) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/idle-bars.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("bars")));
    ASSERT_NO_FATAL_FAILURE(selectEveryEntityWithQuickSelect());
    QWidget* toolbar = waitShown(QStringLiteral("measure-toolbar"));
    ASSERT_NE(toolbar, nullptr);
    ASSERT_TRUE(waitRested(toolbar));
    for (const char* key : {"measure-toolbar", "measure-cad-strip"}) {
        QWidget* bar = waitShown(QString::fromLatin1(key));
        ASSERT_NE(bar, nullptr) << key;
        for (QScrollBar* scroll : bar->findChildren<QScrollBar*>()) {
            EXPECT_FALSE(scroll->isVisible() && scroll->maximum() <= scroll->minimum())
                << key << ": a scroll bar with nothing to scroll lies over the row";
        }
    }
    // The tabs' labels are painted whole: the bottom of "Manage" is not cut away.
    QWidget* manage = waitShown(QStringLiteral("measure-tab-manage"));
    ASSERT_NE(manage, nullptr);
    const QRect seen = manage->visibleRegion().boundingRect();
    EXPECT_EQ(seen.height(), manage->height()) << "the tab is partly hidden";
    shootPrimer("primer-toolbar-with-selection");
}

}  // namespace
}  // namespace quillmark::program_test

namespace quillmark::program_test {
namespace {

// How closely the picture of `icon` at `size` matches the icon font's glyph `name`: pixels
// painted in both over pixels painted in either.
double iconGlyphMatch(const QIcon& icon, const char* name, int size) {
    const QImage drawn =
        icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32).scaled(size, size);
    const QImage glyph = materialGlyphShape(QString::fromLatin1(name), size);
    int both = 0;
    int either = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool a = qAlpha(drawn.pixel(x, y)) > 110;
            const bool b = qAlpha(glyph.pixel(x, y)) > 110;
            both += a && b;
            either += a || b;
        }
    }
    return either == 0 ? 0 : double(both) / either;
}

// The status bar under the palette while a plot is drawn: the bending pill carries the gesture
// icon before "বাঁকান", the finishing button a check before "প্লট সম্পন্ন"; with the line tool
// the finishing button reads "লাইন সেভ" and keeps its check.
TEST_F(ProgramPrimerCanvasTest, TheStatusBarsBendAndFinishButtonsShowTheirIcons) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/status-plot.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("status")));
    click(waitShown(QStringLiteral("measure-tool-plot")));
    click(waitShown(QStringLiteral("ribbon-draw-plot")));
    auto* bend = qobject_cast<QPushButton*>(waitShown(QStringLiteral("measure-status-bend")));
    auto* finish = qobject_cast<QPushButton*>(waitShown(QStringLiteral("measure-status-finish")));
    ASSERT_NE(bend, nullptr) << shownKeys();
    ASSERT_NE(finish, nullptr);
    shootPrimer("primer-status-bar-plot");
    EXPECT_EQ(bend->text(), QString::fromUtf8("বাঁকান"));
    EXPECT_EQ(bend->toolTip(), QString::fromUtf8("বাহু বাঁকান"));
    EXPECT_GT(iconGlyphMatch(bend->icon(), "gesture", 14), 0.8);
    EXPECT_EQ(finish->text(), QString::fromUtf8("প্লট সম্পন্ন"));
    EXPECT_GT(iconGlyphMatch(finish->icon(), "check", 16), 0.8);
    // The icons are painted: the buttons are wider than their words alone.
    EXPECT_GT(finish->width(), finish->fontMetrics().horizontalAdvance(finish->text()) + 16);

    click(waitShown(QStringLiteral("measure-tool-line")));
    QPushButton* save = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        save = qobject_cast<QPushButton*>(findShown(QStringLiteral("measure-status-finish")));
        return save && save->text() == QString::fromUtf8("লাইন সেভ");
    })) << shownKeys();
    EXPECT_GT(iconGlyphMatch(save->icon(), "check", 16), 0.8);
    EXPECT_NE(findShown(QStringLiteral("measure-status-bend")), nullptr);
}

}  // namespace
}  // namespace quillmark::program_test

namespace quillmark::program_test {
namespace {

// The selection command bar over the canvas once the CAD drawing's entities are chosen by Quick
// Select: its title counts them, it offers what applies to CAD entities only, and its close
// control is the icon font's close glyph (no "✕" written as text) that ends the selection.
TEST_F(ProgramPrimerCanvasTest, TheSelectionBarOfCadEntitiesClosesFromACloseGlyph) {
    const QString home = Program::instance().home();
    const QString dxf = writePlotDxf(home + "/selection-bar.dxf");
    ASSERT_FALSE(dxf.isEmpty());
    ASSERT_NO_FATAL_FAILURE(openPrimerOverDxf(dxf, QStringLiteral("selection")));
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-quickSelect")));
    ASSERT_NE(waitShown(QStringLiteral("quick-select-dialog")), nullptr);
    click(waitShown(QStringLiteral("quick-select-apply")));
    ASSERT_TRUE(waitGone(QStringLiteral("quick-select-dialog")));

    QWidget* bar = waitShown(QStringLiteral("measure-selection-bar"));
    ASSERT_NE(bar, nullptr) << shownKeys();
    waitRested(bar);
    // The choice is saved under the busy overlay first.
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    shootPrimer("primer-selection-bar");
    // Four lines and a text.
    EXPECT_EQ(shownText(waitShown(QStringLiteral("selection-title"))),
              QString::fromUtf8("৫টি নির্বাচিত"));
    for (const char* key : {"selection-cad-print", "selection-delete", "selection-base-move",
                            "selection-properties", "selection-scale"}) {
        EXPECT_NE(findShown(QString::fromLatin1(key)), nullptr) << key;
    }
    EXPECT_EQ(findShown(QStringLiteral("selection-copy")), nullptr);

    auto* close = qobject_cast<QPushButton*>(waitShown(QStringLiteral("selection-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_EQ(close->toolTip(), QString::fromUtf8("নির্বাচন বাতিল"));
    EXPECT_GT(iconGlyphMatch(close->icon(), "close", 18), 0.8);
    click(close);
    EXPECT_TRUE(waitGone(QStringLiteral("measure-selection-bar")));
}

}  // namespace
}  // namespace quillmark::program_test
