// The export sheet "CAD / যন্ত্রে পাঠান" over a real workspace: its texts, the controls each file
// type shows, the part list and counts, the CSV preview, the refusal while nothing is measured,
// and the files its buttons make.

#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <algorithm>

#include "freeform/export/survey_export_writers.h"
#include "freeform/survey/survey_panels.h"
#include "shell/kits/settings_section.h"
#include "survey_export_fixture.h"

namespace quillmark::survey {
namespace {

using freeform::ExportFormat;
using freeform::survey::NoticeBanner;
using freeform::survey::SurveySegmentedChoice;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// Checks the export sheet at two levels: its text functions are called directly on hand-made
// models, then the open sheet is worked through controls found by key. A change of type or part
// can rebuild the sheet, so controls are looked up again after it rather than kept. Expected
// counts and previews are mostly built from the model with the sheet's current options, which ties
// the labels to what would be exported. The helper here turns UTF-8 literals into the QStrings
// that keys and texts need.
QString u(const char* text) {
    return QString::fromUtf8(text);
}

TEST(SurveyExportTexts, SummaryLinePartEntriesAndFormats) {
    EXPECT_EQ(exportSummaryLine(4, 2, 0, 13),
              "সীমানা ৪ কোণ · ২টি প্লট · ০টি রাস্তা · মোট ১৩টি পয়েন্ট");
    freeform::ExportPart part;
    // 435.6 square feet make one শতক, so this area must read as 2.5 with three decimals. The part
    // has no name yet and is numbered from its zero-based index: 2 gives ৩.
    part.area = 435.6 * 2.5;
    EXPECT_EQ(exportPartEntry(part, 2), "অংশ ৩ · ২.৫০০ শতক");
    // A name takes the place of the number, so the index no longer shows.
    part.name = "প্লট ১";
    EXPECT_EQ(exportPartEntry(part, 0), "প্লট ১ · ২.৫০০ শতক");
    struct Case {
        const char* text;
        ExportFormat format;
    };
    // The match is exact and case-sensitive: "CSV", an empty text and an unknown type all fall
    // back to AutoCAD.
    for (const Case& c : {Case{"csv", ExportFormat::csv}, Case{"dxf", ExportFormat::dxf},
                          Case{"acad", ExportFormat::acad}, Case{"", ExportFormat::acad},
                          Case{"CSV", ExportFormat::acad}, Case{"pdf", ExportFormat::acad}}) {
        EXPECT_EQ(surveyExportFormatOf(c.text), c.format) << c.text;
    }
}

TEST(SurveyExportTexts, CsvPreviewKeepsSixPointsAndNoTrailingLineEnd) {
    freeform::SurveyExportModel model;
    // Nine points are more than the preview keeps. With y twice x, swapped columns would show in
    // every row but the first, which is all zeros.
    for (int i = 0; i < 9; ++i) {
        freeform::SurveyExportPoint p;
        p.id = std::to_string(i + 1);
        p.x = i;
        p.y = 2 * i;
        model.points.push_back(p);
    }
    const std::string text = exportCsvPreview(model, true, false);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("P,N,E,Z,D\r\n1,0.000000,0.000000,0.000000,\r\n", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 6);  // header + 6 lines, last unended
    // The sixth point has i = 5: id 6, then N from y = 10 before E from x = 5. The closing comma
    // leaves the D column empty.
    const std::string last = "\r\n6,10.000000,5.000000,0.000000,";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(exportCsvPreview({}, false, false), "");
}

class SurveyExportSheetTest : public SurveyExportFixture {};

TEST_F(SurveyExportSheetTest, RefusedWhileNothingIsMeasured) {
    // Three corners are drawn, but there are no exactPoints as in the measured project, so the
    // figure does not count as measured.
    workspace->loadDocument(quillmark::testing::documentOf(Json::parse(R"({
      "schemaVersion": 8, "projectId": "p-open",
      "points": [{"x": 0, "y": 0, "id": "a"}, {"x": 30, "y": 0, "id": "b"},
                 {"x": 30, "y": 40, "id": "c"}]})")));
    auto done = workspace->runCommand(kSurveyExportCommand, anchor, std::string("csv"));
    // The command must complete even though it opens no sheet; a route count of 1 means only the
    // page underneath is there.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(nav->routeCount(), 1);
    // The fixture gives toasts five minutes to live, so the message cannot expire before it is
    // read.
    ASSERT_FALSE(workspace->toasts().empty());
    EXPECT_EQ(workspace->toasts().back().text, kExportNeedsMeasureMessage);
    EXPECT_EQ(workspace->toasts().back().kind, ToastKind::error);
}

TEST_F(SurveyExportSheetTest, TheControlsFollowTheFileTypeAndPart) {
    loadMeasured();
    // An unknown format still opens the sheet, with the AutoCAD type at segment 0.
    SurveyExportSheet* sheet = openSheet("anything");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->format(), ExportFormat::acad);
    EXPECT_EQ(visible<SurveySegmentedChoice>("survey-export-format")->selected(), 0);
    EXPECT_TRUE(
        visible<NoticeBanner>("survey-export-note")->text().startsWith(u("পুরো নকশা AutoCAD")));
    EXPECT_EQ(visible<NoticeBanner>("survey-export-note")->iconGlyph(),
              freeform::survey::kIconCompass);
    for (const char* key : {"survey-export-plots", "survey-export-roads", "survey-export-refs",
                            "survey-export-sides", "survey-export-annotations"})
        EXPECT_NE(visible<SwitchRow>(key), nullptr) << key;
    for (const char* key : {"survey-export-unit", "survey-export-header", "survey-export-preview",
                            "survey-export-frame"})
        EXPECT_EQ(visible(key), nullptr) << key;  // no survey frame: no frame choice

    // The boundary and its one sub-plot: two parts; the counts of the whole land.
    auto* parts = visible<QComboBox>("survey-export-part");
    // Entry 0 is the whole land, so a combo index is the part index plus one.
    ASSERT_EQ(parts->count(), 3);
    EXPECT_EQ(parts->itemText(0), u("পুরো জমি (সব অংশ)"));
    // 1200 / 435.6 = 2.7548, rounded to three decimals.
    EXPECT_TRUE(parts->itemText(1).endsWith(u(" · ২.৭৫৫ শতক")));  // 1200 square feet
    EXPECT_EQ(visible<QLabel>("survey-export-counts")->text().toStdString(),
              exportSummaryLineOf(freeform::buildSurveyExportModel(*workspace, sheet->options())));

    // CSV: unit, header and preview; no side lengths.
    press(u("survey-seg-স্থানাঙ্ক CSV"));
    EXPECT_EQ(sheet->format(), ExportFormat::csv);
    EXPECT_EQ(visible<NoticeBanner>("survey-export-note")->iconGlyph(),
              freeform::survey::kIconTable);
    EXPECT_EQ(visible("survey-export-sides"), nullptr);
    EXPECT_EQ(visible("survey-export-annotations"), nullptr);
    // The switch exists only for CSV, so it can be looked up only after the type was changed.
    auto* header = visible<SwitchRow>("survey-export-header");
    ASSERT_NE(header, nullptr);
    EXPECT_FALSE(header->value());
    QTest::mouseClick(header, Qt::LeftButton, {}, QPoint(4, 4));
    pumpTurns();
    EXPECT_TRUE(sheet->options().csvHeader);
    auto* preview = waitVisible<QLabel>("survey-export-preview");
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->text().startsWith("P,N,E,Z,D\r\n"));
    // The label must equal the preview function's text for the same options, not merely start with
    // the right header.
    EXPECT_EQ(preview->text().toStdString(),
              exportCsvPreview(freeform::buildSurveyExportModel(*workspace, sheet->options()), true,
                               sheet->options().csvInMeters));
    press(u("survey-seg-মিটার"));
    EXPECT_TRUE(sheet->options().csvInMeters);

    // Back to AutoCAD with one part chosen: no annotations switch; the counts are the part's.
    press(u("survey-seg-DXF (AutoCAD)"));
    // The earlier pointer may belong to a combo box hidden by a rebuild, so the visible one is
    // fetched again.
    parts = visible<QComboBox>("survey-export-part");
    parts->setCurrentIndex(2);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test emits it
    // itself. Entry 2 then becomes part index 1.
    emit parts->activated(2);
    pumpTurns();
    EXPECT_EQ(sheet->options().partIndex, std::optional<int>(1));
    EXPECT_EQ(visible("survey-export-annotations"), nullptr);
    EXPECT_NE(visible("survey-export-sides"), nullptr);
    // The choice must outlast the rebuild: the combo box now on view still stands at the chosen
    // entry.
    EXPECT_EQ(visible<QComboBox>("survey-export-part")->currentIndex(), 2);
    const auto model = freeform::buildSurveyExportModel(*workspace, sheet->options());
    // The model covers the drawing, and forPart(1) narrows it to the sub-plot before counting.
    EXPECT_EQ(visible<QLabel>("survey-export-counts")->text().toStdString(),
              exportSummaryLineOf(model.forPart(1)));

    // A part index the drawing no longer has falls back to the whole land.
    auto options = sheet->options();
    // With two parts only the indexes 0 and 1 exist, so 9 must be dropped by setOptions itself.
    options.partIndex = 9;
    sheet->setOptions(options);
    EXPECT_EQ(sheet->options().partIndex, std::nullopt);
}

TEST_F(SurveyExportSheetTest, ALongPartNameIsCutWithAnEllipsis) {
    Json json = measuredProjectJson();
    const std::string name = "উত্তর দিকের অনেক লম্বা নামের প্লট যা এক লাইনে আঁটে না কোনোভাবেই আর";
    // The sub-plot's label becomes the part's name, and with it the start of entry 2 in the list.
    json["subPlots"][0]["label"] = name;
    workspace->loadDocument(quillmark::testing::documentOf(json));
    ASSERT_NE(openSheet("csv"), nullptr);
    auto* parts = dynamic_cast<SurveyPartChoice*>(visible<QComboBox>("survey-export-part"));
    ASSERT_NE(parts, nullptr);
    parts->setCurrentIndex(2);
    // The width is set by hand so that the cut does not depend on the sheet's own layout.
    parts->resize(220, parts->height());
    const QString entry = parts->itemText(2);
    EXPECT_TRUE(entry.startsWith(QString::fromStdString(name))) << entry.toStdString();
    const QString shown = parts->shownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), entry.size());
    // Without its last character, the ellipsis, the shown text must be a prefix of the entry: it
    // is cut at the end, not in the middle.
    EXPECT_TRUE(entry.startsWith(shown.chopped(1)));
    // A short entry is shown whole.
    parts->setCurrentIndex(0);
    // The width is still 220, so this also shows that the ellipsis comes from the text's length
    // and not from the resize alone.
    EXPECT_EQ(parts->shownText(), u("পুরো জমি (সব অংশ)"));
}

TEST_F(SurveyExportSheetTest, TheHubOpensTheSheetWithItsFormat) {
    loadMeasured();
    workspace->runCommand(kSurveyOpenHubCommand, anchor);
    // The hub's button takes the place of the direct command here; the sheet is then waited for,
    // since it opens on a page of its own after the hub.
    press(QStringLiteral("survey-hub-csv"));
    SurveyExportSheet* sheet =
        waitVisible<SurveyExportSheet>(QStringLiteral("survey-export-sheet"));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->format(), ExportFormat::csv);
    // CSV is the third segment, so the control must agree with format() and not stay at 0.
    EXPECT_EQ(visible<SurveySegmentedChoice>("survey-export-format")->selected(), 2);
}

TEST_F(SurveyExportSheetTest, SaveMakesTheChosenFile) {
    loadMeasured();
    // "dxf" is the R12 type, as the AC1009 mark in the bytes confirms below; "acad" would give the
    // AutoCAD file.
    ASSERT_NE(openSheet("dxf"), nullptr);
    press(QStringLiteral("survey-export-save"));
    // ASSERT rather than EXPECT, because at(0) below throws when no file was caught.
    ASSERT_TRUE(pumpUntil([&] { return caught->size() == 1; }));
    EXPECT_TRUE(QString::fromStdString(caught->at(0).name).endsWith("-freeform.dxf"));
    EXPECT_EQ(caught->at(0).mime, "application/dxf");
    const std::string text(caught->at(0).bytes.begin(), caught->at(0).bytes.end());
    EXPECT_NE(text.find("AC1009"), std::string::npos);
    // The sheet stays open for another file.
    EXPECT_NE(visible("survey-export-sheet"), nullptr);
}

}  // namespace
}  // namespace quillmark::survey
