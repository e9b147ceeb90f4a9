/*
 * Rewrites the text a number field is about to take and keeps the caret and composing range in
 * step with it. DecimalEntryFilter can shorten the text, so it records where each input offset
 * lands in the output; the other three swap characters one for one and reuse the offsets through
 * withText. The filters look at the new value alone and hold no changing state.
 */
#include "shell/common/entry_filters.h"

#include <algorithm>
#include <vector>

#include "shell/common/bengali_qstring.h"

namespace quillmark {
namespace {

constexpr char16_t kBengaliZero = 0x09E6;
constexpr char16_t kBengaliDanda = 0x0964;
constexpr char16_t kArabicFullStop = 0x06D4;

bool isEntryDigit(char16_t u) {
    return (u >= u'0' && u <= u'9') || (u >= kBengaliZero && u <= kBengaliZero + 9);
}

bool isDecimalMark(char16_t u) {
    return u == u'.' || u == kBengaliDanda || u == kArabicFullStop;
}

// The same value with another text; offsets stay valid because each replacement is one unit.
TextEditValue withText(const TextEditValue& value, QString text) {
    if (text == value.text) return value;
    TextEditValue out = value;
    out.text = std::move(text);
    return out;
}

}  // namespace

TextEditValue DecimalEntryFilter::formatEditUpdate(const TextEditValue& /*oldValue*/,
                                                   const TextEditValue& newValue) const {
    const QString& text = newValue.text;
    const int n = static_cast<int>(text.size());
    const TextRange composing = newValue.composing;
    // An empty range such as (2, 2) counts as no composing, like the (-1, -1) default.
    const bool composingCounts =
        composing.start >= 0 && composing.end >= 0 && composing.start != composing.end;

    QString output;
    output.reserve(n);
    // map[i]: output length before unit i was handled; map[n]: final output length.
    std::vector<int> map(static_cast<std::size_t>(n) + 1, 0);
    bool markWritten = false;
    for (int i = 0; i < n; ++i) {
        map[static_cast<std::size_t>(i)] = static_cast<int>(output.size());
        const char16_t u = text.at(i).unicode();
        // This test comes first, so composing text passes unchanged, letters included.
        if (composingCounts && composing.start <= i && i < composing.end) {
            output.append(QChar(u));
        } else if (isEntryDigit(u)) {
            output.append(QChar(u));
        } else if (isDecimalMark(u)) {
            if (!markWritten) {
                output.append(QChar(u'.'));
                markWritten = true;
            }
        } else if (allowNegative_ && u == u'-' && output.isEmpty()) {
            // The test is on the output, not on the position: in "a-5" the "a" is dropped first,
            // so "-5" remains.
            output.append(QChar(u));
        }
    }
    // For "1a2" the map is 0, 1, 1, 2, so a caret at 3 moves to 2, the end of "12".
    map[static_cast<std::size_t>(n)] = static_cast<int>(output.size());

    if (output == text) return newValue;

    const auto mapped = [&](int offset) {
        // Clamping keeps offsets outside the text from indexing past the map.
        return map[static_cast<std::size_t>(std::clamp(offset, 0, n))];
    };
    TextEditValue out;
    out.text = output;
    const TextSelection& selection = newValue.selection;
    // An unset selection (-1) puts the caret at the end of the output.
    if (selection.start() < 0) {
        out.selection = TextSelection::collapsed(static_cast<int>(output.size()));
    } else {
        out.selection = {mapped(selection.baseOffset), mapped(selection.extentOffset),
                         selection.affinity};
    }
    out.composing =
        composingCounts ? TextRange{mapped(composing.start), mapped(composing.end)} : TextRange{};
    return out;
}

TextEditValue DandaToPointFilter::formatEditUpdate(const TextEditValue& /*oldValue*/,
                                                   const TextEditValue& newValue) const {
    return withText(newValue, normaliseDecimalMark(newValue.text));
}

TextEditValue BengaliDigitEntryFilter::formatEditUpdate(const TextEditValue& /*oldValue*/,
                                                        const TextEditValue& newValue) const {
    return withText(newValue, formatBengaliDigits(newValue.text));
}

TextEditValue BengaliDecimalEntryFilter::formatEditUpdate(const TextEditValue& /*oldValue*/,
                                                          const TextEditValue& newValue) const {
    // "1।5" becomes "১.৫".
    return withText(newValue, formatBengaliDigits(normaliseDecimalMark(newValue.text)));
}

}  // namespace quillmark
