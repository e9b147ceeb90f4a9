/*
 * Edits words that stand on the page: a modal dialog hands back a text, and setters put it into an
 * element or into one cell of a plot table. For a cell, plotTableCellAt turns a page point into a
 * row and column key, tableCellText reads the present text and setTableCell stores the new one.
 * The setters find their element by id on each call, so an answer that arrives after the element
 * is gone changes nothing. Rows are numbered from below the header band, so the header's -1
 * neither reads nor writes a cell.
 */
#include "tools/print_desk/screen/pd_text_edit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "export/print_page/render/pd_plot_table.h"
#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/common/text_forms.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_element_geometry.h"
#include "tools/print_desk/screen/pd_form_fields.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

bool isBodyAnnotation(const PdElement& element) {
    return element.flag("bodyAnnotation");
}

QString textEditTitle(const PdElement& element) {
    return isBodyAnnotation(element) ? QStringLiteral("নির্বাচিত টেক্সট সম্পাদনা")
                                     : QStringLiteral("লেখা সম্পাদনা");
}

framework::Future<std::optional<QString>> showTextEditDialog(QWidget* context, const QString& title,
                                                             const QString& initialText,
                                                             bool multiLine) {
    framework::DialogOptions options;
    options.key = QStringLiteral("pd-text-edit-dialog");
    options.maxWidth = 520;
    // The Print Desk dialog frame: white, with corners of 20 that the content keeps to.
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    options.clipToShape = true;
    // A tap beside the dialog closes it without a change.
    options.barrierDismissible = true;
    // The builder holds copies of its inputs, so it does not matter whether the caller's strings
    // still exist when it runs.
    return framework::showAppDialogFor<QString>(
        context,
        [title, initialText, multiLine](QWidget* parent) -> QWidget* {
            auto* box = new QWidget(parent);
            framework::setKey(box, QStringLiteral("pd-text-edit"));
            auto* column = new QVBoxLayout(box);
            column->setContentsMargins(20, 18, 20, 16);
            column->setSpacing(12);
            auto* heading = new QLabel(title, box);
            heading->setFont(printDeskFont(16, true));
            framework::setKey(heading, QStringLiteral("pd-text-edit-title"));
            column->addWidget(heading);

            PdTextFieldOptions field;
            field.maxLines = multiLine ? 6 : 1;
            field.key = QStringLiteral("pd-text-edit-field");
            field.inputKind = multiLine ? PdInputKind::multiline : PdInputKind::text;
            // The dialog reads the field when it is applied; the field needs no listener.
            auto* edit = new PdTextField(initialText, {}, field, box);
            edit->editor()->setFont(printDeskFont(15));
            column->addWidget(edit);

            auto* rule = new QFrame(box);
            rule->setFrameShape(QFrame::HLine);
            rule->setStyleSheet(QStringLiteral("color:#E2E8F0;"));
            column->addWidget(rule);
            auto* buttons = new QHBoxLayout();
            buttons->setSpacing(8);
            PdActionButtonSpec cancel;
            cancel.label = QStringLiteral("বাতিল");
            cancel.key = QStringLiteral("pd-text-edit-cancel");
            // Closing without a value is what makes the answer an empty optional.
            cancel.action = [box] { framework::closeModal(box); };
            PdActionButtonSpec apply;
            apply.label = QStringLiteral("প্রয়োগ করুন");
            apply.primary = true;
            apply.key = QStringLiteral("pd-text-edit-apply");
            // The value must be a QString inside the std::any, the type showAppDialogFor is asked
            // for. An empty field still answers with an empty string, which differs from no
            // answer.
            apply.action = [box, edit] { framework::closeModal(box, std::any(edit->text())); };
            buttons->addWidget(new PdActionButton(cancel, box), 1);
            buttons->addWidget(new PdActionButton(apply, box), 1);
            column->addLayout(buttons);
            // The box is not on screen yet while it is being built, so focus waits for the next
            // turn of the event loop. With `edit` as context, Qt drops the call if the field is
            // destroyed first.
            QTimer::singleShot(0, edit, [edit] { edit->editor()->setFocus(); });
            return box;
        },
        options);
}

void setElementText(PdController& controller, const std::string& elementId,
                    const std::string& text) {
    PdElement* element = controller.document.elementById(elementId);
    if (!element) return;
    element->set("text", text);
    controller.commit();
}

std::optional<PdTableCell> plotTableCellAt(const PdElement& table, PdPoint pagePoint) {
    // From here on the point is in the table's own unrotated frame, so it can be compared directly
    // with x, y and w.
    const PdPoint q = canvasToElementPoint(table, pagePoint);
    const std::vector<double> heights = plotTableRowHeights(table);
    const double x = looseDoubleOr(table.at("x"), 0);
    const double w = looseDoubleOr(table.at("w"), 0);
    double top = looseDoubleOr(table.at("y"), 0);
    for (std::size_t j = 0; j < heights.size(); ++j) {
        // The lower edge is excluded, so a point on the line between two bands belongs to the
        // lower one and never to both.
        if (top <= q.y && q.y < top + heights[j]) {
            // The floor of 1 prevents a division by zero for a table without width.
            const double f = (q.x - x) / std::max(w, 1.0);
            // With x 100 and w 200, "serial" ends at 136 and "dag" at 200. Only the height decides
            // whether a cell is hit: a point left of the table yields "serial", one to the right
            // "area".
            const char* column = f < 0.18 ? "serial" : (f < 0.5 ? "dag" : "area");
            // Band 0 is the header. With y 50 and heights 20, 18, 18, a point at 75 lies in band 1
            // and gives row 0.
            return PdTableCell{static_cast<int>(j) - 1, column};
        }
        top += heights[j];
    }
    return std::nullopt;
}

std::string tableCellText(const PdElement& table, const PdTableCell& cell) {
    const PdJson& rows = jsonListOrEmpty(table.at("rows"));
    // The sign is tested first, because a negative row cast to std::size_t would become a huge
    // index.
    if (cell.row < 0 || static_cast<std::size_t>(cell.row) >= rows.size()) return {};
    return jsonText(jsonMapOrEmpty(rows[static_cast<std::size_t>(cell.row)]), cell.column);
}

void setTableCell(PdController& controller, const std::string& elementId, int row,
                  const std::string& column, const std::string& text) {
    PdElement* table = controller.document.elementById(elementId);
    if (!table) return;
    // Indexing creates the key when it is missing, so the early return below has to take the null
    // entry out again.
    PdJson& rows = table->map["rows"];
    if (!rows.is_array()) {
        // A table without a list of rows has no row to edit: leave its value as it was.
        if (rows.is_null()) table->map.erase("rows");
        return;
    }
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    PdJson& slot = rows[static_cast<std::size_t>(row)];
    // A row that is not an object is replaced by an empty one, since a column can only be stored
    // in an object.
    if (!slot.is_object()) slot = PdJson::object();
    const std::string trimmed = trimmedText(text);
    putKey(slot, column, trimmed);

    const std::string ownerId = jsonText(slot, "_libraryOwnerId");
    const std::optional<double> index = looseDouble(jsonAt(slot, "_libraryRowIndex"));
    if (!ownerId.empty() && index) {
        PdElement* owner = controller.document.elementById(ownerId);
        // The index is range-checked as a double before it is cast, which rejects negative, huge
        // and NaN values. A fraction is cut off: 2.7 means row 2.
        const double n = std::trunc(*index);
        if (owner) {
            PdJson& plotTable = owner->map["plotTable"];
            if (plotTable.is_object() && plotTable.contains("rows") &&
                plotTable["rows"].is_array() && n >= 0 &&
                n < static_cast<double>(plotTable["rows"].size())) {
                PdJson& ownerRow = plotTable["rows"][static_cast<std::size_t>(n)];
                // The drawing's row is written only if it is already an object; unlike the table's
                // own row, it is not replaced.
                if (ownerRow.is_object()) putKey(ownerRow, column, trimmed);
            } else if (plotTable.is_null()) {
                // Undoes the null entry that the indexing above made for an owner without a plot
                // table.
                owner->map.erase("plotTable");
            }
        }
    }
    // One commit after both writes, so a single undo takes back the table's cell and the drawing's
    // cell together.
    controller.commit();
}

bool isRowOwnedBy(const PdJson& row, const PdElement& drawing) {
    // A row without an owner yields an empty text, which would equal an empty drawing id; the
    // second test rules that match out.
    return jsonText(jsonAt(row, "_libraryOwnerId")) == drawing.id() && !drawing.id().empty();
}

bool isTableOf(const PdElement& element, const PdElement& drawing) {
    const std::string tableId = drawing.text("tableElementId");
    return !tableId.empty() && element.id() == tableId && element.type() == "table";
}

}  // namespace quillmark::printdesk
