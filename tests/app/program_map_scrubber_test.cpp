// The Map Scrubber as the launcher opens it: its header, step bar, cards and bottom bar, with a
// map file picked through the file dialog, and the icons each control carries.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QVariantAnimation>
#include <cmath>

#include "tests/app/program_declared_scans.h"
#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

// A grey scanned map: a frame and a few lines on paper, at 300 DPI.
QString writeScan(const QString& name) {
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(0xE8, 0xE2, 0xD0));
    QPainter painter(&image);
    painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 6));
    painter.drawRect(60, 60, 1080, 780);
    painter.drawLine(60, 450, 1140, 450);
    painter.drawLine(600, 60, 600, 840);
    painter.end();
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

// A PDF of `pages` A4 pages, each with a frame and its number.
QString writePdf(const QString& name, int pages) {
    const QString path = Program::instance().home() + "/" + name;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0) writer.newPage();
        painter.setPen(QPen(Qt::black, 3));
        painter.drawRect(40, 40, 500, 700);
        painter.drawText(80, 100, QString::number(i + 1));
    }
    painter.end();
    return path;
}

class MapScrubberProgramTest : public ProgramTest {
  protected:
    // Each case leaves no job behind for the next to restore.
    void TearDown() override {
        if (QWidget* reset = findShown(QStringLiteral("scr-new-job"))) {
            click(reset);
            waitShown(QStringLiteral("scr-drop-zone"));
        }
        closeEveryToolAndSettle(appDataFolder() + "/mapscrubber");
    }

    void openTool() {
        ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("pdf-to-jpg")));
        ASSERT_NE(waitShown(QStringLiteral("map-scrubber-screen")), nullptr);
        ASSERT_NE(waitShown(QStringLiteral("scr-drop-zone")), nullptr) << shownKeys();
        pumpTurns(10);
    }

    // Picks `path` through the drop zone and waits for the job to open.
    void pickThroughDropZone(const QString& path) {
        answerFileDialog(path);
        click(waitShown(QStringLiteral("scr-drop-zone")));
        ASSERT_NE(waitShown(QStringLiteral("scr-file-card"), 60000), nullptr) << shownKeys();
        ASSERT_TRUE(waitGone(QStringLiteral("scr-progress-layer"), 60000));
        pumpTurns(20);
    }
};

// The icon glyph a control shows, as it names it for screen readers of the tests.
QString iconOf(const QString& key) {
    QWidget* w = waitShown(key, 10000);
    return w ? w->property("iconName").toString() : QStringLiteral("(missing %1)").arg(key);
}

// Whether the widget's last frame holds pixels of about `colour`.
bool paints(QWidget* widget, const QColor& colour) {
    const QImage frame = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < frame.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (std::abs(qRed(row[x]) - colour.red()) < 20 &&
                std::abs(qGreen(row[x]) - colour.green()) < 20 &&
                std::abs(qBlue(row[x]) - colour.blue()) < 20) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(MapScrubberProgramTest, EachControlShowsTheIconItsRoleNames) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    shoot(QStringLiteral("scr-empty"));
    const auto expectIcons = [](std::initializer_list<std::pair<const char*, const char*>> table) {
        for (const auto& [key, icon] : table) {
            EXPECT_EQ(iconOf(QString::fromLatin1(key)), QString::fromLatin1(icon)) << key;
        }
    };
    expectIcons({{"scr-header-tile", "cleaning_services"},
                 {"scr-undo", "undo"},
                 {"scr-redo", "redo"},
                 {"scr-help", "help_outline"},
                 {"scr-bar-controls", "tune"},
                 {"scr-bar-compare", "compare"},
                 {"scr-bar-primer", "straighten"},
                 {"scr-bar-download", "download"}});
    for (const char* key : {"scr-undo", "scr-redo", "scr-help", "scr-bar-download"}) {
        QVariant icon = waitShown(QString::fromLatin1(key))->property("icon");
        EXPECT_FALSE(icon.value<QIcon>().isNull()) << key;
    }
    // The icons of the cards' rows and headers, found by the glyph each label shows.
    const auto shownIcons = [](const QString& key) {
        QStringList names;
        if (QWidget* holder = waitShown(key, 10000)) {
            for (QLabel* label : holder->findChildren<QLabel*>()) {
                const QString name = label->property("iconName").toString();
                if (label->isVisible() && !name.isEmpty()) names << name;
            }
        }
        return names;
    };
    EXPECT_EQ(shownIcons(QStringLiteral("scr-format-card")),
              QStringList({QStringLiteral("swap_horiz"), QStringLiteral("arrow_forward")}));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-drop-zone")).contains("picture_as_pdf"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-preview-panel")).contains("image"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-preview-panel")).contains("upload"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-preview-panel")).contains("crop"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-output-card")).contains("tune"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-output-card")).contains("auto_fix_high"));
    // Map cleaning is a switch: a tap turns it on and the threshold and colours appear.
    QWidget* clean = waitShown(QStringLiteral("scr-clean"));
    ASSERT_NE(clean, nullptr);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(clean), nullptr) << "a check box, not a switch";
    EXPECT_EQ(findShown(QStringLiteral("scr-threshold")), nullptr);
    if (auto* scroll = qobject_cast<QScrollArea*>(waitShown(QStringLiteral("scr-controls")))) {
        ASSERT_NO_FATAL_FAILURE(wheelUntilShown(scroll, clean));
    }
    click(clean);
    ASSERT_NE(waitShown(QStringLiteral("scr-threshold"), 10000), nullptr);
    EXPECT_EQ(iconOf(QStringLiteral("scr-defaults")), QStringLiteral("restore"));
    // The colour sheet: the eighteen swatches, white chosen for the background.
    click(waitShown(QStringLiteral("scr-colour-background")));
    QWidget* sheet = waitShown(QStringLiteral("scr-colour-sheet"));
    ASSERT_NE(sheet, nullptr);
    shoot(QStringLiteral("scr-colour-sheet"));
    int swatches = 0;
    for (QWidget* w : sheet->findChildren<QWidget*>()) {
        if (w->isVisible() && w->objectName().startsWith(QStringLiteral("scr-swatch-"))) ++swatches;
    }
    EXPECT_EQ(swatches, 18);
    EXPECT_TRUE(findShown(QStringLiteral("scr-swatch-ffffff"))->property("selected").toBool());
    click(waitShown(QStringLiteral("scr-colour-cancel")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-colour-sheet")));
    // The output sheet's rows mark the current kind with a filled radio icon.
    click(waitShown(QStringLiteral("scr-output-tile")));
    ASSERT_NE(waitShown(QStringLiteral("scr-option-sheet")), nullptr);
    shoot(QStringLiteral("scr-output-sheet"));
    const QStringList radios = shownIcons(QStringLiteral("scr-option-sheet"));
    EXPECT_EQ(radios.count(QStringLiteral("radio_button_checked")), 1)
        << radios.join(' ').toStdString();
    EXPECT_EQ(radios.count(QStringLiteral("radio_button_unchecked")), 5)
        << radios.join(' ').toStdString();
    click(waitShown(QStringLiteral("scr-option-0")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));

    // With a three-page PDF open: the file card, the pages card, the zoom buttons and the
    // download card.
    ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writePdf(QStringLiteral("mouza.pdf"), 3)));
    shoot(QStringLiteral("scr-pdf"));
    shootPage(QStringLiteral("scr-pdf-page"), QStringLiteral("scr-format-card"));
    expectIcons({{"scr-zoom-out", "remove"},
                 {"scr-zoom-in", "add"},
                 {"scr-zoom-fit", "fit_screen"},
                 {"scr-page-prev", "chevron_left"},
                 {"scr-page-next", "chevron_right"},
                 {"scr-download-main", "download"},
                 {"scr-download-all", "folder_zip"}});
    const QStringList fileIcons = shownIcons(QStringLiteral("scr-file-card"));
    EXPECT_TRUE(fileIcons.contains("check_circle")) << fileIcons.join(' ').toStdString();
    EXPECT_TRUE(fileIcons.contains("restart_alt")) << fileIcons.join(' ').toStdString();
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-pages-card")).contains("copy_all"));
    EXPECT_TRUE(shownIcons(QStringLiteral("scr-download-card")).contains("verified_user"));
    // The green of the file card's check circle and the download card's shield is painted.
    EXPECT_TRUE(paints(waitShown(QStringLiteral("scr-file-card")), QColor(0x16, 0xA3, 0x4A)));
    EXPECT_TRUE(paints(waitShown(QStringLiteral("scr-download-card")), QColor(0x16, 0xA3, 0x4A)));
    // The all-pages sheet offers the three pages, all chosen.
    click(waitShown(QStringLiteral("scr-download-all")));
    ASSERT_NE(waitShown(QStringLiteral("scr-pages-sheet")), nullptr);
    shoot(QStringLiteral("scr-pages-sheet"));
    EXPECT_EQ(waitShown(QStringLiteral("scr-pages-count"))->property("text").toString(),
              QString::fromUtf8("৩/৩"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                    Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("scr-pages-sheet")));
    // The Primer sheet's button carries the ruler of the bar's Primer tile.
    click(waitShown(QStringLiteral("scr-bar-primer")));
    ASSERT_NE(waitShown(QStringLiteral("scr-primer-sheet")), nullptr);
    shoot(QStringLiteral("scr-primer-sheet"));
    EXPECT_EQ(iconOf(QStringLiteral("scr-primer-send")), QStringLiteral("straighten"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : programView(),
                    Qt::Key_Escape);
    EXPECT_TRUE(waitGone(QStringLiteral("scr-primer-sheet")));
}

// For image input the drop zone shows an image icon, and the transparent output's box its
// sparkle.
// On a narrow window the header's title and subtitle each wrap onto a second line before they
// are cut, so the tool's Bengali name stays readable.
TEST_F(MapScrubberProgramTest, TheHeaderTitleAndSubtitleWrapToTwoLines) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    QWidget* header = waitShown(QStringLiteral("scr-header"));
    ASSERT_NE(header, nullptr);
    QWidget* subtitle = header->findChild<QWidget*>(QStringLiteral("tool-header-subtitle"));
    ASSERT_NE(subtitle, nullptr);
    EXPECT_EQ(subtitle->property("text").toString(),
              QStringLiteral("ম্যাপ স্ক্রাবার · কনভার্ট ও ক্লিন"));
    const auto shown = [](QWidget* text) { return text->property("shownLines").toStringList(); };
    QWidget* view = Program::instance().view();
    const QSize wide = view->size();
    // Narrowed until the subtitle no longer fits on one line.
    int width = wide.width();
    while (width > 200 && !shown(subtitle).join(QString()).contains(QChar(0x2026)) &&
           shown(subtitle).size() < 2) {
        width -= 10;
        view->resize(width, wide.height());
        pumpTurns(2);
    }
    const QStringList lines = shown(subtitle);
    shoot(QStringLiteral("scr-narrow-header"));
    view->resize(wide);
    pumpTurns(4);
    ASSERT_EQ(lines.size(), 2) << lines.join(QStringLiteral(" | ")).toStdString() << " at "
                               << width;
    EXPECT_EQ(lines.join(QString()).remove(QLatin1Char(' ')),
              subtitle->property("text").toString().remove(QLatin1Char(' ')))
        << lines.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(MapScrubberProgramTest, AnImageJobShowsTheImageIconsAndTheTransparencyBox) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    EXPECT_EQ(iconOf(QStringLiteral("scr-drop-badge")), QStringLiteral("picture_as_pdf"));
    click(waitShown(QStringLiteral("scr-input-tile")));
    click(waitShown(QStringLiteral("scr-option-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));
    EXPECT_TRUE(pumpUntil([] { return iconOf(QStringLiteral("scr-drop-badge")) == "image"; }))
        << iconOf(QStringLiteral("scr-drop-badge")).toStdString() << " for "
        << waitShown(QStringLiteral("scr-drop-title"))->property("text").toString().toStdString();
    click(waitShown(QStringLiteral("scr-output-tile")));
    click(waitShown(QStringLiteral("scr-option-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));
    ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writeScan(QStringLiteral("scan.png"))));
    shoot(QStringLiteral("scr-image"));
    shootPage(QStringLiteral("scr-image-page"), QStringLiteral("scr-format-card"));
    QWidget* box = waitShown(QStringLiteral("scr-transparency"));
    ASSERT_NE(box, nullptr);
    QStringList names;
    for (QLabel* label : box->findChildren<QLabel*>())
        names << label->property("iconName").toString();
    EXPECT_TRUE(names.contains(QStringLiteral("auto_awesome"))) << names.join(' ').toStdString();
    // The box is tinted, and the keep-colours tile's text stands level with its check box.
    EXPECT_TRUE(paints(box, QColor(0xF5, 0xF3, 0xFF)));
    QWidget* keep = waitShown(QStringLiteral("scr-keep-colors-check"));
    ASSERT_NE(keep, nullptr);
    for (QWidget* text : keep->parentWidget()->findChildren<QWidget*>()) {
        if (text == keep || text->property("text").toString() != QString::fromUtf8("মূল রং রাখুন"))
            continue;
        const QImage ink = text->grab().toImage();
        int top = ink.height(), bottom = -1;
        for (int y = 0; y < ink.height(); ++y) {
            for (int x = 0; x < ink.width(); ++x) {
                if (qGray(ink.pixel(x, y)) < 128) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        ASSERT_GE(bottom, 0) << "the tile's text paints nothing";
        const int textMiddle = text->mapTo(box, QPoint(0, (top + bottom) / 2)).y();
        const int boxMiddle = keep->mapTo(box, keep->rect().center()).y();
        EXPECT_NEAR(textMiddle, boxMiddle, 4);
    }
}

// An image job's own-resolution chip names the DPI the scan declares in its own bytes, whichever
// way the file holds it (a JPEG's JFIF header in dots per inch or per centimetre, its EXIF block,
// a PNG's pHYs chunk, a TIFF's tags), as the resolution an output at that choice keeps.
TEST_F(MapScrubberProgramTest, AnImageJobsOwnDpiIsTheOneItsFileDeclares) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    click(waitShown(QStringLiteral("scr-input-tile")));
    click(waitShown(QStringLiteral("scr-option-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));
    for (const DeclaredScan& scan : declaredScans()) {
        if (scan.kind == ScanKind::pdf) continue;
        SCOPED_TRACE(scan.name);
        ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writeDeclaredScan(scan)));
        QWidget* own = waitShown(QStringLiteral("scr-dpi-0"));
        ASSERT_NE(own, nullptr) << shownKeys();
        // In Bengali digits, as the chip writes its number.
        QString want = QString::number(std::llround(declaredDpiOf(scan)));
        for (QChar& c : want) c = QChar(0x09E6 + (c.unicode() - u'0'));
        want += QStringLiteral(" DPI");
        EXPECT_TRUE(pumpUntil([&] { return own->property("secondText").toString() == want; }))
            << own->property("secondText").toString().toStdString();
        if (scan.kind == ScanKind::jfifInch && scan.density == 300) {
            shootPage(QStringLiteral("scr-jfif-dpi"), QStringLiteral("scr-format-card"));
        }
        click(waitShown(QStringLiteral("scr-new-job")));
        ASSERT_NE(waitShown(QStringLiteral("scr-drop-zone")), nullptr) << shownKeys();
        pumpTurns(10);
    }
}

// Pixel counts and DPI values are written in Latin digits; page numbers, counts and the paper
// size in Bengali digits.
TEST_F(MapScrubberProgramTest, PixelCountsAndDpiValuesAreLatinAndPagesBengali) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    const auto textOf = [](const char* key) {
        QWidget* w = waitShown(QString::fromLatin1(key), 10000);
        return w ? w->property("text").toString() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(textOf("scr-footer-size"), QStringLiteral("0 × 0 px"));
    EXPECT_EQ(textOf("scr-footer-dpi"), QStringLiteral("300 DPI"));
    for (const char* dpi : {"150", "300", "400", "600"}) {
        QWidget* chip = waitShown(QStringLiteral("scr-dpi-") + QString::fromLatin1(dpi));
        ASSERT_NE(chip, nullptr) << dpi;
        EXPECT_EQ(chip->property("mainText").toString(), QString::fromLatin1(dpi));
    }
    ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writePdf(QStringLiteral("digits.pdf"), 3)));
    // An A4 page at 300 DPI.
    EXPECT_EQ(textOf("scr-footer-size"), QStringLiteral("2,479 × 3,508 px"));
    EXPECT_EQ(textOf("scr-footer-dpi"), QStringLiteral("300 DPI"));
    EXPECT_EQ(textOf("scr-footer-page"), QString::fromUtf8("পৃষ্ঠা ১/৩"));
    EXPECT_EQ(textOf("scr-size-note"),
              QString::fromUtf8("আউটপুট 2,479 × 3,508 px · কাগজের মাপ ৮.২৬ × ১১.৬৯ ইঞ্চি"));
    EXPECT_EQ(textOf("scr-pages-note"), QString::fromUtf8("৩ পৃষ্ঠা"));
    // Choosing 150: the chosen chip fills with the accent and the old one empties, both over
    // 180 ms.
    std::vector<int> changes;
    QList<QVariantAnimation*> animations;
    for (const char* key : {"scr-dpi-150", "scr-dpi-300"}) {
        for (auto* animation :
             waitShown(QString::fromLatin1(key))
                 ->findChildren<QVariantAnimation*>(QStringLiteral("scr-dpi-chip-change"))) {
            animations << animation;
            QObject::connect(
                animation, &QAbstractAnimation::stateChanged, animation,
                [&changes, animation](QAbstractAnimation::State now, QAbstractAnimation::State) {
                    if (now == QAbstractAnimation::Running)
                        changes.push_back(animation->duration());
                });
        }
    }
    ASSERT_EQ(animations.size(), 2);
    click(waitShown(QStringLiteral("scr-dpi-150")));
    EXPECT_TRUE(pumpUntil([&] { return textOf("scr-footer-dpi") == QStringLiteral("150 DPI"); }));
    EXPECT_EQ(textOf("scr-footer-size"), QStringLiteral("1,240 × 1,754 px"));
    ASSERT_TRUE(pumpUntil([&] {
        for (auto* a : animations) {
            if (a->state() == QAbstractAnimation::Running) return false;
        }
        return true;
    }));
    EXPECT_EQ(changes, (std::vector<int>{180, 180}));
    EXPECT_TRUE(paints(waitShown(QStringLiteral("scr-dpi-150")), QColor(0x4F, 0x46, 0xE5)));
    EXPECT_FALSE(paints(waitShown(QStringLiteral("scr-dpi-300")), QColor(0x4F, 0x46, 0xE5)));
}

// The header stands 54 high over its thin line while its texts take one line each.
TEST_F(MapScrubberProgramTest, TheHeaderIsFiftyFourHighOverItsLine) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    QWidget* header = waitShown(QStringLiteral("scr-header"));
    ASSERT_NE(header, nullptr);
    pumpTurns(4);
    shoot(QStringLiteral("scr-empty"));
    EXPECT_EQ(header->height(), 54);
    // The line lies right below it, across the screen.
    QWidget* screen = waitShown(QStringLiteral("map-scrubber-screen"));
    ASSERT_NE(screen, nullptr);
    const QImage frame = screen->grab().toImage();
    const qreal ratio = frame.devicePixelRatio();
    const QPoint below = header->mapTo(screen, QPoint(header->width() / 2, 54));
    EXPECT_EQ(frame.pixelColor(qRound(below.x() * ratio), qRound(below.y() * ratio)),
              QColor(0xE5, 0xE7, 0xEB));
}

// A second file that cannot be opened leaves the first job open under the error card, and the
// step bar where the open left it: "ফাইল দিন" current, the last step still to come.
TEST_F(MapScrubberProgramTest, AFailedSecondOpenLeavesTheStepBarAtTheFileStep) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    click(waitShown(QStringLiteral("scr-input-tile")));
    click(waitShown(QStringLiteral("scr-option-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));
    ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writeScan(QStringLiteral("first.png"))));
    const QColor accent(0x4F, 0x46, 0xE5);
    const QColor green(0x16, 0xA3, 0x4A);
    const auto stateOf = [](int step) {
        QWidget* mark = waitShown(QStringLiteral("scr-step-%1").arg(step));
        return mark ? mark->property("stepState").toString() : QStringLiteral("(missing)");
    };
    ASSERT_EQ(stateOf(3), QStringLiteral("current"));

    const QString broken = Program::instance().home() + "/broken.png";
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not an image at all");
    }
    answerFileDialog(broken);
    click(waitShown(QStringLiteral("scr-file-change")));
    ASSERT_NE(waitShown(QStringLiteral("scr-error-card"), 60000), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("scr-progress-layer"), 60000));
    pumpTurns(20);
    shoot(QStringLiteral("scr-failed-second-open"));
    QWidget* name = waitShown(QStringLiteral("scr-file-name"));
    ASSERT_NE(name, nullptr) << shownKeys();
    EXPECT_EQ(name->property("text").toString(), QStringLiteral("first.png"));
    EXPECT_EQ(stateOf(1), QStringLiteral("done"));
    EXPECT_EQ(stateOf(2), QStringLiteral("current"));
    EXPECT_EQ(stateOf(3), QStringLiteral("todo"));
    EXPECT_TRUE(paints(waitShown(QStringLiteral("scr-step-2")), accent));
    EXPECT_FALSE(paints(waitShown(QStringLiteral("scr-step-3")), accent));
    EXPECT_FALSE(paints(waitShown(QStringLiteral("scr-step-3")), green));
}

// A job saved with the image kind beside a PDF file (as an input change during an earlier
// restore could leave it) reopens whole, under the kind its file has: the PDF's pages show under
// "PDF", never under "JPG / PNG", and the next save keeps them together.
TEST_F(MapScrubberProgramTest, AJobSavedUnderTheOtherKindReopensUnderItsFilesKind) {
    const QString folder = appDataFolder() + "/mapscrubber/autosave";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(writePdf(QStringLiteral("kept.pdf"), 2), folder + "/source.pdf"));
    {
        QFile state(folder + "/state.json");
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(R"({"version":1,"filename":"kept.pdf","file":"source.pdf","input":"image",)"
                    R"("page":2})");
    }
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("pdf-to-jpg")));
    ASSERT_NE(waitShown(QStringLiteral("scr-file-card"), 60000), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("scr-progress-layer"), 60000));
    pumpTurns(20);
    shoot(QStringLiteral("scr-restored-kind"));
    const auto textOf = [](const char* key) {
        QWidget* w = waitShown(QString::fromLatin1(key), 10000);
        return w ? w->property("text").toString() : QStringLiteral("(missing)");
    };
    EXPECT_EQ(textOf("scr-input-tile-value"), QStringLiteral("PDF"));
    EXPECT_EQ(textOf("scr-footer-page"), QString::fromUtf8("পৃষ্ঠা ২/২"));
    // A change of the recipe saves the job: the file and its kind are written back together.
    click(waitShown(QStringLiteral("scr-dpi-150")));
    QFile state(folder + "/state.json");
    ASSERT_TRUE(pumpUntil(
        [&] {
            if (!state.open(QIODevice::ReadOnly)) return false;
            const QByteArray text = state.readAll();
            state.close();
            return text.contains("\"dpi\":150");
        },
        30000));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray saved = state.readAll();
    EXPECT_TRUE(saved.contains(R"("input":"pdf")")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(R"("file":"source.pdf")")) << saved.toStdString();
}

// The program leaving the foreground writes the job at once, and the save that the last change
// armed still runs when its half second is up: the record is written again then.
TEST_F(MapScrubberProgramTest, LeavingTheForegroundSavesAtOnceAndTheChangesOwnSaveStillFollows) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    click(waitShown(QStringLiteral("scr-input-tile")));
    click(waitShown(QStringLiteral("scr-option-1")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-option-sheet")));
    ASSERT_NO_FATAL_FAILURE(pickThroughDropZone(writeScan(QStringLiteral("paused.png"))));
    const QString statePath = appDataFolder() + "/mapscrubber/autosave/state.json";
    const auto stateText = [&statePath] {
        QFile state(statePath);
        return state.open(QIODevice::ReadOnly) ? state.readAll() : QByteArray();
    };
    // The open's own save has run before the change below.
    ASSERT_TRUE(
        pumpUntil([&] { return stateText().contains("\"filename\":\"paused.png\""); }, 30000));
    ASSERT_FALSE(stateText().contains("\"dpi\":150"));

    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    click(waitShown(QStringLiteral("scr-dpi-150")));
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_TRUE(pumpUntil([&] { return stateText().contains("\"dpi\":150"); }, 30000));
    const QDateTime written = QFileInfo(statePath).lastModified();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(pumpUntil(
        [&] {
            const QFileInfo state(statePath);
            return state.exists() && state.lastModified() > written;
        },
        5000))
        << "no second write after the timer";
    EXPECT_TRUE(stateText().contains("\"dpi\":150")) << stateText().toStdString();
}

// The card's sliders are drawn in the screen's accent colour: the track up to the value and the
// handle are indigo.
TEST_F(MapScrubberProgramTest, TheOutputCardsSliderIsDrawnInTheAccentColour) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    click(waitShown(QStringLiteral("scr-clean")));
    QWidget* slider = waitShown(QStringLiteral("scr-threshold-slider"));
    ASSERT_NE(slider, nullptr) << shownKeys();
    pumpTurns(20);
    shootPage(QStringLiteral("scr-threshold-slider"), QStringLiteral("scr-output-card"));
    EXPECT_TRUE(paints(slider, QColor(0x4F, 0x46, 0xE5)));
    // The handle, in the middle at the default 128, still drags: to the far end is 235, and one
    // undo brings back the value from before the drag.
    const auto pill = [] {
        QWidget* w = waitShown(QStringLiteral("scr-threshold-value"));
        return w ? w->property("text").toString() : QStringLiteral("(missing)");
    };
    ASSERT_EQ(pill(), QString::fromUtf8("১২৮"));
    const QPoint middle = slider->rect().center();
    const QPoint end(slider->width() + 40, middle.y());
    QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, middle);
    for (const QPoint at : {middle + QPoint(10, 0), end}) {
        QMouseEvent move(QEvent::MouseMove, at, slider->mapToGlobal(at), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        pumpTurns(2);
    }
    QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, end);
    pumpTurns(4);
    EXPECT_EQ(pill(), QString::fromUtf8("২৩৫"));
    click(waitShown(QStringLiteral("scr-undo")));
    EXPECT_TRUE(pumpUntil([&] { return pill() == QString::fromUtf8("১২৮"); }))
        << pill().toStdString();
    click(waitShown(QStringLiteral("scr-clean")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-threshold-slider")));
}

// A colour code pasted with its hash sign keeps all six digits: the field drops the sign first
// and then holds six characters, and the pasted colour is the one picked. A seventh character
// typed into a full code is refused.
TEST_F(MapScrubberProgramTest, APastedColourCodeWithItsHashKeepsAllSixDigits) {
    ASSERT_NO_FATAL_FAILURE(openTool());
    click(waitShown(QStringLiteral("scr-clean")));
    click(waitShown(QStringLiteral("scr-colour-foreground")));
    auto* code = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("scr-colour-code")));
    ASSERT_NE(code, nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([&] { return code->isEnabled() && code->isVisible(); }));
    pumpTurns(30);
    click(code);
    QGuiApplication::clipboard()->setText(QStringLiteral("#0f766e"));
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_V, Qt::ControlModifier);
    pumpTurns(4);
    EXPECT_EQ(code->text(), QStringLiteral("0f766e"));
    QTest::keyClick(code, Qt::Key_End);
    QTest::keyClicks(code, QStringLiteral("9"));
    pumpTurns(4);
    EXPECT_EQ(code->text(), QStringLiteral("0f766e"));
    click(waitShown(QStringLiteral("scr-colour-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("scr-colour-sheet")));
    QWidget* field = waitShown(QStringLiteral("scr-colour-foreground"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return field->property("colour").toUInt() == 0x0F766Eu; }))
        << std::hex << field->property("colour").toUInt();
    click(waitShown(QStringLiteral("scr-clean")));
}

}  // namespace
}  // namespace quillmark::program_test
