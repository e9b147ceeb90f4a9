// The sheet tools, the hand sketch and Print Desk in the assembled program, opened from the
// catalogue and driven with the mouse and keyboard as a user drives them; what they write is
// judged by outside readers.
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionButton>
#include <QVariantAnimation>
#include <algorithm>
#include <array>
#include <cctype>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

#include "framework/keys.h"
#include "tests/app/program_declared_scans.h"
#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_painted_text.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// Files under the home folder's Downloads with the extension, newest last.
QStringList downloaded(const QString& extension) {
    QStringList files;
    QDirIterator it(Program::instance().home() + "/Downloads", QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file.endsWith("." + extension)) files << file;
    }
    files.sort();
    return files;
}

struct ToolOutput {
    int status = -1;
    QString output;
};
ToolOutput runProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolOutput run;
    if (!process.waitForFinished(60000)) return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}
bool installed(const char* program) {
    return !QStandardPaths::findExecutable(QString::fromUtf8(program)).isEmpty();
}

// The value after "key:" on its own line of pdfinfo's output.
QString infoField(const QString& output, const QString& key) {
    for (const QString& line : output.split('\n')) {
        if (line.startsWith(key + ":")) return line.mid(key.size() + 1).trimmed();
    }
    return QString();
}

// A scanned sheet: a white page with a grid of coloured marks, written as a PNG at 300 DPI.
QString writeSheet(const QString& name, QColor ink, int width = 600, int height = 400) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(ink, 4));
        for (int x = 40; x < width; x += 80) painter.drawLine(x, 0, x, height);
        for (int y = 40; y < height; y += 80) painter.drawLine(0, y, width, y);
    }
    image.setDotsPerMeterX(11811);  // 300 DPI
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

// A sheet with a thick dark frame and a dark block: the sheet tools paint its dark ink in the
// sheet's own colour and leave the paper clear.
QString writeFramedSheet(const QString& name, int width = 600, int height = 400) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, width, 14, Qt::black);
        painter.fillRect(0, height - 14, width, 14, Qt::black);
        painter.fillRect(0, 0, 14, height, Qt::black);
        painter.fillRect(width - 14, 0, 14, height, Qt::black);
        painter.fillRect(width / 3, height / 3, width / 6, height / 6, Qt::black);
    }
    image.setDotsPerMeterX(11811);  // 300 DPI
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

// Where pixels of about `colour` lie in the widget's last frame; empty when none do.
QRect paintedBox(QWidget* widget, QColor colour) {
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = frame.devicePixelRatio();
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = row[x];
            if (std::abs(qRed(p) - colour.red()) < 24 &&
                std::abs(qGreen(p) - colour.green()) < 24 &&
                std::abs(qBlue(p) - colour.blue()) < 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) return QRect();
    return QRect(QPoint(int(left / ratio), int(top / ratio)),
                 QPoint(int(right / ratio), int(bottom / ratio)));
}

// The point at (fx, fy) of a box.
QPoint within(const QRect& box, double fx, double fy) {
    return QPoint(box.left() + int(std::lround(fx * box.width())),
                  box.top() + int(std::lround(fy * box.height())));
}

// Answers the name prompt of the sheet tools.
// The widget shown under `key` that is a child of `within`.
QWidget* shownIn(QWidget* within, const QString& key) {
    if (!within) return nullptr;
    for (QWidget* w : within->findChildren<QWidget*>(key)) {
        if (w->isVisible()) return w;
    }
    return nullptr;
}

// The fill of the shown chip under `key`: the colour inside its left end, clear of its label.
QString chipFill(const QString& key) {
    QWidget* chip = findShown(key);
    if (!chip) return QStringLiteral("(missing)");
    const QImage shown = chip->grab().toImage();
    return QColor(shown.pixel(QPoint(5, chip->height() / 2) * shown.devicePixelRatio())).name();
}

void answerNamePrompt(const QString& name) {
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("name-prompt-field"), name));
    click(waitShown(QStringLiteral("name-prompt-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
}

// A drag with the left button held, in steps, on a widget.
void drag(QWidget* widget, QPoint from, QPoint to) {
    ASSERT_NE(widget, nullptr);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step) {
        const QPointF at = from + (to - from) * (step / 8.0);
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        pumpTurns(1);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    pumpTurns(4);
}

// Clicks the keyed button until `shown` appears (a first tap may only select).
void clickUntilShown(const QString& key, const QString& shown) {
    for (int i = 0; i < 3 && !findShown(shown); ++i) {
        click(waitShown(key, 5000));
        pumpUntil([&] { return findShown(shown) != nullptr; }, 5000);
    }
    ASSERT_NE(findShown(shown), nullptr) << shown.toStdString() << " among " << shownKeys();
}

void chooseEntry(const QString& key, const QString& text) {
    auto* box = qobject_cast<QComboBox*>(waitShown(key));
    ASSERT_NE(box, nullptr) << key.toStdString();
    const int index = box->findText(text);
    ASSERT_GE(index, 0);
    box->setFocus();
    while (box->currentIndex() < index) QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index) QTest::keyClick(box, Qt::Key_Up);
    pumpTurns(4);
}

std::string toolKeys();
void pressEscape(QWidget* view);
QWidget* shownTabCloseButton();

class SheetToolsProgramTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeTabs();
        EXPECT_FALSE(anyTabCloseButton()) << toolKeys();
    }
    void closeTabs() {
        // One tab at a time: a tool may ask before it goes (Primer Measure about its open
        // drawing, any tool about work it could not write), and a tool writes its work first,
        // which may take a moment.
        for (int i = 0; i < 8 && anyTabCloseButton(); ++i) {
            QWidget* close = nullptr;
            for (QWidget* w : programView()->findChildren<QWidget*>()) {
                if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) close = w;
            }
            if (!close) break;
            const QPointer<QWidget> tab(close);
            click(close);
            // Each question the tool asks is answered as it comes, until the tab has gone.
            for (int asked = 0; asked < 2; ++asked) {
                QWidget* leave = nullptr;
                pumpUntil(
                    [&] {
                        for (const char* answer : {"measure-leave-discard", "unsaved-work-leave"}) {
                            if ((leave = findShown(QString::fromLatin1(answer)))) return true;
                        }
                        return !tab || !tab->isVisible();
                    },
                    5000);
                if (!leave) break;
                click(leave);
            }
            pumpUntil([tab] { return !tab || !tab->isVisible(); }, 5000);
        }
    }
    // Opens the hand sketch from the catalogue on a new drawing and hands back its canvas once
    // it has come to rest at a size the taps of a test fit in.
    void openNewSketch(QWidget*& canvas) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
        click(waitShown(QStringLiteral("hs-start-new")));
        canvas = waitShown(QStringLiteral("hs-canvas"));
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(waitRested(canvas));
        ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 300 && canvas->height() > 300; }));
    }
};

// ---- the Rescaler ----

// The Rescaler's tools guide from its header: six sections of 3, 4, 4, 2, 2 and 2 cards, the title
// at 17 px, each card's title at 14 px over its text at 13 px, as the rest of the program's pages
// set their texts.
TEST_F(SheetToolsProgramTest, TheRescalersToolsGuideShowsItsSectionsAtTheirSizes) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("sheet-tool-header-guide")));
    QWidget* title = waitShown(QStringLiteral("tools-guide-title"));
    ASSERT_NE(title, nullptr);
    title->ensurePolished();
    EXPECT_EQ(title->font().pixelSize(), 17);
    const int expected[] = {3, 4, 4, 2, 2, 2};
    for (int section = 0; section < 6; ++section) {
        EXPECT_NE(findKeyed(QStringLiteral("tools-guide-section-%1").arg(section)), nullptr);
        int cards = 0;
        while (findKeyed(QStringLiteral("tools-guide-card-%1-%2").arg(section).arg(cards))) ++cards;
        EXPECT_EQ(cards, expected[section]) << section;
        QWidget* card = findKeyed(QStringLiteral("tools-guide-card-%1-0").arg(section));
        ASSERT_NE(card, nullptr);
        QList<QLabel*> labels = card->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        for (QLabel* label : labels) label->ensurePolished();
        EXPECT_EQ(labels[0]->font().pixelSize(), 14) << section;
        EXPECT_EQ(labels[1]->font().pixelSize(), 13) << section;
    }
    EXPECT_EQ(findKeyed(QStringLiteral("tools-guide-section-6")), nullptr);
    // One drag handle, the sheet's own: the guide's content draws none of its own.
    QWidget* guide = findShown(QStringLiteral("tools-guide"));
    ASSERT_NE(guide, nullptr);
    for (QWidget* w : guide->findChildren<QWidget*>())
        EXPECT_FALSE(w->isVisible() && w->size() == QSize(40, 4)) << "a second handle";
    shoot(QStringLiteral("rescaler-tools-guide"));
    click(waitShown(QStringLiteral("tools-guide-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("tools-guide-title")));
}

// The Rescaler's "প্রিন্ট / সেভ": the choice dialog carries the print glyph by its title and, on
// its rows, the image, crop and printer glyphs, with each subtitle wrapped inside the dialog; the
// options dialog carries the save glyph, and its format row shows the chosen format filled with
// the accent and the others outlined, the fill following a click.
TEST_F(SheetToolsProgramTest, TheRescalersExportDialogsShowTheirGlyphsAndChosenSegments) {
    const QString sheet = writeSheet(QStringLiteral("sabek-dialogs.png"), Qt::darkRed);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
    answerFileDialog(sheet);
    ASSERT_NO_FATAL_FAILURE(
        clickUntilShown(QStringLiteral("resc-map-card-1"), QStringLiteral("sheet-scale-dialog")));
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));

    click(waitShown(QStringLiteral("sheet-tool-header-print")));
    QWidget* dialog = waitShown(QStringLiteral("export-choice-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(waitShown(QStringLiteral("dialog-frame-icon")), nullptr);
    for (const auto& [key, glyph] :
         {std::pair{"export-choice-full", "image"}, std::pair{"export-choice-part", "crop"},
          std::pair{"export-choice-print-part", "print"}}) {
        QWidget* card = waitShown(QString::fromLatin1(key));
        ASSERT_NE(card, nullptr) << key;
        EXPECT_EQ(card->property("iconName").toString(), QString::fromLatin1(glyph)) << key;
        const QRect box(card->mapTo(dialog, QPoint(0, 0)), card->size());
        EXPECT_TRUE(dialog->rect().contains(box)) << key << " runs out of its dialog";
        const QString text = card->property("text").toString();
        ASSERT_FALSE(text.isEmpty()) << key;
        EXPECT_TRUE(text.front().script() == QChar::Script_Bengali) << key << " opens with a sign";
    }
    shoot(QStringLiteral("rescaler-export-choice"));

    click(waitShown(QStringLiteral("export-choice-full")));
    ASSERT_NE(waitShown(QStringLiteral("resc-export-dialog")), nullptr);
    ASSERT_NE(waitShown(QStringLiteral("dialog-frame-icon")), nullptr);
    const auto fillOf = [](const char* key) {
        QWidget* w = findShown(QString::fromLatin1(key));
        return w ? w->grab().toImage().pixelColor(4, w->height() / 2).name() : QString();
    };
    const QString accent = QColor(0x4F46E5).name();
    const QString white = QColor(Qt::white).name();
    ASSERT_TRUE(pumpUntil([&] { return fillOf("resc-export-format-pdf") == accent; }))
        << fillOf("resc-export-format-pdf").toStdString();
    for (const char* other :
         {"resc-export-format-tif", "resc-export-format-jpg", "resc-export-format-png"}) {
        EXPECT_EQ(fillOf(other), white) << other;
    }
    EXPECT_EQ(fillOf("resc-export-pdf-high"), accent);
    EXPECT_EQ(fillOf("resc-export-pdf-small"), white);
    click(waitShown(QStringLiteral("resc-export-format-tif")));
    ASSERT_TRUE(pumpUntil([&] { return fillOf("resc-export-format-tif") == accent; }));
    EXPECT_EQ(fillOf("resc-export-format-pdf"), white);
    shoot(QStringLiteral("rescaler-export-options"));
    click(waitShown(QStringLiteral("resc-export-back")));
}

// A map file the Rescaler cannot read keeps its busy overlay up until the message is closed: a
// white card in the middle with a turning ring over the message, on the page dimmed below it.
TEST_F(SheetToolsProgramTest, TheRescalersBusyCardShowsARingOverItsMessage) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
    const QString broken = Program::instance().home() + "/bhanga-sabek.png";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG not a picture at all");
    }
    answerFileDialog(broken);
    ASSERT_NO_FATAL_FAILURE(
        clickUntilShown(QStringLiteral("resc-map-card-1"), QStringLiteral("sheet-message-ok")));
    QWidget* card = waitShown(QStringLiteral("resc-busy-card"));
    ASSERT_NE(card, nullptr) << shownKeys();
    QWidget* ring = waitShown(QStringLiteral("resc-busy-ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(card->isAncestorOf(ring));
    auto* text = qobject_cast<QLabel*>(waitShown(QStringLiteral("resc-busy-text")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(card->isAncestorOf(text));
    EXPECT_EQ(text->text(), QString::fromUtf8("প্রসেসিং হচ্ছে, দ\u09DFা করে অপেক্ষা করুন..."));
    EXPECT_LT(ring->geometry().bottom(), text->geometry().top());
    // The card is white, its ring in the accent ink, and the page around it is dimmed.
    const QImage picture = card->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 4)), QColor(Qt::white));
    EXPECT_TRUE(paintedBox(ring, QColor(0x4F, 0x46, 0xE5)).isValid());
    QWidget* busy = waitShown(QStringLiteral("resc-busy"));
    ASSERT_NE(busy, nullptr);
    const QImage page = programView()->grab().toImage();
    const QPoint corner = busy->mapTo(programView(), QPoint(4, busy->height() / 2));
    EXPECT_LT(QColor(page.pixel(corner)).lightness(), 200);
    shoot(QStringLiteral("rescaler-busy"));
    // The message lies above the overlay: a press on its button reaches the button.
    QWidget* ok = waitShown(QStringLiteral("sheet-message-ok"));
    ASSERT_NE(ok, nullptr);
    QWidget* under = programView()->childAt(ok->mapTo(programView(), ok->rect().center()));
    EXPECT_TRUE(under == ok || ok->isAncestorOf(under))
        << (under ? under->objectName().toStdString() : std::string("nothing"));
    click(ok);
    ASSERT_TRUE(waitGone(QStringLiteral("resc-busy-card")));
}

// A map uploaded into the Rescaler keeps the view as it was while its scale is asked; once the
// scale is set the view frames the map in the middle of the canvas.
TEST_F(SheetToolsProgramTest, TheRescalerFramesANewMapAfterItsScaleIsSet) {
    const QString sheet = writeFramedSheet(QStringLiteral("sabek-framed.png"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
    answerFileDialog(sheet);
    ASSERT_NO_FATAL_FAILURE(
        clickUntilShown(QStringLiteral("resc-map-card-1"), QStringLiteral("sheet-scale-dialog")));
    QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    pumpTurns(10);
    // The untouched view (zoom 1, no pan) draws the 600 × 400 sheet from the canvas's corner,
    // its frame in the base map's red, dimmed under the dialog's barrier.
    const auto redBox = [canvas](int tolerance) {
        const QImage frame = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QColor p = frame.pixelColor(x, y);
                if (p.red() > p.green() + tolerance && p.red() > p.blue() + tolerance) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
    };
    const QRect under = redBox(20);
    ASSERT_TRUE(under.isValid());
    EXPECT_LE(under.left(), 2) << under.left();
    EXPECT_LE(under.top(), 2) << under.top();
    EXPECT_NEAR(under.width(), 600, 4);
    shoot(QStringLiteral("rescaler-first-scale"));

    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
    pumpTurns(10);
    const QRect framed = redBox(60);
    ASSERT_TRUE(framed.isValid());
    EXPECT_GT(framed.left(), 20);
    EXPECT_GT(framed.top(), 2);
    EXPECT_NEAR(framed.center().x(), canvas->width() / 2, 4);
}

TEST_F(SheetToolsProgramTest, TheRescalerExportsAPartOnLegalPaperAtTheKeptCadScale) {
    QM_NEED_OUTSIDE_TOOL(installed("pdfinfo") && installed("qpdf"), "pdfinfo and qpdf");
    const QString sheet = writeSheet(QStringLiteral("sabek.png"), Qt::darkRed);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));

    // The base map is uploaded into its card and given its scale.
    answerFileDialog(sheet);
    ASSERT_NO_FATAL_FAILURE(
        clickUntilShown(QStringLiteral("resc-map-card-1"), QStringLiteral("sheet-scale-dialog")));
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));

    // "প্রিন্ট / সেভ" → a part: dragged on the canvas and confirmed.
    click(waitShown(QStringLiteral("sheet-tool-header-print")));
    click(waitShown(QStringLiteral("export-choice-part")));
    QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    // The part is dragged over the middle of the sheet, where the canvas shows it.
    pumpTurns(10);
    const QRect sheetBox = paintedBox(canvas, QColor(0xEF, 0x44, 0x44));
    ASSERT_TRUE(sheetBox.height() > 140 && sheetBox.width() > 100)
        << sheetBox.width() << "×" << sheetBox.height();
    const QPoint centre = sheetBox.center();
    ASSERT_NO_FATAL_FAILURE(drag(canvas, centre - QPoint(40, 60), centre + QPoint(40, 60)));
    click(waitShown(QStringLiteral("resc-bar-part-confirm")));

    // The part's own options: PDF on Legal paper, the CAD scale kept.
    ASSERT_NE(waitShown(QStringLiteral("resc-export-dialog")), nullptr);
    QWidget* preserve = waitShown(QStringLiteral("resc-export-preserve"));
    ASSERT_NE(preserve, nullptr);
    EXPECT_TRUE(preserve->inherits("quillmark::kit::ToggleSwitch")) << "the kept scale is a switch";
    EXPECT_TRUE(preserve->property("on").toBool());
    shoot(QStringLiteral("resc-export-part-dialog"));
    ASSERT_NO_FATAL_FAILURE(
        chooseEntry(QStringLiteral("resc-export-paper"), QStringLiteral("Legal")));
    click(waitShown(QStringLiteral("resc-export-confirm")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("legal-part")));

    ASSERT_TRUE(pumpUntil([] { return !downloaded(QStringLiteral("pdf")).isEmpty(); }, 60000));
    const QString saved = downloaded(QStringLiteral("pdf")).last();
    EXPECT_TRUE(saved.endsWith("legal-part.pdf")) << saved.toStdString();
    EXPECT_EQ(runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved}).status, 0);
    const ToolOutput info = runProgram(QStringLiteral("pdfinfo"), {saved});
    ASSERT_EQ(info.status, 0) << info.output.toStdString();
    // A part taller than wide lies on an upright Legal page.
    EXPECT_TRUE(infoField(info.output, QStringLiteral("Page size")).startsWith("612 x 1008 pts"))
        << info.output.toStdString();
    EXPECT_EQ(infoField(info.output, QStringLiteral("Producer")),
              QStringLiteral("Quillmark Comparative Rescaler"));
    EXPECT_TRUE(infoField(info.output, QStringLiteral("Keywords")).endsWith(";preserveScale=true"))
        << info.output.toStdString();
}

// A name typed with blanks around it and a slash inside: the file takes the trimmed name with
// the slash made harmless, the PDF's title the trimmed name as typed, in both sheet tools.
TEST_F(SheetToolsProgramTest, AnExportsFileNameIsMadeSafeButItsTitleKeepsTheTypedName) {
    QM_NEED_OUTSIDE_TOOL(installed("pdfinfo"), "pdfinfo");
    struct Tool {
        const char* slug;
        const char* create;
        const char* card;
        const char* confirm;
    };
    const Tool tools[] = {
        {"map-splice", "spl-start-create", "splice-sheet-card-1", "sheet-export-confirm"},
        {"comparative-rescaler", "resc-start-create", "resc-map-card-1", "resc-export-confirm"},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.slug);
        for (const QString& old : downloaded(QStringLiteral("pdf"))) QFile::remove(old);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(tool.slug)));
        click(waitShown(QString::fromLatin1(tool.create)));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("naam")));
        answerFileDialog(writeFramedSheet(QStringLiteral("mouza.png")));
        ASSERT_NO_FATAL_FAILURE(
            clickUntilShown(QString::fromLatin1(tool.card), QStringLiteral("sheet-scale-dialog")));
        click(waitShown(QStringLiteral("sheet-scale-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));

        click(waitShown(QStringLiteral("sheet-tool-header-print")));
        click(waitShown(QStringLiteral("export-choice-full")));
        click(waitShown(QString::fromLatin1(tool.confirm)));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("  Mouza/A 12  ")));
        ASSERT_TRUE(pumpUntil([] { return !downloaded(QStringLiteral("pdf")).isEmpty(); }, 60000));
        const QString saved = downloaded(QStringLiteral("pdf")).last();
        EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Mouza_A 12.pdf"));
        const ToolOutput info = runProgram(QStringLiteral("pdfinfo"), {saved});
        ASSERT_EQ(info.status, 0) << info.output.toStdString();
        EXPECT_EQ(infoField(info.output, QStringLiteral("Title")), QStringLiteral("Mouza/A 12"))
            << info.output.toStdString();
        closeTabs();
    }
}

// ---- the hand sketch ----

// The corner count of the first plot of the hand sketch's autosaved document; -1 without one.
int autosavedCorners() {
    QDirIterator it(appDataFolder() + "/hand_sketch", {QStringLiteral("autosave.json")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly)) continue;
        QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
        if (!root.contains("plots") && root.value("document").isObject()) {
            root = root.value("document").toObject();
        }
        const QJsonArray plots = root.value("plots").toArray();
        if (!plots.isEmpty()) return plots.first().toObject().value("points").toArray().size();
    }
    return -1;
}

TEST_F(SheetToolsProgramTest, TheHandSketchPointsToolAddsAndRemovesACorner) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 300 && canvas->height() > 300; }));
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };

    // A rectangle drawn with the plot tool and closed on its first corner.
    click(waitShown(QStringLiteral("hs-tool-plot")));
    const QPoint corners[] = {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                              c + QPoint(-120, 80)};
    for (const QPoint at : corners) tap(at);
    tap(corners[0] + QPoint(3, 3));
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000)) << autosavedCorners();

    // "পয়েন্ট যোগ করুন": the plot is picked, then a corner goes into the middle of its top side.
    const auto chooseMode = [&](const char* entry) {
        click(waitShown(QStringLiteral("hs-tool-points")));
        click(waitShown(QStringLiteral("hs-menu-") + QString::fromUtf8(entry)));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-menu-") + QString::fromUtf8(entry)));
        pumpTurns(4);
    };
    ASSERT_NO_FATAL_FAILURE(chooseMode("পয়েন্ট যোগ করুন"));
    tap(c);
    tap(c + QPoint(0, -80));
    EXPECT_TRUE(pumpUntil([] { return autosavedCorners() == 5; }, 20000)) << autosavedCorners();

    // "পয়েন্ট মুছুন": the corner just added goes again.
    ASSERT_NO_FATAL_FAILURE(chooseMode("পয়েন্ট মুছুন"));
    tap(c + QPoint(0, -80));
    EXPECT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000)) << autosavedCorners();
}

// The text of the toast showing now; the message bar lies beside the program's view, not in it.
QString shownToast() {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* label = qobject_cast<QLabel*>(w);
        if (label && label->isVisible() && label->objectName() == "message-text" &&
            label->parentWidget() && label->parentWidget()->objectName() == "app-toast") {
            return label->text();
        }
    }
    return {};
}

// Whether the toast showing is drawn on the error red (read once it has faded in).
bool shownToastIsError() {
    QColor colour;
    pumpUntil([&colour] {
        for (QWidget* w : QApplication::allWidgets()) {
            if (!w->isVisible() || w->objectName() != "app-toast") continue;
            const QImage image = w->grab().toImage();
            if (image.isNull()) return false;
            colour = image.pixelColor(image.width() / 2, 2);
            return colour.alpha() == 255;
        }
        return false;
    });
    return colour.rgb() == QColor(0xDC, 0x26, 0x26).rgb();
}

// The hand sketch's autosave as the store keeps it.
QString sketchAutosaveFile() {
    return appDataFolder() + "/hand_sketch/autosave.json";
}

QJsonObject readJsonFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A new sketch says so in a toast; the toast stands above the canvas's "Shapes" button as above
// the tool bar and the step bar, so the button is in sight and takes the press while it shows.
TEST_F(SheetToolsProgramTest, TheHandSketchToastLeavesTheShapesButtonInSight) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* shapes = waitShown(QStringLiteral("hs-shapes"));
    ASSERT_NE(shapes, nullptr) << shownKeys();
    QWidget* text = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        text = findShown(QStringLiteral("message-text"));
        auto* label = qobject_cast<QLabel*>(text);
        return label && label->text().contains(QStringLiteral("Project"));
    })) << shownKeys();
    // Read once the editor's page has come to rest: it slides in as the toast comes up.
    ASSERT_TRUE(waitRested(shapes));
    pumpTurns(4);
    QWidget* bar = text->parentWidget();
    ASSERT_NE(bar, nullptr);
    const QRect barBox(bar->mapTo(programView(), QPoint(0, 0)), bar->size());
    const QRect buttonBox(shapes->mapTo(programView(), QPoint(0, 0)), shapes->size());
    EXPECT_FALSE(barBox.intersects(buttonBox))
        << "the toast at (" << barBox.x() << ", " << barBox.y() << ") " << barBox.width() << " x "
        << barBox.height() << " covers the Shapes button at (" << buttonBox.x() << ", "
        << buttonBox.y() << ")";
    QWidget* under = programView()->childAt(buttonBox.center());
    EXPECT_TRUE(under == shapes || shapes->isAncestorOf(under))
        << (under ? under->objectName().toStdString() : std::string("nothing"));
}

// The editor's header is every tool's header in its quiet look: inside its desktop tab the back
// button, the minimise button 6 pixels after it, the tool's tile, the title over the autosave
// line, undo and redo, the video guide and the menu ("মেনু"); the minimise button sends the
// editor to the background with its tab kept, and the back button leads to the start page.
TEST_F(SheetToolsProgramTest, TheHandSketchEditorWearsTheSharedToolHeader) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    QWidget* header = waitShown(QStringLiteral("hs-editor-header"));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(waitRested(header));
    QWidget* back = framework::findByKey<QWidget>(header, QStringLiteral("tool-header-back"));
    QWidget* minimise =
        framework::findByKey<QWidget>(header, QStringLiteral("tool-header-minimize"));
    QWidget* guide = framework::findByKey<QWidget>(header, QStringLiteral("tool-guide-button"));
    QWidget* more = framework::findByKey<QWidget>(header, QStringLiteral("tool-header-more"));
    QWidget* redo = framework::findByKey<QWidget>(header, QStringLiteral("hs-redo"));
    for (QWidget* part : {back, minimise, guide, more, redo}) {
        ASSERT_NE(part, nullptr) << shownKeys();
        EXPECT_TRUE(part->isVisible());
    }
    EXPECT_EQ(back->toolTip(), QStringLiteral("ফিরে যান"));
    EXPECT_EQ(more->toolTip(), QStringLiteral("মেনু"));
    EXPECT_EQ(back->size(), QSize(40, 40));
    const auto left = [header](QWidget* w) { return w->mapTo(header, QPoint(0, 0)).x(); };
    EXPECT_EQ(left(minimise) - (left(back) + back->width()), 6);
    EXPECT_LT(left(redo), left(guide));
    EXPECT_LT(left(guide), left(more));
    EXPECT_EQ(header->height(), 52);
    shoot(QStringLiteral("hand-sketch-header"));

    // Minimised: the home screen shows, the editor's tab stays and brings it back.
    click(minimise);
    ASSERT_TRUE(waitGone(QStringLiteral("hs-canvas")));
    EXPECT_NE(waitShown(QStringLiteral("dock-home")), nullptr);
    QWidget* tab = nullptr;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (w->isVisible() && name.startsWith(QStringLiteral("desktop-tab-")) &&
            !name.startsWith(QStringLiteral("desktop-tab-close-")) &&
            name != QStringLiteral("desktop-tab-home") && name.mid(12).toInt() > 0) {
            tab = w;
        }
    }
    ASSERT_NE(tab, nullptr) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(clickOnTop(tab, tab->rect().center()));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    QWidget* backAgain = waitShown(QStringLiteral("tool-header-back"));
    ASSERT_NE(backAgain, nullptr);
    ASSERT_TRUE(waitRested(backAgain));
    click(backAgain);
    EXPECT_NE(waitShown(QStringLiteral("hs-start-new")), nullptr);
    closeEveryToolDiscardingWork();
}

// Whether every picture differs from every other one (below).
std::string samePictures(const std::vector<std::pair<QString, QImage>>& pictures);

// The editor header's menu writes "Reset", which empties the canvas, in the danger red, hovered
// or not; the other entries stay in the menu's own ink. The menu is a white card with rounded
// corners and no outline, each entry a 48-pixel row with its icon before its bold label.
TEST_F(SheetToolsProgramTest, TheHandSketchHeaderMenuWritesResetInTheDangerRed) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    click(waitShown(QStringLiteral("tool-header-more")));
    QMenu* menu = nullptr;
    ASSERT_TRUE(pumpUntil([&menu] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu && menu->isVisible() && menu->width() > 0;
    }));
    // How many pixels of an entry's row are near the danger red.
    const auto redPixels = [menu](const QString& key) {
        QAction* action = menu->findChild<QAction*>(key);
        if (!action) return -1;
        const QImage image = menu->grab(menu->actionGeometry(action)).toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                red += c.red() > 170 && c.green() < 110 && c.blue() < 110 ? 1 : 0;
            }
        return red;
    };
    // A white card with rounded corners and no outline: the corner is clear, the edges white.
    {
        const QImage card = menu->grab().toImage();
        const qreal ratio = menu->devicePixelRatioF();
        EXPECT_EQ(card.pixelColor(QPoint(1, 1) * ratio).alpha(), 0);
        for (const QPoint edge : {QPoint(0, menu->height() / 2), QPoint(menu->width() / 2, 0)}) {
            const QColor c = card.pixelColor(edge * ratio);
            EXPECT_EQ(c, QColor(Qt::white)) << edge.x() << "," << edge.y() << " "
                                            << c.name(QColor::HexArgb).toStdString();
        }
    }
    // Every entry is a 48-pixel row that leads with its own icon and writes its label in bold.
    std::vector<std::pair<QString, QImage>> icons;
    for (const char* key : {"hs-header-projects", "hs-header-reset", "hs-header-history",
                            "hs-header-layers", "hs-header-export", "hs-header-photo",
                            "hs-header-help"}) {
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(key));
        ASSERT_NE(action, nullptr) << key;
        EXPECT_GE(menu->actionGeometry(action).height(), 48) << key;
        EXPECT_GE(action->font().weight(), QFont::Bold) << key;
        icons.emplace_back(QString::fromLatin1(key), action->icon().pixmap(19, 19).toImage());
    }
    EXPECT_EQ(samePictures(icons), "");
    for (bool hovered : {false, true}) {
        menu->setActiveAction(hovered ? menu->findChild<QAction*>(QStringLiteral("hs-header-reset"))
                                      : nullptr);
        pumpTurns(2);
        EXPECT_GT(redPixels(QStringLiteral("hs-header-reset")), 20) << hovered;
        for (const char* key : {"hs-header-projects", "hs-header-history", "hs-header-layers",
                                "hs-header-export", "hs-header-photo", "hs-header-help"})
            EXPECT_EQ(redPixels(QString::fromLatin1(key)), 0) << key;
    }
    menu->close();
    pumpTurns(2);
}

TEST_F(SheetToolsProgramTest, TheHandSketchRestoresItsAutosaveFromTheStartPage) {
    const QByteArray kept = R"({"version": 7,
        "project": {"key": "hs-kept", "title": "আগের নকশা", "updatedAt": "2026-01-02T10:00:00.000"},
        "plots": [{"name": "দাগ ১", "points": [{"x": 0, "y": 0}, {"x": 200, "y": 0},
                                             {"x": 200, "y": 120}, {"x": 0, "y": 120}]}],
        "lines": [], "dims": [], "texts": []})";
    auto writeAutosave = [](const QByteArray& bytes) {
        QDir().mkpath(appDataFolder() + "/hand_sketch");
        QFile file(sketchAutosaveFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };

    // An autosave of which nothing reads as a drawing is refused and the start page stays. (One
    // that reads in part, a name that is no UTF-8 say, opens with what reads and its bytes kept
    // aside: the sketch store's own cases hold that.)
    ASSERT_NO_FATAL_FAILURE(writeAutosave(QByteArray("\xff\xfe not a drawing")));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-restore")));
    ASSERT_TRUE(pumpUntil([] {
        return shownToast() == QString::fromUtf8("সংরক্ষিত ড্রয়িং পড়া যায়নি");
    })) << shownToast().toStdString();
    // A failure: told on the error red.
    EXPECT_TRUE(shownToastIsError());
    EXPECT_EQ(findShown(QStringLiteral("hs-canvas")), nullptr);

    // A sound one opens in the editor with an empty history; leaving writes it back.
    ASSERT_NO_FATAL_FAILURE(writeAutosave(kept));
    click(waitShown(QStringLiteral("hs-start-restore")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    auto* undo = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-undo")));
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    // Back from the editor writes the drawing; then the tool closes.
    pressEscape(view);
    ASSERT_NE(waitShown(QStringLiteral("hs-start-new")), nullptr) << shownKeys();
    closeTabs();
    ASSERT_TRUE(pumpUntil([] {
        const QJsonObject project = readJsonFile(sketchAutosaveFile()).value("project").toObject();
        return project.value("key").toString() == "hs-kept" &&
               project.value("updatedAt").toString() != "2026-01-02T10:00:00.000";
    })) << QJsonDocument(readJsonFile(sketchAutosaveFile())).toJson().toStdString();
    EXPECT_EQ(autosavedCorners(), 4);
    EXPECT_EQ(readJsonFile(sketchAutosaveFile()).value("project").toObject().value("title"),
              QString::fromUtf8("আগের নকশা"));
}

// A comparison started again for the plot it already shows (from the measurement sheet, after a
// written length changed) puts the new figures and the middle mix into the panel: the panel does
// not keep the table and the slider of the comparison before.
TEST_F(SheetToolsProgramTest, TheHandSketchComparisonStartedAgainShowsItsNewFiguresAndMix) {
    // A 60, 100, 80 ft triangle drawn at half a foot per unit, its three sides written.
    const QByteArray drawing = R"({"version": 7,
        "project": {"key": "hs-compare", "title": "তুলনা", "updatedAt": "2026-01-02T10:00:00.000"},
        "plots": [{"name": "দাগ ১", "points": [{"x": 0, "y": 0}, {"x": 120, "y": 0},
                                             {"x": 0, "y": 160}],
                   "labels": {"0": "60", "1": "100", "2": "80"}}],
        "lines": [], "dims": [], "texts": []})";
    QDir().mkpath(appDataFolder() + "/hand_sketch");
    {
        QFile file(sketchAutosaveFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(drawing);
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-restore")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr) << shownKeys();

    const auto diffShown = [] {
        auto* label = qobject_cast<QLabel*>(findShown(QStringLiteral("hs-compare-diff-0")));
        return label ? label->text() : QString();
    };
    click(waitShown(QStringLiteral("hs-tool-compare")));
    ASSERT_NE(waitShown(QStringLiteral("hs-compare-panel")), nullptr) << shownKeys();
    // Drawn to scale: the first side is as long as it is written.
    EXPECT_EQ(diffShown(), QString::fromUtf8("+০.০%"));
    auto* mix = qobject_cast<QSlider*>(waitShown(QStringLiteral("hs-compare-mix")));
    ASSERT_NE(mix, nullptr);
    QTest::keyClick(mix, Qt::Key_End);
    pumpTurns(4);
    ASSERT_EQ(mix->value(), mix->maximum());

    // The first side is written anew as 50 ft from the measurement sheet.
    click(waitShown(QStringLiteral("hs-tool-solve")));
    click(waitShown(QStringLiteral("hs-measure-side-0")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-measure-side-0")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("hs-ask-field"), QStringLiteral("50")));
    click(waitShown(QStringLiteral("hs-ask-save")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-ask-save")));

    // The comparison is started again from the sheet.
    click(waitShown(QStringLiteral("hs-tool-solve")));
    click(waitShown(QStringLiteral("hs-measure-compare")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-measure-compare")));
    pumpTurns(6);
    ASSERT_NE(waitShown(QStringLiteral("hs-compare-panel")), nullptr) << shownKeys();
    mix = qobject_cast<QSlider*>(waitShown(QStringLiteral("hs-compare-mix")));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->value(), (mix->minimum() + mix->maximum()) / 2);
    // The first side is now drawn longer than its written 50 ft.
    const QString diff = diffShown();
    EXPECT_TRUE(diff.startsWith(QLatin1Char('+')) && diff != QString::fromUtf8("+০.০%"))
        << diff.toStdString();
    shoot(QStringLiteral("hand-sketch-compare-again"));
    closeTabs();
}

// ---- The new-project name prompt of the sheet tools ----

// The name box has the keyboard focus as soon as it opens: a name typed at once reaches it and
// Enter confirms it, which opens the tool's working screen.
TEST_F(SheetToolsProgramTest, TheNewProjectNameTakesTypingAtOnceAndEnterConfirms) {
    struct Case {
        const char* slug;
        const char* create;
        const char* working;
    };
    for (const Case& c : {Case{"map-splice", "spl-start-create", "splice-sheet-card-1"},
                          Case{"comparative-rescaler", "resc-start-create", "resc-workspace"}}) {
        SCOPED_TRACE(c.slug);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(c.slug)));
        click(waitShown(QString::fromLatin1(c.create)));
        auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("name-prompt-field")));
        ASSERT_NE(field, nullptr) << shownKeys();
        ASSERT_TRUE(pumpUntil([field] { return QApplication::focusWidget() == field; }, 5000))
            << "focus on "
            << (QApplication::focusWidget()
                    ? QApplication::focusWidget()->objectName().toStdString()
                    : std::string("nothing"));
        // Keys go where the keyboard focus is, as a user's typing does.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kashipur"));
        EXPECT_EQ(field->text(), QStringLiteral("kashipur"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(waitGone(QStringLiteral("name-prompt-dialog"), 5000));
        EXPECT_NE(waitShown(QString::fromLatin1(c.working), 10000), nullptr) << shownKeys();
        closeTabs();
    }
}

// ---- The hand sketch's way out ----

// On the editor a back (Escape) goes to the start page and a second one leaves the tool, while
// the tab's close button closes the tool at once; the print and save sheet has one handle.
TEST_F(SheetToolsProgramTest, TheHandSketchLeavesByEscapeStepByStepAndByItsTabAtOnce) {
    const auto sketchShown = [] { return findShown(QStringLiteral("hs-screen")) != nullptr; };
    const auto onEditor = [] { return findShown(QStringLiteral("hs-canvas")) != nullptr; };

    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);

    // The print and save sheet: one drag handle, the card's own (40 × 5 above the title).
    click(waitShown(QStringLiteral("hs-step-export")));
    QWidget* sheet = waitShown(QStringLiteral("hs-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    pumpTurns(20);
    QWidget* route = sheet;
    while (route->parentWidget() && route->parentWidget() != programView() &&
           route->objectName() != QStringLiteral("hs-sheet-route")) {
        route = route->parentWidget();
    }
    int handles = 0;
    for (QWidget* w : route->findChildren<QWidget*>()) {
        if (w->isVisible() && w->width() >= 24 && w->width() <= 64 && w->height() >= 3 &&
            w->height() <= 6) {
            ++handles;
        }
    }
    // A handle the sheet route paints itself is no child: look at the painted strip too.
    const QImage painted = route->grab().toImage();
    int greyRows = 0;
    const QRect titleBox(findShown(QStringLiteral("hs-sheet-title"))->mapTo(route, QPoint(0, 0)),
                         QSize(1, 1));
    const int sheetTop = sheet->mapTo(route, QPoint(0, 0)).y();
    for (int y = std::max(0, sheetTop - 24); y < std::min(titleBox.top(), painted.height()); ++y) {
        const QColor c = painted.pixelColor(route->width() / 2, y);
        if (c.saturation() < 30 && c.lightness() > 150 && c.lightness() < 235) ++greyRows;
    }
    EXPECT_EQ(handles, 1);
    EXPECT_LE(greyRows, 6) << "grey rows above the title: " << greyRows;
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
    pumpTurns(10);

    // Escape on the editor: the start page; Escape there: the tool leaves.
    pressEscape(view);
    ASSERT_TRUE(pumpUntil([&] { return !onEditor(); }, 5000)) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("hs-start-new")), nullptr);
    pressEscape(view);
    ASSERT_TRUE(pumpUntil([&] { return !sketchShown(); }, 5000)) << shownKeys();

    // The tab's close button on the editor closes the tool with one click.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    QWidget* close = shownTabCloseButton();
    ASSERT_NE(close, nullptr);
    click(close);
    EXPECT_TRUE(pumpUntil([&] { return !sketchShown() && !anyTabCloseButton(); }, 5000))
        << shownKeys();
}

// ---- The mouza archive's header ----

// The header band is painted in the source's colour behind the white title, and its buttons
// stand out from it instead of being white squares holding white icons.
TEST_F(SheetToolsProgramTest, TheMouzaArchiveHeaderShowsItsWhiteTitleAndButtonsOnItsColour) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map")));
    QWidget* header = waitShown(QStringLiteral("mouza-archive-header"));
    ASSERT_NE(header, nullptr) << shownKeys();
    QWidget* title = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        for (QWidget* w : header->findChildren<QWidget*>(QStringLiteral("tool-header-title")))
            if (w->isVisible()) title = w;
        return title != nullptr;
    }));
    pumpTurns(20);
    const QImage band = header->grab().toImage();
    // Behind the title: right of its words, at its middle.
    const QPoint titleAt = title->mapTo(header, QPoint(title->width() - 4, title->height() / 2));
    const QColor behindTitle = band.pixelColor(titleAt);
    EXPECT_LT(behindTitle.lightness(), 170) << behindTitle.name().toStdString();
    for (const char* key : {"tool-header-back", "mouza-archive-help"}) {
        QWidget* button = nullptr;
        for (QWidget* w : header->findChildren<QWidget*>(QString::fromLatin1(key)))
            if (w->isVisible()) button = w;
        ASSERT_NE(button, nullptr) << key;
        // Inside the square, clear of its icon and its border.
        const QColor surface =
            band.pixelColor(button->mapTo(header, QPoint(8, button->height() / 2)));
        EXPECT_LT(surface.lightness(), 200) << key << " " << surface.name().toStdString();
    }
}

// Whether every pixel that `icon` paints at `size` is `colour` (its edges fading in alpha
// only): a glyph of the icon font in one colour, where a style's stock picture mixes several.
bool oneColourIcon(const QIcon& icon, const QColor& colour, int size) {
    const QImage image = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 200) continue;
            ++inked;
            if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
                    std::abs(c.blue() - colour.blue()) >
                24) {
                return false;
            }
        }
    }
    return inked > size;  // something is drawn, not an empty square
}
QIcon shownIcon(QWidget* widget) {
    if (auto* label = qobject_cast<QLabel*>(widget)) return QIcon(label->pixmap());
    return widget ? widget->property("icon").value<QIcon>() : QIcon();
}

// The archive opened from the catalogue draws the icons its screen names with the icon font, each
// in one colour: the header's help, the tabs' folders, heart and offline pin, the sources' map,
// layers and globe, the search icon in the source's accent, and the help sheet's info, search,
// open-in-new and chat icons.
TEST_F(SheetToolsProgramTest, TheMouzaArchiveShowsTheIconsItsScreenNames) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("mouza-map")));
    ASSERT_NE(waitShown(QStringLiteral("mouza-archive-header")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot("archive-all");
    const QColor white(Qt::white);
    const QColor slate(0x33, 0x41, 0x55);
    struct Expected {
        const char* key;
        QColor colour;
        int size;
    };
    for (const Expected& e :
         {Expected{"mouza-archive-help", white, 22}, Expected{"archive-source-2", white, 18},
          Expected{"archive-source-1", slate, 18}, Expected{"archive-source-3", slate, 18}}) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(
            oneColourIcon(shownIcon(waitShown(QString::fromUtf8(e.key))), e.colour, e.size));
    }
    for (const char* chip :
         {"archive-filter-all", "archive-filter-favorites", "archive-filter-saved"}) {
        SCOPED_TRACE(chip);
        QWidget* shown = waitShown(QString::fromUtf8(chip));
        ASSERT_NE(shown, nullptr);
        QWidget* symbol = shown->findChild<QWidget*>(QStringLiteral("archive-chip-symbol"));
        EXPECT_TRUE(oneColourIcon(shownIcon(symbol), white, 14));
    }
    auto* search = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("mouza-archive-search")));
    ASSERT_NE(search, nullptr);
    ASSERT_FALSE(search->actions().isEmpty());
    EXPECT_TRUE(oneColourIcon(search->actions().first()->icon(), QColor(0x7C, 0x3A, 0xED), 20));

    click(waitShown(QStringLiteral("mouza-archive-help")));
    QWidget* sheet = waitShown(QStringLiteral("map-help-sheet"));
    ASSERT_NE(sheet, nullptr);
    waitRested(sheet);
    shoot("archive-help");
    for (const Expected& e : {Expected{"map-help-info-icon", QColor(0x25, 0x63, 0xEB), 22},
                              Expected{"map-help-search-icon", QColor(0x47, 0x55, 0x69), 20},
                              Expected{"map-help-open-service", QColor(0x25, 0x63, 0xEB), 18},
                              Expected{"map-help-chat-icon", QColor(0x05, 0x96, 0x69), 24}}) {
        SCOPED_TRACE(e.key);
        EXPECT_TRUE(
            oneColourIcon(shownIcon(waitShown(QString::fromUtf8(e.key))), e.colour, e.size));
    }
    // The sheet opens at 72 % of the window's height; dragged up it stops at 92 %, dragged down
    // at 40 %, and stays open.
    QWidget* surface = waitShown(QStringLiteral("map-help-bottom-sheet"));
    ASSERT_NE(surface, nullptr);
    const double tall = surface->window()->height();
    const QWidget* body = surface->parentWidget();
    const double room = body ? body->height() : tall;
    EXPECT_NEAR(surface->height(), 0.72 * room, 2.0);
    const QPoint grip(surface->width() / 2, 8);
    // Up past the top, then down a little past the bottom of the range (a long drag further
    // down closes the sheet).
    struct Drag {
        int dy;
        double share;
    };
    QPointer<QWidget> held(surface);
    for (const Drag& d : {Drag{-static_cast<int>(0.3 * room), 0.92},
                          Drag{static_cast<int>(0.52 * room) + 8, 0.40}}) {
        SCOPED_TRACE(d.dy);
        QTest::mousePress(surface, Qt::LeftButton, {}, grip);
        QTest::mouseMove(surface, grip + QPoint(0, d.dy));
        pumpTurns(2);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, grip + QPoint(0, d.dy));
        ASSERT_TRUE(held) << "the sheet closed";
        waitRested(surface);
        pumpTurns(10);
        ASSERT_TRUE(held) << "the sheet closed";
        EXPECT_NEAR(surface->height(), d.share * room, 2.0);
    }
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitGone(QStringLiteral("map-help-sheet")));
}

// ---- Print Desk ----

// A Primer Measure project (a QMK bundle) with a 400 × 300 ft plot and one dimension of its
// lower side, written as a file of the computer.
QString writeMeasureProject() {
    const QString path = Program::instance().home() + "/road-plot.qmk";
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
manifest = {"format": "quillmark-project", "schemaVersion": 1, "projectId": "road-plot-1",
            "toolSlug": "measure-primer", "projectName": "Road plot", "savedAt": "2026-01-01T00:00:00Z",
            "documentPath": "document.json", "sourcePaths": []}
plot = {"kind": "plot", "points": [[0, 0], [400, 0], [400, 300], [0, 300]],
        "data": {"name": "Plot 1"}}
dim = {"kind": "dimension", "points": [[0, 300], [400, 300]],
       "data": {"id": "dim-a", "kind": "normal", "offset": 30}}
document = {"version": "qmk-measure-v1", "name": "Road plot", "feetPerPixel": 1,
            "drawingSettings": {}, "items": [plot, dim], "mapLayersData": []}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("manifest.json", json.dumps(manifest))
    z.writestr("document.json", json.dumps(document))
)");
    const ToolOutput made =
        runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    return made.status == 0 ? path : QString();
}

// Opens the measure project `project` in Primer Measure and sends its drawing to Print Desk from
// the menu, every object of it when the pick list asks which go.
void sendMeasureProjectToPrintDesk(const QString& project) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    answerFileDialog(project);
    click(waitShown(QStringLiteral("measure-start-import")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << toolKeys();
    pumpTurns(20);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-desk")));
    if (QWidget* send = waitShown(QStringLiteral("print-desk-pick-send"), 3000)) click(send);
}

// Answers Print Desk's first questions as they come, the profile set-up (offered on the first
// visit only) and the dimension question (while no answer is kept), until the drawing's card is
// there.
void openDrawingsCardInPrintDesk() {
    ASSERT_TRUE(pumpUntil([] {
        for (const char* answer : {"pd-profile-close", "pd-dim-desk"}) {
            if (QWidget* w = findShown(QString::fromLatin1(answer))) click(w);
        }
        return findShown(QStringLiteral("pd-profile-close")) == nullptr &&
               findShown(QStringLiteral("pd-dim-desk")) == nullptr &&
               findShown(QStringLiteral("pd-inspector-w")) != nullptr;
    })) << toolKeys();
}

std::string toolKeys() {
    std::string keys;
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        const QString k = w->objectName();
        if (w->isVisible() &&
            (k.startsWith("measure-") || k.startsWith("print-desk") ||
             k.startsWith("desktop-tab") || k.startsWith("unsaved") || k.startsWith("pd-") ||
             k.startsWith("tool-header") || k.contains("dialog") || k.contains("sheet"))) {
            keys += k.toStdString() + " ";
        }
    }
    return keys;
}

TEST_F(SheetToolsProgramTest, PrintDeskLaysOutAPrimerMeasureDrawingAndSavesAVectorPdf) {
    QM_NEED_OUTSIDE_TOOL(installed("qpdf") && installed("pdffonts") && installed("pdftotext") &&
                             installed("python3"),
                         "qpdf, pdffonts, pdftotext and python3");
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
    // The first visit offers the profile set-up; closed, the page with the drawing stays.
    click(waitShown(QStringLiteral("pd-profile-close")));
    QWidget* dim = waitShown(QStringLiteral("pd-dim-desk"), 10000);
    ASSERT_NE(dim, nullptr) << toolKeys();
    click(dim);
    ASSERT_TRUE(waitGone(QStringLiteral("pd-dim-desk")));
    pumpTurns(10);
    shootPage(QStringLiteral("print-desk-drawing-body"), QStringLiteral("pd-step-heading"));
    // The drawing's cards show glyphs where their buttons name one: the inspector's bin and
    // padlock, the layer row's eye and arrows, the plot set's move, reset and label buttons and
    // the fold of its collision limit.
    const auto glyphOf = [](const QString& key) {
        QWidget* w = findShown(key);
        return w ? w->property("iconName").toString() : QStringLiteral("(missing)");
    };
    for (const auto& [key, glyph] :
         {std::pair{"pd-inspector-delete", "delete"}, std::pair{"pd-inspector-lock", "lock_open"},
          std::pair{"pd-layer-0-visible", "visibility"},
          std::pair{"pd-layer-0-front", "arrow_upward"},
          std::pair{"pd-layer-0-back", "arrow_downward"},
          std::pair{"pd-plot-identity-move", "open_with"},
          std::pair{"pd-plot-identity-reset", "restart_alt"},
          std::pair{"pd-plot-add-label", "label"},
          std::pair{"pd-plot-collision-toggle", "chevron_right"}}) {
        EXPECT_EQ(glyphOf(QString::fromLatin1(key)), QString::fromLatin1(glyph)) << key;
        auto* b = qobject_cast<QAbstractButton*>(findShown(QString::fromLatin1(key)));
        ASSERT_NE(b, nullptr) << key;
        EXPECT_FALSE(b->icon().isNull()) << key;
        for (const QChar sign : QString::fromUtf8("🗑🔒🔓👁⊘↑↓✥⟲🏷▸▾")) {
            EXPECT_FALSE(b->text().contains(sign)) << key;
        }
    }
    {
        auto* fold =
            qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-plot-collision-toggle")));
        ASSERT_NE(fold, nullptr);
        fold->click();
        pumpTurns(2);
        EXPECT_EQ(glyphOf(QStringLiteral("pd-plot-collision-toggle")),
                  QStringLiteral("expand_more"));
        EXPECT_NE(waitShown(QStringLiteral("pd-plot-dim-max")), nullptr);
        fold->click();
        pumpTurns(2);
        EXPECT_EQ(glyphOf(QStringLiteral("pd-plot-collision-toggle")),
                  QStringLiteral("chevron_right"));
    }

    // The header's action labels fit their buttons, measured with the labels' own font.
    QWidget* bar = waitShown(QStringLiteral("pd-header-bar"));
    ASSERT_NE(bar, nullptr) << toolKeys();
    int measured = 0;
    for (auto* label : bar->findChildren<QLabel*>()) {
        auto* button = qobject_cast<QPushButton*>(label->parentWidget());
        if (!button || !label->isVisible() || label->text().isEmpty()) continue;
        const QFontMetrics metrics(label->font());
        const QRect inButton(label->mapTo(button, QPoint(0, 0)), label->size());
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->contentsRect().width())
            << label->text().toStdString();
        EXPECT_LE(metrics.height(), label->contentsRect().height()) << label->text().toStdString();
        EXPECT_TRUE(button->rect().contains(inButton)) << label->text().toStdString();
        // Nothing around it cuts it: the whole label is shown.
        EXPECT_EQ(label->visibleRegion().boundingRect(), label->rect())
            << label->text().toStdString();
        ++measured;
    }
    EXPECT_GT(measured, 0);

    // The header: the title and the mouza; the footer: a note.
    const auto typeText = [](const QString& key, const QString& text) {
        QWidget* edit = waitShown(key);
        ASSERT_NE(edit, nullptr) << key.toStdString() << " among " << toolKeys();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        pumpTurns(4);
    };
    click(waitShown(QStringLiteral("pd-step-chip-2")));
    ASSERT_NO_FATAL_FAILURE(
        typeText(QStringLiteral("pd-header-title"), QStringLiteral("ROAD PLOT 42")));
    ASSERT_NO_FATAL_FAILURE(
        typeText(QStringLiteral("pd-header-tapsilMouza"), QStringLiteral("Kashipur")));
    click(waitShown(QStringLiteral("pd-step-chip-3")));
    ASSERT_NO_FATAL_FAILURE(
        typeText(QStringLiteral("pd-footer-note"), QStringLiteral("Footer note 7")));
    click(waitShown(QStringLiteral("pd-step-chip-4")));
    const QStringList before = downloaded(QStringLiteral("pdf"));
    click(waitShown(QStringLiteral("pd-final-pdf")));
    pumpTurns(20);
    ASSERT_TRUE(
        pumpUntil([&] { return downloaded(QStringLiteral("pdf")).size() > before.size(); }, 60000));
    QString saved;
    for (const QString& file : downloaded(QStringLiteral("pdf"))) {
        if (!before.contains(file)) saved = file;
    }
    ASSERT_FALSE(saved.isEmpty());

    // A valid PDF whose words are text in embedded fonts: drawn as vectors, not as one picture.
    const ToolOutput check = runProgram(QStringLiteral("qpdf"), {QStringLiteral("--check"), saved});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();
    const ToolOutput fonts = runProgram(QStringLiteral("pdffonts"), {saved});
    ASSERT_EQ(fonts.status, 0) << fonts.output.toStdString();
    const QStringList fontRows = fonts.output.split('\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fontRows.isEmpty()) << fonts.output.toStdString();
    for (const QString& row : fontRows) {
        // name type encoding emb sub uni object ID: "emb" is the fourth field from the end.
        const QStringList fields = row.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 7) << row.toStdString();
        EXPECT_EQ(fields.at(fields.size() - 5), QStringLiteral("yes")) << row.toStdString();
    }
    const ToolOutput text = runProgram(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")});
    ASSERT_EQ(text.status, 0) << text.output.toStdString();
    for (const char* words : {"ROAD PLOT 42", "Kashipur", "Footer note 7"}) {
        EXPECT_TRUE(text.output.contains(QString::fromUtf8(words)))
            << words << " in " << text.output.toStdString();
    }
}

// Types `text` one key at a time into whatever has the keyboard focus, letting the program run
// between the keys, as a user types: a panel rebuilt after a key hands the focus on.
void typeKeyByKey(const QString& text) {
    for (const QChar ch : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "no field has the focus before \"" << QString(ch).toStdString()
                                  << "\"";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(focus, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(focus, &release);
        pumpTurns(6);
    }
}

// The drawing's inspector: a size typed key by key stays as typed while the panel is rebuilt
// after every key ("120." is not cut back to "120", so "120.5" does not become 1205 and the page
// width), a danda is the decimal point, and the field asks for a keypad of whole numbers. Its
// buttons show their labels whole ("মাঝে Y"), and the layer row frames itself, not its title.
TEST_F(SheetToolsProgramTest, PrintDeskInspectorKeepsATypedSizeAndShowsItsButtonsWhole) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
    ASSERT_NO_FATAL_FAILURE(openDrawingsCardInPrintDesk());
    pumpTurns(10);
    shootPage(QStringLiteral("print-desk-inspector"), QStringLiteral("pd-inspector-card"));

    QWidget* card = waitShown(QStringLiteral("pd-inspector-card"));
    ASSERT_NE(card, nullptr) << toolKeys();
    int counted = 0;
    for (auto* b : card->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        ++counted;
        EXPECT_TRUE(unseenButtonLabel(b).isEmpty())
            << b->objectName().toStdString() << ": " << unseenButtonLabel(b).toStdString();
    }
    EXPECT_GE(counted, 15);

    // The selected layer's row is framed in blue; inside it the title stands on the row's own
    // tint with no frame of its own.
    QWidget* row = waitShown(QStringLiteral("pd-layer-0"));
    QWidget* title = waitShown(QStringLiteral("pd-layer-0-title"));
    ASSERT_TRUE(row && title) << toolKeys();
    const QImage painted = row->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto blueIn = [&](const QRect& area) {
        int blue = 0;
        for (int y = std::max(0, area.top()); y <= std::min(painted.height() - 1, area.bottom());
             ++y) {
            for (int x = std::max(0, area.left()); x <= std::min(painted.width() - 1, area.right());
                 ++x) {
                const QColor c = painted.pixelColor(x, y);
                blue += std::abs(c.red() - 0x25) + std::abs(c.green() - 0x63) +
                            std::abs(c.blue() - 0xEB) <
                        60;
            }
        }
        return blue;
    };
    EXPECT_GT(blueIn(QRect(0, row->height() / 2, 3, 1)), 0) << "the row's own blue edge";
    const QRect titleBox(title->mapTo(row, QPoint(0, 0)), title->size());
    EXPECT_EQ(blueIn(titleBox), 0) << "a blue frame around the title";

    const auto widthField = [] {
        return qobject_cast<QLineEdit*>(findShown(QStringLiteral("pd-inspector-w")));
    };
    ASSERT_NE(widthField(), nullptr) << toolKeys();
    EXPECT_TRUE(widthField()->inputMethodHints().testFlag(Qt::ImhDigitsOnly));
    EXPECT_FALSE(widthField()->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"120.5", "121"}, {"১২০।৫", "121"}, {"২৫০", "250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit* field = widthField();
        ASSERT_NE(field, nullptr) << toolKeys();
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        field->selectAll();
        ASSERT_NO_FATAL_FAILURE(typeKeyByKey(QString::fromUtf8(c.typed)));
        ASSERT_NE(widthField(), nullptr) << toolKeys();
        EXPECT_EQ(widthField()->text(), QString::fromUtf8(c.typed)) << "the typed text stays";
        EXPECT_TRUE(widthField()->hasFocus());
        // Another edit rebuilds the panel with the field unfocused: it shows the stored width,
        // rounded.
        click(waitShown(QStringLiteral("pd-inspector-front")));
        ASSERT_TRUE(pumpUntil([&] { return widthField() && !widthField()->hasFocus(); }));
        pumpTurns(6);
        EXPECT_EQ(widthField()->text(), QString::fromLatin1(c.stored));
    }
}

// A drawing made wider than the page stands outside the body: the inspector's warning strip
// leads with the icon font's warning glyph in amber, its text without a sign, and its fit
// button brings the drawing back.
TEST_F(SheetToolsProgramTest, PrintDeskWarnsOfADrawingOutsideTheBodyWithTheWarningGlyph) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
    ASSERT_NO_FATAL_FAILURE(openDrawingsCardInPrintDesk());
    EXPECT_EQ(findShown(QStringLiteral("pd-inspector-outside")), nullptr) << "inside at first";
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("pd-inspector-w"), QStringLiteral("9999")));
    QWidget* typed = findShown(QStringLiteral("pd-inspector-w"));
    ASSERT_NE(typed, nullptr);
    QWidget* field = typed->findChild<QLineEdit*>() ? typed->findChild<QLineEdit*>() : typed;
    QTest::keyClick(field, Qt::Key_Return);
    QWidget* strip = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        return (strip = findShown(QStringLiteral("pd-inspector-outside")));
    })) << toolKeys();
    if (auto* area = qobject_cast<QScrollArea*>(
            findShown(QStringLiteral("pd-side-panel"))
                ? findShown(QStringLiteral("pd-side-panel"))->findChild<QScrollArea*>()
                : nullptr)) {
        area->ensureWidgetVisible(strip, 0, 40);
    }
    pumpTurns(6);
    shoot(QStringLiteral("print-desk-outside-body"));
    auto* icon = qobject_cast<QLabel*>(findShown(QStringLiteral("pd-inspector-outside-icon")));
    ASSERT_NE(icon, nullptr) << toolKeys();
    EXPECT_TRUE(strip->isAncestorOf(icon));
    EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
    const QRect place(icon->mapTo(strip, QPoint(0, 0)), icon->size());
    const QPoint ground = place.topLeft() + QPoint(0, -3);
    const double own = materialGlyphBestMatch(strip, ground, QStringLiteral("warning"), 18, place);
    EXPECT_GT(own, 0.6);
    EXPECT_GT(own, materialGlyphBestMatch(strip, ground, QStringLiteral("info"), 18, place));
    // The glyph in amber.
    const QImage painted = strip->grab().toImage();
    int amber = 0;
    for (int y = place.top(); y <= place.bottom(); ++y) {
        for (int x = place.left(); x <= place.right(); ++x) {
            const QColor c = painted.pixelColor(x, y);
            amber +=
                std::abs(c.red() - 0xB4) + std::abs(c.green() - 0x53) + std::abs(c.blue() - 0x09) <
                60;
        }
    }
    EXPECT_GT(amber, 30);
    bool textShown = false;
    for (QLabel* label : strip->findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8("অবজেক্টটি বডির বাইরে চলে গেছে")) textShown = true;
        EXPECT_FALSE(label->text().contains(QChar(0x26A0))) << "a text sign stands there";
    }
    EXPECT_TRUE(textShown);
    click(waitShown(QStringLiteral("pd-inspector-fit-now")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-inspector-outside"))) << toolKeys();
}

// The custom label sheet, reached as a user reaches it: a label added from the plot set's card,
// its menu by a right click on the page, "রং ও সংযুক্ত প্লট" there. Its delete button leads with
// the icon font's bin, not a text sign.
TEST_F(SheetToolsProgramTest, TheCustomLabelSheetsDeleteButtonShowsTheBin) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
    // The profile setup comes on the first visit only, and the dimension question only while
    // the desk has not been answered; either is answered as it comes, until the plot set's card
    // shows.
    ASSERT_TRUE(pumpUntil(
        [] {
            for (const char* answer : {"pd-profile-close", "pd-dim-desk"}) {
                if (QWidget* w = findShown(QString::fromLatin1(answer))) click(w);
            }
            return findShown(QStringLiteral("pd-plot-add-label")) != nullptr &&
                   !findShown(QStringLiteral("pd-dim-desk"));
        },
        20000))
        << toolKeys();
    pumpTurns(10);

    // The new label is selected: its corner handles, new blue on the page, frame it. Its middle
    // is halfway across them, and halfway between the left handles (the rotation handle stands
    // above the middle only).
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    ASSERT_NE(stage, nullptr) << toolKeys();
    const QImage before = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
    click(waitShown(QStringLiteral("pd-plot-add-label")));
    QPoint inked;
    ASSERT_TRUE(pumpUntil([&] {
        const QImage after = stage->grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (after.size() != before.size()) return false;
        const auto handle = [&](int x, int y) {
            const QRgb c = after.pixel(x, y);
            return c != before.pixel(x, y) && qBlue(c) > 150 && qBlue(c) > qRed(c) + 80;
        };
        QRect handles;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (handle(x, y)) handles |= QRect(x, y, 1, 1);
            }
        }
        if (handles.width() < 20) return false;
        int top = -1, bottom = -1;
        for (int y = handles.top(); y <= handles.bottom(); ++y) {
            if (!handle(handles.left() + 2, y)) continue;
            if (top < 0) top = y;
            bottom = y;
        }
        if (bottom - top < 8) return false;
        inked = QPoint(handles.center().x(), (top + bottom) / 2);
        return true;
    })) << "the added label is not shown selected";
    QTest::mouseClick(stage, Qt::RightButton, Qt::NoModifier, inked);
    auto* link = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-props-link")));
    ASSERT_NE(link, nullptr) << "no custom label action among " << toolKeys();
    click(link);
    auto* remove =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("pd-custom-label-delete")));
    ASSERT_NE(remove, nullptr) << toolKeys();
    pumpTurns(6);
    EXPECT_EQ(remove->property("iconName").toString(), QStringLiteral("delete"));
    EXPECT_FALSE(remove->icon().isNull());
    EXPECT_EQ(remove->text(), QStringLiteral("মুছুন"));
    // The bin is what is painted, left of the label, on the button's own fill.
    const QPoint fill(4, remove->height() / 2);
    // The bin at the button's icon size; the bin-shaped emoji that stood there matches it only
    // about 0.8.
    const int side = remove->iconSize().height();
    EXPECT_GT(materialGlyphBestMatch(remove, fill, QStringLiteral("delete"), side), 0.85);
    EXPECT_LT(materialGlyphBestMatch(remove, fill, QStringLiteral("add"), side), 0.5)
        << "any ink would do";
    shoot(QStringLiteral("print-desk-custom-label-sheet"));
    click(waitShown(QStringLiteral("pd-custom-label-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-custom-label-delete")));
}

// ---- bars that must not cover what they float over ----

QRect onScreen(QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The program's first window size and the smallest the frame allows.
const QSize kWindowSizes[] = {QSize(1280, 800), QSize(1024, 680)};

struct WindowSizeKeeper {
    QSize before = programView()->size();
    ~WindowSizeKeeper() {
        programView()->resize(before);
        pumpTurns(10);
    }
};

// The hand sketch's bottom tool bar: every button with its label lies whole inside the bar's
// strip, clear of the scroll bar that comes when the buttons are wider than the window; the
// Print/Save sheet lies inside the window, its last choice in reach by scrolling inside it.
TEST_F(SheetToolsProgramTest, TheHandSketchToolBarAndPrintSaveSheetStayWholeInTheWindow) {
    WindowSizeKeeper keeper;
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        programView()->resize(size);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
        click(waitShown(QStringLiteral("hs-start-new")));
        QWidget* bar = waitShown(QStringLiteral("hs-toolbar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(waitRested(bar));
        pumpTurns(10);
        QScrollArea* strip = bar->findChild<QScrollArea*>();
        ASSERT_NE(strip, nullptr);
        const QRect sight = onScreen(strip->viewport());
        QScrollBar* scroller = strip->horizontalScrollBar();
        int labels = 0;
        for (QWidget* tile : bar->findChildren<QWidget*>()) {
            if (!tile->isVisible() || !tile->objectName().startsWith(QStringLiteral("hs-tool-")) ||
                tile->objectName() == QStringLiteral("hs-tool-label"))
                continue;
            for (QWidget* label : tile->findChildren<QWidget*>(QStringLiteral("hs-tool-label"))) {
                ++labels;
                const QRect box = onScreen(label);
                // Whole from top to bottom: a label scrolled sideways out of sight is fine.
                EXPECT_GE(box.top(), sight.top()) << tile->objectName().toStdString();
                EXPECT_LE(box.bottom(), sight.bottom()) << tile->objectName().toStdString();
                if (scroller->isVisible()) {
                    EXPECT_FALSE(box.intersects(onScreen(scroller)))
                        << tile->objectName().toStdString() << " lies under the scroll bar";
                }
            }
        }
        EXPECT_GT(labels, 5);
        // The new project's toast lies clear of the tool bar and of the step bar below it.
        QWidget* toast = nullptr;
        ASSERT_TRUE(pumpUntil([&] {
            for (QWidget* w : QApplication::allWidgets()) {
                if (w->isVisible() && w->objectName() == QStringLiteral("app-toast")) toast = w;
            }
            return toast != nullptr;
        }));
        pumpTurns(4);
        EXPECT_FALSE(onScreen(toast).intersects(onScreen(bar))) << "the toast covers the tool bar";
        QWidget* steps = waitShown(QStringLiteral("hs-step-bar"));
        ASSERT_NE(steps, nullptr);
        EXPECT_FALSE(onScreen(toast).intersects(onScreen(steps)))
            << "the toast covers the step bar";
        shoot(QStringLiteral("hand-sketch-bar-%1").arg(size.width()));

        click(waitShown(QStringLiteral("hs-step-export")));
        QWidget* sheet = waitShown(QStringLiteral("hs-sheet-route"));
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitRested(sheet));
        pumpTurns(30);
        const QRect window = onScreen(programView());
        EXPECT_TRUE(window.contains(onScreen(sheet)))
            << "the sheet at " << onScreen(sheet).top() << ".." << onScreen(sheet).bottom()
            << " in a window of " << window.top() << ".." << window.bottom();
        // What the sheet holds scrolls inside it: its last button can be brought into sight
        // within the sheet.
        QScrollArea* inner = sheet->findChild<QScrollArea*>();
        ASSERT_NE(inner, nullptr);
        // The list inside the sheet ends inside the window too: its whole height scrolls in
        // sight, nothing of it lies below the window's edge.
        const auto rectText = [](const QRect& r) {
            return std::to_string(r.top()) + ".." + std::to_string(r.bottom());
        };
        EXPECT_TRUE(window.contains(onScreen(inner->viewport())))
            << "the list " << rectText(onScreen(inner->viewport())) << " of the sheet "
            << rectText(onScreen(sheet)) << " in the window " << rectText(window);
        QAbstractButton* last = nullptr;
        for (QAbstractButton* b : inner->widget()->findChildren<QAbstractButton*>()) {
            if (b->isVisibleTo(inner->widget()) &&
                (!last || b->mapTo(inner->widget(), QPoint(0, 0)).y() >
                              last->mapTo(inner->widget(), QPoint(0, 0)).y()))
                last = b;
        }
        ASSERT_NE(last, nullptr);
        inner->ensureWidgetVisible(last, 0, 0);
        pumpTurns(6);
        EXPECT_TRUE(onScreen(sheet).contains(onScreen(last).center()));
        EXPECT_TRUE(window.contains(onScreen(last)));
        shoot(QStringLiteral("hand-sketch-print-save-%1").arg(size.width()));
        QTest::keyClick(programView()->focusWidget() ? programView()->focusWidget() : programView(),
                        Qt::Key_Escape);
        pumpTurns(10);
        closeTabs();
    }
}

// The hand sketch's page alone, without the toasts that stand over the window.
void shootScreen(const QString& name) {
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (dir.isEmpty()) return;
    pumpTurns(60);
    if (QWidget* screen = findShown(QStringLiteral("hs-screen")))
        screen->grab().save(dir + "/" + name + ".png");
}

// The picture an icon button shows, at the size it is drawn.
QImage iconPicture(QAbstractButton* button) {
    return button->icon().pixmap(button->iconSize()).toImage();
}

// Whether every picture differs from every other one: a glyph the font does not carry comes
// out as the same neutral mark, and a sign written as text comes out as no picture at all.
std::string samePictures(const std::vector<std::pair<QString, QImage>>& pictures) {
    std::string same;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (pictures[i].second.isNull()) same += pictures[i].first.toStdString() + " has none; ";
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            if (!pictures[i].second.isNull() && pictures[i].second == pictures[j].second)
                same += pictures[i].first.toStdString() + " = " + pictures[j].first.toStdString() +
                        "; ";
        }
    }
    return same;
}

// The hand sketch's canvas controls and tool bar show icons, not signs written as text: the
// round zoom buttons, every tool tile (one distinct icon each, its label in at most two lines),
// the "Shapes" button, the selected plot's close button and the eye, lock and order buttons of
// the objects sheet, whose eye and lock change their icon as the object is hidden and locked.
TEST_F(SheetToolsProgramTest, TheHandSketchCanvasControlsAndToolBarShowIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));

    std::vector<std::pair<QString, QImage>> zoom;
    for (const char* tip : {"Zoom in", "Zoom out", "সম্পূর্ণ নকশা দেখুন"}) {
        auto* button = qobject_cast<QAbstractButton*>(
            waitShown(QStringLiteral("hs-zoom-") + QString::fromUtf8(tip)));
        ASSERT_NE(button, nullptr) << tip;
        EXPECT_TRUE(button->text().isEmpty()) << tip << ": " << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(tip));
        EXPECT_EQ(button->size(), QSize(42, 42)) << tip;
        zoom.emplace_back(QString::fromUtf8(tip), iconPicture(button));
    }
    EXPECT_EQ(samePictures(zoom), "");

    QWidget* bar = waitShown(QStringLiteral("hs-toolbar"));
    ASSERT_NE(bar, nullptr);
    std::vector<std::pair<QString, QImage>> tools;
    for (QWidget* tile : bar->findChildren<QWidget*>()) {
        if (!tile->isVisible() || !tile->objectName().startsWith(QStringLiteral("hs-tool-")) ||
            tile->objectName() == QStringLiteral("hs-tool-label"))
            continue;
        QImage picture;
        for (QLabel* part : tile->findChildren<QLabel*>()) {
            if (part->objectName() == QStringLiteral("hs-tool-label")) {
                const QStringList lines = part->text().split(QChar::LineSeparator);
                EXPECT_LE(lines.size(), 2) << part->text().toStdString();
                for (const QString& line : lines)
                    EXPECT_LE(QFontMetrics(part->font()).horizontalAdvance(line), tile->width())
                        << tile->objectName().toStdString() << ": " << line.toStdString();
                continue;
            }
            EXPECT_TRUE(part->text().isEmpty())
                << tile->objectName().toStdString() << " writes " << part->text().toStdString();
            if (!part->pixmap().isNull()) picture = part->pixmap().toImage();
        }
        tools.emplace_back(tile->objectName(), picture);
    }
    EXPECT_GE(tools.size(), 27u);
    EXPECT_EQ(samePictures(tools), "");

    // The header's undo and redo buttons and the three steps below the tool bar (the header's
    // own back and menu buttons are those of every tool's header).
    std::vector<std::pair<QString, QImage>> frame;
    for (const char* key : {"hs-undo", "hs-redo", "hs-step-home", "hs-step-new", "hs-step-export"}) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        if (!QString::fromLatin1(key).startsWith(QStringLiteral("hs-step-"))) {
            EXPECT_TRUE(button->text().isEmpty()) << key << ": " << button->text().toStdString();
        }
        frame.emplace_back(QString::fromLatin1(key), iconPicture(button));
    }
    EXPECT_EQ(samePictures(frame), "");
    auto* tile = qobject_cast<QLabel*>(waitShown(QStringLiteral("hs-header-tile")));
    ASSERT_NE(tile, nullptr);
    EXPECT_FALSE(tile->pixmap().isNull());
    EXPECT_NE(waitShown(QStringLiteral("hs-autosave-icon")), nullptr);

    auto* shapes = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-shapes")));
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->text(), QStringLiteral("Shapes"));
    EXPECT_FALSE(shapes->icon().isNull());
    shootScreen(QStringLiteral("hand-sketch-canvas-controls"));

    // A rectangle, then picked with the select tool: its bar has a close icon.
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };
    click(waitShown(QStringLiteral("hs-tool-plot")));
    // The chosen tile glides into its highlight over 180 ms, the one it took over from out of it.
    for (const auto& [key, to] : {std::pair<const char*, double>{"hs-tool-plot", 1.0},
                                  std::pair<const char*, double>{"hs-tool-select", 0.0}}) {
        QWidget* tile = waitShown(QString::fromLatin1(key));
        ASSERT_NE(tile, nullptr) << key;
        auto* glide = tile->findChild<QVariantAnimation*>(QStringLiteral("hs-tool-look"));
        ASSERT_NE(glide, nullptr) << key << " changes its look at once";
        EXPECT_EQ(glide->duration(), 180) << key;
        EXPECT_EQ(glide->startValue().toDouble(), 1.0 - to) << key;
        EXPECT_EQ(glide->endValue().toDouble(), to) << key;
        EXPECT_TRUE(pumpUntil([&] { return tile->property("look").toDouble() == to; })) << key;
    }
    const QPoint corners[] = {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                              c + QPoint(-120, 80)};
    for (const QPoint at : corners) tap(at);
    tap(corners[0] + QPoint(3, 3));
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000));
    click(waitShown(QStringLiteral("hs-tool-select")));
    tap(c);
    auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-selection-close")));
    ASSERT_NE(close, nullptr) << shownKeys();
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_FALSE(iconPicture(close).isNull());
    EXPECT_EQ(close->toolTip(), QString::fromUtf8("নির্বাচন বাতিল"));
    shootScreen(QStringLiteral("hand-sketch-selection-bar"));
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("hs-selection-bar")));

    // The objects sheet: icons on every button of the plot's row.
    click(waitShown(QStringLiteral("hs-tool-layers")));
    const auto rowButton = [](const char* part) {
        return qobject_cast<QAbstractButton*>(
            waitShown(QStringLiteral("hs-object-plot-0-") + QString::fromLatin1(part)));
    };
    auto* eye = rowButton("visible");
    ASSERT_NE(eye, nullptr) << shownKeys();
    std::vector<std::pair<QString, QImage>> row;
    for (const char* part : {"visible", "lock", "up", "down"}) {
        auto* button = rowButton(part);
        ASSERT_NE(button, nullptr) << part;
        row.emplace_back(QString::fromLatin1(part), iconPicture(button));
    }
    EXPECT_EQ(samePictures(row), "");
    EXPECT_TRUE(eye->text().isEmpty()) << eye->text().toStdString();
    EXPECT_TRUE(rowButton("lock")->text().isEmpty());
    EXPECT_EQ(rowButton("up")->text(), QString::fromUtf8("উপরে"));
    EXPECT_EQ(rowButton("down")->text(), QString::fromUtf8("নিচে"));
    // A single plot can go neither up nor down.
    EXPECT_FALSE(rowButton("up")->isEnabled());
    EXPECT_FALSE(rowButton("down")->isEnabled());
    shootScreen(QStringLiteral("hand-sketch-objects-sheet"));
    const QImage shownEye = iconPicture(eye), openLock = iconPicture(rowButton("lock"));
    click(eye);
    ASSERT_TRUE(pumpUntil([&] {
        auto* now = rowButton("visible");
        return now && iconPicture(now) != shownEye;
    })) << "the eye is not struck when the plot is hidden";
    click(rowButton("lock"));
    ASSERT_TRUE(pumpUntil([&] {
        auto* now = rowButton("lock");
        return now && iconPicture(now) != openLock && iconPicture(now) != shownEye;
    })) << "the lock does not close";
    shootScreen(QStringLiteral("hand-sketch-objects-sheet-hidden-locked"));
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
}

// The pictures of the menu tiles shown now, by key.
std::vector<std::pair<QString, QImage>> shownMenuIcons() {
    std::vector<std::pair<QString, QImage>> icons;
    for (QWidget* tile : programView()->findChildren<QWidget*>()) {
        if (!tile->isVisible() || !tile->objectName().startsWith(QStringLiteral("hs-menu-")) ||
            tile->objectName() == QStringLiteral("hs-menu-icon") ||
            tile->objectName() == QStringLiteral("hs-menu-label"))
            continue;
        auto* icon = tile->findChild<QLabel*>(QStringLiteral("hs-menu-icon"));
        icons.emplace_back(tile->objectName(),
                           icon && !icon->pixmap().isNull() ? icon->pixmap().toImage() : QImage());
    }
    return icons;
}

// The point entry bar's chips and the tiles of the object and point menus carry an icon each
// before their labels, the menus' tiles one distinct icon each, the delete tile's in red.
TEST_F(SheetToolsProgramTest, TheHandSketchMenusAndPointEntryChipsShowIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };
    click(waitShown(QStringLiteral("hs-tool-plot")));
    const QPoint corners[] = {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                              c + QPoint(-120, 80)};
    for (const QPoint at : corners) tap(at);

    std::vector<std::pair<QString, QImage>> chips;
    const struct {
        const char* key;
        const char* label;
    } entry[] = {{"hs-draft-cancel", "বাতিল"},
                 {"hs-draft-value", "মান দিন"},
                 {"hs-draft-finish", "প্লট শেষ করুন"}};
    for (const auto& chip : entry) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(chip.key)));
        ASSERT_NE(button, nullptr) << chip.key << " among " << shownKeys();
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(chip.label));
        chips.emplace_back(QString::fromLatin1(chip.key), iconPicture(button));
    }
    EXPECT_EQ(samePictures(chips), "");
    // The plain chips are light grey, the finishing one dark green.
    QWidget* cancel = waitShown(QStringLiteral("hs-draft-cancel"));
    QWidget* finish = waitShown(QStringLiteral("hs-draft-finish"));
    const QImage cancelPicture = cancel->grab().toImage();
    const QImage finishPicture = finish->grab().toImage();
    EXPECT_EQ(cancelPicture.pixelColor(4, cancel->height() / 2).name(), QStringLiteral("#e9ede9"));
    EXPECT_EQ(finishPicture.pixelColor(4, finish->height() / 2).name(), QStringLiteral("#103d32"));
    shootScreen(QStringLiteral("hand-sketch-point-entry-bar"));
    click(finish);
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000));

    // The plot's object menu, opened from its row of the objects sheet.
    click(waitShown(QStringLiteral("hs-tool-layers")));
    click(waitShown(QStringLiteral("hs-object-plot-0")));
    ASSERT_NE(waitShown(QStringLiteral("hs-menu-কোণার নাম")), nullptr) << shownKeys();
    pumpTurns(10);
    const auto objectTiles = shownMenuIcons();
    EXPECT_EQ(objectTiles.size(), 11u);
    EXPECT_EQ(samePictures(objectTiles), "");
    for (const auto& [key, picture] : objectTiles) {
        if (key != QString::fromUtf8("hs-menu-মুছুন") || picture.isNull()) continue;
        // The delete tile's icon is red: its darkest pixel has far more red than green.
        QColor ink(0, 0, 0, 0);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (const QColor p = picture.pixelColor(x, y); p.alpha() > ink.alpha()) ink = p;
        EXPECT_GT(ink.red(), ink.green() + 100) << ink.name().toStdString();
    }
    shoot(QStringLiteral("hand-sketch-object-menu"));
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));

    // The point menu.
    click(waitShown(QStringLiteral("hs-tool-points")));
    ASSERT_NE(waitShown(QString::fromUtf8("hs-menu-পয়েন্ট সরান")), nullptr) << shownKeys();
    pumpTurns(10);
    const auto pointTiles = shownMenuIcons();
    EXPECT_EQ(pointTiles.size(), 3u);
    EXPECT_EQ(samePictures(pointTiles), "");
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
}

// Counts the resizes, shows and hides of the widgets it watches.
class GeometryChangeCounter : public QObject {
  public:
    int changes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
            event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++changes;
        return QObject::eventFilter(watched, event);
    }
};

// Waits for the sheet to rise to its place at the window's foot; the sheet's holder.
QWidget* risenSheet() {
    QWidget* holder = waitShown(QStringLiteral("hs-sheet-holder"));
    if (!holder) return nullptr;
    const bool risen = pumpUntil([&] {
        return holder->mapTo(holder->window(), QPoint(0, holder->height())).y() ==
               holder->window()->height();
    });
    pumpTurns(30);
    return risen ? holder : nullptr;
}

// The tiles shown now whose keys `isTile` accepts, row by row, left to right.
std::vector<QWidget*> shownTiles(const std::function<bool(const QString&)>& isTile) {
    std::vector<QWidget*> tiles;
    for (QWidget* tile : programView()->findChildren<QWidget*>()) {
        if (tile->isVisible() && isTile(tile->objectName())) tiles.push_back(tile);
    }
    const auto at = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); };
    std::sort(tiles.begin(), tiles.end(), [&](QWidget* a, QWidget* b) {
        return std::pair(at(a).y(), at(a).x()) < std::pair(at(b).y(), at(b).x());
    });
    return tiles;
}

// Tiles in `columns` columns across the sheet's body, `gap` apart both ways, each `ratio` times
// as wide as high; and the sheet at rest: nothing moves, grows or comes and goes any more (the
// scroll bar does not come and go). Answers whether the sheet's scroll bar shows.
bool expectTileGridAtRest(const std::vector<QWidget*>& tiles, int columns, int gap, double ratio,
                          QWidget* holder) {
    const auto at = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); };
    for (QWidget* tile : tiles) {
        EXPECT_NEAR(tile->width() / ratio, tile->height(), 1.0)
            << tile->objectName().toStdString() << " " << tile->width() << "x" << tile->height();
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const std::size_t column = i % static_cast<std::size_t>(columns);
        if (column > 0) {
            EXPECT_EQ(at(tiles[i]).y(), at(tiles[i - 1]).y());
            EXPECT_EQ(at(tiles[i]).x() - (at(tiles[i - 1]).x() + tiles[i - 1]->width()), gap);
            EXPECT_NEAR(tiles[i]->width(), tiles[i - 1]->width(), 1);
        }
        if (i >= static_cast<std::size_t>(columns)) {
            QWidget* above = tiles[i - static_cast<std::size_t>(columns)];
            EXPECT_EQ(at(tiles[i]).y() - (at(above).y() + above->height()), gap);
        }
    }
    // The tiles share their grid's width between them, and the grid spans the sheet's body (a
    // scroll bar's width may be kept free where the body just fits without one).
    QScrollArea* scroll = nullptr;
    for (QWidget* w = tiles.front(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    EXPECT_NE(scroll, nullptr);
    if (!scroll) return false;
    const QWidget* grid = tiles.front()->parentWidget();
    EXPECT_NEAR(columns * tiles.front()->width() + (columns - 1) * gap, grid->width(), columns);
    EXPECT_LE(grid->width(), scroll->viewport()->width());
    EXPECT_GE(grid->width(),
              scroll->viewport()->width() - scroll->verticalScrollBar()->sizeHint().width());

    GeometryChangeCounter counter;
    std::vector<QWidget*> watched = tiles;
    watched.push_back(scroll->verticalScrollBar());
    watched.push_back(scroll);
    watched.push_back(holder);
    for (QWidget* w : watched) w->installEventFilter(&counter);
    std::vector<QRect> before;
    for (QWidget* tile : tiles) before.push_back(tile->geometry());
    const bool bar = scroll->verticalScrollBar()->isVisible();
    pumpTurns(60);
    for (QWidget* w : watched) w->removeEventFilter(&counter);
    EXPECT_EQ(counter.changes, 0);
    EXPECT_EQ(scroll->verticalScrollBar()->isVisible(), bar);
    for (std::size_t i = 0; i < tiles.size(); ++i) EXPECT_EQ(tiles[i]->geometry(), before[i]);
    return bar;
}

// The object menu's tiles are 2.6 times as wide as high in two columns 8 apart, in a narrow
// window where the menu fits the sheet and in a wide one where the sheet scrolls through it;
// in both the sheet comes to rest (the scroll bar does not come and go).
TEST_F(SheetToolsProgramTest, TheHandSketchMenuTilesKeepTheirShapeAndComeToRest) {
    WindowSizeKeeper keeper;
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    const QPoint c = canvas->rect().center();
    click(waitShown(QStringLiteral("hs-tool-plot")));
    for (const QPoint at :
         {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80), c + QPoint(-120, 80)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("hs-draft-finish")));
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000));

    for (const int width : {480, 1280}) {
        SCOPED_TRACE(width);
        programView()->resize(width, 800);
        pumpTurns(10);
        click(waitShown(QStringLiteral("hs-tool-layers")));
        click(waitShown(QStringLiteral("hs-object-plot-0")));
        ASSERT_NE(waitShown(QString::fromUtf8("hs-menu-কোণার নাম")), nullptr) << shownKeys();
        QWidget* holder = risenSheet();
        ASSERT_NE(holder, nullptr);
        const auto tiles = shownTiles([](const QString& key) {
            return key.startsWith(QStringLiteral("hs-menu-")) &&
                   key != QStringLiteral("hs-menu-icon") && key != QStringLiteral("hs-menu-label");
        });
        ASSERT_EQ(tiles.size(), 11u);
        const bool scrolls = expectTileGridAtRest(tiles, 2, 8, 2.6, holder);
        // Six rows of tiles as wide as this window's sheet are taller than the window: the
        // sheet scrolls through them.
        if (width == 1280) {
            EXPECT_TRUE(scrolls);
        }
        shoot(QStringLiteral("hand-sketch-object-menu-%1").arg(width));
        click(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
    }
}

// The marking sheet's kind tiles are a little narrower than high (0.95) in four columns 6
// apart, and the sheet comes to rest at window sizes where its body scrolls.
TEST_F(SheetToolsProgramTest, TheHandSketchMarkTilesKeepTheirShapeAndComeToRest) {
    WindowSizeKeeper keeper;
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    for (const QSize size : {QSize(1280, 800), QSize(900, 760), QSize(480, 800)}) {
        SCOPED_TRACE(size.width());
        programView()->resize(size);
        pumpTurns(10);
        click(waitShown(QStringLiteral("hs-tool-marks")));
        QWidget* holder = risenSheet();
        ASSERT_NE(holder, nullptr) << shownKeys();
        const auto tiles = shownTiles([](const QString& key) {
            return key.startsWith(QStringLiteral("hs-mark-")) &&
                   key != QStringLiteral("hs-mark-name") && key != QStringLiteral("hs-mark-kinds");
        });
        ASSERT_EQ(tiles.size(), 10u);
        EXPECT_EQ(tiles.front()->objectName(), QStringLiteral("hs-mark-north"));
        EXPECT_EQ(tiles.back()->objectName(), QStringLiteral("hs-mark-well"));
        expectTileGridAtRest(tiles, 4, 6, 0.95, holder);
        shoot(QStringLiteral("hand-sketch-marks-sheet-%1").arg(size.width()));
        click(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
    }
}

// The editor's sheets show their named icons: the close button of every sheet, the drawing
// check's summary mark, the photo sheet's add-photo button, the measurement sheet's diagonal
// button, the report details' chevron and the projects sheet's save and download buttons.
// The hand sketch's sheets float: a white card with every corner rounded, 8 above the window's
// foot, with a 40 × 5 grabber; a short sheet is as tall as its content, a long one stops at 86 %
// of the window and scrolls.
TEST_F(SheetToolsProgramTest, TheHandSketchSheetIsAFloatingCardAsTallAsItsContent) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    const QRect window = onScreen(programView());
    struct Case {
        const char* opener;
        bool longBody;
    };
    for (const Case& c : {Case{"hs-tool-check", false}, Case{"hs-step-export", true}}) {
        SCOPED_TRACE(c.opener);
        click(waitShown(QString::fromLatin1(c.opener)));
        QWidget* card = waitShown(QStringLiteral("hs-sheet"));
        ASSERT_NE(card, nullptr) << shownKeys();
        QWidget* route = waitShown(QStringLiteral("hs-sheet-route"));
        ASSERT_NE(route, nullptr);
        ASSERT_TRUE(waitRested(route));
        pumpTurns(30);
        const QRect box = onScreen(card);
        // 8 above the window's foot.
        EXPECT_EQ(window.bottom() - box.bottom(), 8) << box.bottom() << " in " << window.bottom();
        // Every corner rounded: just inside each corner the dimmed editor shows, not the card.
        const QImage shown = programView()->grab().toImage();
        const qreal ratio = shown.devicePixelRatio();
        const QPoint origin = programView()->mapToGlobal(QPoint(0, 0));
        for (const QPoint corner :
             {box.topLeft() + QPoint(2, 2), box.topRight() + QPoint(-2, 2),
              box.bottomLeft() + QPoint(2, -2), box.bottomRight() + QPoint(-2, -2)}) {
            const QColor at = shown.pixelColor((corner - origin) * ratio);
            EXPECT_NE(at, QColor(Qt::white)) << corner.x() << "," << corner.y();
        }
        // Within the rounding, clear of the grabber and the title, the card is white.
        const QColor inside = shown.pixelColor((box.topLeft() + QPoint(12, 12) - origin) * ratio);
        EXPECT_EQ(inside, QColor(Qt::white)) << inside.name().toStdString();
        QWidget* grabber = shownIn(card, QStringLiteral("hs-sheet-grabber"));
        ASSERT_NE(grabber, nullptr);
        EXPECT_EQ(grabber->size(), QSize(40, 5));
        auto* scroll = card->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const int limit = static_cast<int>(programView()->window()->height() * 0.86);
        if (c.longBody) {
            EXPECT_GE(box.height(), limit - 2);
            EXPECT_LE(box.height(), limit + 2);
        } else {
            // The whole body shows without scrolling, and the card ends where it does.
            EXPECT_LT(box.height(), limit - 40);
            EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
            EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height() + 1);
        }
        shoot(QStringLiteral("hand-sketch-sheet-%1").arg(QString::fromLatin1(c.opener)));
        click(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
        pumpTurns(4);
    }
}

// A choice chip of a sheet glides into and out of its selected look over 180 ms when the choice
// changes, as the tool tiles do; a sheet that has just opened shows its chips at rest.
TEST_F(SheetToolsProgramTest, TheHandSketchSheetChipsGlideIntoTheirNewLook) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 300 && canvas->height() > 300; }));
    // A dimension of two taps opens its settings sheet.
    click(waitShown(QStringLiteral("hs-tool-dimension")));
    const QPoint c = canvas->rect().center();
    for (const QPoint at : {c + QPoint(-100, 0), c + QPoint(100, 0)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    QWidget* route = waitShown(QStringLiteral("hs-sheet-route"));
    ASSERT_NE(route, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(route));
    const auto glideOf = [](QWidget* chip) {
        return chip->findChild<QVariantAnimation*>(QStringLiteral("hs-chip-look"));
    };
    QWidget* opened = waitShown(QStringLiteral("hs-opt-standard"));
    ASSERT_NE(opened, nullptr) << shownKeys();
    EXPECT_EQ(glideOf(opened), nullptr) << "a chip of a sheet just opened glides";

    QWidget* tapped = waitShown(QStringLiteral("hs-opt-filled"));
    ASSERT_NE(tapped, nullptr);
    click(tapped);
    pumpTurns(4);
    // The chip chosen now glides to the dark green, the one chosen before back to white.
    for (const auto& [key, to, fill] :
         {std::tuple<const char*, double, QColor>{"hs-opt-filled", 1.0, QColor(0x10, 0x3D, 0x32)},
          std::tuple<const char*, double, QColor>{"hs-opt-standard", 0.0, QColor(Qt::white)}}) {
        SCOPED_TRACE(key);
        QWidget* chip = waitShown(QString::fromLatin1(key));
        ASSERT_NE(chip, nullptr);
        QVariantAnimation* glide = glideOf(chip);
        ASSERT_NE(glide, nullptr) << "the chip changes its look at once";
        EXPECT_EQ(glide->duration(), 180);
        EXPECT_EQ(glide->startValue().toDouble(), 1.0 - to);
        EXPECT_EQ(glide->endValue().toDouble(), to);
        ASSERT_TRUE(pumpUntil([&] {
            QWidget* now = findShown(QString::fromLatin1(key));
            return now && now->property("look").toDouble() == to;
        }));
        chip = findShown(QString::fromLatin1(key));
        pumpTurns(4);
        const QImage painted = chip->grab().toImage();
        const QColor at = painted.pixelColor(
            QPoint(6, chip->height() / 2) * painted.devicePixelRatio());
        EXPECT_LE(std::abs(at.red() - fill.red()) + std::abs(at.green() - fill.green()) +
                      std::abs(at.blue() - fill.blue()),
                  12)
            << at.name().toStdString();
    }
    shoot(QStringLiteral("hand-sketch-chips-after-glide"));
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
}

// The distances between the baselines of the lines a widget paints, top to bottom.
std::vector<double> lineSteps(QWidget* widget) {
    std::vector<double> baselines;
    for (const PaintedText& run : paintedTexts(widget)) {
        const double y = run.baseline.y();
        const bool known = std::any_of(baselines.begin(), baselines.end(),
                                       [y](double b) { return std::abs(b - y) < 1; });
        if (!known) baselines.push_back(y);
    }
    std::sort(baselines.begin(), baselines.end());
    std::vector<double> steps;
    for (std::size_t i = 1; i < baselines.size(); ++i)
        steps.push_back(baselines[i] - baselines[i - 1]);
    return steps;
}

// The darkest colour a widget paints: the colour of its text's ink.
QColor inkColour(QWidget* widget) {
    const QImage painted = widget->grab().toImage();
    QColor darkest(Qt::white);
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            const QColor at = painted.pixelColor(x, y);
            if (at.lightness() < darkest.lightness()) darkest = at;
        }
    }
    return darkest;
}

// The measurement sheet's opening text and the preset shapes sheet's note set their 13 px lines
// one and a half times the type size apart; the note is in the editor's slate.
TEST_F(SheetToolsProgramTest, TheHandSketchSheetNotesSetTheirLinesOneAndAHalfApart) {
    const QSize before = programView()->size();
    programView()->resize(QSize(480, 820));
    pumpTurns(10);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return canvas->width() > 200 && canvas->height() > 200; }));
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };
    const auto expectSteps = [](QWidget* text, const char* what) {
        SCOPED_TRACE(what);
        ASSERT_NE(text, nullptr) << shownKeys();
        const std::vector<double> steps = lineSteps(text);
        ASSERT_FALSE(steps.empty()) << "the text stands on one line";
        for (const double step : steps) EXPECT_NEAR(step, 19.5, 0.3);
    };

    // The preset shapes sheet, with nothing drawn yet.
    click(waitShown(QStringLiteral("hs-shapes")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-sheet-route"))));
    QWidget* note = waitShown(QStringLiteral("hs-shapes-note"));
    expectSteps(note, "shapes note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(inkColour(note), QColor(0x4A, 0x5A, 0x70)) << inkColour(note).name().toStdString();
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));

    // A rectangle, picked with the select tool, and its measurement sheet.
    click(waitShown(QStringLiteral("hs-tool-plot")));
    for (const QPoint at : {c + QPoint(-80, -60), c + QPoint(80, -60), c + QPoint(80, 60),
                            c + QPoint(-80, 60), c + QPoint(-77, -57)})
        tap(at);
    click(waitShown(QStringLiteral("hs-tool-select")));
    tap(c);
    click(waitShown(QStringLiteral("hs-selection-solve")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-sheet-route"))));
    expectSteps(waitShown(QStringLiteral("hs-measure-intro")), "measurement sheet intro");
    shoot(QStringLiteral("hand-sketch-measure-intro-480"));
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
    programView()->resize(before);
    pumpTurns(10);
}

TEST_F(SheetToolsProgramTest, TheHandSketchSheetsShowTheirIcons) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };
    click(waitShown(QStringLiteral("hs-tool-plot")));
    const QPoint corners[] = {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                              c + QPoint(-120, 80)};
    for (const QPoint at : corners) tap(at);
    tap(corners[0] + QPoint(3, 3));
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000));

    const auto closeSheet = [] {
        auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_NE(close, nullptr);
        EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
        EXPECT_FALSE(iconPicture(close).isNull());
        click(close);
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
        pumpTurns(4);
    };
    const auto labelPicture = [](const char* key) {
        auto* label = qobject_cast<QLabel*>(waitShown(QString::fromLatin1(key)));
        return label ? label->pixmap().toImage() : QImage();
    };
    const auto buttonPicture = [](const char* key) {
        auto* button = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        return button ? iconPicture(button) : QImage();
    };

    click(waitShown(QStringLiteral("hs-tool-check")));
    EXPECT_FALSE(labelPicture("hs-check-summary-icon").isNull()) << shownKeys();
    shoot(QStringLiteral("hand-sketch-check-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(waitShown(QStringLiteral("hs-tool-photo")));
    EXPECT_FALSE(buttonPicture("hs-photo-pick").isNull()) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(waitShown(QStringLiteral("hs-tool-select")));
    tap(c);
    click(waitShown(QStringLiteral("hs-selection-solve")));
    auto* diagonal =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-measure-add-diagonal")));
    ASSERT_NE(diagonal, nullptr) << shownKeys();
    EXPECT_EQ(diagonal->text(), QString::fromUtf8("কর্ণ যোগ করুন"));
    EXPECT_FALSE(iconPicture(diagonal).isNull());
    shoot(QStringLiteral("hand-sketch-measure-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(waitShown(QStringLiteral("hs-step-export")));
    const QImage folded = labelPicture("hs-export-details-chevron");
    EXPECT_FALSE(folded.isNull()) << shownKeys();
    click(waitShown(QStringLiteral("hs-export-details")));
    ASSERT_TRUE(pumpUntil([&] {
        const QImage now = labelPicture("hs-export-details-chevron");
        return !now.isNull() && now != folded;
    })) << "the chevron does not turn when the details open";
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(waitShown(QStringLiteral("hs-step-home")));
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("hs-canvas")) == nullptr; }, 5000));
    // The start page: the intro card's drawing icon and an icon tile on every action card.
    EXPECT_FALSE(labelPicture("hs-start-intro-icon").isNull());
    std::vector<std::pair<QString, QImage>> starts;
    for (const char* key : {"hs-start-new-icon", "hs-start-photo-icon", "hs-start-restore-icon",
                            "hs-start-projects-icon", "hs-start-open-icon"})
        starts.emplace_back(QString::fromLatin1(key), labelPicture(key));
    EXPECT_EQ(samePictures(starts), "");
    shoot(QStringLiteral("hand-sketch-start-page"));
    click(waitShown(QStringLiteral("hs-start-projects")));
    EXPECT_FALSE(buttonPicture("hs-projects-save").isNull()) << shownKeys();
    EXPECT_FALSE(buttonPicture("hs-projects-device").isNull());
    EXPECT_NE(buttonPicture("hs-projects-save"), buttonPicture("hs-projects-device"));
    shoot(QStringLiteral("hand-sketch-projects-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
}

// The Print / Save sheet's five format rows each lead with their format's glyph of the icon
// font, drawn as a picture in the ink colour: none shows a text sign in its place.
TEST_F(SheetToolsProgramTest, ThePrintSaveSheetsFormatRowsLeadWithTheirGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    click(waitShown(QStringLiteral("hs-step-export")));
    ASSERT_NE(waitShown(QStringLiteral("hs-export-row-project")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("hs-sheet"))));
    shoot(QStringLiteral("hand-sketch-print-save-sheet"));
    struct RowGlyph {
        const char* row;
        const char* glyph;
    };
    const RowGlyph rows[] = {{"reportpng", "receipt_long"},
                             {"png", "image"},
                             {"svg", "edit"},
                             {"dxf", "architecture"},
                             {"project", "save"}};
    for (const RowGlyph& r : rows) {
        SCOPED_TRACE(r.row);
        auto* sign = qobject_cast<QLabel*>(
            findShown(QStringLiteral("hs-export-row-%1-icon").arg(QString::fromLatin1(r.row))));
        ASSERT_NE(sign, nullptr) << shownKeys();
        EXPECT_TRUE(sign->text().isEmpty()) << "a text sign: " << sign->text().toStdString();
        EXPECT_FALSE(sign->pixmap().isNull());
        const double own = materialGlyphMatch(sign, QPoint(0, 0), QString::fromLatin1(r.glyph), 20);
        EXPECT_GT(own, 0.6) << "the row does not paint the glyph " << r.glyph;
        // It is this row's glyph, not one of the others' (several are square outlines).
        for (const RowGlyph& other : rows) {
            if (&other == &r) continue;
            EXPECT_LT(materialGlyphMatch(sign, QPoint(0, 0), QString::fromLatin1(other.glyph), 20),
                      own)
                << "the row paints " << other.glyph << " as well as " << r.glyph;
        }
    }
    auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
}

// The canvas hint keeps to two lines in a narrow window, cut with an ellipsis, its whole text
// in the tooltip; in a wide one it is whole.
TEST_F(SheetToolsProgramTest, TheHandSketchHintKeepsToTwoLines) {
    WindowSizeKeeper keeper;
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    click(waitShown(QStringLiteral("hs-tool-select")));
    const QString whole = QString::fromUtf8(
        "নির্বাচন করুন • ফাঁকা জায়গায় ট্যাপ করলে নির্বাচন বাতিল • দীর্ঘক্ষণ চাপলে Edit/Delete");
    // The widest window and the narrowest one the program allows.
    for (const int width : {1280, 400}) {
        SCOPED_TRACE(width);
        programView()->resize(width, 800);
        auto* hint = qobject_cast<QLabel*>(waitShown(QStringLiteral("hs-hint")));
        ASSERT_NE(hint, nullptr);
        QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
        ASSERT_TRUE(pumpUntil([&] { return canvas->width() <= programView()->width(); }));
        pumpTurns(10);
        EXPECT_EQ(hint->toolTip().normalized(QString::NormalizationForm_C),
                  whole.normalized(QString::NormalizationForm_C));
        const QStringList lines = hint->text().split(QChar::LineSeparator);
        EXPECT_LE(lines.size(), 2) << hint->text().toStdString();
        const QFontMetrics metrics(hint->font());
        for (const QString& line : lines)
            EXPECT_LE(metrics.horizontalAdvance(line), hint->width() - 22) << line.toStdString();
        if (metrics.horizontalAdvance(whole) > 2 * (hint->width() - 22)) {
            EXPECT_TRUE(hint->text().endsWith(QChar(0x2026))) << hint->text().toStdString();
        } else {
            EXPECT_EQ(QString(hint->text())
                          .replace(QChar::LineSeparator, ' ')
                          .simplified()
                          .normalized(QString::NormalizationForm_C),
                      whole.normalized(QString::NormalizationForm_C));
        }
        // The hint stays clear of the zoom column on its right.
        EXPECT_LE(hint->geometry().right(), canvas->width() - 62);
        shootScreen(QStringLiteral("hand-sketch-hint-%1").arg(width));
    }
}

// Draws the rectangle of the hand sketch cases with the plot tool, closed on its first corner,
// and gives its corners (canvas positions).
std::array<QPoint, 4> drawSketchRectangle(QWidget* canvas) {
    const QPoint c = canvas->rect().center();
    const std::array<QPoint, 4> corners = {c + QPoint(-120, -80), c + QPoint(120, -80),
                                           c + QPoint(120, 80), c + QPoint(-120, 80)};
    click(waitShown(QStringLiteral("hs-tool-plot")));
    for (const QPoint at : corners) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, corners[0] + QPoint(3, 3));
    pumpTurns(6);
    return corners;
}

// The measurement sheet's side rows are buttons across the whole row: each ends in a chevron
// after its length, and a press on that chevron opens the side's length sheet.
TEST_F(SheetToolsProgramTest, TheHandSketchMeasureSheetsSideRowsEndInAChevron) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    drawSketchRectangle(canvas);
    click(waitShown(QStringLiteral("hs-tool-solve")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-sheet-route"))));
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        QWidget* row = waitShown(QStringLiteral("hs-measure-side-%1").arg(side));
        ASSERT_NE(row, nullptr) << shownKeys();
        pumpTurns(4);
        // The chevron stands at the row's right end, after the value.
        const QRect end(row->width() - 36, 0, 36, row->height());
        EXPECT_GT(
            materialGlyphBestMatch(row, QPoint(2, 2), QStringLiteral("chevron_right"), 20, end),
            0.6);
    }
    QWidget* last = waitShown(QStringLiteral("hs-measure-side-3"));
    ASSERT_NE(last, nullptr);
    shoot(QStringLiteral("hand-sketch-measure-sheet-rows"));
    QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier,
                      QPoint(last->width() - 14, last->height() / 2));
    pumpTurns(6);
    EXPECT_NE(waitShown(QStringLiteral("hs-ask-field")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("hs-sheet-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
}

// The curve panel is a card floating over the drawing: in the margin between the canvas's edge
// and the card its shadow darkens the drawing's ground, which lies plain higher up.
TEST_F(SheetToolsProgramTest, TheHandSketchCurvePanelFloatsOnASoftShadow) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    const auto corners = drawSketchRectangle(canvas);
    click(waitShown(QStringLiteral("hs-tool-curve")));
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, (corners[0] + corners[1]) / 2);
    pumpTurns(6);
    QWidget* panel = waitShown(QStringLiteral("hs-curve-panel"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(20);
    const QImage shown = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box(panel->mapTo(canvas, QPoint(0, 0)), panel->size());
    ASSERT_GE(box.left(), 6);
    ASSERT_GT(box.top(), 120);
    // Mean brightness of the columns just left of the card, over 50 rows (two grid steps).
    const auto brightness = [&](int top) {
        double sum = 0;
        int count = 0;
        for (int y = top; y < top + 50; ++y)
            for (int x = box.left() - 4; x < box.left(); ++x) {
                const QRgb c = shown.pixel(x, y);
                sum += qRed(c) + qGreen(c) + qBlue(c);
                ++count;
            }
        return sum / count / 3;
    };
    const double beside = brightness(box.top() + 20);
    const double above = brightness(box.top() - 100);
    EXPECT_GT(above - beside, 2) << "beside the card " << beside << ", above it " << above;
    shoot(QStringLiteral("hand-sketch-curve-panel"));
    click(waitShown(QStringLiteral("hs-curve-cancel")));
    EXPECT_TRUE(waitGone(QStringLiteral("hs-curve-panel")));
}

// A tool bar label of two lines sets them 1.1 times its 10-pixel type apart: the ink of "Drawing
// Check" runs from the capitals' tops of the first line to the baseline of the second, that is
// the capitals' height and 11 pixels.
TEST_F(SheetToolsProgramTest, TheHandSketchToolLabelsSetTheirTwoLinesCloseTogether) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* tile = waitShown(QStringLiteral("hs-tool-check"));
    ASSERT_NE(tile, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(tile));
    pumpTurns(10);
    auto* label = tile->findChild<QLabel*>(QStringLiteral("hs-tool-label"));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text().split(QChar::LineSeparator).size(), 2) << label->text().toStdString();
    const QImage shown = tile->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = shown.devicePixelRatio();
    const QRect box(label->mapTo(tile, QPoint(0, 0)) * ratio, label->size() * ratio);
    const QRgb ground = shown.pixel(box.left() + 1, box.top());
    int first = -1, last = -1;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QRgb c = shown.pixel(x, y);
            if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) +
                    std::abs(qBlue(c) - qBlue(ground)) >
                150) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "the label shows no ink";
    const double capitals = QFontMetricsF(label->font()).capHeight();
    EXPECT_NEAR((last - first + 1) / ratio - capitals, 11, 1.5)
        << "ink from " << first << " to " << last << ", capitals " << capitals;
    shoot(QStringLiteral("hand-sketch-tool-labels"));
}

// Print Desk with a drawing on the pad: the selected picture's bar lies clear of the page view,
// so that it never covers the page's header with the pad's name line.
TEST_F(SheetToolsProgramTest, PrintDesksPictureBarLeavesThePageClear) {
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    WindowSizeKeeper keeper;
    for (const QSize size : kWindowSizes) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        programView()->resize(size);
        pumpTurns(10);
        ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
        if (QWidget* close = waitShown(QStringLiteral("pd-profile-close"), 5000)) click(close);
        if (QWidget* dim = waitShown(QStringLiteral("pd-dim-desk"), 5000)) {
            click(dim);
            ASSERT_TRUE(waitGone(QStringLiteral("pd-dim-desk")));
        }
        QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
        ASSERT_NE(stage, nullptr) << toolKeys();
        pumpTurns(20);
        QWidget* quick = findShown(QStringLiteral("pd-quick-bar"));
        if (!quick) {
            // The drawing sits in the middle of the page: a click there selects it.
            QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, stage->rect().center());
            quick = waitShown(QStringLiteral("pd-quick-bar"), 5000);
        }
        ASSERT_NE(quick, nullptr) << toolKeys();
        pumpTurns(10);
        EXPECT_FALSE(onScreen(quick).intersects(onScreen(stage)))
            << "the bar " << onScreen(quick).top() << ".." << onScreen(quick).bottom()
            << " over the page view from " << onScreen(stage).top();
        shoot(QStringLiteral("print-desk-picture-bar-%1").arg(size.width()));
        closeTabs();
    }
}

// The selected drawing's bar: a thin separator stands before the nudges, the line colours, the
// opacity, the plot numbers' move and the bin, and none between the nudges and the angle presets.
TEST_F(SheetToolsProgramTest, PrintDesksPictureBarSeparatesItsGroups) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString project = writeMeasureProject();
    ASSERT_FALSE(project.isEmpty());
    ASSERT_NO_FATAL_FAILURE(sendMeasureProjectToPrintDesk(project));
    ASSERT_TRUE(pumpUntil([] {
        for (const char* answer : {"pd-profile-close", "pd-dim-desk"}) {
            if (QWidget* w = findShown(QString::fromLatin1(answer))) click(w);
        }
        return findShown(QStringLiteral("pd-profile-close")) == nullptr &&
               findShown(QStringLiteral("pd-dim-desk")) == nullptr &&
               findShown(QStringLiteral("pd-layout-stage")) != nullptr;
    })) << toolKeys();
    QWidget* stage = waitShown(QStringLiteral("pd-layout-stage"));
    pumpTurns(20);
    QWidget* quick = findShown(QStringLiteral("pd-quick-bar"));
    if (!quick) {
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, stage->rect().center());
        quick = waitShown(QStringLiteral("pd-quick-bar"), 5000);
    }
    ASSERT_NE(quick, nullptr) << toolKeys();
    pumpTurns(10);
    shoot(QStringLiteral("print-desk-picture-bar-groups"));
    std::vector<int> separators;
    for (auto* frame : quick->findChildren<QFrame*>()) {
        if (frame->isVisible() && frame->width() == 1) {
            separators.push_back(frame->mapTo(quick, QPoint(0, 0)).x());
        }
    }
    std::sort(separators.begin(), separators.end());
    const auto leftOf = [&](const char* key) {
        QWidget* w = findShown(QString::fromLatin1(key));
        return w ? w->mapTo(quick, QPoint(0, 0)).x() : -1;
    };
    const auto rightOf = [&](const char* key) {
        QWidget* w = findShown(QString::fromLatin1(key));
        return w ? w->mapTo(quick, QPoint(w->width(), 0)).x() : -1;
    };
    // Each group's first control, after the last control of the group before it.
    const struct {
        const char* before;
        const char* first;
    } groups[] = {{"pd-quick-type", "pd-rotate-left-half"},
                  {"pd-rotate-180", "pd-quick-line-red"},
                  {"pd-quick-line-black", "pd-quick-opacity-down"},
                  {"pd-quick-opacity-up", "pd-quick-identity-move"},
                  {"pd-quick-identity-move", "pd-quick-delete"}};
    ASSERT_EQ(separators.size(), std::size(groups));
    for (size_t i = 0; i < std::size(groups); ++i) {
        SCOPED_TRACE(groups[i].first);
        ASSERT_GE(leftOf(groups[i].first), 0) << toolKeys();
        EXPECT_GE(separators[i], rightOf(groups[i].before));
        EXPECT_LT(separators[i], leftOf(groups[i].first));
    }
    for (const int x : separators) {
        EXPECT_FALSE(x >= rightOf("pd-quick-angle") && x < leftOf("pd-rotate-minus-90"))
            << "a separator between the nudges and the presets";
    }
}

// ---- Primer Measure's blank drawing ----

// A blank DXF drawing started from the start page is written with the full drawing style: the
// sizes, the shown labels and the map switch a painter reads, not only the grid it was given.
TEST_F(SheetToolsProgramTest, ABlankDxfDrawingIsWrittenWithTheFullDrawingStyle) {
    QM_NEED_OUTSIDE_TOOL(installed("python3"), "python3");
    const QString bundle = appDataFolder() + "/measure-autosave.qmk";
    QFile::remove(bundle);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    click(waitShown(QStringLiteral("measure-start-new-dxf")));
    click(waitShown(QStringLiteral("new-dxf-unit-1")));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("project-name-field")));
    ASSERT_NE(name, nullptr) << toolKeys();
    name->setFocus();
    QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(name, QStringLiteral("Blank sheet"));
    // A named project asks where the project folder is.
    const QString folder = Program::instance().home() + "/Quillmark projects";
    ASSERT_TRUE(QDir().mkpath(folder));
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(folder.toStdString())}}}));
    click(waitShown(QStringLiteral("project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << toolKeys();
    ASSERT_TRUE(pumpUntil([&] { return QFile::exists(bundle); }, 30000)) << bundle.toStdString();
    pumpTurns(10);

    // The autosaved bundle read by Python's own zip and JSON readers.
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    names = z.namelist()
    document = json.loads(z.read("document.json" if "document.json" in names else names[-1]))
style = document.get("settings", {})
print(json.dumps({"name": document.get("projectName"), "feetPerPixel": document.get("feetPerPixel"),
                  "style": style}))
)");
    const ToolOutput read =
        runProgram(QStringLiteral("python3"), {QStringLiteral("-c"), script, bundle});
    ASSERT_EQ(read.status, 0) << read.output.toStdString();
    const QJsonObject saved = QJsonDocument::fromJson(read.output.trimmed().toUtf8()).object();
    EXPECT_EQ(saved.value("name").toString(), QStringLiteral("Blank sheet"));
    EXPECT_DOUBLE_EQ(saved.value("feetPerPixel").toDouble(), 3.280839895013123);
    const QJsonObject style = saved.value("style").toObject();
    EXPECT_TRUE(style.value("showGrid").toBool()) << read.output.toStdString();
    for (const char* shown : {"showMap", "showArea", "showSegLabels", "showCornerDots"}) {
        EXPECT_TRUE(style.value(shown).toBool()) << shown << " in " << read.output.toStdString();
    }
    for (const char* size : {"fontHeightFt", "lineWidthFt"}) {
        EXPECT_GT(style.value(size).toDouble(), 0.0) << size << " in " << read.output.toStdString();
    }
}

// ---- Map Splice ----

class MapSpliceProgramTest : public SheetToolsProgramTest {
  protected:
    void TearDown() override {
        unblockAutosave();
        SheetToolsProgramTest::TearDown();
    }
    QString autosaveFile() const { return appDataFolder() + "/mapsplice/autosave/project.json"; }
    // A folder where the project file goes: every write of it fails.
    void blockAutosave() {
        QFile::remove(autosaveFile());
        ASSERT_TRUE(QDir().mkpath(autosaveFile() + "/in-the-way"));
    }
    void unblockAutosave() {
        const QString file = autosaveFile();
        if (QFileInfo(file).isDir()) QDir(file).removeRecursively();
    }

    // A new project with its reference sheet uploaded and scaled.
    void startWithASheet(const QString& path) {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
        click(waitShown(QStringLiteral("spl-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("jora")));
        ASSERT_NO_FATAL_FAILURE(uploadInto(1, path));
    }
    void uploadInto(int sheet, const QString& path) {
        answerFileDialog(path);
        const QString card = QStringLiteral("splice-sheet-card-%1").arg(sheet);
        ASSERT_NO_FATAL_FAILURE(clickUntilShown(card, QStringLiteral("sheet-scale-dialog")));
        click(waitShown(QStringLiteral("sheet-scale-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
        pumpTurns(10);
    }
    bool spliceShown() const { return findShown(QStringLiteral("splice-screen")) != nullptr; }
};

void pressEscape(QWidget* view) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus && view->isAncestorOf(focus) ? focus : view, Qt::Key_Escape);
    pumpTurns(2);
}

QWidget* shownTabCloseButton() {
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith("desktop-tab-close-")) return w;
    }
    return nullptr;
}

TEST_F(MapSpliceProgramTest, WorkThatCannotBeWrittenIsAskedAboutBeforeEscapeOrTheTabCloses) {
    ASSERT_NO_FATAL_FAILURE(blockAutosave());
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeSheet(QStringLiteral("sheet-a.png"), Qt::blue)));

    // Escape asks; "থাকুন" keeps the tool with its sheet.
    for (int i = 0; i < 4 && !findShown(QStringLiteral("unsaved-work-dialog")) && spliceShown();
         ++i) {
        pressEscape(view);
        pumpTurns(20);
    }
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    auto* text = qobject_cast<QLabel*>(findShown(QStringLiteral("unsaved-work-text")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text().contains(QString::fromUtf8("এই টুলের শেষ পরিবর্তনগুলো সেভ করা যায়নি।")));
    click(findShown(QStringLiteral("unsaved-work-stay")));
    ASSERT_TRUE(waitGone(QStringLiteral("unsaved-work-dialog")));
    pumpTurns(10);
    EXPECT_TRUE(spliceShown());

    // The tab's close button asks too; "তবুও বন্ধ করুন" closes the tool.
    QWidget* close = shownTabCloseButton();
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_NE(waitShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    EXPECT_TRUE(spliceShown());
    click(findShown(QStringLiteral("unsaved-work-leave")));
    ASSERT_TRUE(pumpUntil([&] { return !spliceShown(); }));
}

TEST_F(MapSpliceProgramTest, WrittenWorkLeavesWithoutAQuestionAndIsOfferedAgain) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeSheet(QStringLiteral("sheet-b.png"), Qt::blue)));
    QWidget* close = shownTabCloseButton();
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(pumpUntil([&] { return !spliceShown(); })) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("unsaved-work-dialog")), nullptr);
    EXPECT_TRUE(QFileInfo(autosaveFile()).isFile());

    // Opened again, the start panel offers the work just left.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    EXPECT_NE(waitShown(QStringLiteral("splice-last-work")), nullptr);
}

// The offer of the last work is dropped with the icon font's close glyph, its name "বাদ দিন" as
// tooltip, where a text sign stood; once confirmed the offer goes.
TEST_F(MapSpliceProgramTest, TheLastWorkOfferIsDroppedWithTheCloseGlyph) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeSheet(QStringLiteral("sheet-c.png"), Qt::red)));
    QWidget* close = shownTabCloseButton();
    ASSERT_NE(close, nullptr);
    click(close);
    ASSERT_TRUE(pumpUntil([&] { return !spliceShown(); })) << shownKeys();
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    ASSERT_NE(waitShown(QStringLiteral("splice-last-work")), nullptr) << shownKeys();
    auto* discard =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("splice-last-work-discard")));
    ASSERT_NE(discard, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(discard));
    pumpTurns(5);
    shoot(QStringLiteral("map-splice-last-work"));
    EXPECT_TRUE(discard->text().isEmpty()) << discard->text().toStdString();
    EXPECT_EQ(discard->toolTip(), QString::fromUtf8("বাদ দিন"));
    const QPoint ground(2, 2);
    const double own = materialGlyphBestMatch(discard, ground, QStringLiteral("close"), 20);
    // The glyph matches itself nearly whole; the text sign "✕" came to less than a half.
    EXPECT_GT(own, 0.8);
    for (const char* other : {"restore", "delete", "cancel"}) {
        EXPECT_GT(own, materialGlyphBestMatch(discard, ground, QString::fromLatin1(other), 20))
            << "looks like " << other;
    }
    click(discard);
    click(waitShown(QStringLiteral("sheet-confirm-ok")));
    EXPECT_TRUE(waitGone(QStringLiteral("splice-last-work"))) << shownKeys();
    EXPECT_FALSE(QFileInfo(autosaveFile()).isFile());
}

TEST_F(MapSpliceProgramTest, TheJointAsksHowManyPointsAndEachChoiceSetsTheMatching) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("sit-2.png"))));

    // Cancelled, nothing starts.
    click(waitShown(QStringLiteral("splice-rail-joint")));
    QWidget* dialog = waitShown(QStringLiteral("point-count-dialog"));
    ASSERT_NE(dialog, nullptr);
    // The advice under the two choices is a note: its info glyph and text on the pale indigo
    // plate, not a line of the dialog's own text.
    QWidget* tip = waitShown(QStringLiteral("point-count-tip"));
    ASSERT_NE(tip, nullptr);
    ASSERT_TRUE(waitRested(tip));
    EXPECT_TRUE(dialog->isAncestorOf(tip));
    EXPECT_NE(tip->findChild<QWidget*>(QStringLiteral("note-box-icon")), nullptr);
    bool advice = false;
    for (const QWidget* w : tip->findChildren<QWidget*>()) {
        advice = advice || w->property("text").toString().startsWith(QString::fromUtf8("পরামর্শ:"));
    }
    EXPECT_TRUE(advice);
    const QImage plate = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = plate.devicePixelRatio();
    const QColor ground = plate.pixelColor(plate.width() - int(6 * scale), plate.height() / 2);
    EXPECT_EQ(ground, QColor(0xEE, 0xF0, 0xFF)) << ground.name().toStdString();
    shoot(QStringLiteral("map-splice-point-count"));
    click(waitShown(QStringLiteral("point-count-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("point-count-dialog")));
    pumpTurns(4);
    EXPECT_EQ(findShown(QStringLiteral("splice-wizard-card")), nullptr);

    // The two rows: the two-point one recommended, each saying what it does.
    struct Row {
        const char* key;
        const char* text;
        const char* count;
        QColor tint;
        bool indigoTitle;
    };
    const Row rows[] = {
        {"align-two-points",
         "২টি রেফারেন্স পয়েন্ট · প্রস্তাবিত\n"
         "২টি পয়েন্ট হুবহু মেলায় — ওয়েবের মতো ঘোরানো, সরানো ও স্কেল সমন্বয়।",
         "০/২", QColor(0xEE, 0xF0, 0xFF), true},
        {"align-more-points",
         "২-এর বেশি পয়েন্ট\n"
         "৩ বা বেশি পয়েন্টের সবচেয়ে কাছাকাছি মিল; সব পয়েন্ট হুবহু নাও মিলতে পারে।",
         "০ পয়েন্ট", QColor(0xE9, 0xEB, 0xE8), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        click(waitShown(QStringLiteral("splice-rail-joint")));
        auto* option = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(row.key)));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), QString::fromUtf8(row.text));
        // The painted row: its tint beside the glyph, the title indigo only when recommended.
        const QImage painted = option->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = painted.devicePixelRatio();
        const QColor beside = painted.pixelColor(int(6 * ratio), painted.height() / 2 - 4);
        EXPECT_LE(std::abs(beside.red() - row.tint.red()) +
                      std::abs(beside.green() - row.tint.green()) +
                      std::abs(beside.blue() - row.tint.blue()),
                  6)
            << beside.name().toStdString();
        EXPECT_EQ(paintedBox(option, QColor(0x37, 0x30, 0xA3)).isValid(), row.indigoTitle);
        click(option);
        ASSERT_NE(waitShown(QStringLiteral("splice-wizard-card")), nullptr);
        auto* count = qobject_cast<QLabel*>(waitShown(QStringLiteral("splice-wizard-count")));
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->text(), QString::fromUtf8(row.count));
        click(waitShown(QStringLiteral("splice-wizard-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("splice-wizard-card")));
    }
}

TEST_F(MapSpliceProgramTest, MeasuringOffersTwoPlainOptionRowsAndOpensTheSimpleWorkspace) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-m.png"))));
    click(waitShown(QStringLiteral("splice-rail-measure")));
    ASSERT_NE(waitShown(QStringLiteral("primer-send-dialog")), nullptr);
    shoot(QStringLiteral("splice-primer-send"));
    // Neither row is recommended: each is its title over its subtitle, grey on grey.
    const std::pair<const char*, const char*> rows[] = {
        {"primer-handoff-easy", "সহজ মাপ\nসহজ ধাপে প্লট আঁকুন, ক্ষেত্রফল ও প্রিন্ট"},
        {"primer-handoff-advance", "অ্যাডভান্স মাপ\nCAD-মানের মাপ, ভাগবণ্টন, DXF"},
    };
    for (const auto& [key, text] : rows) {
        SCOPED_TRACE(key);
        auto* option = qobject_cast<QAbstractButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(option, nullptr);
        EXPECT_EQ(option->text(), QString::fromUtf8(text));
        const QImage painted = option->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QColor beside =
            painted.pixelColor(int(6 * painted.devicePixelRatio()), painted.height() / 2 - 4);
        EXPECT_LE(std::abs(beside.red() - 0xE9) + std::abs(beside.green() - 0xEB) +
                      std::abs(beside.blue() - 0xE8),
                  6)
            << beside.name().toStdString();
        EXPECT_FALSE(paintedBox(option, QColor(0x37, 0x30, 0xA3)).isValid());
    }
    click(waitShown(QStringLiteral("primer-handoff-easy")));
    EXPECT_NE(waitShown(QStringLiteral("easy-screen")), nullptr);
}

// Each sheet tool takes the resolution a scan declares in its own bytes, whichever way the file
// holds it: a JPEG's JFIF header (in dots per inch or per centimetre) as well as its EXIF block,
// a PNG's pHYs chunk and a TIFF's tags; the dialog shows it as detected, never as the default it
// would take for a file that declares none. A PDF sheet keeps its page basis, locked.
TEST_F(MapSpliceProgramTest, EachSheetToolTakesTheDpiAScanDeclaresInItsOwnBytes) {
    struct Tool {
        const char* slug;
        const char* create;
        const char* card;
    };
    const Tool tools[] = {{"map-splice", "spl-start-create", "splice-sheet-card-1"},
                          {"comparative-rescaler", "resc-start-create", "resc-map-card-1"}};
    // Compared in one normal form: "য়" is written either way.
    const auto normal = [](const char* text) {
        return QString::fromUtf8(text).normalized(QString::NormalizationForm_C);
    };
    for (const Tool& tool : tools) {
        for (const DeclaredScan& scan : declaredScans()) {
            SCOPED_TRACE(std::string(tool.slug) + " " + scan.name);
            const QString path = writeDeclaredScan(scan);
            ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QString::fromLatin1(tool.slug)));
            click(waitShown(QString::fromLatin1(tool.create)));
            ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("dpi")));
            answerFileDialog(path);
            ASSERT_NO_FATAL_FAILURE(clickUntilShown(QString::fromLatin1(tool.card),
                                                    QStringLiteral("sheet-scale-dialog")));
            auto* dpi = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("dpi-1")));
            ASSERT_NE(dpi, nullptr);
            auto* badge = qobject_cast<QLabel*>(waitShown(QStringLiteral("sheet-scale-dpi-badge")));
            ASSERT_NE(badge, nullptr);
            const QString shownBadge = badge->text().normalized(QString::NormalizationForm_C);
            if (scan.kind == ScanKind::pdf) {
                EXPECT_EQ(dpi->text(), QStringLiteral("216"));
                EXPECT_FALSE(dpi->isEnabled());
                EXPECT_EQ(shownBadge, normal("নির্ভুল (PDF) — লকড"));
            } else {
                bool number = false;
                const double shown = dpi->text().toDouble(&number);
                ASSERT_TRUE(number) << dpi->text().toStdString();
                EXPECT_NEAR(shown, declaredDpiOf(scan), 0.05);
                EXPECT_EQ(shownBadge, normal("স্বয়ংক্রিয় শনাক্ত (EXIF)"));
                QString said;
                for (QWidget* w :
                     waitShown(QStringLiteral("sheet-scale-dialog"))->findChildren<QWidget*>()) {
                    const QVariant text = w->property("text");
                    if (w->isVisible() && text.isValid()) said += text.toString() + "\n";
                }
                said = said.normalized(QString::NormalizationForm_C);
                EXPECT_FALSE(said.contains(normal("ফাইলে DPI তথ্য নেই"))) << said.toStdString();
                EXPECT_TRUE(said.contains(normal("শনাক্ত হয়েছে"))) << said.toStdString();
            }
            if (tool.slug == std::string("map-splice") && scan.kind == ScanKind::jfifInch &&
                scan.density == 300) {
                shoot(QStringLiteral("splice-jfif-dpi"));
            }
            click(waitShown(QStringLiteral("sheet-scale-confirm")));
            ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
            closeTabs();
            ASSERT_FALSE(anyTabCloseButton()) << shownKeys();
        }
    }
}

// The selected sheet keeps its indigo outline while it is being cropped, as it has with the move
// tool, so that the user sees which sheet the crop is for.
TEST_F(MapSpliceProgramTest, TheSheetBeingCroppedKeepsItsOutline) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("crop-1.png"))));
    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(canvas, nullptr);
    if (QWidget* guide = findShown(QStringLiteral("splice-guide-close"))) {
        click(guide);
        ASSERT_TRUE(waitGone(QStringLiteral("splice-guide-panel")));
    }
    pumpTurns(6);
    // Just outside the sheet's left edge, half way down: the outline's blue, or the canvas. (A
    // panel that opens may fit the view anew, so the sheet is found again each time.)
    const auto outlined = [&] {
        const QRect sheet = paintedBox(canvas, QColor(0xEF, 0x44, 0x44));
        if (!sheet.isValid() || sheet.height() < 40) return false;
        const QImage frame = canvas->grab().toImage();
        const QPoint at(sheet.left() - 1, sheet.center().y());
        const QColor c(frame.pixel(at * frame.devicePixelRatio()));
        return c.blue() - c.red() > 60;
    };
    EXPECT_TRUE(outlined()) << "the selected sheet is not outlined with the move tool";
    click(waitShown(QStringLiteral("splice-rail-sheet-crop")));
    ASSERT_NE(waitShown(QStringLiteral("splice-sheet-crop-panel")), nullptr);
    pumpTurns(6);
    EXPECT_TRUE(outlined()) << "the sheet being cropped is not outlined";
    click(waitShown(QStringLiteral("splice-sheet-crop-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-sheet-crop-panel")));
}

// The joining wizard draws only the sheets its step asks points on: the reference while its
// points are given, then the sheet being joined, with the reference only in the small inset at
// the bottom left, however far the view is zoomed out.
TEST_F(MapSpliceProgramTest, TheJoiningWizardShowsOnlyTheSheetsOfItsStep) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("side-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("side-2.png"))));
    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QColor reference(0xEF, 0x44, 0x44);
    const QColor second(0x3B, 0x82, 0xF6);
    // Before the wizard both sheets are in the fitted view.
    ASSERT_TRUE(paintedBox(canvas, second).isValid());
    const auto zoomOut = [] {
        for (int i = 0; i < 3; ++i) click(waitShown(QStringLiteral("splice-zoom-out")));
        pumpTurns(6);
    };

    click(waitShown(QStringLiteral("splice-rail-joint")));
    click(waitShown(QStringLiteral("align-two-points")));
    ASSERT_NE(waitShown(QStringLiteral("splice-wizard-card")), nullptr);
    pumpTurns(10);
    const QRect one = paintedBox(canvas, reference);
    ASSERT_TRUE(one.isValid() && one.width() > 40) << one.width();
    for (const QPoint at : {within(one, 0.2, 0.25), within(one, 0.8, 0.75)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    zoomOut();
    shoot(QStringLiteral("splice-wizard-step-1"));
    EXPECT_TRUE(paintedBox(canvas, reference).isValid());
    EXPECT_FALSE(paintedBox(canvas, second).isValid()) << "the sheet being joined is drawn";

    click(waitShown(QStringLiteral("splice-wizard-advance")));
    pumpTurns(10);
    zoomOut();
    shoot(QStringLiteral("splice-wizard-step-2"));
    EXPECT_TRUE(paintedBox(canvas, second).isValid());
    // The inset is at most 132 pixels square, 8 pixels from the left and bottom edges.
    const QRect shownReference = paintedBox(canvas, reference);
    ASSERT_TRUE(shownReference.isValid());
    EXPECT_LE(shownReference.right(), 8 + 132 + 2) << "the reference is drawn beside the inset";
    EXPECT_GE(shownReference.top(), canvas->height() - 8 - 132 - 2);
    click(waitShown(QStringLiteral("splice-wizard-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-wizard-card")));
}

TEST_F(MapSpliceProgramTest, TwoSheetsJoinedByControlPointsAreExportedAsOneImage) {
    QM_NEED_OUTSIDE_TOOL(installed("pngcheck"), "pngcheck");
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("sit-2.png"))));
    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(canvas, nullptr);

    // The joint: two points on the reference sheet, then places on sheet 2 a little beside the
    // same ones, so that sheet 2 lies a few pixels off sheet 1 and a strip of each shows.
    click(waitShown(QStringLiteral("splice-rail-joint")));
    click(waitShown(QStringLiteral("align-two-points")));
    ASSERT_NE(waitShown(QStringLiteral("splice-wizard-card")), nullptr);
    pumpTurns(10);
    const QColor reference(0xEF, 0x44, 0x44);
    const QColor second(0x3B, 0x82, 0xF6);
    const QRect one = paintedBox(canvas, reference);
    ASSERT_TRUE(one.isValid() && one.width() > 40) << one.width();
    for (const QPoint at : {within(one, 0.2, 0.25), within(one, 0.8, 0.75)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("splice-wizard-advance")));
    pumpTurns(10);
    const QRect two = paintedBox(canvas, second);
    ASSERT_TRUE(two.isValid() && two.width() > 40) << two.width();
    for (const QPoint at : {within(two, 0.22, 0.28), within(two, 0.82, 0.78)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("splice-wizard-advance")));
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-wizard-card")));

    // The whole map as a PNG.
    click(waitShown(QStringLiteral("sheet-tool-header-print")));
    click(waitShown(QStringLiteral("export-choice-full")));
    {
        // The export dialog heads itself with the save icon.
        QWidget* frame = waitShown(QStringLiteral("sheet-export-confirm"));
        while (frame && !frame->inherits("quillmark::DialogFrame")) frame = frame->parentWidget();
        ASSERT_NE(frame, nullptr);
        QWidget* icon = shownIn(frame, QStringLiteral("dialog-frame-icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
        shoot(QStringLiteral("splice-export-dialog"));
        // The chosen format's chip is pale indigo, the others grey; choosing PNG moves the look.
        EXPECT_EQ(chipFill(QStringLiteral("sheet-export-format-pdf")), QStringLiteral("#eef0ff"));
        EXPECT_EQ(chipFill(QStringLiteral("sheet-export-format-png")), QStringLiteral("#e9ebe8"));
    }
    click(waitShown(QStringLiteral("sheet-export-format-png")));
    ASSERT_TRUE(pumpUntil([] {
        return chipFill(QStringLiteral("sheet-export-format-png")) == QLatin1String("#eef0ff");
    })) << chipFill(QStringLiteral("sheet-export-format-png")).toStdString();
    EXPECT_EQ(chipFill(QStringLiteral("sheet-export-format-pdf")), QStringLiteral("#e9ebe8"));
    click(waitShown(QStringLiteral("sheet-export-confirm")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("joined")));
    ASSERT_TRUE(pumpUntil([] { return !downloaded(QStringLiteral("png")).isEmpty(); }, 60000));
    const QString saved = downloaded(QStringLiteral("png")).last();
    EXPECT_TRUE(saved.endsWith("joined.png")) << saved.toStdString();
    const ToolOutput check = runProgram(QStringLiteral("pngcheck"), {QStringLiteral("-v"), saved});
    EXPECT_EQ(check.status, 0) << check.output.toStdString();

    // Sheet 2 now lies almost on sheet 1: the joined map is about one sheet large, at the
    // sheets' 300 DPI, and both sheets' inks are in it.
    QImage image(saved);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), 600, 20);
    EXPECT_NEAR(image.height(), 400, 20);
    EXPECT_NEAR(image.dotsPerMeterX() * 0.0254, 300, 1);
    bool hasReference = false;
    bool hasSecond = false;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - reference.red()) < 30 &&
                std::abs(c.green() - reference.green()) < 30 &&
                std::abs(c.blue() - reference.blue()) < 30) {
                hasReference = true;
            }
            if (std::abs(c.red() - second.red()) < 30 &&
                std::abs(c.green() - second.green()) < 30 &&
                std::abs(c.blue() - second.blue()) < 30) {
                hasSecond = true;
            }
        }
    }
    EXPECT_TRUE(hasReference);
    EXPECT_TRUE(hasSecond);
}

// ---- the first sheet of both sheet tools ----

// Where the pixels of about `colour` lie on the canvas itself, under whatever panels cover it.
QRect paintedUnderPanels(QWidget* canvas, QColor colour) {
    QImage frame(canvas->size(), QImage::Format_RGB32);
    frame.fill(Qt::white);
    canvas->render(&frame, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    int left = frame.width(), top = frame.height(), right = -1, bottom = -1;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QColor p = frame.pixelColor(x, y);
            if (std::abs(p.red() - colour.red()) < 24 &&
                std::abs(p.green() - colour.green()) < 24 &&
                std::abs(p.blue() - colour.blue()) < 24) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The canvas's zoom buttons show glyphs, not text signs, and a sheet that cannot be read keeps
// the busy card up (a turning ring over the message on white) until its message is closed.
TEST_F(MapSpliceProgramTest, ZoomButtonsShowGlyphsAndTheBusyCardHasItsRing) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    shoot(QStringLiteral("splice-screen"));
    for (const char* key : {"splice-zoom-in", "splice-zoom-out", "splice-zoom-fit"}) {
        auto* button = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        EXPECT_TRUE(button->text().isEmpty()) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
        EXPECT_FALSE(button->toolTip().isEmpty()) << key;
        // The glyph is painted dark in the middle of the white button.
        const QRect ink = paintedBox(button, QColor(0x33, 0x41, 0x55));
        ASSERT_TRUE(ink.isValid()) << key;
        const QPoint mid = button->rect().center();
        EXPECT_TRUE(ink.intersects(QRect(mid - QPoint(3, 3), QSize(7, 7)))) << key;
    }

    const QString broken = Program::instance().home() + "/bhanga.png";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x89PNG not a picture at all");
    }
    answerFileDialog(broken);
    ASSERT_NO_FATAL_FAILURE(
        clickUntilShown(QStringLiteral("splice-sheet-card-2"), QStringLiteral("sheet-message-ok")));
    QWidget* card = waitShown(QStringLiteral("splice-busy-card"));
    ASSERT_NE(card, nullptr) << shownKeys();
    auto* ring = waitShown(QStringLiteral("splice-busy-ring"));
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(card->isAncestorOf(ring));
    auto* text = qobject_cast<QLabel*>(waitShown(QStringLiteral("splice-busy-text")));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(card->isAncestorOf(text));
    EXPECT_EQ(text->text(), QString::fromUtf8("প্রসেসিং হচ্ছে, দ\u09DFা করে অপেক্ষা করুন..."));
    // The ring sits above the message, both inside the card; the card is painted white and
    // the ring in its ink.
    EXPECT_LT(ring->geometry().bottom(), text->geometry().top());
    const QImage picture = card->grab().toImage();
    EXPECT_EQ(QColor(picture.pixel(picture.width() / 2, 4)), QColor(Qt::white));
    EXPECT_TRUE(paintedBox(ring, QColor(0x4F, 0x46, 0xE5)).isValid());
    shoot(QStringLiteral("splice-busy"));
    click(waitShown(QStringLiteral("sheet-message-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-busy-card")));
}

// The tool panels over the canvas head their line with a glyph, close with the red cross icon
// and give their primary button its glyph; none writes a sign in place of an icon.
TEST_F(MapSpliceProgramTest, ToolPanelsShowTheirGlyphsAndTheCleanGuideASwitch) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    const auto iconOf = [](const QString& key) {
        QWidget* w = waitShown(key, 5000);
        return w ? w->property("iconName").toString() : QStringLiteral("(missing)");
    };
    const auto expectClose = [](const QString& key) {
        auto* close = qobject_cast<QPushButton*>(waitShown(key, 5000));
        ASSERT_NE(close, nullptr) << key.toStdString();
        EXPECT_TRUE(close->text().isEmpty()) << key.toStdString();
        EXPECT_FALSE(close->icon().isNull()) << key.toStdString();
        EXPECT_EQ(close->property("iconName").toString(), QStringLiteral("close"));
        EXPECT_EQ(close->toolTip(), QString::fromUtf8("বন্ধ করুন"));
        EXPECT_TRUE(paintedBox(close, QColor(0xDC, 0x26, 0x26)).isValid()) << key.toStdString();
    };
    // No button or line of a panel starts with a pictograph standing in for an icon.
    const auto expectNoSigns = [](const QString& panelKey) {
        QWidget* panel = waitShown(panelKey, 5000);
        ASSERT_NE(panel, nullptr) << panelKey.toStdString();
        const QString signs = QString::fromUtf8("✕✓⛶⬚↗➚⌫✨ⓘ▾▴⟳");
        for (auto* b : panel->findChildren<QPushButton*>()) {
            for (const QChar c : b->text())
                EXPECT_FALSE(signs.contains(c)) << b->text().toStdString();
        }
        for (auto* l : panel->findChildren<QLabel*>()) {
            for (const QChar c : l->text())
                EXPECT_FALSE(signs.contains(c)) << l->text().toStdString();
        }
    };

    // The cleaning guide opens for the new sheet.
    ASSERT_NE(waitShown(QStringLiteral("splice-guide-panel")), nullptr) << shownKeys();
    shoot(QStringLiteral("splice-guide-clean"));
    expectNoSigns(QStringLiteral("splice-guide-panel"));
    ASSERT_NO_FATAL_FAILURE(expectClose(QStringLiteral("splice-guide-close")));
    EXPECT_EQ(iconOf(QStringLiteral("splice-guide-help-fold")), QStringLiteral("expand_more"));
    EXPECT_EQ(iconOf(QStringLiteral("splice-guide-next")), QStringLiteral("check"));
    auto* help = qobject_cast<QPushButton*>(waitShown(QStringLiteral("splice-guide-help")));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->icon().isNull());
    click(help);
    ASSERT_NE(waitShown(QStringLiteral("splice-guide-help-text")), nullptr);
    EXPECT_EQ(iconOf(QStringLiteral("splice-guide-help-fold")), QStringLiteral("expand_less"));
    // "আসল রং" is a switch: a click shows the scan's own colours and hides the level.
    QWidget* original = waitShown(QStringLiteral("splice-guide-original"));
    ASSERT_NE(original, nullptr);
    EXPECT_EQ(original->accessibleName(), QString::fromUtf8("আসল রং"));
    EXPECT_NE(findShown(QStringLiteral("splice-guide-clean-level")), nullptr);
    click(original);
    EXPECT_TRUE(waitGone(QStringLiteral("splice-guide-clean-level")));
    click(waitShown(QStringLiteral("splice-guide-original")));
    EXPECT_NE(waitShown(QStringLiteral("splice-guide-clean-level")), nullptr);
    click(waitShown(QStringLiteral("splice-guide-next")));
    ASSERT_NE(waitShown(QStringLiteral("splice-guide-done")), nullptr);
    shoot(QStringLiteral("splice-guide-rotate"));
    expectNoSigns(QStringLiteral("splice-guide-panel"));
    EXPECT_EQ(iconOf(QStringLiteral("splice-guide-done")), QStringLiteral("check"));
    click(waitShown(QStringLiteral("splice-guide-done")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-guide-panel")));

    // The crop and select tools' area panels, then the sheet crop.
    for (const auto& [rail, glyph] : {std::pair{"splice-rail-crop", "crop"},
                                      std::pair{"splice-rail-select", "highlight_alt"}}) {
        click(waitShown(QString::fromLatin1(rail)));
        ASSERT_NE(waitShown(QStringLiteral("splice-area-panel")), nullptr) << rail;
        expectNoSigns(QStringLiteral("splice-area-panel"));
        bool headed = false;
        for (auto* l : findShown(QStringLiteral("splice-area-panel"))->findChildren<QLabel*>()) {
            headed = headed || l->property("iconName").toString() == QLatin1String(glyph);
        }
        EXPECT_TRUE(headed) << rail;
        ASSERT_NO_FATAL_FAILURE(expectClose(QStringLiteral("splice-area-close")));
        click(waitShown(QStringLiteral("splice-area-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("splice-area-panel")));
    }
    click(waitShown(QStringLiteral("splice-rail-sheet-crop")));
    ASSERT_NE(waitShown(QStringLiteral("splice-sheet-crop-panel")), nullptr);
    shoot(QStringLiteral("splice-sheet-crop"));
    expectNoSigns(QStringLiteral("splice-sheet-crop-panel"));
    EXPECT_EQ(iconOf(QStringLiteral("splice-sheet-crop-confirm")), QStringLiteral("crop"));
    ASSERT_NO_FATAL_FAILURE(expectClose(QStringLiteral("splice-sheet-crop-close")));
    click(waitShown(QStringLiteral("splice-sheet-crop-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-sheet-crop-panel")));
}

// The matching card's buttons are glyphs: its fold and close in the header, Undo, Redo and
// Reset as glyphs over their labels, and the main button with a forward arrow, then the join.
TEST_F(MapSpliceProgramTest, TheMatchingCardShowsGlyphsForItsButtons) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("sit-2.png"))));
    click(waitShown(QStringLiteral("splice-rail-joint")));
    click(waitShown(QStringLiteral("align-two-points")));
    QWidget* card = waitShown(QStringLiteral("splice-wizard-card"));
    ASSERT_NE(card, nullptr);
    shoot(QStringLiteral("splice-matching-card"));
    const auto glyph = [](const char* key) {
        auto* b = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key), 5000));
        return b ? b->property("iconName").toString() : QStringLiteral("(missing)");
    };
    const struct {
        const char* key;
        const char* icon;
        QColor ink;
    } glyphs[] = {
        {"splice-wizard-collapse", "expand_less", QColor(0x4A, 0x5A, 0x70)},
        {"splice-wizard-close", "close", QColor(0xDC, 0x26, 0x26)},
        {"splice-wizard-undo", "undo", QColor(0x8B, 0x98, 0xAC)},
        {"splice-wizard-redo", "redo", QColor(0x8B, 0x98, 0xAC)},
        {"splice-wizard-reset", "restart_alt", QColor(0x4A, 0x5A, 0x70)},
        {"splice-wizard-advance", "arrow_forward", QColor(Qt::white)},
    };
    const QString signs = QString::fromUtf8("✕✓↶↷⟲→⛓▾▴");
    for (const auto& g : glyphs) {
        SCOPED_TRACE(g.key);
        EXPECT_EQ(glyph(g.key), QString::fromLatin1(g.icon));
        auto* b = qobject_cast<QPushButton*>(findShown(QString::fromLatin1(g.key)));
        ASSERT_NE(b, nullptr);
        for (const QChar c : b->text()) EXPECT_FALSE(signs.contains(c));
        EXPECT_FALSE(b->toolTip().isEmpty() && b->text().isEmpty());
        // The glyph is painted in its ink in the upper half of the button.
        const QRect ink = paintedBox(b, g.ink);
        ASSERT_TRUE(ink.isValid());
        EXPECT_LT(ink.top(), b->height() / 2);
    }
    // The zoom buttons stand clear below the card, whatever height it lays out to.
    QWidget* zoomIn = waitShown(QStringLiteral("splice-zoom-in"));
    QWidget* canvasArea = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(zoomIn, nullptr);
    const auto zoomTop = [&] { return zoomIn->mapTo(canvasArea, QPoint(0, 0)).y(); };
    const auto cardBottom = [&] {
        QWidget* shown = findShown(QStringLiteral("splice-wizard-card"));
        return shown ? shown->mapTo(canvasArea, QPoint(0, shown->height())).y() : -1;
    };
    const auto pressReachesZoom = [&] {
        QWidget* top = canvasArea->childAt(zoomIn->mapTo(canvasArea, zoomIn->rect().center()));
        return top == zoomIn;
    };
    EXPECT_GE(zoomTop(), 200);
    EXPECT_GT(zoomTop(), cardBottom());
    EXPECT_TRUE(pressReachesZoom());
    click(waitShown(QStringLiteral("splice-wizard-collapse")));
    EXPECT_EQ(glyph("splice-wizard-collapse"), QStringLiteral("expand_more"));
    pumpTurns(4);
    EXPECT_EQ(zoomTop(), 70);
    EXPECT_GT(zoomTop(), cardBottom());
    EXPECT_TRUE(pressReachesZoom());
    click(waitShown(QStringLiteral("splice-wizard-collapse")));
    ASSERT_NE(waitShown(QStringLiteral("splice-wizard-advance")), nullptr);

    // Two points on the reference sheet, then the main button leads to the target's side.
    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    const QRect one = paintedBox(canvas, QColor(0xEF, 0x44, 0x44));
    ASSERT_TRUE(one.isValid());
    for (const QPoint at : {within(one, 0.2, 0.25), within(one, 0.8, 0.75)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("splice-wizard-advance")));
    ASSERT_TRUE(pumpUntil([&] { return glyph("splice-wizard-advance") == "call_merge"; }))
        << glyph("splice-wizard-advance").toStdString();
    click(waitShown(QStringLiteral("splice-wizard-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-wizard-card")));
}

// The sheet panel's lock badge, add button and "প্যানেল" button are glyphs: the badge a lock in
// its colour standing out over the card's corner, the add button a plus, the panel button a white
// tune glyph over its label.
TEST_F(MapSpliceProgramTest, TheSheetPanelShowsItsLockAddAndPanelGlyphs) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    QWidget* card = waitShown(QStringLiteral("splice-sheet-card-1"));
    auto* badge = qobject_cast<QPushButton*>(waitShown(QStringLiteral("splice-sheet-lock-1")));
    ASSERT_NE(card, nullptr);
    ASSERT_NE(badge, nullptr);
    shoot(QStringLiteral("splice-sheet-panel"));
    // The strip between the cards is the panel's white.
    QWidget* strip = waitShown(QStringLiteral("splice-sheet-panel"));
    ASSERT_NE(strip, nullptr);
    const QImage ground = strip->grab().toImage();
    const QPoint between = card->mapTo(strip, QPoint(card->width() / 2, card->height() + 2));
    EXPECT_EQ(QColor(ground.pixel(between * ground.devicePixelRatio())).name(),
              QStringLiteral("#ffffff"));
    EXPECT_TRUE(badge->text().isEmpty());
    EXPECT_EQ(badge->property("iconName").toString(), QStringLiteral("lock_open"));
    EXPECT_TRUE(paintedBox(badge, QColor(0x8B, 0x98, 0xAC)).isValid());
    // 6 above the card's top and 4 beyond its right edge.
    const QPoint cardTopRight = card->mapToGlobal(QPoint(card->width(), 0));
    const QPoint badgeTopRight = badge->mapToGlobal(QPoint(badge->width(), 0));
    EXPECT_EQ(badgeTopRight - cardTopRight, QPoint(4, -6));
    click(badge);
    badge = qobject_cast<QPushButton*>(waitShown(QStringLiteral("splice-sheet-lock-1")));
    ASSERT_TRUE(pumpUntil([&] {
        badge = qobject_cast<QPushButton*>(findShown(QStringLiteral("splice-sheet-lock-1")));
        return badge && badge->property("iconName").toString() == QLatin1String("lock");
    }));
    EXPECT_TRUE(paintedBox(badge, QColor(0xB4, 0x53, 0x09)).isValid());
    EXPECT_EQ(badge->accessibleName(), QString::fromUtf8("সিট আনলক করুন"));

    auto* add = qobject_cast<QPushButton*>(waitShown(QStringLiteral("splice-add-sheet")));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->text().isEmpty());
    EXPECT_EQ(add->property("iconName").toString(), QStringLiteral("add"));
    EXPECT_TRUE(paintedBox(add, QColor(0x25, 0x63, 0xEB)).isValid());

    auto* panel = qobject_cast<QPushButton*>(waitShown(QStringLiteral("splice-open-panel")));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), QString::fromUtf8("প্যানেল"));
    EXPECT_EQ(panel->property("iconName").toString(), QStringLiteral("tune"));
    // White glyph in the upper half, white label in the lower, on indigo.
    const QRect white = paintedBox(panel, QColor(Qt::white));
    ASSERT_TRUE(white.isValid());
    EXPECT_LT(white.top(), panel->height() / 2);
    EXPECT_GT(white.bottom(), panel->height() / 2);
    EXPECT_TRUE(paintedBox(panel, QColor(0x4F, 0x46, 0xE5)).isValid());
}

// The control panel's header and its layers tab show glyphs: the tune glyph and the close, the
// text and arrow starters, and on a layer row its kind, eye, padlock and red bin.
TEST_F(MapSpliceProgramTest, TheControlPanelAndItsLayerRowsShowGlyphs) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    const auto iconOf = [](const QString& key) {
        QWidget* w = waitShown(key, 5000);
        return w ? w->property("iconName").toString() : QStringLiteral("(missing)");
    };
    const auto expectGlyphButton = [&](const QString& key, const char* icon) {
        auto* b = qobject_cast<QAbstractButton*>(waitShown(key, 5000));
        ASSERT_NE(b, nullptr) << key.toStdString();
        EXPECT_TRUE(b->text().isEmpty()) << key.toStdString();
        EXPECT_FALSE(b->icon().isNull()) << key.toStdString();
        EXPECT_EQ(b->property("iconName").toString(), QString::fromLatin1(icon));
        EXPECT_FALSE(b->toolTip().isEmpty()) << key.toStdString();
    };
    click(waitShown(QStringLiteral("splice-open-panel")));
    ASSERT_NE(waitShown(QStringLiteral("sheet-panel")), nullptr) << shownKeys();
    EXPECT_EQ(iconOf(QStringLiteral("sheet-panel-icon")), QStringLiteral("tune"));
    ASSERT_NO_FATAL_FAILURE(expectGlyphButton(QStringLiteral("sheet-panel-close"), "close"));
    click(waitShown(QStringLiteral("sheet-panel-tab-layers")));
    EXPECT_EQ(iconOf(QStringLiteral("sheet-panel-add-text")), QStringLiteral("text_fields"));
    EXPECT_EQ(iconOf(QStringLiteral("sheet-panel-add-arrow")), QStringLiteral("north_east"));
    // An arrow drawn on the canvas becomes a layer.
    click(waitShown(QStringLiteral("sheet-panel-add-arrow")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-panel")));
    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(canvas, nullptr);
    const QPoint from = canvas->rect().center() - QPoint(60, 40);
    const QPoint to = canvas->rect().center() + QPoint(40, 20);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 8; ++i) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + (to - from) * i / 8),
                         canvas->mapToGlobal(QPointF(from + (to - from) * i / 8)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    pumpTurns(4);
    click(waitShown(QStringLiteral("splice-open-panel")));
    ASSERT_NE(waitShown(QStringLiteral("sheet-panel")), nullptr);
    click(waitShown(QStringLiteral("sheet-panel-tab-layers")));
    ASSERT_NE(waitShown(QStringLiteral("sheet-panel-layer-0")), nullptr) << shownKeys();
    shoot(QStringLiteral("splice-layers-tab"));
    EXPECT_EQ(iconOf(QStringLiteral("sheet-panel-layer-icon-0")), QStringLiteral("north_east"));
    ASSERT_NO_FATAL_FAILURE(
        expectGlyphButton(QStringLiteral("sheet-panel-layer-visible-0"), "visibility"));
    ASSERT_NO_FATAL_FAILURE(
        expectGlyphButton(QStringLiteral("sheet-panel-layer-lock-0"), "lock_open"));
    ASSERT_NO_FATAL_FAILURE(
        expectGlyphButton(QStringLiteral("sheet-panel-layer-delete-0"), "delete"));
    EXPECT_TRUE(paintedBox(findShown(QStringLiteral("sheet-panel-layer-delete-0")),
                           QColor(0xDC, 0x26, 0x26))
                    .isValid());
    // The glyphs follow the layer's state.
    click(waitShown(QStringLiteral("sheet-panel-layer-visible-0")));
    ASSERT_TRUE(pumpUntil(
        [&] { return iconOf(QStringLiteral("sheet-panel-layer-visible-0")) == "visibility_off"; }));
    click(waitShown(QStringLiteral("sheet-panel-layer-lock-0")));
    ASSERT_TRUE(
        pumpUntil([&] { return iconOf(QStringLiteral("sheet-panel-layer-lock-0")) == "lock"; }));
    // Arrows have no edit button.
    EXPECT_EQ(findShown(QStringLiteral("sheet-panel-layer-edit-0")), nullptr);
    click(waitShown(QStringLiteral("sheet-panel-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-panel")));
}

// The legend menu leads each command with its indigo glyph and a grey subtitle; the editor
// carries the legend glyph, a plus on "নতুন", a red bin per line and its note about Apply.
TEST_F(MapSpliceProgramTest, TheLegendMenuAndEditorShowTheirGlyphsAndNote) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    click(waitShown(QStringLiteral("splice-rail-legend")));
    ASSERT_NE(waitShown(QStringLiteral("legend-menu")), nullptr) << shownKeys();
    for (const auto& [key, glyph] :
         {std::pair{"legend-menu-edit", "edit_note"}, std::pair{"legend-menu-move", "open_with"},
          std::pair{"legend-menu-toggle", "visibility"},
          std::pair{"legend-menu-delete", "delete"}}) {
        QWidget* entry = waitShown(QString::fromLatin1(key));
        ASSERT_NE(entry, nullptr) << key;
        EXPECT_EQ(entry->property("iconName").toString(), QString::fromLatin1(glyph)) << key;
        // The whole glyph is painted: its indigo ink keeps clear of the entry's edges and is as
        // tall as a glyph, not a cut sliver.
        const QRect ink = paintedBox(entry, QColor(0x4F, 0x46, 0xE5));
        ASSERT_TRUE(ink.isValid()) << key;
        EXPECT_GE(ink.height(), 12) << key;
        EXPECT_GE(ink.width(), 10) << key;
    }
    // Each subtitle is set at 12 pt.
    for (const char* key : {"edit", "move", "toggle", "delete"}) {
        auto* subtitle = qobject_cast<QLabel*>(
            waitShown(QStringLiteral("legend-menu-%1-subtitle").arg(QString::fromLatin1(key))));
        ASSERT_NE(subtitle, nullptr) << key;
        EXPECT_EQ(subtitle->font().pointSizeF(), 12.0) << key;
    }
    auto* editTitle = qobject_cast<QLabel*>(waitShown(QStringLiteral("legend-menu-edit-title")));
    ASSERT_NE(editTitle, nullptr);
    EXPECT_EQ(editTitle->text(), QString::fromUtf8("তৈরি / Edit"));
    ASSERT_TRUE(waitRested(editTitle));
    // The title stands whole inside its entry.
    QWidget* editEntry = findShown(QStringLiteral("legend-menu-edit"));
    EXPECT_TRUE(editEntry->rect().contains(
        QRect(editTitle->mapTo(editEntry, QPoint(0, 0)), editTitle->size())));
    EXPECT_GE(editTitle->height(), editTitle->sizeHint().height());
    shoot(QStringLiteral("splice-legend-menu"));
    click(waitShown(QStringLiteral("legend-menu-edit")));
    ASSERT_NE(waitShown(QStringLiteral("legend-editor-name-0")), nullptr) << shownKeys();
    auto* add = qobject_cast<QPushButton*>(waitShown(QStringLiteral("legend-editor-add")));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->property("iconName").toString(), QStringLiteral("add"));
    EXPECT_FALSE(add->icon().isNull());
    auto* bin = qobject_cast<QPushButton*>(waitShown(QStringLiteral("legend-editor-remove-0")));
    ASSERT_NE(bin, nullptr);
    EXPECT_TRUE(bin->text().isEmpty());
    EXPECT_EQ(bin->toolTip(), QString::fromUtf8("মুছুন"));
    EXPECT_TRUE(paintedBox(bin, QColor(0xDC, 0x26, 0x26)).isValid());
    auto* swatch = waitShown(QStringLiteral("legend-editor-colour-0"));
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->size(), QSize(30, 30));
    auto* name = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("legend-editor-name-0")));
    ASSERT_NE(name, nullptr);
    EXPECT_FALSE(name->hasFrame());
    // Nor does a style draw one: no outline of the theme's grey or focus indigo around it.
    name->setFocus();
    pumpTurns(4);
    EXPECT_FALSE(paintedBox(name, QColor(0x4F, 0x46, 0xE5)).isValid());
    EXPECT_FALSE(paintedBox(name, QColor(0xCB, 0xD5, 0xE1)).isValid());
    QWidget* note = waitShown(QStringLiteral("legend-editor-note"));
    ASSERT_NE(note, nullptr);
    bool said = false;
    // The note's text, read from whichever of its children carries a "text" property.
    for (auto* w : note->findChildren<QWidget*>()) {
        said = said || w->property("text").toString() ==
                           QString::fromUtf8(
                               "Apply করার পর canvas-এ card drag করে চূড়ান্ত অবস্থান Confirm করুন।");
    }
    EXPECT_TRUE(said);
    shoot(QStringLiteral("splice-legend-editor"));
    // A line's swatch opens Map Splice's colour choice; a chosen colour becomes the line's.
    click(swatch);
    QWidget* choice = waitShown(QStringLiteral("colour-choice-dialog"));
    ASSERT_NE(choice, nullptr) << shownKeys();
    EXPECT_LE(choice->width(), 360);
    shoot(QStringLiteral("splice-legend-colour-choice"));
    click(waitShown(QStringLiteral("colour-choice-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("colour-choice-dialog")));
    // A line's bin removes it.
    const int before = [] {
        int n = 0;
        while (findShown(QStringLiteral("legend-editor-name-%1").arg(n))) ++n;
        return n;
    }();
    click(bin);
    ASSERT_TRUE(pumpUntil([&] {
        return findShown(QStringLiteral("legend-editor-name-%1").arg(before - 1)) == nullptr;
    }));
    click(waitShown(QStringLiteral("legend-editor-drop")));
}

// The step hint's flag is a glyph, and the erase method's two tiles show their pointing-hand and
// drawing glyphs in their own colours.
TEST_F(MapSpliceProgramTest, TheStepFlagAndTheEraseTilesAreGlyphs) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    QWidget* flag = waitShown(QStringLiteral("splice-step-flag"));
    ASSERT_NE(flag, nullptr) << shownKeys();
    EXPECT_EQ(flag->property("iconName").toString(), QStringLiteral("flag"));
    EXPECT_TRUE(paintedBox(flag, QColor(0x4F, 0x46, 0xE5)).isValid());
    click(waitShown(QStringLiteral("splice-rail-erase")));
    for (const auto& [key, glyph, ink] :
         {std::tuple{"erase-method-hand", "touch_app", QColor(0xC2, 0x41, 0x0C)},
          std::tuple{"erase-method-pen", "draw", QColor(0x6D, 0x28, 0xD9)}}) {
        auto* tile = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(tile, nullptr) << key << " among " << shownKeys();
        EXPECT_EQ(tile->property("iconName").toString(), QString::fromLatin1(glyph));
        EXPECT_FALSE(tile->icon().isNull());
        EXPECT_TRUE(tile->text().front().isLetter()) << tile->text().toStdString();
        EXPECT_TRUE(paintedBox(tile, ink).isValid()) << key;
        EXPECT_EQ(tile->height(), 76) << key;
    }
    shoot(QStringLiteral("splice-erase-method"));
    click(waitShown(QStringLiteral("erase-method-cancel")));
}

// Three sheets, the second joined to the reference by two points: the joint's result offers
// the third sheet with the forward arrow, and the seam check shows its rows with icons (a check
// for a good joint, the join or gap icon for a pair) and a chevron, in the dialog with the
// fact-check icon; the header shows the tool's icon, not a text sign.
TEST_F(MapSpliceProgramTest, TheJointResultAndTheSeamCheckShowIconsNotSigns) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("sit-2.png"))));
    answerFileDialog(writeFramedSheet(QStringLiteral("sit-3.png")));
    click(waitShown(QStringLiteral("splice-add-sheet")));
    click(waitShown(QStringLiteral("splice-new-map-create")));
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
    ASSERT_NE(waitShown(QStringLiteral("splice-sheet-card-3")), nullptr) << shownKeys();

    QWidget* header = waitShown(QStringLiteral("sheet-tool-header-icon"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->property("iconName").toString(), QStringLiteral("grid_view"));
    EXPECT_TRUE(oneColourIcon(shownIcon(header), QColor(0x16, 0x65, 0x34), 18));

    QWidget* canvas = waitShown(QStringLiteral("splice-canvas"));
    ASSERT_NE(canvas, nullptr);
    click(waitShown(QStringLiteral("splice-rail-joint")));
    click(waitShown(QStringLiteral("align-two-points")));
    ASSERT_NE(waitShown(QStringLiteral("splice-wizard-card")), nullptr);
    pumpTurns(10);
    const QRect one = paintedBox(canvas, QColor(0xEF, 0x44, 0x44));
    ASSERT_TRUE(one.isValid() && one.width() > 40) << one.width();
    for (const QPoint at : {within(one, 0.2, 0.25), within(one, 0.8, 0.75)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("splice-wizard-advance")));
    pumpTurns(10);
    const QRect two = paintedBox(canvas, QColor(0x3B, 0x82, 0xF6));
    ASSERT_TRUE(two.isValid() && two.width() > 40) << two.width();
    for (const QPoint at : {within(two, 0.2, 0.25), within(two, 0.8, 0.75)}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    }
    click(waitShown(QStringLiteral("splice-wizard-advance")));

    auto* next = qobject_cast<QPushButton*>(waitShown(QStringLiteral("fit-result-next")));
    ASSERT_NE(next, nullptr) << shownKeys();
    shoot(QStringLiteral("splice-joint-result"));
    EXPECT_TRUE(next->text().startsWith(QString::fromUtf8("পরের সিট জ\u09DFেন্ট করুন (")))
        << next->text().toStdString();
    EXPECT_EQ(next->property("iconName").toString(), QStringLiteral("arrow_forward"));
    EXPECT_TRUE(oneColourIcon(next->icon(), QColor(0x4F, 0x46, 0xE5), 18));
    click(waitShown(QStringLiteral("fit-result-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("fit-result-dialog")));

    click(waitShown(QStringLiteral("splice-rail-seam")));
    QWidget* dialog = waitShown(QStringLiteral("seam-check-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    pumpTurns(6);
    shoot(QStringLiteral("splice-seam-check"));
    QWidget* frameIcon = shownIn(dialog, QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(frameIcon, nullptr);
    EXPECT_TRUE(paintedBox(frameIcon, QColor(0x4F, 0x46, 0xE5)).isValid());

    // The joined sheet's row: a small error, so the green check.
    QWidget* joint = shownIn(dialog, QStringLiteral("seam-joint-2"));
    ASSERT_NE(joint, nullptr) << shownKeys();
    EXPECT_EQ(joint->property("iconName").toString(), QStringLiteral("check_circle"));
    EXPECT_TRUE(oneColourIcon(shownIcon(shownIn(dialog, QStringLiteral("seam-joint-2-icon"))),
                              QColor(0x04, 0x78, 0x57), 20));
    // Sheet 2 lies on sheet 1: their pair overlaps.
    QWidget* pair = shownIn(dialog, QStringLiteral("seam-pair-2"));
    ASSERT_NE(pair, nullptr) << shownKeys();
    EXPECT_EQ(pair->property("iconName").toString(), QStringLiteral("join_inner"));
    EXPECT_TRUE(oneColourIcon(shownIcon(shownIn(dialog, QStringLiteral("seam-pair-2-icon"))),
                              QColor(0x4F, 0x46, 0xE5), 20));
    for (QWidget* row : {joint, pair}) {
        // The row is as tall as its wrapped title and body need: no line is cut.
        ASSERT_NE(row->layout(), nullptr);
        EXPECT_GE(row->height(), row->layout()->totalHeightForWidth(row->width()));
        // No sign among the texts: every label is a picture, the title or the body.
        for (QLabel* label : row->findChildren<QLabel*>()) {
            const QString text = label->text();
            if (text.isEmpty()) {
                EXPECT_FALSE(label->pixmap().isNull()) << label->objectName().toStdString();
            } else {
                EXPECT_TRUE(text == row->property("title").toString() ||
                            text == row->property("body").toString())
                    << text.toStdString();
            }
        }
        const QString chevronKey = row->objectName() + QStringLiteral("-chevron");
        QWidget* chevron = shownIn(row, chevronKey);
        ASSERT_NE(chevron, nullptr) << chevronKey.toStdString();
        EXPECT_TRUE(paintedBox(chevron, QColor(0x8B, 0x98, 0xAC)).isValid());
        // The chevron stands at the row's end.
        EXPECT_GT(chevron->mapTo(row, QPoint(0, 0)).x(), row->width() - 40);
    }
    // 6 of room below each row: the pair caption stands 6 + 6 below the joint's row.
    EXPECT_GE(pair->mapTo(dialog, QPoint(0, 0)).y() -
                  (joint->mapTo(dialog, QPoint(0, joint->height())).y()),
              12);
    click(pair);
    ASSERT_TRUE(waitGone(QStringLiteral("seam-check-dialog")));
}

// A message carries the information icon; the start-over question, which discards the work, the
// warning icon, and the sheet removal question too.
TEST_F(MapSpliceProgramTest, MessagesAndQuestionsCarryTheirIcons) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    const auto frameIconOf = [](const QString& dialogKey) -> QWidget* {
        QWidget* dialog = waitShown(dialogKey);
        return dialog ? shownIn(dialog, QStringLiteral("dialog-frame-icon")) : nullptr;
    };
    // Joining needs a second sheet with a file: the message says so.
    click(waitShown(QStringLiteral("splice-rail-joint")));
    QWidget* message = waitShown(QStringLiteral("sheet-message-dialog"));
    ASSERT_NE(message, nullptr) << shownKeys();
    EXPECT_EQ(message->property("iconName").toString(), QStringLiteral("info"));
    QWidget* icon = frameIconOf(QStringLiteral("sheet-message-dialog"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
    shoot(QStringLiteral("splice-message"));
    click(waitShown(QStringLiteral("sheet-message-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-message-dialog")));

    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("splice-menu-reset")));
    QWidget* question = waitShown(QStringLiteral("sheet-confirm-dialog"));
    ASSERT_NE(question, nullptr) << shownKeys();
    EXPECT_EQ(question->property("iconName").toString(), QStringLiteral("warning"));
    icon = frameIconOf(QStringLiteral("sheet-confirm-dialog"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
    shoot(QStringLiteral("splice-confirm"));
    click(waitShown(QStringLiteral("sheet-confirm-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-confirm-dialog")));
    // Nothing was reset.
    EXPECT_NE(waitShown(QStringLiteral("splice-sheet-card-1")), nullptr);
}

// The text dialog from the rail's "Text" button: the text icon in its header, at most 360 wide.
TEST_F(MapSpliceProgramTest, TheTextDialogCarriesTheTextIconAt360) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    click(waitShown(QStringLiteral("splice-rail-text")));
    QWidget* dialog = waitShown(QStringLiteral("text-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    pumpTurns(4);
    shoot(QStringLiteral("splice-text-dialog"));
    QWidget* icon = shownIn(dialog, QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
    QWidget* frame = nullptr;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->inherits("quillmark::DialogFrame")) frame = w;
    }
    ASSERT_NE(frame, nullptr);
    EXPECT_LE(frame->width(), 360);
    EXPECT_GT(frame->width(), 300);
    // The colour swatches are round 30 px discs; the style chips show their whole labels.
    int swatches = 0;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->objectName().startsWith(QLatin1String("swatch-"))) continue;
        ++swatches;
        EXPECT_EQ(w->size(), QSize(30, 30)) << w->objectName().toStdString();
    }
    EXPECT_GE(swatches, 14);
    for (const char* key : {"text-dialog-bold", "text-dialog-italic", "text-dialog-underline",
                            "text-dialog-stroke"}) {
        auto* chip = qobject_cast<QPushButton*>(shownIn(dialog, QString::fromLatin1(key)));
        ASSERT_NE(chip, nullptr) << key;
        QStyleOptionButton option;
        option.initFrom(chip);
        const QRect inside =
            chip->style()->subElementRect(QStyle::SE_PushButtonContents, &option, chip);
        EXPECT_GE(inside.width(), chip->fontMetrics().horizontalAdvance(chip->text())) << key;
        EXPECT_GE(chip->width(), 44) << key;
    }
    click(waitShown(QStringLiteral("text-dialog-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("text-dialog")));
}

// The new map dialog from the sheet panel's add button: the add-picture icon in its header, the
// upload icon in white on its confirm button, and room before and between its two notes.
TEST_F(MapSpliceProgramTest, TheNewMapDialogShowsItsIconsAndSpacedNotes) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    click(waitShown(QStringLiteral("splice-add-sheet")));
    QWidget* dialog = waitShown(QStringLiteral("splice-new-map-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    pumpTurns(4);
    shoot(QStringLiteral("splice-new-map"));
    QWidget* icon = shownIn(dialog, QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
    auto* create =
        qobject_cast<QPushButton*>(shownIn(dialog, QStringLiteral("splice-new-map-create")));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->property("iconName").toString(), QStringLiteral("upload"));
    EXPECT_TRUE(oneColourIcon(create->icon(), QColor(Qt::white), 18));
    std::vector<QWidget*> notes;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->isVisible() && w->inherits("quillmark::NoteBox")) notes.push_back(w);
    }
    ASSERT_EQ(notes.size(), 2u);
    std::sort(notes.begin(), notes.end(), [dialog](QWidget* a, QWidget* b) {
        return a->mapTo(dialog, QPoint()).y() < b->mapTo(dialog, QPoint()).y();
    });
    const int between = notes[1]->mapTo(dialog, QPoint()).y() -
                        notes[0]->mapTo(dialog, QPoint(0, notes[0]->height())).y();
    EXPECT_EQ(between, 6);
    QWidget* swatches = shownIn(dialog, QStringLiteral("splice-new-map-colour"));
    ASSERT_NE(swatches, nullptr);
    EXPECT_EQ(notes[0]->mapTo(dialog, QPoint()).y() -
                  swatches->mapTo(dialog, QPoint(0, swatches->height())).y(),
              10);
    click(waitShown(QStringLiteral("splice-new-map-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-new-map-dialog")));
    // Cancelling made no sheet.
    EXPECT_EQ(findShown(QStringLiteral("splice-sheet-card-3")), nullptr);
}

// The sheet list from the rail: its header's layers icon and close icon, and on each row the eye
// and the padlock as icons, no text signs, and the focus glyph before the words "এই সিটে যান";
// hiding a sheet crosses its eye out.
TEST_F(MapSpliceProgramTest, TheSheetListShowsIconsOnItsRows) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    click(waitShown(QStringLiteral("splice-rail-sheet-list")));
    QWidget* panel = waitShown(QStringLiteral("spl-sheet-list"));
    ASSERT_NE(panel, nullptr) << shownKeys();
    pumpTurns(6);
    // The list is a sheet of its own window.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        pumpTurns(60);
        panel->window()->grab().save(dir + "/splice-sheet-list.png");
        panel->grab().save(dir + "/splice-sheet-list-panel.png");
    }
    QWidget* icon = shownIn(panel, QStringLiteral("spl-sheet-list-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(oneColourIcon(shownIcon(icon), QColor(0x4F, 0x46, 0xE5), 20));
    EXPECT_EQ(icon->property("iconName").toString(), QStringLiteral("layers"));
    {
        const QRect place(QPoint(0, 0), icon->size());
        const double layers =
            materialGlyphBestMatch(icon, QPoint(0, 0), QStringLiteral("layers"), 20, place);
        EXPECT_GT(layers, 0.6);
        EXPECT_GT(layers,
                  materialGlyphBestMatch(icon, QPoint(0, 0), QStringLiteral("format_list_numbered"),
                                         20, place));
    }
    struct Expected {
        const char* key;
        const char* glyph;
        QColor ink;
    };
    for (const Expected& e :
         {Expected{"spl-sheet-list-close", "close", QColor(0x4A, 0x5A, 0x70)},
          Expected{"spl-sheet-row-visible-1", "visibility", QColor(0x4A, 0x5A, 0x70)},
          Expected{"spl-sheet-row-lock-1", "lock_open", QColor(0x9C, 0xA3, 0xAF)},
          Expected{"spl-sheet-row-focus-1", "center_focus_strong", QColor(0x4F, 0x46, 0xE5)}}) {
        SCOPED_TRACE(e.key);
        auto* button = qobject_cast<QPushButton*>(shownIn(panel, QString::fromLatin1(e.key)));
        ASSERT_NE(button, nullptr) << shownKeys();
        if (QLatin1String(e.key) == QLatin1String("spl-sheet-row-focus-1")) {
            EXPECT_EQ(button->text(), QString::fromUtf8("এই সিটে যান"));
            EXPECT_TRUE(unseenButtonLabel(button).isEmpty())
                << unseenButtonLabel(button).toStdString();
        } else {
            EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
        }
        EXPECT_EQ(button->property("iconName").toString(), QString::fromLatin1(e.glyph));
        EXPECT_FALSE(button->icon().isNull());
        EXPECT_TRUE(paintedBox(button, e.ink).isValid());
    }
    click(shownIn(panel, QStringLiteral("spl-sheet-row-visible-1")));
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* eye = shownIn(panel, QStringLiteral("spl-sheet-row-visible-1"));
        return eye && eye->property("iconName").toString() == QLatin1String("visibility_off");
    }));
    click(shownIn(panel, QStringLiteral("spl-sheet-list-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("spl-sheet-list")));
}

// The first scale question of a new sheet: the ruler icon in its header, no way back but its
// confirm button, and the DPI source badge beside "ম্যাপের DPI".
TEST_F(MapSpliceProgramTest, TheFirstScaleQuestionShowsItsRulerAndDpiBadge) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("map-splice")));
    click(waitShown(QStringLiteral("spl-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("jora")));
    answerFileDialog(writeFramedSheet(QStringLiteral("sit-1.png")));
    ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("splice-sheet-card-1"),
                                            QStringLiteral("sheet-scale-dialog")));
    QWidget* dialog = waitShown(QStringLiteral("sheet-scale-dialog"));
    ASSERT_NE(dialog, nullptr);
    pumpTurns(6);
    shoot(QStringLiteral("splice-scale-first"));
    QWidget* icon = shownIn(dialog, QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(paintedBox(icon, QColor(0x4F, 0x46, 0xE5)).isValid());
    EXPECT_EQ(findShown(QStringLiteral("sheet-scale-cancel")), nullptr);
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
}

// A card that becomes selected, and the one that stops being selected, move to their new look
// over 180 ms, from the look they had, and rest in it.
TEST_F(MapSpliceProgramTest, SheetCardsChangeTheirLookOver180Milliseconds) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    ASSERT_NO_FATAL_FAILURE(uploadInto(2, writeFramedSheet(QStringLiteral("sit-2.png"))));
    const auto card = [](int id) {
        return waitShown(QStringLiteral("splice-sheet-card-%1").arg(id));
    };
    const auto selected = [&](int id) {
        QWidget* w = card(id);
        return w && w->property("fill").value<QColor>() != QColor(Qt::white);
    };
    // One sheet is chosen; the other one is tapped.
    ASSERT_TRUE(pumpUntil([&] { return selected(1) != selected(2); }));
    const int from = selected(1) ? 1 : 2;
    const int to = 3 - from;
    const QColor toFill = to == 1 ? QColor(0xFF, 0xF1, 0xF2) : QColor(0xEF, 0xF6, 0xFF);
    const QColor fromFill = from == 1 ? QColor(0xFF, 0xF1, 0xF2) : QColor(0xEF, 0xF6, 0xFF);
    click(card(to));
    ASSERT_TRUE(pumpUntil([&] { return selected(to) && !selected(from); }));
    struct Change {
        int id;
        QColor start, end;
    };
    for (const Change& c : {Change{to, Qt::white, toFill}, Change{from, fromFill, Qt::white}}) {
        SCOPED_TRACE(c.id);
        QWidget* w = card(c.id);
        ASSERT_NE(w, nullptr);
        const auto changes =
            w->findChildren<QVariantAnimation*>(QStringLiteral("splice-sheet-card-look"));
        ASSERT_EQ(changes.size(), 1) << "the card changed its look at once";
        QVariantAnimation* change = changes.front();
        EXPECT_EQ(change->duration(), 180);
        EXPECT_EQ(change->startValue().value<QColor>(), c.start);
        EXPECT_EQ(change->endValue().value<QColor>(), c.end);
        ASSERT_TRUE(pumpUntil([&] { return change->state() == QAbstractAnimation::Stopped; }));
        // At rest the card is painted in its new fill, clear of its border and texts.
        pumpTurns(2);
        const QImage shown = w->grab().toImage();
        const QColor inside =
            shown.pixelColor(QPoint(w->width() - 8, w->height() - 6) * shown.devicePixelRatio());
        EXPECT_LE(std::abs(inside.red() - c.end.red()) + std::abs(inside.green() - c.end.green()) +
                      std::abs(inside.blue() - c.end.blue()),
                  12)
            << inside.name().toStdString();
    }
    // A rebuild that leaves a card's look as it was does not move it.
    click(waitShown(QStringLiteral("splice-rail-overlap")));
    ASSERT_TRUE(pumpUntil([&] {
        QWidget* w = card(from);
        return w && w->findChildren<QVariantAnimation*>(QStringLiteral("splice-sheet-card-look"))
                        .isEmpty();
    }));
}

// A PDF of several pages asks which pages become sheets: the question carries the PDF icon and
// its every-page card the layers icon in indigo, drawn glyphs rather than signs.
TEST_F(MapSpliceProgramTest, TheQuestionOfAPdfsPagesShowsItsIcons) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    const QString pdf = QDir(Program::instance().home()).filePath(QStringLiteral("atlas.pdf"));
    {
        QPdfWriter writer(pdf);
        writer.setResolution(72);
        QPainter painter(&writer);
        for (int page = 0; page < 3; ++page) {
            if (page) writer.newPage();
            painter.fillRect(QRect(40, 40, 200, 120), QColor(0x3B, 0x82, 0xF6));
        }
    }
    answerFileDialog(pdf);
    ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("splice-sheet-card-2"),
                                            QStringLiteral("splice-pdf-pages-all")));
    QWidget* dialog = waitShown(QStringLiteral("splice-pdf-pages-dialog"));
    ASSERT_NE(dialog, nullptr);
    pumpTurns(6);
    shoot(QStringLiteral("splice-pdf-pages"));
    QWidget* frameIcon = shownIn(dialog, QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(frameIcon, nullptr);
    EXPECT_TRUE(paintedBox(frameIcon, QColor(0x4F, 0x46, 0xE5)).isValid());
    QWidget* layers = waitShown(QStringLiteral("splice-pdf-pages-all-icon"));
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->property("iconName").toString(), QStringLiteral("layers"));
    EXPECT_TRUE(oneColourIcon(shownIcon(layers), QColor(0x4F, 0x46, 0xE5), 20));
    // The icon stands inside the card, left of its title.
    QWidget* all = waitShown(QStringLiteral("splice-pdf-pages-all"));
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->rect().contains(layers->geometry()));
    for (QLabel* label : all->findChildren<QLabel*>()) {
        if (label != layers) {
            EXPECT_GT(label->x(), layers->geometry().right());
        }
    }
    EXPECT_NE(waitShown(QStringLiteral("splice-pdf-page-3")), nullptr);
    click(waitShown(QStringLiteral("splice-pdf-pages-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("splice-pdf-pages-dialog")));
}

// Answers the next file dialog with all these files, as a user who picks several at once.
void answerFileDialogWith(const QStringList& paths) {
    embedding::EncodableList files;
    for (const QString& path : paths) files.emplace_back(path.toStdString());
    Program::instance().callNative(
        "quillmark/windows", "fileDialogTestMode",
        EncodableValue(EncodableMap{
            {"answers", embedding::EncodableList{EncodableValue(std::move(files))}}}));
}

// Whether the last file dialog let the user pick several files.
bool lastDialogTookSeveral() {
    const auto last = Program::instance().callNative("quillmark/windows", "lastFileDialog");
    const auto* several = last ? embedding::findStringKey(*last, "multiSelect") : nullptr;
    return several && several->is<bool>() && several->as<bool>();
}

// The card of an empty sheet, once selected, asks for its files in a dialog that takes several
// at once and spreads them over sheets; the reference sheet's card asks for one file.
TEST_F(MapSpliceProgramTest, AnEmptySheetCardTakesSeveralFilesTheReferenceCardOne) {
    ASSERT_NO_FATAL_FAILURE(startWithASheet(writeFramedSheet(QStringLiteral("sit-1.png"))));
    EXPECT_FALSE(lastDialogTookSeveral());
    answerFileDialogWith({writeFramedSheet(QStringLiteral("sit-2.png")),
                          writeFramedSheet(QStringLiteral("sit-3.png"))});
    ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("splice-sheet-card-2"),
                                            QStringLiteral("sheet-scale-dialog")));
    EXPECT_TRUE(lastDialogTookSeveral());
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
    // The second file went into a sheet of its own.
    ASSERT_NE(waitShown(QStringLiteral("splice-sheet-card-3")), nullptr) << shownKeys();
    pumpTurns(10);
    shoot(QStringLiteral("splice-two-files-into-card-2"));
}

// A wide, a tall and a small first sheet, in Map Splice under its cleaning guide and in the
// Rescaler under its map setup: the whole sheet lies in the part of the canvas the panel leaves
// free, and fills it. Closing the panel fits the sheet into the whole canvas again, but not once
// the user has zoomed.
// The first sheet of a new project in each sheet tool: wide, tall and small, left as fitted or
// zoomed by the user first.
struct FirstSheetTool {
    const char* name;
    const char* canvas;
    const char* panel;
    const char* close;
    const char* zoomIn;
};
const FirstSheetTool kFirstSheetTools[] = {
    {"map-splice", "splice-canvas", "splice-guide-panel", "splice-guide-close", "splice-zoom-in"},
    {"comparative-rescaler", "resc-canvas", "resc-map-setup", "resc-map-setup-close",
     "resc-zoom-in"},
};
struct FirstSheet {
    const char* file;
    int width, height;
};
const FirstSheet kFirstSheets[] = {
    {"wide.png", 2400, 700}, {"tall.png", 600, 1800}, {"small.png", 120, 80}};

class FirstSheetProgramTest : public MapSpliceProgramTest,
                              public ::testing::WithParamInterface<std::tuple<int, int, bool>> {};

TEST_P(FirstSheetProgramTest, TheFirstSheetOpensWholeInTheCanvasThePanelLeavesFree) {
    const FirstSheetTool& tool = kFirstSheetTools[std::get<0>(GetParam())];
    const FirstSheet& sheet = kFirstSheets[std::get<1>(GetParam())];
    const bool zoomedFirst = std::get<2>(GetParam());
    const QColor ink(0xEF, 0x44, 0x44);  // the first sheet's colour in both tools
    const QString shots = qEnvironmentVariable("QM_SHOT_DIR");
    SCOPED_TRACE(std::string(tool.name) + ", " + sheet.file + (zoomedFirst ? ", zoomed" : ""));
    const QString path =
        writeFramedSheet(QString::fromLatin1(sheet.file), sheet.width, sheet.height);
    if (QString::fromLatin1(tool.name) == QLatin1String("map-splice")) {
        ASSERT_NO_FATAL_FAILURE(startWithASheet(path));
    } else {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
        click(waitShown(QStringLiteral("resc-start-create")));
        ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
        answerFileDialog(path);
        ASSERT_NO_FATAL_FAILURE(clickUntilShown(QStringLiteral("resc-map-card-1"),
                                                QStringLiteral("sheet-scale-dialog")));
        click(waitShown(QStringLiteral("sheet-scale-confirm")));
        ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
    }
    QWidget* canvas = waitShown(QString::fromLatin1(tool.canvas));
    QWidget* panel = waitShown(QString::fromLatin1(tool.panel));
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(panel, nullptr);
    pumpTurns(20);
    // On a busy machine the panel may still be coming in after twenty turns, and the sheet is
    // fitted again once it has: the fit is judged when no page is moving and the picture has
    // held still for half a second, longer than any of the pages' entrances.
    const auto moving = [] {
        for (QWidget* widget : programView()->findChildren<QWidget*>()) {
            if (widget->isVisible() && widget->inherits("quillmark::framework::Navigator") &&
                widget->property("transitioning").toBool())
                return true;
        }
        return false;
    };
    QRect first = paintedUnderPanels(canvas, ink);
    for (int i = 0, still = 0; i < 100 && still < 5; ++i) {
        QTest::qWait(100);
        const QRect now = paintedUnderPanels(canvas, ink);
        still = now == first && !moving() ? still + 1 : 0;
        first = now;
    }
    const QRect free(0, 0, canvas->width(), panel->mapTo(canvas, QPoint(0, 0)).y());
    if (!shots.isEmpty())
        programView()->grab().save(
            QStringLiteral("%1/first-%2-%3.png").arg(shots, tool.name, sheet.file));
    ASSERT_TRUE(first.isValid()) << shownKeys();
    EXPECT_TRUE(free.contains(first))
        << first.top() << "–" << first.bottom() << " in 0–" << free.bottom();
    // Fitted, not lost in a corner: one side spans most of the free part.
    EXPECT_TRUE(first.width() > 0.6 * free.width() || first.height() > 0.6 * free.height())
        << first.width() << "×" << first.height() << " in " << free.width() << "×" << free.height();

    // And it stays there: nothing keeps fitting it anew.
    pumpTurns(10);
    EXPECT_EQ(paintedUnderPanels(canvas, ink), first);
    // A window that takes another size later (the first fit may come before the
    // window has its final size) fits the untouched sheet again.
    if (!zoomedFirst) {
        const QSize before = programView()->size();
        programView()->resize(1000, 660);
        pumpTurns(20);
        const QRect smaller(0, 0, canvas->width(), panel->mapTo(canvas, QPoint(0, 0)).y());
        const QRect refitted = paintedUnderPanels(canvas, ink);
        EXPECT_TRUE(smaller.contains(refitted))
            << refitted.bottom() << " under " << smaller.bottom() << ", " << refitted.right()
            << " beside " << smaller.right();
        programView()->resize(before);
        pumpTurns(20);
    }

    if (zoomedFirst) click(waitShown(QString::fromLatin1(tool.zoomIn)));
    pumpTurns(10);
    const QRect before = paintedUnderPanels(canvas, ink);
    click(waitShown(QString::fromLatin1(tool.close)));
    ASSERT_TRUE(waitGone(QString::fromLatin1(tool.panel)));
    pumpTurns(20);
    const QRect after = paintedUnderPanels(canvas, ink);
    if (zoomedFirst) {
        EXPECT_EQ(after, before) << "the user's zoom was undone";
    } else {
        // The sheet grows into the room the panel gave back, still whole.
        EXPECT_TRUE(canvas->rect().contains(after));
        EXPECT_GT(after.width() * after.height(), before.width() * before.height());
    }
    closeTabs();
}

INSTANTIATE_TEST_SUITE_P(ToolsSheetsAndZoom, FirstSheetProgramTest,
                         ::testing::Combine(::testing::Range(0, 2), ::testing::Range(0, 3),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<int, int, bool>>& info) {
                             std::string name =
                                 std::string(kFirstSheetTools[std::get<0>(info.param)].name) + "_" +
                                 kFirstSheets[std::get<1>(info.param)].file +
                                 (std::get<2>(info.param) ? "_zoomed" : "");
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

// The hand sketch's number fields take Bengali digits and the danda on an English locale, where
// Qt's own number validator refuses them: a grid spacing typed "১০" is applied as 10; the
// precise input's coordinates take a sign, its distance does not; letters stay out. The aids
// sheet names "Grid spacing" once.
TEST_F(SheetToolsProgramTest, TheHandSketchNumberFieldsTakeBengaliDigitsOnAnEnglishLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct LocaleBack {
        QLocale locale;
        ~LocaleBack() { QLocale::setDefault(locale); }
    } back{before};
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    QWidget* canvas = waitShown(QStringLiteral("hs-canvas"));
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(waitRested(canvas));
    // Types into the keyed field key by key, the field emptied first; answers what it holds.
    const auto typed = [](const char* key, const QString& text) {
        auto* field = qobject_cast<QLineEdit*>(waitShown(QString::fromLatin1(key)));
        if (!field) return QStringLiteral("(no field %1)").arg(QLatin1String(key));
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &release);
        }
        pumpTurns(2);
        return field->text();
    };
    const auto closeSheet = [] {
        click(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
        pumpTurns(4);
    };

    click(waitShown(QStringLiteral("hs-tool-aids")));
    QWidget* ok = waitShown(QStringLiteral("hs-aids-ok"));
    ASSERT_NE(ok, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(ok));
    shoot(QStringLiteral("hand-sketch-aids"));
    {
        QWidget* sheet = waitShown(QStringLiteral("hs-sheet"));
        ASSERT_NE(sheet, nullptr);
        int named = 0;
        for (auto* label : sheet->findChildren<QLabel*>()) {
            if (label->isVisible() && label->text().contains(QStringLiteral("Grid spacing")))
                ++named;
        }
        for (const PaintedText& run : paintedTexts(waitShown(QStringLiteral("hs-aids-grid")))) {
            if (run.text.contains(QStringLiteral("Grid spacing"))) ++named;
        }
        EXPECT_EQ(named, 1) << "\"Grid spacing\" stands " << named << " times";
    }
    EXPECT_EQ(typed("hs-aids-grid", QStringLiteral("abc")), QString());
    EXPECT_EQ(typed("hs-aids-grid", QStringLiteral("-5")), QStringLiteral("5"));
    EXPECT_EQ(typed("hs-aids-grid", QString::fromUtf8("১০")), QString::fromUtf8("১০"));
    click(waitShown(QStringLiteral("hs-aids-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
    pumpTurns(4);
    // Opened again, the sheet shows the spacing it applied.
    click(waitShown(QStringLiteral("hs-tool-aids")));
    auto* grid = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("hs-aids-grid")));
    ASSERT_NE(grid, nullptr) << shownKeys();
    EXPECT_EQ(grid->text(), QStringLiteral("10"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());

    click(waitShown(QStringLiteral("hs-tool-plot")));
    click(waitShown(QStringLiteral("hs-tool-precision")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-precision-ok"))));
    const struct {
        const char* key;
        const char* typed;
        const char* kept;
    } first[] = {{"hs-precision-a", "-১২।৫", "-১২।৫"},
                 {"hs-precision-b", "৭x", "৭"},
                 {"hs-precision-b", "+3.5", "+3.5"}};
    for (const auto& c : first) {
        EXPECT_EQ(typed(c.key, QString::fromUtf8(c.typed)), QString::fromUtf8(c.kept))
            << c.key << " typed " << c.typed;
    }
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->rect().center());
    pumpTurns(4);
    // With a corner placed, the distance takes no sign; the angle does.
    click(waitShown(QStringLiteral("hs-tool-precision")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-precision-ok"))));
    EXPECT_EQ(typed("hs-precision-a", QString::fromUtf8("-৫০")), QString::fromUtf8("৫০"));
    EXPECT_EQ(typed("hs-precision-b", QString::fromUtf8("-৯০")), QString::fromUtf8("-৯০"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
}

// The number fields of the editor's sheets open with a value in them: each keeps its label in
// sight above the value, so the precise input's distance and angle and the Modify sheet's four
// transform fields say which is which. The Modify sheet's three switches stand side by side,
// each with its whole label, and its rows keep their heights with the button right below them.
TEST_F(SheetToolsProgramTest, TheHandSketchSheetFieldsKeepTheirLabelsInSight) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    const QPoint c = canvas->rect().center();
    const auto tap = [&](QPoint at) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(4);
    };
    const auto closeSheet = [] {
        click(waitShown(QStringLiteral("hs-sheet-close")));
        ASSERT_TRUE(waitGone(QStringLiteral("hs-sheet")));
        pumpTurns(4);
    };
    // The label a field paints and the value it holds, each once, the label above the value.
    const auto expectLabelled = [](const char* key, const QString& label, const QString& value) {
        auto* field = qobject_cast<QLineEdit*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(field, nullptr) << key;
        EXPECT_EQ(field->text(), value) << key;
        // A label of two scripts is painted as a run per script: its runs on the label's line,
        // left to right, make it up again.
        std::optional<PaintedText> valueRun;
        for (const PaintedText& run : paintedTexts(field)) {
            if (run.text == value) valueRun = run;
        }
        ASSERT_TRUE(valueRun) << key;
        std::vector<PaintedText> above;
        for (const PaintedText& run : paintedTexts(field)) {
            if (run.box.boundingRect().bottom() <= valueRun->box.boundingRect().top() + 1)
                above.push_back(run);
        }
        std::sort(above.begin(), above.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.boundingRect().left() < b.box.boundingRect().left();
        });
        QString shown;
        for (const PaintedText& run : above) {
            shown += run.text;
            EXPECT_TRUE(QRectF(field->rect()).contains(run.box.boundingRect())) << key;
        }
        EXPECT_EQ(shown.simplified().remove(QLatin1Char(' ')),
                  QString(label).remove(QLatin1Char(' ')))
            << key << " shows " << shown.toStdString() << " above its value";
    };

    click(waitShown(QStringLiteral("hs-tool-plot")));
    click(waitShown(QStringLiteral("hs-tool-precision")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-precision-ok"))));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-precision-a", QStringLiteral("X coordinate"), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-precision-b", QStringLiteral("Y coordinate"), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    const QPoint corners[] = {c + QPoint(-120, -80), c + QPoint(120, -80), c + QPoint(120, 80),
                              c + QPoint(-120, 80)};
    for (const QPoint at : corners) tap(at);
    click(waitShown(QStringLiteral("hs-tool-precision")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("hs-precision-ok"))));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-precision-a", QStringLiteral("দূরত্ব (feet)"), QStringLiteral("100")));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-precision-b", QString::fromUtf8("কোণ"), QStringLiteral("0")));
    shoot(QStringLiteral("hand-sketch-precision-input"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
    tap(corners[0] + QPoint(3, 3));
    ASSERT_TRUE(pumpUntil([] { return autosavedCorners() == 4; }, 20000));

    click(waitShown(QStringLiteral("hs-tool-select")));
    tap(c);
    click(waitShown(QStringLiteral("hs-tool-modify")));
    QWidget* apply = waitShown(QStringLiteral("hs-mod-apply"));
    ASSERT_NE(apply, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(apply));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-mod-move-x", QStringLiteral("Move X"), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-mod-move-y", QStringLiteral("Move Y"), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-mod-rotate", QString::fromUtf8("Rotate °"), QStringLiteral("0")));
    ASSERT_NO_FATAL_FAILURE(
        expectLabelled("hs-mod-scale", QStringLiteral("Scale"), QStringLiteral("1")));
    QWidget* sheet = findShown(QStringLiteral("hs-modify-sheet"));
    ASSERT_NE(sheet, nullptr);
    const QString switchLabels[] = {QString::fromUtf8("Copy তৈরি করুন"),
                                    QStringLiteral("Horizontal mirror"),
                                    QStringLiteral("Vertical mirror")};
    std::vector<QRect> rows;
    for (const QString& label : switchLabels) {
        QWidget* row = findShown(QStringLiteral("hs-switch-") + label);
        ASSERT_NE(row, nullptr) << label.toStdString();
        std::vector<PaintedText> runs = paintedTexts(row);
        std::sort(runs.begin(), runs.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.boundingRect().left() < b.box.boundingRect().left();
        });
        QString shown;
        for (const PaintedText& run : runs) {
            shown += run.text;
            EXPECT_TRUE(QRectF(row->rect()).contains(run.box.boundingRect()))
                << label.toStdString() << " is cut in its row";
        }
        EXPECT_EQ(shown.remove(QLatin1Char(' ')), QString(label).remove(QLatin1Char(' ')));
        rows.emplace_back(row->mapTo(sheet, QPoint(0, 0)), row->size());
    }
    // One line, left to right, none over another.
    EXPECT_EQ(rows[0].top(), rows[1].top());
    EXPECT_EQ(rows[1].top(), rows[2].top());
    EXPECT_LT(rows[0].right(), rows[1].left());
    EXPECT_LT(rows[1].right(), rows[2].left());
    // The rows keep their own heights: the scale field, the switches and the button follow one
    // another closely, whatever room the sheet has below them.
    QWidget* scale = findShown(QStringLiteral("hs-mod-scale"));
    const int scaleBottom = scale->mapTo(sheet, QPoint(0, scale->height())).y();
    EXPECT_LE(rows[0].top() - scaleBottom, 24);
    EXPECT_LE(apply->mapTo(sheet, QPoint(0, 0)).y() - rows[0].bottom(), 24);
    shoot(QStringLiteral("hand-sketch-modify-sheet"));
    ASSERT_NO_FATAL_FAILURE(closeSheet());
}

// A finger on the canvas shows the touch loupe under the hint: a circle with a teal rim that
// stands off the drawing on a soft shadow, darker just outside its rim than the canvas was.
TEST_F(SheetToolsProgramTest, TheHandSketchLoupeStandsOnASoftShadow) {
    QWidget* canvas = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNewSketch(canvas));
    click(waitShown(QStringLiteral("hs-tool-plot")));
    pumpTurns(10);
    const QImage before = canvas->grab().toImage();
    QPointingDevice* finger = QTest::createTouchDevice();
    const QPoint at = canvas->rect().center() + QPoint(80, 40);
    QTest::touchEvent(canvas, finger).press(0, at);
    pumpTurns(6);
    const QImage shown = canvas->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    const auto pixel = [&](const QImage& image, QPoint p) { return image.pixelColor(p * ratio); };
    // The loupe: 150 across, 10 from the left and 70 from the top; its rim teal.
    const QColor rim = pixel(shown, QPoint(85, 70));
    EXPECT_LT(rim.red(), 80) << "no teal rim at the loupe's top";
    EXPECT_GT(rim.green(), rim.red() + 40);
    // Just outside the rim, below it and beside it, the shadow darkens what was there.
    for (const QPoint p : {QPoint(85, 225), QPoint(6, 145), QPoint(164, 145)}) {
        const int was = qGray(pixel(before, p).rgb());
        const int now = qGray(pixel(shown, p).rgb());
        EXPECT_LE(now, was - 12) << p.x() << "," << p.y() << " was " << was << " now " << now;
    }
    // Well away from the loupe the canvas is as it was.
    EXPECT_EQ(pixel(shown, QPoint(85, 250)), pixel(before, QPoint(85, 250)));
    shoot(QStringLiteral("hand-sketch-loupe"));
    QTest::touchEvent(canvas, finger).release(0, at);
    pumpTurns(6);
}

// The step bar's three buttons keep their labels on one line: whole where they fit, cut with an
// ellipsis inside the button where they do not (here a large font in the narrowest window), the
// whole label then in the tooltip.
TEST_F(SheetToolsProgramTest, TheHandSketchStepLabelsStayOnOneLineCutWithAnEllipsis) {
    WindowSizeKeeper keeper;
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("hand-sketch-to-digital-report")));
    click(waitShown(QStringLiteral("hs-start-new")));
    ASSERT_NE(waitShown(QStringLiteral("hs-canvas")), nullptr);
    programView()->resize(400, 800);
    const std::pair<const char*, const char*> steps[] = {
        {"hs-step-home", "শুরু"}, {"hs-step-new", "নতুন প্লট"}, {"hs-step-export", "Print/Save"}};
    ASSERT_TRUE(pumpUntil([] {
        QWidget* bar = findShown(QStringLiteral("hs-step-bar"));
        return bar && bar->width() <= 400;
    }));
    pumpTurns(10);
    const auto shownLabel = [](QWidget* button) {
        std::vector<PaintedText> runs = paintedTexts(button);
        std::sort(runs.begin(), runs.end(), [](const PaintedText& a, const PaintedText& b) {
            return a.box.boundingRect().left() < b.box.boundingRect().left();
        });
        QString text;
        QRectF ink;
        for (const PaintedText& run : runs) {
            text += run.text;
            ink = ink.united(run.box.boundingRect());
        }
        return std::pair{text, ink};
    };
    int cut = 0;
    for (const int pixels : {0, 34}) {
        SCOPED_TRACE(pixels);
        if (pixels > 0) {
            // Every button takes the large font first, and the bar lays itself out again before
            // any label is looked at: a label is cut for the width its button ends up with.
            for (const auto& [key, label] : steps) {
                auto* button = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
                ASSERT_NE(button, nullptr) << key;
                QFont large = button->font();
                large.setPixelSize(pixels);
                button->setFont(large);
            }
            pumpTurns(10);
        }
        for (const auto& [key, label] : steps) {
            auto* button = qobject_cast<QPushButton*>(waitShown(QString::fromLatin1(key)));
            ASSERT_NE(button, nullptr) << key;
            EXPECT_EQ(button->height(), 44) << key;
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(label)) << key;
            const auto [text, ink] = shownLabel(button);
            // One line, inside the button.
            EXPECT_LE(ink.height(), QFontMetricsF(button->font()).height() + 2) << key;
            EXPECT_TRUE(QRectF(button->rect()).contains(ink)) << key;
            // The label's room: the button less its icon with the gap after it, and 8 a side.
            const int room = button->width() -
                             (button->icon().isNull() ? 0 : button->iconSize().width() + 6) - 16;
            if (pixels == 0 ||
                QFontMetrics(button->font()).horizontalAdvance(QString::fromUtf8(label)) <= room) {
                EXPECT_EQ(text, QString::fromUtf8(label)) << key;
            } else {
                EXPECT_TRUE(text.endsWith(QChar(0x2026))) << key << " shows " << text.toStdString();
                ++cut;
            }
        }
    }
    // The large font is too wide for the longer labels at this width.
    EXPECT_GE(cut, 2);
    shootScreen(QStringLiteral("hand-sketch-step-bar-400"));
}

}  // namespace
}  // namespace quillmark::program_test
