// The report page as laid out and painted, the drawing picture, the Print Desk hand-off of a
// sketch, and the Print / Save sheet's texts and controls.
#include <gtest/gtest.h>

#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include "outputs_test_support.h"
#include "tools/hand_sketch/editor/sketch_editor_outputs.h"
#include "tools/hand_sketch/editor/sketch_report_sheet.h"

using namespace hsout;

namespace {

// Gives a null image both when there are no bytes and when they are not a readable PNG, so a
// single isNull check covers either failure.
QImage decodePng(const std::optional<std::vector<std::uint8_t>>& bytes) {
    QImage image;
    if (bytes) image.loadFromData(bytes->data(), static_cast<int>(bytes->size()), "PNG");
    return image;
}

// Keeps repeated texts, which the row tests need for counting; find can only tell that a text is
// there.
std::vector<std::string> textsOf(const SketchReportLayout& layout) {
    std::vector<std::string> out;
    for (const auto& t : layout.texts) out.push_back(t.text);
    return out;
}

// Matches a whole text item and not a part of it. A cell of two lines must be asked for with its
// line break.
bool hasText(const SketchReportLayout& layout, const std::string& text) {
    return layout.find(text) != nullptr;
}

}  // namespace

// ---- report details line and sheet texts ----

TEST(SketchReportDetails, LineHoldsFilledPartsWithBengaliDigitsForKhatianAndDag) {
    struct Case {
        SketchReportInfo info;
        std::string line;
    };
    // The fields are mouza, khatian, dag, owner, surveyor and note, and only the first three reach
    // the line. A blank one is left out together with its separator. Digits in the mouza stay as
    // typed, while "১২/3" in the dag becomes "১২/৩" with its slash kept.
    const Case cases[] = {
        {{}, ""},
        {{"  ", "", "", "o", "s", "n"}, ""},
        {{"Mouza 12", "345", "", "", "", ""}, "মৌজা — Mouza 12   \u00B7   খতিয়ান — ৩৪৫"},
        {{"", " 7 ", "১২/3", "", "", ""}, "খতিয়ান — ৭   \u00B7   দাগ — ১২/৩"},
    };
    for (const auto& c : cases) EXPECT_EQ(sketchReportDetailsLine(c.info), c.line);
}

TEST(SketchReportSheet, OpensFoldedOnlyWhenAllDetailsAreEmpty) {
    SketchDocument doc;
    doc.project.title = "Plot A";
    auto state = SketchReportSheetState::from(doc);
    EXPECT_EQ(state.fileName, "Plot A");
    EXPECT_FALSE(state.detailsExpanded);
    // One field is enough to open the details, even the note, which the details line leaves out.
    doc.report.note = " x ";
    EXPECT_TRUE(SketchReportSheetState::from(doc).detailsExpanded);
    doc.report.note = "   ";
    EXPECT_FALSE(SketchReportSheetState::from(doc).detailsExpanded);
}

TEST(SketchReportSheet, ClosingStoresTrimmedFieldsAndTitleAndGivesTheStem) {
    struct Case {
        std::string name;
        std::string title;
        std::string stem;
    };
    // A blank name leaves the title alone, and the stem then falls back to a fixed name, not to
    // the old title. In "a/b:c" only the stem has its slash and colon replaced; the title keeps
    // them.
    const Case cases[] = {
        {"  নতুন নাম ", "নতুন নাম", "নতুন নাম"},
        {"   ", "old", "hand-sketch-digital-report"},
        {"a/b:c", "a/b:c", "a-b-c"},
    };
    for (const auto& c : cases) {
        SketchDocument doc;
        doc.project.title = "old";
        // An owner that the sheet then empties: closing replaces the report as a whole, so the old
        // value must not survive.
        doc.report.owner = "keep?";
        auto state = SketchReportSheetState::from(doc);
        state.fileName = c.name;
        state.report = {" m ", " 12 ", "", "", " s ", ""};
        // applyTo does both jobs in one call: it writes the trimmed fields and the title into the
        // drawing, and returns the stem for the file name.
        EXPECT_EQ(state.applyTo(doc), c.stem) << c.name;
        EXPECT_EQ(doc.project.title, c.title);
        EXPECT_EQ(doc.report, (SketchReportInfo{"m", "12", "", "", "s", ""}));
    }
}

TEST(SketchReportSheet, BodyOffersEveryOutputUnderItsKeyAndAnswersIt) {
    quillmark::testing::ensureApp();
    auto state = std::make_shared<SketchReportSheetState>();
    std::optional<std::string> answered;
    int rebuilds = 0;
    QWidget host;
    // The pointer form of any_cast gives null for an answer of another type instead of throwing,
    // so answered changes only for a string.
    auto close = [&](std::any a) {
        if (auto* s = std::any_cast<std::string>(&a)) answered = *s;
    };
    // The body has both a parent and a unique_ptr. It is declared after the host, so it is deleted
    // first and leaves the host's children; the host then has nothing left to delete.
    std::unique_ptr<QWidget> body(makeSketchReportSheetBody(
        &host, state, [&] { ++rebuilds; }, close));
    for (const char* key :
         {"hs-export-name", "hs-export-report", "hs-export-print", "hs-export-reportpng",
          "hs-share-reportpng", "hs-export-png", "hs-share-png", "hs-export-svg", "hs-share-svg",
          "hs-export-dxf", "hs-share-dxf", "hs-export-project", "hs-share-project"})
        EXPECT_NE(body->findChild<QWidget*>(key), nullptr) << key;
    // Folded: no detail fields until the header is tapped.
    EXPECT_EQ(body->findChild<QWidget*>("hs-report-khatian"), nullptr);
    // The click changes the shared state and asks for a rebuild, but the body itself stays as it
    // was. Here the request is only counted, so the test builds the next body by hand.
    body->findChild<QPushButton*>("hs-export-details")->click();
    EXPECT_TRUE(state->detailsExpanded);
    EXPECT_EQ(rebuilds, 1);

    // The new body is made before reset deletes the old one. It shows the detail fields because it
    // reads detailsExpanded from the same state.
    body.reset(makeSketchReportSheetBody(
        &host, state, [] {}, close));
    auto* khatian = body->findChild<QLineEdit*>("hs-report-khatian");
    ASSERT_NE(khatian, nullptr);
    // Typing goes straight into the shared state with no apply step, which is why a rebuild or an
    // answer at any moment loses nothing.
    khatian->setText("৪৫");
    EXPECT_EQ(state->report.khatian, "৪৫");
    body->findChild<QLineEdit*>("hs-export-name")->setText("নাম");
    EXPECT_EQ(state->fileName, "নাম");

    // This close only records and leaves the body in place, so several outputs can be tried in
    // turn. A share button answers with the "share:" prefix, a save button with the bare name of
    // the output.
    body->findChild<QPushButton*>("hs-share-svg")->click();
    EXPECT_EQ(answered, "share:svg");
    body->findChild<QPushButton*>("hs-export-report")->click();
    EXPECT_EQ(answered, "report");
    body->findChild<QPushButton*>("hs-export-print")->click();
    EXPECT_EQ(answered, "print");
}

// ---- the report page ----

TEST(SketchReportLayout, WithoutPlotsTheLegendOrFooterStartsAt930) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    // Spaces alone count as no title.
    doc.project.title = "  ";
    auto layout = sketchReportLayout(doc, "১/২/২০২৬");
    EXPECT_FALSE(hasText(layout, "প্লটের বিবরণ"));
    EXPECT_FALSE(hasText(layout, "জমির পরিমাণ"));
    // afterTotals is the height at which the next block starts, be it the legend or the footer.
    EXPECT_EQ(layout.afterTotals, 930);
    ASSERT_NE(layout.find("তারিখ: ১/২/২০২৬"), nullptr);
    EXPECT_TRUE(layout.find("তারিখ: ১/২/২০২৬")->alignRight);
    // An empty title shows the report's own name as the title.
    int titles = 0;
    for (const auto& t : layout.texts) titles += t.text == "হাত নকশা রিপোর্ট" ? 1 : 0;
    // The same words appear once as the fixed name of the report and once in the place of the
    // missing title.
    EXPECT_EQ(titles, 2);
    // No scale: the note sits inside the panel, 14 px above its bottom edge.
    const auto* note = layout.find("নকশাটি স্কেল অনুযায়ী নয় — মাপগুলো নকশায় লেখা");
    ASSERT_NE(note, nullptr);
    // With the 14 px gap this puts the bottom edge of the panel at 900.
    EXPECT_DOUBLE_EQ(note->y + note->height, 886);

    // A legend without plot rows starts right after 930.
    doc.marks.push_back(SketchMark::make("tree", 20, 5, 5));
    layout = sketchReportLayout(doc, "x");
    ASSERT_NE(layout.find("সাংকেতিক চিহ্ন"), nullptr);
    // The heading sits 24 px below the start of its block, here at 954.
    EXPECT_EQ(layout.find("সাংকেতিক চিহ্ন")->y, 930 + 24);
    // One swatch for the one mark drawn.
    EXPECT_EQ(layout.swatches.size(), 1u);
    const std::string plain =
        "মাপগুলো আপনার দেওয়া লেখা। নকশাটি হাতে আঁকা নকশার আনুমানিক রূপ — জরিপের মাপ আলাদাভাবে যাচাই "
        "করুন।";
    EXPECT_TRUE(hasText(layout, plain));
}

TEST(SketchReportLayout, OneMeasuredPlotGivesItsAreaHeadingAndMeasuredFootnote) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    // The scale removes the "not to scale" note, yet the area still comes from the written
    // lengths, as the footnote checked below says.
    doc.feetPerUnit = 1;
    doc.report = {"রামপুর 3", "12", "", "রহিম", "করিম", ""};
    doc.plots.push_back(measuredTriangle());
    const auto layout = sketchReportLayout(doc, "d");
    EXPECT_TRUE(hasText(layout, "মৌজা — রামপুর 3   \u00B7   খতিয়ান — ১২"));
    EXPECT_FALSE(hasText(layout, "নকশাটি স্কেল অনুযায়ী নয় — মাপগুলো নকশায় লেখা"));
    // A single plot has the plain area heading; the one that speaks of a total is kept for several
    // plots.
    EXPECT_TRUE(hasText(layout, "জমির পরিমাণ"));
    EXPECT_FALSE(hasText(layout, "মোট জমির পরিমাণ"));
    // 600 sq ft = 1.377 decimals.
    EXPECT_TRUE(hasText(layout, "১.৩৭৭ শতাংশ\n৬০০.০০ বর্গফুট"));
    // This is the total, a text of its own besides the two-line cell in the plot's row. 600 /
    // 435.6 gives 1.377 decimals, 600 / 720 gives 0.833 katha, and 600 x 0.0929 gives 55.74 square
    // metres.
    EXPECT_TRUE(hasText(layout, "১.৩৭৭ শতাংশ"));
    EXPECT_TRUE(hasText(layout, "কাঠা — ০.৮৩৩"));
    EXPECT_TRUE(hasText(layout, "বর্গমিটার — ৫৫.৭৪"));
    // Sides are numbered from 1 in Bengali digits, while the written lengths are shown just as
    // typed.
    EXPECT_TRUE(hasText(layout, "১: 40 ft,  ২: 30 ft,  ৩: 50 ft"));
    EXPECT_TRUE(hasText(layout, "মালিক — রহিম"));
    ASSERT_NE(layout.find("মেপেছেন — করিম"), nullptr);
    EXPECT_TRUE(layout.find("মেপেছেন — করিম")->alignRight);
    EXPECT_TRUE(hasText(layout,
                        "ক্ষেত্রফল নকশায় লেখা ফিতার মাপ থেকে হিসাব করা। নকশার আকৃতি আনুমানিক "
                        "হলে \"মাপ অনুযায়ী আঁকুন\" দিয়ে মিলিয়ে নিন।"));
    // The plot table moves the following block down from the 930 of a drawing without plots.
    EXPECT_GT(layout.afterTotals, 1010);
    EXPECT_EQ(layout.rules.front(), 1000);
}

TEST(SketchReportLayout, RowsWithoutAreaShowDashAndStayOutOfTheTotal) {
    quillmark::testing::ensureApp();
    SketchDocument doc;  // no scale: the unwritten square has no area
    doc.plots.push_back(measuredTriangle());
    SketchPlot hidden = plainSquare(100);
    // Sides 0 and 1 are written and side 1 is hidden, so the list must show the first alone. Two
    // sides out of four give no area either.
    hidden.labels = {{0, "20 ft"}, {1, "21 ft"}};
    hidden.hiddenEdges = {1};
    doc.plots.push_back(hidden);
    SketchPlot invisible = plainSquare(300);
    // An invisible plot is left out of the report altogether, unlike one with a hidden side, which
    // still gets its row.
    invisible.visible = false;
    doc.plots.push_back(invisible);
    const auto layout = sketchReportLayout(doc, "d");
    EXPECT_TRUE(hasText(layout, "মোট জমির পরিমাণ"));
    EXPECT_TRUE(hasText(layout, "১.৩৭৭ শতাংশ"));  // the total is the triangle alone
    // Hidden side 2 is left out of the side list.
    EXPECT_TRUE(hasText(layout, "১: 20 ft"));
    const auto texts = textsOf(layout);
    // The one dash is the area cell of the second row. Counting whole items keeps dashes inside
    // longer texts out of the count.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "—"), 1);
    EXPECT_FALSE(hasText(layout, "৩"));  // the invisible plot makes no third row
}

TEST(SketchReportLayout, ScaledAreaIsMarked) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    doc.feetPerUnit = 2;
    // The scale works on lengths before the area is taken: 10 units x 2 ft are 20 ft a side, so
    // 400 sq ft and not 200. 400 / 435.6 gives 0.918 decimals, and the added word tells that the
    // scale and not written lengths gave it.
    doc.plots.push_back(plainSquare(0, 10));  // 20 ft x 20 ft on the ground
    const auto layout = sketchReportLayout(doc, "d");
    EXPECT_TRUE(hasText(layout, "০.৯১৮ শতাংশ\n৪০০.০০ বর্গফুট (স্কেলে)"));
}

TEST(SketchReportPage, PngIs1240WideAndAsHighAsItsLayout) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    doc.plots.push_back(measuredTriangle());
    doc.report.note = "একটি নোট";
    // The date is passed in, so that the picture and the layout it is compared with are made from
    // the same input on any day.
    const auto bytes = renderSketchReportPage(doc, "১/১/২০২৬");
    const QImage image = decodePng(bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), 1240);
    EXPECT_EQ(image.height(),
              static_cast<int>(std::lround(sketchReportLayout(doc, "১/১/২০২৬").height)));
    // The header band is green with its gold edge; below the page is white.
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0x10, 0x3D, 0x32));
    EXPECT_EQ(image.pixelColor(5, 168), QColor(0xE4, 0xCB, 0x94));
    EXPECT_EQ(image.pixelColor(5, image.height() - 2), QColor(Qt::white));
}

// ---- the picture ----

TEST(SketchPicture, TallDrawingIs2000HighAndEmptyDrawingKeepsItsSize) {
    quillmark::testing::ensureApp();
    struct Case {
        std::vector<Vec2> corners;
        int width;
        int height;
    };
    // w 10, h 200: 1000 high, max(320, 10 x 880 / 200 + 120) = 320 wide, doubled.
    const Case cases[] = {{{{0, 0}, {10, 0}, {10, 200}}, 640, 2000},
                          {{{0, 0}, {400, 0}, {400, 100}}, 2000, 2 * (100 * 880 / 400 + 120)},
                          {{}, 2000, 1400}};
    for (const auto& c : cases) {
        SketchDocument doc;
        // For the last case the drawing stays truly empty; a plot without corners would be
        // something else.
        if (!c.corners.empty()) doc.plots.push_back(polygon("P", c.corners));
        const QImage image = decodePng(renderSketchPicture(doc));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

// ---- Print Desk ----

TEST(SketchPrintDeskHandoff, CarriesVersionSourceTitleDetailsAndPlotTable) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    doc.report = {" মৌজা ", " 12 ", " 7 ", " মালিক ", " জরিপকারী ", "note is not sent"};
    // An invisible plot at the front must lend neither its colour nor a shape nor a table row.
    SketchPlot hiddenFirst = plainSquare(-100);
    hiddenFirst.visible = false;
    hiddenFirst.color = "#111111";
    doc.plots.push_back(hiddenFirst);
    SketchPlot tri = measuredTriangle();
    tri.color = "#123456";
    tri.dag = " ৪৫ ";
    doc.plots.push_back(tri);
    doc.plots.push_back(plainSquare(100));  // no lengths, no scale: no area
    const auto doc2 = buildSketchPrintDeskHandoff(doc, "নকশা");
    ASSERT_TRUE(doc2);
    // A reference into doc2, which has to outlive it. As it is const, reading a key with []
    // requires that the key exists.
    const auto& j = *doc2;
    EXPECT_EQ(j["qm_pd_version"], "2.3");
    EXPECT_EQ(j["source"], "hand_sketch_digital_report");
    EXPECT_EQ(j["handoff"]["sender"], "hand_sketch_digital_report");
    EXPECT_EQ(j["title"], "নকশা");
    const auto& hs = j["handSketch"];
    EXPECT_EQ(hs["manual"], true);
    EXPECT_EQ(hs["fromMeasurements"], true);
    // The details are trimmed but keep the digits they were typed with, so the khatian stays "12".
    EXPECT_EQ(hs["mouza"], "মৌজা");
    EXPECT_EQ(hs["khatian"], "12");
    EXPECT_EQ(hs["dag"], "7");
    EXPECT_EQ(hs["owner"], "মালিক");
    EXPECT_EQ(hs["surveyor"], "জরিপকারী");
    // Asked with contains, since the key is expected to be absent and [] on a const object may not
    // be used for that.
    EXPECT_FALSE(hs.contains("note"));
    EXPECT_EQ(j["map"]["scaleLabel"], "হাত নকশা — স্কেল অনুযায়ী নয়");
    EXPECT_EQ(j["style"]["lineColor"], "#123456");
    // The triangle and the last square; the shapes and the table rows cover the same two plots.
    EXPECT_EQ(j["drawing"]["shapes"].size(), 2u);
    const auto& rows = j["plotTable"]["rows"];
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["dag"], "৪৫");
    EXPECT_EQ(rows[0]["area"], "১.৩৭৭ শতক");
    // A plot without an area keeps its row and shows a dash in it.
    EXPECT_EQ(rows[1]["area"], "—");
    // Nothing that only a picture carries: no overlay.
    EXPECT_TRUE(j["drawing"]["mapImageDataUrl"].is_null());
}

TEST(SketchPrintDeskHandoff, RefusesWhenOnlyPlotsWithHiddenSidesExist) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    SketchPlot plot = plainSquare(0);
    // Side 3 is the closing one, from corner 3 back to corner 0. Hiding any side turns a plot from
    // a closed shape into loose lines.
    plot.hiddenEdges = {3};
    doc.plots.push_back(plot);
    doc.lines.push_back(
        SketchLine::make("L", {SketchVertex::make(0, 50), SketchVertex::make(40, 50)}));
    const auto model = buildSketchHandoffModel(doc);
    EXPECT_TRUE(model.plots.empty());
    EXPECT_EQ(model.lines.size(), 4u);  // three visible sides and the line
    // Lines alone are not enough for a hand-off: without a closed plot the result is empty, and
    // the caller has to handle that.
    EXPECT_FALSE(buildSketchPrintDeskHandoff(doc, "t"));
}

TEST(SketchPrintDeskHandoff, FillsAndMarksTravelAsAPngOverlayOfTheFrameSize) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    doc.feetPerUnit = 2;
    SketchPlot plot = plainSquare(0, 30);
    plot.fill = "#22c55e80";
    doc.plots.push_back(plot);
    SketchMark mark = SketchMark::make("tree", 10, 15, 15);
    mark.label = "আম গাছ";
    doc.marks.push_back(mark);
    const auto model = buildSketchHandoffModel(doc);
    EXPECT_TRUE(model.needsPicture);
    ASSERT_EQ(model.plots.size(), 1u);
    // The model is already in feet. Corner 2 lies at 30 units, so x is 60.
    EXPECT_DOUBLE_EQ(model.plots[0].points[2].x, 60);  // drawing units x 2 ft
    ASSERT_EQ(model.labels.size(), 1u);
    EXPECT_EQ(model.labels[0].text, "আম গাছ");

    const auto j = buildSketchPrintDeskHandoff(doc, "t");
    ASSERT_TRUE(j);
    // Any drawing with a scale gets this text in place of the "not to scale" one.
    EXPECT_EQ((*j)["map"]["scaleLabel"], "স্কেল: পাতার মাপে সাজানো — প্রতিটি বাহুর মাপ ফুটে লেখা");
    const std::string url = (*j)["drawing"]["mapImageDataUrl"].get<std::string>();
    const std::string prefix = "data:image/png;base64,";
    // rfind with position 0 only looks at the very start, so this checks that the address begins
    // with the prefix.
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    const QByteArray png =
        QByteArray::fromBase64(QByteArray::fromStdString(url.substr(prefix.size())));
    QImage image;
    ASSERT_TRUE(image.loadFromData(png, "PNG"));
    const double W = (*j)["drawing"]["W"].get<double>();
    const double H = (*j)["drawing"]["H"].get<double>();
    // The overlay has two pixels for each unit of the frame in both directions, so it fits the
    // frame exactly when stretched over it.
    EXPECT_EQ(image.width(), static_cast<int>(std::lround(2 * W)));
    EXPECT_EQ(image.height(), static_cast<int>(std::lround(2 * H)));
    // The fill lies under the plot's middle; the margin stays clear.
    EXPECT_GT(image.pixelColor(image.width() / 2, image.height() / 2).alpha(), 0);
    // The overlay must be transparent where nothing is drawn, or it would cover what lies beneath
    // it.
    EXPECT_EQ(image.pixelColor(4, 4).alpha(), 0);
}

namespace {

// A point held on corner `corner` of `plot`.
SketchPoint onCorner(const SketchPlot& plot, int corner) {
    SketchPoint p;
    const SketchVertex& v = plot.points[static_cast<std::size_t>(corner)];
    p.x = v.x;
    p.y = v.y;
    // The link goes by the ids of the plot and the vertex. Coordinates that merely coincide with a
    // corner are not a link, as the draftPoint dimensions have none.
    p.ref = SketchVertexRef{"plot", plot.id, v.id};
    return p;
}

}  // namespace

TEST(SketchHandoffModel, DimensionsOnAPlotsCornersBecomeItsDiagonalsAndNeverLooseDimensions) {
    SketchDocument doc;
    SketchPlot square = plainSquare(0);
    square.dag = " 12 ";
    doc.plots.push_back(square);
    // Taken from the drawing itself, and valid only as long as no further plot is pushed into
    // doc.plots.
    const SketchPlot& s = doc.plots[0];
    // Corner 0 to 2 is a diagonal; 0 to 1 are neighbours; an angular two-point one and one
    // without text are attached all the same.
    doc.dims.push_back(SketchDimension::make("diagonal", {onCorner(s, 0), onCorner(s, 2)}, "28'"));
    doc.dims.push_back(SketchDimension::make("dimension", {onCorner(s, 0), onCorner(s, 1)}, "20'"));
    doc.dims.push_back(SketchDimension::make("angular", {onCorner(s, 1), onCorner(s, 3)}, "x"));
    doc.dims.push_back(SketchDimension::make("dimension", {onCorner(s, 1), onCorner(s, 3)}, ""));
    // Loose ones: a two-point dimension and an angular one of three points.
    doc.dims.push_back(
        SketchDimension::make("dimension", {draftPoint(0, 50), draftPoint(30, 50)}, "30'"));
    doc.dims.push_back(SketchDimension::make(
        "angular", {draftPoint(100, 0), draftPoint(80, 0), draftPoint(80, 20)}, "৯০°"));

    const SketchHandoffModel model = buildSketchHandoffModel(doc);
    ASSERT_EQ(model.plots.size(), 1u);
    const quillmark::PlotShapeInput& shape = model.plots[0];
    // Four dimensions hang on this plot's corners but only one is a diagonal in the model. The
    // side is not a diagonal, the angular one is of another kind, and the last has no text to
    // show.
    ASSERT_EQ(shape.diagonals.size(), 1u);
    EXPECT_EQ(shape.diagonals[0].from, 0);
    EXPECT_EQ(shape.diagonals[0].to, 2);
    EXPECT_EQ(shape.diagonals[0].text, "28'");
    // The dag goes in Bengali digits and is the plot's title.
    EXPECT_EQ(shape.dagNo, "১২");
    EXPECT_EQ(shape.plotName, "১২");
    // The loose two-point dimension stays a dimension, while the angular one is reduced to its
    // text and travels as a label.
    ASSERT_EQ(model.dimensions.size(), 1u);
    EXPECT_EQ(model.dimensions[0].text, "30'");
    ASSERT_EQ(model.labels.size(), 1u);
    EXPECT_EQ(model.labels[0].text, "৯০°");
    EXPECT_EQ(model.labels[0].fontSize, 10);
    EXPECT_EQ(model.labels[0].rotationDeg, 0);
}

TEST(SketchHandoffModel, OpenSidesTextsAndMarkLabelsTakeTheirHandedForms) {
    SketchDocument doc;
    // No feetPerUnit is set here, so the unit alone gives the factor for the coordinates.
    doc.unit = "meter";  // 3.28084 ft per unit
    SketchPlot open = plainSquare(0);
    open.width = 5;
    // The hidden closing side opens the plot, leaving sides 0, 1 and 2 to travel as lines.
    open.hiddenEdges = {3};
    open.labels = {{1, "20 ft"}};
    doc.plots.push_back(open);
    doc.dims.push_back(SketchDimension::make(
        "dimension", {onCorner(doc.plots[0], 0), onCorner(doc.plots[0], 1)}, "21 ft"));
    struct TextCase {
        std::string text;
        double size;
        std::string handedText;
        double handedSize;
    };
    // Text sizes are held between 8 and 28: 40 comes down to 28, 6 goes up to 8, and 14 stays. A
    // line break becomes a space, so a label is a single line.
    const TextCase texts[] = {
        {"big", 40, "big", 28}, {"small", 6, "small", 8}, {"two\nlines", 14, "two lines", 14}};
    for (const auto& t : texts) {
        SketchText text;
        text.text = t.text;
        text.size = t.size;
        doc.texts.push_back(text);
    }
    SketchMark mark = SketchMark::make("tree", 28, 0, 0);
    mark.label = "আম";
    doc.marks.push_back(mark);

    const SketchHandoffModel model = buildSketchHandoffModel(doc);
    EXPECT_TRUE(model.plots.empty());
    ASSERT_EQ(model.lines.size(), 3u);
    // The plot's own width of 5 is not carried over to its sides.
    for (const auto& line : model.lines) EXPECT_EQ(line.strokeWidth, 2);
    // A side's text is what the solver reads for it: the written label or a dimension on it.
    EXPECT_EQ(model.lines[0].text, "21 ft");
    EXPECT_EQ(model.lines[1].text, "20 ft");
    // A side without a written length still travels, with an empty text.
    EXPECT_EQ(model.lines[2].text, "");
    // The dimension on the plot's corners is not handed again.
    EXPECT_TRUE(model.dimensions.empty());
    ASSERT_EQ(model.labels.size(), 4u);
    // The texts come first in the order of the drawing, and the label of the mark follows them.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(model.labels[i].text, texts[i].handedText);
        EXPECT_EQ(model.labels[i].fontSize, texts[i].handedSize);
    }
    EXPECT_EQ(model.labels[3].text, "আম");
    EXPECT_EQ(model.labels[3].fontSize, 10);
    // The mark stands at the origin with size 28. Its label is 19.6 units away along y, which is
    // 0.7 of that size, and in feet this is about 64.3.
    EXPECT_NEAR(model.labels[3].position.y, 19.6 * 3.28084, 1e-9);
    EXPECT_TRUE(model.needsPicture);
}

// The line colour is the first visible plot's, whatever its corners; a hidden plot before it
// gives none.
TEST(SketchHandoffModel, LineColourComesFromTheFirstVisiblePlot) {
    quillmark::testing::ensureApp();
    SketchDocument doc;
    SketchPlot hiddenPlot = measuredTriangle();
    hiddenPlot.color = "#222222";
    hiddenPlot.visible = false;
    doc.plots.push_back(hiddenPlot);
    // Two corners make no closed shape, but the plot is visible, and that alone decides the
    // colour.
    SketchPlot unfinished = polygon("P", {{0, 0}, {10, 0}});
    unfinished.color = "#111111";
    doc.plots.push_back(unfinished);
    // This triangle is the closed plot without which there would be no hand-off to read the colour
    // from.
    SketchPlot tri = measuredTriangle();
    tri.color = "#123456";
    doc.plots.push_back(tri);
    auto j = buildSketchPrintDeskHandoff(doc, "t");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["style"]["lineColor"], "#111111");

    // With the unfinished plot hidden as well, the search moves on to the triangle, now the first
    // visible one.
    doc.plots[1].visible = false;
    j = buildSketchPrintDeskHandoff(doc, "t");
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["style"]["lineColor"], "#123456");
}
