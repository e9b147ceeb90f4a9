/*
 * Answers for keys, labels and file formats by position in constant tables, with one row per
 * enumerator in header order. The tables have static storage, so the returned references stay
 * valid for the whole run.
 */
#include "shell/enums/sheet_tool_enums.h"

#include <array>

namespace quillmark {
const RescDeskSourceData& dataOf(RescDeskSource value) {
    // The key "map_splice" differs from the enumerator's text form "mapSplice", so one can't be
    // used to look up the other.
    static constexpr std::array<RescDeskSourceData, 2> kData{{
        {"rescaler", "রিস্কেলার"},       // rescaler
        {"map_splice", "ম্যাপ স্প্লাইস"},  // mapSplice
    }};
    return kData[enumPosition(value)];
}

const ScrInputData& dataOf(ScrInput value) {
    static constexpr std::array<ScrInputData, 2> kData{{
        {"PDF"},        // pdf
        {"JPG / PNG"},  // image
    }};
    return kData[enumPosition(value)];
}

const ScrOutputData& dataOf(ScrOutput value) {
    // The two PNG rows share their extension and media type, as do the two TIFF rows, so neither
    // field is enough to find the ScrOutput value again.
    static constexpr std::array<ScrOutputData, 6> kData{{
        {"JPG", "JPG ডাউনলোড", "jpg", "image/jpeg"},                      // jpg
        {"PNG (Transparent)", "Transparent PNG", "png", "image/png"},     // pngTransparent
        {"PDF", "PDF ডাউনলোড", "pdf", "application/pdf"},                 // pdf
        {"PNG", "PNG ডাউনলোড", "png", "image/png"},                       // png
        {"TIFF", "TIFF ডাউনলোড", "tif", "image/tiff"},                    // tiff
        {"TIFF (Transparent)", "Transparent TIFF", "tif", "image/tiff"},  // tiffTransparent
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
