// The survey records and what installs a point file in a real workspace: frames, reference
// points, the boundary project, the solved-boundary gate and the two kinds of preview answer.

#include "freeform/survey/survey_import.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "freeform/document/plot_records.h"
#include "freeform/document/project_document.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/opening/workspace_opening.h"
#include "freeform/store/project_store.h"
#include "freeform/survey/survey_commands.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform::survey {
namespace {

// Positions are kept in feet, so what a metre file should give is its difference in metres times
// k: 10 m is 32.80839895 ft.
constexpr double k = kFeetPerMetre;

// A 10 m square starting at the given northing and easting, going north, then east, then south.
// The rows differ on purpose: the second has no height, the third no code, the fourth a code other
// than BND. Northing stands before easting in each row.
ParsedPointFile metreFile(double firstN = 5000, double firstE = 3000) {
    return parseSurveyPointFile(
        "P,N,E,Z,Code\n1," + std::to_string(firstN) + "," + std::to_string(firstE) + ",10,BND\n2," +
        std::to_string(firstN + 10) + "," + std::to_string(firstE) + ",,BND\n3," +
        std::to_string(firstN + 10) + "," + std::to_string(firstE + 10) + ",11,\n4," +
        std::to_string(firstN) + "," + std::to_string(firstE + 10) + ",12,TREE\n");
}

// A real workspace over a store in memory, without a window: the tests call the survey functions
// directly and look at the document, the phase and the toasts.
class SurveyWorkspaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::ensureApp();
        auto groups = freeformCommandGroups();
        installSurveyCommands(groups);
        FreeformWorkspaceOptions options;
        options.idSeed = 7;
        workspace = std::make_unique<FreeformWorkspace>(
            groups, std::make_shared<MemoryProjectStore>(), options);
    }
    void TearDown() override {
        workspace->dispose();
        workspace.reset();
    }
    // Copies the texts in the order of the workspace's toasts, so back() is the latest. Calling
    // back() is valid only once a toast has been shown.
    std::vector<std::string> toastTexts() const {
        std::vector<std::string> out;
        for (const auto& t : workspace->toasts()) out.push_back(t.text);
        return out;
    }
    // Sets the drawn corners and leaves the exact points alone, so the workspace holds work but no
    // solved boundary.
    void drawTriangle() {
        workspace->applyChange([](ProjectDocument& d) {
            d.points = {BoundaryPoint::fromJson(Json{{"x", 0}, {"y", 0}}),
                        BoundaryPoint::fromJson(Json{{"x", 10}, {"y", 0}}),
                        BoundaryPoint::fromJson(Json{{"x", 0}, {"y", 10}})};
        });
    }
    std::unique_ptr<FreeformWorkspace> workspace;
};

TEST(SurveyRecords, FrameJsonRoundTripAndFallbacks) {
    SurveyFrame frame{1.5, 2.5, SurveyUnit::foot, SurveyLayout::enz, ""};
    const Json written = frame.toJson();
    // The dump is compared as text, which fixes the order of the keys as well as their values, and
    // shows that an empty source writes no key.
    EXPECT_EQ(written.dump(), R"({"originE":1.5,"originN":2.5,"unit":"foot","layout":"enz"})");
    const auto back = SurveyFrame::fromJson(written);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->layout, SurveyLayout::enz);
    EXPECT_EQ(back->source, "");

    // The origin is the part that a frame can't do without: a value that is no object, a missing
    // northing, an origin given as text and an infinite one each give no frame.
    EXPECT_FALSE(SurveyFrame::fromJson(Json::array()));
    EXPECT_FALSE(SurveyFrame::fromJson(Json{{"originE", 1}}));
    EXPECT_FALSE(SurveyFrame::fromJson(Json{{"originE", "1"}, {"originN", 2}}));
    Json infinite{{"originE", 1}, {"originN", 2}};
    // JSON text has no way to write infinity, so the value is put in from code.
    infinite["originE"] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(SurveyFrame::fromJson(infinite));
    // With a good origin the rest falls back instead of failing: an unknown unit becomes metres,
    // an unknown layout pnezd, and a source that is not text becomes empty.
    const auto odd = SurveyFrame::fromJson(
        Json{{"originE", 1}, {"originN", 2}, {"unit", "yard"}, {"layout", "xyz"}, {"source", 5}});
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->unit, SurveyUnit::meter);
    EXPECT_EQ(odd->layout, SurveyLayout::pnezd);
    EXPECT_EQ(odd->source, "");
}

TEST(SurveyRecords, FrameOfAFile) {
    const SurveyFrame metre = surveyFrameFromFile(metreFile(), "site.csv");
    // The origin is kept in feet: 3000 m east × 3.280839895 = 9842.519685, and 5000 m north gives
    // 16404.199475.
    EXPECT_NEAR(metre.originE, 9842.519685, 1e-6);
    EXPECT_NEAR(metre.originN, 16404.199475, 1e-6);
    EXPECT_EQ(metre.source, "site.csv");
    EXPECT_EQ(metre.toJson()["source"], "site.csv");

    const ParsedPointFile east = parseSurveyPointFile(
        "1,3000.5,5000.5\n2,3010.5,5000.5\n"
        "3,3010.5,5010\n",
        SurveyLayout::penzd, SurveyUnit::foot);
    const SurveyFrame feet = surveyFrameFromFile(east);
    // A file in feet needs no scaling, and in this layout the easting is the first coordinate, so
    // 3000.5 goes to originE unchanged.
    EXPECT_DOUBLE_EQ(feet.originE, 3000.5);
    EXPECT_DOUBLE_EQ(feet.originN, 5000.5);

    const ParsedPointFile rtk =
        parseSurveyPointFile("P1,23.7801,90.4012\nP2,23.7802,90.4013\nP3,23.7800,90.4015\n");
    // The parser was given no layout here and took the rows for latitude and longitude. Such a
    // file gets the origin 0, 0.
    const SurveyFrame latLon = surveyFrameFromFile(rtk);
    EXPECT_EQ(latLon.originE, 0);
    EXPECT_EQ(latLon.originN, 0);
    EXPECT_EQ(latLon.toJson()["layout"], "latLon");
}

TEST(SurveyRecords, ReferencePointsAndTheirKeys) {
    const auto points = referencePointsFromFile(metreFile());
    ASSERT_EQ(points.size(), 4u);
    // The canvas has y growing downwards, so a point 10 m north of the first gets a negative y.
    EXPECT_DOUBLE_EQ(points[1].y, -10 * k);
    // The second row has no height, and the record then leaves out "z" altogether instead of
    // writing null.
    EXPECT_EQ(referencePointJson(points[1]).dump(),
              R"({"id":"2","x":0.0,"y":)" + Json(-10 * k).dump() + R"(,"code":"BND"})");
    EXPECT_FALSE(referencePointJson(points[2]).contains("code"));
    EXPECT_TRUE(referencePointJson(points[2]).contains("z"));

    ProjectDocument document;
    writeSurveyReferencePoints(document, points);
    setSurveyPointsHidden(document, true);
    EXPECT_TRUE(surveyPointsHidden(document));
    EXPECT_EQ(readSurveyReferencePoints(document).size(), 4u);
    // An empty list removes both keys. The hidden flag goes with the points, so it can't hide a
    // set that is written later.
    writeSurveyReferencePoints(document, {});
    EXPECT_FALSE(document.unknownKeys.contains("surveyPoints"));
    EXPECT_FALSE(document.unknownKeys.contains("surveyPointsHidden"));
}

TEST(SurveyRecords, BuildingTheBoundaryProject) {
    const ParsedPointFile file = metreFile();
    struct Case {
        std::vector<int> indices;
        bool built;
        std::string message;
        int corners;
    };
    // Indices outside the file are dropped first and the rest counted afterwards: {0, 1, 9, -1}
    // leaves two, below the minimum of three, and so gives the same message as {0, 1}.
    const Case cases[] = {
        {{0, 1, 2, 3}, true, "", 4},
        {{0, 1, 2, 2}, true, "", 3},  // a repeated index stays; the reader drops the repeat
        {{0, 1, 9, -1}, false, kTooFewPickedMessage, 0},  // out of range go before the minimum
        {{0, 1}, false, kTooFewPickedMessage, 0},
    };
    for (const Case& c : cases) {
        const HandoffImport built =
            buildSurveyHandoffProject(1000, c.indices, "a.csv", file, "প্লট ক");
        EXPECT_EQ(built.document.has_value(), c.built);
        EXPECT_EQ(built.message, c.message);
        // The corner count is compared only for a project that was built; the 0 in the failing
        // cases is not looked at.
        if (built.document) {
            EXPECT_EQ(built.pointCount, c.corners);
        }
    }

    const HandoffImport good = buildSurveyHandoffProject(1000, {0, 1, 2, 3}, "", file, "");
    ASSERT_TRUE(good.document);
    EXPECT_EQ(good.kind, kSurveyFileHandoffKind);
    EXPECT_EQ(good.title, "");
    const Json& keys = good.document->unknownKeys;
    // The project carries the mark of its own kind of import and neither of the other two.
    EXPECT_EQ(keys["importedFromSurveyFile"], true);
    EXPECT_FALSE(keys.contains("importedFromPrimerMeasure"));
    EXPECT_FALSE(keys.contains("importedFromLandMeasurement"));
    // A file without a name writes no source.
    EXPECT_FALSE(keys["surveyFrame"].contains("source"));
    EXPECT_EQ(readSurveyReferencePoints(*good.document).size(), 4u);
    // North stays up: the second corner (10 m north) lies above the first on the canvas.
    EXPECT_NEAR(good.document->points[1].y - good.document->points[0].y, -10 * k, 1e-6);

    // The last argument was left to its default above, where the file's points came along as
    // references. With false the project gets the boundary alone.
    const HandoffImport bare = buildSurveyHandoffProject(1000, {0, 1, 2}, "", file, "", false);
    ASSERT_TRUE(bare.document);
    EXPECT_FALSE(bare.document->unknownKeys.contains("surveyPoints"));
}

TEST(SurveyRecords, CollinearPicksFailButATinyAreaIsEnough) {
    ParsedPointFile line;
    // The points are written out by hand, already in feet, so no parsing or scaling comes between
    // these numbers and the area: the three lie on the line y = x and enclose nothing.
    line.points = {{"1", 0, 0, {}, "", 0, 0}, {"2", 1, 1, {}, "", 0, 0}, {"3", 2, 2, {}, "", 0, 0}};
    EXPECT_EQ(buildSurveyHandoffProject(1, {0, 1, 2}, "", line, "").message, kCollinearPickMessage);
    ParsedPointFile thin;
    // Area 1e-5 square feet: base 1, height 2e-5.
    thin.points = {
        {"1", 0, 0, {}, "", 0, 0}, {"2", 1, 0, {}, "", 0, 0}, {"3", 0.5, 2e-5, {}, "", 0, 0}};
    EXPECT_EQ(buildSurveyHandoffProject(1, {0, 1, 2}, "", thin, "").message, "");
}

TEST(SurveyRecords, ReprojectingAFile) {
    const ParsedPointFile file = metreFile();
    const ParsedPointFile feet = reprojectPointFile(file, SurveyLayout::pnezd, SurveyUnit::foot);
    // The northings 5000 and 5010 are read anew as feet, so the difference is 10 and no longer
    // 32.8. In the parsed file north is positive; the sign turns only for the canvas.
    EXPECT_DOUBLE_EQ(feet.points[1].y, 10);
    // The height of 10 was converted from metres at first and must come back as the plain 10 of
    // the file.
    EXPECT_DOUBLE_EQ(*feet.points[0].z, 10);
    // The columns found from the header no longer describe the file once a layout has been chosen
    // for it.
    EXPECT_FALSE(feet.columns.has_value());
    const ParsedPointFile swapped =
        reprojectPointFile(file, SurveyLayout::penzd, SurveyUnit::meter);
    // With the easting read first, the column that grew from 5000 to 5010 moves the point east by
    // 10 m, and its y stays at 0.
    EXPECT_DOUBLE_EQ(swapped.points[1].x, 10 * k);
    EXPECT_DOUBLE_EQ(swapped.points[1].y, 0);
    // Asking a plane file for latitude and longitude changes nothing, not even the unit: feet were
    // asked for and metres stay.
    const ParsedPointFile same = reprojectPointFile(file, SurveyLayout::latLon, SurveyUnit::foot);
    EXPECT_EQ(same.unit, SurveyUnit::meter);
}

TEST_F(SurveyWorkspaceTest, SolvedBoundaryCases) {
    EXPECT_FALSE(hasSolvedBoundary(*workspace));
    drawTriangle();
    EXPECT_FALSE(hasSolvedBoundary(*workspace));
    // Sets three exact corners and then overwrites the x of the third. 0 is the value it already
    // has, so solve(0) gives a sound triangle, while infinity spoils one corner.
    const auto solve = [&](double lastX) {
        workspace->applyChange([lastX](ProjectDocument& d) {
            d.exactPoints = {BoundaryPoint::fromJson(Json{{"x", 0}, {"y", 0}}),
                             BoundaryPoint::fromJson(Json{{"x", 10}, {"y", 0}}),
                             BoundaryPoint::fromJson(Json{{"x", 0}, {"y", 10}})};
            d.exactPoints[2]->x = lastX;
        });
    };
    solve(0);
    EXPECT_TRUE(hasSolvedBoundary(*workspace));
    solve(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(hasSolvedBoundary(*workspace));
    // The list still has three entries, but one of them is empty, so the length alone must not
    // decide.
    workspace->applyChange([](ProjectDocument& d) { d.exactPoints[2].reset(); });
    EXPECT_FALSE(hasSolvedBoundary(*workspace));
    // A sub-plot with three corners counts on its own.
    workspace->applyChange([](ProjectDocument& d) {
        d.subPlots = {plotRecordFromJson(
            Json{{"id", "s1"},
                 {"points", Json::array({Json{{"x", 0}, {"y", 0}}, Json{{"x", 5}, {"y", 0}},
                                         Json{{"x", 0}, {"y", 5}}})}})};
    });
    // The main boundary still has its gap at this point, so the answer comes from the sub-plot.
    EXPECT_TRUE(hasSolvedBoundary(*workspace));
}

TEST_F(SurveyWorkspaceTest, ReferencePointsReplaceAndStayRestorable) {
    // A result without any points is refused, and no toast tells of it.
    SurveyPreviewResult empty;
    EXPECT_FALSE(applySurveyPreviewResult(*workspace, empty));
    EXPECT_TRUE(toastTexts().empty());

    workspace->setPhase(FreeformWorkflow::drawing);
    SurveyPreviewResult first;
    first.referencePoints = referencePointsFromFile(metreFile());
    // The points are hidden beforehand to show that new ones become visible again when they are
    // installed.
    workspace->applyChange([](ProjectDocument& d) { setSurveyPointsHidden(d, true); });
    EXPECT_TRUE(applySurveyPreviewResult(*workspace, first));
    // Nothing was replaced by the first set, so there is nothing to restore.
    EXPECT_TRUE(surveyReferenceRestoreOf(*workspace).points.empty());
    EXPECT_FALSE(surveyPointsHidden(workspace->document()));
    // In the drawing phase the toast is the "later" message; in the result phase below it gives
    // the number of points.
    EXPECT_EQ(toastTexts().back(), kReferencePointsLaterMessage);

    workspace->setPhase(FreeformWorkflow::result);
    SurveyPreviewResult second;
    second.referencePoints = {{"A", 1, 2, std::nullopt, ""}, {"B", 3, 4, 5.0, "X"}};
    EXPECT_TRUE(applySurveyPreviewResult(*workspace, second));
    EXPECT_EQ(toastTexts().back(), std::string("২") + kReferencePointsAddedSuffix);
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 2u);
    // The restore record holds the four points of the first file, which the second set of two
    // replaced.
    EXPECT_EQ(surveyReferenceRestoreOf(*workspace).points.size(), 4u);
    // No undo step was recorded for either.
    workspace->undo();
    // Undo doesn't bring the first four back; they are reached through the restore record only.
    EXPECT_EQ(readSurveyReferencePoints(workspace->document()).size(), 2u);
}

TEST_F(SurveyWorkspaceTest, AnImportOpensInANewTabAndKeepsThePreviousWork) {
    // The triangle is there so that the import meets existing work, which the last toast says has
    // been kept.
    drawTriangle();
    SurveyPreviewResult result;
    result.kind = SurveyPreviewResult::Kind::import;
    result.import =
        buildSurveyHandoffProject(1000, {0, 1, 2, 3}, "site.csv", metreFile(), "দাগ ১২");
    ASSERT_TRUE(applySurveyPreviewResult(*workspace, result));
    // The active document is now the imported one with its four corners, not the triangle with
    // three.
    EXPECT_EQ(workspace->document().points.size(), 4u);
    EXPECT_EQ(workspace->phase(), FreeformWorkflow::partition);
    EXPECT_EQ(workspace->activeProjectTitle(), "দাগ ১২");
    EXPECT_EQ(toastTexts().back(), kPreviousWorkKeptMessage);
    const auto frame = SurveyFrame::fromDocument(workspace->document());
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->source, "site.csv");
}

TEST_F(SurveyWorkspaceTest, ASecondFileLandsInTheFirstFilesFrame) {
    SurveyPreviewResult result;
    result.kind = SurveyPreviewResult::Kind::import;
    // The first file sets the frame: its point at 5000 north and 3000 east lies at 0, 0.
    result.import = buildSurveyHandoffProject(1000, {0, 1, 2, 3}, "", metreFile(5000, 3000), "");
    ASSERT_TRUE(applySurveyPreviewResult(*workspace, result));
    const auto points =
        referencePointsInDocumentFrame(workspace->document(), metreFile(5010, 3000));
    EXPECT_NEAR(points[0].x, 0, 1e-9);
    // 5010 is 10 m north of the first file's origin, so the point comes out 32.80839895 ft up,
    // which is negative on the canvas. Both files thus keep their true distance from each other.
    EXPECT_NEAR(points[0].y, -32.80839895, 1e-6);
    // Without a frame in the document the file's own frame is used.
    ProjectDocument blank;
    EXPECT_NEAR(referencePointsInDocumentFrame(blank, metreFile(5010, 3000))[0].y, 0, 1e-12);
}

TEST_F(SurveyWorkspaceTest, OpenPreviewIgnoresOtherArguments) {
    auto done = workspace->runCommand(kSurveyOpenPreviewCommand, nullptr, std::string("x"));
    EXPECT_TRUE(testing::pumpUntil([&] { return done.isCompleted(); }));
    // An argument of the wrong type still completes with true, and no toast appears.
    EXPECT_TRUE(done.value());
    EXPECT_TRUE(workspace->toasts().empty());
    EXPECT_TRUE(surveyImportFileOf(std::string("x")) == std::nullopt);
    // A bare parsed file is accepted too; it then has no name, and its bytes are absent rather
    // than an empty list.
    const auto wrapped = surveyImportFileOf(metreFile());
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->name, "");
    EXPECT_FALSE(wrapped->bytes);
    EXPECT_TRUE(workspace->hasCommand(kSurveyImportCommand));

    // The file the divider was opened with, as its page hands it on.
    SurveyPreviewArgument handed{metreFile(), "plot.csv", {1, 2, 3}};
    // From this argument all three parts arrive unchanged, the raw bytes included.
    const auto fromPage = surveyImportFileOf(handed);
    ASSERT_TRUE(fromPage);
    EXPECT_EQ(fromPage->name, "plot.csv");
    EXPECT_EQ(fromPage->bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(fromPage->file.points.size(), metreFile().points.size());
    // The wrapper alone is not enough: what it holds must be a parsed point file.
    EXPECT_FALSE(surveyImportFileOf(SurveyPreviewArgument{std::string("not a file"), "", {}}));
}

}  // namespace
}  // namespace quillmark::freeform::survey
