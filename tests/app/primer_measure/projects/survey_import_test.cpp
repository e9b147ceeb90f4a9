// The survey point import of the advanced editor: a small point file becomes the editor's CAD
// drawing with the survey keys of the project, a file that is not a point file gets its dialog,
// open work is replaced only after the question, cancelled steps change nothing, and the boundary
// offer falls back to drawing by hand.

#include <QLabel>
#include <QPushButton>

#include "cad/cad_drawing_model.h"
#include "cad/cad_point_list.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/projects/measure_survey_import.h"
#include "shell/kits/kit_label.h"
#include "storage/primer_store/survey_boundary.h"
#include "survey_points/point_import.h"
#include "tests/app/primer_measure/screen/screen_test_support.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;
using primer::MeasureSurveyImportServices;
using T = primer::MeasureEditorTool;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Four corners of a 30 m × 20 m field, point, northing, easting, elevation, code; one without
// an elevation.
const char* kFieldCsv =
    "1,2500000.000,600000.000,10.5,BM\r\n"
    "2,2500000.000,600030.000,10.6,C\r\n"
    "3,2500020.000,600030.000,,C\r\n"
    "4,2500020.000,600000.000,10.2,C\r\n";

// Only the name and the bytes are filled in. The text is copied byte for byte, so line endings and
// UTF-8 reach the reader as written in the test.
storage::PickedFile fileOf(const std::string& name, const std::string& text) {
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(text.begin(), text.end());
    return file;
}

class SurveyImportTest : public ScreenFixture {
  protected:
    // Every test starts with the valid field file; one that needs another file, or a cancelled
    // picker, changes `picked` before it starts the import.
    void SetUp() override {
        ScreenFixture::SetUp();
        picked = fileOf("মাঠ-১.csv", kFieldCsv);
    }

    // Services that answer without dialogs: the picked file, the name "মাঠ", the columns as the
    // reader found them, a save and a boundary pick that the test sets.
    MeasureSurveyImportServices services() {
        // The closures write into the fixture, so counters and recorded answers add up over
        // several imports in one test. Answers are read when a step is reached, not when the
        // services are built.
        MeasureSurveyImportServices s;
        s.pickFile = [this] {
            ++picks;
            return framework::readyFuture(picked);
        };
        s.askName = [this](const QString& initial) {
            offeredName = initial;
            return framework::readyFuture(nameAnswer);
        };
        s.importDialog = [this](QWidget*, std::optional<survey::ParsedPointTable> table,
                                survey::ParsedPointFile parsed,
                                std::optional<std::vector<std::uint8_t>>) {
            dialogHadTable = table.has_value();
            // A refused dialog is an empty result. Both returns spell out the optional type
            // because a lambda's return type is deduced and the two have to agree.
            if (!acceptColumns) {
                return framework::readyFuture(std::optional<survey::PointImportResult>());
            }
            survey::PointImportResult result;
            // Points and unit come from the reader's own parse, so the tests that follow check
            // real coordinates and not values made up here.
            result.points = survey::surveyPointsFromParsedFile(parsed);
            result.feetPerUnit = survey::parsedFileFeetPerUnit(parsed);
            result.crsName = "Local / Unknown";
            return framework::readyFuture(std::optional<survey::PointImportResult>(result));
        };
        // Counts the call and empties the layers. A count of zero shows that an import stopped
        // before it touched the open maps.
        s.releaseMaps = [this](primer::MeasureEditorState& st) {
            ++releases;
            st.editor().mapLayers.clear();
        };
        s.saveNamed = [this](const std::string& name) {
            savedNames.push_back(name);
            return framework::readyFuture(true);
        };
        s.chooseBoundary = [this](QWidget*, const std::vector<std::string>& labels,
                                  const std::vector<std::string>& ids,
                                  const std::vector<primer_store::PlanePoint>& positions) {
            ++boundaryPicks;
            offeredLabels = labels;
            offeredIds = ids;
            offeredPositions = positions;
            // Three answers are possible: an empty optional dismisses the chooser, a default
            // BoundaryChoice means drawing by hand, and one holding indices gives the order of the
            // corners.
            return framework::readyFuture(boundaryAnswer);
        };
        return s;
    }

    // For imports that need no click. An empty result means the import did not finish in time, so
    // tests compare with an optional true or false and a hang fails too. Where a dialog has to be
    // answered, the test starts the import itself.
    std::optional<bool> run(std::optional<storage::PickedFile> file = std::nullopt) {
        std::optional<bool> done;
        primer::importMeasureSurveyPoints(*state, services(), std::nullopt, std::nullopt, file)
            .then([&done](bool installed) { done = installed; });
        pumpUntil([&] { return done.has_value(); });
        return done;
    }

    QWidget* onTop(const char* key) const {
        QWidget* page = dialogPage();
        return page ? framework::findByKey<QWidget>(page, QString::fromLatin1(key)) : nullptr;
    }

    std::optional<storage::PickedFile> picked;
    std::optional<std::string> nameAnswer = std::string("মাঠ");
    bool acceptColumns = true;
    // By hand unless a test answers otherwise.
    std::optional<primer_store::BoundaryChoice> boundaryAnswer = primer_store::BoundaryChoice{};
    std::vector<std::string> offeredLabels;
    std::vector<std::string> offeredIds;
    std::vector<primer_store::PlanePoint> offeredPositions;
    bool dialogHadTable = false;
    QString offeredName;
    int picks = 0;
    int releases = 0;
    int boundaryPicks = 0;
    std::vector<std::string> savedNames;
};

TEST_F(SurveyImportTest, PointFileBecomesTheSurveyDrawingOfANewProject) {
    // Gives the text height a known source: the labels of the imported drawing are checked against
    // these 3 feet further down.
    editor->document.drawingStyle = Json{{"fontHeightFt", 3.0}};
    const std::optional<bool> done = run();
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_EQ(picks, 1);
    // The prompt is offered the file name without its extension, while the project takes the name
    // that was answered. The two differ here, so a mix-up would show.
    EXPECT_EQ(offeredName, u8("মাঠ-১"));
    EXPECT_TRUE(dialogHadTable);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(savedNames, std::vector<std::string>{"মাঠ"});

    ASSERT_TRUE(editor->documentOpen);
    EXPECT_EQ(editor->document.name, "মাঠ");
    // Metres: one drawing unit is 3.28… feet.
    EXPECT_NEAR(editor->document.feetPerPixel, survey::kImportFeetPerMetre, 1e-9);
    EXPECT_TRUE(editor->document.items.empty());
    // The new project must not stay tied to a file opened earlier. The stubbed save only records
    // the name and sets no address.
    EXPECT_FALSE(editor->documentUri.has_value());

    // The stored drawing reads back with a point and its name per survey point.
    ASSERT_TRUE(editor->cadDrawing.has_value());
    // Parsed again from the stored JSON, so the checks cover what can be read back and not just
    // what the import held in memory.
    const cad::CadDrawing drawing = cad::CadDrawing::fromJson(*editor->cadDrawing);
    int points = 0;
    std::vector<std::string> names;
    for (const Json* record : drawing.modelSpace) {
        const std::string kind = record->at("entity").get<std::string>();
        if (kind == "POINT") {
            ++points;
            EXPECT_EQ(drawing.layerNameOf(*record), "SURVEY_POINTS");
        } else if (kind == "TEXT") {
            EXPECT_EQ(drawing.layerNameOf(*record), "SURVEY_LABELS");
            // The style gives the height in feet and the drawing is in metres, so 3 feet become
            // about 0.91 drawing units.
            EXPECT_NEAR(record->at("height").get<double>(), 3.0 / survey::kImportFeetPerMetre,
                        1e-9);
            names.push_back(record->at("text_value").get<std::string>());
        }
    }
    EXPECT_EQ(points, 4);
    EXPECT_EQ(names, (std::vector<std::string>{"1", "2", "3", "4"}));
    // In DXF headers the value 6 means metres, which agrees with the feet per pixel checked above.
    EXPECT_EQ(drawing.source().at("HEADER").at("INSUNITS"), 6);

    // The project map keeps the points and where they came from.
    const Json& map = editor->document.projectMap;
    // The points are held packed, and written as the list of their maps.
    ASSERT_TRUE(survey::isPackedSurveyPoints(map.at("surveyPoints")));
    EXPECT_EQ(survey::surveyPointListSize(map.at("surveyPoints")), 4u);
    EXPECT_EQ(primer::measureProjectMap(editor->document, Json::array()).at("surveyPoints"),
              survey::surveyPointsJson(primer_store::surveyPoints(*editor)));
    EXPECT_EQ(map.at("surveyCrs"), "Local / Unknown");
    EXPECT_EQ(map.at("surveySourceName"), "মাঠ-১.csv");
    EXPECT_EQ(map.at("surveyLayout"), "pnezd");
    EXPECT_TRUE(
        map.at("surveySourceDataUrl").get<std::string>().starts_with("data:text/plain;base64,"));
    // The document shares the editor's drawing instead of holding a copy; a save writes it.
    EXPECT_EQ(primer::storedCadDrawing(editor->document), &*editor->cadDrawing);
    EXPECT_EQ(primer::measureProjectMap(editor->document, Json::array()).at("cadDrawing"),
              cad::writtenCadForm(*editor->cadDrawing));
    // The style set at the start held only a font height, so this entry was written by the import.
    EXPECT_EQ(editor->document.drawingStyle.at("showGrid"), false);

    // The pick was declined: the draw tool with the draw-by-hand hint.
    EXPECT_EQ(boundaryPicks, 1);
    EXPECT_EQ(state->tool, T::draw);
    EXPECT_EQ(state->statusHint(),
              u8("নিজে প্লট আঁকুন · পয়েন্টে ক্রমে ট্যাপ করুন, প্রথম পয়েন্টে ফিরে প্লট বন্ধ করুন"));
}

TEST_F(SurveyImportTest, BoundaryThroughThePointsLiesOnTheDrawnPoints) {
    ASSERT_EQ(run(), std::optional<bool>(true));
    const cad::CadDrawing drawing = cad::CadDrawing::fromJson(*editor->cadDrawing);
    const std::vector<survey::SurveyPoint> points = primer_store::surveyPoints(*editor);
    ASSERT_EQ(points.size(), 4u);
    // The order is given as zero-based positions in the point list, not as point names: position 0
    // is the point named 1.
    const std::optional<primer_store::PlaneRing> ring =
        primer_store::boundaryPoints(*editor, points, {0, 1, 2, 3});
    ASSERT_TRUE(ring.has_value());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The drawing's x is the easting and its y the northing, the reverse of the column order
        // in the file. Swapping them would still give four points, but in the wrong place.
        const cad::CadPoint page = drawing.toPage({points[i].easting, points[i].northing});
        EXPECT_NEAR((*ring)[i].first, page.x, 1e-6) << i;
        EXPECT_NEAR((*ring)[i].second, page.y, 1e-6) << i;
    }
}

TEST_F(SurveyImportTest, AChosenOrderBecomesTheBoundaryPlotOnThePoints) {
    boundaryAnswer = primer_store::BoundaryChoice{std::vector<int>{0, 1, 2, 3}};
    ASSERT_EQ(run(), std::optional<bool>(true));
    ASSERT_EQ(boundaryPicks, 1);
    // The chooser is shown the points' descriptions, ids and positions in feet.
    EXPECT_EQ(offeredIds, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(offeredLabels, (std::vector<std::string>{"BM", "C", "C", "C"}));
    ASSERT_EQ(offeredPositions.size(), 4u);
    const double fpp = editor->document.feetPerPixel;
    // The second point differs from the first only in easting and the third has another northing,
    // so each check would fail if the first point's value were used. Easting is `first` and
    // northing is `second`.
    EXPECT_NEAR(offeredPositions[1].first, 600030 * fpp, 1e-6);
    EXPECT_NEAR(offeredPositions[2].second, 2500020 * fpp, 1e-6);

    // Waited for on its own, so the test does not depend on the plot being there the moment the
    // import reports success.
    ASSERT_TRUE(pumpUntil([&] { return editor->document.items.size() == 1; }));
    const auto& plot = editor->document.items.front();
    EXPECT_EQ(plot.kind, "plot");
    const std::vector<survey::SurveyPoint> points = primer_store::surveyPoints(*editor);
    const std::optional<primer_store::PlaneRing> ring =
        primer_store::boundaryPoints(*editor, points, {0, 1, 2, 3});
    ASSERT_TRUE(ring.has_value());
    ASSERT_EQ(plot.points.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(plot.points[i].first, (*ring)[i].first, 1e-6) << i;
        EXPECT_NEAR(plot.points[i].second, (*ring)[i].second, 1e-6) << i;
    }
    // A finished boundary leaves the pan tool active, whereas choosing to draw by hand switches to
    // the draw tool.
    EXPECT_EQ(state->tool, T::pan);
    EXPECT_EQ(state->statusHint(), u8(primer::kSurveyPlotMade));
}

// With the first corner at (0, 0) the order visits (0, 0), (30, 20), (30, 0) and (0, 20). The
// first and third edges are the two diagonals of the field and meet at (15, 10).
TEST_F(SurveyImportTest, ACrossingOrderIsRefusedByTheOutlineCheck) {
    // 0, 2, 1, 3 crosses itself: refused by the outline check, no plot.
    boundaryAnswer = primer_store::BoundaryChoice{std::vector<int>{0, 2, 1, 3}};
    // The import still succeeds: the points and drawing are installed before the boundary is
    // offered, and a refused outline does not take them back.
    ASSERT_EQ(run(), std::optional<bool>(true));
    pumpTurns();
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_EQ(state->tool, T::pan);
}

// Dismissing differs from choosing to draw by hand: the tool stays on pan and the hint remains the
// import status, with the count in Bengali digits. The imported drawing itself is kept.
TEST_F(SurveyImportTest, DismissingTheChooserChangesNothing) {
    boundaryAnswer.reset();
    ASSERT_EQ(run(), std::optional<bool>(true));
    EXPECT_EQ(boundaryPicks, 1);
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_EQ(state->tool, T::pan);
    EXPECT_EQ(state->statusHint(), u8("৪টি পয়েন্ট · \"সীমানা\" দিয়ে ক্রমে প্লট বানান"));
}

TEST_F(SurveyImportTest, FewerThanThreePointsOfferNoBoundary) {
    // Two points cannot enclose an area, so the chooser is not even asked. The file also has plain
    // line feeds and a .txt name, unlike the field file.
    picked = fileOf("দুই.txt", "1,2500000,600000,1,BM\n2,2500010,600010,1,C\n");
    ASSERT_EQ(run(), std::optional<bool>(true));
    EXPECT_EQ(boundaryPicks, 0);
    EXPECT_EQ(state->tool, T::pan);
}

TEST_F(SurveyImportTest, AFileThatIsNoPointFileGetsItsDialogAndChangesNothing) {
    openSquares(1);
    picked = fileOf("notes.csv", "name,remark\nকরিম,ভালো\n");
    std::optional<bool> done;
    // A square is already open, yet this dialog comes up without the question about open work
    // being answered: the file is judged before the user is asked to give anything up.
    primer::importMeasureSurveyPoints(*state, services()).then([&](bool b) { done = b; });
    ASSERT_TRUE(pumpUntil([&] { return onTop("survey-not-survey-file") != nullptr; }));
    auto* frame = qobject_cast<DialogFrame*>(onTop("survey-not-survey-file"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->titleLabel()->text(), u8("জরিপের ফাইল নয়"));
    // The error mark is painted red, the colour of an error, not in the dialogs' indigo.
    ASSERT_NE(frame->iconBox(), nullptr);
    const QImage mark = frame->iconBox()->grab().toImage();
    QColor ink;
    for (int y = 0; y < mark.height(); ++y) {
        for (int x = 0; x < mark.width(); ++x) {
            const QColor c = mark.pixelColor(x, y);
            // Keeps the most saturated pixel, which is the mark's own ink. Smoothed edges and a
            // pale background are mixed towards white and score lower, so an average would blur
            // the colour.
            if (c.hsvSaturation() > ink.hsvSaturation()) ink = c;
        }
    }
    // High red with low green and blue separates the error colour from indigo, in which blue is
    // the strongest part.
    EXPECT_GT(ink.red(), 180) << ink.name().toStdString();
    EXPECT_LT(ink.blue(), 90) << ink.name().toStdString();
    EXPECT_LT(ink.green(), 90) << ink.name().toStdString();
    EXPECT_EQ(onTop("survey-not-survey-file-detail"), nullptr) << "nothing more to tell";
    // The import stays pending while the dialog is up and reports false only once it is
    // acknowledged.
    EXPECT_FALSE(done.has_value());
    qobject_cast<QAbstractButton*>(onTop("survey-not-survey-file-ok"))->click();
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    // An empty offered name shows that the name prompt was never reached.
    EXPECT_TRUE(offeredName.isEmpty());
    EXPECT_EQ(editor->document.items.size(), 1u);
    EXPECT_FALSE(editor->cadDrawing.has_value());
    EXPECT_EQ(releases, 0);
}

TEST_F(SurveyImportTest, APointFileInBengaliDigitsIsToldWithItsLine) {
    openSquares(1);
    picked = fileOf("bangla.csv", "P,N,E\n১,২৫০০০০০,৬০০০০০\n২,২৫০০০১০,৬০০০১০\n");
    std::optional<bool> done;
    primer::importMeasureSurveyPoints(*state, services()).then([&](bool b) { done = b; });
    ASSERT_TRUE(pumpUntil([&] { return onTop("survey-not-survey-file-detail") != nullptr; }));
    auto* why = qobject_cast<QLabel*>(onTop("survey-not-survey-file-detail"));
    ASSERT_NE(why, nullptr);
    EXPECT_TRUE(why->text().contains(
        u8("লাইন ২: সংখ্যাগুলো বাংলা অঙ্কে লেখা; ইংরেজি অঙ্কে (0-9) লিখে ফাইলটি আবার দিন।")))
        << why->text().toStdString();
    qobject_cast<QAbstractButton*>(onTop("survey-not-survey-file-ok"))->click();
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
    EXPECT_FALSE(*done);
    EXPECT_EQ(editor->document.items.size(), 1u);
}

TEST_F(SurveyImportTest, OpenWorkIsReplacedOnlyWhenTheUserSaysSo) {
    openSquares(2);
    struct Case {
        const char* button;
        bool replaced;
    };
    // The order matters: going back leaves the two squares in place, so the second round still has
    // open work to ask about. Each round then expects the result, the emptied items and the new
    // drawing to agree.
    for (const Case& c : {Case{"new-work-back", false}, Case{"new-work-open", true}}) {
        SCOPED_TRACE(c.button);
        std::optional<bool> done;
        primer::importMeasureSurveyPoints(*state, services()).then([&](bool b) { done = b; });
        ASSERT_TRUE(pumpUntil([&] { return onTop("new-work-dialog") != nullptr; }));
        qobject_cast<QAbstractButton*>(onTop(c.button))->click();
        ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
        EXPECT_EQ(*done, c.replaced);
        EXPECT_EQ(editor->document.items.empty(), c.replaced);
        EXPECT_EQ(editor->cadDrawing.has_value(), c.replaced);
    }
}

TEST_F(SurveyImportTest, CancelledStepsLeaveTheEditorAsItWas) {
    openSquares(1);
    editor->documentOpen = false;  // no question: the steps after it are cancelled
    // Each step in turn is cancelled: the picker, the name prompt, the import dialog.
    const std::vector<const char*> steps = {"picker", "name", "columns"};
    // Each step is turned into a std::string so that the comparisons below look at the text and
    // not at pointer values.
    for (const std::string step : steps) {
        SCOPED_TRACE(step);
        // All three answers are restored in each round, so exactly one step is cancelled and the
        // steps before it really succeed.
        picked = fileOf("মাঠ-১.csv", kFieldCsv);
        nameAnswer = std::string("মাঠ");
        acceptColumns = true;
        if (step == "picker") picked.reset();
        if (step == "name") nameAnswer.reset();
        if (step == "columns") acceptColumns = false;
        EXPECT_EQ(run(), std::optional<bool>(false));
        EXPECT_EQ(editor->document.items.size(), 1u);
        EXPECT_FALSE(editor->cadDrawing.has_value());
        EXPECT_EQ(editor->document.name, "দাগ ১২");
        EXPECT_TRUE(savedNames.empty());
        // Even cancelling the last of these steps, the columns, comes before the maps are released
        // and the project is saved. Moving either of them earlier would break this.
        EXPECT_EQ(releases, 0);
    }
}

TEST_F(SurveyImportTest, ImportStartsAFreshHistoryAndDropsTheOldSelection) {
    openSquares(2);
    // Item selection, CAD selection and history each get something to lose, since all of them
    // refer to the drawing about to be replaced.
    state->itemSelection() = {1};
    state->cadSelection = {"7"};
    primer::pushMeasureUndo(*state, "প্লট সম্পন্ন");
    std::optional<bool> done;
    primer::importMeasureSurveyPoints(*state, services()).then([&](bool b) { done = b; });
    // Two squares are open, so the question has to be answered before the import can finish.
    ASSERT_TRUE(pumpUntil([&] { return onTop("new-work-open") != nullptr; }));
    qobject_cast<QAbstractButton*>(onTop("new-work-open"))->click();
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(*done);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_TRUE(state->cadSelection.empty());
}

TEST(SurveyImportNames, ProjectNameComesFromTheFileElseTheGivenName) {
    struct Case {
        std::optional<std::string> file;
        std::optional<std::string> given;
        std::string expected;
    };
    // Only the last extension is cut, so a dot inside a name stays. When a file is present its
    // name decides, even if nothing is left of it: \".csv\" gives the default and not the given
    // name. Without a file the given name is treated the same way.
    const std::vector<Case> cases = {
        {"মাঠ.ঘর.csv", std::nullopt, "মাঠ.ঘর"},
        {"points", std::nullopt, "points"},
        {".csv", std::string("ignored"), "জরিপ"},
        {std::nullopt, std::string("survey.csv"), "survey"},
        {std::nullopt, std::string("plain"), "plain"},
        {std::nullopt, std::string(".txt"), "জরিপ"},
        {std::nullopt, std::nullopt, "জরিপ"},
    };
    for (const Case& c : cases) {
        std::optional<storage::PickedFile> file;
        // The content is empty because only the name is looked at.
        if (c.file) file = fileOf(*c.file, "");
        EXPECT_EQ(primer::surveyProjectNameFor(file, c.given), c.expected)
            << c.file.value_or("-") << " / " << c.given.value_or("-");
    }
}

// A summary takes the place of the count instead of being added to it: with a summary the 4 is not
// written a second time. Without one, 12 is written in Bengali digits, and the boundary hint ends
// both forms.
TEST(SurveyImportNames, StatusNamesTheSummaryElseTheCount) {
    EXPECT_EQ(primer::surveyImportedStatus("", 12),
              u8("১২টি পয়েন্ট · \"সীমানা\" দিয়ে ক্রমে প্লট বানান"));
    EXPECT_EQ(primer::surveyImportedStatus("৪টি পয়েন্ট · মিটার", 4),
              u8("৪টি পয়েন্ট · মিটার · \"সীমানা\" দিয়ে ক্রমে প্লট বানান"));
}

}  // namespace
}  // namespace quillmark::testing
