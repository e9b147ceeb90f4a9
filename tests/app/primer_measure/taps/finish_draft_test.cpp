// Finishing a drawn plot or line: the outline checks with their messages, the dag number
// question (through the app's own prompt too), roads, lines, the total dimension's path, and
// undoing a finish.

#include <gtest/gtest.h>

#include "primer_measure/document/measure_history.h"
#include "primer_measure/taps/measure_finish_draft.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "shell/common/bengali_text.h"
#include "taps_fixture.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;
using Json = nlohmann::ordered_json;
using T = MeasureEditorTool;
using Points = std::vector<MeasurePoint>;

class FinishDraft : public TapsFixture {
  protected:
    // Finishes and answers whether an item was made.
    bool finish() {
        // The finish may wait for the answer to the dag question, so turns are run until it
        // completes and the value is read only after that. The answer has to be queued in
        // textAnswers beforehand.
        framework::Future<bool> done = primer::finishDraft(*state);
        EXPECT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        return done.value();
    }
};

// One draft with what must become of it. A case without an error expects an item with the made
// corners and an empty draft. A case with one expects no item and the draft left as it was drawn.
struct OutlineCase {
    const char* name;
    MeasureEditorTool tool;
    Points draft;
    Json bulges;
    const char* error;  // none: made
    Points made;
    Points draftAfter;
    Json bulgesAfter;
};

TEST_F(FinishDraft, OutlineChecksTable) {
    const Points square{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    // The bow tie's first and third sides cross at 50, 50. Three corners on one line get the same
    // message as a crossing, since an outline without area is no simple polygon. The last row has
    // the bow tie's corners but is accepted, because a line is not checked for crossings.
    const std::vector<OutlineCase> cases = {
        {"valid plot", T::draw, square, Json{{"1", 0.5}}, nullptr, square, {}, Json::object()},
        {"last corner set twice",
         T::draw,
         {{0, 0}, {100, 0}, {100, 100}, {100, 100}},
         Json::object(),
         nullptr,
         {{0, 0}, {100, 0}, {100, 100}},
         {},
         Json::object()},
        {"last corner repeats the first",
         T::draw,
         {{0, 0}, {100, 0}, {100, 100}, {0, 0}},
         Json{{"1", 0.2}, {"2", 0.3}},
         nullptr,
         {{0, 0}, {100, 0}, {100, 100}},
         {},
         Json::object()},
        {"a corner set twice inside the draft loses only its repeat",
         T::draw,
         {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}},
         Json{{"3", 0.4}, {"1", 0.1}},
         nullptr,
         square,
         {},
         Json::object()},
        {"bow tie",
         T::draw,
         {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
         Json::object(),
         primer::kFinishCrossing,
         {},
         {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
         Json::object()},
        {"three collinear corners",
         T::draw,
         {{0, 0}, {50, 0}, {100, 0}},
         Json::object(),
         primer::kFinishCrossing,
         {},
         {{0, 0}, {50, 0}, {100, 0}},
         Json::object()},
        {"two corners of a plot",
         T::draw,
         {{0, 0}, {50, 0}},
         Json::object(),
         primer::kFinishNeedThree,
         {},
         {{0, 0}, {50, 0}},
         Json::object()},
        {"one point of a line",
         T::line,
         {{0, 0}},
         Json::object(),
         primer::kFinishNeedTwo,
         {},
         {{0, 0}},
         Json::object()},
        {"a line may cross itself",
         T::line,
         {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
         Json{{"0", 0.3}},
         nullptr,
         {{0, 0}, {100, 100}, {100, 0}, {0, 100}},
         {},
         Json::object()},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one editor, so the items, history and toasts of the case before have to
        // go first; the counts below would include them otherwise.
        editor->document.items.clear();
        state->history.clear();
        toasts.clear();
        state->tool = c.tool;
        // Plots and lines keep separate drafts and bulges. The references bind to the pair the
        // tool uses, so the same checks read whichever one the finish is expected to empty.
        auto& draft =
            c.tool == T::draw ? editor->document.currentPoints : editor->document.nativeLineDraft;
        auto& bulges = c.tool == T::draw ? editor->document.nativeDraftBulge
                                         : editor->document.nativeLineDraftBulge;
        draft = c.draft;
        bulges = c.bulges;
        textAnswers = {QStringLiteral("12")};
        const bool made = finish();
        EXPECT_EQ(made, c.error == nullptr);
        EXPECT_EQ(draft, c.draftAfter);
        EXPECT_EQ(bulges, c.bulgesAfter);
        if (c.error) {
            ASSERT_EQ(toasts.size(), 1u);
            EXPECT_EQ(toasts[0].text, QString::fromUtf8(c.error));
            EXPECT_TRUE(toasts[0].error);
            EXPECT_EQ(undoCount(), 0u);
            EXPECT_EQ(state->tool, c.tool) << "the tool stays for a correction";
            EXPECT_TRUE(editor->document.items.empty());
            continue;
        }
        ASSERT_EQ(editor->document.items.size(), 1u);
        const primer::MeasureItem& item = editor->document.items[0];
        EXPECT_EQ(item.kind, c.tool == T::draw ? "plot" : "line");
        EXPECT_EQ(item.points, c.made);
        EXPECT_EQ(state->tool, T::pan);
        // A trimmed draft loses the bulge of its dropped side.
        if (c.bulges.empty() || c.made.size() < c.draft.size()) continue;
        // Reached only when no corner was dropped, so the side numbers are unchanged and the
        // bulges can be compared as they were given.
        EXPECT_EQ(item.data["edgeBulge"], c.bulges) << "the draft's bulges come along";
    }
}

TEST_F(FinishDraft, RepeatedCornersGoWithTheirOwnSides) {
    // Each repeat takes the side of no length that leads to it; the bulges of the later sides
    // move down with their sides, and no other corner is lost.
    struct Case {
        const char* name;
        Points draft;
        Json bulges;
        Points made;
        Json madeBulges;
    };
    // In the first case side 1 runs from 100, 0 to itself, so its bulge of 0.9 goes and side 3
    // becomes side 2. In the second, sides 0 and 3 have no length, so side 2 becomes 1 and side 4
    // becomes 2. In the third, the repeated last corner takes side 2 and its 0.7 with it.
    const std::vector<Case> cases = {
        {"repeat inside",
         {{0, 0}, {100, 0}, {100, 0}, {100, 100}, {0, 100}},
         Json{{"0", 0.1}, {"1", 0.9}, {"3", 0.4}},
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         Json{{"0", 0.1}, {"2", 0.4}}},
        {"repeats inside and a closing tap",
         {{0, 0}, {0, 0}, {100, 0}, {100, 100}, {100, 100}, {0, 100}, {0, 0}},
         Json{{"2", 0.3}, {"4", 0.5}},
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
         Json{{"1", 0.3}, {"2", 0.5}}},
        {"double tap on the last corner",
         {{0, 0}, {100, 0}, {100, 100}, {100, 100}},
         Json{{"0", 0.2}, {"1", 0.3}, {"2", 0.7}},
         {{0, 0}, {100, 0}, {100, 100}},
         Json{{"0", 0.2}, {"1", 0.3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editor->document.items.clear();
        state->tool = T::draw;
        editor->document.currentPoints = c.draft;
        editor->document.nativeDraftBulge = c.bulges;
        textAnswers = {QStringLiteral("7")};
        ASSERT_TRUE(finish());
        ASSERT_EQ(editor->document.items.size(), 1u);
        const primer::MeasureItem& item = editor->document.items[0];
        EXPECT_EQ(item.points, c.made);
        // A plot without the entry reads as null here, so bulges that were lost altogether fail
        // the comparison instead of being added by the lookup.
        EXPECT_EQ(item.data.value("edgeBulge", Json()), c.madeBulges);
        EXPECT_TRUE(editor->document.currentPoints.empty());
    }
    // The cleaning is also checked on its own: two inner repeats and a last corner equal to the
    // first leave three of the six points.
    EXPECT_EQ(primer::cleanPolygonPoints({{0, 0}, {5, 5}, {5, 5}, {9, 0}, {9, 0}, {0, 0}}),
              (Points{{0, 0}, {5, 5}, {9, 0}}));
}

TEST_F(FinishDraft, NewPlotDataAndCommit) {
    editor->document.drawingStyle = Json{
        {"newLineStyle", "dashed"}, {"newLineDashSpacing", 3}, {"newHatch", {{"pattern", "dots"}}}};
    // Only the first two of these items count towards the new plot's number, as the third has the
    // road role. The name therefore ends in 3 and not 4.
    addItem("plot", {{0, 0}, {1, 0}, {1, 1}});
    addItem("circle", {{0, 0}});
    addItem("plot", {{5, 5}, {6, 5}, {6, 6}}, Json{{"role", "road"}});
    state->tool = T::draw;
    // The open panel and the active vertex are set only so that the test can see the finish clear
    // them.
    state->openPanelName = "plot";
    state->activeVertex = std::make_pair(std::size_t{0}, std::size_t{1});
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    // An empty text is still an answer: the plot is made with an empty dag number. Cancelling is
    // std::nullopt, which makes nothing.
    textAnswers = {QString()};
    ASSERT_TRUE(finish());
    EXPECT_EQ(asked, (std::vector<QString>{QString::fromUtf8(primer::kDagPromptTitle)}));
    const primer::MeasureItem& item = editor->document.items.back();
    // Two plots or circles that are not roads were there before.
    EXPECT_EQ(item.data, (Json{{"name", std::string(primer::kPlotNamePrefix) +
                                            formatBengaliDigits(static_cast<long long>(3))},
                               {"dagNo", ""},
                               {"lineStyle", "dashed"},
                               {"dashSpacing", 3},
                               {"hatch", {{"pattern", "dots"}}}}));
    // The dash spacing is a real even where the settings hold a whole number, so the stored
    // drawing writes it as one.
    EXPECT_TRUE(item.data["dashSpacing"].is_number_float());
    // Json counts 3 and 3.0 as equal, so the comparison of the whole data above passes for either
    // one. Only the type and the written text tell them apart.
    EXPECT_NE(item.data.dump().find("\"dashSpacing\":3.0"), std::string::npos) << item.data.dump();
    EXPECT_EQ(lastUndoLabel(), primer::kUndoPlotDone);
    EXPECT_FALSE(state->openPanelName.has_value());
    EXPECT_FALSE(state->activeVertex.has_value());
    EXPECT_EQ(pulses, (std::vector<int>{primer::kPlotPulseMs}));
    EXPECT_TRUE(editor->autosaveArmed());

    // Undo brings the draft back.
    ASSERT_TRUE(primer::undoMeasure(*state));
    // The undo has changed the item list, so the item reference taken above must not be read from
    // here on. The draft returns with all its corners, and the three items from before the finish
    // remain.
    EXPECT_EQ(editor->document.currentPoints, (Points{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(editor->document.items.size(), 3u);
}

TEST_F(FinishDraft, RoadsAndLinesAreNotAskedForADagNumber) {
    editor->document.drawingStyle = Json{{"newHatch", {{"pattern", "dots"}}}};
    state->tool = T::draw;
    // This flag alone turns the finished outline into a road. A road has its own name prefix,
    // counts from 1 and takes no hatch even though the style for new plots has one. The finish
    // clears the flag, so the next outline is a plot again.
    state->drawingRoad = true;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    ASSERT_TRUE(finish());
    const primer::MeasureItem& road = editor->document.items.back();
    EXPECT_EQ(road.data["name"], std::string(primer::kRoadNamePrefix) +
                                     formatBengaliDigits(static_cast<long long>(1)));
    EXPECT_EQ(road.data["role"], "road");
    EXPECT_FALSE(road.data.contains("hatch"));
    EXPECT_EQ(lastUndoLabel(), primer::kUndoRoad);
    EXPECT_FALSE(state->drawingRoad);

    // The line below is added to the same list, which can move its items in memory, so the road
    // reference is not used after this point.
    state->tool = T::line;
    editor->document.nativeLineDraft = {{0, 0}, {50, 50}};
    ASSERT_TRUE(finish());
    EXPECT_EQ(editor->document.items.back().kind, "line");
    EXPECT_EQ(editor->document.items.back().data["dagNo"], "");
    EXPECT_EQ(lastUndoLabel(), primer::kUndoLineSaved);
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(pulses, (std::vector<int>{primer::kPlotPulseMs, primer::kLinePulseMs}));
}

TEST_F(FinishDraft, CancellingTheDagQuestionChangesNothing) {
    state->tool = T::draw;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    // A missing answer stands for the cancelled question. The draft, the tool and the history must
    // all stay as they were, so the user can finish again.
    textAnswers = {std::nullopt};
    EXPECT_FALSE(finish());
    EXPECT_EQ(editor->document.currentPoints.size(), 3u);
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_EQ(state->tool, T::draw);
    EXPECT_EQ(undoCount(), 0u);
}

TEST_F(FinishDraft, TotalDimensionPathWaitsForItsPosition) {
    state->tool = T::totalDimension;
    // This tool collects its path in pickedPoints and not in a draft. One point is refused with
    // the message lines use. With two the finish succeeds without making an item, because the
    // dimension still waits for the tap that places it.
    state->pickedPoints = {{0, 0}};
    EXPECT_FALSE(finish());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kFinishNeedTwo));
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    state->pickedPoints.push_back({10, 0});
    EXPECT_TRUE(finish());
    EXPECT_TRUE(state->dimensionAwaitsPosition);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kFinishPathPosition));
    EXPECT_TRUE(editor->document.items.empty());
}

TEST_F(FinishDraft, DagNumberIsAskedWithTheAppsPrompt) {
    // A fresh context asks with the app's own prompt instead of the test's answers.
    primer::releaseMeasureTapContext(*state);
    // The release dropped the fixture's replacements along with the old context, so the vibration
    // has to be replaced again on the new one. The prompt is left at its default, as that is what
    // the test exercises.
    primer::measureTapContext(*state).surveyHaptic = [](int) {};
    state->tool = T::draw;
    editor->document.currentPoints = {{0, 0}, {100, 0}, {100, 100}};
    // The helper finish() would wait for a prompt nobody answers. The finish is started directly
    // instead, so the answer can be given while it is pending.
    framework::Future<bool> done = primer::finishDraft(*state);
    answerNamePrompt(QStringLiteral("৭৭"));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value());
    EXPECT_EQ(editor->document.items.back().data["dagNo"], "৭৭");
}

// The vibration on its own: strong for plots and roads, light for lines, a light one unless said.
TEST_F(FinishDraft, SurveyHapticIsStrongOrLight) {
    // The strong pulse is 120 and the light one 25, and leaving the argument out must give the
    // light one.
    primer::sendSurveyHaptic(*state, true);
    primer::sendSurveyHaptic(*state, false);
    primer::sendSurveyHaptic(*state);
    EXPECT_EQ(pulses, (std::vector<int>{120, 25, 25}));
}

TEST_F(FinishDraft, MarkingThePathDoneWaitsForThePosition) {
    // The earlier hint makes the change visible, since the command has to replace it and not just
    // set a missing one.
    state->setStatusHint("before");
    primer::markDimensionAwaitingPosition(*state);
    EXPECT_TRUE(state->dimensionAwaitsPosition);
    EXPECT_EQ(state->statusHint(), QString::fromUtf8("Dimension-এর অবস্থানে ট্যাপ করুন"));
}

// Side-keyed data through a mapping: removing the last point of a four-corner plot drops side 3;
// a from and a to side also give the old style of the one to the other. Keys that are no side
// index go, a map or list left empty goes, one that was empty stays as it was.
TEST(RemapSides, Table) {
    // A mapping answers the new index of a side, or nothing for a side that disappears. Here sides
    // 0 to 2 keep their number and side 3 goes.
    const primer::SideMapping dropLast = [](long long s) -> std::optional<long long> {
        if (s == 3) return std::nullopt;
        return s;
    };
    // Sides from 2 on move up by one, which leaves side 2 free, as when a new side is put in
    // there.
    const primer::SideMapping shiftUp = [](long long s) -> std::optional<long long> {
        return s >= 2 ? s + 1 : s;
    };
    struct Case {
        const char* name;
        Json data;
        primer::SideMapping mapping;
        std::optional<long long> from, to;
        Json after;
    };
    // In the third case side 2 moves to 3 and takes its 0.7 along. Side 2 is then filled from what
    // side 2 held before the move, again 0.7; reading it after the move would find nothing there.
    // In the fourth, side 3 is dropped and x and a are no indexes, so both entries are left empty
    // and disappear.
    const Case cases[] = {
        {"drop side 3",
         Json{{"edgeStyles", {{"0", "dashed"}, {"2", "dotted"}, {"3", "dashed"}}},
              {"edgeBulge", {{"1", 0.5}, {"3", 0.1}}},
              {"hiddenEdges", {0, 3}}},
         dropLast, std::nullopt, std::nullopt,
         Json{{"edgeStyles", {{"0", "dashed"}, {"2", "dotted"}}},
              {"edgeBulge", {{"1", 0.5}}},
              {"hiddenEdges", {0}}}},
        {"side 1 also to side 2",
         Json{{"edgeStyles", {{"1", "dashed"}}}, {"hiddenEdges", {1}}}, dropLast, 1, 2,
         Json{{"edgeStyles", {{"1", "dashed"}, {"2", "dashed"}}}, {"hiddenEdges", {1, 2}}}},
        {"the copy takes the old side's value",
         Json{{"edgeBulge", {{"1", 0.2}, {"2", 0.7}}}}, shiftUp, 2, 2,
         Json{{"edgeBulge", {{"1", 0.2}, {"3", 0.7}, {"2", 0.7}}}}},
        {"left empty goes, no side index goes",
         Json{{"edgeBulge", {{"3", 0.1}, {"x", 0.4}}}, {"hiddenEdges", {3, "a"}}}, dropLast,
         std::nullopt, std::nullopt, Json::object()},
        {"empty stays", Json{{"edgeStyles", Json::object()}, {"hiddenEdges", Json::array()}},
         dropLast, std::nullopt, std::nullopt,
         Json{{"edgeStyles", Json::object()}, {"hiddenEdges", Json::array()}}},
    };
    for (const Case& c : cases) {
        primer::MeasureItem item{"plot", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, c.data};
        primer::remapSides(item, c.mapping, c.from, c.to);
        EXPECT_EQ(item.data, c.after) << c.name << ": " << item.data.dump();
    }
}

TEST(PointSegmentDistance, Table) {
    struct Case {
        MeasurePoint p, a, b;
        double distance;
    };
    // The offsets beyond the ends are 3 and 4, so the distance to the nearest end is 5, while the
    // distance to the endless line would be 4. The segment of no length guards the projection,
    // which would otherwise divide by a squared length of zero.
    const Case cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 3},    // over the segment: straight down to it
        {{-3, 4}, {0, 0}, {10, 0}, 5},   // before its start: to the start
        {{13, -4}, {0, 0}, {10, 0}, 5},  // past its end: to the end
        {{3, 4}, {0, 0}, {0, 0}, 5},     // a segment of no length: to its point
        {{2, 2}, {0, 0}, {4, 4}, 0},     // on it
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(primer::pointSegmentDistance(c.p, c.a, c.b), c.distance, 1e-12)
            << c.p.first << "," << c.p.second;
    }
}

TEST(SimplePolygon, Table) {
    struct Case {
        const char* name;
        Points points;
        bool simple;
    };
    // A corner that only touches another side already fails: 2, 0 lies on the side from 0, 0 to 4,
    // 0. For parallel sides a gap of 1e-8 still passes and half of it counts as touching. A side
    // of no length fails as well, which is why repeated corners have to be cleaned out of a draft
    // before this check.
    const std::vector<Case> cases = {
        {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"concave", {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, true},
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, false},
        {"a corner touching a far side", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, false},
        {"overlapping parallel sides", {{0, 0}, {4, 0}, {4, 1}, {3, 0}, {1, 0}, {0, 1}}, false},
        // A notch whose floor runs parallel to the base at exactly the tolerance, and just
        // inside it.
        {"parallel side at the tolerance",
         {{0, 0}, {10, 0}, {10, 0.5}, {6, 1e-8}, {4, 1e-8}, {0, 0.5}},
         true},
        {"parallel side inside the tolerance",
         {{0, 0}, {10, 0}, {10, 0.5}, {6, 0.5e-8}, {4, 0.5e-8}, {0, 0.5}},
         false},
        {"zero-length side", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, false},
        {"no area", {{0, 0}, {1, 0}, {2, 0}}, false},
        {"two points", {{0, 0}, {1, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(primer::isSimplePolygon(c.points), c.simple);
    }
}

}  // namespace
}  // namespace quillmark::testing
