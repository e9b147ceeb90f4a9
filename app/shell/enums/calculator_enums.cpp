/*
 * Holds the labels, keys, sizes and colours of the calculator and memo enumerations. Each `dataOf`
 * overload is picked by the argument's type and indexes its own static table with the value's
 * position, without a range check, so callers must pass a declared value. Rows follow the
 * declaration order. A new value needs a new row and a larger array size; a table with too few
 * rows still compiles and leaves the rest empty.
 */
#include "shell/enums/calculator_enums.h"

#include <array>

namespace quillmark {
const LandUnitData& dataOf(LandUnit value) {
    static constexpr std::array<LandUnitData, 2> kData{{
        {"শতাংশ"},  // decimal
        {"একর"},    // acre
    }};
    return kData[enumPosition(value)];
}

const AnaUnitData& dataOf(AnaUnit value) {
    // Each size is a multiple of the next smaller one: 20 til make a kranti, 3 kranti a kora, 4
    // kora a ganda and 20 ganda an ana. Below ana, the largest count stops one short of the next
    // unit: 19 ganda, 3 kora, 2 kranti and 19 til are 4560 + 180 + 40 + 19 = 4799 til, one less
    // than an ana.
    static constexpr std::array<AnaUnitData, 5> kData{{
        {"আনা", 4800, 16},  // ana
        {"গণ্ডা", 240, 19},  // ganda
        {"কড়া", 60, 3},     // kora
        {"ক্রান্তি", 20, 2},  // kranti
        {"তিল", 1, 19},     // til
    }};
    return kData[enumPosition(value)];
}

const LucUnitData& dataOf(LucUnit value) {
    // The long label differs from the label only for `shotok`, where it lists further names of the
    // same unit.
    static constexpr std::array<LucUnitData, 8> kData{{
        {"sqft", "বর্গফুট", "বর্গফুট"},                  // sqft
        {"shotok", "শতক", "শতক / শতাংশ / ডেসিমেল"},  // shotok
        {"katha", "কাঠা", "কাঠা"},                   // katha
        {"bigha", "বিঘা", "বিঘা"},                   // bigha
        {"acre", "একর", "একর"},                      // acre
        {"sqm", "বর্গমিটার", "বর্গমিটার"},             // sqm
        {"sqyd", "বর্গগজ", "বর্গগজ"},                  // sqyd
        {"hectare", "হেক্টর", "হেক্টর"},               // hectare
    }};
    return kData[enumPosition(value)];
}

const KbShareTypeData& dataOf(KbShareType value) {
    static constexpr std::array<KbShareTypeData, 3> kData{{
        {"decimal", "দশমিক (০-১)"},  // decimal
        {"ana", "আনা-গণ্ডা"},         // ana
        {"fraction", "ভগ্নাংশ"},      // fraction
    }};
    return kData[enumPosition(value)];
}

const KbRelationData& dataOf(KbRelation value) {
    static constexpr std::array<KbRelationData, 2> kData{{
        {"father", "পিতা", "পিতার নাম"},     // father
        {"husband", "স্বামী", "স্বামীর নাম"},  // husband
    }};
    return kData[enumPosition(value)];
}

const KbPaperData& dataOf(KbPaper value) {
    // Portrait sizes, width before height. A4 is 210 mm wide, and 210 / 25.4 * 72 gives 595.2756
    // points; Letter is 8.5 inches wide, and 8.5 * 72 gives 612.
    static constexpr std::array<KbPaperData, 4> kData{{
        {"A4", 595.2756, 841.8898},   // a4
        {"A3", 841.8898, 1190.5512},  // a3
        {"Letter", 612.0, 792.0},     // letter
        {"Legal", 612.0, 1008.0},     // legal
    }};
    return kData[enumPosition(value)];
}

const WorkStatusData& dataOf(WorkStatus value) {
    static constexpr std::array<WorkStatusData, 6> kData{{
        {"প্রস্তাবিত"},  // proposed
        {"নির্ধারিত"},  // scheduled
        {"চলমান"},     // running
        {"সম্পন্ন"},     // done
        {"স্থগিত"},     // held
        {"বাতিল"},     // cancelled
    }};
    return kData[enumPosition(value)];
}

const PaymentStatusData& dataOf(PaymentStatus value) {
    static constexpr std::array<PaymentStatusData, 3> kData{{
        {"পরিশোধিত"},  // paid
        {"আংশিক"},     // partial
        {"বাকি"},      // due
    }};
    return kData[enumPosition(value)];
}

const MemoDesignData& dataOf(MemoDesign value) {
    static constexpr std::array<MemoDesignData, 5> kData{{
        {"classic", "Classic", 0xFF0F766Eu},    // classic
        {"emerald", "Emerald", 0xFF059669u},    // emerald
        {"royal", "Royal", 0xFF1D4ED8u},        // royal
        {"burgundy", "Burgundy", 0xFF9F1239u},  // burgundy
        {"mono", "Mono", 0xFF334155u},          // mono
    }};
    return kData[enumPosition(value)];
}

const MemoSortData& dataOf(MemoSort value) {
    static constexpr std::array<MemoSortData, 3> kData{{
        {"সর্বশেষ আপডেট"},   // updated
        {"মেমোর তারিখ"},    // date
        {"বাকি বেশি আগে"},  // due
    }};
    return kData[enumPosition(value)];
}

const RichBlockTypeData& dataOf(RichBlockType value) {
    // Tags and labels are not numbered alike: `h2` is labelled as heading 1. Both list kinds share
    // the tag "li", so the tag alone cannot tell a bullet from a numbered item.
    static constexpr std::array<RichBlockTypeData, 6> kData{{
        {"p", "সাধারণ"},        // paragraph
        {"h2", "শিরোনাম ১"},    // h2
        {"h3", "শিরোনাম ২"},    // h3
        {"h4", "শিরোনাম ৩"},    // h4
        {"li", "বুলেট তালিকা"},  // bullet
        {"li", "নম্বর তালিকা"},  // numbered
    }};
    return kData[enumPosition(value)];
}

const RichAlignData& dataOf(RichAlign value) {
    static constexpr std::array<RichAlignData, 4> kData{{
        {"left"},     // left
        {"center"},   // center
        {"right"},    // right
        {"justify"},  // justify
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
