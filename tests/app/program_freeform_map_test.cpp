// A scanned mouza map in the Freeform divider of the assembled program, opened from the
// catalogue and driven with real mouse events: uploaded through the file dialog, given its
// printed scale, traced on, and the dock's way back to the map's scale step.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

class ProgramFreeformMapTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryTool();
        EXPECT_FALSE(anyTabCloseButton());
    }
};

// A scanned sheet: a white page ruled with plot lines, written as a PNG at 254 DPI (ten
// thousand dots a metre, which PNG stores exactly).
QString writeMap(const QString& name) {
    QImage image(900, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(QPen(QColor(90, 60, 30), 3));
        for (int x = 60; x < image.width(); x += 120)
            painter.drawLine(x, 0, x + 40, image.height());
        for (int y = 50; y < image.height(); y += 100) painter.drawLine(0, y, image.width(), y);
    }
    image.setDotsPerMeterX(10000);
    image.setDotsPerMeterY(10000);
    const QString path = Program::instance().home() + "/" + name;
    EXPECT_TRUE(image.save(path, "PNG"));
    return path;
}

template <typename T>
T* shownAs(const QString& key) {
    return qobject_cast<T*>(waitShown(key));
}

// The dock's main button once it reads `label`.
QPushButton* dockMainReading(const QString& label) {
    QPushButton* main = nullptr;
    pumpUntil([&] {
        main = qobject_cast<QPushButton*>(findShown(QStringLiteral("dock-main")));
        return main && main->text() == label;
    });
    return main && main->text() == label ? main : nullptr;
}

TEST_F(ProgramFreeformMapTest, BackFromTracingReopensTheMapScaleStepWithTheScaleItWasGiven) {
    const QString map = writeMap(QStringLiteral("mouza-sheet.png"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-manual")));

    // The map comes in through the map tools and the file dialog.
    click(waitShown(QStringLiteral("map-tools-toggle")));
    answerFileDialog(map);
    click(waitShown(QStringLiteral("map-tool-import")));
    click(waitShown(QStringLiteral("map-loaded-yes"), 60000));
    ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys();

    // Its printed scale: 330 ft of ground to a map inch, applied, then tracing starts.
    click(waitShown(QStringLiteral("map-scale-ground")));
    click(waitShown(QStringLiteral("map-ground-330-ft")));
    click(waitShown(QStringLiteral("map-apply-printed-scale")));
    click(waitShown(QStringLiteral("map-start-trace")));
    ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel"))) << "tracing takes the canvas";
    ASSERT_NE(dockMainReading(QStringLiteral("ভাগবণ্টন")), nullptr) << "the dock of a trace";

    // Back: the scale step of that map again, with the scale given and its calibration.
    QWidget* back = waitShown(QStringLiteral("dock-back"));
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isEnabled()) << "a map is open";
    click(back);
    ASSERT_NE(waitShown(QStringLiteral("map-scale-panel")), nullptr) << shownKeys();
    auto* ground = shownAs<QPushButton>(QStringLiteral("map-scale-ground"));
    ASSERT_NE(ground, nullptr);
    EXPECT_TRUE(ground->isChecked());
    auto* distance = shownAs<QLineEdit>(QStringLiteral("map-ground-distance"));
    ASSERT_NE(distance, nullptr);
    EXPECT_EQ(distance->text(), QStringLiteral("330"));
    auto* unit = shownAs<QComboBox>(QStringLiteral("map-ground-unit"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->currentData().toString(), QStringLiteral("ft"));
    EXPECT_NE(waitShown(QStringLiteral("map-auto-calibrated")), nullptr);
    // The image's own DPI stands in the scale step.
    auto* dpi = shownAs<QLineEdit>(QStringLiteral("map-dpi-input"));
    ASSERT_NE(dpi, nullptr);
    EXPECT_EQ(dpi->text(), QStringLiteral("254"));
}

// Whether every pixel that `icon` paints at `size` is `colour` (its edges fading in alpha only):
// a glyph of the icon font, where a text sign leaves the icon empty.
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
    return inked > size;
}

// A close control: the icon font's close glyph with the tooltip, no sign written as text.
void expectCloseGlyph(const QString& key, const QString& tooltip) {
    SCOPED_TRACE(key.toStdString());
    auto* button = qobject_cast<QAbstractButton*>(waitShown(key));
    ASSERT_NE(button, nullptr) << shownKeys();
    EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
    EXPECT_TRUE(oneColourIcon(button->icon(), QColor(0x0F, 0x1B, 0x2D), 18));
    EXPECT_EQ(button->toolTip(), tooltip);
}

// The map's cards and dialogs as the program shows them: close controls drawn as the close
// glyph, the map layers dialog under its layers icon with its note on the heading's line, and
// the view settings' five rows each with an icon, its words and a switch symbol, two to a line,
// the switch turning over with the setting.
TEST_F(ProgramFreeformMapTest, TheMapCardsAndDialogsShowTheirIconsAndSwitches) {
    const QString map = writeMap(QStringLiteral("mouza-sheet.png"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-manual")));
    click(waitShown(QStringLiteral("map-tools-toggle")));
    expectCloseGlyph(QStringLiteral("map-tools-close"), QString::fromUtf8("ম্যাপ টুল লুকান"));
    answerFileDialog(map);
    click(waitShown(QStringLiteral("map-tool-import")));
    ASSERT_NE(waitShown(QStringLiteral("map-loaded-yes"), 60000), nullptr) << shownKeys();
    shoot("freeform-map-setup");
    expectCloseGlyph(QStringLiteral("map-setup-dismiss"), QString::fromUtf8("বন্ধ করুন"));

    click(waitShown(QStringLiteral("map-setup-layers")));
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("map-layers-dialog")))) << shownKeys();
    shoot("freeform-map-layers");
    // Found again once at rest, and read without a turn of the event loop between: the map's
    // loading may rebuild what the dialog shows.
    QWidget* layers = findShown(QStringLiteral("map-layers-dialog"));
    ASSERT_NE(layers, nullptr) << shownKeys();
    QWidget* icon = layers->findChild<QWidget*>(QStringLiteral("section-card-icon"));
    ASSERT_NE(icon, nullptr) << "the dialog's title stands beside a layers icon";
    EXPECT_TRUE(icon->isVisible());
    QWidget* heading = findShown(QStringLiteral("map-layers-heading"));
    auto* kept = qobject_cast<QLabel*>(findShown(QStringLiteral("map-layers-kept-note")));
    ASSERT_NE(heading, nullptr);
    ASSERT_NE(kept, nullptr);
    const int keptMiddle = kept->mapTo(layers, kept->rect().center()).y();
    const int headingMiddle = heading->mapTo(layers, heading->rect().center()).y();
    EXPECT_LE(std::abs(keptMiddle - headingMiddle), 4) << "the note stands on the heading's line";
    EXPECT_LT(kept->height(), 2 * kept->fontMetrics().lineSpacing()) << "on one line";
    EXPECT_GT(kept->mapTo(layers, QPoint(0, 0)).x(),
              heading->mapTo(layers, QPoint(0, 0)).x() + heading->width());
    QTest::keyClick(layers, Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("map-layers-dialog")));

    click(waitShown(QStringLiteral("map-loaded-yes")));
    click(waitShown(QStringLiteral("map-scale-ground")));
    click(waitShown(QStringLiteral("map-ground-330-ft")));
    click(waitShown(QStringLiteral("map-apply-printed-scale")));
    click(waitShown(QStringLiteral("map-start-trace")));
    ASSERT_TRUE(waitGone(QStringLiteral("map-scale-panel")));

    // The view settings open from the trace bar's tuning glyph (no sign written as text).
    auto* tune = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("mouza-view-settings")));
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->text().isEmpty()) << tune->text().toStdString();
    EXPECT_TRUE(oneColourIcon(tune->icon(), QColor(0x0F, 0x1B, 0x2D), 18));
    click(tune);
    ASSERT_TRUE(waitRested(waitShown(QStringLiteral("mouza-view-grid")))) << shownKeys();
    shoot("freeform-view-settings");
    // Found again once at rest, and read without a turn of the event loop between: the dialog's
    // rows are built anew when the workspace changes (a loaded machine saw the old ones go).
    QWidget* grid = findShown(QStringLiteral("mouza-view-grid"));
    ASSERT_NE(grid, nullptr) << shownKeys();
    const char* const ids[] = {"map", "dimensions", "area", "geometry", "snap"};
    std::vector<QWidget*> rows;
    for (const char* id : ids) {
        SCOPED_TRACE(id);
        auto* row = qobject_cast<QAbstractButton*>(
            findShown(QStringLiteral("mouza-view-") + QString::fromLatin1(id)));
        ASSERT_NE(row, nullptr);
        rows.push_back(row);
        EXPECT_TRUE(row->text().isEmpty()) << "no switch written as a sign";
        for (const char* part : {"mouza-view-icon", "mouza-view-switch"}) {
            auto* shown = row->findChild<QLabel*>(QString::fromLatin1(part));
            ASSERT_NE(shown, nullptr) << part;
            EXPECT_FALSE(shown->pixmap().isNull()) << part;
        }
        EXPECT_NE(row->findChild<QLabel*>(QStringLiteral("mouza-view-title")), nullptr);
        EXPECT_NE(row->findChild<QLabel*>(QStringLiteral("mouza-view-subtitle")), nullptr);
    }
    // The dialog is wider than 380: two columns of (width - 8) / 2, 8 apart.
    EXPECT_GE(grid->width() + 32, 380);
    EXPECT_EQ(rows[0]->y(), rows[1]->y());
    EXPECT_NEAR(rows[0]->width(), (grid->width() - 8) / 2.0, 1.0);
    EXPECT_NEAR(rows[1]->x() - rows[0]->x() - rows[0]->width(), 8, 1.0);
    EXPECT_GT(rows[2]->y(), rows[0]->y());

    // The geometry row starts off; a click turns its switch and the setting on.
    auto* geometry = qobject_cast<QAbstractButton*>(rows[3]);
    ASSERT_FALSE(geometry->isChecked());
    const QImage off =
        geometry->findChild<QLabel*>(QStringLiteral("mouza-view-switch"))->pixmap().toImage();
    click(geometry);
    QAbstractButton* turned = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        turned = qobject_cast<QAbstractButton*>(findShown(QStringLiteral("mouza-view-geometry")));
        return turned && turned->isChecked();
    }));
    EXPECT_NE(turned->findChild<QLabel*>(QStringLiteral("mouza-view-switch"))->pixmap().toImage(),
              off);
    EXPECT_TRUE(waitShown(QStringLiteral("cad-geometry-measures"))->property("checked").toBool())
        << "the canvas bar's chip follows the setting";
}

// The shown label keyed `key` inside `parent` (lists are rebuilt, and a replaced label lingers
// hidden until it is deleted).
QLabel* shownLabelIn(QWidget* parent, const QString& key) {
    for (auto* label : parent->findChildren<QLabel*>(key))
        if (label->isVisible()) return label;
    return nullptr;
}

// A survey file's points in the Freeform divider: the preview sheet under its satellite icon,
// the north/east swap a switch, the notes' and summary's icons drawn with the icon font; then the
// export sheet from the print hub (its title beside a print icon) under its sharing icon, with a
// close glyph, and its footer of an outlined share button with the sharing icon beside a filled
// save button with the download icon, of equal widths 8 apart.
TEST_F(ProgramFreeformMapTest, TheSurveySheetsShowTheirIconsAndControls) {
    const QString folder = Program::instance().home() + "/survey-sheets";
    QDir().mkpath(folder);
    const QString points = folder + "/five-corners.csv";
    QFile file(points);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "1,1000.000,2000.000,10.0,BND\n2,1000.000,2130.000,10.0,BND\n"
        "3,1085.000,2150.000,10.0,BND\n4,1120.000,2060.000,10.0,BND\n"
        "5,1090.000,1995.000,10.0,BND\n");
    file.close();
    answerFileDialog(points);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("freeform-divider")));
    click(freeformStartCard(QStringLiteral("start-card-survey")));
    click(waitShown(QStringLiteral("autoplot-manual")));
    QWidget* sheet = waitShown(QStringLiteral("survey-preview-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    waitRested(sheet);
    shoot("freeform-survey-preview");
    const QColor green(0x10, 0x3D, 0x32);
    auto* satellite = qobject_cast<QLabel*>(waitShown(QStringLiteral("survey-preview-icon")));
    ASSERT_NE(satellite, nullptr);
    EXPECT_FALSE(satellite->pixmap().isNull());
    QWidget* swap = waitShown(QStringLiteral("survey-swap-ne"));
    ASSERT_NE(swap, nullptr);
    EXPECT_STREQ(swap->metaObject()->className(), "quillmark::kit::ToggleSwitch");
    // Every icon of the summary and the problem note is a picture, none a written sign.
    for (const QString& key :
         {QStringLiteral("survey-icon"), QStringLiteral("survey-notice-icon")}) {
        const auto icons = sheet->findChildren<QLabel*>(key);
        int shown = 0;
        for (QLabel* icon : icons) {
            if (!icon->isVisible()) continue;
            ++shown;
            EXPECT_TRUE(icon->text().isEmpty()) << icon->text().toStdString();
            EXPECT_FALSE(icon->pixmap().isNull());
        }
        EXPECT_GT(shown, 0) << key.toStdString();
    }
    // The swap reads the file east-first: the switch's thumb moves over.
    const QImage before = swap->grab().toImage();
    click(swap);
    EXPECT_TRUE(pumpUntil([&] {
        QWidget* now = findShown(QStringLiteral("survey-swap-ne"));
        return now && now->grab().toImage() != before;
    }));
    click(waitShown(QStringLiteral("survey-swap-ne")));  // and back, north first
    click(waitShown(QStringLiteral("survey-order-file")));
    // With a boundary to build, the button the subtitle names is filled in green.
    auto* create = qobject_cast<QPushButton*>(waitShown(QStringLiteral("survey-create-boundary")));
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return create->isEnabled(); }));
    const QImage button = create->grab().toImage();
    const QColor fill = button.pixelColor(8, button.height() / 2);
    EXPECT_LT(std::abs(fill.red() - green.red()) + std::abs(fill.green() - green.green()) +
                  std::abs(fill.blue() - green.blue()),
              30)
        << fill.name().toStdString();
    click(waitShown(QStringLiteral("survey-create-boundary")));
    ASSERT_TRUE(waitGone(QStringLiteral("survey-preview-sheet")));

    click(waitShown(QStringLiteral("header-print")));
    QWidget* dxf = waitShown(QStringLiteral("print-save-dxf"));
    ASSERT_NE(dxf, nullptr) << shownKeys();
    waitRested(dxf);
    shoot("freeform-print-hub");
    // The hub's title stands beside a print icon.
    auto* printIcon = qobject_cast<QLabel*>(waitShown(QStringLiteral("print-hub-icon")));
    ASSERT_NE(printIcon, nullptr) << shownKeys();
    EXPECT_TRUE(oneColourIcon(QIcon(printIcon->pixmap()), green, 22));
    click(dxf);
    QWidget* exportSheet = waitShown(QStringLiteral("survey-export-sheet"));
    ASSERT_NE(exportSheet, nullptr) << shownKeys();
    waitRested(exportSheet);
    shoot("freeform-survey-export");
    auto* share = qobject_cast<QLabel*>(waitShown(QStringLiteral("survey-export-icon")));
    ASSERT_NE(share, nullptr);
    EXPECT_TRUE(oneColourIcon(QIcon(share->pixmap()), green, 22));
    auto* close = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("survey-export-close")));
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->text().isEmpty()) << close->text().toStdString();
    EXPECT_TRUE(oneColourIcon(close->icon(), QColor(0x0F, 0x1B, 0x2D), 18));
    QLabel* note = shownLabelIn(exportSheet, QStringLiteral("survey-notice-icon"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->text().isEmpty()) << "the drawing icon, not a written sign";
    EXPECT_FALSE(note->pixmap().isNull());
    EXPECT_EQ(note->size(), QSize(18, 18));

    auto* shareButton =
        qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("survey-export-share")));
    auto* save = qobject_cast<QAbstractButton*>(waitShown(QStringLiteral("survey-export-save")));
    ASSERT_NE(shareButton, nullptr);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(oneColourIcon(shareButton->icon(), green, 18));
    EXPECT_TRUE(oneColourIcon(save->icon(), Qt::white, 18));
    EXPECT_EQ(shareButton->width(), save->width());
    EXPECT_EQ(save->x() - shareButton->x() - shareButton->width(), 8);
    const QImage shareFace = shareButton->grab().toImage();
    const QImage saveFace = save->grab().toImage();
    // Inside the corner, clear of the label: the share button is white, the save button filled.
    EXPECT_GT(shareFace.pixelColor(12, shareFace.height() / 2).lightness(), 230);
    EXPECT_LT(saveFace.pixelColor(12, saveFace.height() / 2).lightness(), 80);
    QTest::keyClick(exportSheet, Qt::Key_Escape);
}

}  // namespace
}  // namespace quillmark::program_test
