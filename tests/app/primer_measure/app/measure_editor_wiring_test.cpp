// The registered editor screen with its parts wired in: a new DXF drawing, a plot drawn on the
// measuring canvas and finished from the status bar, undone and redone from the toolbar; the
// workspace menu's division entries; the controls that show once their command is wired; and the
// CAD drawing's model that the canvas paints and the taps pick from.

#include "primer_measure/app/measure_editor_wiring.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "framework/modal_route.h"
#include "framework/theme.h"
#include "primer_measure/app/install_primer_measure.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "primer_measure/maps/measure_map_panel.h"
#include "primer_measure/partition/cut_panel.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/screen/measure_cad_model.h"
#include "primer_measure/screen/measure_editor_body.h"
#include "primer_measure/screen/measure_editor_screen.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "shell/enums/map_enums.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/primer_store/measure_start.h"
#include "survey_points/survey_points.h"
#include "wired_screen_support.h"

namespace quillmark::testing {
namespace {

TEST_F(WiredScreenTest, PlotDrawnOnTheCanvasFinishesAndUndoesAndRedoes) {
    externalFileServices().mergeSelectedPlots = nullptr;
    MeasureEditorState& state = openScreen();
    EXPECT_TRUE(static_cast<bool>(externalFileServices().mergeSelectedPlots))
        << "the registration joins plots handed on from outside";
    // A new DXF from the start panel: the unit, then the name.
    press("measure-start-new-dxf");
    press("new-dxf-unit-0");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("project-name-field") != nullptr; }));
    qobject_cast<QLineEdit*>(inScreen("project-name-field"))->setText(u8("নতুন নকশা"));
    press("project-name-ok");
    ASSERT_TRUE(pumpUntil([&] { return screen->body() != nullptr; }));
    pumpTurns();
    EXPECT_EQ(state.editor().document.name, "নতুন নকশা");
    auto* canvas = dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas());
    ASSERT_NE(canvas, nullptr);

    // The palette opens the ribbon's plot panel, whose "প্লট আঁকুন" switches to the draw tool.
    ASSERT_NE(state.tool, T::draw);
    press("measure-tool-plot");
    ASSERT_EQ(state.openPanelName, std::optional<std::string>("plot"));
    press("ribbon-draw-plot");
    ASSERT_EQ(state.tool, T::draw);
    // Two canvas pixels per drawing unit, the origin 20 px in.
    state.setViewTransform(QTransform(2, 0, 0, 2, 20, 20));
    const std::vector<primer::MeasurePoint> corners = {{10, 10}, {110, 10}, {110, 70}, {10, 70}};
    for (const auto& [x, y] : corners) {
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(20 + 2 * x), int(20 + 2 * y)));
        pumpTurns();
    }
    EXPECT_EQ(state.editor().document.currentPoints, corners);

    press("measure-status-finish");
    ASSERT_TRUE(pumpUntil([&] { return state.editor().document.items.size() == 1; }));
    const primer::MeasureItem& plot = state.editor().document.items[0];
    EXPECT_EQ(plot.kind, "plot");
    EXPECT_NEAR(primer::areaSqft(plot, state.editor().document.feetPerPixel), 100.0 * 60.0, 1e-6);
    EXPECT_TRUE(state.editor().document.currentPoints.empty());

    press("measure-undo");
    EXPECT_TRUE(state.editor().document.items.empty());
    press("measure-redo");
    ASSERT_EQ(state.editor().document.items.size(), 1u);
    EXPECT_NEAR(primer::areaSqft(state.editor().document.items[0], 1), 6000.0, 1e-6);

    // The dot in the middle of the first side inserts a corner there, pinned to be dragged,
    // with the editor's short pulse.
    pumpTurns();
    auto pulses = std::make_shared<std::vector<int>>();
    primer::measureTapContext(state).surveyHaptic = [pulses](int ms) { pulses->push_back(ms); };
    QWidget* dot = inScreen("midpoint-0-0");
    ASSERT_NE(dot, nullptr);
    ASSERT_TRUE(dot->isVisible());
    EXPECT_NE(inScreen("midpoint-dot-0-0"), nullptr);
    QTest::mouseClick(dot, Qt::LeftButton, {}, dot->rect().center());
    pumpTurns();
    ASSERT_EQ(state.editor().document.items[0].points.size(), 5u);
    EXPECT_EQ(state.editor().document.items[0].points[1], (primer::MeasurePoint{60, 10}));
    EXPECT_EQ(state.activeVertex, (std::optional<std::pair<std::size_t, std::size_t>>({0, 1})));
    EXPECT_NE(inScreen("corner-pin-delete"), nullptr);
    EXPECT_EQ(*pulses, (std::vector<int>{primer::kLinePulseMs}));
    press("measure-undo");
    ASSERT_EQ(state.editor().document.items[0].points.size(), 4u);

    // With one side of the plot selected, the selection bar's side row restyles that side, lets
    // it follow the plot again and goes back to the whole plot.
    state.itemSelection() = {0};
    state.selectedSide = primer::MeasureSideRef{0, 1};
    state.update();
    pumpTurns();
    const auto sideData = [&] { return state.editor().document.items[0].data; };
    press("selection-side-dashed");
    EXPECT_EQ(sideData()["edgeStyles"], (nlohmann::ordered_json{{"1", "dashed"}}));
    press("selection-side-follow");
    EXPECT_FALSE(sideData().contains("edgeStyles"));
    press("selection-side-whole");
    EXPECT_FALSE(state.selectedSide.has_value());
    EXPECT_EQ(state.itemSelection(), (std::vector<std::size_t>{0}));
    // Bending takes the selected side as the bend tool's target; with no draft being drawn
    // there is no drawing tool to return to afterwards.
    state.selectedSide = primer::MeasureSideRef{0, 2};
    state.update();
    pumpTurns();
    press("selection-side-bend");
    EXPECT_EQ(state.tool, T::bend);
    EXPECT_EQ(state.bendTarget, (primer::MeasureSideRef{0, 2}));
    EXPECT_FALSE(state.bendReturnTool.has_value());
}

TEST_F(WiredScreenTest, MenuDivisionEntriesOpenTheirSheetsAndTheCut) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 2);
    struct Case {
        const char* key;
        const char* sheetTitle;  // none: no sheet, the cut tool starts
    };
    const Case cases[] = {{"measure-menu-partRatio", "শরিকের অনুপাতে ভাগ"},
                          {"measure-menu-partArea", "নির্দিষ্ট শতকে ভাগ"},
                          {"measure-menu-partCut", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        state.itemSelection() = {0};
        state.update();
        press("tool-header-more");
        ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-menu-sheet") != nullptr; }));
        press(c.key);
        if (c.sheetTitle != nullptr) {
            ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-partition-run") != nullptr; }));
            EXPECT_TRUE(dialogHasText(u8(c.sheetTitle)));
            dismissDialog();
        } else {
            ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
            EXPECT_EQ(state.tool, T::cut);
            EXPECT_EQ(primer::cutTargetPlot(state), std::optional<std::size_t>(0));
            // The cut panel shows at the foot of the canvas, 10 px in from its edges.
            auto* panel = inScreen("measure-cut-bar");
            ASSERT_NE(panel, nullptr);
            EXPECT_TRUE(panel->isVisible());
            QWidget* canvas = screen->body()->canvas();
            EXPECT_EQ(panel->parentWidget(), canvas);
            EXPECT_EQ(panel->x(), 10);
            EXPECT_EQ(panel->width(), std::min(primer::kCutPanelMaxWidth, canvas->width() - 20));
            EXPECT_EQ(panel->geometry().bottom() + 1, canvas->height() - 10);
        }
    }
}

TEST_F(WiredScreenTest, ControlsShowOnceWiredAndRunTheirCommands) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    std::vector<std::optional<primer::MeasurePoint>> placementAnswers;
    struct Case {
        const char* key;
        std::function<void(MeasureEditorState&)> setUp;
        std::function<bool(MeasureEditorState&)> done;
    };
    const std::vector<Case> cases = {
        {"measure-escape", [](MeasureEditorState& s) { selectTool(s, T::line); },
         [](MeasureEditorState& s) { return s.tool == T::pan; }},
        // A waiting map placement ends without a place, and the line draft goes with the tool.
        {"measure-escape",
         [&placementAnswers](MeasureEditorState& s) {
             selectTool(s, T::line);
             s.editor().document.nativeLineDraft = {{0, 90}, {30, 90}};
             s.pendingMapPlacement = primer::PendingMapPlacement{
                 0, 0, 50, 40, [&placementAnswers](std::optional<primer::MeasurePoint> at) {
                     placementAnswers.push_back(at);
                 }};
         },
         [&placementAnswers](MeasureEditorState& s) {
             return !s.mapPlacementPending() && s.tool == T::pan &&
                    s.editor().document.nativeLineDraft.empty() &&
                    placementAnswers ==
                        std::vector<std::optional<primer::MeasurePoint>>{std::nullopt};
         }},
        {"measure-status-bend",
         [](MeasureEditorState& s) {
             selectTool(s, T::draw);
             s.editor().document.currentPoints = {{0, 50}, {20, 60}};
         },
         [](MeasureEditorState& s) {
             return s.tool == T::bend && s.openPanelName == std::optional<std::string>("bend") &&
                    s.bendReturnTool == std::optional<T>(T::draw);
         }},
        {"measure-status-finish",
         [](MeasureEditorState& s) {
             selectTool(s, T::line);
             s.editor().document.nativeLineDraft = {{0, 80}, {50, 80}};
         },
         [](MeasureEditorState& s) {
             const auto& items = s.editor().document.items;
             return items.size() == 2 && items.back().kind == "line" && s.tool == T::pan;
         }},
        {"measure-cad-unit", [](MeasureEditorState& s) { s.editor().cadDrawing = Json::object(); },
         [this](MeasureEditorState&) { return dialogHasText(u8("টেমপ্লেটের মূল একক")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        c.setUp(state);
        state.update();
        pumpTurns();
        press(c.key);
        EXPECT_TRUE(pumpUntil([&] { return c.done(state); }, 3000));
        if (dialogPage() != nullptr) dismissDialog();
        state.editor().cadDrawing.reset();
        selectTool(state, T::pan);
    }

    // The palette's upload starts a new work from a map: over open work it asks first.
    state.update();
    pumpTurns();
    press("measure-tool-upload");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("new-work-dialog") != nullptr; }, 3000));
    press("new-work-back");
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    EXPECT_EQ(state.editor().document.name, "দাগ ১২") << "nothing changes when declined";
    EXPECT_EQ(state.editor().document.items.size(), 2u);
}

TEST_F(WiredScreenTest, OpacityOfTheCadStripShowsTheMapSheetThatFollowsTheLayers) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    primer::MeasureEditor& e = state.editor();
    e.cadDrawing = Json::object();
    primer::MeasureMapLayer layer;
    layer.image = QImage(4, 4, QImage::Format_RGB32);
    layer.image.fill(Qt::darkGreen);
    layer.name = "মৌজা";
    layer.source = std::make_shared<primer::MapSourceFile>(
        primer::MapSourceFile{"mouza:1.png", {9, 8, 7}, false, false, 1});
    e.mapLayers.push_back(std::move(layer));
    state.update();
    pumpTurns();

    press("measure-cad-opacity");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-map-panel") != nullptr; }));
    EXPECT_TRUE(dialogHasText(u8(primer::kMapAdjustSheetTitle)));
    // The layer's switch hides it; the sheet shows the change and stays open.
    press("map-layer-visible-0");
    EXPECT_FALSE(e.mapLayers.at(0).visible);
    ASSERT_NE(inScreen("measure-map-panel"), nullptr);
    press("measure-tool-sheet-close");
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
}

// A small CAD drawing as the reader hands it on: two lines and a text on layer "0".
Json cadLines() {
    auto handle = [](int h) { return Json::array({0, 1, h}); };
    Json objects = Json::array();
    objects.push_back({{"object", "LAYER"}, {"handle", handle(10)}, {"name", "0"}});
    objects.push_back({{"entity", "LINE"},
                       {"handle", handle(20)},
                       {"layer", Json::array({5, 1, 10})},
                       {"start", {0.0, 0.0, 0.0}},
                       {"end", {100.0, 0.0, 0.0}}});
    objects.push_back({{"entity", "LINE"},
                       {"handle", handle(21)},
                       {"layer", Json::array({5, 1, 10})},
                       {"start", {100.0, 0.0, 0.0}},
                       {"end", {100.0, 50.0, 0.0}}});
    objects.push_back({{"entity", "TEXT"},
                       {"handle", handle(22)},
                       {"layer", Json::array({5, 1, 10})},
                       {"ins_pt", {20.0, 20.0, 0.0}},
                       {"height", 5.0},
                       {"text_value", "দাগ"}});
    return Json{{"source", Json{{"OBJECTS", objects}}}};
}

TEST_F(WiredScreenTest, CadModelFollowsTheRevisionAndFeedsPicksAndBounds) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.editor().cadDrawing = cadLines();
    state.update();
    pumpTurns();
    primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(state);
    ASSERT_NE(wiring, nullptr);
    auto& context = primer::measureTapContext(state);
    ASSERT_TRUE(static_cast<bool>(context.cadModel));
    const cad::CadDrawing* model = context.cadModel();
    ASSERT_NE(model, nullptr);
    const int builds = wiring->cad.builds();
    EXPECT_EQ(context.cadModel(), model) << "an unchanged drawing keeps its model";
    EXPECT_EQ(wiring->cad.builds(), builds);
    // The model reads the editor's stored records where they stand: no copy of its own.
    const auto firstStored = [&state] {
        return &(*state.editor().cadDrawing)["source"]["OBJECTS"][0];
    };
    ASSERT_FALSE(model->records.empty());
    EXPECT_EQ(model->records.front(), firstStored());
    EXPECT_EQ(model->handleIndex.at("20"), firstStored() + 1) << "the first line";

    // The lines lie on the page 40 px in from the reference rectangle's corner, y turned down;
    // the drawing's bounds are that rectangle (nothing has been moved).
    const cad::CadPoint corner = model->toPage({100, 0});
    const cad::CadRect& reference = model->referenceBounds();
    const auto bounds = state.cadDisplayBounds();
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(*bounds, QRectF(40, 40, reference.right - reference.left,
                              reference.bottom - reference.top));
    EXPECT_NEAR(bounds->right(), corner.x, 0.01);
    EXPECT_NEAR(bounds->bottom(), corner.y, 0.01);

    // Picks: within the screen pixels of each tool at the zoom of the moment.
    state.setViewTransform(QTransform(2, 0, 0, 2, 0, 0));
    const primer::MeasurePoint onLine{corner.x - 30, corner.y + 4};  // 8 screen px off line 20
    EXPECT_EQ(context.cadEntityAt(onLine), std::optional<std::string>("20"));
    EXPECT_EQ(context.cadTextAt(onLine), std::nullopt) << "the text tool picks only texts";
    const primer::MeasurePoint farAway{corner.x - 30, corner.y + 6};  // 12 screen px off
    EXPECT_EQ(context.cadEntityAt(farAway), std::nullopt);

    // A CAD edit raises the revision: the model is built again, without the deleted line.
    // The model still reads the form, so the change is made on a copy of it; the model it was
    // read with is left as it was until the new one replaces it.
    const Json* readBefore = firstStored();
    state.editor().cadDrawing.edit()["deletedHandles"] = Json::array({"20"});
    EXPECT_NE(firstStored(), readBefore);
    EXPECT_EQ(model->records.front(), readBefore);
    EXPECT_TRUE(model->edits.deletedHandles.empty());
    ++state.cadRevision;
    EXPECT_EQ(context.cadEntityAt(onLine), std::nullopt);
    EXPECT_EQ(wiring->cad.builds(), builds + 1);
    ASSERT_NE(context.cadModel(), nullptr);
    EXPECT_EQ(context.cadModel()->records.front(), firstStored());
    // Without a drawing there is no model.
    state.editor().cadDrawing.reset();
    EXPECT_EQ(context.cadModel(), nullptr);
    EXPECT_FALSE(state.cadDisplayBounds().has_value());
}

// A map waiting for its place and Esc, from the toolbar's button or the keyboard on the canvas:
// the waiting command gets no place, the tool is the hand, and the hint says that the placement
// was cancelled.
TEST_F(WiredScreenTest, EscEndsAWaitingMapPlacementWithItsOwnHint) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    for (const bool key : {false, true}) {
        SCOPED_TRACE(key ? "Esc key on the canvas" : "Esc button");
        auto placed = primer::awaitMapPlacement(state, {140, 40}, QSizeF(50, 30));
        pumpTurns();
        ASSERT_EQ(state.tool, T::mapPlace);
        if (key) {
            QWidget* canvas = inScreen("measure-canvas");
            ASSERT_NE(canvas, nullptr);
            QTest::keyClick(canvas, Qt::Key_Escape);
            pumpTurns();
        } else {
            press("measure-escape");
        }
        ASSERT_TRUE(placed.isCompleted());
        EXPECT_EQ(placed.value(), std::nullopt);
        EXPECT_FALSE(state.mapPlacementPending());
        EXPECT_EQ(state.tool, T::pan);
        EXPECT_EQ(state.statusHint(), QString::fromUtf8(primer::kMapPlacementCancelled));
    }
}

// The drawing's place on the canvas: its reference rectangle, 40 in from the page's corner, as
// long as no entity has been moved or scaled; after such an edit, what its entities cover.
TEST_F(WiredScreenTest, CadDisplayBoundsAreTheReferenceRectangleUntilAnEntityIsMoved) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    Json drawing = cadLines();
    // A reference rectangle wider than the lines (as a header's extents may be).
    drawing["referenceBounds"] = Json::array({-50.0, -20.0, 300.0, 200.0});
    state.editor().cadDrawing = drawing;
    ++state.cadRevision;
    state.update();
    pumpTurns();
    const auto bounds = state.cadDisplayBounds();
    ASSERT_TRUE(bounds.has_value());
    EXPECT_EQ(*bounds, QRectF(40, 40, 300, 200));
    EXPECT_EQ(primer::displayBounds(state),
              std::optional<QRectF>(QRectF(40, 40, 300, 200)));

    // A line moved by the view edits: the bounds are those of the entities as drawn.
    drawing["geometryTransforms"] = Json{{"21", Json{{"s", 1.0}, {"tx", 0.0}, {"ty", 0.0}}}};
    state.editor().cadDrawing = drawing;
    ++state.cadRevision;
    state.update();
    pumpTurns();
    const cad::CadDrawing* model = primer::measureTapContext(state).cadModel();
    ASSERT_NE(model, nullptr);
    const cad::CadPoint origin = model->toPage({0, 0});
    const cad::CadPoint corner = model->toPage({100, 50});
    const auto edited = state.cadDisplayBounds();
    ASSERT_TRUE(edited.has_value());
    EXPECT_NEAR(edited->left(), std::min(origin.x, corner.x), 1e-9);
    EXPECT_NEAR(edited->right(), std::max(origin.x, corner.x), 1e-9);
    EXPECT_NEAR(edited->top(), std::min(origin.y, corner.y), 1e-9);
    EXPECT_NEAR(edited->bottom(), std::max(origin.y, corner.y), 1e-9);
    EXPECT_LT(edited->width(), 300);
}

// After an edit the bounds cover every entity as drawn, points among them: a point has no area of
// its own, yet it stands where the drawing reaches (the survey drawings are mostly points).
TEST_F(WiredScreenTest, CadDisplayBoundsAfterAnEditTakeInEveryPoint) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    auto handle = [](int h) { return Json::array({0, 1, h}); };
    const auto point = [&](int h, double x, double y) {
        return Json{{"entity", "POINT"},
                    {"handle", handle(h)},
                    {"layer", Json::array({5, 1, 10})},
                    {"point", {x, y, 0.0}}};
    };
    struct Case {
        const char* name;
        std::vector<Json> entities;
        cad::CadPoint low, high;  // the corners that the bounds must reach, in drawing units
    };
    const Json line{{"entity", "LINE"},
                    {"handle", handle(30)},
                    {"layer", Json::array({5, 1, 10})},
                    {"start", {40.0, 20.0, 0.0}},
                    {"end", {60.0, 30.0, 0.0}}};
    const Case cases[] = {
        {"points only", {point(20, 0, 0), point(21, 200, 100), point(22, 50, 40)}, {0, 0},
         {200, 100}},
        {"a point ahead of a line", {point(20, 0, 0), line}, {0, 0}, {60, 30}},
        {"a line ahead of a point", {line, point(21, 200, 100)}, {40, 20}, {200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json objects = Json::array();
        objects.push_back({{"object", "LAYER"}, {"handle", handle(10)}, {"name", "0"}});
        for (const Json& e : c.entities) objects.push_back(e);
        Json drawing{{"source", Json{{"OBJECTS", objects}}}};
        drawing["geometryTransforms"] =
            Json{{"30", Json{{"s", 1.0}, {"tx", 0.0}, {"ty", 0.0}}},
                 {"20", Json{{"s", 1.0}, {"tx", 0.0}, {"ty", 0.0}}}};
        state.editor().cadDrawing = drawing;
        ++state.cadRevision;
        state.update();
        pumpTurns();
        const cad::CadDrawing* model = primer::measureTapContext(state).cadModel();
        ASSERT_NE(model, nullptr);
        const cad::CadPoint a = model->toPage(c.low);
        const cad::CadPoint b = model->toPage(c.high);
        const auto bounds = state.cadDisplayBounds();
        ASSERT_TRUE(bounds.has_value());
        EXPECT_NEAR(bounds->left(), std::min(a.x, b.x), 1e-9);
        EXPECT_NEAR(bounds->right(), std::max(a.x, b.x), 1e-9);
        EXPECT_NEAR(bounds->top(), std::min(a.y, b.y), 1e-9);
        EXPECT_NEAR(bounds->bottom(), std::max(a.y, b.y), 1e-9);
    }
}

// Taps on the CAD drawing: a lone text entity, picked with the select tool or the pan tool,
// offers its text properties in the selection bar; a line, or a second entity added to the
// text, offers none.
TEST_F(WiredScreenTest, TappedCadTextOffersItsPropertiesOnlyWhileItIsTheOnlyEntity) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.editor().cadDrawing = cadLines();
    state.update();
    pumpTurns();
    auto* canvas = dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas());
    ASSERT_NE(canvas, nullptr);
    const cad::CadDrawing* model = primer::measureTapContext(state).cadModel();
    ASSERT_NE(model, nullptr);
    state.setViewTransform(QTransform(2, 0, 0, 2, 0, 0));
    pumpTurns();
    const auto click = [&](cad::CadPoint dxf) {
        const cad::CadPoint page = model->toPage(dxf);
        QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(int(2 * page.x), int(2 * page.y)));
        pumpTurns();
    };
    const auto propertiesOffered = [&] {
        auto* button = qobject_cast<QAbstractButton*>(inScreen("selection-properties-of"));
        return button != nullptr && button->isVisible();
    };
    const cad::CadPoint onText{21, 21};
    const cad::CadPoint onLine{50, 0};

    selectTool(state, T::select);
    pumpTurns();
    click(onText);
    EXPECT_EQ(state.cadSelection, (std::vector<std::string>{"22"}));
    EXPECT_EQ(state.selectedCadText, std::optional<std::string>("22"));
    EXPECT_TRUE(propertiesOffered()) << "a lone text offers its properties";
    click(onLine);
    EXPECT_EQ(state.cadSelection, (std::vector<std::string>{"22", "20"}));
    EXPECT_FALSE(state.selectedCadText.has_value()) << "two entities: no text properties";
    EXPECT_FALSE(propertiesOffered());

    // The pan tool's tap picks one entity alone.
    selectTool(state, T::pan);
    pumpTurns();
    click(onLine);
    EXPECT_EQ(state.cadSelection, (std::vector<std::string>{"20"}));
    EXPECT_TRUE(state.itemSelection().empty());
    EXPECT_FALSE(state.selectedCadText.has_value()) << "a line has no text properties";
    click(onText);
    EXPECT_EQ(state.cadSelection, (std::vector<std::string>{"22"}));
    EXPECT_EQ(state.selectedCadText, std::optional<std::string>("22"));
    EXPECT_TRUE(propertiesOffered());
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

// The workspace menu's survey label entry names what it will do, and turns to its other form once
// pressed: the labels hide, and the entry then offers to show them.
TEST_F(WiredScreenTest, MenuSurveyLabelEntryFollowsTheLabelsItToggles) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    primer::MeasureEditor& e = state.editor();
    e.cadDrawing = Json::object();
    e.document.projectMap["surveyPoints"] = Json::parse(R"([
        {"id": "P1", "easting": 10, "northing": 20, "description": "", "group": ""},
        {"id": "P2", "easting": 40, "northing": 20, "description": "", "group": ""}])");
    state.update();
    pumpTurns();
    auto entryText = [&] {
        press("tool-header-more");
        QAbstractButton* row = nullptr;
        EXPECT_TRUE(pumpUntil([&] {
            return (row = qobject_cast<QAbstractButton*>(inScreen("measure-menu-surveyLabels"))) !=
                   nullptr;
        }));
        // The tile shows its title in its title label.
        auto* title =
            row ? row->findChild<QLabel*>(QStringLiteral("measure-menu-surveyLabels-title"))
                : nullptr;
        return title ? title->text() : QString();
    };
    EXPECT_EQ(entryText(), u8("পয়েন্টের নাম লুকান"));
    press("measure-menu-surveyLabels");
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    EXPECT_FALSE(primer::surveyLabelsVisible(state));
    EXPECT_EQ(entryText(), u8("পয়েন্টের নাম দেখান"));
    press("measure-menu-surveyLabels");
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr; }));
    EXPECT_TRUE(primer::surveyLabelsVisible(state));
    EXPECT_EQ(entryText(), u8("পয়েন্টের নাম লুকান"));
    dismissDialog();
}

// Gives the editor an empty drawing of its own, so that stored survey points make the drawing.
void clearDrawingForSurveyPoints(MeasureEditorState& state) {
    primer::MeasureEditor& e = state.editor();
    e.cadDrawing = Json::object();
    e.document.projectMap.erase("cadSourceDataUrl");
}

// A survey point named `id` on the line northing 20.
survey::SurveyPoint surveyPointAt(const char* id, double easting) {
    survey::SurveyPoint p;
    p.id = id;
    p.easting = easting;
    p.northing = 20;
    return p;
}

// A drawing generated from survey points follows the points that undo and redo bring back: the
// deleted point's mark and name return with an undo and go again with a redo.
TEST_F(WiredScreenTest, UndoOfADeletedSurveyPointRegeneratesTheDrawing) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    clearDrawingForSurveyPoints(state);
    const auto point = surveyPointAt;
    primer::storeSurveyPoints(state, {point("P1", 10), point("P2", 40)});
    state.update();
    pumpTurns();
    auto drawing = [&] { return state.editor().cadDrawing->dump(); };
    const std::string withBoth = drawing();

    primer::deleteSurveyPoint(state, "P2");
    pumpTurns();
    const std::string withOne = drawing();
    ASSERT_NE(withOne, withBoth);

    press("measure-undo");
    pumpTurns();
    EXPECT_EQ(survey::surveyPointListSize(state.editor().document.projectMap.at("surveyPoints")),
              2u);
    EXPECT_EQ(drawing(), withBoth);

    press("measure-redo");
    pumpTurns();
    EXPECT_EQ(survey::surveyPointListSize(state.editor().document.projectMap.at("surveyPoints")),
              1u);
    EXPECT_EQ(drawing(), withOne);
}

TEST_F(WiredScreenTest, TheCanvasPaintsTheSurveyPointsLeftAfterDeleteUndoAndRedo) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    clearDrawingForSurveyPoints(state);
    const auto point = surveyPointAt;
    auto* canvas = dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas());
    ASSERT_NE(canvas, nullptr);
    auto& context = primer::measureTapContext(state);
    ASSERT_TRUE(static_cast<bool>(context.cadModel));
    primer::storeSurveyPoints(state, {point("P1", 10), point("P2", 40)});
    state.update();
    pumpTurns();
    // Where each point lies on the page while both are drawn; the view may move later, the page
    // place of a point does not.
    const cad::CadDrawing* model = context.cadModel();
    ASSERT_NE(model, nullptr);
    const cad::CadPoint first = model->toPage({10, 20});
    const cad::CadPoint second = model->toPage({40, 20});
    // The pixels around a page place that are not the canvas's ground.
    const auto inkAt = [&](const cad::CadPoint& page) {
        pumpTurns();
        const QImage seen = canvas->grab().toImage();
        const QPoint at = state.viewTransform().map(QPointF(page.x, page.y)).toPoint();
        const QColor ground = seen.pixelColor(seen.width() - 2, seen.height() / 2);
        int n = 0;
        for (int dy = -4; dy <= 4; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                n += seen.rect().contains(p) && seen.pixelColor(p) != ground;
            }
        }
        return n;
    };
    ASSERT_GT(inkAt(first), 0);
    ASSERT_GT(inkAt(second), 0);

    struct Step {
        const char* what;
        std::function<void()> act;
        bool secondShown;
    };
    const std::vector<Step> steps = {
        {"deleted", [&] { primer::deleteSurveyPoint(state, "P2"); }, false},
        {"undone", [&] { press("measure-undo"); }, true},
        {"redone", [&] { press("measure-redo"); }, false},
        {"added again",
         [&] {
             primer::storeSurveyPoints(state, {point("P1", 10), point("P2", 40)});
             state.update();
         },
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_GT(inkAt(first), 0) << "the point kept is painted";
        EXPECT_EQ(inkAt(second) > 0, step.secondShown);
    }
}

TEST_F(WiredScreenTest, ReadOnlyDwgBannerStartsANewProjectFromADxf) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.editor().document.projectMap["cadReadOnly"] = true;
    state.update();
    pumpTurns();
    QWidget* banner = inScreen("dwg-view-only-banner");
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->isVisible());
    // Open work is confirmed first, then the new project is named; the DXF is picked after that.
    press("dwg-open-dxf");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("new-work-dialog") != nullptr; }));
    press("new-work-open");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("project-name-field") != nullptr; }));
    dismissDialog();
    EXPECT_EQ(state.editor().document.items.size(), 1u) << "nothing changed before the pick";
}

TEST_F(WiredScreenTest, ChangingToolOrOpeningAPanelEndsTyping) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    QApplication::setActiveWindow(screen->window());
    // The panels' own fields are built anew with every change; a field that stays on the screen
    // across the change shows whether typing ends.
    auto* field = new QLineEdit(screen);
    field->setGeometry(10, 10, 120, 28);
    field->show();
    struct Case {
        const char* then;  // the control pressed while the field has the focus
    };
    for (const Case& c :
         {Case{"measure-tab-calibration"}, Case{"measure-tab-style"}, Case{"measure-tab-scale"}}) {
        SCOPED_TRACE(c.then);
        ASSERT_TRUE(pumpUntil([&] {
            field->setFocus();
            return QApplication::focusWidget() == field;
        }));
        QTest::keyClicks(field, QStringLiteral("12"));
        press(c.then);
        EXPECT_NE(QApplication::focusWidget(), field);
    }
    // Typing into the field and pressing nothing keeps it.
    ASSERT_TRUE(pumpUntil([&] {
        field->setFocus();
        return QApplication::focusWidget() == field;
    }));
    state.update();
    pumpTurns();
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(WiredScreenTest, StartPanelOffersTheMapQualityForNewMaps) {
    const auto described = [](MapQuality quality) {
        const std::string_view text = dataOf(quality).description;
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    };
    openScreen();
    const MapQuality before = appMeasurePreferences().value().mapQuality;
    appMeasurePreferences().setValue(
        appMeasurePreferences().value().copyWith({.mapQuality = MapQuality::full}));
    pumpTurns();
    auto* full = qobject_cast<QAbstractButton*>(inScreen("map-quality-full"));
    auto* fast = qobject_cast<QAbstractButton*>(inScreen("map-quality-fast"));
    auto* description = qobject_cast<QLabel*>(inScreen("map-quality-description"));
    ASSERT_TRUE(full && fast && description);
    ASSERT_TRUE(fast->isVisible());
    EXPECT_FALSE(full->isEnabled()) << "the chosen quality cannot be pressed";
    EXPECT_EQ(description->text(), described(MapQuality::full));
    // The chosen option is painted in the theme's primary colour, the other is not.
    const QColor primary = framework::themeOf(full).primary;
    const auto centre = [](QAbstractButton* b) {
        return b->grab().toImage().pixelColor(b->width() / 2, 4);
    };
    EXPECT_EQ(centre(full), primary);
    EXPECT_NE(centre(fast), primary);

    QTest::mouseClick(fast, Qt::LeftButton, {}, fast->rect().center());
    pumpTurns();
    EXPECT_EQ(appMeasurePreferences().value().mapQuality, MapQuality::fast);
    EXPECT_FALSE(fast->isEnabled());
    EXPECT_TRUE(full->isEnabled());
    EXPECT_EQ(centre(fast), primary);
    EXPECT_EQ(description->text(), described(MapQuality::fast));
    // A change made elsewhere (the settings page) shows here at once.
    appMeasurePreferences().setValue(
        appMeasurePreferences().value().copyWith({.mapQuality = MapQuality::full}));
    EXPECT_FALSE(full->isEnabled());
    appMeasurePreferences().setValue(
        appMeasurePreferences().value().copyWith({.mapQuality = before}));
}

TEST_F(WiredScreenTest, UnderlayIsPaintedAgainOnlyWhenItsSignatureOrTheViewChanges) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 2);
    primer::MeasureMapLayer layer;
    layer.image = QImage(50, 40, QImage::Format_ARGB32);
    layer.image.fill(QColor(220, 20, 20));
    layer.name = "map";
    layer.drawWidth = 50;
    layer.drawHeight = 40;
    state.editor().mapLayers.push_back(layer);
    state.setViewTransform(QTransform(2, 0, 0, 2, 20, 20));
    state.update();
    pumpTurns();
    auto* canvas = dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas());
    ASSERT_NE(canvas, nullptr);
    // The layer's middle in canvas pixels, and a point the layer leaves once moved.
    const auto pixel = [&](QPoint at) { return canvas->grab().toImage().pixelColor(at); };
    const auto reddish = [](QColor c) { return c.red() > 150 && c.green() < 110; };
    ASSERT_TRUE(reddish(pixel(QPoint(20 + 2 * 45, 20 + 2 * 35))));

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool underlayAgain;
    };
    auto& maps = state.editor().mapLayers;
    const std::vector<Case> cases = {
        {"another item selected", [&] { state.itemSelection() = {1}; }, false},
        {"a draft point",
         [&] {
             state.editor().document.currentPoints = {{5, 5}};
         },
         false},
        {"the layer moved", [&] { maps[0].x = 60; }, true},
        {"the layer's opacity", [&] { maps[0].extra["nativeOpacity"] = 0.5; }, true},
        {"the layer hidden", [&] { maps[0].visible = false; }, true},
        {"the grid switched on", [&] { state.editor().document.drawingStyle["showGrid"] = true; },
         true},
        {"the view zoomed", [&] { state.setViewTransform(QTransform(3, 0, 0, 3, 20, 20)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        (void)canvas->grab();
        const int before = canvas->underlayPaints();
        c.apply();
        state.update();
        pumpTurns();
        (void)canvas->grab();
        EXPECT_EQ(canvas->underlayPaints() - before, c.underlayAgain ? 1 : 0);
    }
    // What the kept underlay shows follows the changes: shown again, the layer is at its new
    // place and no longer at its old one.
    EXPECT_FALSE(reddish(pixel(QPoint(20 + 3 * 85, 20 + 3 * 30)))) << "hidden";
    maps[0].visible = true;
    maps[0].extra.erase("nativeOpacity");
    state.update();
    pumpTurns();
    EXPECT_TRUE(reddish(pixel(QPoint(20 + 3 * 85, 20 + 3 * 30))));
    EXPECT_FALSE(reddish(pixel(QPoint(20 + 3 * 20, 20 + 3 * 30))));
}

}  // namespace
}  // namespace quillmark::testing
