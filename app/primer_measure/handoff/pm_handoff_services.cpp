/*
 * Supplies the working callbacks behind the hand-off commands, and two readers that clean what
 * those commands take from the editor. The callbacks that open a tool or read the saved page
 * return futures, so their results arrive through continuations. The two readers copy what they
 * return and leave the editor and the item as they were.
 */
#include "primer_measure/handoff/pm_handoff_services.h"

#include <QString>
#include <any>

#include "export/print_page/model/pd_files.h"
#include "export/print_page/model/pd_template_apply.h"
#include "framework/message_host.h"
#include "primer_measure/handoff/pm_print_handoff.h"
#include "shell/common/text_forms.h"
#include "shell/launcher/tool_launcher.h"
#include "storage/files/storage_folders.h"
#include "storage/handoffs/external_file_router.h"
#include "storage/handoffs/freeform_print_desk.h"
#include "storage/handoffs/handoff_arguments.h"

namespace quillmark::primer {

HandoffCommandServices defaultHandoffCommandServices() {
    HandoffCommandServices s;
    s.toast = [](QWidget* context, const std::string& text, bool error) {
        framework::showToast(context, QString::fromStdString(text), error);
    };
    s.pick = [](QWidget* context, std::vector<PrintDeskPickItem> items,
                PrintDeskPickOptions options) {
        return choosePrintDeskItems(context, std::move(items), std::move(options));
    };
    s.openFreeform = [](QWidget* context, nlohmann::ordered_json argument) {
        // The launcher carries the payload as std::any, so the type stored here is part of the
        // contract: an any_cast to another type would not find it. The continuation drops the
        // tool's result to leave a future without a value.
        FreeformArguments arguments;
        arguments.plotHandoff = std::move(argument);
        const std::string slug = "freeform-divider";
        return openToolWithPayload(context, slug,
                                   handoffScreenBuilder(slug, std::any(std::move(arguments))))
            .then([](const std::any&) {});
    };
    s.openPrintDesk = [](QWidget* context, nlohmann::ordered_json handoff) {
        return quillmark::openPrintDesk(context, std::move(handoff), "measure-primer")
            .then([](const std::any&) {});
    };
    // The body stays empty both when no size is found and when reading it throws, so callers
    // handle one case.
    s.printDeskBody = [] {
        return storage::appDataFolder().then([](const std::string& folder) {
            std::optional<std::pair<double, double>> body;
            try {
                if (const auto size = print_page::printDeskPageBodySize(
                        print_page::printDeskFolder(folder))) {
                    body = std::pair{size->width, size->height};
                }
            } catch (...) {
                // The fit falls back to the default body.
            }
            return body;
        });
    };
    // The map layers' paper scale is not known here until the editor supplies it.
    s.inchesPerMile = [](const MeasureEditor&, const MeasureMapLayer&) -> std::optional<double> {
        return std::nullopt;
    };
    s.nowMs = [] { return handoffNowMs(); };
    return s;
}

// Indexes at or past the item count are dropped, so the result can index the items directly: with
// 3 items, {1, 5} becomes {1}.
std::set<std::size_t> validSelection(const MeasureEditor& editor) {
    std::set<std::size_t> out;
    for (std::size_t i : editor.selection) {
        if (i < editor.document.items.size()) out.insert(i);
    }
    return out;
}

// A number under the key counts as absent and is not converted to text.
std::string handoffDataText(const MeasureItem& item, const char* key) {
    const auto found = item.data.find(key);
    if (found == item.data.end() || !found->is_string()) return {};
    return trimmedBlanks(found->get<std::string>());
}

}  // namespace quillmark::primer
