// Leaving a tool never costs work the tool cannot bring back: a drawing in progress survives a
// tab's close button and comes back when the tool is opened again, and the program's window asks
// before it closes over such work. Driven with real mouse and key events through the program.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <optional>

#include "tests/app/program_fixture.h"
#include "tests/app/program_tool_roads.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QString labelText(const QString& key) {
    auto* label = qobject_cast<QLabel*>(findShown(key));
    return label ? label->text() : QString();
}

// The text of the one label keyed `key`, shown or not (a tool whose tab is not in front).
QString anyLabelText(const QString& key) {
    const QList<QLabel*> labels = programView()->findChildren<QLabel*>(key);
    return labels.size() == 1 ? labels.front()->text() : QString();
}

class LeavingWorkProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryTool(); }

    void tapKey(const QString& key) {
        QWidget* w = waitShown(key);
        ASSERT_NE(w, nullptr) << key.toStdString() << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(w, w->rect().center()));
    }
    QWidget* tabClose() {
        for (QWidget* w : programView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return w;
        }
        return nullptr;
    }
};

// The fixed-point text of an area: its whole part and three decimals, in Bengali digits.
bool fixedPointArea(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^[০-৯]+\\.[০-৯]{3} শতক$"));
    return form.match(text).hasMatch();
}

TEST_F(LeavingWorkProgramTest, TheSatelliteMeasureAsksBeforeItsDrawingIsLostAndFinishesIt) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
    }
    QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QString total = QStringLiteral("easy-stats-chip-total");
    const QString count = QStringLiteral("easy-stats-chip-count");
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    const QPoint middle = canvas->rect().center();
    // A plot at the start view's scale covers millions of শতক: its total shows every digit.
    for (QPoint corner : {QPoint(-250, -150), QPoint(-100, -150), QPoint(-100, 0), QPoint(-250, 0),
                          QPoint(-250, -150)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, middle + corner));
    }
    pumpTurns(10);
    const QString drawn = labelText(total);
    EXPECT_TRUE(fixedPointArea(drawn)) << drawn.toStdString();
    EXPECT_GE(drawn.indexOf(QLatin1Char('.')), 4) << drawn.toStdString();

    // The tab's close button asks before the outline goes; "থাকুন" keeps it as it was.
    ASSERT_NE(tabClose(), nullptr);
    click(tabClose());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains(QStringLiteral("আবার খুললে এটি ফিরে আসবে না")))
        << labelText(QStringLiteral("unsaved-work-text")).toStdString();
    shoot(QStringLiteral("satellite-close-question"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    pumpTurns(10);
    ASSERT_NE(findShown(QStringLiteral("easy-screen")), nullptr);
    EXPECT_EQ(labelText(total), drawn);

    // "শেষ করুন" on the closed outline makes the plot.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-finish")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-dag-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("easy-dag-field")));
    // The first plot offers the drawing style; it is closed again.
    if (waitShown(QStringLiteral("easy-style-close"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-style-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("easy-style-sheet")));
    }
    EXPECT_TRUE(pumpUntil([&] { return labelText(count) == QStringLiteral("১টি"); }))
        << labelText(count).toStdString();
    EXPECT_EQ(labelText(total), drawn);

    // The program's window asks once before it closes over the plot, and stays on "থাকুন".
    EXPECT_FALSE(view->close());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    EXPECT_TRUE(labelText(QStringLiteral("unsaved-work-text"))
                    .contains(QStringLiteral("এখন প্রোগ্রাম বন্ধ করলে তা হারিয়ে যাবে")))
        << labelText(QStringLiteral("unsaved-work-text")).toStdString();
    shoot(QStringLiteral("satellite-window-close-question"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(labelText(count), QStringLiteral("১টি"));

    // Asked again at the tab, "তবুও বন্ধ করুন" lets the tool go and nothing else.
    click(tabClose());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    click(findShown(QStringLiteral("unsaved-work-leave")));
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; }));
    EXPECT_TRUE(view->isVisible());

    // Opened again it starts empty (nothing brought the plot back), and with nothing drawn the
    // tab closes at once.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    EXPECT_TRUE(pumpUntil([&] { return labelText(count) == QStringLiteral("০টি"); }));
    click(tabClose());
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; }));
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
}

// A scanned sheet on the computer: white with a black frame.
QString writeSheet(const QString& name) {
    QImage scan(1200, 900, QImage::Format_RGB32);
    scan.fill(Qt::white);
    QPainter p(&scan);
    p.setPen(QPen(Qt::black, 3));
    p.drawRect(100, 100, 1000, 700);
    p.end();
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(scan.save(path, "PNG"));
    return path;
}

void pressEscape(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && view->isAncestorOf(focus) ? focus : view, Qt::Key_Escape);
    pumpTurns(4);
}

TEST_F(LeavingWorkProgramTest, GeoreferencingAsksBeforeEscapeOrTheTabDropsPlacedPoints) {
    const QString sheet = writeSheet(QStringLiteral("georef-sheet.png"));
    const auto openSheet = [&] {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
        answerFileDialog(sheet);
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-new-project")));
        if (waitShown(QStringLiteral("georef-source-device"), 5000)) {
            ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-source-device")));
        }
        ASSERT_NE(waitShown(QStringLiteral("mouza-image-pane"), 60000), nullptr) << shownKeys();
        pumpTurns(20);
    };

    // Nothing placed: Escape still asks whether to leave the map (it is part of the project),
    // "সেভ ছাড়া" goes to the project lists, and a second Escape there closes the tool.
    ASSERT_NO_FATAL_FAILURE(openSheet());
    pressEscape(view);
    ASSERT_NE(waitShown(QStringLiteral("georef-leave-map")), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-leave-without-save")));
    ASSERT_NE(waitShown(QStringLiteral("georef-new-project")), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("georef-leave-map")));
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    EXPECT_NE(tabClose(), nullptr);
    pressEscape(view);
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; }));
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);

    // A point placed: Escape asks whether to leave the map, and "থাকুন" keeps the point.
    ASSERT_NO_FATAL_FAILURE(openSheet());
    QWidget* pane = findShown(QStringLiteral("mouza-image-pane"));
    ASSERT_NE(pane, nullptr);
    const QString badge = QStringLiteral("mouza-point-badge-title");
    const QString empty = labelText(badge);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, pane->rect().center() + QPoint(-120, -90)));
    ASSERT_TRUE(pumpUntil([&] { return labelText(badge) != empty; })) << empty.toStdString();
    const QString placed = labelText(badge);
    pressEscape(view);
    ASSERT_NE(waitShown(QStringLiteral("georef-leave-map")), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    shoot(QStringLiteral("georef-escape-question"));
    click(findShown(QStringLiteral("georef-leave-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("georef-leave-map")));
    pumpTurns(10);
    ASSERT_NE(findShown(QStringLiteral("mouza-image-pane")), nullptr) << shownKeys();
    EXPECT_EQ(labelText(badge), placed);

    // Saved as a draft from the picture step's "বাতিল", the points are kept: back at the project
    // list, Escape closes at once.
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("image-step-cancel")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-leave-save-draft")));
    // The first save names the project (the map's name is proposed).
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("georef-new-project"), 30000), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("mouza-image-pane")), nullptr);
    pressEscape(view);
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; })) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);

    // The draft opened again brings the point back; a point placed after that is asked about at
    // the tab's close button, and "তবুও বন্ধ করুন" closes the tool.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
    QWidget* drafts = waitShown(QStringLiteral("georef-draft-projects"));
    ASSERT_NE(drafts, nullptr) << shownKeys();
    QWidget* draft = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : drafts->findChildren<QWidget*>()) {
            if (w->isVisible() && w->objectName().startsWith(QStringLiteral("saved-project-")) &&
                w->objectName() != QStringLiteral("saved-project-list")) {
                draft = w;
                return true;
            }
        }
        return false;
    })) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(clickOnTop(draft, draft->rect().center()));
    ASSERT_NE(waitShown(QStringLiteral("mouza-image-pane"), 60000), nullptr) << shownKeys();
    EXPECT_TRUE(pumpUntil([&] { return labelText(badge) == placed; }))
        << labelText(badge).toStdString();
    pane = waitShown(QStringLiteral("mouza-image-pane"));
    ASSERT_NE(pane, nullptr);
    pumpTurns(20);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, pane->rect().center() + QPoint(120, -90)));
    ASSERT_TRUE(pumpUntil([&] { return labelText(badge) != placed; }));
    click(tabClose());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    click(findShown(QStringLiteral("unsaved-work-leave")));
    EXPECT_TRUE(pumpUntil([&] { return tabClose() == nullptr; }));
}

// The share of pixels in which two pictures of one widget differ, at the best of the shifts of
// up to one pixel each way (1 when their sizes differ by more): a layout that comes out one
// pixel wider or lower on reopening still shows the same work.
double differingShare(const QImage& a, const QImage& b) {
    if (a.isNull() || b.isNull()) return 1;
    if (std::abs(a.width() - b.width()) > 1 || std::abs(a.height() - b.height()) > 1) return 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    const int width = std::min(x.width(), y.width()) - 1;
    const int height = std::min(x.height(), y.height()) - 1;
    if (width <= 0 || height <= 0) return 1;
    double best = 1;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            qint64 differing = 0;
            for (int row = 1; row < height; ++row) {
                const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
                const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row + dy));
                for (int col = 1; col < width; ++col) {
                    if (p[col] != q[col + dx]) ++differing;
                }
            }
            best = std::min(best, double(differing) / (double(width - 1) * (height - 1)));
        }
    }
    return best;
}

QImage pictureOf(const QString& key) {
    QWidget* w = findShown(key);
    return w ? w->grab().toImage() : QImage();
}

// Four sides and a diagonal typed into Tetrawise, and on to its division of the plot with the
// first owner named.
void divideARectangle() {
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("120", "120", "90", "90", "150"));
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("tw-div-field-name-0"), QStringLiteral("Rahim")));
    pumpTurns(20);
}

// Four corners of a plot drawn by hand on Freeform's canvas.
void drawFreeformCorners() {
    click(freeformStartCard(QStringLiteral("start-card-manual")));
    QWidget* canvas = waitShown(QStringLiteral("freeform-canvas"));
    ASSERT_NE(canvas, nullptr);
    pumpTurns(20);
    const QPoint centre = canvas->rect().center();
    for (const QPoint offset :
         {QPoint(-120, -80), QPoint(120, -80), QPoint(140, 90), QPoint(-110, 100)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, centre + offset);
        pumpTurns(6);
    }
}

// A plot of four corners drawn with the hand sketch's plot tool and closed on its first corner.
void sketchAPlot() {
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 300 && canvas->height() > 300; }));
    click(waitShown(QStringLiteral("hs-tool-plot")));
    const QPoint c = canvas->rect().center();
    for (const QPoint at : {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                            c + QPoint(-120, 80), c + QPoint(-117, -77)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
}

// A tool with work in it that its own save brings back when it is opened again.
struct KeptWorkCase {
    ToolPanel road;
    const char* restore;  // what reopening offers to press, or null when it reopens at once
    // What shows the work again: its drawing as it was (a canvas), else a control that is only
    // there with the work.
    const char* canvas;
    const char* withWork;
    // The key that, with Ctrl, fits the canvas's view to its present size before each picture:
    // a view fitted while the tool was still coming in keeps that fit when only its height
    // changes later, so the pad's two pictures are compared at one fit.
    Qt::Key fitKey = Qt::Key_unknown;
    // Or the button that fits it.
    const char* fitButton = nullptr;
};

std::vector<KeptWorkCase> keptWorkCases() {
    return {
        {{"land-measurement", {}, "lm-finish", answerTheNextFileDialogWithPoints, placeFourCorners},
         nullptr,
         "lm-canvas",
         nullptr},
        {{"comparative-rescaler",
          {"resc-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "resc-map-card-1",
           "sheet-scale-confirm"},
          "resc-map-setup-title",
          answerTheNextFileDialogWithASheet},
         "resc-last-work-restore",
         nullptr,
         "resc-canvas"},
        {{"map-splice",
          {"spl-start-create", "name-prompt-field=ফ্রেম", "name-prompt-ok", "splice-add-sheet",
           "splice-new-map-create", "sheet-scale-confirm"},
          "splice-guide-panel",
          answerTheNextFileDialogWithASheet},
         "splice-last-work-restore",
         nullptr,
         "splice-canvas"},
        {{"pdf-to-jpg",
          {"scr-input-tile", "scr-option-1", "scr-drop-zone"},
          "scr-file-card",
          answerTheNextFileDialogWithASheet},
         nullptr,
         nullptr,
         "scr-file-card"},
        // In the middle of a division.
        {{"tetrawise", {}, "tw-div-count", answerTheNextFileDialogWithPoints, divideARectangle},
         nullptr,
         nullptr,
         "tw-div-count"},
        {{"freeform-divider",
          {},
          "freeform-canvas",
          answerTheNextFileDialogWithPoints,
          drawFreeformCorners},
         nullptr,
         "freeform-canvas",
         nullptr},
        {{"hand-sketch-to-digital-report",
          {"hs-start-new"},
          "hs-canvas",
          answerTheNextFileDialogWithPoints,
          nullptr,
          sketchAPlot},
         "hs-start-restore",
         "hs-canvas",
         nullptr,
         Qt::Key_unknown,
         "hs-zoom-সম্পূর্ণ নকশা দেখুন"},
        // A picture put on Print Desk's pad.
        {{"print-desk-v2",
          {"pd-profile-sample", "pd-recent-new", "pd-add-picture"},
          "pd-layout-stage",
          answerTheNextFileDialogWithASheet},
         "pd-recent-open-last",
         "pd-layout-stage",
         nullptr,
         Qt::Key_0},
    };
}

// Presses the case's fit shortcut on its canvas, as a user does, and lets the view settle.
void fitView(const KeptWorkCase& c) {
    if (c.fitButton) {
        if (QWidget* fit = waitShown(QString::fromUtf8(c.fitButton))) {
            click(fit);
            pumpTurns(10);
            if (QWidget* view = findShown(QString::fromLatin1(c.canvas))) waitRested(view);
        }
        return;
    }
    if (c.fitKey == Qt::Key_unknown || !c.canvas) return;
    QWidget* view = waitShown(QString::fromLatin1(c.canvas));
    if (!view) return;
    waitRested(view);
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, c.fitKey, Qt::ControlModifier);
    pumpTurns(10);
}

// Opens the case's tool and puts its work in; `before` is its drawing as it stands once it has
// settled (a picture may still be coming in), when the case shows its work on a canvas.
void putWorkIn(const KeptWorkCase& c, QImage& before) {
    ASSERT_NO_FATAL_FAILURE(openToolPanel(c.road));
    closeOpenDialogs();
    pumpTurns(20);
    const QString canvas = QString::fromLatin1(c.canvas ? c.canvas : "");
    fitView(c);
    before = c.canvas ? pictureOf(canvas) : QImage();
    if (c.canvas) {
        pumpUntil(
            [&] {
                pumpTurns(5);
                const QImage now = pictureOf(canvas);
                const bool settled = !before.isNull() && differingShare(before, now) == 0;
                before = now;
                return settled;
            },
            10000);
        ASSERT_FALSE(before.isNull()) << shownKeys();
    } else {
        ASSERT_NE(findShown(QString::fromLatin1(c.withWork)), nullptr) << shownKeys();
    }
}

// Opens the case's tool again (no tool runs) and sees its work back: the drawing as it was, or
// what only the work brings.
void expectWorkBack(const KeptWorkCase& c, const QImage& before) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.road.slug)));
    if (c.restore) {
        QWidget* restore = waitShown(QString::fromLatin1(c.restore));
        ASSERT_NE(restore, nullptr) << c.restore << " not shown; shown: " << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(restore, restore->rect().center()));
    }
    if (c.canvas) {
        fitView(c);
        const QString canvas = QString::fromLatin1(c.canvas);
        double share = 1;
        EXPECT_TRUE(pumpUntil([&] {
            // A drawing read back after the view was fitted is fitted again.
            if (c.fitButton) fitView(c);
            return (share = differingShare(before, pictureOf(canvas))) < 0.02;
        })) << share;
    } else {
        EXPECT_NE(waitShown(QString::fromLatin1(c.withWork)), nullptr) << shownKeys();
    }
}

// The close buttons of the running tools' tabs.
std::vector<QWidget*> tabCloseButtons() {
    std::vector<QWidget*> found;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) found.push_back(w);
    }
    return found;
}

// The tab of the one tool running now.
QString onlyTab() {
    const std::vector<QWidget*> buttons = tabCloseButtons();
    if (buttons.size() != 1) return {};
    return buttons.front()->objectName().replace(QStringLiteral("desktop-tab-close-"),
                                                 QStringLiteral("desktop-tab-"));
}

// Opens `slug` from the tools page while other tools run, as a user does from the home tab.
void openBeside(const char* slug) {
    click(waitShown(QStringLiteral("desktop-tab-home")));
    click(waitShown(QStringLiteral("dock-tools")));
    QWidget* card = waitShown(QStringLiteral("tools-card-") + QString::fromLatin1(slug));
    ASSERT_NE(card, nullptr) << slug;
    click(card);
}

// A closed plot drawn in feet, written where a second start would hand it over from.
QString writeSquareDxf() {
    const QString path = Program::instance().home() + QStringLiteral("/handed-plot.dxf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n80\n"
        "10\n0\n20\n80\n0\nENDSEC\n0\nEOF\n");
    return path;
}

// Hands `path` to the running program as a second start would, on its command line.
void handIn(const QString& path) {
    const auto answer = Program::instance().callNative(
        "quillmark/windows", "externalFilesCommandLine",
        EncodableValue(EncodableMap{
            {"commandLine", EncodableValue(("Quillmark.exe \"" + path + "\"").toStdString())},
            {"accept", EncodableValue(true)}}));
    ASSERT_TRUE(answer.has_value());
}

// Calculators that hold nothing to keep: five fill the tabs beside the tool under test up to
// six, and the sixth is the seventh tool, which makes room by closing the oldest tab.
const char* const kFillers[] = {"dag-portion",     "ratio-calculator", "land-unit-converter",
                                "area-calculator", "ana-gonda",        "land-formula"};

void fillTheTabsBeside() {
    for (int i = 0; i < 5; ++i) {
        const std::size_t running = tabCloseButtons().size();
        ASSERT_NO_FATAL_FAILURE(openBeside(kFillers[i]));
        ASSERT_TRUE(pumpUntil([&] { return tabCloseButtons().size() == running + 1; }))
            << kFillers[i];
        pumpTurns(10);
    }
    ASSERT_EQ(tabCloseButtons().size(), 6u);
}

// Tools whose own save brings the work back when they are opened again let it go without a
// question, as their close rule says, whether their tab's close button closes them or they make
// room for a seventh tool as the tab used longest ago; the next start offers (or reopens) what
// was there.
TEST_F(LeavingWorkProgramTest, ToolsThatBringTheirWorkBackCloseOrMakeRoomWithoutAQuestion) {
    for (const KeptWorkCase& c : keptWorkCases()) {
        SCOPED_TRACE(c.road.slug);
        QImage before;
        ASSERT_NO_FATAL_FAILURE(putWorkIn(c, before));
        // The tab's close button (pressed again while it only closes a panel of the tool).
        for (int i = 0; i < 3 && tabClose(); ++i) {
            click(tabClose());
            pumpUntil([&] { return tabClose() == nullptr; }, 3000);
            EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
        }
        ASSERT_EQ(tabClose(), nullptr) << "the tool did not close";
        ASSERT_NO_FATAL_FAILURE(expectWorkBack(c, before));
        shoot(QString("back-%1").arg(c.road.slug));

        // The work back in it, the tool is the oldest tab when a seventh tool opens.
        pumpTurns(20);
        const QString tab = onlyTab();
        ASSERT_FALSE(tab.isEmpty());
        ASSERT_NO_FATAL_FAILURE(fillTheTabsBeside());
        ASSERT_NO_FATAL_FAILURE(openBeside(kFillers[5]));
        EXPECT_TRUE(pumpUntil([&] { return findShown(tab) == nullptr; })) << "nothing made room";
        EXPECT_TRUE(pumpUntil([&] { return tabCloseButtons().size() == 6u; }));
        EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
        closeEveryTool();
        ASSERT_NO_FATAL_FAILURE(expectWorkBack(c, before));
        shoot(QString("trimmed-back-%1").arg(c.road.slug));
        closeEveryTool();
    }
}

// The ways a tool is left with a change its autosave has not written yet.
enum class Leaving { trimmed, tabClose, escape, windowClose };

const char* leavingName(Leaving way) {
    switch (way) {
        case Leaving::trimmed:
            return "made room for a seventh tool";
        case Leaving::tabClose:
            return "its tab's close button";
        case Leaving::escape:
            return "Escape";
        case Leaving::windowClose:
            return "the program's window closed";
    }
    return "";
}

// A tool whose autosave waits a moment after each change, and a change that shows again when the
// tool brings its work back.
struct LastChangeCase {
    const char* slug;
    // The file the tool keeps its work in, under the app data folder.
    const char* stored;
    // Opens the tool with its work written once.
    void (*open)();
    // Makes the change; `shown` is what shows it.
    void (*change)(QString& shown);
    // Opens the tool again (no tool runs), its work brought back.
    void (*reopen)();
    // What shows the change now.
    QString (*shown)();
    // Escape closes the tool (the measuring editor's Escape ends the step of its tool instead).
    bool escapeCloses = true;
};

// A plot of four lines in feet, for the measuring editor to open.
QString writePlotDxf() {
    const QString path = Program::instance().home() + QStringLiteral("/kept-plot.dxf");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n120\n21\n0\n31\n0\n"
        "0\nLINE\n8\n0\n10\n120\n20\n0\n30\n0\n11\n120\n21\n90\n31\n0\n"
        "0\nLINE\n8\n0\n10\n120\n20\n90\n30\n0\n11\n0\n21\n90\n31\n0\n"
        "0\nLINE\n8\n0\n10\n0\n20\n90\n30\n0\n11\n0\n21\n0\n31\n0\n0\nENDSEC\n0\nEOF\n");
    return path;
}

// Whether the measuring editor's snap is on, as its plot ribbon shows it (opened when it is not).
QString primerSnap() {
    if (!findShown(QStringLiteral("ribbon-snap"))) {
        click(waitShown(QStringLiteral("measure-tool-plot")));
    }
    auto* snap = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("ribbon-snap")));
    if (!snap) return QStringLiteral("no snap button");
    return snap->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
}

std::vector<LastChangeCase> lastChangeCases() {
    return {
        {"measure-primer", "measure-autosave.qmk",
         [] {
             const QString home = Program::instance().home();
             ASSERT_TRUE(QDir().mkpath(home + "/projects"));
             QFile::remove(appDataFolder() + QStringLiteral("/measure-autosave.qmk"));
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
             // A drawing brought back by an earlier case is left for a new one.
             ASSERT_NE(waitShown(QStringLiteral("measure-start-dxf")), nullptr) << shownKeys();
             answerFileDialog(writePlotDxf());
             Program::instance().callNative(
                 "quillmark/windows", "folderDialogTestMode",
                 EncodableValue(
                     EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                  (home + "/projects").toStdString())}}}));
             click(waitShown(QStringLiteral("measure-start-dxf")));
             auto* field =
                 qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
             ASSERT_NE(field, nullptr) << shownKeys();
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("kept"));
             click(waitShown(QStringLiteral("project-name-ok")));
             ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
             ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
             ASSERT_TRUE(pumpUntil([] {
                 return QFile::exists(appDataFolder() + QStringLiteral("/measure-autosave.qmk"));
             })) << "the drawing was never autosaved";
         },
         [](QString& shown) {
             const QString was = primerSnap();
             click(waitShown(QStringLiteral("ribbon-snap")));
             ASSERT_TRUE(pumpUntil([&] { return primerSnap() != was; }, 3000));
             shown = primerSnap();
         },
         [] {
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
             ASSERT_NE(waitShown(QStringLiteral("measure-restore-card")), nullptr) << shownKeys();
             QWidget* restore = waitShown(QStringLiteral("saved-projects-restore"));
             ASSERT_NE(restore, nullptr) << shownKeys();
             click(restore);
             ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
             ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
         },
         primerSnap, false},
        {"khotian-bisleshon", "khotian/draft.json",
         [] {
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
             ASSERT_NE(waitShown(QStringLiteral("khatian-mouza")), nullptr) << shownKeys();
             ASSERT_TRUE(pumpUntil([] {
                 return QFile::exists(appDataFolder() + QStringLiteral("/khotian/draft.json"));
             })) << "the draft was never written";
         },
         [](QString& shown) {
             // A name no earlier case typed.
             static int serial = 0;
             shown = QStringLiteral("Mouza ") + QChar(u'A' + serial++);
             ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("khatian-mouza"), shown));
         },
         [] {
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
             ASSERT_NE(waitShown(QStringLiteral("khatian-mouza")), nullptr) << shownKeys();
         },
         [] {
             QWidget* field = findShown(QStringLiteral("khatian-mouza"));
             auto* line = field ? qobject_cast<QLineEdit*>(field) : nullptr;
             if (field && !line) line = field->findChild<QLineEdit*>();
             return line ? line->text() : QString();
         }},
    };
}

// Waits until the file at `path` has not changed for half a second: what the closed tools queued
// has landed.
void settleFile(const QString& path) {
    const auto stamp = [&path] {
        const QFileInfo info(path);
        return info.exists() ? QString::number(info.size()) + "/" +
                                   QString::number(info.lastModified().toMSecsSinceEpoch())
                             : QString();
    };
    QString last = stamp();
    QElapsedTimer quiet;
    quiet.start();
    pumpUntil(
        [&] {
            const QString now = stamp();
            if (now != last) {
                last = now;
                quiet.restart();
            }
            return quiet.elapsed() > 500;
        },
        10000);
}

// Keeps the bytes of one file as they are when the program's window hides: what the program
// leaves on the disk when its window's close ends it.
class FileAtWindowClose : public QObject {
  public:
    FileAtWindowClose(QWidget* window, QString path) : window_(window), path_(std::move(path)) {
        window_->installEventFilter(this);
    }
    ~FileAtWindowClose() override {
        if (window_) window_->removeEventFilter(this);
    }
    bool taken() const { return taken_; }
    const QByteArray& bytes() const { return bytes_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Hide && !taken_) {
            taken_ = true;
            QFile file(path_);
            if (file.open(QIODevice::ReadOnly)) bytes_ = file.readAll();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QPointer<QWidget> window_;
    QString path_;
    bool taken_ = false;
    QByteArray bytes_;
};

// A change made just before the tool goes, within the moment its autosave waits, comes back when
// the tool is opened again, however it went: trimmed to make room for a seventh tool, its tab's
// close button, Escape, or the program's window closed (and the program ended with it).
TEST_F(LeavingWorkProgramTest, AChangeMadeJustBeforeAToolGoesComesBack) {
    for (const LastChangeCase& c : lastChangeCases()) {
        for (const Leaving way :
             {Leaving::trimmed, Leaving::tabClose, Leaving::escape, Leaving::windowClose}) {
            if (way == Leaving::escape && !c.escapeCloses) continue;
            SCOPED_TRACE(std::string(c.slug) + ", " + leavingName(way));
            ASSERT_NO_FATAL_FAILURE(c.open());
            const QString stored = appDataFolder() + "/" + QString::fromLatin1(c.stored);
            const QString tab = onlyTab();
            ASSERT_FALSE(tab.isEmpty());
            std::vector<QString> others;
            if (way == Leaving::trimmed) {
                ASSERT_NO_FATAL_FAILURE(fillTheTabsBeside());
                for (QWidget* close : tabCloseButtons()) {
                    const QString key = close->objectName().replace(
                        QStringLiteral("desktop-tab-close-"), QStringLiteral("desktop-tab-"));
                    if (key != tab) others.push_back(key);
                }
                ASSERT_EQ(others.size(), 5u);
                // Back in front for the change.
                click(waitShown(tab));
                pumpTurns(20);
            }
            QString shown;
            ASSERT_NO_FATAL_FAILURE(c.change(shown));
            ASSERT_EQ(c.shown(), shown);

            std::optional<FileAtWindowClose> atClose;
            switch (way) {
                case Leaving::trimmed:
                    // The tool becomes the tab used longest ago, and a seventh tool opens.
                    for (const QString& key : others) click(findShown(key));
                    ASSERT_NO_FATAL_FAILURE(openBeside(kFillers[5]));
                    ASSERT_TRUE(pumpUntil([&] { return findShown(tab) == nullptr; }))
                        << "nothing made room";
                    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
                    break;
                case Leaving::tabClose:
                    click(tabClose());
                    break;
                case Leaving::escape:
                    pressEscape(view);
                    break;
                case Leaving::windowClose:
                    atClose.emplace(view, stored);
                    view->close();
                    ASSERT_TRUE(pumpUntil([&] { return !view->isVisible(); }))
                        << "the window did not close";
                    break;
            }
            // The measuring editor asks whether to save the drawing to its folder as well; leaving
            // without that keeps only what its autosave wrote.
            if (way == Leaving::tabClose || way == Leaving::escape) {
                ASSERT_TRUE(pumpUntil([&] {
                    if (QWidget* discard = findShown(QStringLiteral("measure-leave-discard"))) {
                        click(discard);
                    }
                    return findShown(tab) == nullptr;
                })) << "the tool did not close; shown: "
                    << shownKeys();
                EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
            }
            if (atClose) {
                // What the ended program left is what the next start finds: the window comes
                // back for the next case, its tools leave, and the file is put back as it was.
                ASSERT_TRUE(atClose->taken());
                view->show();
                view->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(view, 30000));
                closeEveryToolDiscardingWork();
                ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
                settleFile(stored);
                QFile file(stored);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                file.write(atClose->bytes());
                file.close();
                atClose.reset();
            }
            closeEveryToolDiscardingWork();
            ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
            settleFile(stored);

            ASSERT_NO_FATAL_FAILURE(c.reopen());
            EXPECT_TRUE(pumpUntil([&] { return c.shown() == shown; }, 10000))
                << "shows " << c.shown().toStdString() << " for " << shown.toStdString();
            shoot(QString("last-change-%1-%2").arg(c.slug).arg(static_cast<int>(way)));
            closeEveryToolDiscardingWork();
            ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
        }
    }
}

// A tool whose work nothing would bring back, as the tab used longest ago when a seventh tool
// opens, asks first over the tool in front: "থাকুন" keeps every tab and opens nothing,
// "তবুও বন্ধ করুন" lets the tab go and opens the seventh tool.
TEST_F(LeavingWorkProgramTest, ATabWhoseWorkWouldBeLostAsksBeforeItMakesRoomForASeventhTool) {
    // Work nothing brings back: control points placed on a map being georeferenced (three, and
    // not saved), an outline drawn over the satellite map.
    struct AskedCase {
        const char* slug;
        const char* title;  // the tab's name in the question
        void (*putWorkIn)(QString& shown);
        // What shows the work while it is there, also while its tab is not in front (bringing
        // it to front would make it the tab used last).
        QString (*work)();
    };
    const AskedCase asked[] = {
        {"mouza-map-on-google-map", "গুগল ম্যাপে মৌজা ম্যাপ",
         [](QString& shown) {
             answerFileDialog(writeSheet(QStringLiteral("trim-sheet.png")));
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map-on-google-map")));
             QWidget* create = waitShown(QStringLiteral("georef-new-project"));
             ASSERT_NE(create, nullptr) << shownKeys();
             click(create);
             if (QWidget* device = waitShown(QStringLiteral("georef-source-device"), 5000)) {
                 click(device);
             }
             QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
             ASSERT_NE(pane, nullptr) << shownKeys();
             pumpTurns(20);
             const QString count = QStringLiteral("mouza-point-badge-count");
             for (const QPoint at : {QPoint(-120, -90), QPoint(120, -90), QPoint(100, 80)}) {
                 const QString was = labelText(count);
                 ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, pane->rect().center() + at));
                 ASSERT_TRUE(pumpUntil([&] { return labelText(count) != was; }));
             }
             shown = labelText(count);
             EXPECT_EQ(shown, QStringLiteral("৩"));
         },
         [] { return anyLabelText(QStringLiteral("mouza-point-badge-count")); }},
        {"google-map-measure", "গুগল ম্যাপে জমি পরিমাপ",
         [](QString& shown) {
             ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
             ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
             if (QWidget* dismiss = waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
                 click(dismiss);
             }
             QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
             ASSERT_NE(canvas, nullptr);
             click(waitShown(QStringLiteral("easy-tool-draw")));
             for (const QPoint at : {QPoint(-200, -100), QPoint(-50, -100), QPoint(-50, 50)}) {
                 ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, canvas->rect().center() + at));
             }
             pumpTurns(10);
             shown = labelText(QStringLiteral("easy-stats-chip-total"));
         },
         [] { return anyLabelText(QStringLiteral("easy-stats-chip-total")); }},
    };
    for (const AskedCase& c : asked) {
        SCOPED_TRACE(c.slug);
        QString shown;
        ASSERT_NO_FATAL_FAILURE(c.putWorkIn(shown));
        ASSERT_FALSE(shown.isEmpty());
        const QString tab = onlyTab();
        ASSERT_FALSE(tab.isEmpty());
        ASSERT_NO_FATAL_FAILURE(fillTheTabsBeside());

        // The seventh tool, opened from the tools page, asks first.
        ASSERT_NO_FATAL_FAILURE(openBeside(kFillers[5]));
        ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
        EXPECT_TRUE(comesOnTop(findShown(QStringLiteral("unsaved-work-text"))));
        const QString text = labelText(QStringLiteral("unsaved-work-text"));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("আবার খুললে এটি ফিরে আসবে না")))
            << text.toStdString();
        shoot(QString("trim-question-%1").arg(c.slug));
        QWidget* stay = waitShown(QStringLiteral("unsaved-work-stay"));
        ASSERT_NE(stay, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(stay, stay->rect().center()));
        ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
        pumpTurns(20);
        // "থাকুন": no tab went and none opened; the work is there as it was.
        EXPECT_EQ(tabCloseButtons().size(), 6u);
        ASSERT_NE(findShown(tab), nullptr) << "the tool's tab went";
        EXPECT_EQ(c.work(), shown);

        // Asked again with a calculator in front, as a drawing handed over by a second start
        // opens the simple workspace as the seventh tool: the question shows over that
        // calculator, and "তবুও বন্ধ করুন" lets the tab go and opens the workspace.
        QWidget* calculator = nullptr;
        for (QWidget* close : tabCloseButtons()) {
            const QString key = close->objectName().replace(QStringLiteral("desktop-tab-close-"),
                                                            QStringLiteral("desktop-tab-"));
            if (key != tab && !calculator) calculator = findShown(key);
        }
        ASSERT_NE(calculator, nullptr) << shownKeys();
        ASSERT_NO_FATAL_FAILURE(clickOnTop(calculator, calculator->rect().center()));
        pumpTurns(20);
        ASSERT_NO_FATAL_FAILURE(handIn(writeSquareDxf()));
        QWidget* easy = waitShown(QStringLiteral("dxf-open-measure-primer-easy"));
        ASSERT_NE(easy, nullptr) << shownKeys();
        ASSERT_TRUE(waitRested(easy));
        ASSERT_NO_FATAL_FAILURE(clickOnTop(easy, easy->rect().center()));
        ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
        EXPECT_TRUE(comesOnTop(findShown(QStringLiteral("unsaved-work-text"))))
            << "the question is painted under the tool in front";
        shoot(QString("trim-question-over-tool-%1").arg(c.slug));
        QWidget* leave = waitShown(QStringLiteral("unsaved-work-leave"));
        ASSERT_NE(leave, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickOnTop(leave, leave->rect().center()));
        EXPECT_TRUE(pumpUntil([&] { return findShown(tab) == nullptr; }));
        EXPECT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
        EXPECT_TRUE(pumpUntil([&] { return tabCloseButtons().size() == 6u; }));
        closeEveryTool();
    }
}

// How many questions about leaving work are open.
int leaveQuestions() {
    int open = 0;
    for (QWidget* w :
         programView()->findChildren<QWidget*>(QStringLiteral("unsaved-work-dialog"))) {
        if (w->isVisible()) ++open;
    }
    return open;
}

TEST_F(LeavingWorkProgramTest, TheProgramsCloseAsksOnceForEveryToolWhoseWorkWouldBeLost) {
    // Two tools with work nothing brings back: an outline over the satellite map and a control
    // point on a map being georeferenced (the one in front).
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
    }
    QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    for (QPoint corner : {QPoint(-200, -100), QPoint(-50, -100), QPoint(-50, 50)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, canvas->rect().center() + corner));
    }
    click(waitShown(QStringLiteral("desktop-tab-home")));
    click(waitShown(QStringLiteral("dock-tools")));
    click(waitShown(QStringLiteral("tools-card-mouza-map-on-google-map")));
    answerFileDialog(writeSheet(QStringLiteral("close-sheet.png")));
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-new-project")));
    if (waitShown(QStringLiteral("georef-source-device"), 5000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("georef-source-device")));
    }
    QWidget* pane = waitShown(QStringLiteral("mouza-image-pane"), 60000);
    ASSERT_NE(pane, nullptr) << shownKeys();
    pumpTurns(20);
    const QString badge = QStringLiteral("mouza-point-badge-title");
    const QString empty = labelText(badge);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(pane, pane->rect().center() + QPoint(100, 60)));
    ASSERT_TRUE(pumpUntil([&] { return labelText(badge) != empty; }));

    // One question for both; "থাকুন" keeps the window and both tools.
    EXPECT_FALSE(view->close());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    pumpTurns(30);
    EXPECT_EQ(leaveQuestions(), 1);
    EXPECT_FALSE(view->close()) << "a second close while the question is open";
    pumpTurns(30);
    EXPECT_EQ(leaveQuestions(), 1);
    shoot(QStringLiteral("program-close-question"));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    EXPECT_TRUE(view->isVisible());
    int tabs = 0;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) ++tabs;
    }
    EXPECT_EQ(tabs, 2);
}

// The program's close over work in a tool behind another: the question is painted over the tool
// in front, and its buttons answer there.
TEST_F(LeavingWorkProgramTest, TheProgramsCloseAsksOverTheToolInFront) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("google-map-measure")));
    ASSERT_NE(waitShown(QStringLiteral("easy-screen")), nullptr) << shownKeys();
    if (waitShown(QStringLiteral("easy-first-use-dismiss"), 3000)) {
        ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-first-use-dismiss")));
    }
    QWidget* canvas = waitShown(QStringLiteral("easy-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NO_FATAL_FAILURE(tapKey(QStringLiteral("easy-tool-draw")));
    for (QPoint corner : {QPoint(-200, -100), QPoint(-50, -100), QPoint(-50, 50)}) {
        ASSERT_NO_FATAL_FAILURE(clickOnTop(canvas, canvas->rect().center() + corner));
    }
    ASSERT_NO_FATAL_FAILURE(openBeside("tetrawise"));
    ASSERT_NE(waitShown(QStringLiteral("tetrawise")), nullptr) << shownKeys();
    pumpTurns(20);

    EXPECT_FALSE(view->close());
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr) << shownKeys();
    EXPECT_TRUE(comesOnTop(findShown(QStringLiteral("unsaved-work-text"))))
        << "the question is painted under the tool";
    shoot(QStringLiteral("program-close-over-tool"));
    QWidget* stay = findShown(QStringLiteral("unsaved-work-stay"));
    ASSERT_NE(stay, nullptr);
    ASSERT_NO_FATAL_FAILURE(clickOnTop(stay, stay->rect().center()));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    EXPECT_TRUE(view->isVisible());
    EXPECT_NE(findShown(QStringLiteral("tetrawise")), nullptr);
    EXPECT_EQ(tabCloseButtons().size(), 2u);
}

}  // namespace
}  // namespace quillmark::program_test
