// Reading plot hand-offs into new divider documents, and opening them in the workspace.
#include "freeform/opening/plot_handoff_import.h"

#include <cmath>
#include <limits>

#include "freeform/document/project_decoding.h"
#include "freeform/opening/plot_handoff_apply.h"
#include "freeform/opening/workspace_opening.h"
#include "handover_test_support.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::testing {
namespace {

using freeform::HandoffImport;
using freeform::importHandoffPlot;
using freeform::PlanePoint;

// The expected text for a payload with no usable corner, whatever its kind: the damaged cases
// below expect it for a land measurement kind and for a foreign kind as well as for the primer
// one.
constexpr const char* kNoPlot = "Primer Measure থেকে কোনো প্লট পাওয়া যায়নি।";
// Passed in as the current time, so the project id built from it is fixed, "import-1700000000000",
// and the written document can be compared as one exact text.
constexpr std::int64_t kNow = 1700000000000;

// Follows one hand-off through import, writing and reading back. The six points hold a doubled
// (4,0) and a closing (0,0); without them four corners remain, and at 2 feet per unit the 4 by 3
// rectangle becomes 8 by 6. Unknown top-level data such as "road" does not reach the document,
// while the hatch, display and role do, under source names.
TEST(PlotHandoffImport, PrimerHandoffBecomesAPartitionDocumentInFeet) {
    const Json handoff = parsed(R"({
        "kind": "qm_primer_measure_to_freeform", "source": "measure_primer", "title": "দাগ ১২",
        "points": [{"x":0,"y":0},{"x":4,"y":0},{"x":4,"y":0},{"x":4,"y":3},{"x":0,"y":3},
                   {"x":0,"y":0}],
        "sourceFeetPerPixel": 2, "areaDec": 1.15,
        "hatch": {"pattern": "cross", "spacing": [4]}, "display": {"showArea": true},
        "plotRole": "main",
        "mergedFrom": [{"title": "পূর্ব", "dagNo": null, "points": [{"x":0,"y":0},{"x":"1.5","y":[2]}]},
                       "junk", {"title": 7, "dagNo": 12}],
        "road": {"width": 3}})");
    // In "mergedFrom" the text item is skipped, a null dag number becomes empty text, and the
    // numbers 7 and 12 become texts. Its points are scaled as well: "1.5" and [2] are read as 1.5
    // and 2, then doubled to (3,4).
    const HandoffImport imported = importHandoffPlot(handoff, kNow);

    ASSERT_TRUE(imported.document);
    EXPECT_EQ(imported.kind, std::optional<std::string>("qm_primer_measure_to_freeform"));
    EXPECT_EQ(imported.title, std::optional<std::string>("দাগ ১২"));
    EXPECT_EQ(imported.sourceFeetPerPixel, 2);
    EXPECT_EQ(imported.sourceAreaDec, std::optional<double>(1.15));
    // Counted after the repeats are dropped, so it is 4 and not the 6 points sent.
    EXPECT_EQ(imported.pointCount, 4);
    const std::string corners = R"([{"x":0,"y":0},{"x":8,"y":0},{"x":8,"y":6},{"x":0,"y":6}])";
    // Compared as text, so key order and number formatting count too. The inputs come from the
    // scaled corners: sides 8, 6, 8, 6, and both diagonals are the square root of 64 + 36, which
    // is 10.
    const std::string expected =
        R"({"schemaVersion":8,"projectId":"import-1700000000000","activeRootPlotId":"root-1",)"
        R"("mapDocuments":[],"mouzaPlots":[],"selectedMouzaPlotIds":[],"activeMouzaPlotId":null,)"
        R"("mouzaTraceMode":false,"drawingSourceMode":"manual","polylineCommandActive":false,)"
        R"("mainPlotDagNumber":"","points":)" +
        corners + R"(,"exactPoints":)" + corners +
        R"(,"curves":{},"inputs":{"side_0":8,"side_1":6,"side_2":8,"side_3":6,"diag_0_2":10,)"
        R"("diag_1_3":10},"inputUnit":"ftin","subPlots":[],"customTexts":[],)"
        R"("mainEdgeLabelStyles":{},"dimensions":[],"cadLines":[],"cadBoundaries":[],)"
        R"("dismissedGapWarnings":[],"currentTriangulationIndex":0,"diagonalEntryMode":null,)"
        R"("manualDiagonalIds":[],"workflowState":"PARTITION","drawingMode":"draw",)"
        R"("view":{"zoom":1,"panX":0,"panY":0,"annotationReferenceZoom":1},)"
        R"("areaDisplay":{"mainAreaMode":"single","mainAreaUnits":["decimal"],)"
        R"("subPlotAreaUnit":"decimal","mainEdgeMeasurementMode":"label",)"
        R"("subPlotEdgeMeasurementMode":"label","dimensionOnlyView":false,)"
        R"("autoDimensionOnBoundary":false,"showDetailedAreaBreakdown":false,)"
        R"("annotationGlobalScale":1,"annotationGlobalColor":"#0f172a",)"
        R"("mainLineColor":"#ef4444","subPlotLineColor":"#ef4444","lineThicknessScale":1},)"
        R"("autoDistribution":null,"importedFromPrimerMeasure":true,)"
        R"("importedFromLandMeasurement":false,"sourceFeetPerPixel":2,"sourceAreaDec":1.15,)"
        R"("sourceHatch":{"pattern":"cross","spacing":[4]},"sourceDisplay":{"showArea":true},)"
        R"("sourceRole":"main","mergedFrom":[{"title":"পূর্ব","dagNo":"","points":[{"x":0,"y":0},)"
        R"({"x":3,"y":4}]},{"title":"7","dagNo":"12","points":[]}]})";
    const Json written = freeform::projectDocumentToJson(*imported.document);
    EXPECT_EQ(textOf(written), expected);
    // The extra keys travel with the project: read and written again, the text is unchanged.
    EXPECT_EQ(textOf(freeform::projectDocumentToJson(freeform::readProjectDocument(written))),
              expected);
    // The message is built from the import result alone: the kind picks the source named at the
    // front, and the title goes between the quotes.
    EXPECT_EQ(freeform::handoffSuccessMessage(imported),
              "Primer Measure থেকে \"দাগ ১২\" লোড হয়েছে। এখন ভাগবন্টন করুন।");
}

// Covers the corner reader on its own, before any scale is applied, so the expected values are the
// coordinates as sent. Order is kept, and a bad item is left out without spoiling the rest of the
// list.
TEST(PlotHandoffImport, PointRules) {
    struct Case {
        const char* what;
        const char* points;
        std::vector<PlanePoint> expected;
    };
    // Repeats are judged with a tolerance: a last corner at x = 1e-10 still counts as the first
    // one, where an exact comparison would leave a third corner. Coordinates may be numbers,
    // numeric texts with spaces or a hex form ("0x10" is 16), or one-item lists. A two-item list
    // or an infinite value makes the whole item unreadable, but an absent coordinate counts as 0.
    const std::vector<Case> cases = {
        {"closing repeat dropped",
         R"([{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":1},{"x":0,"y":0}])",
         {{0, 0}, {1, 0}, {1, 1}}},
        {"closing repeat within 1e-9",
         R"([{"x":0,"y":0},{"x":1,"y":1},{"x":1e-10,"y":0}])",
         {{0, 0}, {1, 1}}},
        {"consecutive repeat dropped",
         R"([{"x":0,"y":0},{"x":1,"y":0},{"x":1,"y":0},{"x":1,"y":1}])",
         {{0, 0}, {1, 0}, {1, 1}}},
        {"texts and one-item lists",
         R"([{"x":"12.5","y":[3]},{"x":" 7 ","y":"0x10"}])",
         {{12.5, 3}, {7, 16}}},
        {"unreadable items skipped",
         R"([{"x":"abc","y":1},5,"p",{"x":"Infinity","y":0},{"x":2,"y":[1,2]},{"x":2,"y":2}])",
         {{2, 2}}},
        {"missing coordinate reads as 0", R"([{"y":4},{"x":3}])", {{0, 4}, {3, 0}}},
        {"a single repeated corner stays one corner", R"([{"x":5,"y":5},{"x":5,"y":5}])", {{5, 5}}},
        {"not a list", R"({"x":1,"y":2})", {}},
    };
    for (const Case& c : cases) {
        // The case name is printed on failure, as the loop goes on to the remaining cases and the
        // two point lists alone would not tell which rule broke.
        EXPECT_EQ(freeform::readHandoffPoints(parsed(c.points)), c.expected) << c.what;
    }
}

// Checks both the values and the order of the computed lengths: sides first, from each corner to
// the next, then diagonals by their lower corner and then their higher one.
TEST(PlotHandoffImport, LengthsFromCornersArePairedInOrder) {
    struct Case {
        std::vector<PlanePoint> corners;
        std::vector<std::pair<std::string, double>> expected;
    };
    // In the triangle, side_1 joins (3,0) and (0,4), giving 5, and side_2 wraps round from the
    // last corner to the first, giving 4. Three corners have no diagonal, and one corner has no
    // lengths at all.
    const std::vector<Case> cases = {
        {{{0, 0}, {8, 0}, {8, 6}, {0, 6}},
         {{"side_0", 8},
          {"side_1", 6},
          {"side_2", 8},
          {"side_3", 6},
          {"diag_0_2", 10},
          {"diag_1_3", 10}}},
        {{{0, 0}, {3, 0}, {0, 4}}, {{"side_0", 3}, {"side_1", 5}, {"side_2", 4}}},
        {{{0, 0}}, {}},
    };
    for (const Case& c : cases) {
        const auto inputs = freeform::handoffLengthInputs(c.corners);
        // Copied into a list of pairs so that the comparison covers the order of the entries and
        // not just which keys are present.
        std::vector<std::pair<std::string, double>> got(inputs.begin(), inputs.end());
        EXPECT_EQ(got, c.expected) << c.corners.size() << " corners";
    }
    // Five corners: every non-neighbouring pair once, the pair (0, 4) being a side.
    const auto five = freeform::handoffLengthInputs({{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}});
    // Five corners give five sides and 5 * 2 / 2 = 5 diagonals. Just the keys are compared here,
    // because the point is which pairs are taken and in what order.
    std::vector<std::string> keys;
    for (const auto& [key, value] : five) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"side_0", "side_1", "side_2", "side_3", "side_4",
                                              "diag_0_2", "diag_0_3", "diag_1_3", "diag_1_4",
                                              "diag_2_4"}));
}

// An import without a plot is a normal result, not an exception: it has no document, carries a
// message, and leaves the other fields at their defaults.
TEST(PlotHandoffImport, DamagedOrForeignMapsHoldNoPlot) {
    // The map has to be the top level and its "points" a list with at least one readable corner. A
    // list around a good map fails, and so do corners nested inside "pages", since neither is
    // searched.
    const std::vector<const char*> payloads = {
        R"([{"points":[{"x":0,"y":0}]}])",
        R"("qm_primer_measure_to_freeform")",
        "null",
        "{}",
        R"({"kind":"qm_primer_measure_to_freeform","points":"0,0 1,1"})",
        R"({"kind":"qm_land_measurement_to_freeform","points":[{"x":"abc","y":1},7,null]})",
        R"({"kind":"print_desk_page","pages":[{"points":[{"x":0,"y":0}]}],"sourceFeetPerPixel":3})",
    };
    for (const char* payload : payloads) {
        const HandoffImport imported = importHandoffPlot(parsed(payload), kNow);
        EXPECT_FALSE(imported.document) << payload;
        EXPECT_EQ(imported.message, kNoPlot) << payload;
        // The last payload does send a scale of 3, yet 1 is expected: the scale is not taken over
        // when there is no plot to apply it to.
        EXPECT_EQ(imported.sourceFeetPerPixel, 1) << payload;
        EXPECT_EQ(imported.pointCount, 0) << payload;
        EXPECT_EQ(freeform::handoffSuccessMessage(imported), "") << payload;
        // The same failure has to survive the conversion to the result type used for loading,
        // where the message becomes the error and the document stays empty.
        const PlotLoadResult loaded = freeform::plotLoadResultOf(imported);
        EXPECT_FALSE(loaded.document) << payload;
        EXPECT_EQ(loaded.error.toStdString(), kNoPlot) << payload;
    }
}

// Scale, area and title follow different rules for odd values. A wrong scale would change the size
// of the plot, so the corners are checked along with the reported number.
TEST(PlotHandoffImport, ScaleAreaAndTitleTakeTheirDefaults) {
    struct Case {
        const char* extra;
        double scale;
        std::optional<double> area;
        std::optional<std::string> title;
    };
    // The scale must be positive and finite, otherwise it is 1, but numeric text and a one-item
    // list are read: "0.5" and [3] count. The area is stricter about type and looser about sign:
    // the text "2" and 0 give none, while -3.5 stays. Empty text and 0 are no title; 42 and true
    // become texts.
    const std::vector<Case> cases = {
        {"{}", 1, std::nullopt, std::nullopt},
        {R"({"sourceFeetPerPixel":0,"areaDec":0,"title":""})", 1, std::nullopt, std::nullopt},
        {R"({"sourceFeetPerPixel":-2,"areaDec":-3.5,"title":0})", 1, -3.5, std::nullopt},
        {R"({"sourceFeetPerPixel":"Infinity","areaDec":"2","title":42})", 1, std::nullopt, "42"},
        {R"({"sourceFeetPerPixel":"abc","title":2.5})", 1, std::nullopt, "2.5"},
        {R"({"sourceFeetPerPixel":"0.5","areaDec":7,"title":true})", 0.5, 7.0, "true"},
        {R"({"sourceFeetPerPixel":[3],"title":"উত্তর"})", 3, std::nullopt, "উত্তর"},
    };
    for (const Case& c : cases) {
        Json handoff = rectangleHandoff("qm_primer_measure_to_freeform", nullptr);
        // The case's keys are laid over a rectangle that is otherwise good, so the import succeeds
        // in each case and just the three values under test differ.
        handoff.update(parsed(c.extra));
        const HandoffImport imported = importHandoffPlot(handoff, kNow);
        ASSERT_TRUE(imported.document) << c.extra;
        EXPECT_EQ(imported.sourceFeetPerPixel, c.scale) << c.extra;
        EXPECT_EQ(imported.sourceAreaDec, c.area) << c.extra;
        EXPECT_EQ(imported.title, c.title) << c.extra;
        const Json& extra = imported.document->unknownKeys;
        // An area that was not usable is written as null under its key rather than being left out
        // of the document.
        EXPECT_EQ(textOf(extra["sourceAreaDec"]), c.area ? textOf(Json(*c.area)) : "null")
            << c.extra;
        // The third corner is (4,3) as sent, so a scale of 0.5 must give (2, 1.5) and the default
        // scale must leave it unchanged.
        EXPECT_EQ(imported.document->points[2].x, 4 * c.scale) << c.extra;
        EXPECT_EQ(imported.document->points[2].y, 3 * c.scale) << c.extra;
        // The fallback title belongs to the message alone: the import's own title stays empty, as
        // checked above, so a caller can still tell that none was sent.
        EXPECT_EQ(
            freeform::handoffSuccessMessage(imported),
            "Primer Measure থেকে \"" + c.title.value_or("প্লট") + "\" লোড হয়েছে। এখন ভাগবন্টন করুন।")
            << c.extra;
    }
}

// When the hand-off brings its own inputs map, that map replaces the computed lengths as a whole.
// The entered measurements are not topped up, even where sides or diagonals are absent from them.
TEST(PlotHandoffImport, EnteredInputsAreTakenAsSentAndNoLengthsAreComputed) {
    Json handoff = rectangleHandoff("qm_land_measurement_to_freeform", "জমি পরিমাপ থেকে প্লট");
    handoff["sourceFeetPerPixel"] = 1;
    handoff["inputs"] = parsed(R"({"side_0":4,"side_1":"3' 0\"","diag_0_2":5.0,"curve_1":null,
                                   "flag":true})");
    // A curve has to be a map to be kept. The text under "2" and the list under "3" are dropped,
    // and the rest of the import goes on.
    handoff["curves"] = parsed(R"({"1":{"type":"parabolic","t":0.3,"sagitta":-2,
                                        "measurementMode":"midpoint"},"2":"bad","3":[1]})");
    const HandoffImport imported = importHandoffPlot(handoff, kNow);
    ASSERT_TRUE(imported.document);
    const Json written = freeform::projectDocumentToJson(*imported.document);
    // Numbers are written first and the remaining values after them, so diag_0_2 moves ahead of
    // side_1. The text "3' 0\"" and the null stay as they are, and no side_2, side_3 or diag_1_3
    // is added.
    EXPECT_EQ(textOf(written["inputs"]),
              R"({"side_0":4,"diag_0_2":5,"side_1":"3' 0\"","curve_1":null,"flag":true})");
    EXPECT_EQ(textOf(written["curves"]),
              R"({"1":{"type":"parabolic","t":0.3,"sagitta":-2,"measurementMode":"midpoint"}})");
    // Both origin flags are written, one of them false, so a reader of the document can rely on
    // either key being there.
    EXPECT_EQ(written["importedFromPrimerMeasure"], false);
    EXPECT_EQ(written["importedFromLandMeasurement"], true);
    // Optional extras that were not sent leave no key behind, unlike the area, which is written as
    // null.
    EXPECT_FALSE(written.contains("sourceHatch"));
    EXPECT_FALSE(written.contains("mergedFrom"));
    EXPECT_EQ(freeform::handoffSuccessMessage(imported),
              "জমি পরিমাপ থেকে \"জমি পরিমাপ থেকে প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।");
}

// An "inputs" value that is not a map counts as none, so the lengths are computed from the scaled
// corners and usable curve heights are added behind them.
TEST(PlotHandoffImport, WithoutInputsCurvedSidesAddTheirHeights) {
    Json handoff = rectangleHandoff("qm_primer_measure_to_freeform", "বাঁক");
    handoff["sourceFeetPerPixel"] = 2;
    handoff["inputs"] = "not a map";
    // Of the four curves just "0" yields an input: its height -1.25 is entered as 1.25, without
    // the sign. A height of 0, a height sent as text and an absent height yield none.
    handoff["curves"] = parsed(R"({"0":{"sagitta":-1.25},"1":{"sagitta":0},"2":{"sagitta":"3"},
                                   "3":{"type":"arc"}})");
    const HandoffImport imported = importHandoffPlot(handoff, kNow);
    ASSERT_TRUE(imported.document);
    const Json written = freeform::projectDocumentToJson(*imported.document);
    // Heights as sent, not scaled.
    EXPECT_EQ(textOf(written["inputs"]),
              R"({"side_0":8,"side_1":6,"side_2":8,"side_3":6,"diag_0_2":10,"diag_1_3":10,)"
              R"("curve_0":1.25})");
    // A curve without a usable height still stays in the document; it merely adds no entry to the
    // inputs.
    EXPECT_EQ(written["curves"].size(), 4u);
}

// Calls the import without a time, so the id has to come from the system clock. The kind "x" also
// shows that an unknown kind is imported as long as the corners can be read.
TEST(PlotHandoffImport, ProjectIdsFollowTheClock) {
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const HandoffImport imported = importHandoffPlot(rectangleHandoff("x", nullptr));
    ASSERT_TRUE(imported.document);
    const std::string& id = imported.document->projectId;
    // Checked fatally because the next line cuts off these seven characters and parses the rest as
    // a number, which would throw on other text.
    ASSERT_EQ(id.rfind("import-", 0), 0u) << id;
    EXPECT_GE(std::stoll(id.substr(7)), before);
}

// --- opening in the workspace ---

class PlotHandoffOpening : public HandoverFixture {
  protected:
    // The reader is installed through a free function and not held by the fixture, so it has to be
    // put in place again for each test that hands over a raw map.
    void SetUp() override {
        HandoverFixture::SetUp();
        freeform::installPlotHandoffReader();
    }
    // An empty reader is set before the base fixture is taken down, so the installed one does not
    // stay behind for tests that expect none.
    void TearDown() override {
        freeform::setPlotHandoffReader({});
        HandoverFixture::TearDown();
    }
};

// Begins with a project whose points are locked, so that both the new tab and the reset of that
// lock can be seen. The earlier tab has to remain in front of the new one.
TEST_F(PlotHandoffOpening, ARawHandoffOpensInANewTabInThePartitionPhase) {
    ws().openProjectTab("আগের কাজ");
    drawTriangle();
    // Makes sure the lock is really on; without this the later check that the new tab is unlocked
    // could pass without proving anything.
    ASSERT_TRUE(ws().settings().pointsLocked);
    Json handoff = rectangleHandoff("qm_land_measurement_to_freeform", "জমি পরিমাপ থেকে প্লট");
    handoff["version"] = 1;
    handoff["sourceFeetPerPixel"] = 1;

    EXPECT_TRUE(freeform::applyReceivedPlot(ws(), std::any(handoff)));
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"আগের কাজ", "জমি পরিমাপ থেকে প্লট"}));
    EXPECT_EQ(ws().phase(), FreeformWorkflow::partition);
    EXPECT_FALSE(ws().settings().pointsLocked);
    const freeform::ProjectDocument& document = ws().document();
    EXPECT_EQ(document.projectId.rfind("import-", 0), 0u);
    ASSERT_EQ(document.points.size(), 4u);
    // The hand-off sends bare coordinates, so corner ids have to be given while the plot is
    // opened.
    for (const auto& corner : document.points) EXPECT_TRUE(corner.id && !corner.id->empty());
    EXPECT_EQ(document.points[2].x, 4);
    EXPECT_EQ(document.unknownKeys.value("importedFromLandMeasurement", false), true);
    EXPECT_TRUE(toastShown("জমি পরিমাপ থেকে \"জমি পরিমাপ থেকে প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।",
                           ToastKind::success));
}

// Ties each kind to its source text and to the tab title. The survey kind has a sentence of its
// own, saying that a boundary was made, and a null title falls back to the same word in the tab
// and in the notice.
TEST_F(PlotHandoffOpening, EveryKindAnnouncesItsSource) {
    struct Case {
        const char* kind;
        const char* title;
        std::string tab;
        std::string notice;
    };
    const std::vector<Case> cases = {
        {"qm_primer_measure_to_freeform", "দাগ ৫", "দাগ ৫",
         "Primer Measure থেকে \"দাগ ৫\" লোড হয়েছে। এখন ভাগবন্টন করুন।"},
        {"qm_primer_measure_to_freeform", nullptr, "প্লট",
         "Primer Measure থেকে \"প্লট\" লোড হয়েছে। এখন ভাগবন্টন করুন।"},
        {"qm_land_measurement_to_freeform", "জমি", "জমি",
         "জমি পরিমাপ থেকে \"জমি\" লোড হয়েছে। এখন ভাগবন্টন করুন।"},
        {"qm_survey_file_to_freeform", "বাড়ি", "বাড়ি",
         "টোটাল স্টেশন / RTK ফাইল থেকে \"বাড়ি\" সীমানা তৈরি হয়েছে। এখন ভাগবন্টন করুন।"},
    };
    for (const Case& c : cases) {
        // A fresh workspace for each case, so that a tab or notice from an earlier one cannot
        // satisfy the checks. This comes on top of the set-up and tear-down the test framework
        // runs itself, so both have to bear being repeated.
        SetUp();
        EXPECT_TRUE(freeform::applyReceivedPlot(ws(), std::any(rectangleHandoff(c.kind, c.title))))
            << c.kind;
        EXPECT_EQ(ws().tabs().active()->title, c.tab) << c.kind;
        EXPECT_EQ(ws().phase(), FreeformWorkflow::partition) << c.kind;
        EXPECT_TRUE(toastShown(c.notice, ToastKind::success)) << c.kind;
        TearDown();
    }
}

// Three refused hand-offs in a row must leave the open project exactly as it was: no added tab,
// and the same document text at the end as at the start.
TEST_F(PlotHandoffOpening, DamagedMapsShowTheirMessageAndLeaveTheProjectAlone) {
    ws().openProjectTab("আগের কাজ");
    drawTriangle();
    const std::string before = textOf(freeform::projectDocumentToJson(ws().document()));

    EXPECT_FALSE(
        freeform::applyReceivedPlot(ws(), std::any(parsed(R"({"kind":"x","points":[]})"))));
    EXPECT_FALSE(freeform::applyReceivedPlot(ws(), std::any(parsed("[1,2]"))));
    EXPECT_TRUE(toastShown(kNoPlot, ToastKind::error));

    // A hand-off the project reader refuses (nested far too deep) fails with the reason.
    Json deep = Json::object();
    // Each pass wraps the previous value in one more map, so the result is nested five levels
    // beyond the reader's limit. It travels as the hatch of a plot with good corners, so it is the
    // project reader that refuses it, not the corner check.
    for (int i = 0; i < freeform::kMaxProjectNesting + 5; ++i) deep = Json{{"inner", deep}};
    Json handoff = rectangleHandoff("qm_primer_measure_to_freeform", "গভীর");
    handoff["hatch"] = deep;
    EXPECT_FALSE(freeform::applyReceivedPlot(ws(), std::any(handoff)));
    EXPECT_TRUE(toastShown(std::string("Primer Measure থেকে প্লট ইম্পোর্ট করতে সমস্যা হয়েছে: ") +
                               freeform::kProjectDataInvalidMessage,
                           ToastKind::error))
        << ::testing::PrintToString(toastTexts());

    // Checked after the third failure, so a tab opened early and left behind by a failing load
    // would show up here.
    EXPECT_EQ(tabTitles(), std::vector<std::string>{"আগের কাজ"});
    EXPECT_EQ(textOf(freeform::projectDocumentToJson(ws().document())), before);
}

// The damaged middle entry must not stop the one after it. Two of the three open, in the order
// sent; the bad one gives an error notice of its own, and the closing notice counts just the
// opened two.
TEST_F(PlotHandoffOpening, AListOfRawHandoffsOpensOneTabEach) {
    FreeformArguments arguments;
    arguments.plotHandoff = Json::array(
        {rectangleHandoff("qm_primer_measure_to_freeform", "পূর্ব"), parsed(R"({"points":"none"})"),
         rectangleHandoff("qm_primer_measure_to_freeform", "পশ্চিম")});
    const freeform::OpeningOutcome outcome = await(freeform::restoreOnOpen(ws(), arguments));
    EXPECT_EQ(outcome.openedHandoffs, 2);
    EXPECT_EQ(tabTitles(), (std::vector<std::string>{"পূর্ব", "পশ্চিম"}));
    EXPECT_TRUE(toastShown(kNoPlot, ToastKind::error));
    EXPECT_TRUE(toastShown("২টি প্রজেক্ট খোলা হয়েছে — উপরের ট্যাবে বদলান", ToastKind::success));
}

}  // namespace
}  // namespace quillmark::testing
