// The libraries wired into the registered editor, driven from its own controls: the selection
// command bar and the ribbon's panels run the commands of the clip, style, plot sheet, property,
// map tool and export libraries; a right click on a plot opens its card; the cut preview and the
// CAD drawing are painted on the canvas.

#include <QApplication>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QTransform>
#include <functional>

#include "cad/cad_painting.h"
#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/overlays/cut_preview_painter.h"
#include "primer_measure/partition/plot_cut.h"
#include "primer_measure/plotsheet/measure_context_press.h"
#include "primer_measure/props/measure_layer_sheet.h"
#include "primer_measure/props/measure_properties.h"
#include "primer_measure/style/measure_side_annotation_panel.h"
#include "wired_screen_support.h"

namespace quillmark::testing {
namespace {

// The first shown widget named `key` among every widget of the application (cards and sheets
// are not always children of the screen).
QWidget* shownAnywhere(const QString& key) {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (widget->objectName() == key && widget->isVisible()) return widget;
    }
    return nullptr;
}

// How many pixels of `image` lie within `tolerance` (sum over the channels) of `colour`.
int pixelsNear(const QImage& image, QRgb colour, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(colour)) + std::abs(qGreen(p) - qGreen(colour)) +
                          std::abs(qBlue(p) - qBlue(colour));
            if (d <= tolerance) ++count;
        }
    }
    return count;
}

// The least distance (sum over the channels) of a pixel of `image` from `colour`.
int closestTo(const QImage& image, QRgb colour) {
    int best = 3 * 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            best = std::min(best, std::abs(qRed(p) - qRed(colour)) +
                                      std::abs(qGreen(p) - qGreen(colour)) +
                                      std::abs(qBlue(p) - qBlue(colour)));
        }
    }
    return best;
}

class WiredCommandsTest : public WiredScreenTest {
  protected:
    primer::MeasureCanvasView* canvas() {
        return dynamic_cast<primer::MeasureCanvasView*>(screen->body()->canvas());
    }
    QImage canvasImage() {
        pumpTurns();
        return canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Closes whatever dialog or sheet is on top.
    void closeAnything() {
        if (dialogPage() != nullptr) dismissDialog();
        if (QWidget* card = shownAnywhere(QStringLiteral("plot-sheet"))) {
            framework::closeModal(card);
            pumpTurns();
        }
    }
};

TEST_F(WiredCommandsTest, ControlsOfTheBarsRunTheCommandsOfTheirLibraries) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 2);
    primer::MeasureEditor& e = state.editor();
    // A map layer to select for its scale properties.
    primer::MeasureMapLayer layer;
    layer.name = "মৌজা";
    layer.image = QImage(40, 30, QImage::Format_ARGB32);
    layer.image.fill(Qt::white);
    layer.drawWidth = 40;
    layer.drawHeight = 30;
    e.mapLayers.push_back(layer);

    struct Case {
        const char* name;
        std::function<void()> setUp;    // what is selected or open first
        std::vector<const char*> keys;  // pressed in turn
        std::function<bool()> done;     // the command's effect
    };
    const auto selectFirstPlot = [&] {
        state.selectedMapLayer.reset();
        state.itemSelection() = {0};
        state.update();
        pumpTurns();
    };
    const auto shows = [this](const char* key) {
        return [this, key] { return inScreen(key) != nullptr; };
    };
    const auto selectFirstPlotInSelectPanel = [&] {
        selectFirstPlot();
        state.openPanel("select");
        pumpTurns();
    };
    const Case cases[] = {
        {"invert selection",
         selectFirstPlotInSelectPanel,
         {"ribbon-invert-selection"},
         [&] { return state.itemSelection() == std::vector<std::size_t>{1}; }},
        {"clear selection",
         selectFirstPlotInSelectPanel,
         {"ribbon-clear-selection"},
         [&] { return state.itemSelection().empty(); }},
        {"copy",
         selectFirstPlot,
         {"selection-copy"},
         [&] { return state.clipboard.size() == 1 && state.clipboard[0].kind == "plot"; }},
        {"paste", selectFirstPlot, {"selection-paste"}, [&] { return state.tool == T::paste; }},
        {"hatch", selectFirstPlot, {"selection-hatch"}, shows("measure-hatch-dialog")},
        // A road shows no area, so the area is hidden before the plot becomes one.
        {"area hidden",
         selectFirstPlot,
         {"selection-area-hide"},
         [&] { return e.document.items[0].data.value("hideArea", Json()) == Json(true); }},
        {"road marking",
         selectFirstPlot,
         {"selection-road"},
         [&] { return e.document.items[0].data.value("role", Json()) == Json("road"); }},
        {"display switches", selectFirstPlot, {"selection-display"}, shows("measure-show-area")},
        {"properties",
         selectFirstPlot,
         {"selection-properties"},
         [&] { return dialogHasText(u8(primer::kPropertiesTitle)); }},
        {"scale properties",
         [&] {
             state.itemSelection().clear();
             state.selectedMapLayer = 0;
             state.update();
             pumpTurns();
         },
         {"selection-properties-of"},
         shows("map-scale-properties")},
        {"quick select",
         selectFirstPlot,
         {"measure-tab-manage", "ribbon-quick-select"},
         shows("quick-select-dialog")},
        {"layer sheet",
         selectFirstPlot,
         {"measure-tab-manage", "ribbon-layers"},
         [&] { return dialogHasText(u8(primer::kLayerSheetTitle)); }},
        {"style panel", selectFirstPlot, {"measure-tab-style"}, shows("drawing-style-panel")},
        {"map scale panel", selectFirstPlot, {"measure-tab-scale"}, shows("map-scale-panel")},
        {"model print",
         selectFirstPlot,
         {"tool-header-more", "measure-menu-model", "print-area-all"},
         shows("model-output-paper")},
        {"print and export menu",
         selectFirstPlot,
         {"tool-header-more", "measure-menu-export"},
         shows("measure-output-model")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectTool(state, T::pan);
        state.openPanelName.reset();
        c.setUp();
        ASSERT_NE(inScreen("measure-selection-bar"), nullptr) << "the bar shows with a selection";
        EXPECT_FALSE(c.done()) << "not done before its control";
        for (const char* key : c.keys) press(key);
        EXPECT_TRUE(pumpUntil(c.done));
        closeAnything();
    }
}

TEST_F(WiredCommandsTest, RightClickOnAPlotOpensItsCard) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 2);
    state.itemSelection().clear();
    state.update();
    pumpTurns();
    // The view is set once the selection bar has gone and the canvas has its height: a canvas
    // that changes size keeps its centre where it was.
    state.setViewTransform(QTransform(5, 0, 0, 5, 20, 20));
    state.update();
    pumpTurns();
    ASSERT_EQ(shownAnywhere(QStringLiteral("plot-sheet")), nullptr);
    // A spot inside the second plot (40…70 × 0…20 in the drawing) that no painted label covers.
    std::optional<QPoint> spot;
    for (int y = 1; y < 20 && !spot; ++y) {
        for (int x = 41; x < 70 && !spot; ++x) {
            const primer::ContextPressHit hit = primer::resolveContextPress(state, {x, y});
            if (hit.target == primer::ContextPressTarget::plot && hit.item == 1u) {
                spot = QPoint(20 + 5 * x, 20 + 5 * y);
            }
        }
    }
    ASSERT_TRUE(spot.has_value());
    QTest::mouseClick(canvas(), Qt::RightButton, {}, *spot);
    ASSERT_TRUE(pumpUntil([] { return shownAnywhere(QStringLiteral("plot-sheet")) != nullptr; }));
    EXPECT_EQ(state.itemSelection(), std::vector<std::size_t>{1}) << "the pressed plot is selected";
    closeAnything();
}

TEST_F(WiredCommandsTest, CutPreviewIsPaintedWhileACutLineCrossesThePlot) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.setViewTransform(QTransform(4, 0, 0, 4, 20, 20));
    state.update();
    primer::startManualCut(state);
    ASSERT_EQ(state.tool, T::cut);
    const QImage before = canvasImage();
    // A line across the plot (0…30 × 0…20) from top to bottom.
    state.cut.lineStart = primer::MeasurePoint{15, -5};
    state.cut.lineEnd = primer::MeasurePoint{15, 25};
    state.update();
    const QImage during = canvasImage();
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty())
        during.save(shots + "/measure-cut-preview.png");
    const int redBefore = pixelsNear(before, primer::kCutRedColour);
    const int redDuring = pixelsNear(during, primer::kCutRedColour);
    EXPECT_GT(redDuring, redBefore) << "the cut line is drawn in its red";
}

TEST_F(WiredCommandsTest, CadUnderlayPaintsTheLinesAndTheSelection) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.itemSelection().clear();
    primer::MeasureEditor& e = state.editor();
    // One long horizontal LINE on layer "0".
    Json objects = Json::array();
    objects.push_back({{"object", "LAYER"}, {"handle", Json::array({0, 1, 10})}, {"name", "0"}});
    objects.push_back({{"entity", "LINE"},
                       {"handle", Json::array({0, 1, 20})},
                       {"layer", Json::array({5, 1, 10})},
                       {"color", 1},
                       {"start", {0.0, 0.0, 0.0}},
                       {"end", {60.0, 0.0, 0.0}}});
    e.cadDrawing = Json{{"source", Json{{"OBJECTS", objects}}}};
    state.setViewTransform(QTransform(2, 0, 0, 2, 10, 10));
    state.update();
    primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(state);
    ASSERT_NE(wiring, nullptr);
    const cad::CadDrawing* model = wiring->cad.model();
    ASSERT_NE(model, nullptr);
    const QRgb lineColour = model->entityColor(*model->modelSpace.at(0)).rgb();

    // A band across the line's middle where it lies on the screen now (the selection bar coming
    // and going changes the canvas's height, which moves the view with the canvas's centre).
    const cad::CadPoint middle = model->toPage({30, 0});
    const auto band = [&] {
        const QImage canvasNow = canvasImage();
        const QPointF onScreen = state.viewTransform().map(QPointF(middle.x, middle.y));
        return canvasNow.copy(QRect(int(onScreen.x()) - 10, int(onScreen.y()) - 3, 20, 7));
    };
    const QImage painted = band();

    // The editor's CAD selection is drawn in the selection colour.
    state.cadSelection = {"20"};
    state.update();
    const QImage selected = band();

    // Deleted, the line leaves the canvas.
    state.cadSelection.clear();
    e.cadDrawing.edit()["deletedHandles"] = Json::array({"20"});
    ++state.cadRevision;
    state.update();
    const QImage deleted = band();

    // A one-pixel line shares its colour with the background around it, so each colour is looked
    // for as a clear step towards it from the picture without it.
    constexpr int kStep = 100;
    EXPECT_LT(closestTo(painted, lineColour) + kStep, closestTo(deleted, lineColour))
        << "the line in its own colour";
    EXPECT_LT(closestTo(selected, cad::kCadSelectionColour) + kStep,
              closestTo(painted, cad::kCadSelectionColour))
        << "the selected line in the selection colour";
}

TEST_F(WiredCommandsTest, SideAnnotationPanelSitsAtTheCanvasFootUnlessTheCutPanelShows) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    QWidget* panel = inScreen("measure-side-annotation");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), canvas());
    EXPECT_EQ(panel->x(), primer::kSideAnnotationPanelInset);
    EXPECT_EQ(panel->geometry().bottom() + 1,
              canvas()->height() - primer::kSideAnnotationPanelInset);
    // The cut panel takes the foot of the canvas while it shows.
    primer::startManualCut(state);
    state.update();
    pumpTurns();
    ASSERT_TRUE(inScreen("measure-cut-bar")->isVisible());
    EXPECT_FALSE(panel->isVisible());
    selectTool(state, T::pan);
    state.update();
    pumpTurns();
    EXPECT_TRUE(panel->isVisible());
}

using CadBackgroundSwitch = ScreenFixture;

TEST_F(CadBackgroundSwitch, LeavesADrawingThatIsNoMapAsItIs) {
    // The ribbon's switch is the layer sheet's; a stored drawing of the wrong shape must not
    // throw out of a button press.
    const int revision = state->cadRevision;
    editor->cadDrawing = Json::array({1, 2});
    EXPECT_NO_THROW(primer::toggleCadBackground(*state));
    EXPECT_EQ(*editor->cadDrawing, Json::array({1, 2}));
    EXPECT_EQ(state->cadRevision, revision);
    editor->cadDrawing = Json::object();
    primer::toggleCadBackground(*state);
    EXPECT_EQ(editor->cadDrawing->value("darkBackground", Json()), Json(false));
    EXPECT_EQ(state->cadRevision, revision + 1);
}

}  // namespace
}  // namespace quillmark::testing
