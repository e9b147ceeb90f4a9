// The symbol legend card of Map Splice: the card menu, the line editor and its answer, and the
// legend panel's size steps and confirmation.
#include "tools/map_splice/map_splice_legend.h"

#include "tools/map_splice/map_splice_screen.h"
#include "tools/sheet_common/sheet_legend_card.h"
#include "tools/sheet_common/sheet_settings_dialog.h"
#include "tools/sheet_common/sheet_tool_dialogs.h"

namespace quillmark::sheets {

// Maps a menu key to a command. Without lines there is nothing to move or toggle, so both keys
// open the editor instead; an unknown key gives no command and the menu then does nothing.
std::optional<LegendMenuCommand> legendMenuCommand(const std::string& key, bool hasItems) {
    if (key == "edit") return LegendMenuCommand::editor;
    if (key == "move") return hasItems ? LegendMenuCommand::move : LegendMenuCommand::editor;
    if (key == "toggle") return hasItems ? LegendMenuCommand::toggle : LegendMenuCommand::editor;
    // A card with lines is dropped only after a question; an empty one has no lines to lose and
    // goes at once.
    if (key == "delete")
        return hasItems ? LegendMenuCommand::confirmDelete : LegendMenuCommand::drop;
    return std::nullopt;
}

framework::Future<std::optional<std::vector<SymbolLegendItem>>> showSymbolLegendEditor(
    QWidget* context, std::vector<SymbolLegendItem> lines) {
    return showLegendEditor(context, std::move(lines), showColourChoiceDialog);
}

// Shows the card menu and carries out the chosen command. Toggle and drop record their undo step
// here, before the change; the editor and the confirmed delete do so only once the user has
// answered.
framework::Future<void> SpliceWorkspace::openLegendMenu() {
    return showLegendMenu(screen()).then(
        [this,
         alive = aliveCheck()](const std::optional<std::string>& key) -> framework::Future<void> {
            if (!key || !alive()) return framework::readyFuture();
            const std::optional<LegendMenuCommand> command =
                legendMenuCommand(*key, !project_.legend.items.empty());
            if (!command) return framework::readyFuture();
            switch (*command) {
                case LegendMenuCommand::editor:
                    return editLegend();
                case LegendMenuCommand::move:
                    moveSymbolLegend();
                    break;
                case LegendMenuCommand::toggle:
                    pushUndoSnapshot();
                    toggleSymbolLegendVisible();
                    break;
                case LegendMenuCommand::drop:
                    pushUndoSnapshot();
                    resetSymbolLegend();
                    break;
                case LegendMenuCommand::confirmDelete:
                    return confirmSheetAction(
                               screen(), QString::fromUtf8("সাংকেতিক চিহ্ন"),
                               QString::fromUtf8("সাংকেতিক cardটি সম্পূর্ণ মুছে ফেলবেন?"), QString(),
                               true)
                        .then([this, alive](bool confirmed) {
                            // The question is a second wait after the menu, so the workspace has
                            // to be checked again before it is touched.
                            if (!confirmed || !alive()) return;
                            pushUndoSnapshot();
                            resetSymbolLegend();
                        });
            }
            return framework::readyFuture();
        });
}

// Opens the line editor on rows made from the current legend and the project's default rows, and
// applies the answer as one undo step.
framework::Future<void> SpliceWorkspace::editLegend() {
    const std::vector<SymbolLegendItem> rows =
        legendEditorRows(project_.legend, defaultSpliceLegendRows(project_));
    return showSymbolLegendEditor(screen(), rows)
        .then([this,
               alive = aliveCheck()](const std::optional<std::vector<SymbolLegendItem>>& answer) {
            // A dismissed editor changes nothing and records no undo step.
            if (!answer || !alive()) return;
            // The snapshot must come before the edit, or undo would bring back the edited legend.
            pushUndoSnapshot();
            applySymbolLegendEdit(*answer);
        });
}

// Records no undo step itself; editLegend() does that before calling it.
void SpliceWorkspace::applySymbolLegendEdit(const std::vector<SymbolLegendItem>& items) {
    setState([&] {
        const SheetPoint fresh = freshLegendPosition(canvasSize().width(), canvasSize().height(),
                                                     project_.pan, clampViewZoom(project_.zoom));
        // The answer of applyLegendRows() picks the tool: true leaves the user in the legend tool,
        // false returns to the move tool.
        tool_ = applyLegendRows(project_.legend, items, fresh) ? SplTool::legend : SplTool::move;
    });
}

// Makes the card visible even if it was hidden and takes back its confirmation, so that it can be
// placed again; confirmLegend() is the counterpart.
void SpliceWorkspace::moveSymbolLegend() {
    setState([&] {
        project_.legend.visible = true;
        project_.legend.confirmed = false;
        tool_ = SplTool::legend;
    });
}

void SpliceWorkspace::toggleSymbolLegendVisible() {
    setState([&] { project_.legend.visible = !project_.legend.visible; });
}

// Puts a default legend in place of the old one, so position, scale and flags go along with the
// lines. The callers above push the undo step first.
void SpliceWorkspace::resetSymbolLegend() {
    setState([&] { project_.legend = SymbolLegend{}; });
}

// Changes the scale by one step up or down and records no undo step.
void SpliceWorkspace::stepLegendScale(bool larger) {
    setState([&] { project_.legend.scale = steppedLegendScale(project_.legend.scale, larger); });
}

void SpliceWorkspace::confirmLegend() {
    setState([&] {
        project_.legend.confirmed = true;
        tool_ = SplTool::move;
    });
}

}  // namespace quillmark::sheets
