#include "shell/enums/frame_enums.h"

#include <array>

namespace quillmark {
const DigitStyleData& dataOf(DigitStyle value) {
    static constexpr std::array<DigitStyleData, 2> kData{{
        {"বাংলা সংখ্যা", "যেমন ১২৩"},   // bengali
        {"ইংরেজি সংখ্যা", "যেমন 123"},  // english
    }};
    return kData[enumPosition(value)];
}

const TextScalePrefData& dataOf(TextScalePref value) {
    static constexpr std::array<TextScalePrefData, 3> kData{{
        {"স্বাভাবিক", 1.0},  // normal
        {"বড়", 1.12},       // large
        {"আরও বড়", 1.25},   // xlarge
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
