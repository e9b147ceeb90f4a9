#pragma once
// One undo or redo state of a Print Desk page and the merge keys with which runs of edits become
// one undo step. The controller (pd_controller.h) takes a snapshot at each commit
// (`PdController::snapshot`), walks the history (`undo`, `redo`), puts a snapshot back into the
// page (`applySnapshot`) and drops an unfinished drag (`revertUncommitted`).
//
// A snapshot is a JSON map with exactly the keys "elements" (deep copies of the element maps in
// list order), "header", "footer", "bodyScale", "paper" (the paper's name), "landscape" and
// "padTitle". The page's zoom, guided step, pad id and layout version are not part of it, so undo
// and redo never change them.

#include <string>
#include <string_view>

#include "tools/print_desk/model/pd_json.h"

namespace quillmark::printdesk {

using LayoutSnapshot = PdJson;

// Whether a value has the shape of a snapshot (all seven keys, lists and maps where expected).
bool isLayoutSnapshot(const PdJson& value);

// Merge keys: commits under the same key within the merge window make one undo step, so that a
// run of typing in one field, or of dragging one slider, is undone at once.
namespace pd_merge_key {
// A header field ("h:" + key).
std::string header(std::string_view key);
// A field of a legend item ("legend:" + id + ":" + field).
std::string legend(std::string_view itemId, std::string_view field);
// The footer note.
std::string note();
// The size factor of the left information column.
std::string leftFont();
// A size multiplier of the main drawing ("mul:" + key).
std::string multiplier(std::string_view key);
// A property of an element ("prop:" + id + ":" + key).
std::string property(std::string_view elementId, std::string_view key);
// A property of a body annotation ("ann:" + id + ":" + key).
std::string annotation(std::string_view elementId, std::string_view key);
// A change of one kind on an element ("ch:" + id + ":" + kind).
std::string change(std::string_view elementId, std::string_view kind);
// The printed millimetre size of an element ("mm:" + id).
std::string millimetres(std::string_view elementId);
// The size of an element ("size:" + id).
std::string size(std::string_view elementId);
}  // namespace pd_merge_key

}  // namespace quillmark::printdesk
