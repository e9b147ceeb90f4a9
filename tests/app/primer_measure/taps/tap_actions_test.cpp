// The tap dispatcher: each tool's undo label and the item it makes, the questions it asks, the
// dimension and calibration steps, draft corners, selection by tap, the point tool, the handler
// registry, and the side data kept when corners are removed or inserted.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "primer_measure/taps/measure_finish_draft.h"
#include "primer_measure/taps/measure_hit_tests.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "shell/common/bengali_text.h"
#include "taps_fixture.h"

namespace quillmark::testing {
namespace {

using primer::MeasureEditorTool;
using primer::MeasurePoint;
using Json = nlohmann::ordered_json;
using T = MeasureEditorTool;

// Gives the cases a tap that has fully run its course: with ready answers queued, whatever the tap
// starts has finished by the time `tap` returns, so a check can follow at once.
class TapActions : public TapsFixture {
  protected:
    // With `snapped` false the dispatcher may still move the point to a snap target; true passes
    // it as already final. The turns pumped afterwards are needed because the work behind an
    // answered question runs as a continuation, not inside the call.
    void tap(MeasurePoint p, bool snapped = false) {
        primer::handleCanvasTap(*state, p, snapped);
        settle();
    }
};

// One row per tool: the taps to send, the answers queued before them, and what the newest item and
// its undo step must look like.
struct MakeCase {
    const char* name;
    MeasureEditorTool tool;
    std::vector<MeasurePoint> taps;
    std::deque<std::optional<double>> numbers;
    std::deque<std::optional<QString>> texts;
    const char* label;
    const char* kind;
    // Gets the state as well as the item, since the symbol row compares the item with settings
    // that live in the state.
    std::function<void(const primer::MeasureItem&, const primer::MeasureEditorState&)> check;
};

// Every row starts with one circle already in the document, so a new item makes two, and the
// circle tool has an earlier circle to count when it names its own.
TEST_F(TapActions, EachToolMakesItsItemWithItsUndoLabel) {
    const std::vector<MakeCase> cases = {
        {"marker",
         T::marker,
         {{10, 20}},
         {},
         {},
         primer::kUndoMarker,
         "marker",
         [](const primer::MeasureItem& item, const primer::MeasureEditorState&) {
             EXPECT_EQ(item.points, (std::vector<MeasurePoint>{{10, 20}}));
             // Objects of `ordered_json` compare as sequences, so this fixes the order of the keys
             // as well as their values. The same holds for the other whole-object comparisons
             // here.
             EXPECT_EQ(item.data, (Json{{"color", "#f59e0b"}, {"x", 10.0}, {"y", 20.0}}));
         }},
        {"symbol",
         T::symbol,
         {{5, 6}},
         {},
         {},
         primer::kUndoSymbol,
         "symbol",
         [](const primer::MeasureItem& item, const primer::MeasureEditorState& s) {
             EXPECT_EQ(item.data, s.symbolSettings);
         }},
        {"circle",
         T::circle,
         {{200, 300}},
         {50.0},
         {},
         primer::kUndoCircle,
         "circle",
         [](const primer::MeasureItem& item, const primer::MeasureEditorState&) {
             // 50 ft at 0.5 ft per pixel; one circle was already drawn.
             EXPECT_EQ(item.data["circleData"],
                       (Json{{"cx", 200.0}, {"cy", 300.0}, {"radiusPx", 100.0}}));
             // The number counts circles including the new one, 1 + 1 = 2, and is written in
             // Bengali digits.
             EXPECT_EQ(item.data["name"], std::string(primer::kCircleNamePrefix) +
                                              formatBengaliDigits(static_cast<long long>(2)));
             // The colour is taken from the document's `lineColor`, set for every row before the
             // taps.
             EXPECT_EQ(item.data["color"], Json("#334455"));
             // 96 points are 3.75 degrees apart, so point 24 is a quarter turn from point 0: from
             // (300, 300) to (200, 400) around the centre (200, 300). The quarter point is
             // compared with a tolerance because its cosine need not come out as an exact zero.
             ASSERT_EQ(item.points.size(), 96u);
             EXPECT_EQ(item.points[0], MeasurePoint(300, 300));
             EXPECT_NEAR(item.points[24].first, 200, 1e-9);
             EXPECT_NEAR(item.points[24].second, 400, 1e-9);
         }},
        {"text",
         T::text,
         {{7, 8}},
         {},
         {QStringLiteral("North")},
         primer::kUndoText,
         "text",
         [](const primer::MeasureItem& item, const primer::MeasureEditorState&) {
             EXPECT_EQ(item.data,
                       (Json{{"text", "North"}, {"fontSize", 24.0}, {"color", nullptr}}));
         }},
        {"dimension",
         T::dimension,
         {{0, 0}, {100, 0}, {50, 30}},
         {},
         {},
         primer::kUndoDimension,
         "dimension",
         [](const primer::MeasureItem& item, const primer::MeasureEditorState&) {
             // The third tap only places the dimension line and is not kept as a point.
             EXPECT_EQ(item.points, (std::vector<MeasurePoint>{{0, 0}, {100, 0}}));
             EXPECT_EQ(item.data["kind"], "normal");
             // The base runs along the x axis, so its normal is (0, 1) and the tap at (50, 30)
             // lies 30 along it.
             EXPECT_DOUBLE_EQ(item.data["offset"].get<double>(), 30);
             // `rfind` from position 0 tests the prefix alone; the rest of the id is left open.
             EXPECT_EQ(item.data["id"].get<std::string>().rfind("native-", 0), 0u);
         }},
    };
    for (const MakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is set up once for the whole test, so items and history from the row before
        // must go, or the counts below would add up across rows.
        editor->document.items.clear();
        state->history.clear();
        editor->document.feetPerPixel = 0.5;
        editor->document.drawingStyle = Json{{"lineColor", "#334455"}};
        // Put straight into the document, so it leaves no undo step and the count of one below
        // belongs to the taps.
        addItem("circle", {{0, 0}});
        numberAnswers = c.numbers;
        textAnswers = c.texts;
        state->tool = c.tool;
        for (const MeasurePoint& p : c.taps) tap(p);
        ASSERT_EQ(editor->document.items.size(), 2u);
        // One step per finished item, even for the dimension, which takes three taps.
        EXPECT_EQ(undoCount(), 1u);
        EXPECT_EQ(lastUndoLabel(), c.label);
        EXPECT_EQ(editor->document.items.back().kind, c.kind);
        c.check(editor->document.items.back(), *state);
        EXPECT_TRUE(editor->autosaveArmed());
    }
}

// Covers both ways of getting no item: no answer at all, and an answer that cannot be used, such
// as a radius of 0 or an empty text.
TEST_F(TapActions, DismissedOrUselessAnswersMakeNothing) {
    struct Case {
        const char* name;
        MeasureEditorTool tool;
        std::optional<double> number;
        std::optional<QString> text;
    };
    const std::vector<Case> cases = {
        {"circle dismissed", T::circle, std::nullopt, std::nullopt},
        {"circle radius 0", T::circle, 0.0, std::nullopt},
        {"circle negative radius", T::circle, -3.0, std::nullopt},
        {"text dismissed", T::text, std::nullopt, std::nullopt},
        {"text empty", T::text, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning replaces the queue. The text rows never take their number, and a leftover
        // would otherwise answer a later question.
        numberAnswers = {c.number};
        textAnswers = {c.text};
        state->tool = c.tool;
        tap({10, 10});
        EXPECT_TRUE(editor->document.items.empty());
        EXPECT_EQ(undoCount(), 0u);
    }
    // `asked` is not cleared between rows, so its front comes from the first circle row and its
    // back from the last text row.
    EXPECT_EQ(asked.front(), QString::fromUtf8(primer::kCirclePrompt));
    EXPECT_EQ(askedInitial.front(), 100);
    EXPECT_EQ(asked.back(), QString::fromUtf8(primer::kTextPrompt));
}

// A normal dimension starts waiting for its position by itself after two points, while a total one
// waits only once `finishDraft` closes its path. In both, the tap after that gives the offset and
// makes the item.
TEST_F(TapActions, DimensionStepsNormalAndTotal) {
    state->tool = T::dimension;
    tap({0, 0});
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    tap({100, 0});
    EXPECT_TRUE(state->dimensionAwaitsPosition) << "a normal dimension waits after two points";
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kDimensionPositionHint));
    EXPECT_EQ(undoCount(), 0u) << "collecting points records nothing";

    // A total dimension keeps taking path points until it is finished.
    selectTool(*state, T::totalDimension);
    for (MeasurePoint p : {MeasurePoint{0, 0}, MeasurePoint{0, 100}, MeasurePoint{100, 100}}) {
        tap(p);
    }
    EXPECT_FALSE(state->dimensionAwaitsPosition);
    EXPECT_EQ(state->pickedPoints.size(), 3u);
    primer::finishDraft(*state);
    EXPECT_TRUE(state->dimensionAwaitsPosition);
    // The base joins the first and last path points and passes over the corner at (0, 100). The
    // tap's offset is (0, 50) · (-1, 1)/√2 = 50/√2, about 35.36.
    tap({0, 50});
    ASSERT_EQ(editor->document.items.size(), 1u);
    const primer::MeasureItem& total = editor->document.items[0];
    EXPECT_EQ(total.points.size(), 3u);
    EXPECT_EQ(total.data["kind"], "total");
    // Base from (0, 0) to (100, 100): the normal is (-1, 1)/√2.
    EXPECT_NEAR(total.data["offset"].get<double>(), 50 / std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_FALSE(state->dimensionAwaitsPosition);
}

// The path itself has length, through (50, 50), but its ends are only 0.0005 apart. Such a base
// has no usable direction, hence no normal to measure an offset along.
TEST_F(TapActions, DimensionWithCoincidentEndsIsNotMade) {
    selectTool(*state, T::totalDimension);
    for (MeasurePoint p : {MeasurePoint{0, 0}, MeasurePoint{50, 50}, MeasurePoint{0, 0.0005}}) {
        tap(p);
    }
    primer::finishDraft(*state);
    tap({30, 30});
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_EQ(undoCount(), 0u);
    EXPECT_TRUE(state->dimensionAwaitsPosition) << "the tap is ignored, the wait goes on";
}

// Two taps mark a distance and the answer gives its length in feet. Without a CAD drawing the
// document's feet per pixel changes; with one, that scale stands and the map layers are resized to
// fit it.
TEST_F(TapActions, CalibrationTable) {
    // A row's starting scale, layers and answer, then the expected results. `asks` tells whether
    // the length question appears at all, which is separate from its being dismissed.
    struct Case {
        const char* name;
        bool cad;
        bool layer;
        MeasurePoint second;
        std::optional<double> answer;
        double fppBefore;
        bool asks;
        std::size_t undos;
        double fppAfter;
        QRectF layerAfter;
        MeasureEditorTool toolAfter;
    };
    // The layer's place before calibration. Rows without a layer name it only to fill the field,
    // as the rectangle is compared only when `layer` is set.
    const QRectF layer(100, 100, 1000, 800);
    const std::vector<Case> cases = {
        {"no CAD sets the scale", false, false, {300, 100}, 100.0, 1, true, 1, 0.5, layer, T::pan},
        {"CAD scales the map layers",
         true,
         true,
         {300, 100},
         800.0,
         2,
         true,
         1,
         2,
         QRectF(100, 100, 2000, 1600),
         T::pan},
        {"CAD without layers changes nothing",
         true,
         false,
         {300, 100},
         800.0,
         2,
         true,
         1,
         2,
         layer,
         T::pan},
        {"dismissed", false, false, {300, 100}, std::nullopt, 1, true, 0, 1, layer, T::pan},
        {"same spot", false, false, {100, 100.0005}, 100.0, 1, false, 0, 1, layer, T::calibration},
    };
    // The taps are 200 pixels apart. Without CAD, 100 ft / 200 px = 0.5 ft per pixel. With CAD at
    // 2 ft per pixel they span 400 ft, so an answer of 800 doubles the layer from 1000 x 800 to
    // 2000 x 1600, while its corner, also the first tapped point, stays at (100, 100).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state->history.clear();
        asked.clear();
        editor->mapLayers.clear();
        if (c.layer) {
            primer::MeasureMapLayer map;
            map.x = 100;
            map.y = 100;
            map.drawWidth = 1000;
            map.drawHeight = 800;
            editor->mapLayers.push_back(map);
        }
        if (c.cad) {
            // An empty object is enough: what counts here is that a drawing is present, not what
            // it holds.
            editor->cadDrawing = Json::object();
        } else {
            editor->cadDrawing.reset();
        }
        editor->document.feetPerPixel = c.fppBefore;
        numberAnswers = {c.answer};
        state->tool = T::calibration;
        // A point left from an earlier row would pair with the first tap and ask about the wrong
        // distance.
        state->pickedPoints.clear();
        tap({100, 100});
        tap(c.second);
        EXPECT_EQ(!asked.empty(), c.asks);
        if (c.asks) {
            EXPECT_EQ(asked.back(), QString::fromUtf8(primer::kCalibrationPrompt));
        }
        // CAD without layers still records a step although nothing visible changes; a dismissed
        // question records none.
        EXPECT_EQ(undoCount(), c.undos);
        if (c.undos) {
            EXPECT_EQ(lastUndoLabel(), primer::kUndoCalibration);
        }
        EXPECT_DOUBLE_EQ(editor->document.feetPerPixel, c.fppAfter);
        if (c.layer) {
            const primer::MeasureMapLayer& map = editor->mapLayers[0];
            // `QRectF` equality is approximate, so rounding in the scaling does not matter.
            EXPECT_EQ(QRectF(map.x, map.y, map.drawWidth, map.drawHeight), c.layerAfter);
        }
        // A dismissed question still leaves for the pan tool. Two taps on one spot keep the
        // calibration tool, so the user can pick again.
        EXPECT_EQ(state->tool, c.toolAfter);
        // Holds for the same-spot row too: both points are dropped, and the next tap starts a new
        // pair.
        EXPECT_TRUE(state->pickedPoints.empty());
    }
}

// Follows one plot from its first corner to the finished item, with a line draft begun in between
// to show that the two drafts do not mix.
TEST_F(TapActions, DraftCornersAreAddedOnceAndTheFirstCornerFinishesThePlot) {
    state->tool = T::draw;
    tap({0, 0});
    EXPECT_EQ(lastUndoLabel(), primer::kUndoDraftPoint);
    EXPECT_EQ(pulses, (std::vector<int>{25}));
    // 0.0005 from the last corner counts as the same corner, so neither a point nor an undo step
    // is added.
    tap({0.0005, 0});
    EXPECT_EQ(editor->document.currentPoints.size(), 1u) << "a repeat of the last corner";
    tap({100, 0});
    tap({100, 100});
    // Three steps for three corners.
    EXPECT_EQ(undoCount(), 3u);

    // The line tool fills its own draft.
    state->tool = T::line;
    tap({500, 500});
    EXPECT_EQ(editor->document.nativeLineDraft, (std::vector<MeasurePoint>{{500, 500}}));
    EXPECT_EQ(editor->document.currentPoints.size(), 3u);

    // Near the first corner the plot is finished instead of getting a fourth corner.
    state->tool = T::draw;
    // Finishing the plot asks for a text, and the answer ends up in the item's `dagNo`.
    textAnswers = {QStringLiteral("42")};
    // About 3.6 units from the corner at (0, 0), near enough to close the outline.
    tap({3, 2});
    ASSERT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(editor->document.items[0].kind, "plot");
    EXPECT_EQ(editor->document.items[0].points.size(), 3u);
    EXPECT_EQ(editor->document.items[0].data["dagNo"], "42");
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_EQ(lastUndoLabel(), primer::kUndoPlotDone);
}

// Items 0 and 1 share a group and item 2 stands alone, so the checks can tell a tap that carries
// its group along from one that does not. Selections add up from tap to tap.
TEST_F(TapActions, SelectByTap) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}, Json{{"group", "g1"}});
    addItem("plot", {{300, 0}, {400, 0}, {400, 100}}, Json{{"group", "g1"}});
    addItem("plot", {{600, 0}, {700, 0}, {700, 100}});
    state->tool = T::select;

    tap({50, 50});
    // Copied into a set so that the order of the selection does not matter.
    EXPECT_EQ(std::set<std::size_t>(state->itemSelection().begin(), state->itemSelection().end()),
              (std::set<std::size_t>{0, 1}))
        << "the group comes along";
    EXPECT_EQ(state->statusHint().toStdString(),
              formatBengaliDigits(static_cast<long long>(2)) + primer::kSelectedSuffix);

    // A side: selected, then tapped again to let go.
    tap({650, -5});
    // Side 0 of item 2 runs from (600, 0) to (700, 0); the tap is 5 units outside it.
    const primer::MeasureSideRef side{2, 0};
    EXPECT_EQ(state->selectedSide, side);
    // Choosing a side selects its item too, on top of the group's two; letting the side go takes
    // that item out again.
    EXPECT_EQ(state->itemSelection().size(), 3u);
    tap({650, -5});
    EXPECT_FALSE(state->selectedSide.has_value());
    EXPECT_EQ(state->itemSelection().size(), 2u);

    // The removal mode takes the group out again.
    state->removeMode = true;
    // Inside the triangle of item 1 and at least 28 units from each of its sides, so it counts as
    // a tap on the area. Item 0 leaves with it through the shared group.
    tap({370, 30});
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kNothingSelected));

    // In side mode a tap far from every side says so.
    state->tapTarget = "side";
    tap({2000, 2000});
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kBendNoSideToast));
    EXPECT_FALSE(toasts.back().error);
}

// With no items in the document a select tap reaches the CAD lookup, which here finds an entity
// left of x = 50.
TEST_F(TapActions, SelectFallsBackToTheCadEntity) {
    editor->cadDrawing = Json::object();
    primer::measureTapContext(*state).cadEntityAt =
        [](MeasurePoint p) -> std::optional<std::string> {
        if (p.first < 50) return std::string("1F");
        return std::nullopt;
    };
    state->tool = T::select;
    tap({10, 10});
    tap({10, 10});
    EXPECT_EQ(state->cadSelection, (std::vector<std::string>{"1F"})) << "selected once";
    EXPECT_EQ(state->statusHint().toStdString(),
              formatBengaliDigits(static_cast<long long>(1)) + primer::kSelectedSuffix);
    state->removeMode = true;
    // Names the same entity as the selection, to show that removing the entity also clears the
    // chosen text.
    state->selectedCadText = "1F";
    tap({10, 10});
    EXPECT_TRUE(state->cadSelection.empty());
    EXPECT_FALSE(state->selectedCadText.has_value());
    EXPECT_EQ(state->statusHint(), QString::fromUtf8(primer::kNothingSelected));
}

// The tool needs a drawing first, then a text under the tap. A miss only shows a notice; a hit
// replaces the whole selection, items included.
TEST_F(TapActions, CadTextToolPicksTheTextUnderTheTap) {
    primer::measureTapContext(*state).cadTextAt = [](MeasurePoint p) -> std::optional<std::string> {
        if (p.first < 50) return std::string("2A");
        return std::nullopt;
    };
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}});
    // Filled beforehand so that the later checks can tell a replaced selection from one that was
    // added to.
    state->itemSelection() = {0};
    state->cadSelection = {"9C", "9D"};
    state->tool = T::cadText;
    // The lookup would find a text here, so only the absent drawing can keep the selection as it
    // was.
    tap({10, 10});
    EXPECT_EQ(state->cadSelection.size(), 2u) << "no CAD drawing shown: nothing";
    EXPECT_TRUE(toasts.empty());

    editor->cadDrawing = Json::object();
    tap({500, 10});
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kCadTextMissed));
    EXPECT_FALSE(toasts[0].error);
    tap({10, 10});
    EXPECT_TRUE(state->itemSelection().empty());
    EXPECT_EQ(state->cadSelection, (std::vector<std::string>{"2A"}));
    EXPECT_EQ(state->selectedCadText, std::optional<std::string>("2A"));
}

// A handler receives both the snapped and the raw point. Paste has a condition of its own: its
// handler is not called while the clipboard is empty.
TEST_F(TapActions, RegisteredHandlersTakeTheirToolsTaps) {
    std::vector<std::pair<MeasurePoint, MeasurePoint>> calls;
    auto handler = [&calls](primer::MeasureEditorState&, MeasurePoint snapped, MeasurePoint raw) {
        calls.emplace_back(snapped, raw);
        return framework::readyFuture();
    };
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}});
    snapOn();
    state->tool = T::cut;
    // About 7.1 units from the plot's corner at (0, 0), close enough for snapping to move it there
    // once a handler takes the tap.
    tap({5, 5});
    EXPECT_TRUE(calls.empty()) << "no handler: the tap does nothing";
    EXPECT_EQ(undoCount(), 0u);

    primer::setMeasureToolTapHandler(T::cut, handler);
    primer::setMeasureToolTapHandler(T::paste, handler);
    tap({5, 5});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, MeasurePoint(0, 0)) << "snapped";
    EXPECT_EQ(calls[0].second, MeasurePoint(5, 5)) << "raw";

    state->tool = T::paste;
    tap({5, 5});
    EXPECT_EQ(calls.size(), 1u) << "nothing to paste";
    state->clipboard.push_back(editor->document.items[0]);
    // Snapping is still on and the corner is as near as before, so only the flag keeps the point
    // at (5, 5).
    tap({5, 5}, true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, MeasurePoint(5, 5)) << "an already snapped point is kept";

    // Handlers are registered without reference to a state, and this one holds a reference to the
    // local `calls`. Left registered, it would outlive the vector it writes to. An empty function
    // unregisters the tool.
    primer::setMeasureToolTapHandler(T::cut, {});
    primer::setMeasureToolTapHandler(T::paste, {});
    EXPECT_FALSE(primer::hasMeasureToolTapHandler(T::cut));
}

// Near a corner a tap deletes it after a confirmation; on a side away from corners it inserts one.
// The styles on sides 0 and 3 show how side data moves along with the corners.
TEST_F(TapActions, PointToolDeletesOrInsertsCorners) {
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}},
            Json{{"edgeStyles", {{"0", "dashed"}, {"3", "dotted"}}}});
    addItem("line", {{300, 0}, {400, 0}});
    state->tool = T::point;
    setZoom(2);  // corners within 8 units, sides within 7

    // A dismissed question changes nothing.
    confirmAnswer = false;
    // 7 units from the corner at (100, 0) and exactly on the side below it. The corner wins, so
    // this is a deletion and not an insertion.
    tap({100, 7});
    EXPECT_EQ(editor->document.items[0].points.size(), 4u);
    EXPECT_EQ(undoCount(), 0u);

    confirmAnswer = true;
    tap({100, 7});
    const primer::MeasureItem& plot = editor->document.items[0];
    EXPECT_EQ(plot.points, (std::vector<MeasurePoint>{{0, 0}, {100, 100}, {0, 100}}));
    EXPECT_EQ(lastUndoLabel(), primer::kUndoPointDelete);
    // Corner 1 takes side 1 with it, so the old side 3 becomes side 2, while side 0 keeps its
    // number and style.
    EXPECT_EQ(plot.data["edgeStyles"], (Json{{"0", "dashed"}, {"2", "dotted"}}));

    // A triangle keeps its corners; so does a two-corner line.
    for (MeasurePoint p : {MeasurePoint{1, 1}, MeasurePoint{301, 0}}) {
        toasts.clear();
        tap(p);
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kPointTooFew));
        EXPECT_TRUE(toasts[0].error);
    }
    // Still the one deletion: refused taps record nothing.
    EXPECT_EQ(undoCount(), 1u);

    // A tap on a side, away from its corners, inserts its foot.
    tap({350, 5.5});
    EXPECT_EQ(editor->document.items[1].points,
              (std::vector<MeasurePoint>{{300, 0}, {350, 0}, {400, 0}}));
    EXPECT_EQ(lastUndoLabel(), primer::kUndoPointInsert);
}

TEST_F(TapActions, PointDeleteIsConfirmedInTheAppsDialog) {
    // A fresh context asks with the app's own dialog instead of the test's answer.
    primer::releaseMeasureTapContext(*state);
    addItem("plot", {{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    state->tool = T::point;
    // Keep has to come first: confirming removes the corner at (100, 0) that both rounds tap.
    for (const char* key : {"point-delete-keep", "point-delete-confirm"}) {
        SCOPED_TRACE(key);
        // Called directly because the future stays open until the dialog is answered, and the test
        // has to wait on it.
        framework::Future<void> done = primer::handleCanvasTap(*state, {100, 2});
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        auto* button = framework::findByKey<QPushButton>(dialogPage(), key);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Waiting for the page to go as well keeps the next round from finding this round's
        // dialog.
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted() && dialogPage() == nullptr; }));
    }
    EXPECT_EQ(editor->document.items[0].points,
              (std::vector<MeasurePoint>{{0, 0}, {100, 100}, {0, 100}}));
    EXPECT_EQ(undoCount(), 1u) << "only the confirmed deletion";
}

// `index` is the corner removed, or the place the new corner takes; `before` and `after` are the
// item's whole data.
struct SideDataCase {
    const char* name;
    std::string kind;
    std::size_t corners;
    bool insert;
    std::size_t index;
    bool curved;
    Json before;
    Json after;
};

// Side k runs from corner k to the next, and a plot also has a closing side. Removing corner 1 of
// five drops side 1 and moves 2 to 1 and 4 to 3. Inserting at 2 splits side 1: the new side 2
// copies it and the old 2 becomes 3. A list left empty loses its key, as `hiddenEdges` does in the
// first row.
TEST_F(TapActions, SideDataFollowsRemovedAndInsertedCorners) {
    const std::vector<SideDataCase> cases = {
        {"last point of a line drops its last side", "line", 4, false, 3, false,
         Json{{"edgeStyles", {{"0", "a"}, {"1", "b"}, {"2", "c"}}}, {"hiddenEdges", {2}}},
         Json{{"edgeStyles", {{"0", "a"}, {"1", "b"}}}}},
        {"point 1 of a plot drops side 1", "plot", 5, false, 1, false,
         Json{{"edgeBulge", {{"1", 0.2}, {"2", 0.3}, {"4", 0.5}}}, {"hiddenEdges", {1, 3}}},
         Json{{"edgeBulge", {{"1", 0.3}, {"3", 0.5}}}, {"hiddenEdges", {2}}}},
        {"insert copies the split side's data", "plot", 4, true, 2, false,
         Json{{"edgeStyles", {{"1", "dashed"}, {"2", "dotted"}}}, {"hiddenEdges", {1}}},
         Json{{"edgeStyles", {{"1", "dashed"}, {"3", "dotted"}, {"2", "dashed"}}},
              {"hiddenEdges", {1, 2}}}},
        {"insert into a half circle halves it", "line", 2, true, 1, true,
         Json{{"edgeBulge", {{"0", 1.0}}}},
         Json{{"edgeBulge", {{"0", 0.41421356}, {"1", 0.41421356}}}}},
        {"insert into the closing side appends", "plot", 3, true, 3, false,
         Json{{"edgeStyles", {{"2", "dashed"}}}},
         Json{{"edgeStyles", {{"2", "dashed"}, {"3", "dashed"}}}}},
    };
    // A bulge is the tangent of a quarter of the arc's angle: 1.0 is 180 degrees, and each
    // 90-degree half gets tan(22.5°) = 0.41421356. The match is exact, so the stored value must be
    // rounded to eight decimals.
    for (const SideDataCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<MeasurePoint> points;
        for (std::size_t k = 0; k < c.corners; ++k) {
            // Corners one radian apart on a circle of radius 100, so none of the two to five
            // corners coincide.
            points.emplace_back(std::cos(k * 1.0) * 100, std::sin(k * 1.0) * 100);
        }
        primer::MeasureItem item = primer::makeMeasureItem(c.kind, points, c.before);
        if (c.insert) {
            primer::insertItemPoint(item, c.index, {1, 2}, c.curved);
            EXPECT_EQ(item.points.size(), c.corners + 1);
            // The new point sits at `index` itself, so the side that was split is `index - 1`.
            // With three corners and index 3 that is the closing side 2, and the point goes to the
            // end.
            EXPECT_EQ(item.points[c.index], MeasurePoint(1, 2));
        } else {
            primer::removeItemPoint(item, c.index);
            EXPECT_EQ(item.points.size(), c.corners - 1);
        }
        // Key order counts here too, which is why the copied side 2 is expected after the moved
        // side 3.
        EXPECT_EQ(item.data, c.after);
    }
}

}  // namespace
}  // namespace quillmark::testing
