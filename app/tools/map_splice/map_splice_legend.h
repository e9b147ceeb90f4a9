#pragma once
// Map Splice's symbol legend card commands: what a key of the card menu does for a card with or
// without lines. The state carries them out (map_splice_legend.cpp).

#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/sheet_common/sheet_project.h"

namespace quillmark::sheets {

// "edit" and any command on a card without lines open the editor; "move" picks the card up;
// "toggle" shows or hides it (one undo step); "delete" asks first when the card has lines and
// then drops it (one undo step).
enum class LegendMenuCommand { editor, move, toggle, confirmDelete, drop };
std::optional<LegendMenuCommand> legendMenuCommand(const std::string& key, bool hasItems);

// The line editor on `lines`, each swatch choosing with Map Splice's colour choice dialog: none
// when dismissed, an empty list for "কার্ড বাদ দিন", else the ticked lines in order.
framework::Future<std::optional<std::vector<SymbolLegendItem>>> showSymbolLegendEditor(
    QWidget* context, std::vector<SymbolLegendItem> lines);

}  // namespace quillmark::sheets
