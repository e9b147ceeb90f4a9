#pragma once
// The header and footer blocks of the classic pad frame, rewritten from the page's header and
// footer fields one block at a time after a field changed: title, schedule, memo number and
// date, surveyor profile, signature, footer note and the legend of survey kinds. Each block only
// touches the frame elements that exist; with a design template active each rebuilds the template
// frame instead. None commits.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/print_page/model/pd_document.h"
#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

void refreshTitleBlock(PdDocument& page);
void refreshTapsilBlock(PdDocument& page);
void refreshMemoDateBlock(PdDocument& page);
// Moves the body and the memo row to follow the title and the memo row; stores "flowBodyTop".
void layoutReportStrip(PdDocument& page);
void refreshProfileBlock(PdDocument& page);
void refreshSignatureBlock(PdDocument& page);
void refreshFooterNote(PdDocument& page);
// Clears a footer note that only restates the scale, and removes the scale texts of the footer
// (the header's scale line says it; pages saved earlier may still hold their own): elements in
// the footer zone or below its top whose id or name speaks of the scale, or whose text begins
// with the scale word. The footer note's own element and template parts stay.
void cleanFooterScaleNotes(PdDocument& page);

// The signature choices (value, label) in order.
const std::vector<std::pair<std::string, std::string>>& pdSignatureChoices();
// The scale choices (value, label) in order.
const std::vector<std::pair<std::string, std::string>>& pdScaleChoices();
// The label of a scale choice: its label in the list, else its display text.
std::string scaleChoiceLabel(std::string_view choice, std::string_view custom = {});

// Day, Bengali month name and year in Bengali digits of a "yyyy-mm-dd" text; today for an empty
// or unreadable text.
std::string formatHeaderDate(std::string_view iso);

// ---- legend ----

inline constexpr const char* kLegendDefaultColour = "#475569";

// Fresh copies of the five built-in survey kinds.
PdJson defaultLegendItems();
// The footer's legend list, brought up to the current format first; the stored list itself.
PdJson& legendItems(PdDocument& page);
// The same list for showing it, leaving an older page as it is until its legend is edited.
PdJson legendItemsView(const PdDocument& page);
// The map entries of the list that are enabled and have a non-blank label, in order.
std::vector<PdJson> enabledLegendItems(PdDocument& page);
// Rebuilds the legend lines and labels of the classic footer (or the template frame).
void refreshLegend(PdDocument& page);

}  // namespace quillmark::print_page
