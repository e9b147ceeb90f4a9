/*
 * Settles two things before an output is written: whether it may start at all, and which file stem
 * it gets.
 */
#include "tools/hand_sketch/document/sketch_outputs.h"

#include "shell/common/text_forms.h"

namespace quillmark::sketch {

std::string sketchExportStem(std::string_view title, std::string_view fallback) {
    std::string stem = trimmedText(std::string(title));
    for (char& c : stem) {
        // Where char is signed, the bytes of Bengali UTF-8 text are negative and would pass the
        // test below 0x20, turning into hyphens.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '/' || c == '\\' ||
            c == '|' || c == '?' || c == '*') {
            c = '-';
        }
    }
    return stem.empty() ? std::string(fallback) : stem;
}

std::optional<std::string> pendingDrawingMessage(const SketchDocument& document,
                                                 bool curveEditInProgress) {
    if (curveEditInProgress) return std::string("আগে কার্ভ নিশ্চিত বা বাতিল করুন");
    if (document.draft.empty() && !document.pending) return std::nullopt;
    return std::string("আগে চলমান প্লট/লাইন সম্পন্ন বা বাতিল করুন");
}

}  // namespace quillmark::sketch
