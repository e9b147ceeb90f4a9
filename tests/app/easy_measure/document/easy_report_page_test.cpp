// The survey report page: the settings' limits, the report's Print Desk drawing and how the
// settings act on it, the fixed frame of texts and rules, the rendered page and its PDF.

#include "easy_measure/document/easy_report_page.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>
#include <limits>
#include <map>

#include "export/print_page/model/pd_layout.h"
#include "report_test_support.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/pd_json.h"

namespace quillmark::easy {
namespace {

using namespace report_test;
using loose_json::PdJson;
using print_page::PdDocument;

// Comparisons with a quiet NaN are false, so a plain low/high comparison does not catch it. The
// limit functions have to handle it explicitly.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Googletest builds a new fixture object for each test, so plots, maps and selections added to the
// model never carry over to the next one.
class SurveyReportPage : public ::testing::Test {
  protected:
    void SetUp() override { quillmark::testing::ensureApp(); }

    // Two rectangles side by side, 100 x 60 and 80 x 60 map pixels at 1 foot per pixel.
    void addPlots() {
        // One foot per pixel makes pixel sizes and feet the same number, so the first plot
        // measures 6000 square feet.
        model.drawing().feetPerPixel = 1.0;
        model.drawing().plots.push_back(rectangle(0, 0, 100, 60, "ক"));
        // This plot starts at x = 100, where the first one ends, so the two share one full side.
        // The count of seven side labels depends on that.
        model.drawing().plots.push_back(rectangle(100, 0, 80, 60, "খ"));
    }
    // The layer is appended, not replaced, so a caller that loops must clear the maps first.
    void addMap(double inchPerMile) {
        model.maps.push_back(mapfolders::MapImageLayer{});
        model.project.inchPerMile = inchPerMile;
    }
    // Reads the model as it is at the time of the call, so add plots and set the selection before
    // calling it.
    PrintReportSelection allPlots() const {
        return printReportPlots(model);
    }
    // Gives the first text with this prefix, or null when there is none. The pointer refers into
    // the frame's own list, so the frame must outlive it; passing a temporary frame is fine only
    // for a null check within the same expression.
    const ReportText* textStartingWith(const SurveyReportFrame& frame, const std::string& start) {
        for (const ReportText& t : frame.texts) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if (t.text.rfind(start, 0) == 0) return &t;
        }
        return nullptr;
    }

    EasyWorkspaceModel model;
};

TEST(ReportSettings, LimitsOfScaleAndFactors) {
    struct Case {
        double in, scale, factor;
    };
    // Scale is held to 0.25 to 8 and the factors to 0.1 to 5, so 0.05 becomes 0.25 and 0.1, while
    // 0.3 fits both. Zero, negative and non-finite inputs do not go to the nearest limit: they
    // give the neutral value 1.
    const std::vector<Case> cases{
        {1, 1, 1},         {20, 8, 5},      {9, 8, 5},
        {0.05, 0.25, 0.1}, {0.3, 0.3, 0.3}, {0, 1, 1},
        {-2, 1, 1},        {kNaN, 1, 1},    {std::numeric_limits<double>::infinity(), 1, 1}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(clampReportScale(c.in), c.scale) << c.in;
        EXPECT_DOUBLE_EQ(clampReportFactor(c.in), c.factor) << c.in;
    }
}

TEST(ReportSettings, RepaintKeyFollowsEverySetting) {
    const PrintReportSettings start;
    EXPECT_EQ(start.scale, 1);
    EXPECT_EQ(start.sideLabelPosition, "drawing");
    // One copy for each setting, with a single field changed in each. A setting left out of the
    // key would leave its copy equal to the start. A new setting needs one more copy here.
    std::vector<PrintReportSettings> changed(5, start);
    changed[0].scale = 1.25;
    changed[1].centerTextScale = 1.1;
    changed[2].sideLabelScale = 0.9;
    changed[3].lineScale = 1.15;
    changed[4].sideLabelPosition = "line";
    for (const PrintReportSettings& s : changed) EXPECT_NE(s.repaintKey(), start.repaintKey());
    // Two separately built default records share a key, so the key depends on the values alone.
    EXPECT_EQ(PrintReportSettings{}.repaintKey(), start.repaintKey());
}

TEST_F(SurveyReportPage, WithoutPlotsThePageHasNoDrawingButKeepsItsBody) {
    const PdDocument document = buildSurveyReportDocument(model, allPlots(), {});
    // Neither a drawing nor a plot table is placed when the selection has no plots.
    EXPECT_TRUE(document.elements.empty());
    EXPECT_EQ(document.templateId(), "bd-royal-a4");
    const PdJson& body = loose_json::jsonAt(document.header, "flowBodyRect");
    ASSERT_TRUE(body.is_array());
    // The body rectangle is a four-part array, with the width at index 2 and the height at index
    // 3.
    EXPECT_DOUBLE_EQ(body[2].get<double>(), kSurveyReportBodyWidth);
    EXPECT_DOUBLE_EQ(body[3].get<double>(), kSurveyReportBodyHeight);
}

TEST_F(SurveyReportPage, TheDrawingGrowsAboutItsCentreAndTakesTheFactors) {
    addPlots();
    // The report with default settings serves as the baseline. The expected sizes below are
    // multiples of it, so the test does not pin the layout's own numbers.
    const PdDocument plain = buildSurveyReportDocument(model, allPlots(), {});
    const print_page::PdElement* base = plain.elementById("pd2-drawing-main");
    ASSERT_NE(base, nullptr);
    const double w = base->at("w").get<double>();
    const double h = base->at("h").get<double>();
    const double cx = base->at("x").get<double>() + w / 2;
    const double cy = base->at("y").get<double>() + h / 2;
    // The plain drawing may already carry a line multiplier other than 1, so the line factor is
    // checked as a product with it.
    const double lineMul = loose_json::looseDoubleNonZeroOr(base->at("lineMul"), 1);

    PrintReportSettings settings;
    settings.scale = 20;  // kept at 8
    // Above the factor limit, so 9 is expected to arrive as 5. The line factor of 0.05 below is
    // raised to 0.1 in the same way.
    settings.centerTextScale = 9;
    settings.sideLabelScale = 0.5;
    settings.lineScale = 0.05;
    const PdDocument grown = buildSurveyReportDocument(model, allPlots(), settings);
    const print_page::PdElement* e = grown.elementById("pd2-drawing-main");
    ASSERT_NE(e, nullptr);
    EXPECT_DOUBLE_EQ(e->at("w").get<double>(), w * 8);
    EXPECT_DOUBLE_EQ(e->at("h").get<double>(), h * 8);
    // Keeping the centre means the left edge moves out by half the growth: at 8 times the size
    // that is 3.5 times the plain width. The tolerance absorbs floating-point rounding.
    EXPECT_NEAR(e->at("x").get<double>() + e->at("w").get<double>() / 2, cx, 1e-9);
    EXPECT_NEAR(e->at("y").get<double>() + e->at("h").get<double>() / 2, cy, 1e-9);
    // The centre and side multipliers equal the limited factors themselves, while the line
    // multiplier is the baseline's value times the limited factor.
    EXPECT_DOUBLE_EQ(e->at("centerMul").get<double>(), 5);
    EXPECT_DOUBLE_EQ(e->at("sideMul").get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(e->at("lineMul").get<double>(), lineMul * 0.1);

    // A NaN scale counts as 1, so the width returns to the baseline. The text and line factors are
    // still set, which shows that they do not affect the size.
    settings.scale = kNaN;
    const PdDocument same = buildSurveyReportDocument(model, allPlots(), settings);
    EXPECT_DOUBLE_EQ(same.elementById("pd2-drawing-main")->at("w").get<double>(), w);
}

TEST_F(SurveyReportPage, LabelPositionRewritesEverySideLabel) {
    addPlots();
    struct Case {
        std::string position;
        std::string mode;
        std::string placement;
    };
    // "line" selects the line mode with labels in the middle. The other two positions share the
    // dimension mode and differ only in the placement, which takes the position's name.
    const std::vector<Case> cases{{"line", "line", "middle"},
                                  {"inside", "dimension", "inside"},
                                  {"outside", "dimension", "outside"}};
    for (const Case& c : cases) {
        PrintReportSettings settings;
        settings.sideLabelPosition = c.position;
        const PdDocument document = buildSurveyReportDocument(model, allPlots(), settings);
        const print_page::PdElement* e = document.elementById("pd2-drawing-main");
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text("sideLabelMode"), c.mode);
        // One choice covers the whole drawing, so the per-plot switch has to be off.
        EXPECT_FALSE(e->at("sideLabelPerPlot").get<bool>());
        const PdJson* raw = e->rawPayload();
        ASSERT_NE(raw, nullptr);
        int sides = 0;
        for (const PdJson& label : raw->at("labels")) {
            if (loose_json::jsonText(label, "kind") == "seg") {
                ++sides;
                EXPECT_EQ(loose_json::jsonText(label, "placement"), c.placement);
                // With no mode left on the single label, the mode stated on the element is the
                // only one given.
                EXPECT_FALSE(label.contains("sideMode"));
            } else {
                EXPECT_FALSE(label.contains("placement")) << c.position;
            }
        }
        // Seven distinct sides: the shared side is labelled once.
        EXPECT_EQ(sides, 7) << c.position;
    }
    // "drawing" keeps the drawing's own side label settings: each side label keeps the
    // placement of its plot's side annotation.
    const PdDocument kept = buildSurveyReportDocument(model, allPlots(), {});
    const PdJson* raw = kept.elementById("pd2-drawing-main")->rawPayload();
    for (const PdJson& label : raw->at("labels")) {
        if (loose_json::jsonText(label, "kind") != "seg") {
            EXPECT_FALSE(label.contains("placement"));
            continue;
        }
        // A label names its plot by position in the shapes array of the same payload, so labels
        // and shapes must keep matching indexes.
        const auto shape = static_cast<std::size_t>(label.at("shapeIdx").get<int>());
        EXPECT_EQ(loose_json::jsonText(label, "placement"),
                  loose_json::jsonText(raw->at("shapes")[shape].at("sideAnnotation"), "placement"));
    }
}

TEST_F(SurveyReportPage, APlotThatHidesItsLabelsKeepsOutlineAndRowButNoLabels) {
    addPlots();
    model.drawing().plots[0].labelsHidden = true;
    const PdDocument document = buildSurveyReportDocument(model, allPlots(), {});
    const print_page::PdElement* e = document.elementById("pd2-drawing-main");
    ASSERT_NE(e, nullptr);
    const PdJson& raw = *e->rawPayload();
    ASSERT_EQ(raw.at("shapes").size(), 2u);
    EXPECT_TRUE(raw.at("shapes")[0].at("labelsHidden").get<bool>());
    EXPECT_FALSE(raw.at("shapes")[1].at("labelsHidden").get<bool>());
    int secondPlotLabels = 0;
    for (const PdJson& label : raw.at("labels")) {
        // A label without a shape index reads as -1 and so counts for neither plot.
        EXPECT_NE(loose_json::looseDoubleOr(loose_json::jsonAt(label, "shapeIdx"), -1), 0);
        if (loose_json::looseDoubleOr(loose_json::jsonAt(label, "shapeIdx"), -1) == 1)
            ++secondPlotLabels;
    }
    // Without this check the loop above would also pass on a drawing that had lost all its labels.
    EXPECT_GT(secondPlotLabels, 0);
    // Both plots keep their row in the plot table.
    const print_page::PdElement* table = nullptr;
    for (const auto& element : document.elements) {
        if (element.type() == "table") table = &element;
    }
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->at("rows").size(), 2u);
    // The hidden labels do not affect the area: 100 x 60 = 6000 square feet, and at 435.6 square
    // feet to the decimal that is 13.774.
    EXPECT_EQ(loose_json::jsonText(table->at("rows")[0], "area"), "১৩.৭৭৪ শতক");
}

TEST_F(SurveyReportPage, RoadsTakeNoSerialAndPlotsAreNamedByDagNumberFirst) {
    model.drawing().feetPerPixel = 1.0;
    EasyPlot road = rectangle(0, 70, 180, 10);
    road.role = "road";
    EasyPlot first = rectangle(0, 0, 100, 60, "ক");
    // This plot has both a dag number and a name. The expected label and table cell are "12", so
    // the dag number wins.
    first.dagNo = "12";
    // With neither number nor name, the drawing label falls back to the serial, while the table
    // cell shows a dash.
    EasyPlot unnamed = rectangle(100, 0, 80, 60);
    EasyPlot quiet = rectangle(0, 90, 50, 50, "গ");
    // This removes the identity label from the drawing only; the table still lists the plot by its
    // name with serial 3.
    quiet.showNumber = false;
    // The road comes first on purpose for the check: a serial taken from the plot's index would
    // give the next plot 2 instead of 1.
    model.drawing().plots = {road, first, unnamed, quiet};
    // All four are selected, the road included, so its missing serial does not come from being
    // left out of the report. It is still drawn as shape 0.
    for (const char* id : {"plot:0", "plot:1", "plot:2", "plot:3"}) model.selection.add(id);

    const PdDocument document = buildSurveyReportDocument(model, allPlots(), {});
    const print_page::PdElement* e = document.elementById("pd2-drawing-main");
    ASSERT_NE(e, nullptr);
    const PdJson& raw = *e->rawPayload();
    EXPECT_EQ(loose_json::jsonText(raw.at("shapes")[0], "plotRole"), "road");
    std::map<int, PdJson> identities;
    for (const PdJson& label : raw.at("labels")) {
        if (loose_json::jsonText(label, "kind") == "plotIdentity") {
            identities[static_cast<int>(loose_json::looseDoubleOr(label.at("shapeIdx"), -1))] =
                label;
        }
    }
    // The road has neither dag number nor name; the last plot does not show its number.
    EXPECT_EQ(identities.count(0), 0u);
    EXPECT_EQ(identities.count(3), 0u);
    // The count is asserted first because indexing a map with a missing key would insert an empty
    // entry.
    ASSERT_EQ(identities.count(1), 1u);
    EXPECT_EQ(loose_json::jsonText(identities[1], "text"), "12");
    EXPECT_EQ(loose_json::jsonText(identities[1], "serialText"), "১");
    ASSERT_EQ(identities.count(2), 1u);
    EXPECT_EQ(loose_json::jsonText(identities[2], "text"), "২");

    const print_page::PdElement* table = nullptr;
    for (const auto& element : document.elements) {
        if (element.type() == "table") table = &element;
    }
    ASSERT_NE(table, nullptr);
    // Three rows: the road has none, and the serials run on without it.
    const PdJson& rows = table->at("rows");
    ASSERT_EQ(rows.size(), 3u);
    const std::vector<std::pair<std::string, std::string>> expected{
        {"১", "12"}, {"২", "—"}, {"৩", "গ"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(loose_json::jsonText(rows[i], "serial"), expected[i].first);
        EXPECT_EQ(loose_json::jsonText(rows[i], "dag"), expected[i].second);
    }
}

TEST_F(SurveyReportPage, FrameTextsAndRules) {
    addPlots();
    // The document and the frame get the same selection, so the counts and the drawing describe
    // the same plots.
    const PrintReportSelection selection = allPlots();
    const PdDocument document = buildSurveyReportDocument(model, selection, {});
    const SurveyReportFrame frame =
        surveyReportFrame(model, selection, document, QDate(2026, 1, 5));
    // The rules are checked by position: the heading rule comes first and the signature line
    // second.
    ASSERT_EQ(frame.rules.size(), 2u);
    EXPECT_EQ(frame.rules[0].x1, 140);
    EXPECT_EQ(frame.rules[0].y1, 256);
    EXPECT_EQ(frame.rules[0].x2, 2340);
    EXPECT_EQ(frame.rules[0].width, 6);
    EXPECT_EQ(frame.rules[1].x1, 1792);
    EXPECT_EQ(frame.rules[1].y1, 3168);
    EXPECT_EQ(frame.rules[1].x2, 2392);
    EXPECT_EQ(frame.rules[1].colour, "#334155");

    const ReportText& title = frame.texts.front();
    EXPECT_EQ(title.text, "সার্ভে প্রতিবেদন");
    // Half of the 2480 page width, which together with the centre anchor puts the title in the
    // middle.
    EXPECT_EQ(title.x, 1240);
    EXPECT_EQ(title.y, 184);
    EXPECT_EQ(title.anchor, "center");
    EXPECT_EQ(title.size, 108);
    EXPECT_EQ(title.weight, 700);

    const ReportText* signature = textStartingWith(frame, "সার্ভেয়ার");
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->anchor, "right");
    // The signature text is right-anchored at the x where the signature line ends, so the two line
    // up.
    EXPECT_EQ(signature->x, 2392);
    EXPECT_EQ(signature->y, 3256);

    const ReportText* count = textStartingWith(frame, "সব প্লট: ");
    ASSERT_NE(count, nullptr);
    // With nothing selected the line speaks of all plots; a selection changes the wording, as the
    // next test shows.
    EXPECT_EQ(count->text, "সব প্লট: ২ টি");
    EXPECT_EQ(count->y, 3268);
    const ReportText* date = textStartingWith(frame, "তারিখ: ");
    ASSERT_NE(date, nullptr);
    // The day comes before the month, and neither gets a leading zero.
    EXPECT_EQ(date->text, "তারিখ: ৫/১/২০২৬");
    EXPECT_EQ(date->y, 3340);

    // No map: no main scale and no print scale.
    const ReportText* scale = textStartingWith(frame, "মূল স্কেল");
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->text, "মূল স্কেল সেট করা নেই");
    EXPECT_EQ(textStartingWith(frame, "প্রিন্ট স্কেল"), nullptr);
}

TEST_F(SurveyReportPage, SelectedPlotsAreCountedByTheirIndexes) {
    addPlots();
    model.drawing().plots.push_back(rectangle(0, 100, 30, 30, "গ"));
    // Three ids with three different indexes give a count of 3. The circle's id counts too,
    // although its prefix is not that of a plot.
    for (const char* id : {"plot:0", "plot:2", "circle:1"}) model.selection.add(id);
    const PrintReportSelection selection = allPlots();
    const SurveyReportFrame frame = surveyReportFrame(
        model, selection, buildSurveyReportDocument(model, selection, {}), QDate(2026, 12, 15));
    EXPECT_NE(textStartingWith(frame, "নির্বাচিত প্লট: ৩ টি"), nullptr);
    EXPECT_NE(textStartingWith(frame, "তারিখ: ১৫/১২/২০২৬"), nullptr);
}

TEST_F(SurveyReportPage, MapScaleLinesWithAMapLayer) {
    addPlots();
    struct Case {
        double inchPerMile;
        std::string text;
    };
    // A whole number is written without decimals, and others are rounded to two: 15.875 becomes
    // 15.88.
    for (const Case& c : std::vector<Case>{{16, "মূল স্কেল ১৬ ইঞ্চি = ১ মাইল"},
                                           {15.875, "মূল স্কেল ১৫.৮৮ ইঞ্চি = ১ মাইল"}}) {
        model.maps.clear();
        addMap(c.inchPerMile);
        // Selection, document and frame are built again in each round because they have to reflect
        // the map scale just set.
        const PrintReportSelection selection = allPlots();
        const PdDocument document = buildSurveyReportDocument(model, selection, {});
        const SurveyReportFrame frame =
            surveyReportFrame(model, selection, document, QDate(2026, 1, 5));
        const ReportText* scale = textStartingWith(frame, "মূল স্কেল");
        ASSERT_NE(scale, nullptr);
        EXPECT_EQ(scale->text, c.text);
        EXPECT_EQ(scale->x, 148);
        EXPECT_EQ(scale->y, 288);

        // With a map scale the drawing has a true scale, and the print scale line tells the
        // drawing's size against it.
        const print_page::PdElement* e = document.elementById("pd2-drawing-main");
        ASSERT_NE(e, nullptr);
        const double trueScale = loose_json::looseDoubleOr(e->at("trueScale"), 0);
        ASSERT_GT(trueScale, 0);
        const ReportText* print = textStartingWith(frame, "প্রিন্ট স্কেল: মূলের ");
        ASSERT_NE(print, nullptr);
        // The expected ratio is worked out from the drawing element itself, so the text must agree
        // with the size actually placed on the page. The check above keeps the divisor from being
        // zero.
        const double ratio = print_page::drawingScale(*e) / trueScale;
        EXPECT_EQ(print->text,
                  "প্রিন্ট স্কেল: মূলের " + formatBengaliDigits(toStringAsFixed(ratio, 2)) + " গুণ");
        EXPECT_EQ(print->y, 328);
    }
}

// The share of dark pixels in a rectangle of the page.
double inkShare(const QImage& page, const QRect& area) {
    int dark = 0;
    // The bottom and right of a QRect are its last pixels, not one past them, hence the inclusive
    // comparison. Every second pixel in both directions is enough for an estimate.
    for (int y = area.top(); y <= area.bottom(); y += 2) {
        for (int x = area.left(); x <= area.right(); x += 2) {
            // The limit of 200 counts dark text and lines but not pale greys. The heading rule's
            // colour has a grey value of 211 and is left out, while the signature line's is 63.
            if (qGray(page.pixel(x, y)) < 200) ++dark;
        }
    }
    return double(dark) / ((area.width() / 2 + 1) * (area.height() / 2 + 1));
}

TEST_F(SurveyReportPage, RenderedPageShowsTheFrameAndTheDrawingInsideItsArea) {
    addPlots();
    const QImage page = renderSurveyReportImage(model, allPlots(), {}, QDate(2026, 1, 5));
    ASSERT_EQ(page.size(), QSize(2480, 3508));
    EXPECT_GT(inkShare(page, QRect(700, 120, 1080, 120)), 0.01);       // title
    // The threshold is small because thin outlines and labels cover very little of this large
    // area.
    EXPECT_GT(inkShare(page, QRect(140, 390, 2200, 2658)), 0.0005);    // drawing
    // The point lies on the centre line of a rule 6 wide, away from its softened edges, so the
    // exact colour can be compared.
    EXPECT_EQ(page.pixelColor(1000, 256), QColor(0xCB, 0xD5, 0xE1));   // rule
    EXPECT_EQ(page.pixelColor(2000, 3168), QColor(0x33, 0x41, 0x55));  // signature line
    EXPECT_EQ(page.pixelColor(20, 3490), QColor(Qt::white));           // margin

    EasyWorkspaceModel empty;
    const QImage blank = renderSurveyReportImage(empty, {}, {}, QDate(2026, 1, 5));
    // The same area must be completely free of ink without plots, which proves that the ink found
    // above belongs to the plots' content.
    EXPECT_EQ(inkShare(blank, QRect(140, 390, 2200, 2658)), 0.0);
}

TEST_F(SurveyReportPage, ScaledPreviewCanvasShowsTheSamePage) {
    addPlots();
    QImage small(707, 1000, QImage::Format_ARGB32_Premultiplied);
    // Black shows through wherever the page fails to paint its own white background.
    small.fill(Qt::black);
    QPainter painter(&small);
    // The renderer draws in full page units of 2480 x 3508, and the caller's transform shrinks
    // them to the canvas. The renderer must build on that transform and restore it before
    // returning.
    painter.scale(707.0 / 2480, 1000.0 / 3508);
    renderSurveyReportPage(painter, model, allPlots(), {});
    EXPECT_EQ(painter.worldTransform().m11(), 707.0 / 2480);  // state kept
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    EXPECT_EQ(small.pixelColor(706, 999), QColor(Qt::white));  // the page covers the canvas
    EXPECT_EQ(small.pixelColor(2, 2), QColor(Qt::white));
}

TEST_F(SurveyReportPage, PdfOfThePageIsAValidA4File) {
    addPlots();
    auto pdf = renderSurveyReportPdf(model, allPlots(), {});
    // The PDF arrives as a pending result, so completion is awaited before the error state and the
    // value are looked at.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return pdf.isCompleted(); }, 60000));
    ASSERT_FALSE(pdf.hasError());
    const std::string s = text(pdf.value());
    // The page is embedded as one full-size image. Its 2480 pixels across 595.28 points, at 72
    // points to the inch, come to about 300 pixels per inch.
    EXPECT_NE(s.find("/Width 2480 /Height 3508"), std::string::npos);
    const ToolRun check =
        runOnFile(pdf.value(), QStringLiteral("qpdf"), {QStringLiteral("--check")});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const ToolRun info = runOnFile(pdf.value(), QStringLiteral("pdfinfo"), {});
    // The run of spaces is part of pdfinfo's column layout and must match exactly.
    EXPECT_NE(info.output.find("Pages:           1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("595.28 x 841.89 pts"), std::string::npos) << info.output;
}

}  // namespace
}  // namespace quillmark::easy
