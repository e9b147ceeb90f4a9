/*
 * Looks up the fixed data of three enums by using the enumerator's position as an index into a
 * constant table. The rows must keep the enumerator order of the header, since two swapped rows
 * would still compile and answer for the wrong value.
 */
#include "shell/enums/print_desk_enums.h"

#include <array>

namespace quillmark {
const PdPaperData& dataOf(PdPaper value) {
    // The pixel sizes are the point sizes times 96/72, rounded: the width of A4 is 595.2756 × 4/3
    // = 793.7, hence 794, and that of Letter is 612 × 4/3 = 816.
    static constexpr std::array<PdPaperData, 6> kData{{
        {"A4", 794.0, 1123.0, 595.2756, 841.8898},     // a4
        {"A3", 1123.0, 1587.0, 841.8898, 1190.5512},   // a3
        {"A2", 1587.0, 2245.0, 1190.5512, 1683.7795},  // a2
        {"A1", 2245.0, 3179.0, 1683.7795, 2383.937},   // a1
        {"Legal", 816.0, 1344.0, 612.0, 1008.0},       // legal
        {"Letter", 816.0, 1056.0, 612.0, 792.0},       // letter
    }};
    return kData[enumPosition(value)];
}

const PdQrModeData& dataOf(PdQrMode value) {
    static constexpr std::array<PdQrModeData, 5> kData{{
        {"কোনো QR নয়"},    // none
        {"নিজের QR ছবি"},  // image
        {"লিংক"},          // link
        {"কন্টাক্ট"},        // contact
        {"সাধারণ লেখা"},   // text
    }};
    return kData[enumPosition(value)];
}

const PdTemplateVariantData& dataOf(PdTemplateVariant value) {
    static constexpr std::array<PdTemplateVariantData, 2> kData{{
        {"ব্যক্তি সার্ভেয়ার"},  // individual
        {"প্রতিষ্ঠান"},        // organisation
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
