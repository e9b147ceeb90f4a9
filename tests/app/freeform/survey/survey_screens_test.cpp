// The survey dialogs, the auto-plot page and the boundary preview driven offscreen by their
// keys, and "survey.openPreview" run through a real workspace up to an installed project or
// reference points.

#include <gtest/gtest.h>

#include <functional>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_boundary_preview.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/survey/survey_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/settings_section.h"
#include "survey_points/auto_plot_preview.h"
#include "tests/app/shell/kits/kit_fixture.h"

namespace quillmark::freeform::survey {
namespace {

using quillmark::testing::KitFixture;
using quillmark::testing::pumpUntil;

// Decodes a UTF-8 literal, so Bengali text and digits in the expectations compare correctly with
// the QString values that widgets return. Widget keys holding Bengali letters need it too.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

// Copies each char into a byte, giving the raw file content that travels next to the parsed points
// in a SurveyImportFile.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Four corners of a 10 by 10 square, listed in walking order, so file order already gives an
// outline that does not cross itself. The tests address them by index, 0 to 3, which is one less
// than the number in the P column. Point 2 has an empty height on purpose, so a missing Z has to
// parse as well.
const std::string kSquareText =
    "P,N,E,Z,Code\n1,5000,3000,10,BND\n2,5000,3010,,BND\n"
    "3,5010,3010,11,BND\n4,5010,3000,12,BND\n";

// Carries the parsed file and the bytes it came from, because swapping north and east in the
// preview reads the bytes again.
SurveyImportFile squareImport() {
    return SurveyImportFile{parseSurveyPointFile(kSquareText), "site.csv", bytesOf(kSquareText)};
}

// Gives each test its own workspace over an empty in-memory store, so points, projects and toasts
// left by one test cannot reach the next. The helpers find widgets by key: waitFor and click run
// the event loop until something opens, while key looks just once.
class SurveyScreensTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto groups = freeformCommandGroups();
        // The survey commands must be in the groups before the workspace is built from them; the
        // tests that run kSurveyOpenPreviewCommand depend on this.
        installSurveyCommands(groups);
        FreeformWorkspaceOptions options;
        options.idSeed = 3;
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
    }
    void TearDown() override {
        // The dialogs and previews were handed a reference to the workspace, so the base fixture's
        // teardown runs first and the workspace is disposed after it.
        KitFixture::TearDown();
        workspace->dispose();
        workspace.reset();
    }
    // Polls the whole window until a widget with this key exists and is visible. The result is
    // what the last poll found: null if no such widget turned up, while one that exists but stayed
    // hidden is still returned. The key is read as Latin-1, so a key with Bengali letters has to
    // go through key() and u().
    template <class W = QWidget>
    W* waitFor(const char* key) {
        W* found = nullptr;
        pumpUntil([&] {
            found = framework::findByKey<W>(window.get(), QString::fromLatin1(key));
            return found != nullptr && found->isVisible();
        });
        return found;
    }
    // Looks once below root, without running the event loop, and gives null when nothing matches.
    // This makes it the one to use for checking that a widget is absent, but only after waitFor
    // has shown that the screen is up.
    template <class W = QWidget>
    W* key(QWidget* root, const QString& name) {
        return framework::findByKey<W>(root, name);
    }
    // Waits for the button, keeps the event loop running for 350 ms more and then presses it. A
    // failed ASSERT_NE returns from this helper only, not from the calling test, which goes on to
    // its next line.
    void click(const char* name) {
        auto* button = waitFor<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::qWait(350);
        button->click();
    }
    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST(SurveyImportName, TheFileNameLosesOnlyThePartFromItsLastDot) {
    // Nothing is trimmed here and a dot in first place counts like any other, so ".csv" becomes
    // empty and " plot .pts" keeps both its spaces. The preview's name field follows a different
    // rule, checked in ThePreviewNameFieldStartsFromTheFileName.
    const std::pair<const char*, const char*> cases[] = {{"mouza.12.csv", "mouza.12"},
                                                         {"points", "points"},
                                                         {"জমি ১.txt", "জমি ১"},
                                                         {".csv", ""},
                                                         {" plot .pts", " plot "},
                                                         {"", ""}};
    for (const auto& [file, title] : cases)
        EXPECT_EQ(surveyNameFromFileName(file), title) << file;
}

TEST_F(SurveyScreensTest, TheAutoPlotQuestion) {
    // The dialog answers through a future, so the test holds on to it, presses a button and pumps
    // events until the future completes.
    auto answer = askAutoPlotMode(anchor, *workspace, true, 12);
    ASSERT_NE(waitFor("autoplot-ask"), nullptr);
    EXPECT_TRUE(
        waitFor<QLabel>("autoplot-message")->text().contains(autoPlotQuestionText(true, 12)));
    // The count is written in Bengali digits: 12 becomes ১২.
    EXPECT_TRUE(autoPlotQuestionText(true, 12).startsWith(u("১২টি পয়েন্ট পাওয়া গেছে।")));
    EXPECT_EQ(waitFor<QPushButton>("autoplot-manual")->text(), u("নিজে প্লট তৈরি"));
    click("autoplot-auto");
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    EXPECT_EQ(answer.value(), std::optional<std::string>("auto"));
}

TEST_F(SurveyScreensTest, TheAutoPlotQuestionWithoutCandidates) {
    auto manualOnly = askAutoPlotMode(anchor, *workspace, false, 3);
    ASSERT_NE(waitFor("autoplot-manual"), nullptr);
    // The manual button is already showing at this point, so a missing automatic button means it
    // was left out and not merely late.
    EXPECT_EQ(key(window.get(), "autoplot-auto"), nullptr);
    EXPECT_TRUE(autoPlotQuestionText(false, 3).contains(u("নিজে থেকে প্লট মেলানো যায়নি")));
    click("autoplot-manual");
    ASSERT_TRUE(pumpUntil([&] { return manualOnly.isCompleted(); }));
    EXPECT_EQ(manualOnly.value(), std::optional<std::string>("manual"));
}

TEST_F(SurveyScreensTest, TheWrongFileDialog) {
    auto retry = showWrongSurveyFileDialog(anchor, *workspace, "letter.txt");
    ASSERT_NE(waitFor("survey-wrong-file-dialog"), nullptr);
    // The name is read from the property and not from text(), so the check does not depend on how
    // much of a long name the label displays.
    EXPECT_EQ(waitFor<QLabel>("survey-wrong-name")->property("fullText").toString(), "letter.txt");
    EXPECT_TRUE(
        waitFor<QLabel>("survey-wrong-hint")->text().endsWith("1, 5000.000, 3000.000, 10.5, BND"));
    EXPECT_EQ(waitFor<QPushButton>("survey-wrong-retry")->text(), u("অন্য ফাইল বাছুন"));
    click("survey-wrong-retry");
    ASSERT_TRUE(pumpUntil([&] { return retry.isCompleted(); }));
    // True asks for another file; the close button, tested further down, gives false.
    EXPECT_TRUE(retry.value());
}

// The answer that goes on is painted filled and the other one outlined, in both questions: the
// fill is dark under the label's white, the outline's inside stays as light as the card.
TEST_F(SurveyScreensTest, TheMainAnswerIsFilledAndTheOtherOutlined) {
    // Both questions are brought to the same future type so that one loop can drive them. The
    // auto-plot answer is mapped to a plain true, since here it matters only that the question was
    // answered.
    struct Case {
        const char* name;
        std::function<framework::Future<bool>()> open;
        const char* filled;
        const char* outlined;
    };
    const Case cases[] = {
        {"auto plot",
         [this] {
             return askAutoPlotMode(anchor, *workspace, true, 5).then([](const auto&) {
                 return true;
             });
         },
         "autoplot-auto", "autoplot-manual"},
        {"wrong file",
         [this] { return showWrongSurveyFileDialog(anchor, *workspace, "letter.txt"); },
         "survey-wrong-retry", "survey-wrong-close"},
    };
    // Samples the drawn button 10 pixels from its left edge at half height. The point has to fall
    // on the background: on the border or the label text, the lightness would say nothing about
    // the fill.
    const auto insideAt = [](QWidget* button) {
        const QImage image = button->grab().toImage();
        return image.pixelColor(10, image.height() / 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answered = c.open();
        auto* filled = waitFor<QPushButton>(c.filled);
        auto* outlined = waitFor<QPushButton>(c.outlined);
        ASSERT_NE(filled, nullptr);
        ASSERT_NE(outlined, nullptr);
        QTest::qWait(350);
        // Lightness runs from 0 to 255, and the wide gap between 160 and 230 tells filled from
        // outlined without fixing exact theme colours.
        EXPECT_LT(insideAt(filled).lightness(), 160) << insideAt(filled).name().toStdString();
        EXPECT_GT(insideAt(outlined).lightness(), 230) << insideAt(outlined).name().toStdString();
        outlined->click();
        ASSERT_TRUE(pumpUntil([&] { return answered.isCompleted(); }));
        // Lets the answered dialog disappear before the next case opens its own. The result is
        // ignored, so a slow removal does not fail the test.
        pumpUntil([&] { return framework::findByKey<QWidget>(window.get(), c.outlined) == nullptr; });
    }
}

TEST_F(SurveyScreensTest, TheWrongFileDialogWithoutAName) {
    // With an empty file name the dialog still opens but leaves the name label out altogether.
    auto closed = showWrongSurveyFileDialog(anchor, *workspace, "");
    ASSERT_NE(waitFor("survey-wrong-file-dialog"), nullptr);
    EXPECT_EQ(key(window.get(), "survey-wrong-name"), nullptr);
    click("survey-wrong-close");
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_FALSE(closed.value());
}

TEST_F(SurveyScreensTest, TheBoundaryPreviewActions) {
    // The callback only collects results and does not close the screen, so one preview can deliver
    // two here: first the reference points, then the boundary.
    std::vector<SurveyPreviewResult> results;
    auto* screen =
        place(new SurveyBoundaryPreview(*workspace, squareImport(), true,
                                        [&](SurveyPreviewResult r) { results.push_back(r); }),
              QRect(0, 0, 560, 900));
    EXPECT_EQ(key<QLineEdit>(screen, "survey-name")->text(), "site");
    // The third constructor argument, true, starts the preview in manual order. No point is picked
    // yet, hence the too-few-points problem and the disabled create button.
    EXPECT_EQ(screen->mode(), SurveyOrderMode::manual);
    EXPECT_EQ(screen->problem(), kTooFewPointsProblem);
    EXPECT_FALSE(key<QPushButton>(screen, "survey-create-boundary")->isEnabled());

    // Manual picks follow the taps; a second tap takes a point out again.
    for (int i : {0, 2, 1, 1, 3}) screen->tapPoint(i);
    // The taps were 0, 2, 1, 1, 3. The second tap on 1 removes it, and 3 is then appended after 2.
    EXPECT_EQ(screen->picks(), (IndexList{0, 2, 3}));
    screen->tapPoint(1);
    // A point tapped again goes to the end, not back to its earlier place. The outline 0, 2, 3, 1
    // uses both diagonals of the square, 0 to 2 and 3 to 1, so it crosses itself.
    EXPECT_EQ(screen->order(), (IndexList{0, 2, 3, 1}));
    EXPECT_EQ(screen->problem(), kCrossingProblem);
    key<QPushButton>(screen, "survey-manual-undo")->click();
    EXPECT_EQ(screen->picks(), (IndexList{0, 2, 3}));

    // Leaving manual keeps the picks until manual is chosen again.
    key<QPushButton>(screen, "survey-order-file")->click();
    screen->tapPoint(3);
    // Outside manual order a tap switches a point in or out of the included set, so tapping 3
    // leaves 0, 1 and 2. The next check shows that this set survives a change to another automatic
    // order.
    EXPECT_EQ(screen->included(), (std::set<int>{0, 1, 2}));
    key<QPushButton>(screen, "survey-order-around")->click();
    EXPECT_EQ(screen->included(), (std::set<int>{0, 1, 2}));
    key<QPushButton>(screen, "survey-order-manual")->click();
    // Choosing manual again starts with no picks; the earlier 0, 2, 3 are not restored.
    EXPECT_TRUE(screen->picks().empty());
    key<QPushButton>(screen, "survey-order-hull")->click();
    screen->tapPoint(3);
    // Point 3 was still excluded, so this tap brought it back and all four corners are on the
    // hull.
    EXPECT_EQ(screen->order().size(), 4u);
    EXPECT_EQ(screen->problem(), "");

    // Swapping north and east re-reads the bytes; the same point count keeps the exclusions.
    screen->tapPoint(2);
    auto* swap = key<kit::ToggleSwitch>(screen, "survey-swap-ne");
    ASSERT_NE(swap, nullptr) << "a switch, not a check box";
    EXPECT_FALSE(swap->isOn());
    swap->click();
    EXPECT_TRUE(swap->isOn());
    EXPECT_EQ(screen->file().layout, SurveyLayout::penzd);
    // Point 2 was left out just before the swap and is still out after the file was read again.
    EXPECT_EQ(screen->included(), (std::set<int>{0, 1, 3}));
    EXPECT_EQ(key<SurveyPointTable>(screen, "survey-point-table")->columnTitles()[2],
              u("E (ইস্টিং)"));
    // This key ends in the segment's Bengali label, so the lookup changes if that label is
    // reworded.
    key<QAbstractButton>(screen, u("survey-seg-ফুট"))->click();
    EXPECT_EQ(screen->file().unit, SurveyUnit::foot);
    // With the columns swapped, point 2 has north 3010 and the lowest north is 3000. The expected
    // 10 is that difference, unscaled now that the file is read in feet.
    EXPECT_DOUBLE_EQ(screen->file().points[1].y, 10);

    // Only the points: the file's points as reference points.
    key<QPushButton>(screen, "survey-refs-only")->click();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].kind, SurveyPreviewResult::Kind::referencePoints);
    // Point 2 is still excluded from the boundary here, yet all four points come back: exclusions
    // do not apply to reference points.
    EXPECT_EQ(results[0].referencePoints.size(), 4u);

    // Takes point 2 back in before the boundary is created.
    screen->tapPoint(2);
    key<QLineEdit>(screen, "survey-name")->setText("  উত্তর প্লট  ");
    auto* keep = key<SwitchRow>(screen, "survey-keep-refs");
    // The row has to exist, be drawn as a check box and start switched on; otherwise the click
    // below would not be testing switching it off.
    ASSERT_TRUE(keep && keep->usesCheckbox() && keep->value());
    QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(keep->value());
    key<QPushButton>(screen, "survey-create-boundary")->click();
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[1].import && results[1].import->document);
    // The spaces typed around the name are trimmed from the title.
    EXPECT_EQ(results[1].import->title, "উত্তর প্লট");
    // Kept reference points would be stored in the document under "surveyPoints", so with the box
    // cleared the key must be absent.
    EXPECT_FALSE(results[1].import->document->unknownKeys.contains("surveyPoints"));
}

TEST_F(SurveyScreensTest, ThePreviewNameFieldStartsFromTheFileName) {
    // A leading dot is part of the name, not an extension; spaces around the name go.
    const std::pair<const char*, const char*> cases[] = {{"mouza.12.csv", "mouza.12"},
                                                         {" plot .pts", "plot"},
                                                         {".csv", ".csv"},
                                                         {"  points  ", "points"},
                                                         {"জমি ১.txt", "জমি ১"}};
    for (const auto& [fileName, field] : cases) {
        SurveyImportFile source = squareImport();
        // Only the name changes from case to case; the points and bytes stay those of the square.
        source.name = fileName;
        auto* screen =
            place(new SurveyBoundaryPreview(*workspace, source, false, {}), QRect(0, 0, 560, 900));
        EXPECT_EQ(key<QLineEdit>(screen, "survey-name")->text(), u(field)) << fileName;
        // Deleting a QWidget also detaches it from its parent, so previews do not pile up in the
        // window over the loop.
        delete screen;
    }
}

TEST_F(SurveyScreensTest, ThePreviewSheetIsBuiltFromThePanels) {
    auto* screen = place(new SurveyBoundaryPreview(*workspace, squareImport(), false, {}),
                         QRect(0, 0, 560, 900));
    // Lets pending events run so the sheet is laid out before labels and canvas positions are
    // read.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(key<QLabel>(screen, "survey-fact-count")->text(), u("৪টি পয়েন্ট"));
    EXPECT_EQ(key<QLabel>(screen, "survey-summary-name")->text(), "site.csv");
    EXPECT_EQ(key<SurveySegmentedChoice>(screen, "survey-unit")->selected(), 0);
    // A 10 m square: 1076.4 square feet.
    EXPECT_EQ(key<QLabel>(screen, "survey-stat-area-value")->text(), u("২.৪৭১"));
    EXPECT_EQ(key<QLabel>(screen, "survey-stat-corners-value")->text(), u("৪"));
    EXPECT_EQ(key<NoticeBanner>(screen, "survey-order-tip")->text(),
              u("কোনো পয়েন্ট সীমানায় না চাইলে সেটিতে ট্যাপ করে বাদ দিন।"));
    EXPECT_EQ(key<NoticeBanner>(screen, "survey-newtab-note")->text(), u(kNewTabNote));

    // A tap on the canvas leaves a point out; a second tap takes it back.
    auto* canvas = key<SurveyPreviewCanvas>(screen, "survey-preview-canvas");
    auto* table = key<SurveyPointTable>(screen, "survey-point-table");
    // Read once and reused for all the taps below, which relies on the points staying where they
    // are when one is left out or the order changes.
    const auto positions = canvas->positions();
    ASSERT_EQ(positions.size(), 4u);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, positions[1].toPoint());
    EXPECT_EQ(screen->included(), (std::set<int>{0, 2, 3}));
    // One tap has to reach the included set, the painted order, the corner count and the table
    // row, so each of them is checked.
    EXPECT_EQ(canvas->painter().order, (IndexList{0, 2, 3}));
    EXPECT_EQ(key<QLabel>(screen, "survey-stat-corners-value")->text(), u("৩"));
    EXPECT_FALSE(table->row(1)->property("takesPart").toBool());
    QTest::mouseClick(canvas, Qt::LeftButton, {}, positions[1].toPoint());
    EXPECT_EQ(screen->included(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(table->row(1)->property("takesPart").toBool());

    // Manual order follows the taps on the canvas.
    key<QPushButton>(screen, "survey-order-manual")->click();
    for (int i : {2, 0, 3}) QTest::mouseClick(canvas, Qt::LeftButton, {}, positions[i].toPoint());
    EXPECT_EQ(screen->picks(), (IndexList{2, 0, 3}));
    EXPECT_EQ(canvas->painter().order, (IndexList{2, 0, 3}));
    EXPECT_TRUE(canvas->painter().manualOrder);
    // In manual order the first cell shows a point's place in the order, not its number: row 2 was
    // tapped first and row 3 third.
    EXPECT_EQ(table->row(2)->cell(0)->text(), u("১"));
    EXPECT_EQ(table->row(3)->cell(0)->text(), u("৩"));
    EXPECT_EQ(key<NoticeBanner>(screen, "survey-order-tip")->text(),
              u("পয়েন্টে ট্যাপ করে জমির চারপাশ ঘুরে ক্রমে বাছুন। আবার ট্যাপ করলে বাদ যাবে।"));
    // Side 0 joins the first two picks, indexes 2 and 0, which are points 3 and 1 in the file.
    // Only the first four characters are compared, so the rest of the label is left open.
    EXPECT_EQ(key<QLabel>(screen, "survey-side-0")->text().left(4), u("3→1 "));
}

TEST_F(SurveyScreensTest, ManyPointsAndLatitudeFiles) {
    std::string text = "P,N,E\n";
    // Builds a grid with 17 points to a column, so no two of the 301 share a position. The count
    // is one more than the 300 rows the table shows, which leaves exactly one for the "more
    // points" line.
    for (int i = 0; i < 301; ++i)
        text += std::to_string(i + 1) + "," + std::to_string(5000 + i % 17) + "," +
                std::to_string(3000 + i / 17) + "\n";
    SurveyImportFile many{parseSurveyPointFile(text), "", std::nullopt};
    auto* screen =
        place(new SurveyBoundaryPreview(*workspace, many, false, {}), QRect(0, 0, 560, 900));
    EXPECT_EQ(key<SurveyPointTable>(screen, "survey-point-table")->rowCount(), 300);
    EXPECT_EQ(key<QLabel>(screen, "survey-more-points")->text(),
              u("আরও ১টি পয়েন্ট (প্রিভিউতে দেখানো হয়েছে)"));
    // An import without a file name leaves the name field empty.
    EXPECT_EQ(key<QLineEdit>(screen, "survey-name")->text(), "");

    // Small decimal-degree values with no header must be recognised as latitude and longitude.
    SurveyImportFile rtk{
        parseSurveyPointFile("P1,23.7801,90.4012\nP2,23.7802,90.4013\nP3,23.7800,90.4015\n"),
        "gps.txt", std::nullopt};
    auto* gps = place(new SurveyBoundaryPreview(*workspace, rtk, true, {}), QRect(0, 0, 560, 900));
    // isVisibleTo asks whether the widget would show if the preview itself were shown, so the
    // check does not depend on the state of the window. For latitude files the swap switch gives
    // way to a note.
    EXPECT_FALSE(key(gps, "survey-swap-ne")->isVisibleTo(gps));
    EXPECT_TRUE(key(gps, "survey-latlon-note")->isVisibleTo(gps));
    EXPECT_EQ(key<SurveyPointTable>(gps, "survey-point-table")->columnTitles()[2], u("অক্ষাংশ"));
}

TEST_F(SurveyScreensTest, OpenPreviewRunsTheAutoPlotFlowIntoANewProject) {
    // The command's future stays open across both screens and is expected to complete once the
    // plot has been accepted.
    auto done = workspace->runCommand(kSurveyOpenPreviewCommand, anchor, squareImport());
    click("autoplot-auto");
    ASSERT_NE(waitFor("autoplot-preview"), nullptr);
    click("autoplot-accept");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(workspace->document().points.size(), 4u);
    // The project takes its title from "site.csv" without the extension.
    EXPECT_EQ(workspace->activeProjectTitle(), "site");
    // On the automatic path the file's points are kept as reference points next to the four
    // corners of the plot.
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 4u);
    EXPECT_TRUE(SurveyFrame::fromDocument(workspace->document()).has_value());
}

TEST_F(SurveyScreensTest, OpenPreviewByHandEndsInReferencePoints) {
    workspace->setPhase(FreeformWorkflow::result);
    // A bare read file is accepted too.
    auto done = workspace->runCommand(kSurveyOpenPreviewCommand, anchor, squareImport().file);
    click("autoplot-manual");
    ASSERT_NE(waitFor("survey-preview-sheet"), nullptr);
    click("survey-refs-only");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 4u);
    // Only reference points were added; no boundary corners were drawn in the document.
    EXPECT_TRUE(workspace->document().points.empty());
    // Guards the back() call below, which needs at least one toast.
    ASSERT_FALSE(workspace->toasts().empty());
    EXPECT_EQ(workspace->toasts().back().text, std::string("৪") + kReferencePointsAddedSuffix);
}

TEST_F(SurveyScreensTest, TwoPointsGoStraightToTheFileOrderPreview) {
    const std::string two = "P,N,E\n1,5000,3000\n2,5010,3000\n";
    auto done =
        workspace->runCommand(kSurveyOpenPreviewCommand, anchor,
                              SurveyImportFile{parseSurveyPointFile(two), "", std::nullopt});
    auto* sheet = waitFor<SurveyBoundaryPreview>("survey-preview-sheet");
    ASSERT_NE(sheet, nullptr);
    // Checked once the sheet is visible, so the question was really skipped: two points cannot
    // enclose a plot, and there is nothing to ask.
    EXPECT_EQ(key(window.get(), "autoplot-ask"), nullptr);
    EXPECT_EQ(sheet->mode(), SurveyOrderMode::file);
    // Too few points for a boundary is reported as a problem, but it does not block taking them as
    // reference points, as the next step shows.
    EXPECT_EQ(key<NoticeBanner>(sheet, "survey-preview-problem")->text(), u(kTooFewPointsProblem));
    click("survey-refs-only");
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 2u);
}

}  // namespace
}  // namespace quillmark::freeform::survey

namespace quillmark::freeform::survey {
namespace {

TEST(SurveyPanelText, StyleDefaults) {
    // Only the size is given, so family, weight and line height come from the defaults. The size
    // ends up in the style sheet as pixels.
    const PanelTextStyle style = freeformPanelTextStyle(13);
    EXPECT_EQ(style.font.family(), "SolaimanLipi");
    EXPECT_EQ(style.font.weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(style.lineHeight, 1.35);
    EXPECT_TRUE(style.styleSheet().contains("font-size: 13px"));
    // An explicit weight replaces the semi-bold default; 400 is the numeric value of
    // QFont::Normal.
    EXPECT_EQ(freeformPanelTextStyle(12, 1.2, QColor(Qt::red), 400).font.weight(), QFont::Normal);
}

TEST_F(SurveyScreensTest, ATapOnATableRowTapsItsPoint) {
    auto* screen = place(new SurveyBoundaryPreview(*workspace, squareImport(), true, {}),
                         QRect(0, 0, 560, 900));
    auto* table = key<SurveyPointTable>(screen, "survey-point-table");
    quillmark::testing::pumpTurns();
    // The two clicks land at different distances from the left edge, 200 and 10, because a tap
    // counts in the first cell as well as further along the row.
    QTest::mouseClick(table->row(2), Qt::LeftButton, {}, QPoint(200, 10));
    QTest::mouseClick(table->row(0), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(screen->picks(), (IndexList{2, 0}));
    // The first cell numbers the taps: row 2 came first and row 0 second, whatever their order in
    // the file.
    EXPECT_EQ(table->row(2)->cell(0)->text(), u("১"));
    EXPECT_EQ(table->row(0)->cell(0)->text(), u("২"));
    // In manual order a point off the order takes no part.
    EXPECT_EQ(table->row(1)->cell(0)->property("state").toString(), "excluded");
    EXPECT_TRUE(key(screen, "survey-manual-undo")->isVisibleTo(screen));
    key<QPushButton>(screen, "survey-manual-clear")->click();
    EXPECT_TRUE(screen->picks().empty());
    // The undo button is shown only while there is a pick to take back, so clearing the picks
    // hides it.
    EXPECT_FALSE(key(screen, "survey-manual-undo")->isVisibleTo(screen));
}

}  // namespace
}  // namespace quillmark::freeform::survey
