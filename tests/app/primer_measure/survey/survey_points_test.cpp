// Survey points in the editor: the proposed name, the new-point checks, the unit label, the
// panel's rows, adding and deleting with undo, the name labels, the drawing generated again, and
// the survey CSV and DXF exports read back by GDAL.

#include <gtest/gtest.h>
#include <malloc.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "cad/cad_drawing_model.h"
#include "cad/cad_painting.h"
#include "cad/cad_point_list.h"
#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/document/measure_history.h"
#include "primer_measure/dxf/annotation_dxf.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/maps/measure_map_panel.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/survey/survey_boundary_picker.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "shell/kits/kit_controls.h"
#include "survey_fixture.h"
#include "survey_points/point_import.h"
#include "survey_points/survey_point_file.h"
#include "tests/app/primer_measure/export/export_fixture.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/outside_tools.h"

namespace quillmark::testing {
namespace {

using primer::NewSurveyPointFields;
using survey::SurveyPoint;
using Json = nlohmann::ordered_json;

// Digits in any script count and spaces around a name are ignored. Where whole numbers exist the
// proposal is the largest plus one, so 1, 2, ৭ and A give 8. A gap is not filled: 1 and 3 give 4,
// not 2. With no number among the names it is the count plus one, so A, B and C give 4 and an
// empty list gives 1.
TEST(SurveyPointName, ProposedName) {
    struct Row {
        std::vector<std::string> ids;
        std::string next;
    };
    const Row rows[] = {
        {{"1", "2", "৭", "A"}, "8"}, {{"5", "6"}, "7"}, {{"A", "B", "C"}, "4"},
        {{"1", "3"}, "4"},           {{}, "1"},         {{" 12 ", "x"}, "13"},
        {{"2.5", "-4"}, "3"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(primer::nextSurveyPointName(row.ids), row.next);
    }
}

// The checks stop at the first failure in the order name, E and N, then Z, and each row pins one
// step of that order. The second row has both a taken name and an easting of x, and has to answer
// about the name. Infinity parses as a number in many libraries but is refused here as a
// coordinate.
TEST(SurveyPointName, NewPointChecksInOrder) {
    const std::vector<SurveyPoint> current = {surveyPointOf("12", 0, 0)};
    struct Row {
        NewSurveyPointFields fields;
        std::string error;  // empty: accepted
    };
    const Row rows[] = {
        {{"  ", "1", "2", "", ""}, "পয়েন্টের নাম দিন"},
        {{" 12 ", "x", "2", "", ""}, "এই নামে পয়েন্ট আগেই আছে"},
        {{"13", "x", "2", "", ""}, "E ও N সংখ্যায় লিখুন"},
        {{"13", "1", "Infinity", "", ""}, "E ও N সংখ্যায় লিখুন"},
        {{"13", "1", "2", "উঁচু", ""}, "Z সংখ্যায় লিখুন বা খালি রাখুন"},
        {{"13", "১২৩।৫", "2", "", " খুঁটি "}, ""},
        {{"12a", "1,000", "-2", " ৭ ", ""}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields.name.toStdString());
        // The answer is a variant, either the message to show or the finished point. Both branches
        // assert which alternative it holds before reading it, since std::get throws on the wrong
        // one.
        auto answer = primer::validateNewSurveyPoint(row.fields, current);
        if (!row.error.empty()) {
            ASSERT_TRUE(std::holds_alternative<std::string>(answer));
            EXPECT_EQ(std::get<std::string>(answer), row.error);
        } else {
            ASSERT_TRUE(std::holds_alternative<SurveyPoint>(answer));
        }
    }
    // These two reads pick accepted rows by position, so a row inserted above them changes what is
    // compared here. The sixth row shows a danda taken as the decimal sign and the description
    // trimmed: ১২৩।৫ becomes 123.5. The seventh shows a comma as a thousands separator, so 1,000
    // becomes 1000, and a Bengali elevation read as 7.0.
    const auto accepted =
        std::get<SurveyPoint>(primer::validateNewSurveyPoint(rows[5].fields, current));
    EXPECT_EQ(accepted, (surveyPointOf("13", 123.5, 2, std::nullopt, "খুঁটি")));
    const auto withZ =
        std::get<SurveyPoint>(primer::validateNewSurveyPoint(rows[6].fields, current));
    EXPECT_EQ(withZ, (surveyPointOf("12a", 1000, -2, 7.0)));
}

// Opens an editor on three points before each test. Only point 1 has an elevation and a
// description, so both kinds of row and record are covered, and point 3 is last, which makes it
// the source of the values the add dialog starts with. The points member stays the expected list,
// and tests compare the stored one with it after an undo.
class SurveyPoints : public SurveyFixture {
  protected:
    void SetUp() override {
        // GoogleTest calls only the overriding SetUp, so the base one has to be called here,
        // before anything inherited is used.
        SurveyFixture::SetUp();
        points = {point("1", 1000, 2000, 5.25, "খুঁটি"), point("2", 1030.5, 2000),
                  point("3", 1030, 2040)};
        openSurvey(points);
    }
    // Reads the list back from the editor rather than from the fixture's own copy, so a comparison
    // proves what an edit stored.
    std::vector<SurveyPoint> stored() const { return primer_store::surveyPoints(*editor); }
    // Keeps the stored order and any repeated name, so a test can see both the position and the
    // number of the points left.
    std::vector<std::string> storedIds() const {
        std::vector<std::string> ids;
        for (const SurveyPoint& p : stored()) ids.push_back(p.id);
        return ids;
    }
    // The panel's elements with every key among them and their children.
    QWidget* panel(std::function<void()> redraw = [] {}) {
        // Each call replaces the previous host and deletes it with every widget it owned. Pointers
        // found in an earlier panel are dangling after that and have to be looked up again. The
        // layout hands the added elements to the host, so nothing else needs to delete them.
        host = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(host.get());
        for (QWidget* w : primer::surveyPointsPanelElements(*state, redraw)) column->addWidget(w);
        return host.get();
    }
    std::vector<SurveyPoint> points;
    std::unique_ptr<QWidget> host;
};

TEST_F(SurveyPoints, UnitLabel) {
    struct Row {
        double feetPerPixel;
        const char* layout;
        const char* label;
    };
    // Only a factor of exactly 1 is labelled feet in these rows. NaN lands on metres, as it
    // compares equal to nothing. The last row has the same metre factor as the second, yet its
    // latitude and longitude layout decides the label, so the layout takes precedence over the
    // factor.
    const Row rows[] = {
        {1, "", "ফুট"},
        {3.28084, "", "মিটার"},
        {NAN, "", "মিটার"},
        {3.28084, "latLon", "লোকাল ফুট"},
    };
    for (const Row& row : rows) {
        editor->document.feetPerPixel = row.feetPerPixel;
        editor->document.projectMap["surveyLayout"] = row.layout;
        EXPECT_EQ(primer::surveyUnitLabel(editor->document), row.label);
    }
}

TEST_F(SurveyPoints, PanelRowsUpToFiveHundred) {
    editor->document.projectMap["surveyCrs"] = "BUTM 2010";
    QWidget* shown = panel();
    EXPECT_EQ(framework::findByKey<QLabel>(shown, "survey-panel-summary")->text().toStdString(),
              "৩টি পয়েন্ট · ফুট · BUTM 2010");
    auto* row0 = framework::findByKey<QWidget>(shown, "survey-point-row-0");
    ASSERT_NE(row0, nullptr);
    // The row leads with the location icon, a picture and no text.
    auto* pin = framework::findByKey<QLabel>(row0, "survey-point-icon-0");
    ASSERT_NE(pin, nullptr);
    EXPECT_FALSE(pin->pixmap().isNull());
    EXPECT_TRUE(pin->text().isEmpty());
    QStringList texts;
    // The search goes through nested widgets too, so the icon's label turns up among the texts. It
    // is left out here because it was checked above to hold a picture and no text. What remains is
    // the name with its description, then the coordinates in Bengali digits with three decimals.
    for (auto* label : row0->findChildren<QLabel*>()) {
        if (label != pin) texts << label->text();
    }
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("1 · খুঁটি"),
                                  QString::fromUtf8("E ১,০০০.০০০ · N ২,০০০.০০০ · Z ৫.২৫০")}));
    auto* remove = framework::findByKey<QToolButton>(shown, "survey-point-delete-0");
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->toolTip(), QString::fromUtf8("পয়েন্ট 1 মুছুন"));
    EXPECT_TRUE(remove->text().isEmpty()) << "the bin is an icon, not a sign";
    // The bin is drawn in red.
    const QImage bin = remove->icon().pixmap(remove->iconSize()).toImage();
    // Counts the pixels that are mostly opaque and clearly red; each true condition adds one. The
    // limits leave out the blended pixels at the edges of the strokes, and asking for more than
    // eight proves a drawn shape without tying the test to one icon size.
    int red = 0;
    for (int y = 0; y < bin.height(); ++y) {
        for (int x = 0; x < bin.width(); ++x) {
            const QColor c = bin.pixelColor(x, y);
            red += c.alpha() > 128 && c.red() > 180 && c.green() < 80 && c.blue() < 80;
        }
    }
    EXPECT_GT(red, 8);
    for (const char* key : {"survey-panel-add", "survey-panel-boundary"}) {
        auto* button = framework::findByKey<QPushButton>(shown, key);
        ASSERT_NE(button, nullptr) << key;
        EXPECT_FALSE(button->icon().isNull()) << key;
    }

    // 500 is the last count shown in full, 501 the first that leaves a point out, and 0 the empty
    // list. The panel is built anew for each count because its elements are made from the points
    // stored at that moment.
    for (std::size_t count : {std::size_t{500}, std::size_t{501}, std::size_t{0}}) {
        SCOPED_TRACE(count);
        std::vector<SurveyPoint> many;
        for (std::size_t i = 0; i < count; ++i) many.push_back(point(std::to_string(i + 1), i, i));
        editor->document.projectMap["surveyPoints"] = survey::surveyPointsJson(many);
        // Without a stored CRS the summary still ends in its separator, which the expected text
        // for the empty list below relies on.
        editor->document.projectMap.erase("surveyCrs");
        shown = panel();
        const std::size_t rows = std::min<std::size_t>(count, 500);
        // The lambda copies the pointer to the current panel, so it has to be made after the panel
        // is rebuilt in each round. A copy from the round before would search a deleted widget.
        const auto row = [shown](std::size_t i) {
            return framework::findByKey<QWidget>(shown,
                                                 QStringLiteral("survey-point-row-%1").arg(i));
        };
        // With no rows the unsigned rows - 1 would wrap round to a huge index, so the last row is
        // looked up only when there is one.
        if (rows > 0) {
            EXPECT_NE(row(rows - 1), nullptr);
        }
        // Rows count from 0, so with 501 points index 499 is the last row shown and index 500, the
        // 501st point, must be absent. With 500 points the same index is absent because there is
        // no such point, and only the label checked next tells the two cases apart.
        EXPECT_EQ(row(rows), nullptr);
        auto* more = framework::findByKey<QLabel>(shown, "survey-panel-more");
        EXPECT_EQ(more != nullptr, count > 500);
        if (count == 0) {
            EXPECT_EQ(
                framework::findByKey<QLabel>(shown, "survey-panel-summary")->text().toStdString(),
                "০টি পয়েন্ট · ফুট · ");
        }
    }
}

// Follows one dialog through a refused and then an accepted answer. The proposed name is 4, one
// more than the largest of 1, 2 and 3, and E and N start from the last point in the list, written
// with six decimals.
TEST_F(SurveyPoints, AddThroughTheDialogWithUndo) {
    auto done = primer::addSurveyPoint(*state);
    auto* name = waitFor<QLineEdit>("survey-point-name");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "4");
    EXPECT_EQ(control<QLineEdit>("survey-point-e")->text(), "1030.000000");
    EXPECT_EQ(control<QLineEdit>("survey-point-n")->text(), "2040.000000");
    EXPECT_EQ(control<QLabel>("survey-point-note")->text().toStdString(),
              "একক: ফুট · আগের পয়েন্টের মান বসানো আছে, বদলে দিন");

    // The spaces are trimmed before names are compared, so this collides with point 2. The refusal
    // leaves the dialog open with its message and stores nothing, and the same name field is used
    // again below.
    name->setText(" 2 ");
    QTest::mouseClick(control<QPushButton>("survey-add-point"), Qt::LeftButton);
    pumpTurns();
    auto* error = control<QLabel>("survey-point-error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->text().toStdString(), "এই নামে পয়েন্ট আগেই আছে");
    EXPECT_EQ(stored().size(), 3u);

    // The northing is left alone on purpose. The point stored below has N 2040 only because the
    // value taken from point 3 is still in its field, while the typed easting ১২৩।৫ is stored as
    // 123.5.
    name->setText(" 12 ");
    control<QLineEdit>("survey-point-e")->setText(QString::fromUtf8("১২৩।৫"));
    control<QLineEdit>("survey-point-z")->setText("7");
    QTest::mouseClick(control<QPushButton>("survey-add-point"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    ASSERT_EQ(stored().size(), 4u);
    EXPECT_EQ(stored().back(), (point("12", 123.5, 2040, 7.0)));
    EXPECT_EQ(undoLabels(), std::vector<std::string>{primer::kUndoAddSurveyPoint});
    EXPECT_EQ(hint(), "পয়েন্ট 12 যোগ হয়েছে");
    // A single undo has to give back the original three points exactly, which also shows that the
    // refused attempt added no step of its own.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(stored(), points);
}

// With no previous point to copy from, E and N start blank instead of as zeros, so a user can't
// accept a made-up position by mistake.
TEST_F(SurveyPoints, DialogStartForAnEmptyList) {
    const NewSurveyPointFields start = primer::newSurveyPointStart({});
    EXPECT_EQ(start.name, "1");
    EXPECT_TRUE(start.easting.isEmpty() && start.northing.isEmpty());
}

TEST_F(SurveyPoints, AddRefusedWithoutSurvey) {
    // Only the drawing is taken away and the stored points stay, so it is the missing drawing that
    // makes the command refuse. It answers with a toast and opens no dialog.
    editor->cadDrawing.reset();
    primer::addSurveyPoint(*state);
    pumpTurns();
    EXPECT_EQ(lastToast(), primer::kImportSurveyFirst);
    EXPECT_EQ(dialogPage(), nullptr);
}

// Deletion goes by name and not by row. The list becomes 1, 2, 3, 2, and pressing the bin of row 1
// takes both points named 2 and leaves 1 and 3. An unknown name changes nothing and records no
// undo step.
TEST_F(SurveyPoints, DeleteRemovesEveryDuplicateInOneStep) {
    points.push_back(point("2", 5, 5));
    // Writing the list straight into the document bypasses the edit functions, so the history
    // stays empty and the undo labels below belong to the deletes alone.
    editor->document.projectMap["surveyPoints"] = survey::surveyPointsJson(points);
    primer::deleteSurveyPoint(*state, "nope");
    EXPECT_TRUE(undoLabels().empty());

    bool redrawn = false;
    QWidget* shown = panel([&] { redrawn = true; });
    QTest::mouseClick(framework::findByKey<QToolButton>(shown, "survey-point-delete-1"),
                      Qt::LeftButton);
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(undoLabels(), std::vector<std::string>{primer::kUndoDeleteSurveyPoint});
    EXPECT_EQ(hint(), "পয়েন্ট 2 মুছে ফেলা হয়েছে · Undo দিয়ে ফেরত আনুন");
    // One undo brings back both duplicates at their old places, since the whole list is compared
    // in order.
    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(stored(), points);
}

TEST_F(SurveyPoints, NameLabelsOffAndOnChangeOnlyTheirVisibility) {
    // This is a copy by value, taken before either toggle, so it can show afterwards that hiding
    // and showing the names never touched the drawing's records.
    const Json source = (*editor->cadDrawing)["source"];
    QWidget* shown = panel();
    auto* names = framework::findByKey<kit::ToggleSwitch>(shown, "survey-panel-names");
    ASSERT_TRUE(names && names->isOn());
    QTest::mouseClick(names, Qt::LeftButton);
    EXPECT_FALSE(primer::surveyLabelsVisible(*state));
    EXPECT_EQ(hint(), primer::kSurveyNamesHidden);
    // The first change went through the panel's switch and this one calls the command directly,
    // and the two must behave alike. Turning the names on again stores true instead of removing
    // the entry, and each change is its own undo step under the same label.
    primer::toggleSurveyLabels(*state);
    EXPECT_TRUE(primer::surveyLabelsVisible(*state));
    EXPECT_EQ(hint(), primer::kSurveyNamesShown);
    EXPECT_EQ(cad("visibility"), Json({{"SURVEY_LABELS", true}}));
    EXPECT_EQ((*editor->cadDrawing)["source"], source);
    EXPECT_EQ(undoLabels(),
              (std::vector<std::string>{primer::kUndoSurveyLabels, primer::kUndoSurveyLabels}));
}

// Edits that belong to a layer survive a regeneration because the layers come back under the same
// names. Colours set on single entities are dropped: handles are given out in list order, so after
// a deletion a handle can belong to another point, and a kept colour would move to it.
TEST_F(SurveyPoints, GeneratedDrawingIsMadeAgainKeepingLayerViewEdits) {
    cad("visibility")["SURVEY_LABELS"] = false;
    cad("layerColors")["SURVEY_POINTS"] = "#ff0000";
    cad("entityColors")["100"] = "#00ff00";
    // Taken before the delete, because the reference bounds have to stay the same even though a
    // point leaves the drawing.
    const Json bounds = cad("referenceBounds");
    primer::SurveyPointServices services;
    int generated = 0;
    // Stands in for the generator and counts its calls, so the test can tell a drawing that was
    // made again from one that was left alone. It ignores the unit factor and the text height.
    services.pointsAsCad = [&](const std::vector<SurveyPoint>& given, double, double) {
        ++generated;
        return Json{{"OBJECTS", surveyObjects(given)}};
    };
    primer::deleteSurveyPoint(*state, "3", services);
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(cad("source")["OBJECTS"], surveyObjects({points[0], points[1]}));
    EXPECT_EQ(cad("visibility"), Json({{"SURVEY_LABELS", false}}));
    EXPECT_EQ(cad("layerColors"), Json({{"SURVEY_POINTS", "#ff0000"}}));
    EXPECT_EQ(cad("entityColors"), Json::object());
    EXPECT_EQ(cad("referenceBounds"), bounds);
    // This compares addresses and not contents. The document must refer to the very drawing the
    // editor holds; an equal copy would drift apart from it at the next edit.
    EXPECT_EQ(primer::storedCadDrawing(editor->document), &*editor->cadDrawing);

    // A drawing opened from a file is never replaced.
    editor->document.projectMap["cadSourceDataUrl"] = "data:application/dxf;base64,AA==";
    primer::deleteSurveyPoint(*state, "2", services);
    // The count stays at one while the list below shrinks to point 1. For a drawing that came from
    // a file, a delete changes the survey points but leaves the drawing's records as they are.
    EXPECT_EQ(generated, 1);
    EXPECT_EQ(storedIds(), std::vector<std::string>{"1"});
}

TEST_F(SurveyPoints, PanelInTheToolSheetFollowsItsOwnDeletes) {
    auto done = primer::openSurveyPointsPanel(*state);
    auto* remove = waitFor<QToolButton>("survey-point-delete-0");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    pumpTurns();
    // The summary is looked up only after the turns have run, because the sheet redraws after its
    // own delete and the widgets found before it may be gone.
    auto* summary = control<QLabel>("survey-panel-summary");
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->text().startsWith(QString::fromUtf8("২টি পয়েন্ট")));
    EXPECT_EQ(storedIds(), (std::vector<std::string>{"2", "3"}));

    // Without survey points the command starts the import instead.
    editor->document.projectMap.erase("surveyPoints");
    int imports = 0;
    primer::SurveyPointServices services;
    services.importSurvey = [&](primer::MeasureEditorState&) { ++imports; };
    // The drawing is still open here, so the missing point list alone leads to the import, and it
    // must be started exactly once.
    primer::openSurveyPointsPanel(*state, services);
    EXPECT_EQ(imports, 1);
}

// Another page can only take over once the sheet has closed, so the order is checked from inside
// the export callback as well as afterwards. The two export buttons differ only in the kind they
// pass on, survey-csv or dxf.
TEST_F(SurveyPoints, ExportAndBoundaryButtonsCloseTheSheetFirst) {
    std::vector<std::string> kinds;
    primer::SurveyPointServices services;
    services.exportKind = [&](primer::MeasureEditorState&, const std::string& kind) {
        // The sheet is gone by the time the export starts.
        EXPECT_EQ(control("survey-panel-summary"), nullptr);
        kinds.push_back(kind);
    };
    std::size_t started = 0;
    for (const char* key : {"survey-panel-csv", "survey-panel-dxf"}) {
        ++started;
        primer::openSurveyPointsPanel(*state, services);
        auto* button = waitFor<QPushButton>(key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        // The callback runs in a later turn than the click, after the sheet has closed. Waiting
        // for the count to reach this round's number keeps one round from overlapping the next.
        ASSERT_TRUE(pumpUntil([&] { return kinds.size() == started; }));
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"survey-csv", "dxf"}));

    // The previous sheet has to be gone before a new one opens; otherwise the search for the
    // boundary button could find the old sheet's button.
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    primer::openSurveyPointsPanel(*state, services);
    auto* boundary = waitFor<QPushButton>("survey-panel-boundary");
    ASSERT_NE(boundary, nullptr);
    QTest::mouseClick(boundary, Qt::LeftButton);
    EXPECT_NE(waitFor("survey-boundary-preview"), nullptr);
    EXPECT_EQ(control("survey-panel-summary"), nullptr);
}

TEST_F(SurveyPoints, NamesSwitchGeneratesADrawingWithoutTheLabelLayer) {
    Json objects = surveyObjects(points);
    objects.erase(2);  // the SURVEY_LABELS layer record
    openSurvey(points, objects);
    primer::SurveyPointServices services;
    services.pointsAsCad = [](const std::vector<SurveyPoint>& given, double, double) {
        return Json{{"OBJECTS", surveyObjects(given)}};
    };
    // There is no label layer to hide yet, so the switch first makes the drawing again with one
    // and then hides it. Both changes share one undo step, so a single undo takes back the new
    // records together with the visibility.
    primer::toggleSurveyLabels(*state, services);
    EXPECT_EQ(cad("source")["OBJECTS"], surveyObjects(points));
    EXPECT_EQ(cad("visibility"), Json({{"SURVEY_LABELS", false}}));
    EXPECT_EQ(undoLabels(), std::vector<std::string>{primer::kUndoSurveyLabels});
}

TEST(SurveyCad, PointsAndLabelsInThePointsUnit) {
    const std::vector<SurveyPoint> three = {surveyPointOf("A", 1000, 2000, 4.5),
                                            surveyPointOf("B", 1, 2), surveyPointOf("C", 3, 4)};
    struct Row {
        double f;
        int units;
    };
    for (const Row row : {Row{1, 2}, Row{3.280839895013123, 6}, Row{1.0000001, 6}}) {
        SCOPED_TRACE(row.f);
        const Json list = primer::surveyPointsAsCad(three, row.f, 2.5);
        EXPECT_EQ(list["HEADER"]["INSUNITS"], row.units);
        // The records the list stands for, as a save writes them.
        const Json objects = cad::storedCadRecords(list["OBJECTS"]);
        // Two layers and then a point and a label for each of the three points make eight records.
        // Point i is therefore at index 2 + 2i and its label right after it, which the indexes
        // below depend on. B has no elevation and gets 0.
        ASSERT_EQ(objects.size(), 8u);
        EXPECT_EQ(objects[1]["name"], "SURVEY_LABELS");
        EXPECT_EQ(objects[1]["handle"], Json::array({0, 0, 2}));
        EXPECT_EQ(objects[2]["point"], Json::array({1000.0, 2000.0, 4.5}));
        EXPECT_EQ(objects[4]["point"], Json::array({1.0, 2.0, 0.0}));
        EXPECT_EQ(objects[2]["layer"], Json::array({0, 0, 1}));
        const Json& label = objects[3];
        EXPECT_EQ(label["text_value"], "A");
        EXPECT_DOUBLE_EQ(label["ins_pt"][0].get<double>(), 1000 + 2 / row.f);
        EXPECT_DOUBLE_EQ(label["ins_pt"][1].get<double>(), 2000 + 2 / row.f);
        EXPECT_DOUBLE_EQ(label["height"].get<double>(), 2.5 / row.f);
        std::vector<Json> handles;
        // The number is the last of a handle's three parts. Points and labels share one running
        // count from 100, clear of the layers' 1 and 2.
        for (std::size_t i = 2; i < objects.size(); ++i) handles.push_back(objects[i]["handle"][2]);
        EXPECT_EQ(handles, (std::vector<Json>{100, 101, 102, 103, 104, 105}));
    }
    // An empty list still gives both layers, so the layer names exist before the first point does.
    EXPECT_EQ(primer::surveyPointsAsCad({}, 1, 2.5)["OBJECTS"].size(), 2u);
}

// The object list of a survey drawing as the editor always made it: a map per point and per
// name, the two layers before them.
Json surveyListOfMaps(const std::vector<SurveyPoint>& points, double f, double h) {
    const auto handle = [](std::int64_t value) { return Json::array({0, 0, value}); };
    Json objects = Json::array();
    objects.push_back(
        {{"object", "LAYER"}, {"handle", handle(1)}, {"name", "SURVEY_POINTS"}, {"color", 7}});
    objects.push_back(
        {{"object", "LAYER"}, {"handle", handle(2)}, {"name", "SURVEY_LABELS"}, {"color", 7}});
    // Every point takes two numbers in turn, so the first point is 100 and its name 101, the
    // second 102 and 103. The order of the two push_back calls sets this and must match the
    // generator that is compared with it.
    std::int64_t next = 100;
    for (const SurveyPoint& p : points) {
        objects.push_back(
            {{"entity", "POINT"},
             {"handle", handle(next++)},
             {"layer", handle(1)},
             {"point", Json::array({p.easting, p.northing, p.elevation.value_or(0)})}});
        objects.push_back({{"entity", "TEXT"},
                           {"handle", handle(next++)},
                           {"layer", handle(2)},
                           {"ins_pt", Json::array({p.easting + 2 / f, p.northing + 2 / f, 0})},
                           {"height", h / f},
                           {"text_value", p.id}});
    }
    return Json{{"HEADER", {{"INSUNITS", f == 1 ? 2 : 6}}}, {"OBJECTS", std::move(objects)}};
}

// The CAD layer of a model painted over the dark sheet it starts on, the drawing scaled to fill
// it.
QImage paintedSurvey(const cad::CadDrawing& drawing) {
    QImage image(320, 240, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter canvas(&image);
    const cad::CadRect& r = drawing.referenceBounds();
    // The 80 added to each side leaves a margin and keeps the divisor above zero when all points
    // share an easting or a northing. Bounds 20 wide and 30 high give the smaller of 320 / 100 and
    // 240 / 110, about 2.18, so both directions fit.
    const double zoom = std::min(320 / (r.right - r.left + 80), 240 / (r.bottom - r.top + 80));
    canvas.scale(zoom, zoom);
    cad::CadPainter painter(drawing);
    painter.paintLayer(canvas, std::nullopt, zoom);
    // Painting has to end before the image is handed out, since a QPainter must not outlive the
    // use of its paint device.
    canvas.end();
    return image;
}

// What the editor reads of each top-level record and of each snapping point.
std::vector<std::string> readingsOf(const cad::CadDrawing& drawing) {
    // Each reading becomes one line of text, so a failed comparison prints the record that
    // differs. The records come first and the snapping points after them, both in the model's
    // order, so a change of order fails too. A record without bounds is written as none.
    std::vector<std::string> out;
    for (const cad::CadRecordRef& record : drawing.modelSpace) {
        const auto bounds = drawing.entityPageBounds(record);
        out.push_back(
            cad::cadKindOf(record) + " " + cad::cadHandleKeyOf(record) + " " +
            drawing.layerNameOf(record) + " " + drawing.entityText(record) + " " +
            drawing.entityColor(record).name().toStdString() + " " +
            (bounds ? Json::array({bounds->left, bounds->top, bounds->right, bounds->bottom}).dump()
                    : std::string("none")));
    }
    for (const cad::CadPointRecord& point : drawing.snapPointsInOrder()) {
        out.push_back(Json::array({point.x, point.y}).dump() + " " +
                      cad::cadHandleKeyOf(drawing.recordOf(point)));
    }
    return out;
}

TEST(SurveyCad, PointFilesGiveTheDrawingTheirMapsGive) {
    ensureApp();
    struct Row {
        const char* name;
        const char* file;
    };
    // The rows vary what could make the two forms differ: a missing elevation, short and long
    // names in two scripts, coordinates given as degrees, and the smallest list with more than one
    // point. The unit factor comes from each parsed file.
    const Row rows[] = {
        {"metres, one point without an elevation",
         "1,2500000.000,600000.000,10.5,BM\n2,2500000.000,600030.000,,C\n"
         "3,2500020.000,600030.000,10.2,C\n"},
        {"names of every length, Bengali ones among them",
         "১,1000.5,2000.25,1,A\nBOUNDARY-CORNER-0001,1010,2000,2,B\n12345678,1010,2012.75,3,C\n"
         "P7,1000,2012,4,D\n"},
        {"latitude and longitude",
         "1,23.810300,90.412500,8.5,BM\n2,23.810400,90.412700,8.6,C\n"
         "3,23.810200,90.412800,8.7,C\n"},
        {"two points in feet", "1,500,700,3,X\n2,520,690,3,Y\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = row.file;
        const survey::ParsedPointFile parsed =
            survey::readSurveyPointBytes(std::vector<std::uint8_t>(text.begin(), text.end()));
        const std::vector<SurveyPoint> points = survey::surveyPointsFromParsedFile(parsed);
        const double f = survey::parsedFileFeetPerUnit(parsed);
        // Two empty drawings would agree on everything below, so a file that failed to parse must
        // stop the test here.
        ASSERT_FALSE(points.empty());
        // What the install stores and a save writes.
        const auto storedOf = [](Json list) {
            // The result is shared and constant because the model built over it reads the stored
            // records in place, so both have to see the same unchanged value.
            return std::make_shared<const Json>(cad::buildCadDrawing(std::move(list)).toJson());
        };
        const auto ours = storedOf(primer::surveyPointsAsCad(points, f, 2.5));
        const auto maps = storedOf(surveyListOfMaps(points, f, 2.5));
        // The written text is compared instead of the Json values, because Json treats 1 and 1.0
        // as equal while a saved file would show the difference.
        EXPECT_EQ(cad::writtenCadForm(*ours).dump(), cad::writtenCadForm(*maps).dump());
        // What the workspace's model reads, snaps to and paints.
        const cad::CadDrawing oursModel = cad::cadDrawingOverStored(ours);
        const cad::CadDrawing mapsModel = cad::cadDrawingOverStored(maps);
        EXPECT_EQ(oursModel.referenceBounds(), mapsModel.referenceBounds());
        EXPECT_EQ(readingsOf(oursModel), readingsOf(mapsModel));
        // Every survey point gives two snapping points, one for the mark and one for its label.
        EXPECT_EQ(oursModel.pointIndex.size(), 2 * points.size());
        const QImage painted = paintedSurvey(oursModel);
        EXPECT_EQ(painted, paintedSurvey(mapsModel));
        // Two blank images would be equal as well, so the pixels that are no longer the opaque
        // black of the sheet are counted to prove that something was painted.
        int inked = 0;
        for (int y = 0; y < painted.height(); ++y) {
            for (int x = 0; x < painted.width(); ++x) inked += painted.pixel(x, y) != 0xFF000000;
        }
        EXPECT_GT(inked, 20) << "nothing was drawn";
    }
}

// The heap a survey drawing holds: the document's stored form and the workspace's model over it.
TEST(SurveyCad, DrawingOfManyPointsHoldsAFewHundredBytesAPoint) {
    // A sanitizer build brings its own allocator, so the figures mallinfo2 reports would not
    // describe this heap.
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    std::vector<SurveyPoint> points;
    for (int i = 0; i < 20000; ++i) {
        // Lays the points out in rows of 200. Index 200 starts the second row, back at E 600000
        // and 4.25 further north.
        points.push_back(surveyPointOf(std::to_string(i + 1), 600000 + (i % 200) * 3.5,
                                       2500000 + (i / 200) * 4.25, 10 + i % 7));
    }
    const auto inUse = [] {
        // Large blocks are mapped on their own and are missing from uordblks, so hblkhd is added
        // to it. Without it a big array would seem to cost nothing.
        const struct mallinfo2 info = ::mallinfo2();
        return info.uordblks + info.hblkhd;
    };
    const std::size_t before = inUse();
    // The generated list and the built drawing are temporaries that are freed at the end of this
    // statement, so only the stored form is left to count. The points themselves were allocated
    // before the first reading and are not part of the difference.
    const auto stored = std::make_shared<const Json>(
        cad::buildCadDrawing(primer::surveyPointsAsCad(points, survey::kImportFeetPerMetre, 2.5))
            .toJson());
    const cad::CadDrawing model = cad::cadDrawingOverStored(stored);
    // Both the stored form and the model have to be alive at this reading. The limit for 20000
    // points is 512 * 20000, or 10240000 bytes.
    const std::size_t held = inUse() - before;
    EXPECT_EQ(model.pointIndex.size(), 2 * points.size());
    // A map for each point and each name held some 1.5 KB a point.
    EXPECT_LT(held, 512 * points.size());
}

TEST_F(SurveyPoints, AddedPointAppearsOnTheGeneratedDrawing) {
    // No services are passed, so the editor's own generator makes the drawing. The names are then
    // read from the text records of the model, where point 2 must be gone and the others still in
    // order.
    primer::deleteSurveyPoint(*state, "2");
    const auto model = primer::measureCadModel(*state);
    ASSERT_TRUE(model);
    std::vector<std::string> labels;
    for (const Json* record : model->modelSpace) {
        if (record->value("entity", "") == "TEXT")
            labels.push_back(record->value("text_value", ""));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "3"}));
}

// The file starts with a byte order mark, puts CRLF between rows and has none after the last. Data
// fields are quoted, with inner quotes doubled. Numbers keep their stored form, so 2000 stays
// whole and 1.0 keeps its decimal. A null elevation and an absent one both give an empty field.
// One point with a latitude adds both columns for all rows.
TEST(SurveyCsv, FieldsQuotedAndLatitudeColumns) {
    primer::MeasureDocument document;
    document.feetPerPixel = 3.28084;
    document.projectMap["surveyCrs"] = "BD \"local\"";
    document.projectMap["surveyPoints"] = Json::parse(R"([
        {"id": "P1", "easting": 1000.5, "northing": 2000, "elevation": null,
         "description": "say \"hi\"", "group": ""},
        {"id": 7, "easting": 1.0, "northing": 2.25, "description": "", "group": "g",
         "latitude": 23.5, "longitude": 90.25}
    ])");
    const std::string csv = primer::writeSurveyPointsCsv(document);
    EXPECT_EQ(
        csv,
        "\xEF\xBB\xBFPointID,Easting,Northing,Elevation,Description,Group,CRS,Unit,Latitude,"
        "Longitude\r\n"
        "\"P1\",\"1000.5\",\"2000\",\"\",\"say \"\"hi\"\"\",\"\",\"BD "
        "\"\"local\"\"\",\"m\",\"\",\"\"\r\n"
        "\"7\",\"1.0\",\"2.25\",\"\",\"\",\"g\",\"BD \"\"local\"\"\",\"m\",\"23.5\",\"90.25\"");

    document.projectMap["surveyLayout"] = "latLon";
    document.projectMap["surveyPoints"] = Json::array({document.projectMap["surveyPoints"][0]});
    const std::string one = primer::writeSurveyPointsCsv(document);
    // A header and a single row are separated by one line break, and nothing follows the row.
    EXPECT_EQ(std::count(one.begin(), one.end(), '\n'), 1);
    EXPECT_NE(one.find("\"ft (local)\""), std::string::npos);
    EXPECT_NE(one.back(), '\n');

    // An empty list is refused with an exception, so no file with just a header is ever written.
    document.projectMap["surveyPoints"] = Json::array();
    EXPECT_THROW(primer::writeSurveyPointsCsv(document), std::runtime_error);
}

// A stored list of the wrong shape is a record of the wrong type, the failure every reader of
// the stored drawing gives (the annotation DXF of the same points gives it too), not a refusal
// with words for the user.
TEST(SurveyCsv, PointsOfTheWrongTypeFailAsARecordTypeError) {
    const Json cases[] = {
        Json("P1,1000,2000"),
        Json(12),
        Json::object({{"id", "P1"}}),
        Json::array({Json::object({{"id", "P1"}, {"easting", 1}, {"northing", 2}}), "P2"}),
        Json::array({Json::array({1, 2})}),
    };
    // The fourth list opens with a complete point, so its failure has to come from the element
    // after it; checking just the first element would let it through.
    for (const Json& points : cases) {
        SCOPED_TRACE(points.dump());
        primer::MeasureDocument document;
        document.projectMap["surveyPoints"] = points;
        EXPECT_THROW(primer::writeSurveyPointsCsv(document), RecordTypeError);
        EXPECT_THROW(primer::writeAnnotationDxf(document), RecordTypeError);
    }
}

TEST_F(SurveyPoints, CsvAndDxfExportsReadByGdal) {
    if (QStandardPaths::findExecutable("ogrinfo").isEmpty()) QM_OUTSIDE_TOOL_MISSING("ogrinfo");
    // A plot over the three points is made first, so the DXF has a drawn item to export. The
    // polygon check is answered at once by a stub, but the command still finishes in a later turn,
    // hence the wait.
    auto made =
        primer::createSurveyPlot(*state, {0, 1, 2}, points, true, [](primer_store::PlaneRing) {
            return framework::readyFuture(
                primer_store::PolygonInspection{true, 0, 0, {}, std::nullopt});
        });
    ASSERT_TRUE(pumpUntil([&] { return made.isCompleted(); }));
    ASSERT_TRUE(made.value());
    editor->document.name = "জরিপ";

    QTemporaryDir dir;
    struct Case {
        const char* kind;
        const char* expect;  // in ogrinfo's summary
    };
    for (const Case& c :
         {Case{"survey-csv", "Feature Count: 3"}, Case{"dxf", "Feature Count: 1"}}) {
        SCOPED_TRACE(c.kind);
        primer::DrawingExportWriters writers;
        writers.surveyPointsCsv = [](const primer::MeasureDocument& copy) {
            return primer::writeSurveyPointsCsv(copy);
        };
        std::vector<std::uint8_t> bytes;
        std::string name;
        // Takes the bytes and the proposed name in memory instead of saving them, and answers with
        // a finished future so that the export can complete.
        writers.save = [&](primer::ExportBytes b, std::string n, std::string,
                           std::optional<std::string>) {
            bytes = std::move(b);
            name = n;
            return framework::readyFuture("/downloads/" + n);
        };
        primer::testing::awaitValue(
            primer::buildDrawingExport(editor->document, {}, {}, c.kind, writers));
        ASSERT_FALSE(bytes.empty());
        // The file keeps the name the export proposed, because GDAL relies on the extension to
        // recognise a CSV file.
        const std::string file = primer::testing::writeTemp(dir, name, bytes);
        const auto run = primer::testing::runCommandLine("ogrinfo -ro -al -so '" + file + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find(c.expect), std::string::npos) << run.output;
        if (std::string(c.kind) == "survey-csv") {
            EXPECT_NE(run.output.find("PointID: String"), std::string::npos) << run.output;
        }
    }
}

}  // namespace
}  // namespace quillmark::testing
