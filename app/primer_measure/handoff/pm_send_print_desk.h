#pragma once
// Sending a measured drawing to Print Desk: the user ticks the plots, circles and lines to print
// (or the selection bar sends the selection as it is), the page body of the saved Print Desk
// page sets the fit, and Print Desk opens with the hand-off document as its argument. Nothing is
// written to disk and the drawing is not changed.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor.h"
#include "primer_measure/handoff/pm_handoff_services.h"
#include "storage/handoffs/print_desk_pick.h"

namespace quillmark::primer {

inline constexpr const char* kNothingToPrintMessage =
    "Print Desk-তে পাঠানোর মতো কোনো প্লট বা লাইন নেই";

// "দাগ " and the dag number, then the name, joined with " · "; else "প্লট " and the count of
// plots and circles up to this item, in Bengali digits.
std::string printPickTitle(const MeasureDocument& document, std::size_t index);

// The picker rows: visible plots of at least 3 points, circles and lines of at least 2 points.
std::vector<PrintDeskPickItem> printDeskPickRows(const MeasureDocument& document,
                                                 const std::set<std::size_t>& selection);

// The filter of a choice among `rows`: empty when every row was chosen (the whole visible
// drawing), else the chosen items with every visible dimension and text.
std::set<std::size_t> printDeskFilter(const MeasureDocument& document,
                                      const std::vector<PrintDeskPickItem>& rows,
                                      const std::set<std::string>& chosen);

// Opens Print Desk with the drawing; `askFirst` shows the picker, else the selection is sent.
framework::Future<void> sendToPrintDesk(
    const std::shared_ptr<MeasureEditor>& editor, bool askFirst = true,
    HandoffCommandServices services = defaultHandoffCommandServices());

// The selection bar's "Print Desk" button: the selection without asking.
framework::Future<void> sendSelectionToPrintDesk(
    const std::shared_ptr<MeasureEditor>& editor,
    HandoffCommandServices services = defaultHandoffCommandServices());

// Whether the selection bar offers the button: a plot or a line is selected.
bool selectionCanGoToPrintDesk(const MeasureEditor& editor);

}  // namespace quillmark::primer
