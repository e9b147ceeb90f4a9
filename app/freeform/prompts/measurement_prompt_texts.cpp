/*
 * Builds the words and entry settings of the measurement dialog from a parsed key and the
 * document. The title and message are picked by the key's kind, and a side also looks into the
 * document's curves, since a curved side is measured as a straight chord. The other functions
 * choose suffix, entry mode and starting text from kind and unit, and they test for an angle
 * before looking at the unit.
 */
#include "freeform/prompts/measurement_prompt_texts.h"

#include "freeform/document/project_document.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

namespace {

bool hasCurveEntry(const ProjectDocument& document, int edge) {
    // Curves are keyed by the edge index as plain decimal text, so edge 3 is found under "3" and
    // not under "03".
    const std::string name = std::to_string(edge);
    for (const auto& entry : document.curves) {
        if (entry.first == name) return true;
    }
    return false;
}

}  // namespace

MeasurementPromptTexts measurementPromptTexts(const ProjectDocument& document,
                                              const MeasurementInputKey& key) {
    const int n = static_cast<int>(document.points.size());
    // Vertex letters wrap around the drawn boundary and are never negative.
    const auto letter = [n](int x) {
        // With no points there is nothing to wrap around, and the modulo below would divide by
        // zero.
        if (n <= 0) return letterForIndex(x);
        // The added n turns C++'s negative remainder positive: with 4 points, 4 gives 0 and -1
        // gives 3. The last side, index 3, is thus named by letters 3 and 0.
        return letterForIndex(((x % n) + n) % n);
    };
    const int i = key.index;
    switch (key.kind) {
        case InputKind::side:
            if (hasCurveEntry(document, i)) {
                return {"কার্ভের দুই প্রান্তের সরল দূরত্ব",
                        "কার্ভের শুরু থেকে শেষ প্রান্ত পর্যন্ত সোজা দূরত্ব মাপুন। এটি parabolic "
                        "হিসাবের base length।"};
            }
            return {"বাহু (" + letter(i) + letter(i + 1) + ")", "রেখার সঠিক মাপ দিন"};
        case InputKind::diag:
            return {"কর্ণের মাপ", "মাঝখানের দূরত্ব"};
        case InputKind::angle:
            return {letter(i) + " point-এর কোণ", "জমির ভেতরের কোণের মান ডিগ্রীতে দিন (০°–৩৬০°)"};
        case InputKind::curve:
            return {"কার্ভের সর্বোচ্চ লম্ব (h)",
                    "সোজা base line-এর ঠিক মাঝখান থেকে ৯০° কোণে বাঁকা boundary পর্যন্ত সর্বোচ্চ দূরত্ব "
                    "দিন। ক্ষেত্রফল = ⅔ × base × h।"};
        case InputKind::curveStation:
            return {"Offset station distance",
                    "আগে chord মাপ দিন; station distance অবশ্যই chord-এর চেয়ে কম হবে।"};
        case InputKind::tiePrev:
        case InputKind::tieNext:
        case InputKind::tieLine:
            return {measurementKeyLabel(document, key.text()), "রেখার সঠিক মাপ দিন"};
    }
    // Reached only by a kind outside the cases above; the raw key text then serves as the title.
    return {key.text(), "রেখার সঠিক মাপ দিন"};
}

std::string measurementUnitSuffix(InputKind kind, LengthInputUnit unit) {
    if (kind == InputKind::angle) return "ডিগ্রী";
    if (unit == LengthInputUnit::link) return "লিংক";
    return "′";
}

FfInputKind measurementInputMode(InputKind kind, LengthInputUnit unit) {
    // The kind matters as well as the unit: an angle keeps the single field even while the project
    // measures in feet and inches.
    return kind != InputKind::angle && unit == LengthInputUnit::ftin ? FfInputKind::ftIn
                                                                     : FfInputKind::single;
}

std::string storedValueEntryText(InputKind kind, LengthInputUnit unit, double stored) {
    // Written as a negated comparison so that NaN also gives an empty entry.
    if (!(stored > 0)) return {};
    if (kind == InputKind::angle) return formatBengaliDigits(toStringAsFixed(stored, 2));
    return formatBengaliDigits(formatLengthInUnit(unit, stored));
}

}  // namespace quillmark::freeform
