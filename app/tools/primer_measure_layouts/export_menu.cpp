/*
 * Turns a set of commands into menu rows, shows them as buttons in a tool sheet and runs the
 * chosen one after the sheet has answered. editorExportMenuActions binds the editor's commands,
 * exportMenuRows drops the empty ones and fixes the order, and showExportMenu carries the choice
 * as a row index in the modal's answer. The sheet's builder and the continuation hold copies of
 * the same row list, so an index means the same row in both.
 */
#include "tools/primer_measure_layouts/export_menu.h"

#include <QLabel>
#include <QPushButton>
#include <any>
#include <memory>

#include "framework/modal_route.h"
#include "shell/primer_store/measure_saving.h"
#include "tools/primer_measure/measure_editor_state.h"
#include "tools/primer_measure_export/drawing_export.h"
#include "tools/primer_measure_export/export_texts.h"
#include "tools/primer_measure_handoff/pm_send_print_desk.h"
#include "tools/primer_measure_layouts/model_print_area.h"
#include "tools/primer_measure_partition/editor_sheets.h"
#include "tools/primer_measure_report/plot_export_sheet.h"

namespace quillmark::primer {

namespace {

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

std::vector<ExportMenuRow> exportMenuRows(const ExportMenuActions& actions) {
    std::vector<ExportMenuRow> rows;
    const auto add = [&rows](const char* key, const char* title, const char* subtitle,
                             const std::function<void()>& run) {
        // An empty std::function tests false, so its row is left out here; run later, it would
        // throw std::bad_function_call.
        if (run) rows.push_back({key, title, subtitle, run});
    };
    add("measure-output-project", kMenuProjectTitle, kMenuProjectSubtitle, actions.saveProject);
    add("measure-output-desk", kMenuDeskTitle, kMenuDeskSubtitle, actions.sendToPrintDesk);
    add("measure-output-plot-dxf", kMenuPlotDxfTitle, kMenuPlotDxfSubtitle, actions.plotDxf);
    add("measure-output-coordinates", kMenuCoordinatesTitle, kMenuCoordinatesSubtitle,
        actions.coordinateReport);
    add("measure-output-model", kMenuModelTitle, kMenuModelSubtitle, actions.modelPrint);
    if (actions.exportDrawing) {
        for (const std::string& id : actions.drawingKinds) {
            const std::optional<DrawingExportKind> kind = drawingExportKind(id);
            // An id that drawingExportKind does not know gives no row, and the ids after it are
            // still tried.
            if (!kind) continue;
            // The row keeps its own copies of the command and the id, since actions is only
            // borrowed for this call and the row runs later.
            const auto run = actions.exportDrawing;
            rows.push_back({"measure-output-export-" + id, kind->title, kind->subtitle,
                            [run, id] { run(id); }});
        }
    }
    return rows;
}

// The model print and drawing export commands keep a plain pointer to the state, so they must not
// run once it is gone; the others hold a copy of the editor pointer. showExportMenu checks that
// the editor is still mounted before it runs a row.
ExportMenuActions editorExportMenuActions(MeasureEditorState& state) {
    ExportMenuActions actions;
    const MeasureEditorPtr editor = state.editorPtr();
    MeasureEditorState* at = &state;
    actions.saveProject = [editor] { saveMeasureProject(editor, true); };
    actions.sendToPrintDesk = [editor] { sendToPrintDesk(editor); };
    actions.plotDxf = [editor] {
        plotreport::exportPlotCoordinates(editor, plotreport::CoordinateExportKind::dxf);
    };
    actions.coordinateReport = [editor] {
        plotreport::exportPlotCoordinates(editor, plotreport::CoordinateExportKind::coordinates);
    };
    actions.modelPrint = [at] { openCadPrint(*at); };
    for (const DrawingExportKind& kind : availableDrawingExportKinds({})) {
        actions.drawingKinds.push_back(kind.id);
    }
    actions.exportDrawing = [at](const std::string& kind) { exportDrawingAs(*at, kind); };
    return actions;
}

framework::Future<void> showExportMenu(MeasureEditorState& state, ExportMenuActions actions) {
    const std::vector<ExportMenuRow> rows = exportMenuRows(actions);
    auto chosen = std::make_shared<std::optional<std::size_t>>();
    const MeasureEditorPtr editor = state.editorPtr();
    return showToolSheet(
               state, u(kExportSheetTitle),
               [rows](QWidget* context, const std::function<void()>&) {
                   std::vector<QWidget*> elements;
                   auto* hint = new QLabel(QStringLiteral("💡 ") + u(kExportSelectionNote), context);
                   hint->setObjectName(QStringLiteral("measure-output-hint"));
                   hint->setWordWrap(true);
                   hint->setStyleSheet(
                       QStringLiteral("background: #FEF9C3; color: #713F12; border-radius: 8px; "
                                      "padding: 8px;"));
                   elements.push_back(hint);
                   for (std::size_t i = 0; i < rows.size(); ++i) {
                       auto* row =
                           new QPushButton(u(rows[i].title + "\n" + rows[i].subtitle), context);
                       row->setObjectName(u(rows[i].key));
                       row->setStyleSheet(
                           QStringLiteral("QPushButton { text-align: left; padding: 10px 12px; }"));
                       // The index travels as a std::size_t inside the std::any. The
                       // continuation's any_cast must name exactly that type, or no choice is ever
                       // recognised.
                       QObject::connect(row, &QPushButton::clicked, row,
                                        [row, i] { framework::closeModal(row, std::any(i)); });
                       elements.push_back(row);
                   }
                   return elements;
               })
        .then([rows, editor](const std::any& answer) {
            // An answer without a std::size_t, such as an empty one, casts to null and starts
            // nothing. The mounted check covers an editor that was closed while the sheet was
            // open.
            const auto* index = std::any_cast<std::size_t>(&answer);
            if (index == nullptr || *index >= rows.size() || !editor->mounted()) return;
            rows[*index].run();
        });
}

framework::Future<void> showExportMenu(MeasureEditorState& state) {
    return showExportMenu(state, editorExportMenuActions(state));
}

}  // namespace quillmark::primer
