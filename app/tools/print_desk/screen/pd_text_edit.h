#pragma once
// Editing texts and table cells of the page in place: the small text dialog, the tests that tell
// free body texts apart, the cell of the plot table under a tap, and the setters. A plot table's
// rows are copies of the rows its drawing holds; editing a cell writes the drawing's row as well,
// so that the two stay in step.

#include <QString>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QWidget;

namespace quillmark::printdesk {

// A text the user placed on the body of the page ("bodyAnnotation" true).
bool isBodyAnnotation(const PdElement& element);
// "নির্বাচিত টেক্সট সম্পাদনা" for a body text, "লেখা সম্পাদনা" for any other.
QString textEditTitle(const PdElement& element);

// The modal text dialog over the window of `context`: the title, one field holding the initial
// text (up to six visible lines when `multiLine`, else one line), "বাতিল" and "প্রয়োগ করুন".
// Answers the field's text as it stands (untrimmed, also when empty), or none when cancelled or
// closed by a tap beside it.
framework::Future<std::optional<QString>> showTextEditDialog(QWidget* context, const QString& title,
                                                             const QString& initialText,
                                                             bool multiLine = true);

// Puts the text unchanged under "text" and commits one undo step; nothing when the element is
// gone.
void setElementText(PdController& controller, const std::string& elementId,
                    const std::string& text);

// One cell of a plot table: the row counted from 0 under the header band (-1 is the header band
// itself) and the column key "serial", "dag" or "area".
struct PdTableCell {
    int row = -1;
    std::string column;
    bool operator==(const PdTableCell&) const = default;
};
// The cell under a page point (the table's rotation and scaling undone first); none outside the
// table's bands.
std::optional<PdTableCell> plotTableCellAt(const PdElement& table, PdPoint pagePoint);
// The text a cell holds in the table's rows ("" when there is no such row or key).
std::string tableCellText(const PdElement& table, const PdTableCell& cell);

// Writes the trimmed text into the table's row and, when the row names its drawing and its index
// there, into that drawing's own plot-table row; then commits one undo step. Nothing when the
// table is gone or the row index is outside its rows.
void setTableCell(PdController& controller, const std::string& elementId, int row,
                  const std::string& column, const std::string& text);

// The row was copied from this drawing's plot table.
bool isRowOwnedBy(const PdJson& row, const PdElement& drawing);
// The element is the table element that shows this drawing's plot table.
bool isTableOf(const PdElement& element, const PdElement& drawing);

}  // namespace quillmark::printdesk
