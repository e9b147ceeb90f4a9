/*
 * Reads and writes how plot sides are marked, and runs the floating editor strip that offers those
 * choices. A plot index picks between two stores: a valid index means that plot's own optional
 * values, anything else the workspace settings. The strip is found by its key on the screen rather
 * than held in a variable; syncSideMarkPanel decides whether it shows and fills it, then
 * placeSideMarkPanel gives it its geometry. A choice in the strip runs back through the setters,
 * which commit an entry and start a save.
 */
#include "easy_measure/tools/easy_side_marks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/tools/easy_view_settings_panel.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

namespace {

const QString kPanelKey = QString::fromLatin1(measuring::kSideMarkEditorKey);

// Rejects none, negative indexes and indexes past the end, so callers may index plots right after
// it: with 3 plots, 2 passes and 3 does not.
bool validPlot(const EasyWorkspaceModel& model, std::optional<int> plot) {
    return plot && *plot >= 0 && *plot < static_cast<int>(model.drawing().plots.size());
}

// Every change of the panel is recorded, arms the autosave and goes to the settings file.
void record(EasyWorkspaceModel& model, const std::string& label) {
    // commit() runs before the save starts; a failed save is swallowed and leaves the change in
    // the model.
    model.commit(label);
    saveEasyWorkspaceSettings(model).catchError([](std::exception_ptr) {});
}

}  // namespace

std::optional<int> selectedSinglePlot(const EasyWorkspaceModel& model) {
    if (model.selection.size() != 1) return std::nullopt;
    const std::string& key = model.selection.keys().front();
    if (!key.starts_with("plot:")) return std::nullopt;
    const auto [kind, index] = parseItemKey(key);
    // A key can name a plot that the drawing no longer has, so the parsed index is checked before
    // it is handed out.
    if (!validPlot(model, index)) return std::nullopt;
    return index;
}

SideAnnotation sideMarkAnnotationFor(const EasyWorkspaceModel& model, std::optional<int> plot) {
    const EasyPlot* p =
        validPlot(model, plot) ? &model.drawing().plots[static_cast<std::size_t>(*plot)] : nullptr;
    return easycanvas::CanvasLabels::sideAnnotationFor(model.settings(), p);
}

SideLabelScale sideMarkScaleFor(const EasyWorkspaceModel& model, std::optional<int> plot) {
    if (validPlot(model, plot)) {
        const EasyPlot& p = model.drawing().plots[static_cast<std::size_t>(*plot)];
        // A plot's scale is stored as given by setSideMarkScale, so it is normalised here, on
        // reading.
        if (p.sideScale) return p.sideScale->normalized();
    }
    return easycanvas::settingsSideLabelScale(model.settings());
}

void setSideMarkAnnotation(EasyWorkspaceModel& model, std::optional<int> plot,
                           const SideAnnotation& annotation) {
    const SideAnnotation a = easycanvas::normalizedSideAnnotation(annotation);
    if (validPlot(model, plot)) {
        model.drawing().plots[static_cast<std::size_t>(*plot)].sideAnnotation = a;
    } else {
        MeasureViewSettings& s = model.settings();
        s.sideAnnotation = a.kind;
        // With kind "dimension" the kind, the label switch and dimensionPlacement change and
        // segLabelPos stays; with "none" the switch goes off and both placements stay as they
        // were.
        s.showSegLabels = a.kind != "none";
        if (a.kind == "dimension") s.dimensionPlacement = a.placement;
        if (a.kind == "label") s.segLabelPos = a.placement;
    }
    record(model, "বাহুর চিহ্ন");
}

void setSideMarkScale(EasyWorkspaceModel& model, std::optional<int> plot,
                      const SideLabelScale& scale) {
    if (validPlot(model, plot)) {
        model.drawing().plots[static_cast<std::size_t>(*plot)].sideScale = scale;
    } else {
        model.settings().setSideLabelScale(scale.text, scale.line);
    }
    record(model, "বাহুর আকার");
}

void resetSideMarks(EasyWorkspaceModel& model, int plot) {
    // An index out of range leaves before record(), so no empty entry is committed.
    if (!validPlot(model, plot)) return;
    EasyPlot& p = model.drawing().plots[static_cast<std::size_t>(plot)];
    p.sideAnnotation.reset();
    p.sideScale.reset();
    record(model, "বাহুর চিহ্ন");
}

bool sideMarkPanelShown(EasyWorkspace& ws) {
    const EasyWorkspaceModel& m = ws.model();
    if (m.editAction || ws.rotatePanelOpen() || ws.projectPanelOpen() || ws.historyOpen()) {
        return false;
    }
    return m.toolMode == toolmode::kDraw || selectedSinglePlot(m).has_value();
}

namespace {

measuring::SideMarkEditorInputs panelInputs(EasyWorkspace& ws) {
    const EasyWorkspaceModel& m = ws.model();
    const auto target = selectedSinglePlot(m);
    measuring::SideMarkEditorInputs in;
    const SideAnnotation annotation = sideMarkAnnotationFor(m, target);
    in.annotation = measuring::SideMark{annotation.kind, annotation.placement};
    const SideLabelScale scale = sideMarkScaleFor(m, target);
    in.scale = measuring::SideMarkScale{scale.text, scale.line};
    in.hasTarget = target.has_value();
    in.dark = ws.darkTheme();
    if (target) {
        const EasyPlot& p = m.drawing().plots[static_cast<std::size_t>(*target)];
        in.targetName = QString::fromStdString(p.name);
        in.hasOwnSettings = p.sideAnnotation.has_value() || p.sideScale.has_value();
    }
    // The target is read again at the tap: the selection may have moved meanwhile.
    auto model = ws.sharedModel();
    // The callbacks share ownership of the model and hold no reference to the workspace, so the
    // model lives as long as the editor keeps them.
    in.onAnnotation = [model](const measuring::SideMark& a) {
        setSideMarkAnnotation(*model, selectedSinglePlot(*model),
                              SideAnnotation{a.kind, a.placement});
    };
    in.onScale = [model](const measuring::SideMarkScale& s) {
        setSideMarkScale(*model, selectedSinglePlot(*model), SideLabelScale{s.text, s.line});
    };
    // Without a target onReset stays empty, as the defaults have no values of their own to clear.
    if (target) {
        in.onReset = [model] {
            if (const auto plot = selectedSinglePlot(*model)) resetSideMarks(*model, *plot);
        };
    }
    return in;
}

}  // namespace

SideAnnotationEditor* buildSideMarkPanel(EasyWorkspace& ws, QWidget* parent) {
    return new SideAnnotationEditor(panelInputs(ws), parent);
}

void syncSideMarkPanel(EasyWorkspace& ws) {
    QWidget* screen = ws.screen();
    if (!screen) return;
    auto* panel =
        dynamic_cast<SideAnnotationEditor*>(framework::findByKey<QWidget>(screen, kPanelKey));
    if (!sideMarkPanelShown(ws)) {
        // Hidden, not deleted: the next sync finds it by key and refills it through setInputs.
        if (panel) panel->hide();
        return;
    }
    if (!panel) {
        panel = buildSideMarkPanel(ws, screen);
    } else {
        panel->setInputs(panelInputs(ws));
    }
    panel->show();
    panel->raise();
}

QRect sideMarkPanelBox(EasyWorkspace& ws) {
    QWidget* screen = ws.screen();
    auto* panel = screen ? framework::findByKey<QWidget>(screen, kPanelKey) : nullptr;
    return panel && panel->isVisible() ? panel->geometry() : QRect();
}

void placeSideMarkPanel(EasyWorkspace& ws, const QRect& area, int top) {
    QWidget* screen = ws.screen();
    if (!screen) return;
    auto* panel = framework::findByKey<QWidget>(screen, kPanelKey);
    if (!panel || !panel->isVisible()) return;
    // The strip starts 8 in and leaves 66 free at the right: an area 300 wide allows at most 226,
    // and one narrower than 74 gives 0 rather than a negative width.
    const int width = std::max(0, std::min(area.width() - 8 - 66, panel->sizeHint().width()));
    panel->setGeometry(area.left() + 8, top, width, panel->sizeHint().height());
    panel->raise();
}

}  // namespace quillmark::easy
