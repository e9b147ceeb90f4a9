// Survey points on the easy workspace screen: a point file picked from the start card placed on a
// blank sheet, a file that is not a point file refused with the reader's message, the placement
// question over an existing drawing, a tap on a point opening its information sheet and deleting
// it, the survey point actions from the rail's sheet with undo, the bottom column's bin, the
// drawing-tools help and colour presets, and a saved project opened from the start card.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/tools/easy_canvas_widget.h"
#include "easy_measure/tools/easy_saved_projects.h"
#include "easy_measure/tools/easy_survey_sheet.h"
#include "easy_measure/tools/easy_tool_rail.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_main_menu.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "framework/modal_route.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/panels/kit_text.h"
#include "survey_points/auto_plot_preview.h"
#include "survey_points/survey_point_file.h"
#include "tests/app/easy_measure/easy_screen_fixture.h"
#include "tests/app/program_glyph.h"

namespace quillmark::easy {
namespace {

using quillmark::testing::EncodableList;
using quillmark::testing::EncodableMap;
using quillmark::testing::EncodableValue;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using testing_support::EasyScreenFixture;

// Four corners of a field in metres (the reader's unit when the file names none): 3,000 m
// east-west and 1,000 m north-south.
const char* const kFieldCsv =
    "Point,Northing,Easting,Elevation,Code\n"
    "1,5000.0,1000.0,10.5,BM\n"
    "2,5000.0,4000.0,11.0,POST\n"
    "3,4000.0,4000.0,,\n"
    "4,4000.0,1000.0,9.0,CORNER\n";

std::vector<std::uint8_t> textBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

class EasySurveyScreenTest : public EasyScreenFixture {
  protected:
    // The screen with its file choice answering `next` (none: cancelled).
    EasyWorkspace& openWithPicker() {
        EasyMeasureOptions o = options();
        o.maps.pickFile = [this](std::vector<std::string> types) {
            pickedTypes = types;
            ++picks;
            return framework::readyFuture(next);
        };
        screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
        pumpTurns();
        state = screen->workspace();
        EXPECT_TRUE(pumpUntil([&] { return state->startedUp().isCompleted(); }));
        pumpTurns();
        return *state;
    }
    void pickNext(const std::string& name, const std::string& text) {
        next = storage::PickedFile{name, textBytes(text), std::nullopt, std::nullopt};
    }
    QWidget* dialogKey(const char* name) {
        if (nav->routeCount() < 2) return nullptr;
        return framework::findByKey<QWidget>(nav->currentRoute()->page(), QString::fromUtf8(name));
    }
    QWidget* waitDialog(const char* name) {
        EXPECT_TRUE(pumpUntil([&] { return dialogKey(name) != nullptr; })) << name;
        return dialogKey(name);
    }
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, 4));
        pumpTurns();
    }
    void tapDialog(const char* name) {
        QWidget* w = waitDialog(name);
        ASSERT_NE(w, nullptr) << name;
        tap(w);
    }
    QString dialogText(const char* name) {
        auto* label = qobject_cast<QLabel*>(waitDialog(name));
        return label ? label->text() : QString();
    }
    void waitClosed() {
        EXPECT_TRUE(pumpUntil([&] { return nav->routeCount() == 1; }));
    }
    // A click on the canvas at a map point.
    void click(EasyPoint p) {
        auto* canvas = state->canvasWidget();
        const ViewPoint v = state->model().view.imageToView({p.x, p.y});
        const QPointF at(v.x, v.y);
        for (auto [type, button, buttons] :
             {std::tuple{QEvent::MouseButtonPress, Qt::LeftButton,
                         Qt::MouseButtons(Qt::LeftButton)},
              std::tuple{QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
            QMouseEvent e(type, at, canvas->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QApplication::sendEvent(canvas, &e);
        }
        pumpTurns();
    }
    // Imports the field onto a blank sheet through the start card.
    void importField() {
        pickNext("field.csv", kFieldCsv);
        tap(key("easy-start-survey"));
        // The read file is reviewed before it is placed.
        tapDialog("easy-survey-place");
        ASSERT_TRUE(pumpUntil([&] { return state->model().drawing().surveyPoints.size() == 4; }));
        // The points are offered as a boundary; these cases leave that question unanswered.
        ASSERT_NO_FATAL_FAILURE(dismissBoundaryQuestion());
        pumpTurns();
    }
    void dismissBoundaryQuestion() {
        QWidget* ask = waitDialog("autoplot-ask");
        ASSERT_NE(ask, nullptr);
        QTest::keyClick(ask, Qt::Key_Escape);
        waitClosed();
    }
    QString hint() const { return state->hintText().value_or(QString()); }

    std::optional<storage::PickedFile> next;
    std::vector<std::string> pickedTypes;
    int picks = 0;
};

TEST_F(EasySurveyScreenTest, APointFileFromTheStartCardGoesOntoABlankSheet) {
    EasyWorkspace& s = openWithPicker();
    ASSERT_NE(key("easy-start-survey"), nullptr);
    importField();
    EXPECT_EQ(pickedTypes, easySurveyPointFileTypes());
    const EasyDrawing& d = s.model().drawing();
    ASSERT_TRUE(d.surveyFrame.has_value());
    EXPECT_EQ(d.surveyFrame->source, "field");
    // The longer side (east-west, 3,000 m) spans 1,500 pixels; the most western and most
    // northern point sits at (150, 150).
    EXPECT_NEAR(d.feetPerPixel * 1500, 3000 * survey::kFeetPerMetre, 1e-6);
    EXPECT_NEAR(d.surveyPoints[0].px, 150, 1e-9);
    EXPECT_NEAR(d.surveyPoints[0].py, 150, 1e-9);
    EXPECT_NEAR(d.surveyPoints[2].px - d.surveyPoints[0].px, 1500, 1e-9);
    EXPECT_NEAR(d.surveyPoints[2].py - d.surveyPoints[0].py, 500, 1e-9);
    // Their labels: the point numbers, shown beside the points by default.
    std::vector<std::string> ids;
    for (const auto& p : d.surveyPoints) ids.push_back(p.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(s.model().settings().showSurveyIds);
    EXPECT_EQ(d.surveyPoints[1].code, "POST");
    EXPECT_EQ(s.model().history.size(), 1);
    EXPECT_TRUE(hint().startsWith(QStringLiteral("✓ ৪টি পয়েন্ট বসানো হয়েছে — ")));
    // The workspace has content now: the start card gives way to the canvas, and the blank
    // sheet was saved at once.
    EXPECT_FALSE(key("easy-start-card")->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return !written.empty(); }));
}

TEST_F(EasySurveyScreenTest, TheBoundaryQuestionAnsweredByHandStartsThePlotFromThePoints) {
    EasyWorkspace& s = openWithPicker();
    pickNext("field.csv", kFieldCsv);
    tap(key("easy-start-survey"));
    tapDialog("easy-survey-place");
    ASSERT_NE(waitDialog("autoplot-ask"), nullptr);
    auto* message = qobject_cast<QLabel*>(dialogKey("autoplot-message"));
    ASSERT_NE(message, nullptr);
    // Four points with proposals of their order: both ways are offered.
    EXPECT_TRUE(message->text().contains(survey::autoPlotQuestionText(true, 4)))
        << message->text().toStdString();
    EXPECT_NE(dialogKey("autoplot-auto"), nullptr);
    tapDialog("autoplot-manual");
    waitClosed();
    // Drawn by hand from the placed points: the survey plot tool, nothing closed yet.
    ASSERT_TRUE(pumpUntil([&] { return s.model().toolMode == toolmode::kSurveyPlot; }));
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(hint(), QStringLiteral("প্লটের কোণার পয়েন্টগুলোতে পরপর ট্যাপ করুন"));
}

TEST_F(EasySurveyScreenTest, APointFileHandedInIsPlacedAfterStartUp) {
    EasyMeasureOptions o = options();
    o.handIn.surveyImport =
        SurveyImport{std::any(survey::parseSurveyPointFile(kFieldCsv)), QString()};
    o.handIn.name = QStringLiteral("handed");
    screen = place(new EasyMeasureScreen(o), QRect(0, 0, width, height));
    state = screen->workspace();
    // A handed-in file is reviewed as a picked one is, over a black barrier at 75 %; nothing is
    // placed before the review answers.
    QWidget* placeButton = waitDialog("easy-survey-place");
    ASSERT_NE(placeButton, nullptr);
    auto* route = dynamic_cast<framework::ModalRoute*>(nav->currentRoute());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->barrierColor(), QColor(0, 0, 0, 191));
    EXPECT_TRUE(state->model().drawing().surveyPoints.empty());
    tap(placeButton);
    ASSERT_TRUE(pumpUntil([&] { return state->model().drawing().surveyPoints.size() == 4; }));
    ASSERT_TRUE(state->model().drawing().surveyFrame.has_value());
    EXPECT_EQ(state->model().drawing().surveyFrame->source, "handed");
    EXPECT_EQ(state->model().history.current()->label, "টোটাল স্টেশন / RTK ইম্পোর্ট");
}

TEST_F(EasySurveyScreenTest, AFileThatIsNoPointFileIsRefusedAndTheDrawingStays) {
    EasyWorkspace& s = openWithPicker();
    drawSquare();
    const int entries = s.model().history.size();
    pickNext("notes.txt", "hello\nthis is not a survey\n");
    auto done = runMainMenuEntry(s, "survey-import");
    EXPECT_EQ(dialogText("easy-survey-error-text"),
              QString::fromUtf8(survey::kNotSurveyFileMessage));
    tapDialog("easy-survey-error-ok");
    waitClosed();
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_TRUE(s.model().drawing().surveyPoints.empty());
    EXPECT_FALSE(s.model().drawing().surveyFrame.has_value());
    EXPECT_EQ(s.model().history.size(), entries);

    // A decimal comma is named with its line under the same two lines.
    pickNext("field.txt", "1;5000,5;3000,25\n2;5010,5;3001,25\n3;5020,5;3002,25\n");
    auto again = runMainMenuEntry(s, "survey-import");
    EXPECT_EQ(dialogText("easy-survey-error-text"),
              QString::fromUtf8(survey::kNotSurveyFileMessage) +
                  QStringLiteral("\nলাইন ১: দশমিকের জায়গায় কমা আছে (5000,5); দশমিক বিন্দু (.) "
                                 "দিয়ে লিখে ফাইলটি আবার দিন।"));
    tapDialog("easy-survey-error-ok");
    waitClosed();
    EXPECT_TRUE(pumpUntil([&] { return again.isCompleted(); }));
    EXPECT_TRUE(s.model().drawing().surveyPoints.empty());
    // A cancelled choice does nothing at all.
    next.reset();
    auto cancelled = runMainMenuEntry(s, "survey-import");
    EXPECT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    EXPECT_EQ(nav->routeCount(), 1);
    EXPECT_EQ(s.model().history.size(), entries);
}

// The two example lines stand in figures of one width, so their columns line up under each other
// whether the code is written in Latin or in Bengali letters.
TEST_F(EasySurveyScreenTest, TheRefusalsExampleLinesKeepTheirFiguresInColumns) {
    EasyWorkspace& s = openWithPicker();
    pickNext("notes.txt", "hello\nthis is not a survey\n");
    auto done = runMainMenuEntry(s, "survey-import");
    const QStringList lines{QStringLiteral("1, 2534120.250, 512880.400, 10.50, BM"),
                            QStringLiteral("2, 2534145.900, 512902.150, 10.42, খুঁটি")};
    std::vector<int> inkEnds;
    std::vector<int> codeStarts;
    for (int i = 0; i < lines.size(); ++i) {
        const std::string row = "easy-survey-example-" + std::to_string(i + 1);
        QWidget* line = waitDialog(row.c_str());
        ASSERT_NE(line, nullptr) << row;
        auto* figures = qobject_cast<QLabel*>(dialogKey((row + "-figures").c_str()));
        auto* code = qobject_cast<QLabel*>(dialogKey((row + "-code").c_str()));
        ASSERT_TRUE(figures && code) << row;
        EXPECT_EQ(figures->text() + code->text(), lines[i]);
        // Every character of the figures stands one width apart. (A font's own fixed-pitch
        // mark is not what counts: fontconfig marks Noto Sans Mono, whose Latin letters and
        // figures are all of one width, as dual-width for its few wide symbols, and Qt then
        // calls it proportional.)
        const QFontMetrics metrics(figures->font());
        const QString shown = figures->text();
        for (const QChar c : shown) {
            EXPECT_EQ(metrics.horizontalAdvance(c), metrics.horizontalAdvance(shown.front()))
                << row << " '" << QString(c).toStdString() << "' in "
                << QFontInfo(figures->font()).family().toStdString();
        }
        // Where the figures' ink ends, as painted on the dialog.
        QWidget* dialog = dialogKey("easy-survey-error");
        ASSERT_NE(dialog, nullptr);
        const QImage painted = dialog->grab().toImage();
        const QRect box(figures->mapTo(dialog, QPoint(0, 0)), figures->size());
        const QColor ground = painted.pixelColor(box.topLeft());
        int last = -1;
        for (int x = box.left(); x <= box.right(); ++x) {
            for (int y = box.top(); y <= box.bottom(); ++y) {
                const QColor c = painted.pixelColor(x, y);
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                        std::abs(c.blue() - ground.blue()) >
                    150) {
                    last = x;
                }
            }
        }
        ASSERT_GE(last, 0) << row;
        inkEnds.push_back(last);
        codeStarts.push_back(code->mapTo(line, QPoint(0, 0)).x());
    }
    EXPECT_LE(std::abs(inkEnds[0] - inkEnds[1]), 1);
    EXPECT_EQ(codeStarts[0], codeStarts[1]);
    tapDialog("easy-survey-error-ok");
    waitClosed();
    EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
}

TEST_F(EasySurveyScreenTest, OverADrawingThePlacementIsAskedFirst) {
    EasyWorkspace& s = openWithPicker();
    drawSquare();
    pickNext("field.csv", kFieldCsv);
    runMainMenuEntry(s, "survey-import");
    tapDialog("easy-survey-place");
    auto* title = qobject_cast<QLabel*>(waitDialog("easy-survey-place-title-current"));
    ASSERT_NE(title, nullptr);
    // No map: the current sheet, at the drawing's scale; no warning without earlier points.
    EXPECT_EQ(title->text(), QStringLiteral("বর্তমান শিটে বসান"));
    EXPECT_EQ(dialogKey("easy-survey-place-warning"), nullptr);
    tapDialog("easy-survey-place-current");
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().surveyPoints.size() == 4; }));
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_EQ(hint(), QStringLiteral("✓ ৪টি পয়েন্ট বসানো হয়েছে"));
    EXPECT_EQ(s.model().history.current()->label, "সার্ভে পয়েন্ট বসানো");
    // With no map to align them to, the points are offered as a plot at once.
    ASSERT_NO_FATAL_FAILURE(dismissBoundaryQuestion());
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    // Again: the earlier points would be replaced; cancelling keeps them.
    const int entries = s.model().history.size();
    runMainMenuEntry(s, "survey-import");
    tapDialog("easy-survey-place");
    ASSERT_NE(waitDialog("easy-survey-place-warning"), nullptr);
    tapDialog("easy-survey-place-cancel");
    waitClosed();
    EXPECT_EQ(s.model().history.size(), entries);
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
    // The blank sheet replaces the drawing.
    runMainMenuEntry(s, "survey-import");
    tapDialog("easy-survey-place");
    tapDialog("easy-survey-place-blank");
    ASSERT_NO_FATAL_FAILURE(dismissBoundaryQuestion());
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.empty(); }));
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
}

TEST_F(EasySurveyScreenTest, TappingAPointOpensItsSheetAndDeletesItWithUndo) {
    EasyWorkspace& s = openWithPicker();
    importField();
    s.selectTool(toolmode::kSurveyPoints);
    pumpTurns();
    const EasySurveyPoint second = s.model().drawing().surveyPoints[1];
    click({second.px, second.py});
    ASSERT_NE(waitDialog("easy-survey-info"), nullptr);
    EXPECT_EQ(s.model().activeSurveyPoint, 1);
    // "মুছুন" carries the icon font's bin beside its label.
    {
        QWidget* remove = dialogKey("easy-survey-info-delete");
        ASSERT_NE(remove, nullptr);
        const QPoint ground(3, remove->height() / 2);
        const double own =
            program_test::materialGlyphBestMatch(remove, ground, QStringLiteral("delete"), 15);
        EXPECT_GT(own, 0.35);
        for (const char* other : {"add", "check", "close"}) {
            EXPECT_GT(own, program_test::materialGlyphBestMatch(remove, ground,
                                                                QString::fromLatin1(other), 15))
                << other;
        }
    }
    // Northing first for this file, in the file's own metres.
    auto* north = qobject_cast<QLabel*>(dialogKey("easy-survey-info-value-0"));
    ASSERT_NE(north, nullptr);
    EXPECT_EQ(north->text(), formatBengaliDigits(QStringLiteral("5000.000")));
    // Declining the confirmation keeps the point and drops the pick.
    tapDialog("easy-survey-info-delete");
    EXPECT_EQ(dialogText("easy-confirm-text"), QStringLiteral("পয়েন্ট 2 মুছে ফেলবেন?"));
    tapDialog("easy-confirm-no");
    waitClosed();
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
    EXPECT_EQ(s.model().activeSurveyPoint, -1);
    // Confirmed: the point goes as one undo step.
    click({second.px, second.py});
    tapDialog("easy-survey-info-delete");
    tapDialog("easy-confirm-yes");
    waitClosed();
    ASSERT_EQ(s.model().drawing().surveyPoints.size(), 3u);
    EXPECT_EQ(s.model().drawing().surveyPoints[1].id, "3");
    EXPECT_EQ(hint(), QStringLiteral("✓ পয়েন্ট 2 মুছে ফেলা হয়েছে"));
    undo(s.model());
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
    // "বন্ধ" only drops the pick.
    click({second.px, second.py});
    tapDialog("easy-survey-info-close");
    waitClosed();
    EXPECT_EQ(s.model().activeSurveyPoint, -1);
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
}

TEST_F(EasySurveyScreenTest, TappingPointsInTheSurveyPlotToolMakesANamedPlot) {
    EasyWorkspace& s = openWithPicker();
    importField();
    startSurveyPlot(s);
    EXPECT_EQ(s.model().toolMode, toolmode::kSurveyPlot);
    const auto points = s.model().drawing().surveyPoints;
    for (int i : {0, 1, 2}) click({points[i].px, points[i].py});
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 3u);
    click({points[1].px, points[1].py});
    EXPECT_EQ(hint(), QStringLiteral("এই পয়েন্ট আগেই নেওয়া হয়েছে"));
    click({points[0].px + 400, points[0].py + 400});
    EXPECT_EQ(hint(), QStringLiteral("একটি পয়েন্টের (+) উপর ট্যাপ করুন"));
    // The first point again closes the plot through its name dialog.
    click({points[0].px, points[0].py});
    tapDialog("easy-dag-skip");
    waitClosed();
    ASSERT_EQ(s.model().drawing().plots.size(), 1u);
    const auto& corners = s.model().drawing().plots[0].points;
    ASSERT_EQ(corners.size(), 3u);
    EXPECT_EQ(corners[2], (EasyPoint{points[2].px, points[2].py}));
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());
}

// The survey plot row follows the outline: the count, from three points the area as the canvas
// writes it and "শেষ করুন"; its undo takes the last point back; "শেষ করুন" names the plot.
TEST_F(EasySurveyScreenTest, TheSurveyPlotRowCountsThePointsAndFinishesThePlot) {
    EasyWorkspace& s = openWithPicker();
    importField();
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-plot");
    waitClosed();
    ASSERT_EQ(s.model().toolMode, toolmode::kSurveyPlot);
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-plot-row") != nullptr; }));
    auto text = [&](const char* name) {
        auto* label = framework::findByKey<QLabel>(screen, QString::fromUtf8(name));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(text("easy-survey-plot-headline"), QStringLiteral("প্রথম কোণার পয়েন্টে ট্যাপ করুন"));
    EXPECT_EQ(text("easy-survey-plot-guide"),
              QStringLiteral("শুধু পয়েন্টে বসবে — বাহুর মাপ সাথে সাথে দেখাবে"));
    EXPECT_EQ(key("easy-survey-plot-undo"), nullptr);
    const auto points = s.model().drawing().surveyPoints;
    click({points[0].px, points[0].py});
    click({points[1].px, points[1].py});
    ASSERT_TRUE(pumpUntil([&] {
        return text("easy-survey-plot-headline") ==
               QStringLiteral("২টি পয়েন্ট — পরের পয়েন্টে ট্যাপ করুন");
    })) << text("easy-survey-plot-headline").toStdString();
    EXPECT_NE(key("easy-survey-plot-undo"), nullptr);
    EXPECT_EQ(key("easy-survey-plot-finish"), nullptr);

    click({points[2].px, points[2].py});
    // Points 1, 2 and 3 span half of the field's 3,000 × 1,000 m: 1.5 km² or 16,145,865.6 ft².
    const double feet = s.model().drawing().feetPerPixel;
    const double squareFeet = polygonAreaSqft(s.model().drawing().currentPoints, feet);
    EXPECT_NEAR(squareFeet, 1.5e6 / (0.3048 * 0.3048), 1.0);
    const QString area =
        QString::fromStdString(easycanvas::formatAreaForSettings(s.model().settings(), squareFeet));
    ASSERT_TRUE(pumpUntil([&] {
        return text("easy-survey-plot-headline") == QStringLiteral("৩টি পয়েন্ট · ") + area;
    })) << text("easy-survey-plot-headline").toStdString();
    EXPECT_EQ(text("easy-survey-plot-guide"),
              QStringLiteral("প্রথম পয়েন্টে আবার ট্যাপ করলে বা \"শেষ করুন\" চাপলে প্লট হবে"));

    // Undo takes the third point back, a tap puts it again.
    tap(key("easy-survey-plot-undo"));
    EXPECT_EQ(s.model().drawing().currentPoints.size(), 2u);
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-plot-finish") == nullptr; }));
    click({points[2].px, points[2].py});
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-plot-finish") != nullptr; }));
    tap(key("easy-survey-plot-finish"));
    tapDialog("easy-dag-skip");
    waitClosed();
    ASSERT_EQ(s.model().drawing().plots.size(), 1u);
    EXPECT_EQ(s.model().drawing().plots[0].points.size(), 3u);
    EXPECT_TRUE(s.model().drawing().currentPoints.empty());

    // Close goes back to pan and takes the row away.
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-plot-close") != nullptr; }));
    tap(key("easy-survey-plot-close"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    EXPECT_TRUE(pumpUntil([&] { return key("easy-survey-plot-row") == nullptr; }));
}

// Without survey points the alignment row's turns change nothing and record nothing, so the redo
// steps of an undo made before stay.
TEST_F(EasySurveyScreenTest, TurningWithoutSurveyPointsKeepsTheRedoSteps) {
    EasyWorkspace& s = openWithPicker();
    drawSquare();
    drawSquare(20);
    pumpTurns();
    tap(key("easy-bottom-undo"));
    const int entries = s.model().history.size();
    const int cursor = s.model().history.cursor();
    ASSERT_LT(cursor, entries - 1);
    s.selectTool(toolmode::kSurveyAlign);
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-align-right") != nullptr; }));
    tap(key("easy-survey-align-right"));
    tap(key("easy-survey-align-left"));
    EXPECT_EQ(s.model().history.size(), entries);
    EXPECT_EQ(s.model().history.cursor(), cursor);
    tap(key("easy-bottom-redo"));
    EXPECT_EQ(s.model().drawing().plots.size(), 2u);
}

// The alignment row turns the points and their frame a degree per tap, each turn one history
// entry; "সম্পন্ন" goes back to pan. The info rows of the survey points and the marker and the
// circle row close to pan.
TEST_F(EasySurveyScreenTest, TheSurveyAlignRowTurnsThePointsAndTheOtherRowsClose) {
    EasyWorkspace& s = openWithPicker();
    importField();
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-align");
    waitClosed();
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-align-row") != nullptr; }));
    const auto before = s.model().drawing().surveyPoints;
    const double rotation = s.model().drawing().surveyFrame->rotDeg;
    const std::size_t entries = s.model().history.size();
    tap(key("easy-survey-align-right"));
    EXPECT_EQ(s.model().history.current()->label, "সার্ভে পয়েন্ট ঘোরানো");
    EXPECT_EQ(s.model().history.size(), entries + 1);
    EXPECT_NEAR(s.model().drawing().surveyFrame->rotDeg, rotation + 1, 1e-9);
    // The centre of the points' box stays; every point keeps its distance to it.
    double cx = 0;
    double cy = 0;
    {
        double l = 1e18, r = -1e18, t = 1e18, b = -1e18;
        for (const auto& p : before) {
            l = std::min(l, p.px), r = std::max(r, p.px), t = std::min(t, p.py),
            b = std::max(b, p.py);
        }
        cx = (l + r) / 2;
        cy = (t + b) / 2;
    }
    const auto& after = s.model().drawing().surveyPoints;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(std::hypot(after[i].px - cx, after[i].py - cy),
                    std::hypot(before[i].px - cx, before[i].py - cy), 1e-6);
        EXPECT_GT(std::hypot(after[i].px - before[i].px, after[i].py - before[i].py), 0.5) << i;
    }
    tap(key("easy-survey-align-left"));
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].px, before[i].px, 1e-6) << i;
        EXPECT_NEAR(after[i].py, before[i].py, 1e-6) << i;
    }
    EXPECT_NEAR(s.model().drawing().surveyFrame->rotDeg, rotation, 1e-9);
    tap(key("easy-survey-align-done"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);

    struct Row {
        const char* rail;
        const char* row;
        const char* close;
        const char* hintKey;
        QString hint;
    };
    for (const Row& r :
         {Row{"easy-tool-marker", "easy-marker-row", "easy-marker-close", "easy-marker-hint",
              QStringLiteral("যেখানে reference point দরকার সেখানে ট্যাপ করুন")},
          Row{"easy-tool-circle", "easy-circle-row", "easy-circle-close", "easy-circle-hint",
              QStringLiteral("মানচিত্রে ট্যাপ করুন — বৃত্ত বসাতে")}}) {
        tap(key(r.rail));
        ASSERT_TRUE(pumpUntil([&] { return key(r.row) != nullptr; })) << r.row;
        auto* label = framework::findByKey<QLabel>(screen, QString::fromUtf8(r.hintKey));
        ASSERT_NE(label, nullptr) << r.hintKey;
        EXPECT_EQ(label->text(), r.hint);
        tap(key(r.close));
        EXPECT_EQ(s.model().toolMode, toolmode::kPan) << r.close;
        EXPECT_TRUE(pumpUntil([&] { return key(r.row) == nullptr; })) << r.row;
    }
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-view");
    waitClosed();
    ASSERT_TRUE(pumpUntil([&] { return key("easy-survey-points-row") != nullptr; }));
    tap(key("easy-survey-points-close"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    // Pan itself shows no bar.
    EXPECT_TRUE(pumpUntil([&] { return s.toolSide()->modeBar() == nullptr; }));
}

TEST_F(EasySurveyScreenTest, ThePlotToolNeedsThreePointsAndNoRunningPlot) {
    EasyWorkspace& s = openWithPicker();
    s.model().drawing().surveyPoints.assign(2, EasySurveyPoint{});
    startSurveyPlot(s);
    EXPECT_EQ(hint(), QStringLiteral("প্লট বানাতে অন্তত ৩টি পয়েন্ট দরকার"));
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    s.model().drawing().surveyPoints.assign(3, EasySurveyPoint{});
    s.selectTool(toolmode::kDraw);
    s.model().drawing().currentPoints = {{1, 1}};
    startSurveyPlot(s);
    EXPECT_EQ(hint(), QStringLiteral("আগে চলমান প্লটটি \"শেষ করুন\" দিয়ে শেষ করুন"));
    EXPECT_EQ(s.model().toolMode, toolmode::kDraw);
}

TEST_F(EasySurveyScreenTest, SurveyActionsRunFromTheRailSheet) {
    EasyWorkspace& s = openWithPicker();
    importField();
    struct Case {
        const char* tile;
        const char* mode;
    };
    for (const Case& c : {Case{"easy-survey-tool-view", toolmode::kSurveyPoints},
                          Case{"easy-survey-tool-plot", toolmode::kSurveyPlot},
                          Case{"easy-survey-tool-align", toolmode::kSurveyAlign}}) {
        s.selectTool(toolmode::kPan);
        pumpTurns();
        tap(key("easy-tool-survey"));
        tapDialog(c.tile);
        waitClosed();
        EXPECT_EQ(s.model().toolMode, c.mode) << c.tile;
    }
    // The labels dialog switches the point numbers off at once and saves on "ঠিক আছে".
    tap(key("easy-tool-survey"));
    auto* shownCount = qobject_cast<QLabel*>(waitDialog("easy-survey-tools-count"));
    ASSERT_NE(shownCount, nullptr);
    EXPECT_EQ(shownCount->text(), QStringLiteral("৪টি পয়েন্ট"));
    {
        // Every tile and the header carry an icon of their own: green, the bin red.
        const auto inkShare = [](const QLabel* label, QColor ink) {
            const QImage painted = label ? label->pixmap().toImage() : QImage();
            int hits = 0;
            for (int y = 0; y < painted.height(); ++y) {
                for (int x = 0; x < painted.width(); ++x) {
                    const QColor c = painted.pixelColor(x, y);
                    if (c.alpha() > 200 && std::abs(c.red() - ink.red()) +
                                                   std::abs(c.green() - ink.green()) +
                                                   std::abs(c.blue() - ink.blue()) <
                                               60) {
                        ++hits;
                    }
                }
            }
            return hits;
        };
        const QColor green(0x34, 0xD3, 0x99);
        EXPECT_GT(inkShare(qobject_cast<QLabel*>(waitDialog("easy-survey-tools-icon")), green), 20);
        std::vector<QImage> seen;
        for (const char* action :
             {"import", "view", "plot", "add", "align", "labels", "export", "clear"}) {
            auto* icon = qobject_cast<QLabel*>(
                waitDialog((std::string("easy-survey-tool-icon-") + action).c_str()));
            ASSERT_NE(icon, nullptr) << action;
            EXPECT_TRUE(icon->text().isEmpty()) << action;
            const bool bin = std::string(action) == "clear";
            EXPECT_GT(inkShare(icon, bin ? QColor(0xF8, 0x71, 0x71) : green), 20) << action;
            const QImage image = icon->pixmap().toImage();
            for (const QImage& other : seen) EXPECT_NE(image, other) << action;
            seen.push_back(image);
        }
    }
    tapDialog("easy-survey-tool-labels");
    tapDialog("easy-survey-labels-ids");
    EXPECT_FALSE(s.model().settings().showSurveyIds);
    tapDialog("easy-survey-labels-ok");
    waitClosed();
    const std::string settingsFile = appData() + "/measure_easy/settings.json";
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(settingsFile); }));
    std::stringstream text;
    text << std::ifstream(settingsFile).rdbuf();
    EXPECT_NE(text.str().find("\"showSurveyIds\":false"), std::string::npos) << text.str();
    // Clearing asks with the count; one undo brings every point back.
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-clear");
    EXPECT_EQ(dialogText("easy-confirm-text"),
              QStringLiteral("সব ৪টি সার্ভে পয়েন্ট মুছে ফেলবেন? (আনডু করা যাবে)"));
    tapDialog("easy-confirm-yes");
    waitClosed();
    EXPECT_TRUE(s.model().drawing().surveyPoints.empty());
    undo(s.model());
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
}

// The main menu's "সব মুছুন": an empty drawing is not asked about; otherwise one question, "বাতিল"
// keeps everything, "হ্যাঁ" empties the drawing with its survey frame and adds no undo step.
TEST_F(EasySurveyScreenTest, TheMainMenuClearAsksOnceAndEmptiesTheDrawingOutsideTheHistory) {
    EasyWorkspace& s = openWithPicker();
    const auto openClear = [&] {
        tap(key("tool-header-more"));
        tapDialog("easy-menu-clear");
    };
    openClear();
    pumpTurns();
    EXPECT_EQ(dialogKey("easy-confirm-text"), nullptr);
    waitClosed();

    importField();
    ASSERT_TRUE(s.model().drawing().surveyFrame.has_value());
    const int cursor = s.model().history.cursor();
    const int length = s.model().history.size();
    openClear();
    EXPECT_EQ(dialogText("easy-confirm-text"), QStringLiteral("সব প্লট ও পয়েন্ট মুছে দেবেন?"));
    tapDialog("easy-confirm-no");
    waitClosed();
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);

    openClear();
    tapDialog("easy-confirm-yes");
    waitClosed();
    EXPECT_TRUE(s.model().drawing().isEmpty());
    EXPECT_FALSE(s.model().drawing().surveyFrame.has_value());
    EXPECT_EQ(s.model().activeSurveyPoint, -1);
    EXPECT_EQ(s.model().history.cursor(), cursor);
    EXPECT_EQ(s.model().history.size(), length);
}

TEST_F(EasySurveyScreenTest, APointTypedByHandIsCheckedThenAddedWithUndo) {
    EasyWorkspace& s = openWithPicker();
    importField();
    auto field = [&](const char* name) { return qobject_cast<QLineEdit*>(waitDialog(name)); };
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-add");
    ASSERT_NE(field("easy-survey-add-name"), nullptr);
    // The next number, and the last point's coordinates as the file held them.
    EXPECT_EQ(field("easy-survey-add-name")->text(), QStringLiteral("5"));
    EXPECT_EQ(field("easy-survey-add-first")->text(), formatBengaliDigits(QStringLiteral("4000")));
    EXPECT_EQ(field("easy-survey-add-second")->text(), formatBengaliDigits(QStringLiteral("1000")));
    // A name already taken, then a coordinate that does not read, are refused.
    field("easy-survey-add-name")->setText(QStringLiteral("2"));
    tapDialog("easy-survey-add-place");
    EXPECT_EQ(dialogText("easy-survey-add-error"),
              QStringLiteral("“2” নামে পয়েন্ট আগেই আছে — অন্য নম্বর দিন"));
    field("easy-survey-add-name")->setText(QString());
    field("easy-survey-add-first")->setText(QStringLiteral("25x"));
    tapDialog("easy-survey-add-place");
    EXPECT_EQ(dialogText("easy-survey-add-error"),
              QStringLiteral("সঠিক সংখ্যা লিখুন (যেমন ২৫৩৪১২০.২৫)"));
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
    // Northing typed with Bengali digits and the danda: 10 m north and 20 m east of point 1.
    field("easy-survey-add-first")->setText(QStringLiteral("৫০১০।০"));
    field("easy-survey-add-second")->setText(QStringLiteral("1020"));
    tapDialog("easy-survey-add-place");
    waitClosed();
    ASSERT_EQ(s.model().drawing().surveyPoints.size(), 5u);
    const EasySurveyPoint& added = s.model().drawing().surveyPoints.back();
    EXPECT_EQ(added.id, "5");
    EXPECT_NEAR(added.x, 20 * 3.280839895, 1e-9);
    EXPECT_NEAR(added.y, 10 * 3.280839895, 1e-9);
    EXPECT_EQ(hint(), QStringLiteral("✓ পয়েন্ট 5 বসানো হয়েছে"));
    undo(s.model());
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
    // In feet from the first point the fields hold the last point's offsets.
    tap(key("easy-tool-survey"));
    tapDialog("easy-survey-tool-add");
    tapDialog("easy-survey-add-mode-feet");
    EXPECT_EQ(field("easy-survey-add-first")->text(),
              formatBengaliDigits(QString::fromStdString(
                  trimNumberText(s.model().drawing().surveyPoints.back().y, 2))));
    tapDialog("easy-survey-add-cancel");
    waitClosed();
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
}

TEST_F(EasySurveyScreenTest, DisabledActionsTakeNoTapsAndTheExportWritesTheFile) {
    EasyWorkspace& s = openWithPicker();
    // Without points only the import can run: a tap on "plot" leaves the sheet open.
    auto menu = surveyPointsMenu(s);
    tapDialog("easy-survey-tool-plot");
    EXPECT_NE(dialogKey("easy-survey-tools"), nullptr);
    nav->maybePop();
    waitClosed();
    EXPECT_EQ(s.model().toolMode, toolmode::kPan);
    importField();
    std::string savedName;
    std::string savedMime;
    std::string savedText;
    ReportSaver saver = [&](ReportBytes bytes, std::string name, std::string mime) {
        savedName = name;
        savedMime = mime;
        savedText.assign(bytes.begin(), bytes.end());
        return framework::readyFuture(name);
    };
    auto done = runSurveyAction(s, "export", saver);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(savedName, "field-points.csv");
    EXPECT_EQ(savedMime, "text/csv");
    EXPECT_EQ(savedText.substr(0, savedText.find("\r\n")),
              "\xEF\xBB\xBFPoint,Northing,Easting,Elevation,Code");
    EXPECT_NE(savedText.find("\r\n2,5000.0000,4000.0000,11.000,POST\r\n"), std::string::npos);
    // Without points: the hint and no file.
    s.model().drawing().surveyPoints.clear();
    savedName.clear();
    runSurveyAction(s, "export", saver);
    EXPECT_TRUE(savedName.empty());
    EXPECT_EQ(hint(), QStringLiteral("কোনো সার্ভে পয়েন্ট নেই!"));
}

TEST_F(EasySurveyScreenTest, TheBinClearsTheDrawingButKeepsThePointsAndUndoBringsItBack) {
    EasyWorkspace& s = openWithPicker();
    importField();
    drawSquare();
    tap(key("easy-bottom-edit"));
    ASSERT_NE(key("easy-view-clear"), nullptr);
    EXPECT_TRUE(key("easy-view-clear")->isVisible());
    tap(key("easy-view-clear"));
    EXPECT_EQ(dialogText("easy-confirm-text"),
              QStringLiteral("সব প্লট, লাইন ও টেক্সট মুছে ফেলতে চান? এই কাজটি পূর্বাবস্থায় ফেরানো যাবে "
                             "(Undo)।"));
    // The view tools folded before the question.
    EXPECT_FALSE(key("easy-view-clear")->isVisible());
    tapDialog("easy-confirm-yes");
    waitClosed();
    EXPECT_TRUE(s.model().drawing().plots.empty());
    EXPECT_EQ(s.model().drawing().surveyPoints.size(), 4u);
    EXPECT_TRUE(s.model().drawing().surveyFrame.has_value());
    undo(s.model());
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
}

// Each help row opens with its bullet and two blanks, as it is laid out, not squeezed to one.
TEST_F(EasySurveyScreenTest, TheHelpRowsKeepTheTwoBlanksAfterTheirBullet) {
    openWithPicker();
    drawSquare();
    pumpTurns();
    tap(key("easy-header-help"));
    ASSERT_NE(waitDialog("easy-help"), nullptr);
    auto laidOut = [&](const char* name) {
        auto* label = qobject_cast<QLabel*>(dialogKey(name));
        if (!label) return QStringLiteral("<missing>");
        QTextDocument shown;
        shown.setHtml(label->text());
        return shown.toPlainText();
    };
    EXPECT_EQ(laidOut("easy-help-row-0-0"),
              QStringLiteral("•  আঁকুন: ক্যানভাসে টাচ করে বা ড্র্যাগ করে পয়েন্ট বসান।"));
    EXPECT_EQ(laidOut("easy-help-row-1-0"),
              QStringLiteral("•  মেনু থেকে \"ভাগ বন্টন\" নির্বাচন করে যেকোনো প্লটে টাচ করুন।"));
    tapDialog("easy-help-ok");
    waitClosed();
}

TEST_F(EasySurveyScreenTest, TheHelpAndTheColourChoice) {
    EasyWorkspace& s = openWithPicker();
    drawSquare();
    pumpTurns();
    tap(key("easy-header-help"));
    ASSERT_NE(waitDialog("easy-help"), nullptr);
    EXPECT_NE(dialogKey("easy-help-row-0-4"), nullptr);
    EXPECT_NE(dialogKey("easy-help-row-1-1"), nullptr);
    EXPECT_EQ(dialogKey("easy-help-row-1-2"), nullptr);
    tapDialog("easy-help-ok");
    waitClosed();

    s.model().settings().lineColor = "#dc2626";
    s.model().settings().textColor = "#dc2626";
    runMainMenuEntry(s, "prefs");
    ASSERT_NE(waitDialog("easy-colour-prefs"), nullptr);
    EXPECT_EQ(dialogKey("easy-colour-builtin-0-delete"), nullptr);
    tapDialog("easy-colour-builtin-1");
    EXPECT_EQ(s.model().settings().lineColor, "#3b82f6");
    EXPECT_EQ(s.model().settings().textColor, "#3b82f6");
    auto* name = qobject_cast<QLineEdit*>(waitDialog("easy-colour-preset-name"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("  নীল "));
    tapDialog("easy-colour-preset-save");
    ASSERT_EQ(s.model().project.userPresets.size(), 1u);
    EXPECT_EQ(s.model().project.userPresets[0].name, "নীল");
    EXPECT_TRUE(name->text().isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-colour-user-0-delete") != nullptr; }));
    tapDialog("easy-colour-user-0-delete");
    EXPECT_TRUE(s.model().project.userPresets.empty());
    EXPECT_EQ(s.model().settings().lineColor, "#3b82f6");
    tapDialog("easy-colour-prefs-close");
    waitClosed();
}

// A preset row: the dot, 8 of space, the name taking the free width, and for the user's own
// preset the bin 4 to the name's right.
TEST_F(EasySurveyScreenTest, APresetRowsBinStandsFourToTheRightOfItsName) {
    EasyWorkspace& s = openWithPicker();
    drawSquare();
    pumpTurns();
    StylePreset own;
    own.name = "নীল";
    own.strokeColor = "#2563eb";
    own.labelColor = "#2563eb";
    s.model().project.userPresets.push_back(own);
    runMainMenuEntry(s, "prefs");
    ASSERT_NE(waitDialog("easy-colour-prefs"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return dialogKey("easy-colour-user-0-delete") != nullptr; }));
    pumpTurns(5);
    QWidget* row = dialogKey("easy-colour-user-0");
    const auto labelIn = [](QWidget* row, const QString& text) -> QWidget* {
        if (!row) return nullptr;
        for (QLabel* label : row->findChildren<QLabel*>()) {
            if (label->text() == text) return label;
        }
        return nullptr;
    };
    QWidget* name = labelIn(row, QStringLiteral("নীল"));
    QWidget* bin = dialogKey("easy-colour-user-0-delete");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(bin, nullptr);
    EXPECT_EQ(bin->geometry().left() - name->geometry().right() - 1, 4);
    EXPECT_EQ(row->width() - bin->geometry().right() - 1, 8);
    // A built-in row has no bin: its name runs to 8 from the row's right edge.
    QWidget* builtIn = dialogKey("easy-colour-builtin-0");
    QWidget* builtInName = labelIn(builtIn, QStringLiteral("হাল কালার প্রিসেট"));
    ASSERT_NE(builtIn, nullptr);
    ASSERT_NE(builtInName, nullptr);
    EXPECT_EQ(builtIn->width() - builtInName->geometry().right() - 1, 8);
    EXPECT_EQ(builtInName->geometry().left(), 8 + 14 + 8);
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty()) {
        dialogKey("easy-colour-prefs")->window()->grab().save(dir + "/colour-prefs.png");
    }
    tapDialog("easy-colour-prefs-close");
    waitClosed();
}

TEST_F(EasySurveyScreenTest, ASavedProjectOpensFromTheStartCard) {
    // The project folder lists one easy project; reading it gives a ZIP with one plot.
    EasyProject project;
    EasyPlot plot;
    plot.name = "প্লট ১";
    plot.points = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    project.drawing.plots.push_back(plot);
    const std::string json = easyProjectToJson(project, std::string("Mouza")).dump();
    const std::vector<std::uint8_t> zip = packQmeZip("Mouza", json);
    native.reply("quillmark/native_files", "listProjectDocuments",
                 EncodableValue(EncodableList{EncodableValue(EncodableMap{
                     {EncodableValue("uri"), EncodableValue("content://projects/1")},
                     {EncodableValue("name"), EncodableValue("PrimerEasy-Mouza.zip")}})}));
    native.reply("quillmark/file_chooser", "readFile",
                 EncodableValue(
                     EncodableMap{{EncodableValue("name"), EncodableValue("PrimerEasy-Mouza.zip")},
                                  {EncodableValue("bytes"), EncodableValue(zip)}}));
    EasyWorkspace& s = openWithPicker();
    ASSERT_NE(key("easy-saved-projects"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return key("saved-project-PrimerEasy-Mouza.zip") != nullptr; }));
    tap(key("saved-project-PrimerEasy-Mouza.zip"));
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.size() == 1; }));
    EXPECT_EQ(s.model().drawing().plots[0].name, "প্লট ১");
    EXPECT_TRUE(pumpUntil([&] { return hint().startsWith(QStringLiteral("✓")); }));
    EXPECT_EQ(s.model().project.deviceUri, std::optional<std::string>("content://projects/1"));
}

TEST_F(EasySurveyScreenTest, AnUnreadableSavedProjectGivesAHint) {
    native.reply("quillmark/native_files", "listProjectDocuments",
                 EncodableValue(EncodableList{EncodableValue(EncodableMap{
                     {EncodableValue("uri"), EncodableValue("content://projects/2")},
                     {EncodableValue("name"), EncodableValue("PrimerEasy-Gone.zip")}})}));
    native.fail("quillmark/file_chooser", "readFile", "NOT_FOUND", "File not found");
    EasyWorkspace& s = openWithPicker();
    ASSERT_TRUE(pumpUntil([&] { return key("saved-project-PrimerEasy-Gone.zip") != nullptr; }));
    tap(key("saved-project-PrimerEasy-Gone.zip"));
    ASSERT_TRUE(pumpUntil([&] { return !hint().isEmpty(); }));
    EXPECT_EQ(hint(), QString::fromUtf8(kEasyProjectUnreadable));
    EXPECT_FALSE(s.model().hasContent());
}

// A project file handed to the screen by its reference is read through the file chooser and
// imported, its reference kept as the project's place; a file that cannot be read only hints.
TEST_F(EasySurveyScreenTest, AHandedProjectFileIsReadByItsReferenceAndImported) {
    EasyProject project;
    EasyPlot plot;
    plot.name = "প্লট ২";
    plot.points = {{0, 0}, {80, 0}, {80, 80}};
    project.drawing.plots.push_back(plot);
    const std::vector<std::uint8_t> zip =
        packQmeZip("Char", easyProjectToJson(project, std::string("Char")).dump());
    native.reply("quillmark/native_files", "listProjectDocuments", EncodableValue(EncodableList{}));
    native.reply("quillmark/file_chooser", "readFile",
                 EncodableValue(
                     EncodableMap{{EncodableValue("name"), EncodableValue("PrimerEasy-Char.zip")},
                                  {EncodableValue("bytes"), EncodableValue(zip)}}));
    EasyWorkspace& s = openWithPicker();
    SavedProjectItem handed;
    handed.identifier = QStringLiteral("content://projects/7");
    handed.name = QStringLiteral("PrimerEasy-Char.zip");
    openHandedProjectFile(s, handed).catchError([](std::exception_ptr) {});
    ASSERT_TRUE(pumpUntil([&] { return s.model().drawing().plots.size() == 1; }));
    EXPECT_EQ(s.model().drawing().plots[0].name, "প্লট ২");
    EXPECT_TRUE(pumpUntil([&] { return hint().startsWith(QStringLiteral("✓")); }));
    EXPECT_EQ(s.model().project.deviceUri, std::optional<std::string>("content://projects/7"));
    bool readByReference = false;
    for (const auto& call : native.calls) {
        if (call.channel != "quillmark/file_chooser" || call.method != "readFile") continue;
        const auto* arguments = call.arguments.getIf<EncodableMap>();
        if (!arguments) continue;
        for (const auto& [k, v] : *arguments) {
            if (v == EncodableValue("content://projects/7")) readByReference = true;
        }
    }
    EXPECT_TRUE(readByReference);

    native.fail("quillmark/file_chooser", "readFile", "NOT_FOUND", "File not found");
    s.model().showHint(QString());
    SavedProjectItem gone;
    gone.identifier = QStringLiteral("content://projects/8");
    gone.name = QStringLiteral("PrimerEasy-Gone.zip");
    openHandedProjectFile(s, gone).catchError([](std::exception_ptr) {});
    ASSERT_TRUE(pumpUntil([&] { return hint() == QString::fromUtf8(kEasyProjectUnreadable); }));
    EXPECT_EQ(s.model().drawing().plots.size(), 1u);
}

// The saved-projects list takes its share of the screen as it is now: a window made taller or
// shorter after the card was first built gives the list its new height.
TEST_F(EasySurveyScreenTest, TheSavedProjectsListFollowsTheScreenHeight) {
    native.reply("quillmark/native_files", "listProjectDocuments", EncodableValue(EncodableList{}));
    openWithPicker();
    auto panelNow = [&] { return qobject_cast<StartPanel*>(key("easy-saved-projects")); };
    ASSERT_NE(panelNow(), nullptr);
    EXPECT_EQ(panelNow()->config().listHeight,
              std::optional<int>(easySavedProjectsListHeight(height)));
    for (const int tall : {1000, 500, 300}) {
        screen->resize(width, tall);
        pumpTurns();
        ASSERT_NE(panelNow(), nullptr);
        EXPECT_EQ(panelNow()->config().listHeight,
                  std::optional<int>(easySavedProjectsListHeight(tall)))
            << "screen " << tall << " high";
        auto* list = key("saved-projects-scroll");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->height(), easySavedProjectsListHeight(tall))
            << "screen " << tall << " high";
    }
}

TEST_F(EasySurveyScreenTest, AnEmptyProjectFolderSaysSoUnderItsTitle) {
    native.reply("quillmark/native_files", "listProjectDocuments", EncodableValue(EncodableList{}));
    openWithPicker();
    auto* panel = qobject_cast<StartPanel*>(key("easy-saved-projects"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->config().title, QStringLiteral("সংরক্ষিত প্রজেক্ট"));
    EXPECT_EQ(panel->config().listHeight, std::optional<int>(easySavedProjectsListHeight(height)));
    const QString empty = QString::fromUtf8(kEasySavedProjectsEmpty);
    EXPECT_TRUE(pumpUntil([&] {
        for (auto* text : panel->findChildren<KitText*>()) {
            if (text->text() == empty && text->isVisible()) return true;
        }
        return false;
    }));
    // Only the workspace's own project files are asked for.
    bool asked = false;
    for (const auto& call : native.calls) {
        if (call.method != "listProjectDocuments") continue;
        const auto* arguments = call.arguments.getIf<EncodableMap>();
        ASSERT_NE(arguments, nullptr);
        const auto prefix = arguments->find(EncodableValue("prefix"));
        ASSERT_NE(prefix, arguments->end());
        EXPECT_EQ(prefix->second, EncodableValue("PrimerEasy-"));
        asked = true;
    }
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace quillmark::easy
