#include "primer_measure/app/measure_editor_wiring.h"

#include <QEvent>
#include <map>
#include <type_traits>

#include "cad/cad_painting.h"
#include "framework/modal_route.h"
#include "maps/sources/map_source.h"
#include "primer_measure/app/measure_maptiff_wiring.h"
#include "primer_measure/app/measure_projects_wiring.h"
#include "primer_measure/cadedit/measure_cad_properties.h"
#include "primer_measure/cadopen/legacy_qme_import.h"
#include "primer_measure/cadopen/measure_cad_opening.h"
#include "primer_measure/canvas/measure_canvas_view.h"
#include "primer_measure/clip/measure_clip_commands.h"
#include "primer_measure/clip/measure_clip_install.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/dxf/drawing_export_writers.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/export/model_print.h"
#include "primer_measure/handoff/pm_freeform_handoff.h"
#include "primer_measure/handoff/pm_handoff_services.h"
#include "primer_measure/handoff/pm_send_print_desk.h"
#include "primer_measure/layouts/export_menu.h"
#include "primer_measure/layouts/model_print_area.h"
#include "primer_measure/maps/measure_map_layers.h"
#include "primer_measure/maps/measure_map_panel.h"
#include "primer_measure/maptiff/measure_map_tiff.h"
#include "primer_measure/maptools/drawing_style_panel.h"
#include "primer_measure/maptools/install_map_tools.h"
#include "primer_measure/maptools/label_size_rescale.h"
#include "primer_measure/maptools/map_alignment.h"
#include "primer_measure/maptools/map_scale_panel.h"
#include "primer_measure/maptools/map_scale_properties.h"
#include "primer_measure/partition/cut_panel.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/plotsheet/install_plot_sheet.h"
#include "primer_measure/plotsheet/measure_plot_sheet.h"
#include "primer_measure/plotsheet/plot_display_switches.h"
#include "primer_measure/props/measure_boundary_check.h"
#include "primer_measure/props/measure_layer_sheet.h"
#include "primer_measure/props/measure_properties.h"
#include "primer_measure/props/measure_quick_select.h"
#include "primer_measure/props/measure_tables.h"
#include "primer_measure/report/plot_export_sheet.h"
#include "primer_measure/ribbon/measure_ribbon_actions.h"
#include "primer_measure/ribbon/measure_ribbon_commands.h"
#include "primer_measure/ribbon/measure_selection_bar.h"
#include "primer_measure/style/measure_dimension_styles.h"
#include "primer_measure/style/measure_hatch_dialog.h"
#include "primer_measure/style/measure_item_styles.h"
#include "primer_measure/style/measure_side_annotation_panel.h"
#include "primer_measure/style/measure_style_scope.h"
#include "primer_measure/style/measure_symbol_settings.h"
#include "primer_measure/survey/measure_licences.h"
#include "primer_measure/survey/measure_new_plot_hatch.h"
#include "primer_measure/survey/measure_selection_commands.h"
#include "primer_measure/survey/measure_side_curves.h"
#include "primer_measure/survey/survey_boundary_picker.h"
#include "primer_measure/survey/survey_points_panel.h"
#include "primer_measure/taps/measure_finish_draft.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/primer_store/measure_start.h"

namespace quillmark::primer {

namespace {

using T = MeasureEditorTool;

// The running editors' wirings, by their state.
std::map<const MeasureEditorState*, MeasureEditorWiring*>& wirings() {
    static std::map<const MeasureEditorState*, MeasureEditorWiring*> all;
    return all;
}

// The cut panel sits at the foot of the canvas, 10 px in from its edges and at most 520 px wide.
void placeCutPanel(QWidget* canvas, QWidget* panel) {
    if (canvas == nullptr || panel == nullptr || panel->isHidden()) return;
    constexpr int kInset = 10;
    const int width = std::max(0, std::min(kCutPanelMaxWidth, canvas->width() - 2 * kInset));
    const int height = panel->sizeHint().height();
    panel->setGeometry(kInset, std::max(0, canvas->height() - kInset - height), width, height);
    panel->raise();
}

// The side annotation panel sits at the canvas's bottom left while a drawing is open; the cut
// panel takes that place while it shows.
void placeSidePanel(MeasureEditorWiring& wiring) {
    if (!wiring.sidePanel || !wiring.canvas) return;
    const bool cutShown = wiring.cutPanel && !wiring.cutPanel->isHidden();
    const bool wanted = wiring.state.editor().documentOpen && !cutShown;
    wiring.sidePanel->setVisible(wanted);
    if (wanted) wiring.sidePanel->place(wiring.canvas->rect());
}

void refreshCutPanel(MeasureEditorWiring& wiring) {
    if (wiring.cutPanel) {
        wiring.cutPanel->refresh();
        placeCutPanel(wiring.canvas, wiring.cutPanel);
    }
    placeSidePanel(wiring);
}

// Places the panels over the canvas again whenever it changes size.
class CanvasPanelPlacer : public QObject {
  public:
    CanvasPanelPlacer(QWidget* canvas, MeasureEditorWiring& wiring)
        : QObject(canvas), alive_(wiring.alive), wiring_(&wiring) {
        canvas->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && !alive_.expired()) {
            placeCutPanel(wiring_->canvas, wiring_->cutPanel);
            placeSidePanel(*wiring_);
        }
        return false;
    }

  private:
    std::weak_ptr<bool> alive_;
    MeasureEditorWiring* wiring_;
};

DrawingRenderServices renderServices(MeasureEditorWiring& wiring);

QWidget* buildCanvas(MeasureEditorWiring& wiring, MeasureEditorState& state, QWidget* parent) {
    auto* view = new MeasureCanvasView(state, parent);
    wiring.canvas = view;
    MeasureEditorWiring* w = &wiring;
    view->cadUnderlay = [w] { return w->cad.underlay(); };
    // Map layers opened natively are drawn from their tiles at the zoom in view.
    view->mapSourcePainter = [w](QPainter& canvas, const MeasureMapLayer& layer,
                                 const QRectF& destination, const QRectF& visible,
                                 double deviceScale, double opacity) {
        return w->maps && w->maps->sources.paintLayer(canvas, layer, destination, visible,
                                                      deviceScale, opacity);
    };
    // The underlay is painted again when the CAD drawing or a layer's delivered tiles change.
    view->signatureCad = [w] { return w->cad.model(); };
    view->signatureRenderer = [w](const MeasureMapLayer& layer) -> mapsources::MapTileRendererPtr {
        if (!w->maps) return nullptr;
        auto source =
            std::dynamic_pointer_cast<mapsources::MapSource>(w->maps->sources.sourceOf(layer));
        return source ? source->renderer() : nullptr;
    };
    MeasureCanvasPointer& pointer = view->pointer();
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
    pointer.onHaptic = [w] {
        MeasureTapContext& context = measureTapContext(w->state);
        if (context.haptic) context.haptic();
    };
    // A right click opens what lies under it; the base point target and the area drags end in
    // the selection-wide commands.
    installMeasureContextPress(*view);
    connectClipCanvas(pointer, state);
    // A rectangle kept by the print-window tool is held for later prints and printed now.
    pointer.onModelWindow = [w](const QRectF& rect) {
        letRun(useModelWindow(w->state, rect, renderServices(*w)));
    };
    // The read-only DWG banner's "DXF খুলুন" starts a new project from a DXF, as the start
    // panel's DXF card does.
    view->onOpenDxf = measureDxfPickCommand(wiring.maps);
    auto* panel = new CutPanel(state, wiring.cut, view);
    wiring.cutPanel = panel;
    auto* sides = new MeasureSideAnnotationPanel(state, view);
    wiring.sidePanel = sides;
    sides->sync();
    new CanvasPanelPlacer(view, wiring);
    refreshCutPanel(wiring);
    return view;
}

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

// The off-screen renders paint the live map sources of this editor and the stored CAD drawing.
DrawingRenderServices renderServices(MeasureEditorWiring& wiring) {
    DrawingRenderServices services;
    if (wiring.maps) services.mapSources = &wiring.maps->sources;
    services.cadUnderlay = cad::cadUnderlayFromStored;
    services.sharedCadUnderlay = cad::cadUnderlayOverStored;
    return services;
}

// The export writers built beside the export library: the drawing's SVG and DXF, the survey
// points CSV and the DXF with its map files, whose page TIFFs the native side makes from the
// layers' open map sources at their own resolution.
DrawingExportWriters exportWriters(MeasureEditorWiring& wiring) {
    DxfMapExportServices services;
    std::weak_ptr<MeasureMapSession> maps = wiring.maps;
    services.tiffPage = [maps](const MeasureMapLayer& layer) {
        const MeasureMapSessionPtr session = maps.lock();
        auto source =
            session
                ? std::dynamic_pointer_cast<mapsources::MapSource>(session->sources.sourceOf(layer))
                : nullptr;
        // A layer whose source has been let go cannot give its page any more.
        if (!source) {
            return framework::Future<std::vector<std::uint8_t>>::failed(
                std::make_exception_ptr(std::runtime_error(kMapSourceClosedMessage)));
        }
        return exportMapTiffPage(*source);
    };
    return primerMeasureDrawingExportWriters(services);
}

// The survey points panel, whose command imports a point file while the project has none.
framework::Future<void> openSurveyPanel(MeasureEditorState& state, MeasureEditorWiring& wiring) {
    SurveyPointServices services;
    std::weak_ptr<bool> alive = wiring.alive;
    MeasureEditorWiring* w = &wiring;
    services.importSurvey = [alive, w](MeasureEditorState& s) {
        auto flag = alive.lock();
        if (flag && *flag) letRun(importMeasureSurveyPoints(s, measureSurveyImportServices(*w)));
    };
    return openSurveyPointsPanel(state, services);
}

// The combined print and export menu's services: the drawing's writers, rendering, the Print Desk
// hand-off and the map TIFF row.
ExportMenuServices exportMenuServices(MeasureEditorWiring& wiring) {
    ExportMenuServices services{
        exportWriters(wiring), renderServices(wiring), handoffServices(wiring), {}, {}};
    fillMapTiffServices(wiring, services);
    return services;
}

// The properties menu with the map scale of the active layer besides the standard entries.
PropertiesMenuCommands propertiesCommands(MeasureEditorWiring& wiring) {
    PropertiesMenuCommands commands = standardPropertiesCommands(wiring.state);
    MeasureMapSessionPtr session = wiring.maps;
    if (session) commands.editMapScale = [session] { letRun(editMapScale(session)); };
    return commands;
}

LayerSheetCommands layerSheetCommands(MeasureEditorWiring& wiring) {
    LayerSheetCommands commands;
    MeasureEditorState* state = &wiring.state;
    commands.editItemProperties = [state](std::size_t item) {
        letRun(editElementProperties(*state, static_cast<int>(item)));
    };
    MeasureMapSessionPtr session = wiring.maps;
    if (session) commands.editMapScale = [session] { letRun(editMapScale(session)); };
    return commands;
}

// What every editor shares: the tap handlers of the cut, paste, base point and map alignment
// tools, and the commands the plot and line sheets reach in the property sheets.
void installSharedHandlers() {
    static const bool installed = [] {
        installCutToolTapHandler();
        installClipToolHandlers();
        installMeasureMapTools();
        installLegacyQmeImport();
        MeasureSheetCommands& sheets = measureSheetCommands();
        if (!sheets.openProperties) sheets.openProperties = editTableOrItem;
        if (!sheets.changeSideLength) sheets.changeSideLength = editSideLength;
        return true;
    }();
    (void)installed;
}

// The commands of the ribbon's panels and the selection command bar: the defaults of the
// libraries below the screen, then those of the libraries wired here.
MeasureRibbonCommands ribbonCommands(MeasureEditorWiring& wiring,
                                     const MeasureEditorScreenParts& parts) {
    MeasureRibbonCommands c = defaultMeasureRibbonCommands(parts);
    MeasureEditorWiring* w = &wiring;
    auto fill = [](auto& slot, auto command) {
        if (!slot) slot = std::move(command);
    };
    // Drawing.
    fill(c.startDrawing, [](MeasureEditorState& s, bool road) { startMeasureDrawing(s, road); });
    fill(c.startBend,
         [](MeasureEditorState& s, std::optional<MeasureSideRef> side) { startBend(s, side); });
    // Selection.
    fill(c.quickSelect, [](MeasureEditorState& s) { letRun(quickSelect(s)); });
    fill(c.selectAll, [](MeasureEditorState& s) { selectAllVisible(s); });
    fill(c.clearSelection, [](MeasureEditorState& s) { clearMeasureSelection(s); });
    fill(c.invertSelection, [](MeasureEditorState& s) { invertMeasureSelection(s); });
    fill(c.restorePreviousSelection,
         [](MeasureEditorState& s) { restorePreviousMeasureSelection(s); });
    fill(c.groupSelection, [](MeasureEditorState& s) { groupSelection(s); });
    fill(c.ungroupSelection, [](MeasureEditorState& s) { ungroupSelection(s); });
    fill(c.copySelection, [](MeasureEditorState& s) { copySelection(s); });
    fill(c.startPaste, [](MeasureEditorState& s) { startPaste(s); });
    fill(c.startBasePointMove,
         [](MeasureEditorState& s, bool copy) { startBasePointMove(s, copy); });
    // Editing the selection.
    fill(c.editSelectedItem, [](MeasureEditorState& s) { letRun(editTableOrItem(s)); });
    fill(c.showSelectionProperties,
         [w](MeasureEditorState& s) { letRun(openPropertiesSheet(s, propertiesCommands(*w))); });
    fill(c.selectionStyleSheet, [](MeasureEditorState& s) { letRun(openStyleSheet(s)); });
    fill(c.editHatchOfSelection, [](MeasureEditorState& s) { letRun(editHatchOfSelection(s)); });
    fill(c.editSelectionHatch, [](MeasureEditorState& s) { letRun(editHatchOfSelection(s)); });
    fill(c.placeSymbols, [](MeasureEditorState& s) { letRun(chooseSymbol(s)); });
    fill(c.editSelectedSymbols, [](MeasureEditorState& s) { letRun(editSelectedSymbols(s)); });
    fill(c.cycleLineArrows, [](MeasureEditorState& s) { cycleLineArrows(s); });
    fill(c.setSelectedSideStyle, [](MeasureEditorState& s, std::optional<std::string> style) {
        setSideLineStyle(s, style);
    });
    fill(c.straightenSelectedSide, [](MeasureEditorState& s) { straightenSide(s); });
    fill(c.createTable, [](MeasureEditorState& s) { letRun(createTable(s)); });
    fill(c.showLayerSheet,
         [w](MeasureEditorState& s) { letRun(showLayerSheet(s, layerSheetCommands(*w))); });
    fill(c.checkBoundary, [](MeasureEditorState& s) { letRun(checkBoundary(s)); });
    fill(c.editTextProperties, [](MeasureEditorState& s) { letRun(editCadTextProperties(s)); });
    // Side bending of the bend target, and the hatch of new plots.
    fill(c.askSideRadius, [](MeasureEditorState& s) { letRun(bendSideByRadius(s)); });
    fill(c.flipBend, [](MeasureEditorState& s) { flipSideBend(s); });
    fill(c.straightenBendTarget, [](MeasureEditorState& s) { straightenBendSide(s); });
    fill(c.removeBendTargetCurve, [](MeasureEditorState& s) { removeWholeCurve(s); });
    fill(c.editNewPlotHatch, [](MeasureEditorState& s) { letRun(editNewPlotHatch(s)); });
    fill(c.showLicences, [](MeasureEditorState& s) { letRun(showMeasureLicences(s)); });
    // The ribbon's "Load Project" is the start panel's project import, over open work too.
    fill(c.loadProject, [services = parts.start.services](MeasureEditorState& s) {
        letRun(importMeasureProject(s.editorPtr(), services));
    });
    // Plots.
    fill(c.editPlotNumber, [](MeasureEditorState& s) { letRun(editPlotNumber(s)); });
    fill(c.editPlotDisplay, [](MeasureEditorState& s) { letRun(editPlotDisplay(s)); });
    fill(c.toggleRoadMarking, [](MeasureEditorState& s) { toggleRoadRole(s); });
    fill(c.setAreaHidden, [](MeasureEditorState& s, bool hide) { setAreaHidden(s, hide); });
    fill(c.removeAllBends, [](MeasureEditorState& s) { removeCurves(s); });
    // Styles and dimensions.
    fill(c.styleSheet, [](MeasureEditorState& s) { letRun(openStyleSheet(s)); });
    fill(c.showDimStyleSheet, [](MeasureEditorState& s) { letRun(openDimensionStyles(s)); });
    // Outputs: the measurement report is the export kind "pdf"; the CAD selection's print is the
    // model print of the selection (the print area dialog decides the rest).
    fill(c.showExportMenu,
         [w](MeasureEditorState& s) { letRun(showExportMenu(s, exportMenuServices(*w))); });
    fill(c.exportReport, [w](MeasureEditorState& s) {
        letRun(exportDrawingAs(s, "pdf", exportWriters(*w), renderServices(*w)));
    });
    fill(c.openCadPrint, [w](MeasureEditorState& s) {
        letRun(openCadPrint(s, std::nullopt, true, renderServices(*w)));
    });
    // Maps.
    MeasureMapSessionPtr session = wiring.maps;
    fill(c.alignMap, [](MeasureEditorState& s) { letRun(startMapAlign(s)); });
    if (session) {
        fill(c.editMapScale, [session](MeasureEditorState&) { letRun(editMapScale(session)); });
        fill(c.mapScalePanel, [session](MeasureEditorState&, QWidget* parent) -> QWidget* {
            return new MapScalePanel(session, {}, parent);
        });
    }
    fill(c.stylePanel, [](MeasureEditorState& s, QWidget* parent) -> QWidget* {
        DrawingStyleServices services;
        MeasureEditorState* state = &s;
        services.openStyleSheet = [state] { letRun(openStyleSheet(*state)); };
        services.quickSelect = [state] { letRun(quickSelect(*state)); };
        return new DrawingStylePanel(s, std::move(services), parent);
    });
    return c;
}

}  // namespace

MeasureEditorWiring::MeasureEditorWiring(MeasureEditorState& s) : state(s), cad(s) {
    wirings()[&state] = this;
}

MeasureEditorWiring::~MeasureEditorWiring() {
    *alive = false;
    if (mapPanel) framework::closeModal(mapPanel);
    if (maps) releaseMeasureMaps(*maps);
    maps.reset();
    releaseMeasureTapContext(state);
    state.cadDisplayBounds = nullptr;
    state.mapLayerSource = nullptr;
    wirings().erase(&state);
}

MeasureEditorWiring* measureEditorWiring(const MeasureEditorState& state) {
    auto found = wirings().find(&state);
    return found == wirings().end() ? nullptr : found->second;
}

void escapeMeasure(MeasureEditorState& state) {
    if (state.editor().busy) return;
    // The canvas's Esc ends a waiting map placement with the rest of the tool's state.
    MeasureEditorWiring* wiring = measureEditorWiring(state);
    if (wiring != nullptr && wiring->canvas) {
        wiring->canvas->pointer().cancelOnEscape();
        return;
    }
    const bool placementEnded = state.pendingMapPlacement.has_value();
    if (placementEnded) cancelMapPlacement(state);
    selectTool(state, T::pan);
    if (placementEnded) {
        state.setStatusHint(QString::fromUtf8(kMapPlacementCancelled));
        state.update();
    }
}

void startBend(MeasureEditorState& state, std::optional<MeasureSideRef> side) {
    if (state.tool == T::bend && !side) {
        if (state.openPanelName == "bend") {
            state.openPanelName.reset();
        } else {
            state.openPanelName = "bend";
        }
        state.update();
        return;
    }
    const T before = state.tool;
    const MeasureDocument& document = state.editor().document;
    const bool bendingDraft = (before == T::draw && !document.currentPoints.empty()) ||
                              (before == T::line && !document.nativeLineDraft.empty());
    selectTool(state, T::bend);
    if (state.tool != T::bend) return;
    state.bendReturnTool = bendingDraft ? std::optional<T>(before) : std::nullopt;
    state.bendTarget = side;
    state.selectedSide = side;
    state.openPanelName = "bend";
    state.update();
}

void showMapAdjustSheet(MeasureEditorState& state) {
    MeasureEditorWiring* wiring = measureEditorWiring(state);
    if (wiring == nullptr || !wiring->maps || wiring->mapPanel) return;
    MeasureMapSessionPtr session = wiring->maps;
    std::weak_ptr<bool> alive = wiring->alive;
    letRun(showToolSheet(state, QString::fromUtf8(kMapAdjustSheetTitle),
                         [wiring, session, alive](QWidget* context, const std::function<void()>&) {
                             auto* panel = new MeasureMapPanel(session, context);
                             panel->onClose = [panel] { framework::closeModal(panel); };
                             if (!alive.expired()) wiring->mapPanel = panel;
                             return std::vector<QWidget*>{panel};
                         }));
}

std::shared_ptr<MeasureEditorWiring> wireMeasureEditor(MeasureEditorState& state,
                                                       MeasureEditorScreenParts& parts) {
    installSharedHandlers();

    auto wiring = std::make_shared<MeasureEditorWiring>(state);
    MeasureEditorWiring* w = wiring.get();
    // A new map brings the label sizes the user did not set to the editor's map scale.
    MeasureMapServices mapServices;
    mapServices.rescaleSizes = [](MeasureEditorState& s, double) {
        if (rescaleLabelSizes(s.editor().document.drawingStyle, s.mapScale, std::nullopt)) {
            s.update();
        }
    };
    wiring->maps = MeasureMapSession::create(state, std::move(mapServices));

    // The CAD drawing's model for the taps, the canvas and the view's bounds.
    MeasureTapContext& context = measureTapContext(state);
    context.cadModel = [w] { return w->cad.model(); };
    context.cadEntityAt = [w](MeasurePoint raw) {
        return w->cad.entityAt(raw, screenToDrawing(w->state, kCadEntityPickPx), false);
    };
    context.cadTextAt = [w](MeasurePoint raw) {
        return w->cad.entityAt(raw, screenToDrawing(w->state, kCadTextPickPx), true);
    };
    state.cadDisplayBounds = [w] { return w->cad.displayBounds(); };
    // Lengths and factors are asked in the editor's one-field number dialog, which stays open
    // until it holds a number above 0.
    context.askNumber = [w](const QString& title, double initial) {
        return promptLength(w->state, title, initial);
    };
    // Undo and redo bring survey points back through the survey workspace, which generates a
    // drawing made from them again.
    setMeasureSurveyPointsRestorer([](MeasureEditorState& s, const nlohmann::ordered_json& points) {
        s.editor().document.projectMap["surveyPoints"] = points;
        // An editor without a screen has no drawing to generate.
        if (measureEditorWiring(s)) storeSurveyPoints(s, surveyPoints(s.editor()));
    });
    state.mapLayerSource =
        [w](const MeasureMapLayer& layer) -> std::optional<MeasureEditorState::MapLayerSource> {
        const mapfolders::MapSourcePtr source =
            w->maps ? w->maps->sources.sourceOf(layer) : nullptr;
        if (!source) return std::nullopt;
        return MeasureEditorState::MapLayerSource{source->sourceWidth(), source->sourceHeight(),
                                                  source->reportedDpi(), source->isPdf()};
    };

    parts.canvas = [w](MeasureEditorState& s, QWidget* parent) {
        return buildCanvas(*w, s, parent);
    };
    auto previousAfter = std::move(parts.afterRebuild);
    parts.afterRebuild = [w, previousAfter](MeasureEditorState& s) {
        if (w->sidePanel) w->sidePanel->sync();
        refreshCutPanel(*w);
        if (w->mapPanel) w->mapPanel->rebuild();
        if (previousAfter) previousAfter(s);
    };

    MeasureEditorCommands& commands = parts.commands;
    if (!commands.escape) commands.escape = [](MeasureEditorState& s) { escapeMeasure(s); };
    if (!commands.finishDrawing) {
        commands.finishDrawing = [](MeasureEditorState& s) { letRun(finishDraft(s)); };
    }
    if (!commands.startBend) commands.startBend = [](MeasureEditorState& s) { startBend(s); };
    if (!commands.addMapFromFile) {
        commands.addMapFromFile = [w](MeasureEditorState&, bool add) {
            letRun(addMapFromFile(w->maps, add));
        };
    }
    if (!commands.addMapFromCloud) {
        commands.addMapFromCloud = [w](MeasureEditorState&, bool add) {
            letRun(addMapFromCloud(w->maps, add));
        };
    }
    if (!commands.editTemplateUnit) {
        commands.editTemplateUnit = [](MeasureEditorState& s) { letRun(editDrawingUnit(s)); };
    }
    if (!commands.showMapAdjustSheet) {
        commands.showMapAdjustSheet = [](MeasureEditorState& s) { showMapAdjustSheet(s); };
    }
    if (!commands.chooseSymbol) {
        commands.chooseSymbol = [](MeasureEditorState& s) { letRun(chooseSymbol(s)); };
    }
    if (!commands.showLayerSheet) {
        commands.showLayerSheet = [w](MeasureEditorState& s) {
            letRun(showLayerSheet(s, layerSheetCommands(*w)));
        };
    }
    if (!commands.openCadPrint) {
        commands.openCadPrint = [w](MeasureEditorState& s) {
            letRun(openCadPrint(s, std::nullopt, false, renderServices(*w)));
        };
    }
    if (!commands.showSurveyPoints) {
        commands.showSurveyPoints = [w](MeasureEditorState& s) { letRun(openSurveyPanel(s, *w)); };
    }
    if (!commands.boundaryFromSurveyPoints) {
        commands.boundaryFromSurveyPoints = [](MeasureEditorState& s) {
            letRun(pickSurveyBoundary(s));
        };
    }
    if (!commands.styleSheet) {
        commands.styleSheet = [](MeasureEditorState& s) { letRun(openStyleSheet(s)); };
    }

    fillMeasureStartMapActions(parts.start, wiring->maps);
    // CAD files open through the map opening too, and the start panel's DXF card picks one.
    installMeasureCadOpening(wiring->maps, &parts.start);

    std::map<std::string, MeasureCommand>& menu = parts.menuCommands;
    auto add = [&menu](const char* key, MeasureCommand command) {
        if (!menu.count(key)) menu[key] = std::move(command);
    };
    add("partRatio", [](MeasureEditorState& s) { letRun(openPartitionDialog(s, false)); });
    add("partArea", [](MeasureEditorState& s) { letRun(openPartitionDialog(s, true)); });
    add("partCut", [](MeasureEditorState& s) { startManualCut(s); });
    add("freeform", [w](MeasureEditorState& s) {
        letRun(sendPlotsToFreeform(s.editorPtr(), std::nullopt, handoffServices(*w)));
    });
    add("desk", [w](MeasureEditorState& s) {
        letRun(sendToPrintDesk(s.editorPtr(), true, handoffServices(*w)));
    });
    add("coords", [](MeasureEditorState& s) {
        letRun(plotreport::exportPlotCoordinates(s.editorPtr(),
                                                 plotreport::CoordinateExportKind::coordinates));
    });
    add("plotDxf", [](MeasureEditorState& s) {
        letRun(plotreport::exportPlotCoordinates(s.editorPtr(),
                                                 plotreport::CoordinateExportKind::dxf));
    });
    add("save", [](MeasureEditorState& s) { letRun(saveMeasureProject(s.editorPtr(), false)); });
    add("saveAs", [](MeasureEditorState& s) { letRun(saveMeasureProject(s.editorPtr(), true)); });
    add("model", [w](MeasureEditorState& s) {
        letRun(openCadPrint(s, std::nullopt, false, renderServices(*w)));
    });
    add("export",
        [w](MeasureEditorState& s) { letRun(showExportMenu(s, exportMenuServices(*w))); });
    add("partReport", [w](MeasureEditorState& s) {
        letRun(exportDrawingAs(s, "pdf", exportWriters(*w), renderServices(*w)));
    });
    add("properties",
        [w](MeasureEditorState& s) { letRun(openPropertiesSheet(s, propertiesCommands(*w))); });
    add("dimstyle", [](MeasureEditorState& s) { letRun(openDimensionStyles(s)); });
    add("quickSelect", [](MeasureEditorState& s) { letRun(quickSelect(s)); });
    add("surveyPoints", [w](MeasureEditorState& s) { letRun(openSurveyPanel(s, *w)); });
    add("surveyBoundary", [](MeasureEditorState& s) { letRun(pickSurveyBoundary(s)); });
    add("surveyLabels", [](MeasureEditorState& s) { toggleSurveyLabels(s); });
    add("surveyCsv", [w](MeasureEditorState& s) {
        letRun(exportDrawingAs(s, "survey-csv", exportWriters(*w), renderServices(*w)));
    });
    add("surveyDxf", [w](MeasureEditorState& s) {
        letRun(exportDrawingAs(s, "dxf", exportWriters(*w), renderServices(*w)));
    });

    // The menu's survey label entry names what pressing it does: hide while the labels show.
    if (!parts.surveyLabelsVisible) {
        parts.surveyLabelsVisible = [](const MeasureEditorState& s) {
            return primer::surveyLabelsVisible(s);
        };
    }

    wireMeasureProjects(*w, parts);
    // The ribbon's group panels and the selection command bar, over every command above.
    useMeasureRibbon(parts,
                     std::make_shared<const MeasureRibbonCommands>(ribbonCommands(*w, parts)));
    return wiring;
}

}  // namespace quillmark::primer
