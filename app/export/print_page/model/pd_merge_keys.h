#pragma once
// The merge keys with which runs of Print Desk edits become one undo step: commits under the same
// key within the controller's merge window (pd_controller.h) make one step, so that a run of
// typing in one field, or of dragging one slider, is undone at once.

#include <string>
#include <string_view>

namespace quillmark::print_page {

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

}  // namespace quillmark::print_page
