#pragma once
// Map Splice's symbol legend card commands: what a key of the card menu does for a card with or
// without lines. The state carries them out (map_splice_legend.cpp).

#include <optional>
#include <string>

namespace quillmark::sheets {

// "edit" and any command on a card without lines open the editor; "move" picks the card up;
// "toggle" shows or hides it (one undo step); "delete" asks first when the card has lines and
// then drops it (one undo step).
enum class LegendMenuCommand { editor, move, toggle, confirmDelete, drop };
std::optional<LegendMenuCommand> legendMenuCommand(const std::string& key, bool hasItems);

}  // namespace quillmark::sheets
