// The finish of the Primer Measure screens in the assembled program: the leave question of the
// editor and the CAD line and text sheet of the simple workspace, as they are painted; and
// Tetrawise's division step, whose refused road keeps the parts it showed.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/app/program_freeform_canvas.h"
#include "tests/app/program_glyph.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramMeasureFinishTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryToolDiscardingWork();
        EXPECT_FALSE(anyTabCloseButton()) << shownKeys();
    }
};

void pressKey(const QString& key) {
    QWidget* w = waitShown(key);
    ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
    ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
}

// The simple workspace's first plot: a square of survey points placed on a blank sheet, closed
// in their own order; it fills the canvas from its top bars to its bottom.
void surveySquare() {
    const QString points = Program::instance().home() + "/square.csv";
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2100.000,10.0,BND\n"
        "3,1100.000,2100.000,10.0,BND\n4,1100.000,2000.000,10.0,BND\n");
    file.close();
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer-easy")));
    click(waitShown(QStringLiteral("easy-start-survey")));
    click(waitShown(QStringLiteral("easy-survey-place")));
    click(waitShown(QStringLiteral("autoplot-auto")));
    click(waitShown(QStringLiteral("autoplot-accept")));
    ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-dag-save")));
}

// After the first finished plot the CAD line and text sheet opens by itself over the plot, with
// the hint that names it readable above its card, not under it. It stands in the window, 8 pixels
// above its bottom, scrolls what does not fit, and its label height entry shows its digits on the
// dark card.
TEST_F(ProgramMeasureFinishTest, TheStyleSheetAfterTheFirstPlotFitsTheWindowAndShowsItsEntry) {
    ASSERT_NO_FATAL_FAILURE(surveySquare());
    QWidget* sheet = waitShown(QStringLiteral("easy-style-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    const QPointer<QWidget> route(waitShown(QStringLiteral("easy-style-route")));
    ASSERT_TRUE(pumpUntil([&] { return !route || !route->graphicsEffect(); }));
    ASSERT_TRUE(waitRested(sheet));
    pumpTurns(20);
    shoot("easy-style-sheet");

    // In the window: the whole card, its bottom 8 pixels above the window's.
    const QRect card(sheet->mapTo(programView(), QPoint(0, 0)), sheet->size());

    // The hint stands whole above the card, and nothing lies over it.
    auto* hint = qobject_cast<QLabel*>(findShown(QStringLiteral("easy-style-hint")));
    ASSERT_NE(hint, nullptr) << "the hint is hidden under the sheet: " << shownKeys();
    EXPECT_EQ(hint->text(), QStringLiteral("এখানে ফন্ট, লাইন thickness ও রং এডজাস্ট করুন।"));
    const QRect hintBox(hint->mapTo(programView(), QPoint(0, 0)), hint->size());
    EXPECT_GE(hintBox.top(), 0);
    EXPECT_LE(hintBox.bottom(), card.top()) << "the hint lies on the card";
    // What the window paints there is the bubble: mostly dark, with its light letters.
    const QImage window = programView()->grab(hintBox).toImage();
    int bubbleDark = 0;
    int bubbleLight = 0;
    for (int y = 0; y < window.height(); ++y) {
        for (int x = 0; x < window.width(); ++x) {
            const int v = qGray(window.pixel(x, y));
            bubbleDark += v < 80 ? 1 : 0;
            bubbleLight += v > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(bubbleDark, window.width() * window.height() / 2) << "the hint is covered";
    EXPECT_GT(bubbleLight, 20) << "its letters are not painted";
    EXPECT_GE(card.top(), 0);
    EXPECT_EQ(programView()->height() - (card.bottom() + 1), 8) << card.bottom();
    EXPECT_LE(card.height(), programView()->height() - 76);

    // A short window: the card keeps its place and its rows scroll.
    const QSize full = programView()->size();
    programView()->resize(full.width(), 560);
    pumpTurns(20);
    const QRect shortCard(sheet->mapTo(programView(), QPoint(0, 0)), sheet->size());
    auto* scroll = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("easy-style-scroll")));
    ASSERT_NE(scroll, nullptr);
    EXPECT_LE(shortCard.height(), 560 - 76);
    EXPECT_EQ(560 - (shortCard.bottom() + 1), 8);
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the rows below scroll into view";
    shoot("easy-style-sheet-short");
    // The last row is reached by the wheel.
    QWidget* last = findShown(QStringLiteral("easy-style-dim-stroke-other"));
    ASSERT_NE(last, nullptr);
    for (int i = 0; i < 10; ++i) {
        QWheelEvent wheel(QPointF(20, 20), scroll->viewport()->mapToGlobal(QPointF(20, 20)),
                          QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
        pumpTurns(2);
    }
    const QRect lastBox(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(lastBox)) << lastBox.top();
    // Nothing of a row is cut at the sides.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    programView()->resize(full);
    pumpTurns(20);

    // The label height entry: its digits stand out from the field painted under them.
    auto* entry = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("easy-label-height-input")));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), QStringLiteral("৮"));
    const QImage shot = entry->grab().toImage();
    int light = 0;
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const int v = qGray(shot.pixel(x, y));
            light += v > 200 ? 1 : 0;
            dark += v < 80 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, shot.width() * shot.height() / 2) << "the field lies dark on the dark card";
    EXPECT_GT(light, 10) << "its digits are light";
    click(waitShown(QStringLiteral("easy-style-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
}

// The box of what the canvas paints in the plot's red outline colour (#dc2626), in canvas
// pixels; empty when nothing is.
QRect paintedRedBox(QWidget* canvas) {
    const QImage picture = canvas->grab().toImage();
    QRect box;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QRect boxOn(QWidget* widget, QWidget* on) {
    return QRect(on->mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))), widget->size());
}

// The Google-map measuring tool's first plot: four corners tapped on the satellite view from the
// canvas's middle to the left, across where the sheet's card will stand, and finished.
void tappedPlotOnTheMap() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-first-use-dismiss")));
    }
    QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-tool-draw")));
    const QPoint middle = canvas->rect().center();
    for (QPoint corner : {QPoint(-250, -150), QPoint(40, -150), QPoint(40, 60), QPoint(-250, 60),
                          QPoint(-250, -150)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, middle + corner));
    }
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-finish")));
    ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-dag-save")));
}

struct FirstPlot {
    const char* tool;
    void (*make)();
};

// The CAD line and text sheet that opens by itself after the first plot stands at the bottom
// centre over the canvas; the plot just finished stays whole in view beside it: no corner of the
// plot's painted outline lies under the card or the hint above it, nor off the canvas. The card
// keeps its own place.
TEST_F(ProgramMeasureFinishTest, TheFirstPlotStaysInViewBesideTheStyleSheetThatOpensAfterIt) {
    const FirstPlot plots[] = {{"measure-primer-easy", surveySquare},
                               {"google-map-measure", tappedPlotOnTheMap}};
    for (const FirstPlot& plot : plots) {
        SCOPED_TRACE(plot.tool);
        // The sheet opens by itself only until the style has been opened once: the settings
        // file an earlier opening wrote is set back to a style never opened.
        // The program keeps it in its data folder, under the home's hidden folders.
        QDirIterator files(Program::instance().home(), {QStringLiteral("settings.json")},
                           QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile settings(path);
            ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
            QByteArray text = settings.readAll();
            settings.close();
            if (!text.contains("qm_mp_draw_style_configured")) continue;
            static const QRegularExpression opened(
                QStringLiteral("\"qm_mp_draw_style_configured\"\\s*:\\s*\"1\""));
            const QString reset = QString::fromUtf8(text).replace(
                opened, QStringLiteral("\"qm_mp_draw_style_configured\": \"0\""));
            ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
            settings.write(reset.toUtf8());
        }
        ASSERT_NO_FATAL_FAILURE(plot.make());
        QWidget* sheet = waitShown(QStringLiteral("easy-style-sheet"));
        ASSERT_NE(sheet, nullptr) << shownKeys();
        const QPointer<QWidget> route(waitShown(QStringLiteral("easy-style-route")));
        ASSERT_TRUE(pumpUntil([&] { return !route || !route->graphicsEffect(); }));
        ASSERT_TRUE(waitRested(sheet));
        pumpTurns(20);
        QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
        ASSERT_NE(canvas, nullptr);
        shoot(QStringLiteral("first-plot-beside-style-sheet-%1").arg(QString::fromUtf8(plot.tool)));

        QRect covered = boxOn(sheet, canvas);
        if (QWidget* hint = findShown(QStringLiteral("easy-style-hint"))) {
            covered |= boxOn(hint, canvas);
        }
        const QRect painted = paintedRedBox(canvas);
        ASSERT_FALSE(painted.isEmpty()) << "no plot painted";
        EXPECT_FALSE(painted.intersects(covered))
            << "the plot (" << painted.x() << ", " << painted.y() << ", " << painted.width()
            << " x " << painted.height() << ") lies under the sheet (" << covered.x() << ", "
            << covered.y() << ", " << covered.width() << " x " << covered.height() << ")";
        EXPECT_TRUE(canvas->rect().contains(painted)) << "the plot runs off the canvas";
        // The card stands where it always does: centred, 8 pixels above the window's bottom.
        const QRect card = boxOn(sheet, programView());
        EXPECT_EQ(programView()->height() - (card.bottom() + 1), 8) << card.bottom();
        EXPECT_LE(std::abs(card.center().x() - programView()->width() / 2), 1) << card.center().x();
        ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-style-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
        // The tool goes with its plot: its question is answered once it has come to rest.
        for (int attempt = 0; attempt < 5 && anyTabCloseButton(); ++attempt) {
            for (QWidget* w : programView()->findChildren<QWidget*>()) {
                if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) {
                    ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
                    break;
                }
            }
            if (QWidget* question = waitShown(QStringLiteral("unsaved-work-dialog"), 3000)) {
                ASSERT_TRUE(waitRested(question));
                ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("unsaved-work-leave")));
            }
            pumpUntil([] { return !anyTabCloseButton(); }, 3000);
        }
        ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
    }
}

// The simple workspace sends its drawing fitted to the page Print Desk lays it on: with the design
// template the surveyor chose there, small or large, the side lengths print at the workspace's
// label height (1.4 to 2.5 mm, 5.29 to 9.45 page units), not at a height shrunk or grown by the
// body of some other page.
TEST_F(ProgramMeasureFinishTest, TheSimpleWorkspaceSendsItsDrawingFittedToThePrintDeskPage) {
    struct Case {
        const char* templateId;
        const char* paper;
    };
    for (const Case& c : {Case{"bd-royal-a4", "a4"}, Case{"bd-a1-top", "a1"}}) {
        SCOPED_TRACE(c.templateId);
        const QString desk = appDataFolder() + QStringLiteral("/print_desk");
        ASSERT_FALSE(appDataFolder().isEmpty());
        QDir(desk).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(desk));
        {
            QFile choice(desk + QStringLiteral("/template.json"));
            ASSERT_TRUE(choice.open(QIODevice::WriteOnly));
            choice.write(QByteArray(R"({"id": ")") + c.templateId + R"(", "settings": {}})");
        }
        ASSERT_NO_FATAL_FAILURE(surveySquare());
        if (waitShown(QStringLiteral("easy-style-close"), 3000)) {
            ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-style-close")));
            ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
        }
        ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-bottom-print")));
        ASSERT_NO_FATAL_FAILURE(pressKey(QStringLiteral("easy-hub-desk")));
        ASSERT_NE(waitShown(QStringLiteral("print-desk-screen"), 30000), nullptr) << shownKeys();
        if (QWidget* sample = waitShown(QStringLiteral("pd-profile-sample"), 3000)) click(sample);

        // The page Print Desk keeps after taking the drawing in.
        QJsonObject page;
        QJsonObject drawing;
        ASSERT_TRUE(pumpUntil(
            [&] {
                QFile state(desk + QStringLiteral("/state.json"));
                if (!state.open(QIODevice::ReadOnly)) return false;
                page = QJsonDocument::fromJson(state.readAll()).object();
                for (const QJsonValue& e : page.value(QStringLiteral("elements")).toArray()) {
                    if (e.toObject().value(QStringLiteral("id")) ==
                        QStringLiteral("pd2-drawing-main"))
                        drawing = e.toObject();
                }
                return !drawing.isEmpty();
            },
            20000))
            << "no drawing kept on the page";
        EXPECT_EQ(page.value(QStringLiteral("paper")).toString(), QString::fromLatin1(c.paper));
        const QJsonObject raw = drawing.value(QStringLiteral("raw")).toObject();
        const double W = raw.value(QStringLiteral("W")).toDouble();
        const double H = raw.value(QStringLiteral("H")).toDouble();
        ASSERT_GT(W, 0);
        ASSERT_GT(H, 0);
        // Page units per drawing unit: the drawing is scaled into its frame keeping its
        // proportions.
        const double scale = std::min(drawing.value(QStringLiteral("w")).toDouble() / W,
                                      drawing.value(QStringLiteral("h")).toDouble() / H);
        int sides = 0;
        for (const QJsonValue& v : raw.value(QStringLiteral("labels")).toArray()) {
            const QJsonObject label = v.toObject();
            if (label.value(QStringLiteral("kind")).toString() != QStringLiteral("seg")) continue;
            ++sides;
            const double printed = label.value(QStringLiteral("fontSize")).toDouble() * scale;
            EXPECT_GE(printed, 5.29);
            EXPECT_LE(printed, 9.45);
        }
        EXPECT_EQ(sides, 4);
        shoot(QStringLiteral("simple-workspace-drawing-on-%1")
                  .arg(QString::fromLatin1(c.templateId)));
        closeEveryToolDiscardingWork();
        ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
    }
}

// Opens the advanced editor from the catalogue and starts the project `project` on a plain JPEG map
// `file` from the device, scaled at 16 inches to the mile; answers its canvas, or none. The start
// card is looked up after the dialogs are scripted: the start page may meanwhile have listed its
// projects anew, building its cards again.
QWidget* startEditorOnAPlainMap(const QString& file, const QString& project) {
    const QString home = Program::instance().home();
    const QString jpeg = home + "/" + file;
    QImage map(800, 600, QImage::Format_RGB32);
    map.fill(QColor(236, 230, 210));
    EXPECT_TRUE(map.save(jpeg, "JPG"));
    EXPECT_TRUE(QDir().mkpath(home + "/projects"));
    openFromCatalogue(QStringLiteral("measure-primer"));
    if (!waitShown(QStringLiteral("measure-start-device"))) return nullptr;
    answerFileDialog(jpeg);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    QWidget* device = waitShown(QStringLiteral("measure-start-device"));
    if (!device) return nullptr;
    click(device);
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    if (!name) return nullptr;
    QTest::keyClicks(name, project);
    click(waitShown(QStringLiteral("project-name-ok")));
    QWidget* canvas = waitShown(QStringLiteral("measure-canvas"), 10000);
    if (!canvas) return nullptr;
    // The preset sets the scale and closes the panel at once.
    click(waitShown(QStringLiteral("map-scale-preset-16")));
    if (!waitGone(QStringLiteral("map-scale-panel"))) return nullptr;
    if (!pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); })) return nullptr;
    pumpTurns(10);
    return canvas;
}

// Print Desk's data folder with only the surveyor's design template choice in it: no last work,
// so a drawing handed over lands on a new page of that template. Answers the folder.
QString deskWithTemplate(const char* templateId) {
    const QString desk = appDataFolder() + QStringLiteral("/print_desk");
    EXPECT_FALSE(appDataFolder().isEmpty());
    QDir(desk).removeRecursively();
    EXPECT_TRUE(QDir().mkpath(desk));
    QFile choice(desk + QStringLiteral("/template.json"));
    EXPECT_TRUE(choice.open(QIODevice::WriteOnly));
    choice.write(QByteArray(R"({"id": ")") + templateId + R"(", "settings": {}})");
    return desk;
}

// The page Print Desk keeps in the folder once it holds the element `id`, and that element; both
// empty when it never does.
std::pair<QJsonObject, QJsonObject> keptElement(const QString& desk, const QString& id) {
    QJsonObject page;
    QJsonObject element;
    pumpUntil(
        [&] {
            QFile state(desk + QStringLiteral("/state.json"));
            if (!state.open(QIODevice::ReadOnly)) return false;
            page = QJsonDocument::fromJson(state.readAll()).object();
            for (const QJsonValue& e : page.value(QStringLiteral("elements")).toArray()) {
                if (e.toObject().value(QStringLiteral("id")) == id) element = e.toObject();
            }
            return !element.isEmpty();
        },
        20000);
    return {page, element};
}

// The heights at which the side labels of a kept drawing element print on the page: each
// label's height in drawing units times the page units one drawing unit takes (the drawing is
// scaled into its frame keeping its proportions).
std::vector<double> printedSideLabelHeights(const QJsonObject& drawing) {
    const QJsonObject raw = drawing.value(QStringLiteral("raw")).toObject();
    const double W = raw.value(QStringLiteral("W")).toDouble();
    const double H = raw.value(QStringLiteral("H")).toDouble();
    std::vector<double> heights;
    if (W <= 0 || H <= 0) return heights;
    const double scale = std::min(drawing.value(QStringLiteral("w")).toDouble() / W,
                                  drawing.value(QStringLiteral("h")).toDouble() / H);
    for (const QJsonValue& v : raw.value(QStringLiteral("labels")).toArray()) {
        const QJsonObject label = v.toObject();
        if (label.value(QStringLiteral("kind")).toString() != QStringLiteral("seg")) continue;
        heights.push_back(label.value(QStringLiteral("fontSize")).toDouble() * scale);
    }
    return heights;
}

// A click on the shown widget keyed `key`, wherever it stands (a menu's entry stands in a window
// of its own).
void tapKey(const QString& key) {
    QWidget* w = waitShown(key);
    ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
    click(w);
}

// Print Desk's editor in front with the drawing handed over; the first visit's profile setup
// takes the sample pad.
void deskShown() {
    ASSERT_TRUE(pumpUntil(
        [] {
            if (QWidget* sample = findShown(QStringLiteral("pd-profile-sample"))) click(sample);
            return findShown(QStringLiteral("pd-layout-stage")) != nullptr &&
                   !findShown(QStringLiteral("pd-profile-sample"));
        },
        30000))
        << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("pd-layout-stage"))));
}

struct DeskTemplate {
    const char* templateId;
    const char* paper;
};
const DeskTemplate kDeskTemplates[] = {{"bd-royal-a4", "a4"}, {"bd-a1-top", "a1"}};

// The advanced editor sends its drawing fitted to the page Print Desk lays it on, with the design
// template the surveyor chose there: on the A4 pad and on the A1 one the side lengths print at
// the drawing's label height (1.4 to 2.5 mm, 5.29 to 9.45 page units).
TEST_F(ProgramMeasureFinishTest, TheAdvancedEditorSendsItsDrawingFittedToThePrintDeskPage) {
    int run = 0;
    for (const DeskTemplate& c : kDeskTemplates) {
        SCOPED_TRACE(c.templateId);
        const QString desk = deskWithTemplate(c.templateId);
        QWidget* canvas = startEditorOnAPlainMap(QStringLiteral("desk-fit.jpg"),
                                                 QStringLiteral("deskfit%1").arg(++run));
        ASSERT_NE(canvas, nullptr) << shownKeys();

        // One plot of four corners, named by its dag.
        if (!findShown(QStringLiteral("ribbon-draw-plot"))) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("measure-tool-plot")));
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("ribbon-draw-plot")));
        const QPoint middle = canvas->rect().center();
        for (const QPoint corner :
             {QPoint(-80, -60), QPoint(60, -60), QPoint(60, 50), QPoint(-80, 50)}) {
            QTest::mouseClick(canvas, Qt::LeftButton, {}, middle + corner);
            pumpTurns(4);
        }
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("measure-status-finish")));
        auto* dag = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
        ASSERT_NE(dag, nullptr) << shownKeys();
        dag->selectAll();
        QTest::keyClicks(dag, QStringLiteral("7"));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("project-name-ok")));
        ASSERT_TRUE(waitGone(QStringLiteral("project-name-field")));
        pumpTurns(10);

        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("tool-header-more")));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("measure-menu-export")));
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("measure-output-desk")));
        // A single plot goes without the picker.
        ASSERT_NO_FATAL_FAILURE(deskShown());

        const auto [page, drawing] = keptElement(desk, QStringLiteral("pd2-drawing-main"));
        ASSERT_FALSE(drawing.isEmpty()) << "no drawing kept on the page";
        EXPECT_EQ(page.value(QStringLiteral("paper")).toString(), QString::fromLatin1(c.paper));
        const std::vector<double> heights = printedSideLabelHeights(drawing);
        EXPECT_EQ(heights.size(), 4u);
        for (const double printed : heights) {
            EXPECT_GE(printed, 5.29);
            EXPECT_LE(printed, 9.45);
        }
        shoot(QStringLiteral("advanced-editor-drawing-on-%1")
                  .arg(QString::fromLatin1(c.templateId)));
        closeEveryToolDiscardingWork();
        ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
    }
}

// The Freeform divider records its drawing at the size of the body of the page Print Desk lays it
// on, with the design template chosen there, less the desk's margins: the drawing then lands on
// the page at the size it was recorded, one page unit to one, so its strokes and texts print at
// the widths and heights they were recorded with, on the A4 pad as on the A1 one.
TEST_F(ProgramMeasureFinishTest, TheFreeformDividerRecordsItsDrawingForThePrintDeskPage) {
    for (const DeskTemplate& c : kDeskTemplates) {
        SCOPED_TRACE(c.templateId);
        const QString desk = deskWithTemplate(c.templateId);
        ASSERT_NO_FATAL_FAILURE(openFiveCornerPlot());
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("header-print")));
        QWidget* send = waitShown(QStringLiteral("send-print-desk-v2-button"));
        ASSERT_NE(send, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(send));
        click(send);
        ASSERT_NO_FATAL_FAILURE(deskShown());

        const auto [page, drawing] = keptElement(desk, QStringLiteral("pd2-freeform-vector"));
        ASSERT_FALSE(drawing.isEmpty()) << "no drawing kept on the page";
        EXPECT_EQ(page.value(QStringLiteral("paper")).toString(), QString::fromLatin1(c.paper));
        const QJsonArray body =
            page.value(QStringLiteral("header")).toObject().value(QStringLiteral("flowBodyRect"))
                .toArray();
        ASSERT_EQ(body.size(), 4);
        const double bodyWidth = body[2].toDouble() - body[0].toDouble();
        const double bodyHeight = body[3].toDouble() - body[1].toDouble();
        const QJsonObject raw = drawing.value(QStringLiteral("raw")).toObject();
        EXPECT_EQ(raw.value(QStringLiteral("W")).toDouble(), std::round(bodyWidth - 72));
        EXPECT_EQ(raw.value(QStringLiteral("H")).toDouble(), std::round(bodyHeight - 32));
        const double scale =
            drawing.value(QStringLiteral("w")).toDouble() / raw.value(QStringLiteral("W")).toDouble();
        EXPECT_NEAR(scale, 1, 0.01);
        shoot(QStringLiteral("freeform-drawing-on-%1").arg(QString::fromLatin1(c.templateId)));
        closeEveryToolDiscardingWork();
        ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
    }
}

// The editor's leave question shows its whole message: the text wraps onto as many lines as it
// needs and nothing of it scrolls.
TEST_F(ProgramMeasureFinishTest, TheLeaveQuestionShowsItsWholeMessage) {
    ASSERT_NE(startEditorOnAPlainMap(QStringLiteral("leave.jpg"), QStringLiteral("leave")),
              nullptr)
        << shownKeys();
    shoot("measure-editor");

    QWidget* close = nullptr;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) close = w;
    }
    click(close);
    QWidget* dialog = waitShown(QStringLiteral("measure-leave-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(4);
    shoot("measure-leave-dialog");
    auto* content = qobject_cast<QScrollArea*>(
        dialog->findChild<QWidget*>(QStringLiteral("dialog-frame-content")));
    ASSERT_NE(content, nullptr);
    auto* message = content->widget()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(content->verticalScrollBar()->maximum(), 0) << "the message scrolls";
    // The message is laid out at the width it is shown at, and tall enough for its lines there.
    EXPECT_EQ(message->width(), content->viewport()->width());
    EXPECT_GE(content->viewport()->height(), message->heightForWidth(message->width()));
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    click(waitShown(QStringLiteral("measure-leave-stay")));
    EXPECT_TRUE(waitGone(QStringLiteral("measure-leave-dialog")));
}

QString shownText(const QString& key) {
    QWidget* w = findShown(key);
    return w ? w->property("text").toString() : QString();
}

// A click in the middle of segment `index` of the `segments` of a segmented choice.
void chooseSegment(const QString& key, int index, int segments) {
    QWidget* choice = waitShown(key);
    ASSERT_NE(choice, nullptr) << key.toStdString();
    const QPoint at(static_cast<int>((index + 0.5) * choice->width() / segments),
                    choice->height() / 2);
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
}

// The rows of the division's results table as shown: name, shatak, square feet and percent of
// each part.
QStringList tetrawiseRows(int parts) {
    QStringList rows;
    for (int j = 0; j < parts; ++j) {
        for (int k = 0; k < 4; ++k)
            rows << shownText(QStringLiteral("tw-div-row-%1-%2").arg(j).arg(k));
    }
    return rows;
}

// The buttons of a stepper, left to right (minus, plus).
QList<QWidget*> stepperButtons(QWidget* stepper) {
    QList<QWidget*> buttons;
    for (QWidget* w : stepper->findChildren<QWidget*>()) {
        if (w->isVisible() &&
            qstrcmp(w->metaObject()->className(), "quillmark::PressableCard") == 0)
            buttons << w;
    }
    std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    return buttons;
}

// Work kept from an earlier case is cleared first, as a user does: the header menu's "start
// anew", chosen with the keyboard while the menu is open, then confirmed.
void startTetrawiseAnew() {
    QTimer chooser;
    chooser.setInterval(50);
    QObject::connect(&chooser, &QTimer::timeout, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->data().toString() != QStringLiteral("reset")) continue;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    });
    chooser.start();
    click(waitShown(QStringLiteral("tw-menu")));
    click(waitShown(QStringLiteral("tw-reset-confirm")));
    chooser.stop();
    ASSERT_TRUE(waitGone(QStringLiteral("tw-reset-dialog")));
}

TEST_F(ProgramMeasureFinishTest, TetrawiseARefusedRoadKeepsThePartsOfAMomentAgo) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    // A plot of four unequal sides, closed by its diagonal.
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("81", "78", "171", "186", "195"));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);

    const struct {
        const char* cut;
        int road;  // the road choice's segment: 1 along a side, 2 between the parts
        const char* refusal;
    } cases[] = {
        {"sideLength", 1,
         "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন"},
        {"sideLength", 2,
         "বাহুর মাপ ঠিক রেখে ভাগে রাস্তা দেওয়া যায় না — রাস্তা বন্ধ করুন বা অন্য পদ্ধতি বাছুন"},
        {"corner", 2, "কোণা থেকে ভাগে ভাগের মাঝে রাস্তা দেওয়া যায় না — বাহুর পাশে রাস্তা দিন"},
    };
    for (const auto& c : cases) {
        click(waitShown(QStringLiteral("tw-div-cut-%1-tap").arg(QString::fromLatin1(c.cut))));
        ASSERT_NE(waitShown(QStringLiteral("tw-div-row-1-0")), nullptr) << c.cut;
        const QStringList before = tetrawiseRows(2);
        ASSERT_FALSE(before.join(QString()).isEmpty()) << c.cut;

        ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("tw-div-road-mode"), c.road, 3));
        const QString refusal = QString::fromUtf8(c.refusal);
        EXPECT_TRUE(pumpUntil([&] {
            auto* toast = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
            return toast && toast->text() == refusal;
        })) << c.cut
            << " " << c.road;
        // The parts are those of a moment ago, and the road stays off.
        EXPECT_EQ(tetrawiseRows(2), before) << c.cut << " " << c.road;
        EXPECT_EQ(findShown(QStringLiteral("tw-div-road-0-0")), nullptr) << c.cut << " " << c.road;
        EXPECT_EQ(findShown(QStringLiteral("tw-div-field-road")), nullptr) << c.cut;
    }
}

// Tetrawise's method step leads its readiness with the information mark, then the check, its
// title in their tone; the division step heads its inputs with the icon font's scissors, marks
// the chosen cut's card with the icon font's check badge (its title a plain text), and its
// results card leads its heading with the icon font's table and its status with the mark of its
// tone (here the green check of a division that adds up), drawn as pictures in their colours
// where text signs stood.
TEST_F(ProgramMeasureFinishTest, TetrawiseDivisionStepMarksTheChosenCutAndTheResultsWithGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tw-step-chip-1")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(startTetrawiseAnew());
    ASSERT_NE(waitShown(QStringLiteral("tw-sides-card")), nullptr);
    for (const auto& [side, length] : {std::pair{"N", "120"}, std::pair{"S", "120"},
                                       std::pair{"E", "90"}, std::pair{"W", "90"}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-input-") + QString::fromLatin1(side),
                                         QString::fromLatin1(length)));
    }
    click(waitShown(QStringLiteral("tw-next-method")));
    // The method step's readiness leads its title with the icon font's information mark until
    // the diagonal is given, then with the green check.
    const auto expectReadiness = [](const char* glyph) {
        // The mark changed and the box is laid out again.
        ASSERT_TRUE(pumpUntil([glyph] {
            QWidget* icon = findShown(QStringLiteral("tw-readiness-icon"));
            QWidget* title = findShown(QStringLiteral("tw-readiness-title"));
            return icon && icon->property("iconName").toString() == QString::fromLatin1(glyph) &&
                   title && !title->size().isEmpty();
        })) << glyph;
        auto* icon = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-readiness-icon")));
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(materialGlyphMatch(icon, QPoint(0, 0), QString::fromLatin1(glyph), 18), 0.5)
            << glyph;
        const QString title = shownText(QStringLiteral("tw-readiness-title"));
        EXPECT_FALSE(title.startsWith(QStringLiteral("✓")) || title.startsWith(QStringLiteral("ⓘ")))
            << title.toStdString();
        // The title is painted in the mark's tone: green when ready, orange-brown when not.
        QWidget* titleLabel = findShown(QStringLiteral("tw-readiness-title"));
        ASSERT_NE(titleLabel, nullptr);
        const QColor tone = QString::fromLatin1(glyph) == QStringLiteral("info")
                                ? QColor(0x9A, 0x34, 0x12)
                                : QColor(0x04, 0x78, 0x57);
        const QImage painted = titleLabel->grab().toImage();
        int toned = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) {
                const QColor c = painted.pixelColor(x, y);
                toned += std::abs(c.red() - tone.red()) + std::abs(c.green() - tone.green()) +
                             std::abs(c.blue() - tone.blue()) <
                         30;
            }
        }
        EXPECT_GT(toned, 20) << "the title is not drawn in " << tone.name().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(expectReadiness("info"));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-input-diag"), QStringLiteral("150")));
    ASSERT_NO_FATAL_FAILURE(expectReadiness("check_circle"));
    shootPage(QStringLiteral("tetrawise-method-ready"), QStringLiteral("tw-readiness"));
    click(waitShown(QStringLiteral("tw-next-area")));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-row-1-0")), nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] {
        QWidget* status = findShown(QStringLiteral("tw-div-status"));
        return status && status->property("tone").toString() == QStringLiteral("balanced");
    })) << shownText(QStringLiteral("tw-div-status-text")).toStdString();
    shootPage(QStringLiteral("tetrawise-results-card"), QStringLiteral("tw-div-results"));
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        if (QWidget* head = findShown(QStringLiteral("tw-div-title"))) {
            head->parentWidget()->grab().save(dir + "/tetrawise-division-heading.png");
        }
    }
    // Only the chosen cut carries the badge; every title reads as the method's name alone.
    for (const char* cut :
         {"rails", "sideLength", "parallel", "perpendicular", "corner", "angle"}) {
        SCOPED_TRACE(cut);
        QWidget* card = findShown(QStringLiteral("tw-div-cut-%1").arg(QString::fromLatin1(cut)));
        ASSERT_NE(card, nullptr);
        const bool chosen = card->property("marked").toBool();
        QWidget* badge =
            findShown(QStringLiteral("tw-div-cut-%1-check").arg(QString::fromLatin1(cut)));
        EXPECT_EQ(badge != nullptr, chosen);
        for (QLabel* label : card->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->text().contains(QChar(0x2714))) << label->text().toStdString();
        }
        if (!badge) continue;
        EXPECT_EQ(badge->property("iconName").toString(), QStringLiteral("check_circle"));
        EXPECT_GT(materialGlyphMatch(badge, QPoint(0, 0), QStringLiteral("check_circle"), 18), 0.5);
    }
    EXPECT_NE(findShown(QStringLiteral("tw-div-cut-rails-check")), nullptr)
        << "the first cut is the chosen one on a new plot";
    const struct {
        const char* key;
        const char* glyph;
        QColor colour;
    } marks[] = {
        {"tw-div-icon", "content_cut", QColor(0x25, 0x63, 0xEB)},
        {"tw-div-cut-rails-check", "check_circle", QColor(0x4F, 0x46, 0xE5)},
        {"tw-div-results-icon", "table_chart", QColor(0x0F, 0x1B, 0x2D)},
        {"tw-div-status-icon", "check_circle", QColor(0x04, 0x78, 0x57)},
    };
    for (const auto& m : marks) {
        SCOPED_TRACE(m.key);
        auto* icon = qobject_cast<QLabel*>(findShown(QString::fromLatin1(m.key)));
        ASSERT_NE(icon, nullptr) << shownKeys();
        EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
        EXPECT_EQ(icon->property("iconName").toString(), QString::fromLatin1(m.glyph));
        EXPECT_GT(materialGlyphMatch(icon, QPoint(0, 0), QString::fromLatin1(m.glyph), 18), 0.5)
            << "the label does not paint " << m.glyph;
        // Drawn in its colour: the heading's blue and ink, the tone's green.
        const QImage picture = icon->pixmap().toImage();
        int inked = 0;
        int inColour = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                if (c.alpha() < 250) continue;
                ++inked;
                inColour += std::abs(c.red() - m.colour.red()) +
                                std::abs(c.green() - m.colour.green()) +
                                std::abs(c.blue() - m.colour.blue()) <
                            30;
            }
        }
        EXPECT_GT(inked, 20);
        EXPECT_EQ(inColour, inked) << "not drawn in " << m.colour.name().toStdString();
    }
}

// A long field about 52 ft deep divided from its long side among six owners with roads between
// them: with roads of 10 ft each owner gets a strip a few inches deep; at 10.5 ft the five roads
// take all but a few hundredths of a foot, and the page says the land is used up and keeps the
// division of a moment ago instead of giving each owner a line.
TEST_F(ProgramMeasureFinishTest, TetrawiseRoadsBetweenPartsThatLeaveSliversAreRefused) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tw-step-chip-1")), nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(startTetrawiseAnew());
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("283.2", "284.11", "52.7", "47.3", "288.7"));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
    QWidget* divide = waitShown(QStringLiteral("tw-area-divide"));
    ASSERT_NE(divide, nullptr) << shownKeys();
    click(divide);
    // The panel is built anew after each change: the stepper is looked up each time.
    for (int owner = 2; owner < 6; ++owner) {
        QWidget* count = waitShown(QStringLiteral("tw-div-count"));
        ASSERT_NE(count, nullptr);
        const QList<QWidget*> stepper = stepperButtons(count);
        ASSERT_EQ(stepper.size(), 2);
        click(stepper.last());
        ASSERT_NE(waitShown(QStringLiteral("tw-div-field-name-%1").arg(owner)), nullptr);
    }
    QWidget* fromSouth = waitShown(QStringLiteral("tw-div-side-S"));
    ASSERT_NE(fromSouth, nullptr) << shownKeys();
    click(fromSouth);
    ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("tw-div-road-mode"), 2, 3));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-div-field-road"), QStringLiteral("10")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-row-5-0")), nullptr) << "six parts at 10 ft";
    const QStringList before = tetrawiseRows(6);

    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-div-field-road"), QStringLiteral("10.5")));
    const QString usedUp =
        QString::fromUtf8("রাস্তা ও ভাগ মিলিয়ে জমি শেষ — রাস্তা সরু করুন বা ভাগ কমান");
    QLabel* told = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        told = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
        return told && told->text() == usedUp;
    })) << "the land-used-up message";
    // The six parts of 10 ft roads stand as they were.
    EXPECT_NE(findShown(QStringLiteral("tw-div-row-5-0")), nullptr);
    EXPECT_EQ(tetrawiseRows(6), before);
    shoot(QStringLiteral("tetrawise-roads-take-the-land"));
}

}  // namespace
}  // namespace quillmark::program_test
