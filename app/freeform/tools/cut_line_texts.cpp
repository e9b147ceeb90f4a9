/*
 * Looks up Bengali captions by key, fills their named placeholders and writes lengths as feet and
 * inches. formatCutText builds on cutToolText, so an unknown key comes out as its own text, and
 * both it and formatFeetInches pass numbers through withBengaliDigits. The caption table is built
 * on first use and then just read.
 */
#include "freeform/tools/cut_line_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "freeform/measure/measurement_keys.h"

namespace quillmark::freeform::cut {

namespace {

// The transparent comparator std::less<> lets cutToolText search with a string_view without
// building a std::string first.
const std::map<std::string, std::string, std::less<>>& cutTexts() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {"cut.pickPlot", "যে প্লটটি কাটবেন সেটিতে টাচ করুন"},
        {"cut.pickOutside", "কাটতে একটি প্লটের ভিতরে টাচ করুন"},
        {"cut.adjust",
         "গোল হ্যান্ডেল টেনে রেখা সরান · মাঝেরটি পুরো রেখা সরায় · অথবা প্লটের উপর নতুন রেখা টানুন"},
        {"cut.partA", "ক"},
        {"cut.partB", "খ"},
        {"cut.length", "কাট {len}"},
        {"cut.sides", "{n}টি বাহু ভাগ হচ্ছে"},
        {"cut.drawInside", "রেখাটি প্লটের ভিতর দিয়ে টানুন"},
        {"cut.cancel", "বাতিল"},
        {"cut.confirm", "কাটুন"},
        {"cut.rotate", "রেখা ৯০° ঘোরান"},
        {"cut.reset", "রেখা আবার মাঝে আনুন"},
        {"cut.cancelled", "কাট বাতিল · প্লট আগের মতোই আছে"},
        {"cut.fine", "সূক্ষ্ম নিয়ন্ত্রণ"},
        {"cut.fineHint", "প্রতি ধাপে ১ ইঞ্চি সরে"},
        {"cut.fineNeedsScale", "আগে ম্যাপের স্কেল দিন"},
        {"cut.moved", "সরেছে"},
        {"cut.soundOn", "ক্লিক শব্দ চালু করুন"},
        {"cut.soundOff", "ক্লিক শব্দ বন্ধ করুন"},
    };
    return table;
}

}  // namespace

std::string cutToolText(std::string_view key) {
    const auto& table = cutTexts();
    const auto it = table.find(key);
    return it == table.end() ? std::string(key) : it->second;
}

std::string withBengaliDigits(std::string_view value) {
    static const char* const kDigits[] = {"০", "১", "২", "৩", "৪", "৫", "৬", "৭", "৮", "৯"};
    std::string out;
    // A Bengali digit takes three bytes in UTF-8, so this is enough even for a text made entirely
    // of digits.
    out.reserve(value.size() * 3);
    for (const char c : value) {
        // Bytes of multi-byte UTF-8 characters lie outside '0' to '9', so Bengali text passes
        // through unharmed.
        if (c >= '0' && c <= '9') {
            out += kDigits[c - '0'];
        } else {
            out += c;
        }
    }
    return out;
}

std::string formatCutText(std::string_view key, const std::map<std::string, std::string>& params) {
    std::string text = cutToolText(key);
    for (const auto& [name, value] : params) {
        const std::string placeholder = "{" + name + "}";
        const std::string replacement = withBengaliDigits(value);
        // The search resumes behind the inserted value; a value that contains its own placeholder
        // would otherwise be expanded without end.
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + replacement.size())) {
            text.replace(at, placeholder.size(), replacement);
        }
    }
    return text;
}

std::string formatFeetInches(double feet) {
    const double value = std::isnan(feet) ? 0 : feet;
    // Rounding the total before splitting it keeps the inches below 12: 5.99 feet is 71.88 inches,
    // rounds to 72 and reads 6'-0" in Bengali digits. The upper bound keeps the integer cast
    // defined for infinite or huge lengths; NaN has to be replaced beforehand, since clamp would
    // let it through.
    const double inches = std::clamp(roundHalfUp(value * 12), 0.0, 4503599627370496.0);
    const auto n = static_cast<std::int64_t>(inches);
    return withBengaliDigits(std::to_string(n / 12)) + "'-" +
           withBengaliDigits(std::to_string(n % 12)) + "\"";
}

}  // namespace quillmark::freeform::cut
