// The main roads of the land measurement tool, Tetrawise, the inheritance calculator, the khatian
// analysis and the memo book through the assembled program, each opened from the catalogue and
// driven with real mouse and key events to its printed or saved PDF, which outside readers then
// judge.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "tests/app/program_fixture.h"
#include "tests/app/program_painted_text.h"
#include "tests/support/outside_tools.h"
#include "tests/support/print_dialog_watch.h"
#include "tests/support/tool_run.h"

namespace quillmark::program_test {
namespace {

using quillmark::testing::missingTool;
using quillmark::testing::PrintDialogWatch;
using quillmark::testing::runTool;
using quillmark::testing::ToolRun;

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

QWidget* findShownOfClass(const char* className) {
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), className) == 0) return w;
    }
    return nullptr;
}

QStringList shownKeysStartingWith(const QString& prefix) {
    QStringList keys;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(prefix)) keys << w->objectName();
    }
    return keys;
}

class ProgramRoadTest : public ProgramTest {
  protected:
    void TearDown() override {
        Program::instance().callNative("quillmark/windows", "printTestMode",
                                       EncodableValue(EncodableMap{{"mode", std::string("off")}}));
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
    QTemporaryDir dir;
};

QString shownText(const QString& key) {
    QWidget* w = findShown(key);
    return w ? w->property("text").toString() : QString();
}

// Sends the next print job to `output` instead of a printer.
void printTo(const QString& output) {
    const auto answer = Program::instance().callNative(
        "quillmark/windows", "printTestMode",
        EncodableValue(
            EncodableMap{{"mode", std::string("skip")}, {"output", output.toStdString()}}));
    ASSERT_TRUE(answer.has_value());
}

bool fileWritten(const QString& path) {
    return pumpUntil([&] { return QFile::exists(path) && QFile(path).size() > 0; }, 60000);
}

// The reader's verdict on a written PDF: qpdf finds no damage.
void expectSoundPdf(const QString& path) {
    const ToolRun check = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString();
}

int pdfPages(const QString& path) {
    const ToolRun info = runTool(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.out.split('\n')) {
        if (line.startsWith(QStringLiteral("Pages:"))) return line.mid(6).trimmed().toInt();
    }
    return -1;
}

// The share of non-white pixels of page `page` rendered small by pdftoppm.
double inkShare(const QString& path, int page) {
    QTemporaryDir out;
    const QString stem = out.filePath(QStringLiteral("page"));
    const ToolRun render =
        runTool(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                 QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                 QString::number(page), QStringLiteral("-singlefile"), path, stem});
    if (render.exitCode != 0) return -1;
    const QImage image(stem + QStringLiteral(".png"));
    if (image.isNull()) return -1;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200) ++inked;
        }
    }
    return static_cast<double>(inked) / (image.width() * image.height());
}

// Files under the home folder's Downloads, by path.
QString downloadsFolder() {
    return Program::instance().home() + QStringLiteral("/Downloads");
}

QStringList downloadedFiles() {
    return filesUnder(downloadsFolder());
}

// The PDF saved into Downloads since `before`, once it holds bytes, or "" after a minute.
QString awaitNewPdf(const QStringList& before) {
    QString saved;
    pumpUntil(
        [&] {
            const QString file =
                newFileEndingWith(downloadsFolder(), before, QStringLiteral(".pdf"));
            if (!file.isEmpty() && QFile(file).size() > 0) saved = file;
            return !saved.isEmpty();
        },
        60000);
    return saved;
}

QString pdfText(const QString& path) {
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-layout"), path, QStringLiteral("-")})
        .out;
}

struct PdfWord {
    int page = 0;
    QRectF box;
    QString text;
};

// Every word of the file with its box in points, as poppler lays the pages out.
std::vector<PdfWord> pdfWords(const QString& path) {
    const QString html =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")})
            .out;
    std::vector<PdfWord> words;
    int page = 0;
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" "
                       "yMax=\"([^\"]+)\">([^<]*)</word>"));
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        words.push_back({page,
                         QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                         m.captured(5)});
    }
    return words;
}

// No two words of one line are drawn over each other or closer than `minGap` points, so that
// each reads as a word of its own.
void expectWordsApart(const QString& path, double minGap) {
    const std::vector<PdfWord> words = pdfWords(path);
    ASSERT_FALSE(words.empty());
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            if (a.page != b.page || std::abs(a.box.top() - b.box.top()) > 1) continue;
            const double gap =
                std::max(a.box.left(), b.box.left()) - std::min(a.box.right(), b.box.right());
            EXPECT_GE(gap, minGap) << a.text.toStdString() << " against " << b.text.toStdString();
        }
    }
}

// As `expectWordsApart`, and no word runs into the side margins (`margin` points on a 595-point
// A4 page).
void expectWordsApartWithinMargins(const QString& path, double margin) {
    ASSERT_NO_FATAL_FAILURE(expectWordsApart(path, 1.0));
    for (const PdfWord& w : pdfWords(path)) {
        EXPECT_GE(w.box.left(), margin - 0.5) << w.text.toStdString();
        EXPECT_LE(w.box.right(), 595 - margin + 0.5) << w.text.toStdString();
    }
}

TEST_F(ProgramRoadTest, LandMeasurementSidesAndADiagonalReachThePrintedReport) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdftotext", "pdfimages", "pdftoppm"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    QWidget* canvas = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (canvas = findShownOfClass("quillmark::landmeasure::LandCanvas")) != nullptr;
    }));
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 200 && canvas->height() > 200; }));
    if (QWidget* ok = findShown(QStringLiteral("lm-guide-ok"))) click(ok);

    // The line under the step chips: a third while drawing.
    QWidget* progress = waitShown(QStringLiteral("lm-steps-progress"));
    ASSERT_NE(progress, nullptr);
    auto inked = [progress](double at) {
        const QImage shot = progress->grab().toImage();
        const int x = std::clamp(static_cast<int>(at * shot.width()), 0, shot.width() - 1);
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            if (c.blue() > 180 && c.red() < 140) return true;  // the indigo #4F46E5
        }
        return false;
    };
    EXPECT_TRUE(inked(0.1));
    EXPECT_FALSE(inked(0.6));

    // Four corners, a rectangle of sides 100 and 80 feet with its diagonal.
    const QRect r = canvas->rect();
    for (const QPoint& at : {r.center() + QPoint(-90, -60), r.center() + QPoint(90, -60),
                             r.center() + QPoint(90, 60), r.center() + QPoint(-90, 60)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("lm-finish")));
    ASSERT_NE(waitShown(QStringLiteral("lm-panel-input")), nullptr);
    EXPECT_TRUE(inked(0.6));
    EXPECT_FALSE(inked(0.9));
    click(waitShown(QStringLiteral("lm-method-diagonal")));
    click(waitShown(QStringLiteral("lm-entry-pattern")));
    const char* sides[] = {"100", "80", "100", "80"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QStringLiteral("lm-field-side_%1").arg(i), QString::fromLatin1(sides[i])));
    }
    QStringList diagonals;
    for (const QString& key : shownKeysStartingWith(QStringLiteral("lm-field-diag"))) {
        if (!key.startsWith(QStringLiteral("lm-field-label")) && !diagonals.contains(key))
            diagonals << key;
    }
    ASSERT_EQ(diagonals.size(), 1) << diagonals.join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(typeInto(diagonals.first(), QStringLiteral("128.0625")));
    click(waitShown(QStringLiteral("lm-calculate")));
    ASSERT_NE(waitShown(QStringLiteral("lm-panel-result")), nullptr)
        << shownText(QStringLiteral("lm-error-message")).toStdString();
    // 100 × 80 = 8,000 square feet.
    EXPECT_TRUE(shownText(QStringLiteral("lm-total-sqft")).contains(QStringLiteral("৮,০০০")) ||
                shownText(QStringLiteral("lm-total-sqft")).contains(QStringLiteral("৮০০০")))
        << shownText(QStringLiteral("lm-total-sqft")).toStdString();
    EXPECT_TRUE(inked(0.95));

    // The report to the PDF printer.
    const QString printed = dir.filePath(QStringLiteral("land-report.pdf"));
    ASSERT_NO_FATAL_FAILURE(printTo(printed));
    click(waitShown(QStringLiteral("lm-print")));
    click(waitShown(QStringLiteral("lm-report-print")));
    ASSERT_TRUE(fileWritten(printed)) << "nothing reached the PDF printer";
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(printed));
    // The report is two A4 pages of pictures (its Bengali is drawn, not set as text): no text
    // layer, two page breaks, and ink on the first page.
    EXPECT_EQ(pdfPages(printed), 2);
    EXPECT_EQ(pdfText(printed), QStringLiteral("\f\f"));
    const ToolRun images = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), printed});
    EXPECT_EQ(images.exitCode, 0) << images.out.toStdString();
    EXPECT_NE(images.out.indexOf(QStringLiteral("jpeg")), -1) << images.out.toStdString();
    EXPECT_GT(inkShare(printed, 1), 0.01);
}

// The boxes of the corner letters painted on the land canvas, figure only: each letter sits on a
// white disc ringed in neutral grey, the only neutral grey the figure uses, so the ring's pixels
// gathered into blobs give one box per letter.
QList<QRect> cornerLetterBoxes(QWidget* canvas) {
    QImage figure(canvas->size(), QImage::Format_RGB32);
    figure.fill(Qt::white);
    canvas->render(&figure, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const auto ring = [&](int x, int y) {
        const QColor c = figure.pixelColor(x, y);
        return std::abs(c.red() - c.green()) <= 3 && std::abs(c.green() - c.blue()) <= 3 &&
               c.red() >= 150 && c.red() <= 215;
    };
    QList<QRect> boxes;
    std::vector<char> seen(static_cast<std::size_t>(figure.width() * figure.height()), 0);
    for (int y = 0; y < figure.height(); ++y) {
        for (int x = 0; x < figure.width(); ++x) {
            if (seen[static_cast<std::size_t>(y * figure.width() + x)] || !ring(x, y)) continue;
            QRect box(x, y, 1, 1);
            int count = 0;
            std::vector<QPoint> todo = {QPoint(x, y)};
            seen[static_cast<std::size_t>(y * figure.width() + x)] = 1;
            while (!todo.empty()) {
                const QPoint p = todo.back();
                todo.pop_back();
                ++count;
                box |= QRect(p, QSize(1, 1));
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const QPoint q = p + QPoint(dx, dy);
                        if (!figure.rect().contains(q)) continue;
                        char& mark = seen[static_cast<std::size_t>(q.y() * figure.width() + q.x())];
                        if (mark || !ring(q.x(), q.y())) continue;
                        mark = 1;
                        todo.push_back(q);
                    }
                }
            }
            if (count >= 20) boxes << box;
        }
    }
    return boxes;
}

// Corners set close above the zoom bar and beside it, at two window sizes: in the step that sets
// the corners and in the measuring step, no corner's letter is painted under the bar.
// The drawing step's hint and card title follow the corners placed with real clicks: they ask for
// corners only while fewer than three stand, and name the next step once the plot can be
// measured, for a triangle and for plots of more corners alike.
// The land report printed to a PDF file through the system's print dialog: the file is written,
// and the print service's reply is not read, so nothing is told of the file (no save notice).
TEST_F(ProgramRoadTest, LandMeasurementReportPrintedToAFileTellsNothingOfIt) {
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) {
        GTEST_SKIP() << "a printer of the system's is offered first, as chosen there";
    }
    // From an empty drawing: the work an earlier case left is not brought back.
    QDir(appDataFolder() + QStringLiteral("/landmeasurement")).removeRecursively();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    QWidget* canvas = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (canvas = findShownOfClass("quillmark::landmeasure::LandCanvas")) != nullptr;
    }));
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 200 && canvas->height() > 200; }));
    if (QWidget* ok = findShown(QStringLiteral("lm-guide-ok"))) click(ok);
    const QRect r = canvas->rect();
    for (const QPoint& at : {r.center() + QPoint(-90, -60), r.center() + QPoint(90, -60),
                             r.center() + QPoint(90, 60), r.center() + QPoint(-90, 60)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("lm-finish")));
    ASSERT_NE(waitShown(QStringLiteral("lm-panel-input")), nullptr);
    click(waitShown(QStringLiteral("lm-method-diagonal")));
    click(waitShown(QStringLiteral("lm-entry-pattern")));
    const char* sides[] = {"100", "80", "100", "80"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_NO_FATAL_FAILURE(
            typeInto(QStringLiteral("lm-field-side_%1").arg(i), QString::fromLatin1(sides[i])));
    }
    for (const QString& key : shownKeysStartingWith(QStringLiteral("lm-field-diag"))) {
        if (key.startsWith(QStringLiteral("lm-field-label"))) continue;
        ASSERT_NO_FATAL_FAILURE(typeInto(key, QStringLiteral("128.0625")));
        break;
    }
    click(waitShown(QStringLiteral("lm-calculate")));
    ASSERT_NE(waitShown(QStringLiteral("lm-panel-result")), nullptr);

    // The system's print dialog, accepted with the PDF file it offers.
    const auto answer =
        Program::instance().callNative("quillmark/windows", "printTestMode",
                                       EncodableValue(EncodableMap{{"mode", std::string("off")}}));
    ASSERT_TRUE(answer.has_value());
    PrintDialogWatch watch;
    click(waitShown(QStringLiteral("lm-print")));
    click(waitShown(QStringLiteral("lm-report-print")));
    ASSERT_TRUE(pumpUntil([&] { return !watch.offered().isEmpty(); }, 30000)) << "no print dialog";
    watch.stop();
    const QString offered = watch.offered();
    ASSERT_FALSE(offered.isEmpty());
    ASSERT_TRUE(fileWritten(offered)) << offered.toStdString();
    // The report's work ends under the busy veil, after the print's reply.
    ASSERT_TRUE(pumpUntil([] {
        QWidget* busy = findKeyed(QStringLiteral("lm-busy"));
        return busy == nullptr || !busy->isVisible();
    }));
    pumpTurns(20);
    shoot(QStringLiteral("land-report-printed-to-file"));
    EXPECT_EQ(findShown(QStringLiteral("save-feedback")), nullptr) << "the print told of its file";
    QFile::remove(offered);
}

// Opens the land measurement tool on a cleared drawing; gives its canvas.
void openClearedLandDrawing(QWidget*& canvas) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("land-measurement")));
    canvas = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (canvas = findShownOfClass("quillmark::landmeasure::LandCanvas")) != nullptr;
    }));
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 200 && canvas->height() > 200; }));
    if (QWidget* ok = findShown(QStringLiteral("lm-guide-ok"))) click(ok);
    pumpTurns(6);
    // The tool comes back with the last plot, measured or not: back to its corners, and those
    // cleared.
    if (QWidget* back = findShown(QStringLiteral("lm-back-inputs"))) click(back);
    if (QWidget* edit = waitShown(QStringLiteral("lm-edit-shape"), 2000)) click(edit);
    if (QWidget* clear = waitShown(QStringLiteral("lm-clear")); clear && clear->isEnabled())
        click(clear);
}

// Opens the land measurement tool on a cleared drawing and taps `corners` on its canvas, each
// relative to the zoom bar: x as a share of its width from its left end, y in pixels above its
// top (negative) or as a share of the canvas height from the top. Gives the canvas and the bar.
void tapLandCornersAroundTheZoomBar(const std::vector<QPointF>& corners, QWidget*& canvas,
                                    QWidget*& bar) {
    ASSERT_NO_FATAL_FAILURE(openClearedLandDrawing(canvas));
    pumpTurns(6);
    bar = waitShown(QStringLiteral("lm-zoom-toolbar"));
    ASSERT_NE(bar, nullptr);
    const QRect barBox = bar->geometry();
    for (const QPointF& c : corners) {
        const double x = barBox.left() + c.x() * barBox.width();
        const double y = c.y() < 0 ? barBox.top() + c.y() : c.y() * canvas->height();
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, QPoint(qRound(x), qRound(y)));
        pumpTurns(4);
    }
}

TEST_F(ProgramRoadTest, LandMeasurementDrawingHintFollowsTheCornersPlaced) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openClearedLandDrawing(canvas));
    ASSERT_NE(waitShown(QStringLiteral("lm-panel-drawing")), nullptr);
    const auto hint = [] { return shownText(QStringLiteral("lm-drawing-hint")); };
    const auto title = [] { return shownText(QStringLiteral("lm-drawing-title")); };
    EXPECT_TRUE(pumpUntil([&] { return hint() == QStringLiteral("কমপক্ষে ৩টি কোণা বসান।"); }))
        << hint().toStdString();
    EXPECT_EQ(title(), QStringLiteral("প্রথমে জমি আঁকুন"));
    shoot(QStringLiteral("lm-drawing-empty"));

    struct Step {
        QPoint offset;
        const char* hint;
        const char* title;
    };
    const Step steps[] = {
        {{-120, -70}, "আরও ২টি কোণা বসান।", "প্রথমে জমি আঁকুন"},
        {{110, -80}, "আরও ১টি কোণা বসান।", "প্রথমে জমি আঁকুন"},
        {{130, 70},
         "৩টি কোণা বসানো হয়েছে — আরও বসাতে পারেন, নয়তো 'পরিমাপ ধাপে যান' চাপুন।",
         "জমি আঁকা হয়েছে"},
        {{-100, 80},
         "৪টি কোণা বসানো হয়েছে — আরও বসাতে পারেন, নয়তো 'পরিমাপ ধাপে যান' চাপুন।",
         "জমি আঁকা হয়েছে"},
        {{-150, 5},
         "৫টি কোণা বসানো হয়েছে — আরও বসাতে পারেন, নয়তো 'পরিমাপ ধাপে যান' চাপুন।",
         "জমি আঁকা হয়েছে"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.hint);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier,
                          canvas->rect().center() + step.offset);
        EXPECT_TRUE(pumpUntil([&] { return hint() == QString::fromUtf8(step.hint); }, 5000))
            << hint().toStdString();
        EXPECT_EQ(title(), QString::fromUtf8(step.title));
        EXPECT_EQ(findShown(QStringLiteral("lm-finish"))->isEnabled(),
                  QString::fromUtf8(step.title) != QStringLiteral("প্রথমে জমি আঁকুন"));
    }
    shoot(QStringLiteral("lm-drawing-five-corners"));
}

TEST_F(ProgramRoadTest, LandMeasurementCornerLettersStayClearOfTheZoomBar) {
    struct Plot {
        const char* name;
        // Corners relative to the zoom bar: x as a share of its width from its left end, y in
        // pixels above its top (negative) or as a share of the canvas height from the top.
        std::vector<QPointF> corners;
    };
    const std::vector<Plot> plots = {
        {"bottom corners just above the bar", {{0.15, 0.3}, {0.85, 0.3}, {0.85, -16}, {0.15, -16}}},
        {"a corner above the bar's middle", {{0.2, 0.35}, {0.8, 0.35}, {0.5, -12}}},
        {"a corner at each end of the bar", {{0.0, 0.25}, {0.6, 0.2}, {1.02, -14}, {-0.02, -20}}},
    };
    const QSize before = programView()->size();
    for (const QSize window : {QSize(1280, 800), QSize(1000, 620)}) {
        programView()->resize(window);
        pumpTurns(10);
        for (const Plot& plot : plots) {
            SCOPED_TRACE(QStringLiteral("%1 × %2, %3")
                             .arg(window.width())
                             .arg(window.height())
                             .arg(QString::fromUtf8(plot.name))
                             .toStdString());
            QWidget* canvas = nullptr;
            QWidget* bar = nullptr;
            ASSERT_NO_FATAL_FAILURE(tapLandCornersAroundTheZoomBar(plot.corners, canvas, bar));
            const auto expectClear = [&](const char* step) {
                pumpTurns(10);
                const QRect barNow = bar->geometry();
                const QList<QRect> letters = cornerLetterBoxes(canvas);
                if (!qEnvironmentVariableIsEmpty("QM_SHOT_DIR")) {
                    canvas->grab().save(QStringLiteral("%1/lm-%2x%3-%4-%5.png")
                                            .arg(qEnvironmentVariable("QM_SHOT_DIR"))
                                            .arg(window.width())
                                            .arg(window.height())
                                            .arg(&plot - plots.data())
                                            .arg(QString::fromLatin1(step)));
                }
                EXPECT_EQ(letters.size(), static_cast<int>(plot.corners.size())) << step;
                for (const QRect& letter : letters) {
                    EXPECT_FALSE(letter.intersects(barNow))
                        << step << ": a letter at " << letter.x() << "," << letter.y() << " "
                        << letter.width() << "×" << letter.height() << " meets the bar at "
                        << barNow.x() << "," << barNow.y() << " " << barNow.width() << "×"
                        << barNow.height();
                    EXPECT_TRUE(canvas->rect().contains(letter)) << step;
                }
            };
            expectClear("corners");
            click(waitShown(QStringLiteral("lm-finish")));
            ASSERT_NE(waitShown(QStringLiteral("lm-panel-input")), nullptr);
            expectClear("measuring");
            closeEveryTool();
        }
    }
    programView()->resize(before);
    pumpTurns(10);
}

// A plot drawn with its bottom side just above the zoom bar, its four sides typed in the input
// step: every side's length caption is painted whole on the canvas and none lies under the bar
// (the bottom side's is drawn inside the plot), in a large and a small window.
TEST_F(ProgramRoadTest, LandMeasurementSideLengthsStayClearOfTheZoomBar) {
    const QSize before = programView()->size();
    for (const QSize window : {QSize(1280, 800), QSize(1000, 620)}) {
        SCOPED_TRACE(
            QStringLiteral("%1 × %2").arg(window.width()).arg(window.height()).toStdString());
        programView()->resize(window);
        pumpTurns(10);
        QWidget* canvas = nullptr;
        QWidget* bar = nullptr;
        ASSERT_NO_FATAL_FAILURE(tapLandCornersAroundTheZoomBar(
            {QPointF(0.2, 0.3), QPointF(0.8, 0.3), QPointF(0.8, -14), QPointF(0.2, -14)}, canvas,
            bar));
        click(waitShown(QStringLiteral("lm-finish")));
        ASSERT_NE(waitShown(QStringLiteral("lm-panel-input")), nullptr);
        if (QWidget* diagonal = waitShown(QStringLiteral("lm-method-diagonal"), 2000))
            click(diagonal);
        for (const char* side : {"side_0", "side_1", "side_2", "side_3"}) {
            ASSERT_NO_FATAL_FAILURE(
                typeInto(QStringLiteral("lm-field-") + QString::fromLatin1(side), "50"));
        }
        pumpTurns(10);
        if (!qEnvironmentVariableIsEmpty("QM_SHOT_DIR")) {
            canvas->grab().save(QStringLiteral("%1/lm-side-lengths-%2x%3.png")
                                    .arg(qEnvironmentVariable("QM_SHOT_DIR"))
                                    .arg(window.width())
                                    .arg(window.height()));
        }
        const QRect barNow = bar->geometry();
        int captions = 0;
        for (const PaintedText& text : paintedTexts(canvas, QWidget::RenderFlags())) {
            // "C=" and its Bengali digits are painted as two runs, one per script.
            if (text.text != QStringLiteral("৫০.০০")) continue;
            ++captions;
            const QRectF box = text.box.boundingRect();
            EXPECT_FALSE(box.intersects(QRectF(barNow)))
                << text.text.toStdString() << " at " << box.x() << "," << box.y() << " "
                << box.width() << "×" << box.height() << " lies under the bar at " << barNow.x()
                << "," << barNow.y();
            EXPECT_TRUE(QRectF(canvas->rect()).contains(box)) << text.text.toStdString();
        }
        EXPECT_EQ(captions, 4);
        closeEveryTool();
    }
    programView()->resize(before);
    pumpTurns(10);
}

// Clicks segment `index` of the segmented choice keyed `key` (its segments share the width).
void chooseSegment(const QString& key, int index, int segments) {
    QWidget* choice = waitShown(key);
    ASSERT_NE(choice, nullptr) << key.toStdString();
    const QPoint at(static_cast<int>((index + 0.5) * choice->width() / segments),
                    choice->height() / 2);
    QTest::mouseClick(choice, Qt::LeftButton, Qt::NoModifier, at);
    pumpTurns(4);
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

// How many pixels of the picture are within a small distance of `colour` and fully opaque
// enough to be seen.
int pixelsNear(const QImage& image, const QColor& colour) {
    int count = 0;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            const QColor c = argb.pixelColor(x, y);
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 24 &&
                std::abs(c.green() - colour.green()) < 24 &&
                std::abs(c.blue() - colour.blue()) < 24) {
                ++count;
            }
        }
    }
    return count;
}

// The step card keyed `card` shows the font's glyph `name` at 19 px in `colour`, left of its
// title.
void expectStepIcon(const QString& card, const char* name, const QColor& colour) {
    SCOPED_TRACE(card.toStdString());
    auto* icon = qobject_cast<QLabel*>(waitShown(card + QStringLiteral("-icon")));
    ASSERT_NE(icon, nullptr);
    QWidget* title = waitShown(card + QStringLiteral("-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(icon->property("iconName").toString(), QString::fromLatin1(name));
    EXPECT_EQ(icon->size(), QSize(19, 19));
    EXPECT_LT(icon->mapTo(programView(), QPoint(icon->width(), 0)).x(),
              title->mapTo(programView(), QPoint(0, 0)).x());
    // The glyph itself, not the mark drawn where the font lacks it.
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Material Icons")));
    EXPECT_GT(pixelsNear(icon->grab().toImage(), colour), 20);
}

TEST_F(ProgramRoadTest, TetrawiseFourSidesADiagonalAndThreeOwnersWithARoadReachThePrinter) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdftotext", "pdftoppm", "pdffonts"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tw-sides-card")), nullptr);
    // Each step's card carries its icon beside its title, the advice its light bulb and the
    // inheritance tiles their calculators' icons, each painted in its own colour.
    const QColor blue(0x25, 0x63, 0xEB);
    ASSERT_NO_FATAL_FAILURE(expectStepIcon(QStringLiteral("tw-sides-card"), "edit", blue));

    // The advice box's bulb: blue strokes on the light blue box.
    QWidget* notice = waitShown(QStringLiteral("tw-sides-notice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_GT(pixelsNear(notice->grab().toImage(), blue), 20);

    for (const auto& [key, colour] :
         {std::pair{"tw-inheritance-muslim", QColor(0x05, 0x96, 0x69)},
          std::pair{"tw-inheritance-hindu", QColor(0xEA, 0x58, 0x0C)}}) {
        SCOPED_TRACE(key);
        auto* tile = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(tile, nullptr);
        ASSERT_FALSE(tile->icon().isNull());
        EXPECT_EQ(tile->iconSize(), QSize(16, 16));
        EXPECT_GT(pixelsNear(tile->icon().pixmap(16, 16).toImage(), colour), 10);
        EXPECT_EQ(tile->font().pixelSize(), 13);
    }

    // A rectangle of 120 by 90 feet: its diagonal is 150 feet.
    for (const auto& [side, length] : {std::pair{"N", "120"}, std::pair{"S", "120"},
                                       std::pair{"E", "90"}, std::pair{"W", "90"}}) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-input-") + QString::fromLatin1(side),
                                         QString::fromLatin1(length)));
    }
    click(waitShown(QStringLiteral("tw-next-method")));
    ASSERT_NO_FATAL_FAILURE(expectStepIcon(QStringLiteral("tw-method-card"), "explore", blue));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-input-diag"), QStringLiteral("150")));
    click(waitShown(QStringLiteral("tw-next-area")));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectStepIcon(QStringLiteral("tw-area-card"), "check_circle", blue));
    // The canvas card's map, the hint bar's pencil and the method note's check (green for the
    // measured diagonal), each a glyph painted in its colour.
    for (const auto& [key, name, colour] :
         {std::tuple{"tw-canvas-title-icon", "map", QColor(0x0F, 0x1B, 0x2D)},
          std::tuple{"tw-hint-icon", "edit", QColor(0x1E, 0x3A, 0x8A)},
          std::tuple{"tw-area-note-icon", "check_circle", QColor(0x04, 0x78, 0x57)}}) {
        SCOPED_TRACE(key);
        auto* icon = qobject_cast<QLabel*>(findKeyed(QString::fromLatin1(key)));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("iconName").toString(), QString::fromLatin1(name));
        EXPECT_GT(pixelsNear(icon->grab().toImage(), colour), 15);
    }
    // The buttons carry their icons: the fit button, the correction, the report and the
    // division.
    auto* fit = qobject_cast<QAbstractButton*>(findKeyed(QStringLiteral("tw-fit")));
    ASSERT_NE(fit, nullptr);
    EXPECT_FALSE(fit->icon().isNull());
    for (const char* key : {"tw-area-fix", "tw-area-report", "tw-area-divide"}) {
        QWidget* button = findKeyed(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->property("icon").value<QIcon>().isNull()) << key;
    }
    // The step bar: a round 22 px badge before each label, a check in the badges of the done
    // steps, the number in the others; the status line's icon follows the step.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        auto* badge =
            qobject_cast<QLabel*>(findKeyed(QStringLiteral("tw-step-chip-%1-badge").arg(step)));
        auto* name =
            qobject_cast<QLabel*>(findKeyed(QStringLiteral("tw-step-chip-%1-label").arg(step)));
        ASSERT_NE(badge, nullptr);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(badge->size(), QSize(22, 22));
        EXPECT_EQ(name->font().pixelSize(), 13);
        EXPECT_LT(badge->mapToGlobal(QPoint(badge->width(), 0)).x(),
                  name->mapToGlobal(QPoint()).x());
        const bool done = step <= 2;
        EXPECT_EQ(!badge->pixmap().isNull(), done);
        EXPECT_EQ(badge->text().isEmpty(), done) << badge->text().toStdString();
    }
    EXPECT_EQ(findKeyed(QStringLiteral("tw-flow-status-icon"))->property("iconName").toString(),
              QStringLiteral("area_chart"));
    // The page menu: eight entries of 48 px, each with its 19 px icon.
    bool menuSeen = false;
    QTimer::singleShot(0, [&menuSeen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        menuSeen = true;
        const QList<QAction*> actions = menu->actions();
        EXPECT_EQ(actions.size(), 8);
        for (QAction* action : actions) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
            EXPECT_GE(menu->actionGeometry(action).height(), 48) << action->text().toStdString();
            // The whole label fits beside its icon.
            EXPECT_GE(menu->actionGeometry(action).width(),
                      QFontMetrics(menu->font()).horizontalAdvance(action->text()) + 19 + 10)
                << action->text().toStdString();
        }
        EXPECT_EQ(menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu), 19);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            menu->grab().save(dir + "/tetrawise-page-menu.png");
        }
        menu->close();
    });
    click(waitShown(QStringLiteral("tw-menu")));
    EXPECT_TRUE(menuSeen);
    shoot("tetrawise-area-step");
    // The settings chip: the icon font's gear before "সেটিংস", in the chip's purple.
    {
        auto* chip = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("tw-view-settings")));
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->text(), QString::fromUtf8("সেটিংস"));
        EXPECT_EQ(chip->property("iconName").toString(), QStringLiteral("settings"));
        ASSERT_FALSE(chip->icon().isNull());
        const QImage gear = chip->icon().pixmap(18, 18).toImage();
        EXPECT_GT(pixelsNear(gear, QColor(0x7E, 0x22, 0xCE)), 15);
        // The gear stands left of the text: purple ink within the padding and the icon's box.
        const QImage painted = chip->grab().toImage();
        EXPECT_GT(
            pixelsNear(painted.copy(0, 0, 12 + 18 + 2, painted.height()), QColor(0x7E, 0x22, 0xCE)),
            15);
        if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
            painted.save(dir + "/tetrawise-settings-chip.png");
        }
    }
    // The settings dialog: its gear beside the title, and its save, export and reload buttons
    // with their icons.
    click(waitShown(QStringLiteral("tw-view-settings")));
    {
        auto* icon = qobject_cast<QLabel*>(waitShown(QStringLiteral("tw-settings-title-icon")));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("settings"));
        EXPECT_GT(pixelsNear(icon->grab().toImage(), blue), 15);
        for (const char* key : {"tw-settings-save", "tw-settings-export", "tw-settings-reload"}) {
            QWidget* button = waitShown(QString::fromLatin1(key));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_FALSE(button->property("icon").value<QIcon>().isNull()) << key;
        }
        waitRested(icon);
        // The dialog stands 420 wide (the window is wider than that and the edges' 14 on each
        // side) and never scrolls sideways.
        QWidget* dialog = findKeyed(QStringLiteral("tw-settings-dialog"));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->width(), 420);
        for (auto* area : dialog->findChildren<QAbstractScrollArea*>()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        }
        // White under the content (in its left margin), as the dialog's frame is.
        const QImage picture = dialog->grab().toImage();
        EXPECT_EQ(picture.pixelColor(8, picture.height() / 2).name(), QStringLiteral("#ffffff"));
        shoot("tetrawise-settings");
        click(waitShown(QStringLiteral("tw-settings-close")));
        ASSERT_TRUE(pumpUntil([] { return !findKeyed(QStringLiteral("tw-settings-title")); }));
    }
    click(waitShown(QStringLiteral("tw-area-divide")));
    QWidget* count = waitShown(QStringLiteral("tw-div-count"));
    ASSERT_NE(count, nullptr);

    // Three owners, a road along a side.
    const QList<QWidget*> stepper = stepperButtons(count);
    ASSERT_EQ(stepper.size(), 2);
    click(stepper.last());
    ASSERT_NE(waitShown(QStringLiteral("tw-div-field-name-2")), nullptr);
    const QStringList owners = {QStringLiteral("Rahim"), QStringLiteral("Karim"),
                                QStringLiteral("Jamal")};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("tw-div-field-name-%1").arg(i), owners[i]));
    }
    ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("tw-div-road-mode"), 1, 3));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-road-side-N")), nullptr) << "the road's side";
    ASSERT_NE(waitShown(QStringLiteral("tw-div-row-2-0")), nullptr) << "three rows of parts";
    EXPECT_EQ(shownText(QStringLiteral("tw-div-row-2-0")).contains(owners[2]), true)
        << shownText(QStringLiteral("tw-div-row-2-0")).toStdString();

    shootPage("tetrawise-division-step", QStringLiteral("tw-div-outputs-1"));
    // The first owner's dot opens the part editor: 420 wide, and closed by its close button
    // without a change.
    click(waitShown(QStringLiteral("tw-div-dot-0")));
    {
        QWidget* editor = waitShown(QStringLiteral("tw-part-editor"));
        ASSERT_NE(editor, nullptr);
        waitRested(editor);
        EXPECT_EQ(editor->width(), 420);
        shoot("tetrawise-part-editor");
        click(waitShown(QStringLiteral("tw-part-close")));
        ASSERT_TRUE(pumpUntil([] { return !findKeyed(QStringLiteral("tw-part-editor")); }));
    }
    // The division report to the PDF printer.
    QWidget* outputs = waitShown(QStringLiteral("tw-div-outputs-1"));
    ASSERT_NE(outputs, nullptr);
    const QString printed = dir.filePath(QStringLiteral("division-report.pdf"));
    ASSERT_NO_FATAL_FAILURE(printTo(printed));
    click(outputs->findChild<QWidget*>(QStringLiteral("action-tile-0")));
    ASSERT_TRUE(fileWritten(printed)) << "nothing reached the PDF printer";
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(printed));
    const int printedPages = pdfPages(printed);
    EXPECT_GE(printedPages, 1);
    EXPECT_GT(inkShare(printed, 1), 0.01);

    // The same report saved as a PDF keeps its text: the owners by name.
    const QStringList before = downloadedFiles();
    click(outputs->findChild<QWidget*>(QStringLiteral("action-tile-1")));
    const QString saved = awaitNewPdf(before);
    ASSERT_FALSE(saved.isEmpty()) << "no saved report";
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(saved));
    EXPECT_EQ(pdfPages(saved), printedPages);
    const QString text = pdfText(saved);
    for (const QString& owner : owners) {
        EXPECT_NE(text.indexOf(owner), -1) << owner.toStdString() << " in " << text.toStdString();
    }
    // 120 × 90 = 10,800 square feet; the 10-foot road along the north side takes 1,200 and each
    // owner gets a third of the 9,600 left.
    EXPECT_NE(text.indexOf(QStringLiteral("১০৮০০.০০ বর্গফুট")), -1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("৩২০০.০০")), 3) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("১২০০.০০")), -1) << text.toStdString();
    EXPECT_NE(text.indexOf(QStringLiteral("হিসাব মিলেছে")), -1) << text.toStdString();
    // The bold Latin texts of the saved report print in a bold Latin face.
    const ToolRun fonts = runTool(QStringLiteral("pdffonts"), {saved});
    EXPECT_TRUE(fonts.out.contains(QStringLiteral("NotoSans-Bold"))) << fonts.out.toStdString();
}

// Tetrawise's guided page up to its division step, over a rectangle of 120 by 90 feet with its
// diagonal of 150, from an empty page (the work an earlier case left is not brought back).
void openTetrawiseDivision() {
    QFile::remove(appDataFolder() + QStringLiteral("/tetrawise/autosave.json"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("120", "120", "90", "90", "150"));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);
}

// The division's details show each part's sides and points as report tables: a thin line around
// and between all cells, the header row on its grey band in the header ink, the cells in the
// table's slate and the diagonal's row in its blue.
TEST_F(ProgramRoadTest, TetrawiseDivisionDetailsShowTheirTablesAsReportTables) {
    ASSERT_NO_FATAL_FAILURE(openTetrawiseDivision());
    click(waitShown(QStringLiteral("tw-div-details-toggle")));
    QWidget* table = waitShown(QStringLiteral("tw-div-detail-0-sides"));
    ASSERT_NE(table, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(table));
    for (QWidget* up = table->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(table);
    }
    pumpTurns(4);
    shoot("tetrawise-division-details");
    const QImage seen = table->grab().toImage();
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        findShown(QStringLiteral("tw-div-detail-0-card"))
            ->grab()
            .save(dir + "/tetrawise-division-details-card.png");
    }
    QLabel* head = nullptr;
    for (auto* label : table->findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8("দিক/বাহু")) head = label;
    }
    ASSERT_NE(head, nullptr);
    QLabel* edge = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-div-detail-0-edge-0")));
    QLabel* diagonal = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-div-detail-0-diag-x")));
    ASSERT_NE(edge, nullptr);
    ASSERT_NE(diagonal, nullptr);
    const QRect headBox = head->geometry();
    const QRect edgeBox = edge->geometry();
    const QColor band(0xF1, 0xF5, 0xF9);
    // The band fills the header cell; the cells are white.
    EXPECT_EQ(seen.pixelColor(headBox.left() + 2, headBox.top() + 2), band);
    EXPECT_EQ(seen.pixelColor(edgeBox.left() + 2, edgeBox.top() + 2), QColor(Qt::white));
    // Lines: around the table, between the two columns and between the header and the rows.
    const QColor outer = seen.pixelColor(0, headBox.center().y());
    EXPECT_NE(outer, band);
    EXPECT_NE(outer, QColor(Qt::white));
    EXPECT_EQ(seen.pixelColor(headBox.right() + 1, headBox.center().y()), outer);
    EXPECT_EQ(seen.pixelColor(edgeBox.right() + 1, edgeBox.center().y()), outer);
    EXPECT_EQ(seen.pixelColor(edgeBox.center().x(), edgeBox.top() - 1), outer);
    EXPECT_EQ(seen.pixelColor(edgeBox.center().x(), seen.height() - 1), outer);
    // The inks: the header's, the cells' slate and the diagonal's blue.
    EXPECT_GT(pixelsNear(seen.copy(headBox), QColor(0x0F, 0x1B, 0x2D)), 10);
    EXPECT_GT(pixelsNear(seen.copy(edgeBox), QColor(0x4A, 0x5A, 0x70)), 10);
    EXPECT_GT(pixelsNear(seen.copy(diagonal->geometry()), QColor(0x25, 0x63, 0xEB)), 10);
    EXPECT_EQ(head->font().pixelSize(), 12);
    EXPECT_EQ(edge->font().pixelSize(), 13);
    EXPECT_EQ(edge->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
}

// The part editor's name field is the kit's 50-pixel text box on the field colour, the fill the
// share field beside it stands on, and what is typed there names the owner.
TEST_F(ProgramRoadTest, TetrawisePartEditorsNameFieldIsTheKitsFilledBox) {
    ASSERT_NO_FATAL_FAILURE(openTetrawiseDivision());
    click(waitShown(QStringLiteral("tw-div-dot-0")));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("tw-part-name")));
    QWidget* share = waitShown(QStringLiteral("tw-part-share"));
    ASSERT_NE(name, nullptr) << shownKeys();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(waitRested(name));
    shoot("tetrawise-part-editor");
    QWidget* box = name->parentWidget();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->height(), 50);
    const QImage seen = box->grab().toImage();
    const QImage shareSeen = share->grab().toImage();
    const QColor fill = shareSeen.pixelColor(shareSeen.width() / 2, 4);
    EXPECT_EQ(fill, QColor(0xE9, 0xEB, 0xE8));
    // Filled from its left padding to its right one, and no frame around it.
    EXPECT_EQ(seen.pixelColor(6, seen.height() / 2), fill);
    EXPECT_EQ(seen.pixelColor(seen.width() - 7, seen.height() / 2), fill);
    EXPECT_EQ(seen.pixelColor(seen.width() / 2, 1), fill);
    name->setFocus();
    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Rahim"));
    click(waitShown(QStringLiteral("tw-part-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("tw-part-name")));
    auto* owner = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("tw-div-field-name-0")));
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return owner->text() == QStringLiteral("Rahim"); }))
        << owner->text().toStdString();
}

TEST_F(ProgramRoadTest, TetrawiseInheritanceTilesOpenTheCalculatorUnderTheirLaw) {
    // Each tile opens the calculator the program registered, under the tile's law (the screen is
    // keyed by its law's slug), as a tool of its own beside Tetrawise.
    for (const char* law : {"inheritance-muslim", "inheritance-hindu"}) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
        ASSERT_NE(waitShown(QStringLiteral("tw-inheritance-card")), nullptr);
        click(waitShown(QStringLiteral("tw-") + QString::fromLatin1(law)));
        QWidget* screen = waitShown(QString::fromLatin1(law));
        ASSERT_NE(screen, nullptr)
            << law << ": " << shownKeysStartingWith(QString()).join(" ").toStdString();
        EXPECT_NE(screen->findChild<QWidget*>(QStringLiteral("inheritance-page")), nullptr) << law;
        closeEveryTool();
    }
}

// Every text a widget and its shown children draw, joined.
QString shownTexts(QWidget* root) {
    QStringList out;
    for (QWidget* w : root ? root->findChildren<QWidget*>() : QList<QWidget*>()) {
        if (w->isVisible() && w->property("text").isValid()) out << w->property("text").toString();
    }
    return out.join(QStringLiteral(" | "));
}

// Enters the heirs of a case by their steppers, the land, and shows the result.
void showInheritanceResult(const char* slug, const std::vector<const char*>& heirs) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(slug)));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-page")), nullptr);
    for (const char* heir : heirs) {
        QWidget* row = waitShown(QStringLiteral("heir-row-") + QString::fromLatin1(heir));
        ASSERT_NE(row, nullptr) << heir;
        for (QWidget* up = row->parentWidget(); up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QAbstractScrollArea*>(up)) {
                if (auto* area = qobject_cast<QScrollArea*>(scroll)) area->ensureWidgetVisible(row);
                break;
            }
        }
        pumpTurns(4);
        click(row->findChild<QWidget*>(QStringLiteral("stepper-plus")));
    }
    click(waitShown(QStringLiteral("inheritance-next")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("estate-land"), QStringLiteral("120")));
    click(waitShown(QStringLiteral("inheritance-show-result")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-result")), nullptr);
    pumpTurns(10);
}

// Hindu law: every heir entered is either given a share or named as excluded with the reason,
// and the summary counts both, whichever class takes the estate.
TEST_F(ProgramRoadTest, HinduInheritanceNamesTheExcludedHeirsAndCountsThem) {
    struct Case {
        std::vector<const char*> heirs;
        const char* summary;
        // Labels named in the excluded notice; none when every heir takes.
        std::vector<const char*> excluded;
    };
    const Case cases[] = {
        // A son and a widow take; the unmarried daughter is excluded by the son.
        {{"son", "widow", "unmarriedDaughter"},
         "২ জন ওয়ারিশ · ১ জন বঞ্চিত",
         {"অবিবাহিতা কন্যা (১ জন)"}},
        // A daughter's class comes before the parents: the married daughter takes the whole,
        // the father and the mother are excluded.
        {{"marriedDaughter", "father", "mother"},
         "১ জন ওয়ারিশ · ২ জন বঞ্চিত",
         {"পিতা (১ জন)", "মাতা (জীবনস্বত্ব) (১ জন)"}},
        // Two sons alone: nobody is excluded, and nothing says so.
        {{"son", "son"}, "২ জন ওয়ারিশ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        ASSERT_NO_FATAL_FAILURE(showInheritanceResult("inheritance-hindu", c.heirs));
        const QString summary = shownText(QStringLiteral("result-summary"));
        EXPECT_TRUE(summary.startsWith(QString::fromUtf8(c.summary))) << summary.toStdString();
        QWidget* notice = findShown(QStringLiteral("result-excluded"));
        if (c.excluded.empty()) {
            EXPECT_EQ(notice, nullptr);
        } else {
            ASSERT_NE(notice, nullptr);
            const QString text = shownTexts(notice);
            for (const char* label : c.excluded) {
                EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << text.toStdString();
            }
            EXPECT_TRUE(text.contains(QStringLiteral("দায়ভাগের অগ্রাধিকার"))) << text.toStdString();
            for (QWidget* up = notice->parentWidget(); up; up = up->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
                    scroll->ensureWidgetVisible(notice);
                    break;
                }
            }
            pumpTurns(6);
            shoot(QStringLiteral("hindu-excluded-%1").arg(c.summary));
            if (&c == &cases[0] && missingTool({"pdftotext"}).isEmpty()) {
                // The saved report names them too.
                const QStringList before = downloadedFiles();
                QWidget* actions = waitShown(QStringLiteral("result-actions"));
                ASSERT_NE(actions, nullptr);
                click(actions->findChild<QWidget*>(QStringLiteral("action-tile-0")));
                pumpTurns(10);
                click(waitShown(QStringLiteral("report-sheet-confirm")));
                const QString saved = awaitNewPdf(before);
                ASSERT_FALSE(saved.isEmpty());
                if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
                    QFile::copy(saved, dir + QStringLiteral("/hindu-excluded.pdf"));
                const QString printed = pdfText(saved);
                EXPECT_TRUE(printed.contains(QStringLiteral("অবিবাহিতা কন্যা (১ জন): ০ অংশ")))
                    << printed.toStdString();
                EXPECT_TRUE(printed.contains(QStringLiteral("দায়ভাগের অগ্রাধিকার")))
                    << printed.toStdString();
            }
        }
        closeEveryTool();
    }
}

// Muslim law: heirs whom nearer heirs exclude are named with the reason and counted, a father
// excluding the grandfather and a son the full brothers alike.
TEST_F(ProgramRoadTest, MuslimInheritanceNamesTheHeirsANearerHeirExcludes) {
    struct Case {
        std::vector<const char*> heirs;
        const char* summary;
        std::vector<const char*> excluded;
    };
    const Case cases[] = {
        {{"son", "fullBrother", "fullBrother"}, "১ জন ওয়ারিশ · ২ জন বঞ্চিত", {"সহোদর ভাই (২ জন)"}},
        {{"father", "paternalGrandfather", "daughter"},
         "২ জন ওয়ারিশ · ১ জন বঞ্চিত",
         {"দাদা (১ জন)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        ASSERT_NO_FATAL_FAILURE(showInheritanceResult("inheritance-muslim", c.heirs));
        const QString summary = shownText(QStringLiteral("result-summary"));
        EXPECT_TRUE(summary.startsWith(QString::fromUtf8(c.summary))) << summary.toStdString();
        QWidget* notice = findShown(QStringLiteral("result-excluded"));
        ASSERT_NE(notice, nullptr);
        const QString text = shownTexts(notice);
        for (const char* label : c.excluded) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(label))) << text.toStdString();
        }
        EXPECT_TRUE(text.contains(QStringLiteral("হাজব"))) << text.toStdString();
        closeEveryTool();
    }
}

// Muslim law: a mother's sixth beside a son shows with one precision wherever the result page
// shows it, the person card and the later-phase card alike; and the PDF report's sheet lies in
// the window at its first and smallest sizes, its button reached by scrolling inside it.
TEST_F(ProgramRoadTest, MuslimInheritanceShowsOneShareOnePrecisionAndItsReportSheetFits) {
    const QSize before = programView()->size();
    for (const QSize size : {QSize(1280, 800), QSize(1024, 680)}) {
        SCOPED_TRACE(size.height());
        programView()->resize(size);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(showInheritanceResult("inheritance-muslim", {"mother", "son"}));
        EXPECT_EQ(shownText(QStringLiteral("person-percent-0")), QStringLiteral("১৬.৬৭%"));
        QWidget* page = findShown(QStringLiteral("inheritance-result"));
        ASSERT_NE(page, nullptr);
        const QString texts = shownTexts(programView());
        const qsizetype six = texts.indexOf(QStringLiteral("১৬.৬৬৬"));
        EXPECT_EQ(six, -1) << texts.mid(std::max<qsizetype>(0, six - 60), 120).toStdString();
        QWidget* candidate = findShown(QStringLiteral("candidate-0"));
        if (candidate) {
            EXPECT_TRUE(shownTexts(candidate).contains(QStringLiteral("মোট ১৬.৬৭%")))
                << shownTexts(candidate).toStdString();
        }

        QWidget* actions = waitShown(QStringLiteral("result-actions"));
        ASSERT_NE(actions, nullptr);
        click(actions->findChild<QWidget*>(QStringLiteral("action-tile-0")));
        QWidget* sheet = waitShown(QStringLiteral("inheritance-report-route"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitRested(sheet));
        pumpTurns(30);
        const QRect window(programView()->mapToGlobal(QPoint(0, 0)), programView()->size());
        const QRect box(sheet->mapToGlobal(QPoint(0, 0)), sheet->size());
        EXPECT_TRUE(window.contains(box)) << box.top() << ".." << box.bottom() << " in "
                                          << window.top() << ".." << window.bottom();
        // It opens at its top: the title in sight.
        QWidget* heading = waitShown(QStringLiteral("report-sheet-title"));
        ASSERT_NE(heading, nullptr);
        EXPECT_TRUE(box.contains(QRect(heading->mapToGlobal(QPoint(0, 0)), heading->size())));
        QWidget* confirm = waitShown(QStringLiteral("report-sheet-confirm"));
        ASSERT_NE(confirm, nullptr);
        if (auto* scroll = sheet->findChild<QScrollArea*>()) scroll->ensureWidgetVisible(confirm);
        pumpTurns(6);
        const QRect button(confirm->mapToGlobal(QPoint(0, 0)), confirm->size());
        EXPECT_TRUE(window.contains(button));
        EXPECT_TRUE(box.contains(button));
        shoot(QStringLiteral("muslim-report-sheet-%1").arg(size.height()));
        QTest::keyClick(confirm, Qt::Key_Escape);
        ASSERT_TRUE(waitGone(QStringLiteral("inheritance-report-route")));
        closeEveryTool();
    }
    programView()->resize(before);
    pumpTurns(10);
}

TEST_F(ProgramRoadTest, InheritanceAWifeASonAndADaughterReachTheSavedPdf) {
    const QString missing = missingTool({"qpdf", "pdftotext"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("inheritance-muslim")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-page")), nullptr);
    for (const char* heir : {"wife", "son", "daughter"}) {
        QWidget* row = waitShown(QStringLiteral("heir-row-") + QString::fromLatin1(heir));
        ASSERT_NE(row, nullptr) << heir;
        click(row->findChild<QWidget*>(QStringLiteral("stepper-plus")));
    }
    click(waitShown(QStringLiteral("inheritance-next")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("estate-land"), QStringLiteral("240")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("estate-name"), QStringLiteral("Abdul Karim")));
    click(waitShown(QStringLiteral("inheritance-show-result")));
    ASSERT_NE(waitShown(QStringLiteral("inheritance-result")), nullptr);
    // Of 240 shatak: 30, 140 and 70.
    EXPECT_EQ(shownText(QStringLiteral("person-amount-0-0")), QStringLiteral("৩০.০০০ শতাংশ"));
    EXPECT_EQ(shownText(QStringLiteral("person-amount-1-0")), QStringLiteral("১৪০.০০০ শতাংশ"));
    EXPECT_EQ(shownText(QStringLiteral("person-amount-2-0")), QStringLiteral("৭০.০০০ শতাংশ"));
    // Muslim law: the wife an eighth, the son twice the daughter of the rest.
    EXPECT_EQ(shownText(QStringLiteral("person-share-0")), QStringLiteral("অংশ ৩/২৪ = ১/৮"));
    EXPECT_EQ(shownText(QStringLiteral("person-share-1")), QStringLiteral("অংশ ১৪/২৪ = ৭/১২"));
    EXPECT_EQ(shownText(QStringLiteral("person-share-2")), QStringLiteral("অংশ ৭/২৪ = ৭/২৪"));

    // The share ring as painted: from twelve o'clock clockwise the wife's eighth, the son's
    // seven twelfths and the daughter's seven twenty-fourths, each in its legend colour.
    QWidget* ring = waitShown(QStringLiteral("share-ring"));
    ASSERT_NE(ring, nullptr);
    pumpTurns(4);
    const QImage painted = ring->grab().toImage();
    const double w = ring->width();
    auto onRing = [&](double degreesFromTop) {
        const double a = (degreesFromTop - 90) * 3.14159265358979 / 180;
        const double radius = w / 2 - 0.12 * w;
        return painted.pixelColor(static_cast<int>(w / 2 + radius * std::cos(a)),
                                  static_cast<int>(w / 2 + radius * std::sin(a)));
    };
    auto swatch = [](int i) {
        QWidget* line = findShown(QStringLiteral("share-legend-%1").arg(i));
        for (QWidget* child : line ? line->findChildren<QWidget*>() : QList<QWidget*>()) {
            if (child->size() == QSize(10, 10)) return child->grab().toImage().pixelColor(5, 5);
        }
        return QColor();
    };
    const QColor wife = swatch(0), son = swatch(1), daughter = swatch(2);
    ASSERT_TRUE(wife.isValid() && son.isValid() && daughter.isValid());
    EXPECT_NE(wife, son);
    EXPECT_NE(son, daughter);
    EXPECT_EQ(onRing(22), wife);
    EXPECT_EQ(onRing(150), son);
    EXPECT_EQ(onRing(300), daughter);

    // The report saved as PDF lists the three shares.
    const QStringList before = downloadedFiles();
    QWidget* actions = waitShown(QStringLiteral("result-actions"));
    ASSERT_NE(actions, nullptr);
    click(actions->findChild<QWidget*>(QStringLiteral("action-tile-0")));
    pumpTurns(10);
    if (QWidget* confirm = findShown(QStringLiteral("report-sheet-confirm"))) click(confirm);
    const QString saved = awaitNewPdf(before);
    ASSERT_FALSE(saved.isEmpty())
        << "no saved report: "
        << shownKeysStartingWith(QStringLiteral("report-")).join(", ").toStdString();
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(saved));
    ASSERT_NO_FATAL_FAILURE(expectWordsApartWithinMargins(saved, 40));
    const QString text = pdfText(saved);
    EXPECT_NE(text.indexOf(QStringLiteral("Abdul Karim")), -1) << text.toStdString();
    // One row per heir: share of 24, percent and land.
    const struct {
        const char* heir;
        const char* share;
        const char* percent;
        const char* land;
    } rows[] = {{"স্ত্রী", "৩/২৪", "১২.৫০%", "৩০.০০০"},
                {"পুত্র", "১৪/২৪", "৫৮.৩৩%", "১৪০.০০০"},
                {"কন্যা", "৭/২৪", "২৯.১৭%", "৭০.০০০"},
                // The total's label stands in the narrow first column, its second word on
                // the line below.
                {"বণ্টিত", "২৪/২৪", "১০০.০০%", "২৪০.০০০"}};
    const QStringList lines = text.split('\n');
    for (const auto& row : rows) {
        const QStringList cells = {QString::fromUtf8(row.heir), QString::fromUtf8(row.share),
                                   QString::fromUtf8(row.percent), QString::fromUtf8(row.land)};
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
            const QStringList words = line.split(' ', Qt::SkipEmptyParts);
            return line.contains(cells[0]) && words.contains(cells[1]) &&
                   words.contains(cells[2]) && words.contains(cells[3]);
        });
        EXPECT_TRUE(found) << row.heir << " in " << text.toStdString();
    }
}

TEST_F(ProgramRoadTest, MemoWithTwoItemsAndAPaymentPrintsTwoToAPage) {
    const QString missing = missingTool({"qpdf", "pdfinfo", "pdftotext", "pdftoppm"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("surveyor-memo")));
    click(waitShown(QStringLiteral("memo-list-new")));
    ASSERT_NE(waitShown(QStringLiteral("memo-editor")), nullptr);
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("memo-field-name"), QStringLiteral("Rahim Uddin")));
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("memo-field-phone"), QStringLiteral("01711000000")));
    click(waitShown(QStringLiteral("memo-editor-add-item")));
    const struct {
        const char* name;
        const char* qty;
        const char* rate;
    } items[] = {{"Boundary survey", "1", "3000"}, {"Map copy", "2", "500"}};
    for (int i = 0; i < 2; ++i) {
        const QString key = QStringLiteral("memo-item-%1").arg(i);
        ASSERT_NO_FATAL_FAILURE(
            typeInto(key + QStringLiteral("-name"), QString::fromLatin1(items[i].name)));
        ASSERT_NO_FATAL_FAILURE(
            typeInto(key + QStringLiteral("-qty"), QString::fromLatin1(items[i].qty)));
        ASSERT_NO_FATAL_FAILURE(
            typeInto(key + QStringLiteral("-rate"), QString::fromLatin1(items[i].rate)));
    }
    click(waitShown(QStringLiteral("memo-editor-add-payment")));
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("memo-payment-0-amount"), QStringLiteral("1500")));
    pumpTurns(4);
    EXPECT_EQ(shownText(QStringLiteral("memo-total")), QStringLiteral("৳ ৪,০০০"));
    EXPECT_EQ(shownText(QStringLiteral("memo-paid")), QStringLiteral("৳ ১,৫০০"));
    EXPECT_EQ(shownText(QStringLiteral("memo-due")), QStringLiteral("৳ ২,৫০০"));

    // Both copies on one page, saved as PDF.
    const QStringList before = downloadedFiles();
    click(waitShown(QStringLiteral("memo-editor-print")));
    ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("memo-output-mode"), 1, 2));
    EXPECT_EQ(shownText(QStringLiteral("memo-output-mode-line")),
              QStringLiteral("একই A4 পাতায় (landscape) দুইটি কপি ও কাটিং লাইন"));
    click(waitShown(QStringLiteral("memo-output-save-pdf")));
    const QString saved = awaitNewPdf(before);
    ASSERT_FALSE(saved.isEmpty()) << "no saved memo";
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(saved));
    // A label and its value stand apart ("মোবাইল: 01711000000", not run together).
    ASSERT_NO_FATAL_FAILURE(expectWordsApart(saved, 1.0));
    // One landscape A4 page with both copies, the cutting line between them.
    EXPECT_EQ(pdfPages(saved), 1);
    EXPECT_NE(runTool(QStringLiteral("pdfinfo"), {saved}).out.indexOf(QStringLiteral("842 x 595")),
              -1);
    const QString text = pdfText(saved);
    for (const QString& twice : {QStringLiteral("Rahim Uddin"), QStringLiteral("Boundary survey"),
                                 QStringLiteral("Map copy"), QStringLiteral("৳ ৪,০০০"),
                                 QStringLiteral("৳ ১,৫০০"), QStringLiteral("৳ ২,৫০০")}) {
        EXPECT_GE(text.count(twice), 2) << twice.toStdString() << " in " << text.toStdString();
    }
    for (const QString& once : {QStringLiteral("প্রদানকারী কপি"), QStringLiteral("গ্রাহক কপি"),
                                QStringLiteral("এখানে কাটুন")}) {
        EXPECT_EQ(text.count(once), 1) << once.toStdString() << " in " << text.toStdString();
    }

    // The same two copies to the PDF printer: one sound page with ink.
    const QString printed = dir.filePath(QStringLiteral("memo.pdf"));
    ASSERT_NO_FATAL_FAILURE(printTo(printed));
    click(waitShown(QStringLiteral("memo-editor-print")));
    ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("memo-output-mode"), 1, 2));
    click(waitShown(QStringLiteral("memo-output-print")));
    ASSERT_TRUE(fileWritten(printed)) << "nothing reached the PDF printer";
    ASSERT_NO_FATAL_FAILURE(expectSoundPdf(printed));
    EXPECT_EQ(pdfPages(printed), 1);
    EXPECT_GT(inkShare(printed, 1), 0.01);
}

// No two words of one line, whatever their sizes, are drawn over each other or closer than
// `minGap` points: a line is where the two boxes share most of the lower one's height.
void expectWordsApartAcrossSizes(const QString& path, double minGap) {
    const std::vector<PdfWord> words = pdfWords(path);
    ASSERT_FALSE(words.empty());
    int lines = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const PdfWord& a = words[i];
            const PdfWord& b = words[j];
            const double shared =
                std::min(a.box.bottom(), b.box.bottom()) - std::max(a.box.top(), b.box.top());
            if (a.page != b.page || shared < 0.6 * std::min(a.box.height(), b.box.height()))
                continue;
            if (std::abs(a.box.top() - b.box.top()) > 1) ++lines;
            const double gap =
                std::max(a.box.left(), b.box.left()) - std::min(a.box.right(), b.box.right());
            EXPECT_GE(gap, minGap) << a.text.toStdString() << " against " << b.text.toStdString();
        }
    }
    // The name and its designation are words of two sizes on one line.
    EXPECT_GT(lines, 0);
}

// A new memo in the memo tool, filled with the sample.
void openANewSampleMemo() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("surveyor-memo")));
    click(waitShown(QStringLiteral("memo-list-new")));
    // A draft left by an earlier memo is set aside for the new one.
    if (QWidget* fresh = waitShown(QStringLiteral("memo-confirm-ok"), 2000)) click(fresh);
    ASSERT_NE(waitShown(QStringLiteral("memo-editor")), nullptr);
    click(waitShown(QStringLiteral("memo-editor-sample")));
    pumpTurns(10);
}

// The sample memo under the Print Desk's sample header, saved as one copy to a page and as two:
// in both PDFs the surveyor's name stands clear of the designation after it, a label of its
// value, and the bold start of a note of the words after it.
TEST_F(ProgramRoadTest, MemoPdfsKeepTheSurveyorsNameClearOfTheDesignationAfterIt) {
    const QString missing = missingTool({"pdftotext"});
    QM_NEED_OUTSIDE_TOOL(missing.isEmpty(), missing.toStdString());
    ASSERT_NO_FATAL_FAILURE(openANewSampleMemo());
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode == 0 ? "one copy to a page" : "two copies to a page");
        const QStringList before = downloadedFiles();
        click(waitShown(QStringLiteral("memo-editor-print")));
        ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("memo-output-mode"), mode, 2));
        click(waitShown(QStringLiteral("memo-output-save-pdf")));
        const QString saved = awaitNewPdf(before);
        ASSERT_FALSE(saved.isEmpty()) << "no saved memo";
        const QString text = pdfText(saved);
        EXPECT_TRUE(text.contains(QStringLiteral("— সরকারি সনদ প্রাপ্ত"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("কপি মাঠে"))) << text.toStdString();
        ASSERT_NO_FATAL_FAILURE(expectWordsApart(saved, 1.0));
        ASSERT_NO_FATAL_FAILURE(expectWordsApartAcrossSizes(saved, 1.0));
        pumpTurns(10);
    }
}

// The share of the picture's pixels in `area` that are not the page's white.
double inkIn(const QImage& picture, const QRect& area) {
    qint64 ink = 0, all = 0;
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            ++all;
            if (qGray(picture.pixel(x, y)) < 200) ++ink;
        }
    }
    return all ? double(ink) / double(all) : 0;
}

// Ctrl and the wheel zoom the memo's preview in: the page grows beyond the window and every side
// of it can be scrolled to, its right-hand column (memo number, date, contacts) as well; zoomed
// out again, the page fits the width once more.
TEST_F(ProgramRoadTest, TheZoomedMemoPreviewScrollsToEverySideOfThePage) {
    ASSERT_NO_FATAL_FAILURE(openANewSampleMemo());
    click(waitShown(QStringLiteral("memo-editor-preview")));
    QWidget* view = waitShown(QStringLiteral("memo-page-view"));
    ASSERT_NE(view, nullptr);
    auto* scroll =
        qobject_cast<QAbstractScrollArea*>(waitShown(QStringLiteral("memo-preview-scroll")));
    ASSERT_NE(scroll, nullptr);
    pumpTurns(20);
    const int fitted = view->width();
    ASSERT_GT(fitted, 300);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);

    const auto wheel = [&](int steps) {
        for (int i = 0; i < std::abs(steps); ++i) {
            const QPointF at(view->width() / 4.0, 120);
            QWheelEvent event(at, view->mapToGlobal(at), QPoint(),
                              QPoint(0, steps > 0 ? 120 : -120), Qt::NoButton, Qt::ControlModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(view, &event);
            pumpTurns(6);
        }
    };
    wheel(3);
    EXPECT_NEAR(view->width(), fitted * 1.25 * 1.25 * 1.25, 3);
    QScrollBar* across = scroll->horizontalScrollBar();
    ASSERT_GT(across->maximum(), fitted / 2) << "the zoomed page cannot be scrolled across";
    // Scrolled to the right end: the page's right-hand column is in the view.
    across->setValue(across->maximum());
    scroll->verticalScrollBar()->setValue(0);
    pumpTurns(6);
    EXPECT_LE(view->mapTo(scroll->viewport(), QPoint(view->width(), 0)).x(),
              scroll->viewport()->width() + 1)
        << "the page's right edge lies beyond the view";
    const QImage shown = scroll->viewport()->grab().toImage();
    const QRect rightTop(shown.width() / 2, 0, shown.width() / 2 - 1, shown.height() / 2);
    EXPECT_GT(inkIn(shown, rightTop), 0.01) << "nothing of the page's right side shows";

    wheel(-3);
    EXPECT_NEAR(view->width(), fitted, 1);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
}

// The khatian analysis of the sample, run through the wizard and shown as its share table.
void showKhatianShareTable() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("khotian-bisleshon")));
    click(waitShown(QStringLiteral("khatian-sample-load")));
    for (int step = 0; step < 3; ++step) click(waitShown(QStringLiteral("khatian-next")));
    // The last step's button runs the analysis.
    click(waitShown(QStringLiteral("khatian-next")));
    QWidget* format = waitShown(QStringLiteral("khatian-format"));
    ASSERT_NE(format, nullptr);
    QTest::mouseClick(format, Qt::LeftButton, Qt::NoModifier,
                      QPoint(format->width() * 3 / 4, format->height() / 2));
    ASSERT_NE(waitShown(QStringLiteral("khatian-share-table")), nullptr);
    pumpTurns(10);
}

// The share table's location line keeps the two spaces on either side of each bar between its
// items, as the printed table does.
TEST_F(ProgramRoadTest, KhatianShareTableLocationLineKeepsItsSpacedBars) {
    ASSERT_NO_FATAL_FAILURE(showKhatianShareTable());
    QWidget* line = waitShown(QStringLiteral("table-location"));
    ASSERT_NE(line, nullptr);
    QString painted;
    for (const PaintedText& run : paintedTexts(line, QWidget::RenderFlags())) painted += run.text;
    for (const char* expected :
         {"মুন্সীগঞ্জ  |  উপজেলা: ", "শ্রীনগর  |  মৌজা: ", "ভাগ্যকুল  |  জে.এল. নং: ",
          "৮৫  |  খতিয়ানের ধরণ: ", "  |  খতিয়ান নং: ২৩৪"}) {
        EXPECT_TRUE(painted.contains(QString::fromUtf8(expected)))
            << expected << " not in: " << painted.toStdString();
    }
}

// Every cell of the share table stands its content in its middle, also where a taller cell of
// its row (an owner's two-line name, a dag's land class) makes the row higher than the content.
TEST_F(ProgramRoadTest, KhatianShareTableCellsCentreTheirContent) {
    ASSERT_NO_FATAL_FAILURE(showKhatianShareTable());
    QWidget* table = waitShown(QStringLiteral("table-grid"));
    ASSERT_NE(table, nullptr);
    for (const char* key : {"table-head-dag", "table-head-total"}) {
        QWidget* cell = findShown(QString::fromLatin1(key));
        ASSERT_NE(cell, nullptr) << key;
        const std::vector<PaintedText> runs = paintedTexts(cell);
        ASSERT_FALSE(runs.empty()) << key;
        QRectF ink;
        for (const PaintedText& run : runs) ink |= run.box.boundingRect();
        EXPECT_NEAR(ink.center().y(), cell->height() / 2.0, 3)
            << key << ": ink " << ink.top() << ".." << ink.bottom() << " in a cell "
            << cell->height() << " high";
    }
    for (const char* key : {"table-row-1-owner-1", "table-row-2-owner-3", "table-sum-owner-2"}) {
        QWidget* figure = findShown(QString::fromLatin1(key));
        ASSERT_NE(figure, nullptr) << key;
        QWidget* cell = figure->parentWidget();
        ASSERT_NE(cell, nullptr);
        const std::vector<PaintedText> runs = paintedTexts(cell);
        ASSERT_FALSE(runs.empty()) << key;
        QRectF ink;
        for (const PaintedText& run : runs) ink |= run.box.boundingRect();
        EXPECT_NEAR(ink.center().y(), cell->height() / 2.0, 3)
            << key << ": ink " << ink.top() << ".." << ink.bottom() << " in a cell "
            << cell->height() << " high";
    }
}

}  // namespace
}  // namespace quillmark::program_test
