// Opening CAD files in the assembled program: a DXF dropped on the window asks which tool takes
// it, a DWG picked in Primer Measure is refused with the hint to save it as DXF, and a DXF that
// names no unit asks for one.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <algorithm>
#include <vector>

#include "tests/app/program_fixture.h"
#include "tests/app/program_glyph.h"
#include "tests/app/program_glyphs.h"
#include "tests/support/tool_run.h"

namespace quillmark::program_test {
namespace {

const ::testing::Environment* const kProgramEnvironment =
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);

class ProgramCadOpenTest : public ProgramTest {
  protected:
    void TearDown() override {
        for (const char* key : {"dwg-policy-cancel"}) {
            if (QWidget* w = findShown(QString::fromLatin1(key))) click(w);
        }
        closeEveryToolDiscardingWork();
    }
};

QString writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(bytes);
    return path;
}

const QByteArray kSquareDxf =
    "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
    "0\nLWPOLYLINE\n8\n0\n90\n4\n70\n1\n10\n0\n20\n0\n10\n100\n20\n0\n10\n100\n20\n80\n10\n0\n20\n"
    "80\n0\nENDSEC\n0\nEOF\n";

// Hands `path` to the running program as a second start would, on its command line.
void handIn(const QString& path) {
    const auto answer = Program::instance().callNative(
        "quillmark/windows", "externalFilesCommandLine",
        EncodableValue(EncodableMap{
            {"commandLine", EncodableValue(("Quillmark.exe \"" + path + "\"").toStdString())},
            {"accept", EncodableValue(true)}}));
    ASSERT_TRUE(answer.has_value());
}

// The visible widgets keyed `key`, top to bottom.
std::vector<QWidget*> shownTopToBottom(const QStringList& keys) {
    std::vector<QWidget*> found;
    for (const QString& key : keys) {
        if (QWidget* w = findShown(key)) found.push_back(w);
    }
    std::sort(found.begin(), found.end(), [](QWidget* a, QWidget* b) {
        return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
    });
    return found;
}

// A DXF handed in from outside: the sheet offers the three tools in order, each row with its
// icon glyph, its texts and a chevron; dismissing it opens nothing.
TEST_F(ProgramCadOpenTest, ADxfHandedInAsksWhichToolTakesIt) {
    const QString dxf = writeFile(Program::instance().home() + "/dropped-plot.dxf", kSquareDxf);
    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    QWidget* sheet = waitShown(QStringLiteral("dxf-open-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    shoot(QStringLiteral("cad-open-sheet"));
    EXPECT_EQ(shownText(findShown(QStringLiteral("dxf-open-title"))),
              QStringLiteral("DXF কোথায় খুলবেন?"));
    EXPECT_EQ(shownText(findShown(QStringLiteral("dxf-open-file"))),
              QStringLiteral("dropped-plot.dxf"));
    struct Row {
        const char* slug;
        const char* glyph;
        const char* title;
        const char* subtitle;
    };
    const Row rows[] = {
        {"measure-primer-easy", "touch_app", "সহজ মাপ", "বন্ধ প্লট ও লাইন — মাপ, ক্ষেত্রফল, প্রিন্ট"},
        {"measure-primer", "architecture", "অ্যাডভান্স মাপ", "পুরো CAD নকশা — লেয়ার, লেখা, এডিট, DXF"},
        {"freeform-divider", "call_split", "Freeform Divider", "প্লট বেছে ভাগবণ্টন"},
    };
    QStringList keys;
    for (const Row& row : rows) keys << QStringLiteral("dxf-open-") + QString::fromLatin1(row.slug);
    const std::vector<QWidget*> order = shownTopToBottom(keys);
    ASSERT_EQ(order.size(), 3u) << shownKeys();
    for (std::size_t i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        const QString key = keys[static_cast<int>(i)];
        SCOPED_TRACE(row.slug);
        EXPECT_EQ(order[i]->objectName(), key);
        EXPECT_EQ(shownText(findShown(key + "-title")), QString::fromUtf8(row.title));
        EXPECT_EQ(shownText(findShown(key + "-subtitle")), QString::fromUtf8(row.subtitle));
        QWidget* icon = findShown(key + "-icon");
        ASSERT_NE(icon, nullptr);
        QWidget* card = icon->parentWidget();
        const QPoint iconCentre = icon->mapTo(card, icon->rect().center());
        EXPECT_GT(materialGlyphMatch(card, QPoint(4, card->height() / 2),
                                     QString::fromLatin1(row.glyph), 26, iconCentre),
                  0.6)
            << key.toStdString() << " does not paint " << row.glyph;
        QWidget* chevron = findShown(key + "-chevron");
        ASSERT_NE(chevron, nullptr);
        EXPECT_GT(
            materialGlyphMatch(card, QPoint(4, card->height() / 2), QStringLiteral("chevron_right"),
                               20, chevron->mapTo(card, chevron->rect().center())),
            0.6);
    }
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    EXPECT_FALSE(anyTabCloseButton());

    // A long file name stays on one line inside the sheet.
    const QString longName = QStringLiteral("rampur-mouza-sheet-12-khatian-") +
                             QString(120, QLatin1Char('x')) + QStringLiteral(".dxf");
    ASSERT_NO_FATAL_FAILURE(
        handIn(writeFile(Program::instance().home() + "/" + longName, kSquareDxf)));
    sheet = waitShown(QStringLiteral("dxf-open-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    QWidget* name = findShown(QStringLiteral("dxf-open-file"));
    ASSERT_NE(name, nullptr);
    QWidget* title = findShown(QStringLiteral("dxf-open-title"));
    const QRect nameOnSheet(name->mapTo(sheet, QPoint()), name->size());
    EXPECT_LE(nameOnSheet.right(), sheet->width()) << "the name runs out of the sheet";
    EXPECT_LT(name->height(), title->height() * 1.5) << "the name wraps";
    shoot(QStringLiteral("cad-open-sheet-long"));
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
}

// Whether some shown widget of the window shows `text`.
bool showsText(const QString& text) {
    for (QWidget* w : programView()->findChildren<QWidget*>()) {
        if (w->isVisible() && shownText(w) == text) return true;
    }
    return false;
}

// A point file handed in from outside that holds no points: the dialog says so once, its title
// centred over the message, the two example lines in a light grey box across the dialog, and
// its button closes it with no tool opened.
TEST_F(ProgramCadOpenTest, AHandedInFileThatHoldsNoPointsShowsTheExampleAndOpensNothing) {
    const QString csv = writeFile(Program::instance().home() + "/not-points.csv",
                                  "কিছু লেখা\nআর কিছু নয়\n");
    ASSERT_NO_FATAL_FAILURE(handIn(csv));
    QWidget* title = waitShown(QStringLiteral("not-survey-file-title"));
    ASSERT_NE(title, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(title));
    shoot(QStringLiteral("not-survey-file-dialog"));
    QWidget* message = findShown(QStringLiteral("survey-open-error"));
    QWidget* box = findShown(QStringLiteral("not-survey-file-example-box"));
    QWidget* sample = findShown(QStringLiteral("not-survey-file-example"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(box, nullptr) << shownKeys();
    ASSERT_NE(sample, nullptr);
    QWidget* dialog = box->parentWidget();
    // The title's ink is centred over the dialog's column.
    const QImage titleInk = title->grab().toImage();
    int left = titleInk.width();
    int right = -1;
    for (int y = 0; y < titleInk.height(); ++y) {
        for (int x = 0; x < titleInk.width(); ++x) {
            if (titleInk.pixelColor(x, y).lightness() < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    ASSERT_GE(right, left) << "the title paints nothing";
    const int inkCentre = title->mapTo(dialog, QPoint((left + right) / 2, 0)).x();
    const QRect messageBox(message->mapTo(dialog, QPoint()), message->size());
    EXPECT_LT(std::abs(inkCentre - messageBox.center().x()), 6);
    // The box spans the message's width and is painted light grey around the lines.
    const QRect onDialog(box->mapTo(dialog, QPoint()), box->size());
    EXPECT_LE(std::abs(onDialog.left() - messageBox.left()), 1);
    EXPECT_LE(std::abs(onDialog.right() - messageBox.right()), 1);
    EXPECT_TRUE(onDialog.contains(QRect(sample->mapTo(dialog, QPoint()), sample->size())));
    const QColor ground = box->grab().toImage().pixelColor(4, box->height() / 2);
    EXPECT_LT(ground.lightness(), 250) << ground.name().toStdString();
    EXPECT_GT(ground.lightness(), 200) << ground.name().toStdString();
    click(waitShown(QStringLiteral("not-survey-file-ok")));
    EXPECT_TRUE(waitGone(QStringLiteral("not-survey-file-title")));
    pumpTurns(20);
    EXPECT_EQ(findShown(QStringLiteral("not-survey-file-title")), nullptr) << "shown once";
    EXPECT_FALSE(anyTabCloseButton());
}

// A point file handed in from outside asks which tool takes its points: the three cards in order
// with the icon font's ruler, compass-and-square and split arrow, each stretched across the sheet
// and rippling under a press; a long file name wraps inside the summary line; the second card
// answers the advanced editor, which opens.
TEST_F(ProgramCadOpenTest, APointFileHandedInAsksWhichToolTakesItsPoints) {
    const QString stem = QStringLiteral("rampurmouzatotalstation") + QString(90, QLatin1Char('p'));
    const QString csv =
        writeFile(Program::instance().home() + "/" + stem + ".csv",
                  "1,2500000.000,600000.000,10.5,BM\n2,2500010.000,600000.000,10.6,CORNER\n"
                  "3,2500010.000,600012.000,10.4,CORNER\n");
    ASSERT_NO_FATAL_FAILURE(handIn(csv));
    QWidget* summary = waitShown(QStringLiteral("survey-open-summary"));
    ASSERT_NE(summary, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(summary));
    pumpTurns(10);
    shoot(QStringLiteral("survey-open-sheet"));
    EXPECT_TRUE(summary->property("text").toString().startsWith(stem + QStringLiteral(" • ")));
    QWidget* heading = findShown(QStringLiteral("survey-open-heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_GT(summary->height(), heading->height() * 1.4) << "the long name does not wrap";

    struct Row {
        const char* slug;
        const char* glyph;
    };
    const Row rows[] = {{"measure-primer-easy", "straighten"},
                        {"measure-primer", "architecture"},
                        {"freeform-divider", "call_split"}};
    QStringList keys;
    for (const Row& row : rows) keys << QStringLiteral("survey-open-") + QString::fromLatin1(row.slug);
    const std::vector<QWidget*> order = shownTopToBottom(keys);
    ASSERT_EQ(order.size(), 3u) << shownKeys();
    QWidget* column = summary->parentWidget();
    const QRect line(summary->mapTo(column, QPoint()), summary->size());
    QScrollArea* sheet = nullptr;
    for (QWidget* up = column; up && !sheet; up = up->parentWidget()) {
        sheet = qobject_cast<QScrollArea*>(up);
    }
    ASSERT_NE(sheet, nullptr);
    // The summary and the cards keep inside the sheet, 16 from each side.
    EXPECT_EQ(summary->mapTo(sheet->viewport(), QPoint()).x(), 16);
    EXPECT_EQ(summary->mapTo(sheet->viewport(), QPoint(summary->width(), 0)).x(),
              sheet->viewport()->width() - 16);
    // White between the cards.
    {
        QWidget* top = programView()->window();
        const QImage seen = top->grab().toImage();
        const QPoint gap =
            order[0]->mapTo(top, QPoint(order[0]->width() / 2, order[0]->height() + 5));
        EXPECT_EQ(seen.pixelColor(gap * top->devicePixelRatioF()).name(), QStringLiteral("#ffffff"));
    }
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].slug);
        QWidget* card = order[i];
        EXPECT_EQ(card->objectName(), keys[static_cast<int>(i)]);
        const QRect onColumn(card->mapTo(column, QPoint()), card->size());
        EXPECT_EQ(onColumn.left(), line.left());
        EXPECT_EQ(onColumn.right(), line.right());
        // The icon stands in the card's inner margin of 14, before the texts.
        const QPoint inside(card->width() - 8, card->height() / 2);
        EXPECT_GT(materialGlyphBestMatch(card, inside, QString::fromLatin1(rows[i].glyph), 28,
                                         QRect(10, 10, 36, card->height() - 20)),
                  0.6)
            << "does not paint " << rows[i].glyph;
    }

    // A press ripples; released off the card it chooses nothing.
    QWidget* easy = order[0];
    const QPoint under(easy->width() - 10, easy->height() / 2);
    const QImage before = easy->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QTest::mousePress(easy, Qt::LeftButton, Qt::NoModifier, under);
    const QPoint beside(under.x() - 4, under.y());
    EXPECT_TRUE(pumpUntil([&] {
        const QImage pressed = easy->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return pressed.pixel(beside * easy->devicePixelRatioF()) !=
               before.pixel(beside * easy->devicePixelRatioF());
    })) << "no ink under the press";
    QTest::mouseRelease(easy, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
    pumpTurns(10);
    ASSERT_NE(findShown(QStringLiteral("survey-open-summary")), nullptr);
    EXPECT_FALSE(anyTabCloseButton());

    click(order[1]);
    EXPECT_TRUE(waitGone(QStringLiteral("survey-open-summary")));
    EXPECT_TRUE(pumpUntil([] { return anyTabCloseButton(); }, 10000)) << "no tool opened";
}

// Each row hands the DXF to its tool: the simple workspace takes its closed plot, the editor
// opens the whole drawing as a project of its own.
TEST_F(ProgramCadOpenTest, EachRowOfTheChoiceOpensItsTool) {
    const QString home = Program::instance().home();
    const QString dxf = writeFile(home + "/handed-plot.dxf", kSquareDxf);
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    // Where projects go, should a tool ask on its first save.
    const auto answerFolder = [&home] {
        Program::instance().callNative(
            "quillmark/windows", "folderDialogTestMode",
            EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                        (home + "/projects").toStdString())}}}));
    };

    answerFolder();
    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    ASSERT_NE(waitShown(QStringLiteral("dxf-open-sheet")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("dxf-open-measure-primer-easy"))));
    click(findShown(QStringLiteral("dxf-open-measure-primer-easy")));
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    EXPECT_TRUE(pumpUntil([] { return showsText(QStringLiteral("✓ DXF: ১টি প্লট, ০টি লাইন")); }))
        << shownKeys();
    shoot(QStringLiteral("cad-open-easy"));
    TearDown();

    answerFolder();
    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    ASSERT_NE(waitShown(QStringLiteral("dxf-open-sheet")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("dxf-open-measure-primer"))));
    click(findShown(QStringLiteral("dxf-open-measure-primer")));
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    ASSERT_NE(waitShown(QStringLiteral("project-name-ok")), nullptr) << shownKeys();
    click(findShown(QStringLiteral("project-name-ok")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    EXPECT_TRUE(pumpUntil([] {
        QWidget* text = findShown(QStringLiteral("measure-status-text"));
        return text && shownText(text).contains(QStringLiteral(
                           "DXF খোলা হয়েছে · পুরো এডিট করা যাবে · Plot আঁকুন দিয়ে মাপুন"));
    })) << shownText(findShown(QStringLiteral("measure-status-text"))).toStdString();
    shoot(QStringLiteral("cad-open-primer"));
    TearDown();

    // The divider takes the one closed plot straight away, without asking which.
    answerFolder();
    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    ASSERT_NE(waitShown(QStringLiteral("dxf-open-sheet")), nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("dxf-open-freeform-divider"))));
    click(findShown(QStringLiteral("dxf-open-freeform-divider")));
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    EXPECT_NE(waitShown(QStringLiteral("freeform-bottom-stack")), nullptr) << shownKeys();
    EXPECT_TRUE(anyTabCloseButton());
    pumpTurns(20);
    shoot(QStringLiteral("cad-open-freeform"));
}

// A DXF handed over by a second start while a tool is in front: the question shows over that
// tool, painted on top, and its rows answer it; dismissed, it leaves the tool as it was.
TEST_F(ProgramCadOpenTest, ADxfHandedInWhileAToolIsInFrontAsksOverThatTool) {
    const QString dxf = writeFile(Program::instance().home() + "/front-plot.dxf", kSquareDxf);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("tetrawise")));
    ASSERT_NE(waitShown(QStringLiteral("tetrawise")), nullptr) << shownKeys();
    pumpTurns(20);

    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    QWidget* sheet = waitShown(QStringLiteral("dxf-open-sheet"));
    ASSERT_NE(sheet, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(sheet));
    pumpTurns(20);
    shoot(QStringLiteral("cad-open-over-tool"));
    QWidget* title = findShown(QStringLiteral("dxf-open-title"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(comesOnTop(title)) << "the question is painted under the tool";
    EXPECT_TRUE(comesOnTop(findShown(QStringLiteral("dxf-open-file"))));

    // Dismissed, the tool in front stays as it was.
    QTest::keyClick(sheet->window(), Qt::Key_Escape);
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    EXPECT_NE(findShown(QStringLiteral("tetrawise")), nullptr) << shownKeys();

    // Handed over again, its row opens the simple workspace with the plot.
    ASSERT_NO_FATAL_FAILURE(handIn(dxf));
    ASSERT_NE(waitShown(QStringLiteral("dxf-open-sheet")), nullptr) << shownKeys();
    QWidget* row = waitShown(QStringLiteral("dxf-open-measure-primer-easy"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(waitRested(row));
    ASSERT_NO_FATAL_FAILURE(clickOnTop(row, row->rect().center()));
    EXPECT_TRUE(waitGone(QStringLiteral("dxf-open-sheet")));
    EXPECT_TRUE(pumpUntil([] { return showsText(QStringLiteral("✓ DXF: ১টি প্লট, ০টি লাইন")); }))
        << shownKeys();
    shoot(QStringLiteral("cad-open-over-tool-easy"));
}

// Opens Primer Measure from the catalogue and picks `path` through its start page's DXF action
// as a new project.
void pickDxfInPrimer(const QString& path) {
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    ASSERT_NE(waitShown(QStringLiteral("measure-start-dxf")), nullptr);
    answerFileDialog(path);
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    click(waitShown(QStringLiteral("measure-start-dxf")));
    ASSERT_NE(waitShown(QStringLiteral("project-name-field")), nullptr) << shownKeys();
    click(waitShown(QStringLiteral("project-name-ok")));
}

// A DWG (its version tag, a zero byte soon after), even named .dxf, is refused with the blocked
// sign, its name in bold and the hint to save it as DXF; "ঠিক আছে" closes the refusal.
TEST_F(ProgramCadOpenTest, ADwgPickedInPrimerMeasureIsRefusedWithTheHint) {
    QByteArray dwg("AC1032");
    dwg.append(QByteArray(200, '\0'));
    const QString path = writeFile(Program::instance().home() + "/survey.dxf", dwg);
    ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
    QWidget* dialog = waitShown(QStringLiteral("dwg-policy-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    shoot(QStringLiteral("cad-open-dwg"));
    QWidget* name = findShown(QStringLiteral("dwg-policy-file"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(shownText(name), QStringLiteral("survey.dxf"));
    EXPECT_EQ(name->font().weight(), QFont::Bold);
    QWidget* iconBox = findShown(QStringLiteral("dialog-frame-icon"));
    ASSERT_NE(iconBox, nullptr);
    EXPECT_GT(materialGlyphMatch(iconBox, QPoint(16, 2), QStringLiteral("block"), 18), 0.6)
        << "the refusal's icon is not the blocked sign";
    EXPECT_EQ(shownText(findShown(QStringLiteral("dwg-policy-cancel"))), QStringLiteral("ঠিক আছে"));
    EXPECT_EQ(shownText(findShown(QStringLiteral("dwg-pick-dxf"))), QStringLiteral("DXF বাছুন"));
    click(findShown(QStringLiteral("dwg-policy-cancel")));
    EXPECT_TRUE(waitGone(QStringLiteral("dwg-policy-dialog")));
    EXPECT_EQ(findShown(QStringLiteral("measure-canvas")), nullptr);
}

// Whether the unit row `key` is filled white inside its outline, as the program's dialog rows are
// (the platform's own button is a grey bevel).
bool rowFilledWhite(const QString& key) {
    QWidget* row = findShown(key);
    if (!row) return false;
    // As the window shows it: the row paints over the dialog it stands on.
    const QImage window = programView()->grab().toImage();
    const QPoint at = row->mapTo(programView(), QPoint(10, row->height() / 2));
    const QColor inside = window.pixelColor(at);
    return inside.red() >= 250 && inside.green() >= 250 && inside.blue() >= 250;
}

// A DXF that names no unit asks for it with the four units in order; metres make one drawing
// unit 3.28 feet and the drawing opens with its status line.
TEST_F(ProgramCadOpenTest, ADxfWithoutAUnitAsksForIt) {
    QByteArray unitless = kSquareDxf;
    unitless.replace("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n", "");
    const QString path = writeFile(Program::instance().home() + "/no-unit.v2.dxf", unitless);
    ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
    QWidget* first = waitShown(QStringLiteral("dxf-open-unit-0"));
    ASSERT_NE(first, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(first));
    shoot(QStringLiteral("cad-open-unit"));
    const char* const units[] = {"ফুট", "মিটার", "ইঞ্চি", "মিলিমিটার"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shownText(findShown(QStringLiteral("dxf-open-unit-") + QString::number(i))),
                  QString::fromUtf8(units[i]));
    }
    EXPECT_EQ(findShown(QStringLiteral("dxf-open-unit-4")), nullptr);
    EXPECT_TRUE(rowFilledWhite(QStringLiteral("dxf-open-unit-0")));
    // The question stands inside its dialog: its first unit keeps clear of the dialog's edges.
    QWidget* dialog = findShown(QStringLiteral("light-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    const QRect unitOnBox(first->mapTo(dialog, QPoint()), first->size());
    EXPECT_GE(unitOnBox.left(), 16) << "the units touch the dialog's edge";
    EXPECT_GE(unitOnBox.top(), 40);
    click(findShown(QStringLiteral("dxf-open-unit-1")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    ASSERT_TRUE(waitGone(QStringLiteral("measure-busy")));
    const QString status =
        QStringLiteral("DXF খোলা হয়েছে · পুরো এডিট করা যাবে · Plot আঁকুন দিয়ে মাপুন");
    EXPECT_TRUE(pumpUntil([&] {
        QWidget* text = findShown(QStringLiteral("measure-status-text"));
        return text && shownText(text).contains(status);
    })) << shownText(findShown(QStringLiteral("measure-status-text"))).toStdString();
    shoot(QStringLiteral("cad-open-opened"));
}

// What the opening says about a drawing it could not read cleanly: decode warnings alone, or the
// kinds it does not draw (in the order first met, each with its count), which take the warning's
// place when both come.
TEST_F(ProgramCadOpenTest, AnOpenedDxfSaysWhatItCouldNotReadOrDraw) {
    const QByteArray head =
        "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n";
    const QByteArray hatch = "0\nHATCH\n8\n0\n";
    const QByteArray spline = "0\nSPLINE\n8\n0\n";
    // A SEQEND with no sequence open: dropped, with a warning.
    const QByteArray stray = "0\nSEQEND\n8\n0\n";
    const QByteArray tail = "0\nENDSEC\n0\nEOF\n";
    struct Case {
        const char* name;
        QByteArray body;
        QString message;
    };
    const Case cases[] = {
        {"warnings", stray + stray + stray,
         QStringLiteral("CAD ডিকোডে সতর্কতা আছে · মূল ফাইল অক্ষত রাখা হয়েছে")},
        {"undrawn", hatch + spline + hatch + stray,
         QStringLiteral("দেখানো হয়নি: HATCH 2, SPLINE 1 · মূল ডেটা সংরক্ষিত")},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeFile(Program::instance().home() + "/said-" + QString::number(run++) + ".dxf",
                      head + c.body + tail);
        ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
        QString shown;
        EXPECT_TRUE(pumpUntil([&] {
            auto* toast = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
            if (toast) shown = toast->text();
            return toast && toast->text() == c.message;
        })) << shown.toStdString();
        ASSERT_NE(findShown(QStringLiteral("measure-canvas")), nullptr);
        shoot(QStringLiteral("cad-open-said-") + QString::fromLatin1(c.name));
        TearDown();
    }
}

// A map added to an open DXF project asks where it goes, with the three places in order.
TEST_F(ProgramCadOpenTest, AMapAddedBesideADrawingAsksWhereItGoes) {
    const QString home = Program::instance().home();
    const QString dxf = writeFile(home + "/beside.dxf", kSquareDxf);
    QImage scan(600, 400, QImage::Format_RGB32);
    scan.fill(QColor(0xE8, 0xDC, 0xC0));
    const QString map = home + "/beside-map.jpg";
    ASSERT_TRUE(scan.save(map, "JPG"));
    QDir().mkpath(home + "/projects");
    const QStringList before = filesUnder(home + "/projects");
    ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(dxf));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    // The new project is saved first; the editor takes no map while it saves.
    ASSERT_TRUE(pumpUntil([&] {
        return !newFileEndingWith(home + "/projects", before, QStringLiteral(".qmk")).isEmpty();
    }));
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }));
    pumpTurns(20);
    answerFileDialog(map);
    click(waitShown(QStringLiteral("measure-cad-add-map")));
    QWidget* dialog = waitShown(QStringLiteral("map-placement-dialog"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    shoot(QStringLiteral("cad-open-placement"));
    const char* const places[][2] = {
        {"map-placement-tap", "ক্যানভাসে জায়গা বেছে বসান"},
        {"map-placement-right", "টেমপ্লেটের বাইরে ডানে রাখুন"},
        {"map-placement-overlay", "টেমপ্লেটের উপর overlay করুন"},
    };
    QStringList keys;
    for (const auto& place : places) keys << QString::fromLatin1(place[0]);
    const std::vector<QWidget*> order = shownTopToBottom(keys);
    ASSERT_EQ(order.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(order[i]->objectName(), QString::fromLatin1(places[i][0]));
        EXPECT_EQ(shownText(order[i]), QString::fromUtf8(places[i][1]));
    }
    // Over the drawing, the scale panel opens so that the user sets the map's scale.
    click(findShown(QStringLiteral("map-placement-overlay")));
    EXPECT_TRUE(waitGone(QStringLiteral("map-placement-dialog")));
    EXPECT_NE(waitShown(QStringLiteral("ribbon-panel-scale")), nullptr) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("measure-cad-opacity")), nullptr) << shownKeys();
    pumpTurns(20);
    shoot(QStringLiteral("cad-open-overlay"));
    // The one map lies over the drawing at 65 %, as the map panel tells.
    click(waitShown(QStringLiteral("measure-tab-maps")));
    click(waitShown(QStringLiteral("ribbon-map-panel")));
    ASSERT_NE(waitShown(QStringLiteral("map-layer-opacity-text-0")), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("map-layer-opacity-text-1")), nullptr);
    EXPECT_TRUE(shownText(findShown(QStringLiteral("map-layer-opacity-text-0")))
                    .endsWith(QStringLiteral(" ৬৫%")));
    QTest::keyClick(findShown(QStringLiteral("map-layer-opacity-text-0"))->window(),
                    Qt::Key_Escape);
}

// Texts typed in the Bijoy layout under a SutonnyMJ style read as Bengali once opened; a Unicode
// Bengali text stays as it is.
TEST_F(ProgramCadOpenTest, LegacyBengaliTextsOpenAsUnicode) {
    const QByteArray dxf =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1024\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n"
        "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n0\nSTYLE\n5\n30\n2\nBANGLA\n70\n0\n40\n0\n"
        "41\n1\n3\nSUTONNYMJ.TTF\n0\nENDTAB\n0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n"
        "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
        "0\nTEXT\n8\n0\n7\nBANGLA\n10\n10\n20\n10\n40\n8\n1\nAvgvi\n"
        "0\nTEXT\n8\n0\n10\n10\n20\n40\n40\n8\n1\n\xe0\xa6\x9c\xe0\xa6\xae\xe0\xa6\xbf\n"
        "0\nENDSEC\n0\nEOF\n";
    const QString path = writeFile(Program::instance().home() + "/legacy.dxf", dxf);
    ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
    QString said;
    pumpUntil(
        [&] {
            if (auto* toast = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text"))))
                said = toast->text();
            return findShown(QStringLiteral("measure-canvas")) != nullptr;
        },
        8000);
    // Opened without a word: no decode warning, nothing left undrawn.
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
    ASSERT_TRUE(pumpUntil([] { return !findShown(QStringLiteral("measure-busy")); }, 20000));
    pumpTurns(20);
    click(waitShown(QStringLiteral("measure-cad-text-list")));
    // The editor's list of the drawing's texts shows each as the canvas draws it.
    QStringList texts;
    ASSERT_TRUE(pumpUntil([&] {
        texts.clear();
        for (auto* list : programView()->findChildren<QListWidget*>()) {
            if (!list->isVisible()) continue;
            for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
        }
        return texts.size() == 2;
    })) << texts.join(" | ").toStdString();
    shoot(QStringLiteral("cad-open-legacy"));
    const QString amar = QString::fromUtf8("\u0986\u09AE\u09BE\u09B0");  // আমার
    const QString jomi = QString::fromUtf8("\u099C\u09AE\u09BF");        // জমি
    EXPECT_TRUE(texts[0].startsWith(amar + '\n')) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(jomi + '\n')) << texts[1].toStdString();
    QTest::keyClick(programView()->window(), Qt::Key_Escape);
}

// A DXF whose first 256 bytes hold only comments is known by its name alone: named .DXF it opens,
// named .txt it is refused with its message and the start page stays.
TEST_F(ProgramCadOpenTest, ADxfKnownOnlyByItsNameOpensByThatName) {
    QByteArray drawing;
    while (drawing.size() < 300) drawing += "999\nwritten by a survey office's own converter\n";
    drawing += kSquareDxf;
    struct Case {
        const char* name;
        bool opens;
    };
    for (const Case c : {Case{"PLAN.DXF", true}, Case{"plan.txt", false}}) {
        SCOPED_TRACE(c.name);
        const QString path =
            writeFile(Program::instance().home() + "/" + QString::fromLatin1(c.name), drawing);
        ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
        if (c.opens) {
            EXPECT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr) << shownKeys();
        } else {
            EXPECT_TRUE(pumpUntil([] {
                auto* toast = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
                return toast && toast->text() == QStringLiteral("DXF ফাইল নয়");
            }));
            EXPECT_EQ(findShown(QStringLiteral("measure-canvas")), nullptr);
            EXPECT_NE(findShown(QStringLiteral("measure-start-dxf")), nullptr);
            shoot(QStringLiteral("cad-open-not-dxf"));
        }
        TearDown();
    }
}

// A metre drawing of `points` POINTs and one LINE, with comment lines after its header that make
// the file `fileBytes` long: the comments cost the drawing nothing, but its project keeps the whole
// file as a data URL, so the file's size sets how near the project comes to the bundle's limit.
QByteArray paddedPointDrawing(int points, qint64 fileBytes) {
    QByteArray head = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n6\n0\nENDSEC\n";
    QByteArray body = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n90\n21\n40\n";
    for (int i = 0; i < points; ++i) {
        body += "0\nPOINT\n8\n0\n10\n" + QByteArray::number(i % 90) + "\n20\n" +
                QByteArray::number(i / 90 % 40) + "\n";
    }
    body += "0\nENDSEC\n0\nEOF\n";
    QByteArray comment = "999\n" + QByteArray(995, 'c') + "\n";
    QByteArray file;
    file.reserve(fileBytes);
    file += head;
    qint64 left = fileBytes - head.size() - body.size();
    while (left >= comment.size()) {
        file += comment;
        left -= comment.size();
    }
    // The last comment takes up what is left (at least its code and two line ends).
    if (left > 0) file += "999\n" + QByteArray(std::max<qint64>(0, left - 5), 'c') + "\n";
    file += body;
    return file;
}

// The bytes of "document.json" in the QMK bundle at `path`, unpacked; -1 when it does not read.
qint64 bundleDocumentBytes(const QString& path) {
    const testing::ToolRun run =
        testing::runTool(QStringLiteral("python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1])"
                                         ".getinfo('document.json').file_size)"),
                          path});
    bool ok = false;
    const qint64 bytes = run.out.trimmed().toLongLong(&ok);
    return run.exitCode == 0 && ok ? bytes : -1;
}

// A drawing whose project would pass the bundle's 160 MiB limit on its document (3,000 POINTs
// more than the drawing below, whose records' text takes the project over) is refused up front
// with its message: the start page stays and no project is written. The drawing whose project
// only just fits (its document within 2 MiB of the limit) opens, is saved as its new project and
// opens again from that file.
TEST_F(ProgramCadOpenTest, ADrawingOpensOnlyWhenItsProjectCanBeSavedAndOpenedAgain) {
    const QString home = Program::instance().home();
    const qint64 limit = 167'772'160;
    // A file whose data URL leaves the opening 1.25 MiB of the limit: the rest of the document
    // takes a few kilobytes, and the opening keeps 1 MiB for the user's work.
    const qint64 fileBytes = (limit - (5 << 18)) / 4 * 3;
    QDir().mkpath(home + "/projects");
    const QStringList before = filesUnder(home + "/projects");
    const QString tooBig =
        writeFile(home + "/past-limit.dxf", paddedPointDrawing(3'010, fileBytes));
    ASSERT_FALSE(tooBig.isEmpty());
    ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(tooBig));
    const QString refused = QStringLiteral(
        "DXF ফাইলটি অতিরিক্ত বড় · এর প্রজেক্ট সেভ করা যাবে না, তাই খোলা হয়নি · CAD-এ ড্রয়িংটি ছোট "
        "অংশে ভাগ করে খুলুন");
    QString shown;
    EXPECT_TRUE(pumpUntil(
        [&] {
            auto* toast = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
            if (toast) shown = toast->text();
            return toast && toast->text() == refused;
        },
        120000))
        << shown.toStdString() << " " << shownKeys();
    shoot(QStringLiteral("cad-open-too-big"));
    EXPECT_EQ(findShown(QStringLiteral("measure-canvas")), nullptr);
    EXPECT_NE(findShown(QStringLiteral("measure-start-dxf")), nullptr);
    EXPECT_EQ(newFileEndingWith(home + "/projects", before, QStringLiteral(".qmk")), QString());
    TearDown();
    QFile::remove(tooBig);

    {
        const QString path = writeFile(home + "/near-limit.dxf", paddedPointDrawing(10, fileBytes));
        ASSERT_FALSE(path.isEmpty());
        ASSERT_NO_FATAL_FAILURE(pickDxfInPrimer(path));
        ASSERT_NE(waitShown(QStringLiteral("measure-canvas"), 120000), nullptr) << shownKeys();
        QFile::remove(path);
    }
    QString project;
    ASSERT_TRUE(pumpUntil(
        [&] {
            project = newFileEndingWith(home + "/projects", before, QStringLiteral(".qmk"));
            return !project.isEmpty() && !findShown(QStringLiteral("measure-busy"));
        },
        120000))
        << shownKeys();
    const qint64 document = bundleDocumentBytes(project);
    EXPECT_LE(document, limit);
    EXPECT_GT(document, limit - (2 << 20));
    TearDown();

    // Opened again from the saved file: the drawing is the editor's, with its CAD tools.
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    answerFileDialog(project);
    click(waitShown(QStringLiteral("measure-start-import")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas"), 120000), nullptr) << shownKeys();
    EXPECT_NE(waitShown(QStringLiteral("measure-cad-add-map")), nullptr) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("message-text")), nullptr)
        << shownText(findShown(QStringLiteral("message-text"))).toStdString();
}

// A DWG handed in from outside opens nothing and says how to save it as DXF.
TEST_F(ProgramCadOpenTest, ADwgHandedInSaysToSaveItAsDxf) {
    QByteArray dwg("AC1027");
    dwg.append(QByteArray(200, '\0'));
    const QString path = writeFile(Program::instance().home() + "/handed.dwg", dwg);
    ASSERT_NO_FATAL_FAILURE(handIn(path));
    const QString message = QStringLiteral(
        "DWG ফাইল খোলা যায় না · AutoCAD-এ ফাইলটি খুলে \"Save As → AutoCAD DXF (*.dxf)\" দিয়ে সেভ "
        "করুন, তারপর DXF খুলুন");
    EXPECT_TRUE(pumpUntil([&] {
        auto* text = qobject_cast<QLabel*>(findShown(QStringLiteral("message-text")));
        return text && text->text() == message;
    })) << shownKeys();
    EXPECT_EQ(findShown(QStringLiteral("dxf-open-sheet")), nullptr);
    EXPECT_FALSE(anyTabCloseButton());
}

// A DXF without a unit handed to the simple workspace asks for the unit with the program's dialog
// rows, and the chosen unit reaches the workspace.
TEST_F(ProgramCadOpenTest, TheRoutingsUnitQuestionShowsTheDialogsRows) {
    QByteArray unitless = kSquareDxf;
    unitless.replace("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n2\n0\nENDSEC\n", "");
    const QString home = Program::instance().home();
    ASSERT_TRUE(QDir().mkpath(home + "/projects"));
    Program::instance().callNative(
        "quillmark/windows", "folderDialogTestMode",
        EncodableValue(EncodableMap{{"answers", embedding::EncodableList{EncodableValue(
                                                    (home + "/projects").toStdString())}}}));
    ASSERT_NO_FATAL_FAILURE(handIn(writeFile(home + "/unitless-handed.dxf", unitless)));
    ASSERT_NE(waitShown(QStringLiteral("dxf-open-sheet")), nullptr);
    ASSERT_TRUE(waitRested(findShown(QStringLiteral("dxf-open-measure-primer-easy"))));
    click(findShown(QStringLiteral("dxf-open-measure-primer-easy")));
    QWidget* first = waitShown(QStringLiteral("dxf-open-unit-0"));
    ASSERT_NE(first, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(first));
    shoot(QStringLiteral("cad-open-routing-unit"));
    for (int i = 0; i < 5; ++i) {
        const QString key = QStringLiteral("dxf-open-unit-") + QString::number(i);
        EXPECT_TRUE(rowFilledWhite(key)) << key.toStdString();
    }
    click(findShown(QStringLiteral("dxf-open-unit-1")));
    EXPECT_TRUE(pumpUntil([] { return showsText(QStringLiteral("✓ DXF: ১টি প্লট, ০টি লাইন")); }))
        << shownKeys();
}

}  // namespace
}  // namespace quillmark::program_test
