/*
 * Turns the open drawing into a hand-off document and opens Print Desk with it. When the user is
 * asked first, the visible items become picker rows, the ticked row ids become a filter of item
 * indexes, and that filter goes to the send step; otherwise the current selection is the filter.
 * The send step looks up the map scale and the page body, builds the document and opens Print
 * Desk. The editor can close during any wait, so each continuation holds it weakly and checks it
 * again before use.
 */
#include "primer_measure/handoff/pm_send_print_desk.h"

#include <QString>
#include <cmath>

#include "primer_measure/document/measure_item_queries.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_side_geometry.h"
#include "primer_measure/handoff/pm_print_handoff.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::primer {
namespace {

using Json = nlohmann::ordered_json;

// Dimensions and texts are refused here, so they never become picker rows; printDeskFilter adds
// them by itself.
bool pickable(const MeasureItem& item) {
    if (!isVisible(item)) return false;
    if (item.kind == "plot") return item.points.size() >= 3;
    if (item.kind == "circle") return true;
    return item.kind == "line" && item.points.size() >= 2;
}

}  // namespace

std::string printPickTitle(const MeasureDocument& document, std::size_t index) {
    std::string parts;
    if (index < document.items.size()) {
        const MeasureItem& item = document.items[index];
        const std::string dagNo = handoffDataText(item, "dagNo");
        const std::string name = handoffDataText(item, "name");
        if (!dagNo.empty()) parts = "দাগ " + dagNo;
        if (!name.empty()) parts += (parts.empty() ? "" : " · ") + name;
    }
    if (!parts.empty()) return parts;
    std::int64_t count = 0;
    // Hidden plots and circles count too, so hiding one does not renumber the others. For the
    // kinds plot, line, circle, index 2 gives 2, because the line is skipped. The second bound
    // stops the loop at the end of the list when the index lies past it.
    for (std::size_t i = 0; i <= index && i < document.items.size(); ++i) {
        const std::string& kind = document.items[i].kind;
        count += kind == "plot" || kind == "circle" ? 1 : 0;
    }
    return "প্লট " + bengaliIntegerText(count);
}

std::vector<PrintDeskPickItem> printDeskPickRows(const MeasureDocument& document,
                                                 const std::set<std::size_t>& selection) {
    std::vector<PrintDeskPickItem> rows;
    std::int64_t lines = 0;
    const Json& settings = document.drawingStyle;
    const double fpp = document.feetPerPixel;
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if (item.kind == "line") ++lines;
        if (!pickable(item)) continue;
        PrintDeskPickItem row;
        // The id is the item's index as decimal text. printDeskFilter turns it back into an index,
        // so it means something only while the order of the document's items stays the same.
        row.id = std::to_string(i);
        if (item.kind == "line") {
            row.label = QString::fromStdString("লাইন " + bengaliIntegerText(lines));
            row.detail =
                QString::fromStdString(formatSideLengthLabel(settings, perimeterFt(item, fpp)));
            row.isLine = true;
        } else {
            row.label = QString::fromStdString(printPickTitle(document, i));
            row.detail =
                QString::fromStdString(formatAreaLabel(settings, handoffAreaSqft(item, fpp)));
            row.isCircle = item.kind == "circle";
        }
        // With nothing selected every row starts ticked; otherwise just the selected items do.
        row.preselected = selection.empty() || selection.contains(i);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::set<std::size_t> printDeskFilter(const MeasureDocument& document,
                                      const std::vector<PrintDeskPickItem>& rows,
                                      const std::set<std::string>& chosen) {
    std::set<std::size_t> filter;
    // Counts matched rows rather than the size of `chosen`, so an id that belongs to no row cannot
    // make a partial choice look complete.
    std::size_t taken = 0;
    for (const PrintDeskPickItem& row : rows) {
        if (!chosen.contains(row.id)) continue;
        ++taken;
        filter.insert(static_cast<std::size_t>(std::stoull(row.id)));
    }
    // Must come before the dimensions and texts are added, since an empty set stands for the whole
    // visible drawing. With 3 rows, 3 ticks return the empty set, while 2 ticks return those two
    // indexes plus the visible dimensions and texts.
    if (taken == rows.size()) return {};
    for (std::size_t i = 0; i < document.items.size(); ++i) {
        const MeasureItem& item = document.items[i];
        if ((item.kind == "dimension" || item.kind == "text") && isVisible(item)) filter.insert(i);
    }
    return filter;
}

framework::Future<void> sendToPrintDesk(const std::shared_ptr<MeasureEditor>& editor, bool askFirst,
                                        HandoffCommandServices services) {
    QWidget* context = editor->view();
    // Written as a negated comparison so that NaN is refused along with zero and negative scales.
    if (!(editor->document.feetPerPixel > 0)) {
        services.toast(context, kNoScaleMessage, true);
        return framework::readyFuture();
    }
    const std::set<std::size_t> selection = validSelection(*editor);
    // The continuations run after this call has returned, so they share one copy of the services.
    // The toast above has to use `services` before this move empties it.
    auto shared = std::make_shared<HandoffCommandServices>(std::move(services));
    std::weak_ptr<MeasureEditor> weak = editor;

    auto send = [weak, shared](std::set<std::size_t> filter) -> framework::Future<void> {
        const auto editor = weak.lock();
        if (!editor || !editor->mounted()) return framework::readyFuture();
        const MeasureMapLayer* layer = nullptr;
        // The first visible layer in list order supplies the map scale; later visible layers are
        // not looked at.
        for (const MeasureMapLayer& candidate : editor->mapLayers) {
            if (candidate.visible) {
                layer = &candidate;
                break;
            }
        }
        // Stays 0 when no layer is visible or the layer yields no positive, finite scale.
        double inPerMile = 0;
        if (layer != nullptr) {
            const auto value = shared->inchesPerMile(*editor, *layer);
            if (value && *value > 0 && std::isfinite(*value)) inPerMile = *value;
        }
        // The body lookup never fails the command: without it the fit takes the default body.
        using Body = std::optional<std::pair<double, double>>;
        auto body =
            shared->printDeskBody().catchError([](const std::exception_ptr&) { return Body(); });
        return body.then(
            [weak, shared, filter = std::move(filter), inPerMile](
                const std::optional<std::pair<double, double>>& size) -> framework::Future<void> {
                // The body lookup may finish after the editor was closed, so the check made before
                // it is repeated here.
                const auto editor = weak.lock();
                if (!editor || !editor->mounted()) return framework::readyFuture();
                std::optional<PageBodySize> body;
                if (size) body = PageBodySize{size->first, size->second};
                auto document = buildPrimerPrintDeskHandoff(editor->document, body, filter,
                                                            inPerMile, shared->nowMs());
                if (!document) {
                    shared->toast(editor->view(), kNothingToPrintMessage, true);
                    return framework::readyFuture();
                }
                return shared->openPrintDesk(editor->view(), std::move(*document));
            });
    };

    // The selection is used as the filter directly, so an empty selection means the same as
    // ticking every row.
    if (!askFirst) return send(selection);
    std::vector<PrintDeskPickItem> rows = printDeskPickRows(editor->document, selection);
    // The rows are captured along with the callback, so the choice is measured against the same
    // list the user saw.
    return shared->pick(context, rows, PrintDeskPickOptions())
        .then([weak, rows, send](
                  const std::optional<std::set<std::string>>& chosen) -> framework::Future<void> {
            const auto editor = weak.lock();
            if (!chosen || !editor || !editor->mounted()) return framework::readyFuture();
            return send(printDeskFilter(editor->document, rows, *chosen));
        });
}

framework::Future<void> sendSelectionToPrintDesk(const std::shared_ptr<MeasureEditor>& editor,
                                                 HandoffCommandServices services) {
    return sendToPrintDesk(editor, false, std::move(services));
}

bool selectionCanGoToPrintDesk(const MeasureEditor& editor) {
    // The indexes go straight into `items`, which relies on validSelection returning only
    // positions inside the list.
    for (std::size_t i : validSelection(editor)) {
        const std::string& kind = editor.document.items[i].kind;
        if (kind == "plot" || kind == "line") return true;
    }
    return false;
}

}  // namespace quillmark::primer
