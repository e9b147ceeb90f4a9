#pragma once
// What the editor's hand-off commands reach outside the editor (toasts, the item picker, the
// tool launcher, Print Desk's saved page, the map scale), gathered so that a test can stand in
// for each; the defaults are the app's own.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_editor.h"
#include "storage/handoffs/print_desk_pick.h"

class QWidget;

namespace quillmark::primer {

// The refusal of a command that needs the drawing's scale.
inline constexpr const char* kNoScaleMessage = "আগে Scale Set বা Calibration দিয়ে স্কেল ঠিক করুন";

// What the send commands reach outside the editor; each defaults to the app's own.
struct HandoffCommandServices {
    std::function<void(QWidget*, const std::string&, bool error)> toast;
    std::function<framework::Future<std::optional<std::set<std::string>>>(
        QWidget*, std::vector<PrintDeskPickItem>, PrintDeskPickOptions)>
        pick;
    // Opens the Freeform divider with its argument: one hand-off map, or a list of them.
    std::function<framework::Future<void>(QWidget*, nlohmann::ordered_json)> openFreeform;
    // Opens Print Desk with the hand-off document, sent by "measure-primer".
    std::function<framework::Future<void>(QWidget*, nlohmann::ordered_json)> openPrintDesk;
    // The page body of the saved Print Desk page.
    std::function<framework::Future<std::optional<std::pair<double, double>>>()> printDeskBody;
    // The paper scale of a map layer in inches per mile.
    std::function<std::optional<double>(const MeasureEditor&, const MeasureMapLayer&)>
        inchesPerMile;
    std::function<std::int64_t()> nowMs;
};
HandoffCommandServices defaultHandoffCommandServices();

// The selected item indexes below the item count.
std::set<std::size_t> validSelection(const MeasureEditor& editor);

// An item's text under `key` of its data without surrounding blanks; empty when absent or not
// text.
std::string handoffDataText(const MeasureItem& item, const char* key);

}  // namespace quillmark::primer
