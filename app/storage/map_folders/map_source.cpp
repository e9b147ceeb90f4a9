/*
 * Works out a map source's media type and file extension from its kind flags, its file name or a
 * given media type, without looking at the bytes; whatever matches nothing falls through to JPEG.
 */
#include "storage/map_folders/map_source.h"

#include <algorithm>
#include <cctype>

namespace quillmark::mapfolders {

namespace {

std::string lowerAscii(std::string text) {
    // std::tolower is undefined for negative arguments other than EOF, and the bytes of a
    // non-ASCII name can be negative as plain char, hence the unsigned char parameter.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool endsWithText(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Expects lower-cased text: an upper-case letter fails the test.
bool isShortExtension(const std::string& text) {
    if (text.empty() || text.size() > 5) return false;
    return std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

}  // namespace

std::string sourceMediaType(const MapSource& source) {
    if (source.isPdf()) return "application/pdf";
    if (source.isTiff()) return "image/tiff";
    const std::string name = lowerAscii(source.fileName());
    if (endsWithText(name, ".png")) return "image/png";
    if (endsWithText(name, ".webp")) return "image/webp";
    return "image/jpeg";
}

std::string sheetSourceExtension(const MapSource& source) {
    const std::string name = lowerAscii(source.fileName());
    const auto dot = name.rfind('.');
    // With "plan." dot + 1 equals the size, so no extension is taken; "Site.PDF" gives "pdf",
    // while "map.backup" has six letters after the dot and falls back to the kind.
    if (dot != std::string::npos && dot + 1 < name.size()) {
        const std::string tail = name.substr(dot + 1);
        if (isShortExtension(tail)) return tail;
    }
    if (source.isPdf()) return "pdf";
    if (source.isTiff()) return "tif";
    return sourceMediaType(source) == "image/png" ? "png" : "jpg";
}

std::string mediaTypeExtension(const std::string& mediaType) {
    if (mediaType == "application/pdf") return "pdf";
    if (mediaType == "image/tiff") return "tif";
    if (mediaType == "image/png") return "png";
    if (mediaType == "image/webp") return "webp";
    return "jpg";
}

}  // namespace quillmark::mapfolders
