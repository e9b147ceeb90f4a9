// The questions Print Desk asks when a drawing or a sheet picture arrives from another tool, as
// the window shows them: a white card as wide as the dialog may be, its texts set at their line
// heights.
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTimer>
#include <cmath>

#include "tests/app/program_fixture.h"
#include "tests/support/outside_tools.h"

namespace quillmark::program_test {
namespace {

class PrintDeskDialogsProgramTest : public ProgramTest {
  protected:
    void TearDown() override { closeEveryToolDiscardingWork(); }
};

// A sheet picture of 600 × 400 at 300 DPI: white with a black frame.
QString writeSheetPicture(const QString& name) {
    QImage image(600, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.fillRect(0, 0, 600, 14, Qt::black);
        painter.fillRect(0, 386, 600, 14, Qt::black);
        painter.fillRect(0, 0, 14, 400, Qt::black);
        painter.fillRect(586, 0, 14, 400, Qt::black);
    }
    image.setDotsPerMeterX(11811);
    image.setDotsPerMeterY(11811);
    const QString path = Program::instance().home() + "/" + name;
    image.save(path, "PNG");
    return path;
}

void answerNamePrompt(const QString& name) {
    auto* field = qobject_cast<QLineEdit*>(waitShown(QStringLiteral("name-prompt-field")));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, name);
    click(waitShown(QStringLiteral("name-prompt-ok")));
    ASSERT_TRUE(waitGone(QStringLiteral("name-prompt-dialog")));
}

// Answers the profile set-up of a first visit, when it comes, until `key` is shown.
QWidget* pastProfileSetupTo(const QString& key) {
    QWidget* found = nullptr;
    pumpUntil(
        [&] {
            if (QWidget* close = findShown(QStringLiteral("pd-profile-close"))) click(close);
            return (found = findShown(key)) != nullptr;
        },
        30000);
    return found;
}

// What the window shows of a dialog card once it has come to rest: its white ground beside the
// body, its width against the room the window gives a dialog, and each text's line height.
void expectWhiteCardOfFullWidth(QWidget* card) {
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(waitRested(card));
    pumpTurns(40);
    const QImage window = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = window.devicePixelRatio();
    const QRect box(card->mapTo(programView(), QPoint(0, 0)), card->size());
    // Inside the card's left margin, halfway down, and inside its right margin: nothing but the
    // card's own white.
    for (const QPoint at :
         {QPoint(box.left() + 8, box.center().y()), QPoint(box.right() - 8, box.center().y()),
          QPoint(box.center().x(), box.bottom() - 4)}) {
        const QColor shown = window.pixelColor(at * ratio);
        EXPECT_EQ(shown, QColor(Qt::white))
            << at.x() << "," << at.y() << " " << shown.name().toStdString();
    }
    // A dialog of Print Desk is 520 wide when the window leaves room for it (40 each side).
    EXPECT_EQ(card->width(), std::min(520, programView()->width() - 80));
}

void expectLineHeight(const QString& key, double size, double factor) {
    QWidget* text = findShown(key);
    ASSERT_NE(text, nullptr) << key.toStdString();
    const QStringList lines = text->property("shownLines").toStringList();
    ASSERT_FALSE(lines.isEmpty()) << key.toStdString() << " shows its text in lines";
    EXPECT_NEAR(text->height(), lines.size() * size * factor, 1.0)
        << key.toStdString() << ": " << lines.size() << " lines";
}

// A picture of the Rescaler sent to Print Desk asks where to go on: the guided steps on a white
// card, the subtitle's lines 12 × 1.4 apart.
TEST_F(PrintDeskDialogsProgramTest, TheGuidedStepsOfASheetPictureStandOnAWhiteCard) {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("comparative-rescaler")));
    click(waitShown(QStringLiteral("resc-start-create")));
    ASSERT_NO_FATAL_FAILURE(answerNamePrompt(QStringLiteral("tulona")));
    answerFileDialog(writeSheetPicture(QStringLiteral("sabek.png")));
    for (int i = 0; i < 3 && !findShown(QStringLiteral("sheet-scale-dialog")); ++i) {
        click(waitShown(QStringLiteral("resc-map-card-1"), 5000));
        pumpUntil([] { return findShown(QStringLiteral("sheet-scale-dialog")) != nullptr; }, 5000);
    }
    click(waitShown(QStringLiteral("sheet-scale-confirm")));
    ASSERT_TRUE(waitGone(QStringLiteral("sheet-scale-dialog")));
    if (QWidget* close = findShown(QStringLiteral("resc-map-setup-close"))) click(close);
    QWidget* canvas = waitShown(QStringLiteral("resc-canvas"));
    ASSERT_NE(canvas, nullptr);
    pumpTurns(20);

    // A part dragged out with the select tool goes to Print Desk.
    click(waitShown(QStringLiteral("resc-rail-select")));
    pumpTurns(10);
    const QPoint mid = canvas->rect().center();
    QTest::mousePress(canvas, Qt::LeftButton, {}, mid - QPoint(100, 60));
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(canvas, mid - QPoint(100, 60) + QPoint(200, 120) * i / 10);
        pumpTurns(1);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, mid + QPoint(100, 60));
    pumpTurns(10);
    click(waitShown(QStringLiteral("resc-bar-desk-open")));

    QWidget* card = pastProfileSetupTo(QStringLiteral("pd-step-guide"));
    ASSERT_NE(card, nullptr) << shownKeys();
    shoot(QStringLiteral("print-desk-step-guide"));
    ASSERT_NO_FATAL_FAILURE(expectWhiteCardOfFullWidth(card));
    expectLineHeight(QStringLiteral("pd-dialog-subtitle"), 12, 1.4);

    click(waitShown(QStringLiteral("pd-step-guide-3")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-step-guide")));
}

// A Primer Measure drawing with a dimension line: the dimension question on a white card, its
// text's lines 13 × 1.45 apart.
TEST_F(PrintDeskDialogsProgramTest, TheDimensionQuestionStandsOnAWhiteCard) {
    QM_NEED_OUTSIDE_TOOL(!QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty(),
                         "python3");
    const QString project = Program::instance().home() + "/dimensioned-plot.qmk";
    const QString script = QStringLiteral(R"(
import json, sys, zipfile
manifest = {"format": "quillmark-project", "schemaVersion": 1, "projectId": "dim-plot-1",
            "toolSlug": "measure-primer", "projectName": "Dim plot", "savedAt": "2026-01-01T00:00:00Z",
            "documentPath": "document.json", "sourcePaths": []}
plot = {"kind": "plot", "points": [[0, 0], [400, 0], [400, 300], [0, 300]],
        "data": {"name": "Plot 1"}}
dim = {"kind": "dimension", "points": [[0, 300], [400, 300]],
       "data": {"id": "dim-a", "kind": "normal", "offset": 30}}
document = {"version": "qmk-measure-v1", "name": "Dim plot", "feetPerPixel": 1,
            "drawingSettings": {}, "items": [plot, dim], "mapLayersData": []}
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("manifest.json", json.dumps(manifest))
    z.writestr("document.json", json.dumps(document))
)");
    ASSERT_EQ(QProcess::execute(QStringLiteral("python3"), {QStringLiteral("-c"), script, project}),
              0);
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("measure-primer")));
    answerFileDialog(project);
    click(waitShown(QStringLiteral("measure-start-import")));
    ASSERT_NE(waitShown(QStringLiteral("measure-canvas")), nullptr);
    pumpTurns(20);
    click(waitShown(QStringLiteral("tool-header-more")));
    click(waitShown(QStringLiteral("measure-menu-desk")));
    if (QWidget* send = waitShown(QStringLiteral("print-desk-pick-send"), 3000)) click(send);

    QWidget* card = pastProfileSetupTo(QStringLiteral("pd-dim-source"));
    ASSERT_NE(card, nullptr) << shownKeys();
    shoot(QStringLiteral("print-desk-dimension-question"));
    ASSERT_NO_FATAL_FAILURE(expectWhiteCardOfFullWidth(card));
    // The question's text is the first of the body's items.
    QWidget* text = nullptr;
    for (QWidget* w : card->findChildren<QWidget*>()) {
        if (w->isVisible() &&
            w->property("text").toString().startsWith(QStringLiteral("কোন Dimension দেখাবেন"))) {
            text = w;
        }
    }
    ASSERT_NE(text, nullptr);
    const QStringList lines = text->property("shownLines").toStringList();
    ASSERT_FALSE(lines.isEmpty()) << "the question shows its text in lines";
    EXPECT_NEAR(text->height(), lines.size() * 13 * 1.45, 1.0) << lines.size() << " lines";

    click(waitShown(QStringLiteral("pd-dim-desk")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-dim-source")));
}

// Opens Print Desk past its profile setup and starts a new pad; the start screen's own
// "নতুন প্যাড" may ask first, when there is last work, and is answered yes.
void openANewPad() {
    ASSERT_NO_FATAL_FAILURE(openFromCatalogue(QStringLiteral("print-desk-v2")));
    QWidget* start = pastProfileSetupTo(QStringLiteral("pd-recent-new"));
    ASSERT_NE(start, nullptr) << shownKeys();
    ASSERT_TRUE(
        pumpUntil([] { return findShown(QStringLiteral("pd-recent-loading")) == nullptr; }));
    QTimer yes;
    yes.setInterval(50);
    QObject::connect(&yes, &QTimer::timeout, [] {
        if (QWidget* ok = findShown(QStringLiteral("pd-confirm-yes"))) {
            QTest::mouseClick(ok, Qt::LeftButton, Qt::NoModifier, ok->rect().center());
        }
    });
    yes.start();
    click(waitShown(QStringLiteral("pd-recent-new")));
    ASSERT_TRUE(pumpUntil([] { return findShown(QStringLiteral("pd-toolbar")) != nullptr; }));
    yes.stop();
    pumpTurns(10);
}

// The question before a new pad replaces the page: its message in lines 15 × 1.45 apart in a
// dialog at least 280 wide; "বাতিল" keeps the page.
TEST_F(PrintDeskDialogsProgramTest, TheNewPadQuestionSetsItsMessageAtItsLineHeight) {
    ASSERT_NO_FATAL_FAILURE(openANewPad());

    // The header's "নতুন" asks; the answer is read from inside the question.
    struct Seen {
        bool asked = false;
        int lines = 0;
        int textHeight = 0;
        int dialogWidth = 0;
    } seen;
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, [&seen] {
        QWidget* no = findKeyed(QStringLiteral("pd-confirm-no"));
        if (!no || !no->isVisible()) return;
        seen.asked = true;
        QWidget* message = findKeyed(QStringLiteral("pd-confirm-message"));
        if (!message) {
            QTest::mouseClick(no, Qt::LeftButton, Qt::NoModifier, no->rect().center());
            return;
        }
        seen.lines = message->property("shownLines").toStringList().size();
        seen.textHeight = message->height();
        seen.dialogWidth = message->window()->width();
        if (!qEnvironmentVariable("QM_SHOT_DIR").isEmpty()) {
            message->window()->grab().save(qEnvironmentVariable("QM_SHOT_DIR") +
                                           "/print-desk-new-pad-question.png");
        }
        QTest::mouseClick(no, Qt::LeftButton, Qt::NoModifier, no->rect().center());
    });
    look.start();
    click(waitShown(QStringLiteral("pd-header-new")));
    ASSERT_TRUE(pumpUntil([&] { return seen.asked; }, 10000));
    look.stop();
    EXPECT_GE(seen.lines, 1) << "the message shows its text in lines";
    EXPECT_NEAR(seen.textHeight, seen.lines * 15 * 1.45, 1.0) << seen.lines << " lines";
    EXPECT_GE(seen.dialogWidth, 280);
    EXPECT_NE(findShown(QStringLiteral("pd-toolbar")), nullptr) << "the page stays after বাতিল";
}

// A new pad shows the built-in sample profile in its header; the blank pad dialog opened from the
// header bar does not offer those sample texts as the surveyor's own.
TEST_F(PrintDeskDialogsProgramTest, TheBlankPadDialogOfASamplePageStartsWithEmptyProfileTexts) {
    ASSERT_NO_FATAL_FAILURE(openANewPad());

    click(waitShown(QStringLiteral("pd-header-blank-pad")));
    QWidget* dialog = waitShown(QStringLiteral("pd-blank-pad"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    pumpTurns(20);
    const auto shownText = [](const char* key) {
        QWidget* field = findShown(QStringLiteral("pd-blank-field-") + QString::fromUtf8(key));
        if (!field) return QStringLiteral("<missing>");
        auto* line = qobject_cast<QLineEdit*>(field);
        if (!line) line = field->findChild<QLineEdit*>();
        return line ? line->text() : QStringLiteral("<no line>");
    };
    EXPECT_EQ(shownText("profileName"), QString());
    EXPECT_EQ(shownText("profileCompany"), QString());
    EXPECT_EQ(shownText("profileAddress"), QString());
    EXPECT_EQ(shownText("profilePhones"), QString());
    EXPECT_EQ(shownText("profileDesignation"), QStringLiteral("সার্ভেয়ার"));
    if (!qEnvironmentVariable("QM_SHOT_DIR").isEmpty()) {
        dialog->window()->grab().save(qEnvironmentVariable("QM_SHOT_DIR") +
                                      "/print-desk-blank-pad-dialog.png");
        programView()->grab().save(qEnvironmentVariable("QM_SHOT_DIR") +
                                   "/print-desk-header-bar.png");
    }
    click(waitShown(QStringLiteral("pd-blank-pad-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-blank-pad")));
}

// The optional blocks of the blank pad are check boxes: an unticked one shows its empty square
// beside its name.
TEST_F(PrintDeskDialogsProgramTest, TheBlankPadBlocksShowTheirEmptySquares) {
    ASSERT_NO_FATAL_FAILURE(openANewPad());

    click(waitShown(QStringLiteral("pd-header-blank-pad")));
    QWidget* dialog = waitShown(QStringLiteral("pd-blank-pad"));
    ASSERT_NE(dialog, nullptr) << shownKeys();
    ASSERT_TRUE(waitRested(dialog));
    QWidget* row = waitShown(QStringLiteral("pd-blank-block-tapsil"));
    ASSERT_NE(row, nullptr);
    QScrollArea* scroll = nullptr;
    for (QWidget* w = row->parentWidget(); w && !scroll; w = w->parentWidget()) {
        scroll = qobject_cast<QScrollArea*>(w);
    }
    ASSERT_NE(scroll, nullptr);
    scroll->ensureWidgetVisible(row);
    pumpTurns(20);
    auto* box = row->findChild<QCheckBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->isChecked());
    const QImage window = programView()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = window.devicePixelRatio();
    const QRect square(box->mapTo(programView(), QPoint(0, 0)), box->size());
    int outline = 0;
    for (int y = square.top(); y <= square.bottom(); ++y) {
        for (int x = square.left(); x <= square.right(); ++x) {
            const QColor c = window.pixelColor(QPoint(x, y) * ratio);
            if (c.red() + c.green() + c.blue() < 3 * 200) ++outline;
        }
    }
    if (!qEnvironmentVariable("QM_SHOT_DIR").isEmpty()) {
        window.save(qEnvironmentVariable("QM_SHOT_DIR") + "/print-desk-blank-pad-blocks.png");
    }
    EXPECT_GT(outline, 12) << "the unticked box is not drawn";
    click(waitShown(QStringLiteral("pd-blank-pad-close")));
    EXPECT_TRUE(waitGone(QStringLiteral("pd-blank-pad")));
}

}  // namespace
}  // namespace quillmark::program_test
