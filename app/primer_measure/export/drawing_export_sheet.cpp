/*
 * Shows the drawing outputs as a column of buttons and runs the command of the one clicked. A
 * button does no work itself: it closes the sheet with its identifier as the answer, and the
 * continuation of showToolSheet reads that identifier and calls printModel or exportDrawingAs. The
 * identifier thus serves both as part of the button's object name and as the command.
 */
#include "primer_measure/export/drawing_export_sheet.h"

#include <QLabel>
#include <QPushButton>
#include <any>
#include <string>
#include <vector>

#include "framework/modal_route.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/export/export_texts.h"
#include "primer_measure/export/model_print.h"
#include "primer_measure/partition/editor_sheets.h"

namespace quillmark::primer {

namespace {

// Shares one set of identifiers with the export kinds, so no kind may be called "model"; its row
// would print the model instead.
constexpr const char* kModelChoice = "model";

QPushButton* choiceRow(QWidget* context, const std::string& id, const std::string& title,
                       const std::string& subtitle) {
    auto* row = new QPushButton(QString::fromStdString(title + "\n" + subtitle), context);
    row->setObjectName(QString::fromStdString("measure-export-" + id));
    row->setStyleSheet(QStringLiteral(
        "QPushButton { text-align: left; padding: 8px 12px; border: 1px solid #E2E8F0; "
        "border-radius: 10px; background: white; color: #0F172A; }"
        "QPushButton:hover { background: #EEF2FF; }"));
    // The answer must hold a std::string, because the sheet's continuation casts to exactly that
    // type; a plain character pointer would count as no choice. With the row as context object,
    // the connection ends when the button is destroyed.
    QObject::connect(row, &QPushButton::clicked, row,
                     [row, id] { framework::closeModal(row, std::any(id)); });
    return row;
}

}  // namespace

framework::Future<void> showDrawingExportSheet(MeasureEditorState& state,
                                               const DrawingExportWriters& writers,
                                               const DrawingRenderServices& services,
                                               const ModelPdfDelivery& delivery) {
    const std::vector<DrawingExportKind> kinds = availableDrawingExportKinds(writers);
    // The kinds are captured by value, so the builder does not depend on this function's locals.
    auto builder = [kinds](QWidget* context, const std::function<void()>&) {
        std::vector<QWidget*> elements;
        elements.push_back(choiceRow(context, kModelChoice, kModelEntryTitle, kModelEntrySubtitle));
        for (const DrawingExportKind& kind : kinds) {
            elements.push_back(choiceRow(context, kind.id, kind.title, kind.subtitle));
        }
        auto* note = new QLabel(QString::fromUtf8(kExportSelectionNote), context);
        note->setObjectName(QStringLiteral("measure-export-note"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
        elements.push_back(note);
        return elements;
    };
    // Only the address of the state is kept. The continuation therefore asks the separately held
    // editor whether it is still mounted before it uses that address.
    MeasureEditorState* at = &state;
    const MeasureEditorPtr editor = state.editorPtr();
    return showToolSheet(state, QString::fromUtf8(kExportSheetTitle), std::move(builder))
        .then([at, editor, writers, services, delivery](const std::any& answer) {
            // The pointer form of the cast gives null instead of throwing, so a sheet closed
            // without a choice ends here quietly.
            const std::string* choice = std::any_cast<std::string>(&answer);
            if (!choice || !editor->mounted()) return framework::readyFuture();
            if (*choice == kModelChoice) {
                return printModel(*at, std::nullopt, false, services, delivery);
            }
            return exportDrawingAs(*at, *choice, writers, services);
        });
}

}  // namespace quillmark::primer
