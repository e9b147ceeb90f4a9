// Tetrawise in the assembled program, opened from the tool catalogue and driven with real
// pointer and key events.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTimer>
#include <cstdlib>

#include "tests/app/program_fixture.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramTetrawiseTest : public ProgramTest {
  protected:
    void TearDown() override {
        closeEveryToolDiscardingWork();
        EXPECT_FALSE(anyTabCloseButton()) << shownKeys();
    }
};

// Writes "saves.json" of the tool's work folder: `count` calculations named "হিসাব 1" onwards,
// each a square of 10 ft sides but the last, whose north and south sides are 130 ft.
void writeSavedCalculations(int count) {
    const QString folder = appDataFolder() + QStringLiteral("/tetrawise");
    ASSERT_TRUE(QDir().mkpath(folder));
    QString json = QStringLiteral("[");
    for (int i = 1; i <= count; ++i) {
        const int ns = i == count ? 130 : 10;
        if (i > 1) json += QLatin1Char(',');
        json += QStringLiteral("{\"id\":%1,\"name\":\"হিসাব %1\",\"date\":\"1/1/2025, 1:00:00 "
                               "AM\",\"data\":{\"sides\":{\"N\":%2,\"S\":%2,\"E\":90,\"W\":90},"
                               "\"diagMethod\":\"brahmagupta\"}}")
                    .arg(i)
                    .arg(ns);
    }
    json += QLatin1Char(']');
    QFile file(folder + QStringLiteral("/saves.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(json.toUtf8());
}

// Chooses the page menu's entry of `value` with the keyboard while the menu is open.
void chooseMenuEntry(const QString& value) {
    QTimer chooser;
    chooser.setInterval(50);
    QObject::connect(&chooser, &QTimer::timeout, [value] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) {
            if (action->data().toString() != value) continue;
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
    });
    chooser.start();
    click(waitShown(QStringLiteral("tw-menu")));
    pumpTurns(4);
    chooser.stop();
}

// The saved calculations dialog holds a long list in a scrolling body: every row keeps its
// height, the last one is reached by scrolling, and its "লোড" brings that calculation back.
TEST_F(ProgramTetrawiseTest, TheLastOfManySavedCalculationsIsReachedAndLoaded) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tw-sides-card")), nullptr);
    ASSERT_NO_FATAL_FAILURE(writeSavedCalculations(30));
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("saves")));
    QWidget* dialog = waitShown(QStringLiteral("tw-saves-dialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(10);
    // The dialog stays inside the window.
    const QRect inWindow(dialog->mapTo(programView(), QPoint(0, 0)), dialog->size());
    EXPECT_TRUE(programView()->rect().contains(inWindow));

    // Rows are parted by a thin line across the list.
    {
        QWidget* first = findShown(QStringLiteral("tw-saves-row-0"));
        QWidget* second = findShown(QStringLiteral("tw-saves-row-1"));
        ASSERT_TRUE(first && second);
        const QImage drawn = dialog->grab().toImage();
        const int left = first->mapTo(dialog, QPoint(0, 0)).x();
        const int from = first->mapTo(dialog, QPoint(0, first->height())).y();
        const int to = second->mapTo(dialog, QPoint(0, 0)).y();
        bool parted = false;
        for (int y = from; y <= to && !parted; ++y) {
            int lined = 0;
            for (int x = left; x < left + first->width(); ++x) {
                const QColor c = drawn.pixelColor(x * drawn.width() / dialog->width(),
                                                  y * drawn.height() / dialog->height());
                lined += std::abs(c.red() - 0xE0) + std::abs(c.green() - 0xE3) +
                             std::abs(c.blue() - 0xDE) <
                         24;
            }
            parted = lined > first->width() * 9 / 10;
        }
        EXPECT_TRUE(parted) << "no line between the first two rows";
    }

    QWidget* lastRow = findShown(QStringLiteral("tw-saves-row-29"));
    ASSERT_NE(lastRow, nullptr);
    QWidget* name = nullptr;
    for (auto* label : lastRow->findChildren<QLabel*>(QStringLiteral("tw-saves-name"))) name = label;
    ASSERT_NE(name, nullptr);
    // The name keeps the height of its text: a squeezed row would hide it.
    EXPECT_GE(name->height(), name->fontMetrics().height());
    QScrollArea* scroll = nullptr;
    for (QWidget* w = lastRow->parentWidget(); w && !scroll; w = w->parentWidget())
        scroll = qobject_cast<QScrollArea*>(w);
    ASSERT_NE(scroll, nullptr) << "the list does not scroll";
    scroll->ensureWidgetVisible(lastRow);
    pumpTurns(4);
    QWidget* load = nullptr;
    for (QWidget* w : lastRow->findChildren<QWidget*>(QStringLiteral("tw-saves-load"))) load = w;
    ASSERT_NE(load, nullptr);
    EXPECT_GE(load->height(), load->sizeHint().height());
    // The button lies where the dialog shows it.
    const QRect button(load->mapTo(dialog, QPoint(0, 0)), load->size());
    EXPECT_TRUE(dialog->rect().contains(button)) << button.y() << " " << dialog->height();
    click(load);
    ASSERT_TRUE(waitGone(QStringLiteral("tw-saves-dialog")));
    auto* north = qobject_cast<QLineEdit*>(findShown(QStringLiteral("tw-input-N")));
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->text(), QStringLiteral("১৩০"));
}

// A 120 by 90 ft rectangle closed by its 150 ft diagonal, on to the area step, after the work a
// case before left has been cleared as a user does it (the menu's reset, confirmed).
void typeRectangle() {
    ASSERT_NE(waitShown(QStringLiteral("tw-menu")), nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("reset")));
    click(waitShown(QStringLiteral("tw-reset-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("tw-reset-dialog")));
    ASSERT_NO_FATAL_FAILURE(typeTetrawisePlot("120", "120", "90", "90", "150"));
    ASSERT_NE(waitShown(QStringLiteral("tw-area-card")), nullptr);
}

// The part editor's share and frontage fields are the tool's large number fields: at least 58
// high, their digits in 20-point text.
TEST_F(ProgramTetrawiseTest, ThePartEditorTakesShareAndFrontageInLargeFields) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeRectangle());
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);
    // The frontage field shows with the cut that keeps the side lengths.
    click(waitShown(QStringLiteral("tw-div-cut-sideLength-tap")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-owner-area-0")), nullptr);
    click(waitShown(QStringLiteral("tw-div-dot-0")));
    QWidget* editor = waitShown(QStringLiteral("tw-part-editor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitRested(editor));
    shoot(QStringLiteral("tetrawise-part-editor"));
    for (const char* key : {"tw-part-share", "tw-part-length"}) {
        SCOPED_TRACE(key);
        auto* field = qobject_cast<QLineEdit*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(field, nullptr);
        EXPECT_GE(field->height(), 58);
        // Both hold a value (the part's area, its frontage), drawn in the large digits.
        ASSERT_FALSE(field->text().isEmpty());
        EXPECT_EQ(field->font().pixelSize(), 20);
    }
    click(waitShown(QStringLiteral("tw-part-close")));
    ASSERT_TRUE(waitGone(QStringLiteral("tw-part-editor")));
}

// The coordinate list writes each corner on a line of its own and, for every part, the part's
// name in 14-point semibold text 6 points below the lines above it, then its points.
TEST_F(ProgramTetrawiseTest, TheCoordinateListHeadsEachPartWithItsName) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeRectangle());
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);
    ASSERT_NO_FATAL_FAILURE(chooseMenuEntry(QStringLiteral("coords")));
    QWidget* card = waitShown(QStringLiteral("tw-coords-card"));
    ASSERT_NE(card, nullptr);
    pumpTurns(4);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        card->grab().save(dir + "/tetrawise-coordinates.png");
    for (int j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        auto* name = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-coords-part-%1").arg(j)));
        ASSERT_NE(name, nullptr) << shownKeys();
        EXPECT_EQ(name->text(), QStringLiteral("প্লট %1").arg(j == 0 ? QStringLiteral("১")
                                                                    : QStringLiteral("২")));
        EXPECT_EQ(name->font().pixelSize(), 14);
        EXPECT_EQ(name->font().weight(), QFont::DemiBold);
        // Above the name: the corner lines (first part) or the points of the part before.
        auto* above = qobject_cast<QLabel*>(
            findShown(j == 0 ? QStringLiteral("tw-coords-text")
                             : QStringLiteral("tw-coords-points-%1").arg(j - 1)));
        ASSERT_NE(above, nullptr);
        const int gap = name->mapTo(card, QPoint(0, 0)).y() -
                        (above->mapTo(card, QPoint(0, 0)).y() + above->height());
        EXPECT_EQ(gap, 6);
        auto* points = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-coords-points-%1").arg(j)));
        ASSERT_NE(points, nullptr);
        EXPECT_EQ(points->text().count(QLatin1Char('\n')), 3) << points->text().toStdString();
        EXPECT_TRUE(points->text().startsWith(QStringLiteral("P১: ("))) << points->text().toStdString();
        EXPECT_EQ(points->font().pixelSize(), 13);
    }
    auto* corners = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-coords-text")));
    ASSERT_NE(corners, nullptr);
    EXPECT_EQ(corners->text(),
              QStringLiteral("A: (0.00, 0.00)\nB: (120.00, 0.00)\nC: (120.00, 90.00)\nD: (0.00, 90.00)"));
}

// The report step writes its heading, method and note in the sizes of the page's other texts
// (15, 13 and 12 points, the heading semibold), and the output sheet its title and subtitle in
// 17 and 13.
TEST_F(ProgramTetrawiseTest, TheReportStepAndItsSheetWriteTheirTextsInTheirSizes) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeRectangle());
    click(waitShown(QStringLiteral("tw-area-report")));
    ASSERT_NE(waitShown(QStringLiteral("tw-report-body")), nullptr);
    shootPage(QStringLiteral("tetrawise-report-step"), QStringLiteral("tw-report-body"));
    const struct {
        const char* key;
        int size;
        int weight;
    } texts[] = {{"tw-report-heading", 15, QFont::DemiBold},
                 {"tw-report-method", 13, QFont::Normal},
                 {"tw-report-note", 12, QFont::Normal}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.key);
        auto* label = qobject_cast<QLabel*>(findShown(QString::fromLatin1(t.key)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().pixelSize(), t.size);
        EXPECT_EQ(label->font().weight(), t.weight);
    }
    // The heading stays below the size of the step card's own title.
    auto* heading = qobject_cast<QLabel*>(findShown(QStringLiteral("tw-report-heading")));
    QWidget* cardTitle = findShown(QStringLiteral("tw-report-card-title"));
    ASSERT_TRUE(heading && cardTitle) << shownKeys();
    EXPECT_LT(heading->fontMetrics().height(), cardTitle->fontMetrics().height());

    click(waitShown(QStringLiteral("tw-report-main")));
    ASSERT_NE(waitShown(QStringLiteral("tw-report-sheet-body")), nullptr);
    for (const auto& [key, size] : {std::pair{"tw-report-sheet-title", 17},
                                    std::pair{"tw-report-sheet-subtitle", 13}}) {
        SCOPED_TRACE(key);
        auto* label = qobject_cast<QLabel*>(waitShown(QString::fromLatin1(key)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->font().pixelSize(), size);
    }
    QTest::keyClick(waitShown(QStringLiteral("tw-report-sheet-body")), Qt::Key_Escape);
    ASSERT_TRUE(waitGone(QStringLiteral("tw-report-sheet-body")));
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

// The folder the program saves its exports in, on the disk.
QString savedExportsFolder() {
    const auto status =
        Program::instance().callNative("quillmark/native_files", "saveLocationStatus");
    if (!status) return {};
    const embedding::EncodableValue* path = embedding::findStringKey(*status, "path");
    if (!path || !path->is<std::string>()) return {};
    return Program::instance().home() + "/" + QString::fromStdString(path->as<std::string>());
}

// The division step's DXF file is the plot list of the division drawing: an R12 drawing with
// the whole plot, every part and every road piece as a closed outline on the layer PLOT, their
// corners on VERTEX, side lengths on SIDES and areas on AREA.
TEST_F(ProgramTetrawiseTest, TheDivisionDxfListsThePlotItsPartsAndItsRoads) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NO_FATAL_FAILURE(typeRectangle());
    click(waitShown(QStringLiteral("tw-area-divide")));
    ASSERT_NE(waitShown(QStringLiteral("tw-div-count")), nullptr);
    // A road of 10 ft between the two parts.
    ASSERT_NO_FATAL_FAILURE(chooseSegment(QStringLiteral("tw-div-road-mode"), 2, 3));
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("tw-div-field-road")) != nullptr; }))
        << shownKeys();
    ASSERT_TRUE(pumpUntil([] {
        QWidget* status = findShown(QStringLiteral("tw-div-status"));
        return status && status->property("tone").toString() == QStringLiteral("balanced");
    }));
    const QString folder = savedExportsFolder();
    ASSERT_FALSE(folder.isEmpty());
    const QStringList before = filesUnder(folder);
    QWidget* tiles = waitShown(QStringLiteral("tw-div-outputs-1"));
    ASSERT_NE(tiles, nullptr);
    QWidget* dxf = tiles->findChild<QWidget*>(QStringLiteral("action-tile-2"));
    ASSERT_NE(dxf, nullptr);
    click(dxf);
    QString saved;
    ASSERT_TRUE(pumpUntil(
        [&] {
            saved = newFileEndingWith(folder, before, QStringLiteral("tetrawise_division.dxf"));
            return !saved.isEmpty() && QFile(saved).size() > 0;
        },
        30000))
        << "no drawing in " << folder.toStdString();
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // Group code and value pairs, the codes and values trimmed.
    int outlines = 0;
    QStringList layersOfText;
    for (int i = 0; i + 1 < lines.size(); i += 2) {
        const QString code = lines[i].trimmed();
        const QString value = lines[i + 1].trimmed();
        if (code == QStringLiteral("0") && value == QStringLiteral("POLYLINE")) ++outlines;
        if (code == QStringLiteral("8") && i >= 2 && lines[i - 1].trimmed() == QStringLiteral("TEXT"))
            layersOfText << value;
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("AC1009"))) << "not an R12 drawing";
    // The whole plot, the two parts and the road between them.
    EXPECT_EQ(outlines, 4);
    // Each of the four writes its name and its area there.
    EXPECT_EQ(layersOfText.count(QStringLiteral("AREA")), 8) << layersOfText.join(' ').toStdString();
    EXPECT_GT(layersOfText.count(QStringLiteral("SIDES")), 0);
    QFile::remove(saved);
}

}  // namespace
}  // namespace quillmark::program_test
