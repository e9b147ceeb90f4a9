/*
 * Connects the parts of one measure editor: it fills the screen's canvas, rebuild, command and
 * menu slots with functions that act on the editor's state, CAD model, cut and map session. The
 * wiring enters itself in a map keyed by the state's address, so functions that are handed only a
 * state can find it again. Many of the installed lambdas hold the wiring as a raw pointer, so the
 * shared pointer returned by wireMeasureEditor has to be kept for as long as the canvas, commands
 * or taps can still call them. The destructor closes the map panel and lets go of what was hung on
 * the state.
 */
#include "tools/primer_measure_screen/measure_editor_wiring.h"

#include <QEvent>
#include <map>
#include <type_traits>

#include "framework/modal_route.h"
#include "tools/primer_measure/measure_tools.h"
#include "tools/primer_measure_cadedit/measure_cad_properties.h"
#include "tools/primer_measure_canvas/measure_canvas_view.h"
#include "tools/primer_measure_handoff/pm_freeform_handoff.h"
#include "tools/primer_measure_handoff/pm_handoff_services.h"
#include "tools/primer_measure_handoff/pm_send_print_desk.h"
#include "tools/primer_measure_maps/measure_map_layers.h"
#include "tools/primer_measure_maps/measure_map_panel.h"
#include "tools/primer_measure_partition/cut_panel.h"
#include "tools/primer_measure_partition/editor_sheets.h"
#include "tools/primer_measure_partition/plot_partition.h"
#include "tools/primer_measure_report/plot_export_sheet.h"
#include "tools/primer_measure_taps/measure_finish_draft.h"
#include "tools/primer_measure_taps/measure_tap_context.h"

namespace quillmark::primer {

namespace {

using T = MeasureEditorTool;

// The running editors' wirings, by their state.
std::map<const MeasureEditorState*, MeasureEditorWiring*>& wirings() {
    // The map owns nothing: the wiring's constructor enters its address and its destructor takes
    // it out.
    static std::map<const MeasureEditorState*, MeasureEditorWiring*> all;
    return all;
}

// The cut panel sits at the foot of the canvas, 10 px in from its edges and at most 520 px wide.
void placeCutPanel(QWidget* canvas, QWidget* panel) {
    if (canvas == nullptr || panel == nullptr || panel->isHidden()) return;
    constexpr int kInset = 10;
    // With the 520 px limit, a canvas 400 px wide gives a panel of 380 and one 800 px wide gives
    // 520. Below 20 px the difference turns negative, so it is held at 0.
    const int width = std::max(0, std::min(kCutPanelMaxWidth, canvas->width() - 2 * kInset));
    const int height = panel->sizeHint().height();
    // On a canvas 600 px high a panel of 120 px starts at y = 470. If the panel is taller than the
    // canvas, the top is held at 0 and the panel runs past the lower edge.
    panel->setGeometry(kInset, std::max(0, canvas->height() - kInset - height), width, height);
    panel->raise();
}

// Places the cut panel again whenever the canvas changes size.
class CutPanelPlacer : public QObject {
  public:
    // The canvas is the parent, so Qt deletes this object with it. The panel is held in a
    // QPointer, which turns null if the panel goes first; placeCutPanel then returns early.
    CutPanelPlacer(QWidget* canvas, QWidget* panel) : QObject(canvas), panel_(panel) {
        canvas->installEventFilter(this);
    }

  protected:
    // It only watches: returning false lets the canvas still handle its own resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) placeCutPanel(qobject_cast<QWidget*>(watched), panel_);
        return false;
    }

  private:
    QPointer<QWidget> panel_;
};

// The refresh comes first because the placement reads the panel's hidden flag and size hint, which
// must be those after the refresh.
void refreshCutPanel(MeasureEditorWiring& wiring) {
    if (!wiring.cutPanel) return;
    wiring.cutPanel->refresh();
    placeCutPanel(wiring.canvas, wiring.cutPanel);
}

// Runs a command of an editor future and lets its failure go (the flows tell the user
// themselves).
template <class T>
void detach(const framework::Future<T>& future) {
    // T is the future's value type here and hides the tool alias above. A handler must return that
    // type, so a failed future with a value yields a default-constructed T, and T needs a default
    // constructor.
    if constexpr (std::is_void_v<T>) {
        future.catchError([](std::exception_ptr) {});
    } else {
        future.catchError([](std::exception_ptr) { return T{}; });
    }
}

// Builds the canvas with its cut panel and sends the pointer's events on to the cut. The callbacks
// look things up through the wiring when they are called, so they see its current state and not a
// copy from build time.
QWidget* buildCanvas(MeasureEditorWiring& wiring, MeasureEditorState& state, QWidget* parent) {
    auto* view = new MeasureCanvasView(state, parent);
    wiring.canvas = view;
    MeasureEditorWiring* w = &wiring;
    // Asked for anew on each call, so the canvas does not keep a model that a rebuild has since
    // replaced.
    view->cadUnderlay = [w] { return w->cad.underlay(); };
    MeasureCanvasPointer& pointer = view->pointer();
    // The result of the press goes back to the pointer. Drag and release below also refresh the
    // panel, so that it follows the moved cut.
    pointer.onCutHandlePress = [w](MeasurePoint press) {
        return pressCutHandle(w->state, w->cut, press);
    };
    pointer.onCutHandleDrag = [w](MeasurePoint point) {
        dragCutHandle(w->state, w->cut, point);
        refreshCutPanel(*w);
    };
    pointer.onCutHandleRelease = [w] {
        releaseCutHandle(w->state, w->cut);
        refreshCutPanel(*w);
    };
    // The context is looked up at the time of the event, so a haptic function set after the canvas
    // was built is still found; an empty one is skipped.
    pointer.onHaptic = [w] {
        MeasureTapContext& context = measureTapContext(w->state);
        if (context.haptic) context.haptic();
    };
    auto* panel = new CutPanel(state, wiring.cut, view);
    wiring.cutPanel = panel;
    // The canvas owns the placer through its parent link, so no pointer is kept. The placer acts
    // on resizes only, hence the explicit first placement on the next line.
    new CutPanelPlacer(view, panel);
    refreshCutPanel(wiring);
    return view;
}

// Starts from the default services and replaces only the map scale lookup. A handoff may still be
// running when the editor closes: the weak pointer has then expired, and the lookup returns none
// without touching the state.
HandoffCommandServices handoffServices(MeasureEditorWiring& wiring) {
    HandoffCommandServices services = defaultHandoffCommandServices();
    MeasureEditorState* state = &wiring.state;
    std::weak_ptr<bool> alive = wiring.alive;
    services.inchesPerMile = [state, alive](const MeasureEditor&,
                                            const MeasureMapLayer& layer) -> std::optional<double> {
        if (alive.expired()) return std::nullopt;
        return mapLayerInchesPerMile(*state, layer);
    };
    return services;
}

}  // namespace

// A state takes one wiring at a time, since the entry is keyed by the state's address alone.
MeasureEditorWiring::MeasureEditorWiring(MeasureEditorState& s) : state(s), cad(s) {
    wirings()[&state] = this;
}

// The state must still exist here. The panel is closed before the map session it shows is
// released. The tap context and cadDisplayBounds go too, because their lambdas point at this
// wiring and the state may live on.
MeasureEditorWiring::~MeasureEditorWiring() {
    *alive = false;
    if (mapPanel) framework::closeModal(mapPanel);
    if (maps) releaseMeasureMaps(*maps);
    maps.reset();
    releaseMeasureTapContext(state);
    state.cadDisplayBounds = nullptr;
    wirings().erase(&state);
}

// Null when no wiring is running for the state, so callers have to check.
MeasureEditorWiring* measureEditorWiring(const MeasureEditorState& state) {
    auto found = wirings().find(&state);
    return found == wirings().end() ? nullptr : found->second;
}

// While the editor is busy, Esc does nothing at all.
void escapeMeasure(MeasureEditorState& state) {
    if (state.editor().busy) return;
    // The map side ends its own placement (its layer, hint and tool), then Esc goes on as usual.
    if (state.mapPlacementPending()) cancelMapPlacement(state);
    // With a canvas its pointer decides what Esc cancels; without one the editor just goes back to
    // the pan tool.
    MeasureEditorWiring* wiring = measureEditorWiring(state);
    if (wiring != nullptr && wiring->canvas) {
        wiring->canvas->pointer().cancelOnEscape();
        return;
    }
    selectMeasureTool(state, T::pan);
}

// Without a side and with the bend tool already on, the call only toggles the bend panel. In other
// cases it switches to the bend tool, notes the side as both target and selection, and opens the
// panel.
void startSideBend(MeasureEditorState& state, std::optional<MeasureSideRef> side) {
    if (state.tool == T::bend && !side) {
        if (state.openPanel == "bend") {
            state.openPanel.reset();
        } else {
            state.openPanel = "bend";
        }
        state.update();
        return;
    }
    // The old tool and its draft are read before the switch, because selectMeasureTool changes
    // state.tool.
    const T before = state.tool;
    const MeasureDocument& document = state.editor().document;
    const bool bendingDraft = (before == T::draw && !document.currentPoints.empty()) ||
                              (before == T::line && !document.nativeLineDraft.empty());
    selectMeasureTool(state, T::bend);
    // The switch may not take place; the bend fields then stay as they were.
    if (state.tool != T::bend) return;
    // From the draw tool with points already set, the return tool is draw; from pan, or with no
    // draft begun, it is none.
    state.bendReturnTool = bendingDraft ? std::optional<T>(before) : std::nullopt;
    state.bendTarget = side;
    state.selectedSide = side;
    state.openPanel = "bend";
    state.update();
}

// Opens at most one panel per editor: nothing happens without a wiring or a map session, or while
// a panel is already up.
void showMapAdjustSheet(MeasureEditorState& state) {
    MeasureEditorWiring* wiring = measureEditorWiring(state);
    if (wiring == nullptr || !wiring->maps || wiring->mapPanel) return;
    MeasureMapSessionPtr session = wiring->maps;
    std::weak_ptr<bool> alive = wiring->alive;
    // The panel shares ownership of the session. The wiring is touched only if its flag still
    // exists, and storing the panel there lets afterRebuild rebuild it and the destructor close
    // it.
    detach(showToolSheet(state, QString::fromUtf8(kMapAdjustSheetTitle),
                         [wiring, session, alive](QWidget* context, const std::function<void()>&) {
                             auto* panel = new MeasureMapPanel(session, context);
                             panel->onClose = [panel] { framework::closeModal(panel); };
                             if (!alive.expired()) wiring->mapPanel = panel;
                             return std::vector<QWidget*>{panel};
                         }));
}

// Creates the wiring and fills the parts for a state. Commands and menu entries that the caller
// has already set are kept; the canvas builder is replaced and afterRebuild is extended.
std::shared_ptr<MeasureEditorWiring> wireMeasureEditor(MeasureEditorState& state,
                                                       MeasureEditorScreenParts& parts) {
    // The cut tool's taps go to the cut of every editor; installing again changes nothing.
    static const bool cutTapsInstalled = [] {
        installCutToolTapHandler();
        return true;
    }();
    (void)cutTapsInstalled;

    auto wiring = std::make_shared<MeasureEditorWiring>(state);
    MeasureEditorWiring* w = wiring.get();
    // Created before the start actions below, which are given this session.
    wiring->maps = MeasureMapSession::create(state);

    // The CAD drawing's model for the taps, the canvas and the view's bounds.
    MeasureTapContext& context = measureTapContext(state);
    context.cadModel = [w] { return w->cad.model(); };
    context.cadEntityAt = [w](MeasurePoint raw) {
        // The pixel distance is converted on each tap, so it uses the state's view at that moment
        // and not the one at wiring time.
        return w->cad.entityAt(raw, screenToDrawing(w->state, kCadEntityPickPx), false);
    };
    context.cadTextAt = [w](MeasurePoint raw) {
        return w->cad.entityAt(raw, screenToDrawing(w->state, kCadTextPickPx), true);
    };
    state.cadDisplayBounds = [w] { return w->cad.displayBounds(); };

    parts.canvas = [w](MeasureEditorState& s, QWidget* parent) {
        return buildCanvas(*w, s, parent);
    };
    // An earlier callback is kept and runs last, after the cut panel and the map panel have been
    // brought up to date.
    auto previousAfter = std::move(parts.afterRebuild);
    parts.afterRebuild = [w, previousAfter](MeasureEditorState& s) {
        refreshCutPanel(*w);
        if (w->mapPanel) w->mapPanel->rebuild();
        if (previousAfter) previousAfter(s);
    };

    MeasureEditorCommands& commands = parts.commands;
    // From here on each command is filled only when its slot is empty.
    if (!commands.escape) commands.escape = [](MeasureEditorState& s) { escapeMeasure(s); };
    if (!commands.finishDrawing) {
        commands.finishDrawing = [](MeasureEditorState& s) { detach(finishDraft(s)); };
    }
    if (!commands.startBend) commands.startBend = [](MeasureEditorState& s) { startSideBend(s); };
    if (!commands.addMapFromFile) {
        commands.addMapFromFile = [w](MeasureEditorState&, bool add) {
            detach(addMapFromFile(w->maps, add));
        };
    }
    if (!commands.addMapFromCloud) {
        commands.addMapFromCloud = [w](MeasureEditorState&, bool add) {
            detach(addMapFromCloud(w->maps, add));
        };
    }
    if (!commands.editTemplateUnit) {
        commands.editTemplateUnit = [](MeasureEditorState& s) { detach(editDrawingUnit(s)); };
    }
    if (!commands.showMapAdjustSheet) {
        commands.showMapAdjustSheet = [](MeasureEditorState& s) { showMapAdjustSheet(s); };
    }

    fillMeasureStartMapActions(parts.start, wiring->maps);

    std::map<std::string, MeasureCommand>& menu = parts.menuCommands;
    // Adds an entry only when its key is not there yet. The menu is captured by reference, which
    // is enough because add is used only inside this function.
    auto add = [&menu](const char* key, MeasureCommand command) {
        if (!menu.count(key)) menu[key] = std::move(command);
    };
    // Both entries open the same dialog; the flag selects between ratio and area.
    add("partRatio", [](MeasureEditorState& s) { detach(openPartitionDialog(s, false)); });
    add("partArea", [](MeasureEditorState& s) { detach(openPartitionDialog(s, true)); });
    add("partCut", [](MeasureEditorState& s) { startManualCut(s); });
    add("freeform", [w](MeasureEditorState& s) {
        detach(sendPlotsToFreeform(s.editorPtr(), std::nullopt, handoffServices(*w)));
    });
    add("desk", [w](MeasureEditorState& s) {
        detach(sendToPrintDesk(s.editorPtr(), true, handoffServices(*w)));
    });
    add("coords", [](MeasureEditorState& s) {
        detach(plotreport::exportPlotCoordinates(s.editorPtr(),
                                                 plotreport::CoordinateExportKind::coordinates));
    });
    add("plotDxf", [](MeasureEditorState& s) {
        detach(plotreport::exportPlotCoordinates(s.editorPtr(),
                                                 plotreport::CoordinateExportKind::dxf));
    });
    return wiring;
}

}  // namespace quillmark::primer
