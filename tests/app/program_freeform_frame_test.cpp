// The Freeform divider's frame and the pages around it in the assembled program, opened from the
// catalogue and driven with real mouse events: the project tab's close icon, the map layer
// list's eye, and the point file's auto-plot page with its back arrow, its candidate chips and
// its filled answer.
#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QToolButton>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_painted_text.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramFreeformFrameTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

QString writeFramePoints(const QString& name) {
    const QString path = Program::instance().home() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // A five-cornered plot and, off to one side, a stray point of another code.
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
        "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
        "5,1090.000,1995.000,10.0,BND\n6,1300.000,2400.000,10.0,TREE\n");
    return path;
}

QString writeFrameMap(const QString& name) {
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(90, 60, 30), 3));
        for (int x = 60; x < image.width(); x += 120)
            painter.drawLine(x, 0, x + 40, image.height());
    }
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

// The average colour of a widget's pixels inside `box`.
QColor frameMeanColour(QWidget* widget, const QRect& box) {
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    }
    return n == 0 ? QColor() : QColor(int(r / n), int(g / n), int(b / n));
}

// Opens the divider on its start page: a project kept from an earlier visit opens again by
// itself, and is then put aside with the header's reset.
void openFreeformAtStart() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    QWidget* start = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        start = findShown(QStringLiteral("start-card-manual"));
        // The history rail stands over the canvas in every step but the start.
        return start != nullptr || findShown(QStringLiteral("rail-undo")) != nullptr;
    })) << shownKeys();
    if (start != nullptr) return;
    click(waitShown(QStringLiteral("header-reset")));
    click(waitShown(QStringLiteral("reset-confirm")));
    ASSERT_NE(waitShown(QStringLiteral("start-card-manual")), nullptr) << shownKeys();
}

// The settings sheet is a card page: its header ends in a close button ("বন্ধ করুন"). In a low
// window the settings run past the sheet; the wheel scrolls them under a header that stays where
// it was, and a press on the close button puts the sheet away.
TEST_F(ProgramFreeformFrameTest, TheSettingsSheetScrollsUnderItsHeaderAndClosesByItsButton) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    const QSize before = programView()->size();
    programView()->resize(1024, 520);
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(QStringLiteral("header-settings")));
    QWidget* sheet = waitShown(QStringLiteral("settings-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    auto* close = qobject_cast<QPushButton*>(waitShown(QStringLiteral("settings-sheet-close")));
    ASSERT_NE(close, nullptr) << shownKeys();
    QWidget* title = findShown(QStringLiteral("settings-sheet-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    // At the end of the header row: right of the title, within the sheet, above the body.
    const QRect closeBox = rectIn(close, sheet);
    const QRect titleBox = rectIn(title, sheet);
    EXPECT_GT(closeBox.left(), titleBox.right());
    EXPECT_LE(closeBox.right(), sheet->width());
    EXPECT_LT(closeBox.top(), titleBox.bottom());
    shoot(QStringLiteral("freeform-settings-sheet-top"));

    // The body is taller than the sheet: the wheel over it moves it, not the header.
    QScrollArea* body = nullptr;
    for (QWidget* w = findShown(QStringLiteral("settings-section-main-area")); w; w = w->parentWidget()) {
        if ((body = qobject_cast<QScrollArea*>(w))) break;
    }
    ASSERT_NE(body, nullptr) << "the settings do not stand in a scrolling body";
    ASSERT_GT(body->verticalScrollBar()->maximum(), 0) << "the body fits: nothing to scroll";
    const QPoint titleAt = title->mapTo(programView(), QPoint(0, 0));
    const QPoint closeAt = close->mapTo(programView(), QPoint(0, 0));
    const QPointF at(body->viewport()->width() / 2.0, body->viewport()->height() / 2.0);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(at, body->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(body->viewport(), &wheel);
        pumpTurns(2);
    }
    EXPECT_GT(body->verticalScrollBar()->value(), 0) << "the wheel did not scroll the body";
    EXPECT_EQ(title->mapTo(programView(), QPoint(0, 0)), titleAt);
    EXPECT_EQ(close->mapTo(programView(), QPoint(0, 0)), closeAt);
    // The header is painted over nothing of the body: the body's view begins under it.
    EXPECT_GT(body->viewport()->mapTo(programView(), QPoint(0, 0)).y(),
              closeAt.y() + close->height() - 1);
    shoot(QStringLiteral("freeform-settings-sheet-scrolled"));

    ASSERT_NO_FATAL_FAILURE(pressThroughWindow(close));
    EXPECT_TRUE(waitGone(QStringLiteral("settings-sheet")));
    EXPECT_NE(findShown(QStringLiteral("header-settings")), nullptr) << "the workspace went too";
    programView()->resize(before);
    pumpTurns(10);
}

// A point file whose instrument wrote NaN for a missing value opens: the row without a
// coordinate is passed over and the point without a height keeps its place, so the divider asks
// how to make the plot and its auto plot page shows the five corners and the stray point.
TEST_F(ProgramFreeformFrameTest, APointFileWithNanCellsOpensWithoutThoseValues) {
    const QString path = Program::instance().home() + "/frame-nan-points.csv";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,NaN,BND\n"
            "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
            "5,1090.000,1995.000,10.0,BND\n6,1300.000,2400.000,10.0,TREE\n"
            "7,nan,2200.000,10.0,BND\n");
    }
    ASSERT_NO_FATAL_FAILURE(openFreeformAtStart());
    answerFileDialog(path);
    click(waitShown(QStringLiteral("start-card-survey")));
    QWidget* automatic = waitShown(QStringLiteral("autoplot-auto"), 10000);
    ASSERT_NE(automatic, nullptr) << "the file was refused; shown: " << shownKeys();
    click(automatic);
    QWidget* page = waitShown(QStringLiteral("autoplot-preview"));
    ASSERT_NE(page, nullptr) << shownKeys();
    waitRested(page);
    shoot("freeform-autoplot-nan-points");
    EXPECT_NE(waitShown(QStringLiteral("autoplot-candidate-1")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("autoplot-back")));
}

// The point file's auto-plot page: a back arrow of the icon font, chips that show which candidate
// is chosen (and none once a point is tapped), and "ঠিক আছে" filled in the accent beside the
// outlined "ঠিক নাই · নিজে আঁকব".
TEST_F(ProgramFreeformFrameTest, TheAutoPlotPageShowsItsBackArrowChosenChipAndFilledAnswer) {
    const QString points = writeFramePoints(QStringLiteral("frame-six-points.csv"));
    ASSERT_NO_FATAL_FAILURE(openFreeformAtStart());
    answerFileDialog(points);
    click(waitShown(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    QWidget* page = waitShown(QStringLiteral("autoplot-preview"));
    ASSERT_NE(page, nullptr) << shownKeys();
    waitRested(page);
    shoot("freeform-autoplot");

    auto* back = qobject_cast<QToolButton*>(waitShown(QStringLiteral("autoplot-back")));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->toolTip(), QStringLiteral("ফিরে যান"));
    EXPECT_GT(materialGlyphMatch(back, QPoint(1, 1), QStringLiteral("arrow_back"), 22), 0.6);

    auto* accept = qobject_cast<QPushButton*>(waitShown(QStringLiteral("autoplot-accept")));
    auto* reject = qobject_cast<QPushButton*>(waitShown(QStringLiteral("autoplot-reject")));
    ASSERT_NE(accept, nullptr);
    ASSERT_NE(reject, nullptr);
    ASSERT_TRUE(accept->isEnabled());
    EXPECT_EQ(accept->width(), reject->width());
    // Filled: the middle of the answer's face, beside its label, is the accent, not white.
    const QRect face(6, accept->height() / 2 - 3, 10, 6);
    const QColor filled = frameMeanColour(accept, face);
    EXPECT_LT(filled.lightness(), 170) << filled.name().toStdString();
    EXPECT_GT(filled.blue(), filled.red() + 40) << filled.name().toStdString();
    EXPECT_GT(frameMeanColour(reject, face).lightness(), 235) << "the other answer is outlined";

    // Two candidates at least (all points, and the plot without its stray point); the first
    // chip is drawn chosen, the second not, and a tap on it chooses it.
    auto* first = qobject_cast<QPushButton*>(waitShown(QStringLiteral("autoplot-candidate-0")));
    auto* second = qobject_cast<QPushButton*>(waitShown(QStringLiteral("autoplot-candidate-1")));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr) << shownKeys();
    const QRect inside(4, first->height() / 2 - 2, 6, 4);
    const QColor chosen = frameMeanColour(first, inside);
    const QColor plain = frameMeanColour(second, inside);
    EXPECT_TRUE(first->isChecked());
    EXPECT_GT(std::abs(chosen.lightness() - plain.lightness()) +
                  std::abs(chosen.blue() - plain.blue()) + std::abs(chosen.red() - plain.red()),
              20)
        << chosen.name().toStdString() << " " << plain.name().toStdString();
    click(second);
    EXPECT_TRUE(pumpUntil([&] { return second->isChecked() && !first->isChecked(); }));
    EXPECT_EQ(frameMeanColour(second, inside), chosen);

    // A tap on a drawn point edits the selection: no chip is chosen any more.
    QWidget* drawing = waitShown(QStringLiteral("autoplot-canvas"));
    ASSERT_NE(drawing, nullptr);
    const QString before =
        waitShown(QStringLiteral("autoplot-summary"))->property("text").toString();
    bool tapped = false;
    const QImage picture = drawing->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height() && !tapped; y += 2) {
        for (int x = 0; x < picture.width() && !tapped; x += 2) {
            const QColor c = picture.pixelColor(x, y);
            if (c.lightness() < 60) {  // the dark ink of a point or an outline
                QTest::mouseClick(drawing, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
                pumpTurns(4);
                tapped =
                    waitShown(QStringLiteral("autoplot-summary"))->property("text").toString() !=
                    before;
            }
        }
    }
    ASSERT_TRUE(tapped) << "a point of the drawing takes a tap";
    EXPECT_FALSE(first->isChecked());
    EXPECT_FALSE(second->isChecked());
    EXPECT_EQ(frameMeanColour(second, inside), plain);
    click(back);
    ASSERT_TRUE(waitGone(QStringLiteral("autoplot-preview")));
}

// The project tab under the step header: its close control is the icon font's close glyph, no
// "×" written as text.
TEST_F(ProgramFreeformFrameTest, TheProjectTabClosesFromACloseGlyph) {
    ASSERT_NO_FATAL_FAILURE(openFreeformAtStart());
    click(waitShown(QStringLiteral("start-card-manual")));
    QWidget* strip = waitShown(QStringLiteral("freeform-project-tabs"));
    ASSERT_NE(strip, nullptr) << shownKeys();
    pumpTurns(10);
    const auto shownTabs = [] {
        std::vector<QWidget*> tabs;
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("tab-tab_")))
                tabs.push_back(w);
        }
        return tabs;
    };
    // The new project's tab (a project kept from an earlier visit may stand beside it).
    ASSERT_FALSE(shownTabs().empty());
    QWidget* tab = shownTabs().back();
    auto* close = qobject_cast<QToolButton*>(
        tab->findChild<QWidget*>(QStringLiteral("tab-close-") + tab->objectName().mid(4)));
    ASSERT_NE(close, nullptr);
    shoot("freeform-project-tab");
    EXPECT_TRUE(close->text().isEmpty() || close->toolButtonStyle() == Qt::ToolButtonIconOnly)
        << close->text().toStdString();
    EXPECT_FALSE(close->icon().isNull());
    EXPECT_GT(materialGlyphMatch(close, QPoint(1, 1), QStringLiteral("close"), 16), 0.6);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
}

// The map layer list: each layer's visibility is an eye of the icon font (crossed out once the
// layer is hidden) with the words as its tooltip, no word written on the button.
TEST_F(ProgramFreeformFrameTest, TheMapLayerListShowsAnEyeThatTurnsCrossedOut) {
    const QString map = writeFrameMap(QStringLiteral("frame-map.png"));
    ASSERT_NO_FATAL_FAILURE(openFreeformAtStart());
    click(waitShown(QStringLiteral("start-card-manual")));
    click(waitShown(QStringLiteral("map-tools-toggle")));
    answerFileDialog(map);
    click(waitShown(QStringLiteral("map-tool-import")));
    ASSERT_NE(waitShown(QStringLiteral("map-loaded-yes"), 60000), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("map-setup-layers")));
    ASSERT_NE(waitShown(QStringLiteral("map-layers-dialog")), nullptr) << shownKeys();
    const auto eyeButton = []() -> QPushButton* {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("map-layer-")) &&
                w->objectName().endsWith(QStringLiteral("-visible")))
                return qobject_cast<QPushButton*>(w);
        }
        return nullptr;
    };
    QPushButton* eye = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (eye = eyeButton()) != nullptr; })) << shownKeys();
    waitRested(eye);
    shoot("freeform-map-layer-eye");
    EXPECT_TRUE(eye->text().isEmpty()) << eye->text().toStdString();
    EXPECT_EQ(eye->toolTip(), QStringLiteral("লুকান"));
    EXPECT_GT(
        materialGlyphMatch(eye, QPoint(3, eye->height() / 2), QStringLiteral("visibility"), 18),
        0.6);
    click(eye);
    QPushButton* hidden = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        hidden = eyeButton();
        return hidden && hidden->toolTip() == QStringLiteral("দেখান");
    }));
    waitRested(hidden);
    EXPECT_TRUE(hidden->text().isEmpty());
    EXPECT_GT(materialGlyphMatch(hidden, QPoint(3, hidden->height() / 2),
                                 QStringLiteral("visibility_off"), 18),
              0.6);
    QWidget* layers = waitShown(QStringLiteral("map-layers-dialog"));
    ASSERT_NE(layers, nullptr);
    QTest::keyClick(layers, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("map-layers-dialog")));
}

// How closely the picture of `icon` at `size` matches the icon font's glyph `name`: pixels
// painted in both over pixels painted in either.
double frameIconMatch(const QIcon& icon, const char* name, int size) {
    const QImage drawn = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage glyph = materialGlyphShape(QString::fromLatin1(name), size);
    int both = 0;
    int either = 0;
    for (int y = 0; y < size && y < drawn.height(); ++y) {
        for (int x = 0; x < size && x < drawn.width(); ++x) {
            const bool a = qAlpha(drawn.pixel(x, y)) > 110;
            const bool b = qAlpha(glyph.pixel(x, y)) > 110;
            both += a && b;
            either += a || b;
        }
    }
    return either == 0 ? 0 : double(both) / either;
}

// Tracing on a scaled map: the CAD command bar's finish button carries a check, each toggle chip
// a check while on and an empty circle while off (turning over with a tap), and the division
// button the split icon; the map tools' pills write their labels 12.5 pixels high and their
// badge 10.5, the sizes of the frame's other labels.
TEST_F(ProgramFreeformFrameTest, TheTraceBarShowsItsIconsAndTheMapPillsTheirTextSizes) {
    const QString map = writeFrameMap(QStringLiteral("frame-trace-map.png"));
    ASSERT_NO_FATAL_FAILURE(openFreeformAtStart());
    click(waitShown(QStringLiteral("start-card-manual")));
    click(waitShown(QStringLiteral("map-tools-toggle")));
    answerFileDialog(map);
    click(waitShown(QStringLiteral("map-tool-import")));
    click(waitShown(QStringLiteral("map-loaded-yes"), 60000));
    click(waitShown(QStringLiteral("map-scale-ground")));
    click(waitShown(QStringLiteral("map-ground-330-ft")));
    click(waitShown(QStringLiteral("map-apply-printed-scale")));
    click(waitShown(QStringLiteral("map-start-trace")));
    ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel"))) << shownKeys();

    auto* finish = qobject_cast<QPushButton*>(waitShown(QStringLiteral("cad-finish-polyline")));
    ASSERT_NE(finish, nullptr) << shownKeys();
    EXPECT_GT(frameIconMatch(finish->icon(), "check", 16), 0.8);
    auto* divide = qobject_cast<QPushButton*>(waitShown(QStringLiteral("cad-mouza-partition")));
    ASSERT_NE(divide, nullptr);
    EXPECT_GT(frameIconMatch(divide->icon(), "call_split", 16), 0.8);
    for (const char* key : {"cad-live-dim", "cad-live-area", "cad-geometry-measures"}) {
        SCOPED_TRACE(key);
        auto* chip = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(chip, nullptr);
        const bool on = chip->isChecked();
        EXPECT_GT(frameIconMatch(chip->icon(), on ? "check" : "radio_button_unchecked", 15), 0.8);
    }
    // The geometry chip starts off; a tap turns it on and its circle into a check.
    auto* geometry = qobject_cast<QPushButton*>(waitShown(QStringLiteral("cad-geometry-measures")));
    ASSERT_FALSE(geometry->isChecked());
    click(geometry);
    QPushButton* turned = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        turned = qobject_cast<QPushButton*>(findShown(QStringLiteral("cad-geometry-measures")));
        return turned && turned->isChecked();
    }));
    EXPECT_GT(frameIconMatch(turned->icon(), "check", 15), 0.8);

    // The map tools' pills, opened over the trace.
    click(waitShown(QStringLiteral("map-tools-toggle")));
    QWidget* import = waitShown(QStringLiteral("map-tool-import"));
    ASSERT_NE(import, nullptr) << shownKeys();
    shoot("freeform-trace-bar-and-pills");
    bool label = false;
    bool badge = false;
    for (const PaintedText& text : paintedTexts(import)) {
        if (text.text == QString::fromUtf8("ম্যাপ পরিমাপ")) {
            label = true;
            EXPECT_NEAR(text.pixelSize, 12.5, 0.6);
        } else if (text.text == QString::fromUtf8("১")) {
            badge = true;
            EXPECT_NEAR(text.pixelSize, 10.5, 0.6);
        }
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(badge) << "the pill counts the one map layer";
}

// The CAD tools dialog lists the tools that can be pinned out beside it as chips whose box is the
// icon font's check box: the empty box while the tool stays in the dialog, the ticked one once it
// is pinned. Its Line tool, held down with a finger, shows the precision loupe: the loupe's dark
// card stands on the line 64 below the canvas's top, 10 in from the side away from the finger.
TEST_F(ProgramFreeformFrameTest, ThePinChipsShowIconFontBoxesAndTheLoupeCardStandsAt64) {
    ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
    const auto glyphAt = [](QWidget* chip, const char* name) {
        return materialGlyphMatch(chip, QPoint(chip->width() - 6, chip->height() / 2),
                                  QString::fromLatin1(name), 17,
                                  QPoint(12 + 8, chip->height() / 2));
    };
    const auto openPins = [] {
        click(waitShown(QStringLiteral("rail-cad-tools")));
        QWidget* chip = waitShown(QStringLiteral("pin-line"));
        EXPECT_NE(chip, nullptr) << shownKeys();
        if (chip) {
            EXPECT_TRUE(waitRested(chip));
        }
        return chip;
    };
    QWidget* chip = openPins();
    ASSERT_NE(chip, nullptr);
    shootPage(QStringLiteral("freeform-pin-chips"), QStringLiteral("pin-line"));
    // The chip as it stands, then switched (the dialog shows it anew), then switched back.
    const auto expectBox = [&glyphAt](QWidget* shown) {
        auto* button = qobject_cast<QAbstractButton*>(shown);
        ASSERT_NE(button, nullptr);
        const char* box = button->isChecked() ? "check_box" : "check_box_outline_blank";
        const char* other = button->isChecked() ? "check_box_outline_blank" : "check_box";
        const double match = glyphAt(shown, box);
        EXPECT_GT(match, 0.7) << box;
        EXPECT_GT(match, glyphAt(shown, other) + 0.1) << box;
    };
    ASSERT_NO_FATAL_FAILURE(expectBox(chip));
    const bool wasPinned = qobject_cast<QAbstractButton*>(chip)->isChecked();
    QPointer<QWidget> before = chip;
    for (int turn = 0; turn < 2; ++turn) {
        click(before);
        QWidget* next = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            next = findShown(QStringLiteral("pin-line"));
            return next != nullptr && next != before.data() &&
                   qobject_cast<QAbstractButton*>(next)->isChecked() == ((turn == 0) != wasPinned);
        })) << shownKeys();
        ASSERT_TRUE(waitRested(next));
        if (turn == 0) {
            shootPage(QStringLiteral("freeform-pin-chips-switched"), QStringLiteral("pin-line"));
        }
        ASSERT_NO_FATAL_FAILURE(expectBox(next));
        before = next;
    }

    // The Line tool, from the dialog or from the rail where it is pinned.
    if (QWidget* card = findShown(QStringLiteral("cad-card-line"))) {
        click(card);
    } else {
        QTest::keyClick(before.data(), Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QStringLiteral("cad-tools-palette")));
        click(waitShown(QStringLiteral("rail-pin-line")));
    }
    ASSERT_TRUE(waitGone(QStringLiteral("cad-tools-palette")));
    ASSERT_NE(waitShown(QStringLiteral("line-tool-bar")), nullptr) << shownKeys();
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    // The finger right of the middle: the loupe stands at the left.
    const QPoint at = canvas->rect().center() + QPoint(120, 60);
    QPointingDevice* finger = QTest::createTouchDevice();
    QTest::touchEvent(canvas, finger).press(0, at);
    const auto dark = [](const QImage& image, int x, int y) {
        const QColor c = image.pixelColor(QPoint(x, y) * image.devicePixelRatio());
        return c.red() < 60 && c.green() < 60 && c.blue() < 90;
    };
    QImage shown;
    ASSERT_TRUE(pumpUntil([&] {
        shown = canvas->grab().toImage();
        return dark(shown, 12, 120);
    })) << "no loupe while the finger is held";
    shoot(QStringLiteral("freeform-loupe-held"));
    // Its top on the 64 line (the card's rim runs 6 deep over the view), the rows above it the
    // canvas's own.
    EXPECT_TRUE(dark(shown, 40, 64));
    EXPECT_TRUE(dark(shown, 40, 68));
    EXPECT_FALSE(dark(shown, 40, 63));
    EXPECT_FALSE(dark(shown, 40, 58));
    // Its left side 10 in.
    EXPECT_TRUE(dark(shown, 10, 130));
    EXPECT_FALSE(dark(shown, 9, 130));
    QTest::touchEvent(canvas, finger).release(0, at);
    pumpTurns(6);
    click(waitShown(QStringLiteral("line-tool-cancel")));
}

}  // namespace
}  // namespace quillmark::program_test
