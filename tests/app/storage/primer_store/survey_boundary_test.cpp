// The survey flow of the measuring editor: the boundary outline checked (natively, or by GEOS when
// no native check answers), the boundary item, the "new work" question, and the import of a point
// file as a new project.
#include "storage/primer_store/survey_boundary.h"

#include <gtest/gtest.h>

#include <QTextDocumentFragment>

#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "shell/panels/kit_text.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using primer::SurveyPoint;
using Json = nlohmann::ordered_json;

// A 30 x 20 rectangle in survey units, corners listed out of order.
const std::vector<SurveyPoint> kCorners = {
    {"P1", 1000, 500, 0, "কোণ ১", "", {}, {}},
    {"P2", 1030, 520, 0, "কোণ ২", "", {}, {}},
    {"P3", 1030, 500, 0, "কোণ ৩", "", {}, {}},
    {"P4", 1000, 520, 0, "কোণ ৪", "", {}, {}},
};

class SurveyBoundary : public PrimerFixture {
  protected:
    void SetUp() override {
        PrimerFixture::SetUp();
        editor->autosaveDelay = std::chrono::seconds(60);
        editor->documentOpen = true;
        editor->cadDrawing = Json{{"layers", Json::array({"SURVEY_POINTS"})}};
        editor->document.projectMap["surveyPoints"] = primer::surveyPointsJson(kCorners);
    }
    void clearMessage() {
        host->removeCurrentSnackBar();
        pumpTurns();
    }
    primer::SurveyBoundaryServices services;
};

TEST_F(SurveyBoundary, GoodOrderBecomesACheckedPlot) {
    // No native check is installed here: GEOS answers in-process.
    auto added = settle(primer::applySurveyBoundary(editor, {0, 2, 1, 3}, kCorners, services));
    ASSERT_TRUE(added.value()) << messageText().toStdString();
    ASSERT_EQ(editor->document.items.size(), 1u);
    const primer::MeasureItem& item = editor->document.items[0];
    EXPECT_EQ(item.kind, "plot");
    // (easting − 1000 + 40, 520 − northing + 40)
    EXPECT_EQ(item.points, (primer::PlaneRing{{40, 60}, {70, 60}, {70, 40}, {40, 40}}));
    EXPECT_EQ(encodeJsonText(item.data),
              R"({"name":"জরিপের সীমানা","surveyPointIds":["P1","P3","P2","P4"]})");
    EXPECT_EQ(editor->selection, (std::vector<std::size_t>{0}));
    EXPECT_EQ(editor->statusLine, "জরিপের প্লট তৈরি হয়েছে · ভাগ করতে ম্যানুয়াল কাট");
    EXPECT_EQ(editor->undoLabels(), (std::vector<std::string>{"জরিপের সীমানা"}));
    EXPECT_TRUE(editor->dirty);
    EXPECT_TRUE(editor->autosaveArmed());
    EXPECT_EQ(native.count("inspectPolygon"), 1);
}

TEST_F(SurveyBoundary, RefusedOrUncheckedOutlinesAddNothing) {
    struct Case {
        const char* label;
        std::function<void()> script;
        QString message;
    };
    const Case cases[] = {
        {"crossing order (GEOS)", [] {}, "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        {"native says invalid",
         [this] {
             native.reply(kFiles, "inspectPolygon",
                          EncodableValue(EncodableMap{
                              {EncodableValue("valid"), EncodableValue(false)},
                              {EncodableValue("error"), EncodableValue("Self-intersection")}}));
         },
         "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।"},
        {"native answers null",
         [this] { native.reply(kFiles, "inspectPolygon", EncodableValue()); },
         "সীমানা যাচাই হয়নি: সীমানা যাচাই করা যায়নি"},
        {"native fails",
         [this] { native.fail(kFiles, "inspectPolygon", "native-file-error", "GEOS failed"); },
         "সীমানা যাচাই হয়নি: GEOS failed"},
    };
    for (const Case& c : cases) {
        clearMessage();
        c.script();
        auto added = settle(primer::applySurveyBoundary(editor, {0, 1, 2, 3}, kCorners, services));
        EXPECT_FALSE(added.value()) << c.label;
        EXPECT_EQ(messageText(), c.message) << c.label;
        EXPECT_TRUE(editor->document.items.empty()) << c.label;
        EXPECT_TRUE(editor->undoLabels().empty()) << c.label;
        EXPECT_FALSE(editor->dirty) << c.label;
    }
    // Without the check the same order is drawn as a line.
    auto line =
        settle(primer::applySurveyBoundary(editor, {0, 1, 2, 3}, kCorners, services, false));
    ASSERT_TRUE(line.value());
    EXPECT_EQ(editor->document.items.at(0).kind, "line");
    EXPECT_EQ(editor->statusLine, "জরিপের লাইন তৈরি হয়েছে");
}

TEST_F(SurveyBoundary, ChooserDecidesBetweenHandDrawingAndAnOrder) {
    std::vector<primer::PlanePoint> shown;
    std::optional<primer::BoundaryChoice> answer;
    int asked = 0;
    services.chooseBoundary = [&](const std::vector<std::string>& labels,
                                  const std::vector<std::string>& ids,
                                  const std::vector<primer::PlanePoint>& positions) {
        ++asked;
        EXPECT_EQ(labels.front(), "কোণ ১");
        EXPECT_EQ(ids.back(), "P4");
        shown = positions;
        return framework::readyFuture(answer);
    };
    editor->document.feetPerPixel = 0.5;

    answer = std::nullopt;  // dismissed
    settle(primer::offerSurveyBoundary(editor, services));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown.at(1), primer::PlanePoint(515, 260));
    EXPECT_EQ(editor->tool, primer::MeasureTool::pan);

    answer = primer::BoundaryChoice{};  // draw by hand
    settle(primer::offerSurveyBoundary(editor, services));
    EXPECT_EQ(editor->tool, primer::MeasureTool::draw);
    EXPECT_TRUE(editor->document.items.empty());

    answer = primer::BoundaryChoice{std::vector<int>{0, 2, 1, 3}};
    settle(primer::offerSurveyBoundary(editor, services));
    ASSERT_TRUE(pumpUntil([&] { return editor->document.items.size() == 1; }));

    // Two points offer nothing.
    editor->document.projectMap["surveyPoints"] =
        primer::surveyPointsJson({kCorners[0], kCorners[1]});
    settle(primer::offerSurveyBoundary(editor, services));
    EXPECT_EQ(asked, 3);
}

// A caller that gives no chooser is told so, loudly, instead of the step vanishing.
TEST_F(SurveyBoundary, AMissingChooserFailsAndSaysSo) {
    services.chooseBoundary = nullptr;
    clearMessage();
    auto offered = settle(primer::offerSurveyBoundary(editor, services));
    EXPECT_TRUE(offered.hasError());
    EXPECT_EQ(messageText(), "সীমানা বেছে নেওয়া যায়নি");
    EXPECT_EQ(editor->tool, primer::MeasureTool::pan);
    EXPECT_TRUE(editor->document.items.empty());
}

TEST_F(SurveyBoundary, NewWorkQuestionAnswersOnlyYesForOpen) {
    const std::pair<const char*, bool> cases[] = {
        {"new-work-open", true}, {"new-work-back", false}, {"", false}};
    for (const auto& [key, expected] : cases) {
        auto answer = primer::confirmInMeasureEditor(editor);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        QWidget* page = dialogPage();
        QStringList texts;  // plain texts of the dialog's labels
        for (QLabel* label : page->findChildren<QLabel*>()) {
            texts << QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        }
        for (KitText* label : page->findChildren<KitText*>()) texts << label->text();
        EXPECT_TRUE(texts.contains("নতুন কাজ খুলবেন?")) << texts.join(" | ").toStdString();
        EXPECT_TRUE(
            texts.contains("বর্তমান কাজ রাখতে Project থেকে সেভ করুন। নতুন ফাইল খুললে এই "
                           "canvas বদলে যাবে।"))
            << texts.join(" | ").toStdString();
        if (*key) {
            QTest::mouseClick(framework::findByKey<QPushButton>(page, key), Qt::LeftButton);
        } else {
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(3, 3));  // outside the dialog
        }
        settle(answer);
        EXPECT_EQ(answer.value(), expected) << key;
        pumpTurns();
    }
}

class SurveyImport : public SurveyBoundary {
  protected:
    void SetUp() override {
        SurveyBoundary::SetUp();
        editor->documentOpen = false;
        editor->cadDrawing.reset();
        editor->document.projectMap = Json::object();
        services.readPointFile = [this](const storage::PickedFile& file) {
            ++reads;
            if (file.bytes.empty()) {
                return framework::Future<primer::ParsedPointFile>::failed(
                    std::make_exception_ptr(std::runtime_error("not a point file")));
            }
            return framework::readyFuture(primer::ParsedPointFile{"PENZD", Json::object()});
        };
        services.parsePointTable = [](const storage::PickedFile&) -> std::optional<Json> {
            return Json{{"rows", 4}};
        };
        services.importDialog = [this](QWidget*, const std::optional<Json>& table,
                                       const primer::ParsedPointFile&,
                                       const std::optional<storage::PickedFile>&) {
            tables.push_back(table);
            return framework::readyFuture(std::optional<primer::SurveyImportResult>(
                primer::SurveyImportResult{kCorners, 3.280839895013123, "EPSG:3106", summary}));
        };
        services.pointsAsCad = [](const std::vector<SurveyPoint>& points, double factor,
                                  double labelHeight) {
            return Json{{"points", points.size()}, {"factor", factor}, {"label", labelHeight}};
        };
        services.notSurveyFileDialog = [this](QWidget*) {
            ++notSurveyDialogs;
            return framework::readyFuture();
        };
        services.chooseBoundary = [this](const std::vector<std::string>&,
                                         const std::vector<std::string>&,
                                         const std::vector<primer::PlanePoint>&) {
            ++boundaryOffers;
            return framework::readyFuture(std::optional<primer::BoundaryChoice>());
        };
    }
    static storage::PickedFile pointFile(const std::string& name, std::string bytes = "1,2,3") {
        storage::PickedFile file;
        file.name = name;
        file.bytes.assign(bytes.begin(), bytes.end());
        return file;
    }
    std::vector<std::optional<Json>> tables;
    int reads = 0;
    int notSurveyDialogs = 0;
    int boundaryOffers = 0;
    std::string summary = "৪টি পয়েন্ট • PENZD • মিটার";
};

TEST_F(SurveyImport, PointFileBecomesASavedProjectAndOffersTheBoundary) {
    editor->document.drawingStyle = Json{{"fontHeightFt", 6}};
    auto done = primer::importSurveyIntoMeasureEditor(editor, services, std::nullopt, std::nullopt,
                                                      pointFile("pts"));
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(framework::findByKey<QLineEdit>(dialogPage(), "project-name-field")->text(), "pts");
    answerNamePrompt("জরিপ ১");
    settle(done);

    EXPECT_TRUE(editor->documentOpen);
    EXPECT_EQ(editor->document.name, "জরিপ ১");
    EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, 3.280839895013123);
    EXPECT_EQ(editor->cadDrawing,
              (Json{{"points", 4}, {"factor", 3.280839895013123}, {"label", 6}}));
    const Json& map = editor->document.projectMap;
    EXPECT_EQ(map.at("surveySourceName"), "pts");
    EXPECT_EQ(map.at("surveyLayout"), "PENZD");
    EXPECT_EQ(map.at("surveyCrs"), "EPSG:3106");
    EXPECT_EQ(map.at("surveySourceDataUrl"), "data:text/plain;base64,MSwyLDM=");
    EXPECT_EQ(primer::measureSurveyPoints(*editor), kCorners);
    EXPECT_EQ(editor->statusLine, "৪টি পয়েন্ট • PENZD • মিটার · \"সীমানা\" দিয়ে ক্রমে প্লট বানান");
    EXPECT_FALSE(editor->gridVisible);
    const auto saves = callsOf("saveProjectDocument");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(argText(saves[0].arguments, "filename"), "PrimerMeasure-জরিপ ১.qmk");
    EXPECT_EQ(boundaryOffers, 1);
    EXPECT_EQ(tables, (std::vector<std::optional<Json>>{Json{{"rows", 4}}}));
}

TEST_F(SurveyImport, InitialNamesAndTheCountInTheStatusLine) {
    summary.clear();
    struct Case {
        std::optional<std::string> name;
        std::optional<storage::PickedFile> file;
        QString initial;
    };
    const Case cases[] = {
        {std::nullopt, pointFile(".csv"), "জরিপ"},
        {std::string("মাঠ.২০২৬.txt"), std::nullopt, "মাঠ.২০২৬"},
    };
    for (const Case& c : cases) {
        std::optional<primer::ParsedPointFile> parsed;
        if (!c.file) parsed = primer::ParsedPointFile{"", Json::object()};
        auto done = primer::importSurveyIntoMeasureEditor(editor, services, parsed, c.name, c.file);
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        EXPECT_EQ(framework::findByKey<QLineEdit>(dialogPage(), "project-name-field")->text(),
                  c.initial);
        answerNamePrompt("x");
        settle(done);
        EXPECT_EQ(editor->statusLine, "৪টি পয়েন্ট · \"সীমানা\" দিয়ে ক্রমে প্লট বানান");
        editor->documentOpen = false;
        pumpTurns();
    }
}

TEST_F(SurveyImport, NotAPointFileOrDeclinedNewWorkChangesNothing) {
    auto notPoints = settle(primer::importSurveyIntoMeasureEditor(
        editor, services, std::nullopt, std::nullopt, pointFile("a.csv", "")));
    EXPECT_EQ(notSurveyDialogs, 1);
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_FALSE(editor->documentOpen);

    editor->documentOpen = true;
    editor->document.name = "আগের কাজ";
    auto declined = primer::importSurveyIntoMeasureEditor(editor, services, std::nullopt,
                                                          std::nullopt, pointFile("b.csv"));
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    ASSERT_NE(framework::findByKey<QWidget>(dialogPage(), "new-work-dialog"), nullptr);
    QTest::mouseClick(framework::findByKey<QPushButton>(dialogPage(), "new-work-back"),
                      Qt::LeftButton);
    settle(declined);
    pumpTurns();
    EXPECT_EQ(dialogPage(), nullptr) << "no name prompt after declining";
    EXPECT_EQ(editor->document.name, "আগের কাজ");
    EXPECT_TRUE(native.calls.empty());
}

}  // namespace
