/*
 * Builds the export menu and runs what the user picks from it. editorExportMenuActions binds the
 * editor's export functions to a set of actions, exportMenuRows turns the ones that are set into
 * rows, and showExportMenu displays them in a tool sheet. A tapped row closes the sheet with its
 * index, and the continuation uses that index to run the row's action. Saving a source map can
 * open a second sheet of the same kind to choose among several maps.
 */
#include "primer_measure/layouts/export_menu.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>
#include <cmath>
#include <exception>
#include <memory>
#include <type_traits>

#include "framework/modal_route.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/export/drawing_export.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/handoff/pm_send_print_desk.h"
#include "primer_measure/layouts/model_print_area.h"
#include "primer_measure/partition/editor_sheets.h"
#include "primer_measure/report/plot_export_sheet.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

QString u(const std::string& text) {
    return QString::fromStdString(text);
}

// Sizes beyond what a long long holds (or not numbers at all) read as 0 rather than overflowing.
long long wholePixels(double value) {
    // The range test has to come before the cast, which is undefined for values that do not fit.
    // Fractions are cut off, so 640.9 reads as 640.
    if (!std::isfinite(value) || std::abs(value) >= 9.0e15) return 0;
    return static_cast<long long>(std::trunc(value));
}

// The ink of the rows' icons, and the accent of the export kinds and Print Desk.
const QColor kRowIconInk{0x47, 0x55, 0x69};
const QColor kRowIconAccent{0x4F, 0x46, 0xE5};
constexpr int kRowIconSize = 22;

// One tappable list row: the icon (when named), then the title over the subtitle; a tap closes
// the sheet with `answer`.
QPushButton* listRow(QWidget* context, const std::string& key, const std::string& title,
                     const std::string& subtitle, std::any answer, const std::string& icon = {},
                     bool accent = false) {
    // Parented to the sheet's widget, so Qt deletes the row, and the labels inside it, together
    // with the sheet.
    auto* row = new QPushButton(context);
    if (!icon.empty()) {
        row->setIcon(
            namedFontIcon(icon.c_str(), accent ? kRowIconAccent : kRowIconInk, kRowIconSize));
        row->setIconSize(QSize(kRowIconSize, kRowIconSize));
    }
    row->setObjectName(u(key));
    row->setAccessibleName(u(title));
    row->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 10px 12px; }"));
    // The button paints its icon at the start; the title and the smaller, quieter subtitle are
    // labels of their own beside it, so that each keeps its look.
    auto* texts = new QVBoxLayout(row);
    // Leaves room for the icon that the button paints itself: 12 + 22 + 10 = 44 pixels with an
    // icon, 12 without one.
    texts->setContentsMargins(icon.empty() ? 12 : 12 + kRowIconSize + 10, 10, 12, 10);
    texts->setSpacing(2);
    const auto text = [row](const std::string& words, const char* name, const QString& look) {
        auto* label = new QLabel(u(words), row);
        label->setObjectName(u(name));
        label->setWordWrap(true);
        // Mouse events over the words go to the button beneath, so a tap on the text counts as a
        // tap on the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setStyleSheet(look);
        return label;
    };
    texts->addWidget(text(title, "measure-output-row-title",
                          QStringLiteral("color: #0F172A; font-size: 14px; font-weight: 600; "
                                         "background: transparent;")));
    if (!subtitle.empty()) {
        texts->addWidget(text(subtitle, "measure-output-row-subtitle",
                              QStringLiteral("color: #64748B; font-size: 12px; font-weight: 400; "
                                             "background: transparent;")));
    }
    // The answer is captured by value because the tap comes long after this function has returned.
    // With the row as context object too, the connection ends when the row is deleted.
    QObject::connect(row, &QPushButton::clicked, row,
                     [row, answer] { framework::closeModal(row, answer); });
    return row;
}

}  // namespace

// Each side is cut to whole pixels before the digits are formatted: 1024.7 by 768 is written from
// 1024 and 768.
std::string sourceMapSizeText(double width, double height) {
    return formatBengaliDigits(std::to_string(wholePixels(width)) + " × " +
                               std::to_string(wholePixels(height)) + " px");
}

std::vector<ExportMenuRow> exportMenuRows(const ExportMenuActions& actions) {
    std::vector<ExportMenuRow> rows;
    // An action that is not set yields no row, so leaving a function empty is the way to hide an
    // entry. The order of the calls below is the order in the menu.
    const auto add = [&rows](const char* key, const char* title, const char* subtitle,
                             const std::function<void()>& run, const char* icon,
                             bool accent = false) {
        if (run) rows.push_back({key, title, subtitle, run, icon, accent});
    };
    add("measure-output-project", kMenuProjectTitle, kMenuProjectSubtitle, actions.saveProject,
        "save");
    add("measure-output-desk", kMenuDeskTitle, kMenuDeskSubtitle, actions.sendToPrintDesk,
        "dashboard", true);
    add("measure-output-plot-dxf", kMenuPlotDxfTitle, kMenuPlotDxfSubtitle, actions.plotDxf,
        "polyline");
    add("measure-output-coordinates", kMenuCoordinatesTitle, kMenuCoordinatesSubtitle,
        actions.coordinateReport, "table_chart");
    add("measure-output-model", kMenuModelTitle, kMenuModelSubtitle, actions.modelPrint, "print");
    add("measure-output-source-map", kMenuSourceMapTitle, kMenuSourceMapSubtitle,
        actions.saveSourceMap, "image");
    if (actions.exportDrawing) {
        for (const std::string& id : actions.drawingKinds) {
            const std::optional<DrawingExportKind> kind = drawingExportKind(id);
            // An id that drawingExportKind does not know is skipped rather than shown as a row
            // without a title.
            if (!kind) continue;
            // Copied so that the row can still run after `actions` is gone; the id is captured
            // with it, since all these rows share one function.
            const auto run = actions.exportDrawing;
            rows.push_back({"measure-output-export-" + id, kind->title, kind->subtitle,
                            [run, id] { run(id); }, "download", true});
        }
    }
    return rows;
}

ExportMenuActions editorExportMenuActions(MeasureEditorState& state,
                                          const ExportMenuServices& services) {
    ExportMenuActions actions;
    const MeasureEditorPtr editor = state.editorPtr();
    // Actions that capture this raw pointer do not keep the state alive, unlike those that capture
    // the shared editor. They may run only while the state exists, which is why showExportMenu
    // checks that the editor is mounted before it runs a row.
    MeasureEditorState* at = &state;
    // The menu's actions return nothing, so the future goes to letRun here instead of back to the
    // menu's caller.
    actions.saveProject = [editor] { letRun(saveMeasureProject(editor, true)); };
    const HandoffCommandServices handoff =
        services.handoff.value_or(defaultHandoffCommandServices());
    // Passing true makes the picker appear first, so the user ticks what to print instead of
    // sending the selection as it is.
    actions.sendToPrintDesk = [editor, handoff] { letRun(sendToPrintDesk(editor, true, handoff)); };
    actions.plotDxf = [editor] {
        letRun(plotreport::exportPlotCoordinates(editor, plotreport::CoordinateExportKind::dxf));
    };
    actions.coordinateReport = [editor] {
        letRun(plotreport::exportPlotCoordinates(editor,
                                                 plotreport::CoordinateExportKind::coordinates));
    };
    const DrawingRenderServices render = services.render;
    actions.modelPrint = [at, render] { letRun(openCadPrint(*at, std::nullopt, false, render)); };
    // The row needs three things: a way to list the maps, a way to save one, and at least one map
    // in the list. The list is read once, while the actions are built, and the captured copy is
    // what the user later chooses from.
    if (services.sourceMaps && services.saveSourceMapTiff) {
        const std::vector<SourceMapChoice> choices = services.sourceMaps(state);
        const auto save = services.saveSourceMapTiff;
        if (!choices.empty()) {
            actions.saveSourceMap = [at, choices, save] {
                letRun(saveSourceMapOf(*at, choices, save));
            };
        }
    }
    // The writers passed in decide which kinds are offered. exportDrawing below is set in every
    // case, so with no kind available it is the empty id list that keeps export rows out of the
    // menu.
    for (const DrawingExportKind& kind : availableDrawingExportKinds(services.writers)) {
        actions.drawingKinds.push_back(kind.id);
    }
    const DrawingExportWriters writers = services.writers;
    actions.exportDrawing = [at, writers, render](const std::string& kind) {
        letRun(exportDrawingAs(*at, kind, writers, render));
    };
    return actions;
}

// Completes with the layer index of the tapped row, or with nothing when the sheet closes without
// such an answer.
framework::Future<std::optional<std::size_t>> chooseSourceMapLayer(
    MeasureEditorState& state, const std::vector<SourceMapChoice>& choices) {
    return showToolSheet(state, u(kMenuSourceMapTitle),
                         [choices](QWidget* context, const std::function<void()>&) {
                             std::vector<QWidget*> rows;
                             for (const SourceMapChoice& choice : choices) {
                                 rows.push_back(listRow(
                                     context, "measure-source-map-" + std::to_string(choice.layer),
                                     choice.name, sourceMapSizeText(choice.width, choice.height),
                                     std::any(choice.layer)));
                             }
                             return rows;
                         })
        .then([](const std::any& answer) -> std::optional<std::size_t> {
            // any_cast matches the exact type, so the rows must wrap a std::size_t; an index
            // stored as int would read as no choice.
            if (const auto* layer = std::any_cast<std::size_t>(&answer)) return *layer;
            return std::nullopt;
        });
}

framework::Future<void> saveSourceMapOf(
    MeasureEditorState& state, const std::vector<SourceMapChoice>& choices,
    const std::function<framework::Future<void>(MeasureEditorState&, std::size_t)>& save) {
    // No maps, or no save function, ends quietly with a finished future. A single map is saved at
    // once, as there is nothing to choose.
    if (choices.empty() || !save) return framework::readyFuture();
    if (choices.size() == 1) return save(state, choices.front().layer);
    const MeasureEditorPtr editor = state.editorPtr();
    MeasureEditorState* at = &state;
    return chooseSourceMapLayer(state, choices)
        .then(
            [editor, at, save](const std::optional<std::size_t>& layer) -> framework::Future<void> {
                // The sheet may have been dismissed, or the editor closed while it was open. The
                // shared editor pointer keeps mounted() callable, and `at` is only reached once
                // that test has passed.
                if (!layer || !editor->mounted() || at->disposed()) return framework::readyFuture();
                return save(*at, *layer);
            });
}

framework::Future<void> showExportMenu(MeasureEditorState& state, ExportMenuActions actions) {
    // Built once and copied into both callbacks below, so the index a tap returns refers to the
    // same list that was displayed.
    const std::vector<ExportMenuRow> rows = exportMenuRows(actions);
    auto chosen = std::make_shared<std::optional<std::size_t>>();
    const MeasureEditorPtr editor = state.editorPtr();
    return showToolSheet(
               state, u(kExportSheetTitle),
               [rows](QWidget* context, const std::function<void()>&) {
                   std::vector<QWidget*> elements;
                   // The hint card: a light bulb beside the note on what is exported.
                   auto* hint = new QFrame(context);
                   hint->setObjectName(QStringLiteral("measure-output-hint"));
                   // The selector names the object because QLabel is itself a QFrame: a plain
                   // QFrame rule would also paint the card's background and corners on the bulb
                   // and the note.
                   hint->setStyleSheet(QStringLiteral(
                       "QFrame#measure-output-hint { background: #FEF9C3; border-radius: 8px; }"));
                   auto* line = new QHBoxLayout(hint);
                   line->setContentsMargins(10, 8, 10, 8);
                   line->setSpacing(8);
                   auto* bulb = new QLabel(hint);
                   bulb->setObjectName(QStringLiteral("measure-output-hint-icon"));
                   // Rendered for the screen's pixel ratio, so the icon stays sharp on
                   // high-density displays.
                   bulb->setPixmap(namedFontIcon("lightbulb", QColor(0xA1, 0x62, 0x07), 20)
                                       .pixmap(QSize(20, 20), hint->devicePixelRatioF()));
                   bulb->setAlignment(Qt::AlignTop);
                   line->addWidget(bulb, 0, Qt::AlignTop);
                   auto* note = new QLabel(u(kExportSelectionNote), hint);
                   note->setObjectName(QStringLiteral("measure-output-hint-text"));
                   note->setWordWrap(true);
                   note->setStyleSheet(QStringLiteral("color: #713F12;"));
                   // Stretch 1 against the bulb's 0 gives the note all the remaining width, in
                   // which it can wrap.
                   line->addWidget(note, 1);
                   elements.push_back(hint);
                   for (std::size_t i = 0; i < rows.size(); ++i) {
                       // The answer is the row's position as a std::size_t, the type the
                       // continuation casts to.
                       elements.push_back(listRow(context, rows[i].key, rows[i].title,
                                                  rows[i].subtitle, std::any(i), rows[i].icon,
                                                  rows[i].accent));
                   }
                   return elements;
               })
        .then([rows, editor](const std::any& answer) {
            const auto* index = std::any_cast<std::size_t>(&answer);
            // A dismissed sheet gives no index, and the editor may have been closed in the
            // meantime; in both cases nothing runs.
            if (index == nullptr || *index >= rows.size() || !editor->mounted()) return;
            // Run from the continuation and not from the tap itself, so the menu has already given
            // its answer when an action opens a sheet of its own, as the source map choice does.
            rows[*index].run();
        });
}

framework::Future<void> showExportMenu(MeasureEditorState& state,
                                       const ExportMenuServices& services) {
    // The actions are bound afresh on each opening, so the source maps and drawing kinds offered
    // are those found at that moment.
    return showExportMenu(state, editorExportMenuActions(state, services));
}

}  // namespace quillmark::primer
