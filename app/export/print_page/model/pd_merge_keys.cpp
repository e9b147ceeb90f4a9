#include "export/print_page/model/pd_merge_keys.h"

namespace quillmark::print_page {

namespace pd_merge_key {

namespace {
std::string joined(std::string_view prefix, std::string_view a, std::string_view b = {},
                   bool withB = false) {
    std::string out(prefix);
    out += a;
    if (withB) {
        out += ':';
        out += b;
    }
    return out;
}
}  // namespace

std::string header(std::string_view key) {
    return joined("h:", key);
}
std::string legend(std::string_view itemId, std::string_view field) {
    return joined("legend:", itemId, field, true);
}
std::string note() {
    return "note";
}
std::string leftFont() {
    return "leftFont";
}
std::string multiplier(std::string_view key) {
    return joined("mul:", key);
}
std::string property(std::string_view elementId, std::string_view key) {
    return joined("prop:", elementId, key, true);
}
std::string annotation(std::string_view elementId, std::string_view key) {
    return joined("ann:", elementId, key, true);
}
std::string change(std::string_view elementId, std::string_view kind) {
    return joined("ch:", elementId, kind, true);
}
std::string millimetres(std::string_view elementId) {
    return joined("mm:", elementId);
}
std::string size(std::string_view elementId) {
    return joined("size:", elementId);
}

}  // namespace pd_merge_key

}  // namespace quillmark::print_page
