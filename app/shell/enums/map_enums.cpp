#include "shell/enums/map_enums.h"

#include <array>

namespace quillmark {
const MapQualityData& dataOf(MapQuality value) {
    static constexpr std::array<MapQualityData, 2> kData{{
        {"ফুল কোয়ালিটি", "সবচেয়ে পরিষ্কার · একটু ধীর, বেশি মেমরি", 2.0, 4096},  // full
        {"দ্রুত", "কম মেমরি · দূর থেকে চিকন রেখা ঝাপসা হতে পারে", 1.0, 2048},   // fast
    }};
    return kData[enumPosition(value)];
}

const SurveyLayoutData& dataOf(SurveyLayout value) {
    static constexpr std::array<SurveyLayoutData, 5> kData{{
        {"P, N, E, Z, কোড"},          // pnezd
        {"P, E, N, Z, কোড"},          // penzd
        {"N, E, Z"},                  // nez
        {"E, N, Z"},                  // enz
        {"অক্ষাংশ, দ্রাঘিমাংশ (RTK)"},  // latLon
    }};
    return kData[enumPosition(value)];
}

const SurveyUnitData& dataOf(SurveyUnit value) {
    static constexpr std::array<SurveyUnitData, 2> kData{{
        {"মিটার"},  // meter
        {"ফুট"},     // foot
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
