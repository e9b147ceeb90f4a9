#include "storage/handoffs/cad_format_sniff.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace quillmark {

namespace {

bool isWordByte(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_';
}

// "SECTION" standing as a word of its own, so that "INTERSECTION" in a point file's header does
// not turn it into a drawing.
bool holdsSectionWord(std::string_view head) {
    constexpr std::string_view word = "SECTION";
    for (std::size_t at = head.find(word); at != std::string_view::npos;
         at = head.find(word, at + 1)) {
        const bool startOk = at == 0 || !isWordByte(head[at - 1]);
        const std::size_t end = at + word.size();
        const bool endOk = end >= head.size() || !isWordByte(head[end]);
        if (startOk && endOk) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> sniffCadFormat(const storage::PickedFile& file) {
    // Latin-1 maps every byte to one character, so the bytes can be compared as they stand.
    const std::size_t length = std::min<std::size_t>(file.bytes.size(), 256);
    const std::string_view head(reinterpret_cast<const char*>(file.bytes.data()), length);
    if (head.size() >= 6 && head.starts_with("AC10") &&
        std::isdigit(static_cast<unsigned char>(head[4])) != 0 &&
        std::isdigit(static_cast<unsigned char>(head[5])) != 0) {
        return "dwg";
    }
    if (head.find("AutoCAD Binary DXF") != std::string_view::npos || holdsSectionWord(head)) {
        return "dxf";
    }
    const std::string extension = storage::fileExtensionOf(file);
    if (extension == "dwg" || extension == "dxf") return extension;
    return std::nullopt;
}

bool isKmzBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 30 || bytes[0] != 'P' || bytes[1] != 'K') return false;
    constexpr std::string_view needle = ".kml";
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return all.find(needle) != std::string_view::npos;
}

}  // namespace quillmark
