#include "shell/enums/freeform_enums.h"

#include <array>

namespace quillmark {
const FreeformWorkflowData& dataOf(FreeformWorkflow value) {
    static constexpr std::array<FreeformWorkflowData, 6> kData{{
        {"DRAWING"},    // start
        {"DRAWING"},    // drawing
        {"INPUTTING"},  // inputting
        {"INPUTTING"},  // calculating
        {"RESULT"},     // result
        {"PARTITION"},  // partition
    }};
    return kData[enumPosition(value)];
}

const AreaUnitData& dataOf(AreaUnit value) {
    static constexpr std::array<AreaUnitData, 6> kData{{
        {"decimal", "শতক", "শতক (Decimal)", 435.6},               // decimal
        {"sqft", "বর্গফুট", "বর্গফুট (Sq. Ft)", 1.0},                 // sqft
        {"katha", "কাঠা", "কাঠা (Katha)", 720.0},                 // katha
        {"bigha", "বিঘা", "বিঘা (Bigha)", 14400.0},               // bigha
        {"acre", "একর", "একর (Acre)", 43560.0},                   // acre
        {"hectare", "হেক্টর", "হেক্টর (Hectare)", 107639.1041671},  // hectare
    }};
    return kData[enumPosition(value)];
}

const LengthInputUnitData& dataOf(LengthInputUnit value) {
    static constexpr std::array<LengthInputUnitData, 4> kData{{
        {"ftin"},  // ftin
        {"ft"},    // ft
        {"link"},  // link
        {"m"},     // m
    }};
    return kData[enumPosition(value)];
}

const MeasurementMethodData& dataOf(MeasurementMethod value) {
    static constexpr std::array<MeasurementMethodData, 5> kData{{
        {"diagonal"},     // diagonal
        {"angle"},        // angle
        {"unknown"},      // tieLine
        {"brahmagupta"},  // brahmagupta
        {"average"},      // average
    }};
    return kData[enumPosition(value)];
}

const TieLineErrorData& dataOf(TieLineError value) {
    static constexpr std::array<TieLineErrorData, 3> kData{{
        {"Tie-line-এর তিনটি মাপই সঠিকভাবে দিন।"},                       // incomplete
        {"এই তিনটি মাপে ত্রিভুজ তৈরি হচ্ছে না। Tie-line মাপ যাচাই করুন।"},  // noTriangle
        {"চিহ্নের দূরত্ব সংশ্লিষ্ট সম্পূর্ণ বাহুর চেয়ে ছোট হতে হবে।"},           // markTooFar
    }};
    return kData[enumPosition(value)];
}

const CurveTypeData& dataOf(CurveType value) {
    static constexpr std::array<CurveTypeData, 2> kData{{
        {"arc"},        // arc
        {"parabolic"},  // parabolic
    }};
    return kData[enumPosition(value)];
}

const CurveMeasurementModeData& dataOf(CurveMeasurementMode value) {
    static constexpr std::array<CurveMeasurementModeData, 2> kData{{
        {"midpoint"},  // midpoint
        {"skewed"},    // skewed
    }};
    return kData[enumPosition(value)];
}

const MagnetTargetData& dataOf(MagnetTarget value) {
    static constexpr std::array<MagnetTargetData, 7> kData{{
        {"CLOSE"},  // close
        {"POINT"},  // own
        {"MAP"},    // mouza
        {"CAD"},    // cad
        {"REF"},    // survey
        {"MID ⟂"},  // mid
        {"EDGE"},   // edge
    }};
    return kData[enumPosition(value)];
}

const AutoAllocationModeData& dataOf(AutoAllocationMode value) {
    static constexpr std::array<AutoAllocationModeData, 3> kData{{
        {"equal"},    // equal
        {"amount"},   // amount
        {"percent"},  // percent
    }};
    return kData[enumPosition(value)];
}

const RoadTypeData& dataOf(RoadType value) {
    static constexpr std::array<RoadTypeData, 4> kData{{
        {"public", "পাবলিক রাস্তা"},  // public
        {"highway", "হাইওয়ে"},       // highway
        {"lane", "গলি"},             // lane
        {"other", "অন্যান্য"},         // other
    }};
    return kData[enumPosition(value)];
}

const RoadLocationData& dataOf(RoadLocation value) {
    static constexpr std::array<RoadLocationData, 2> kData{{
        {"inside"},   // inside
        {"outside"},  // outside
    }};
    return kData[enumPosition(value)];
}

const RoadWidthModeData& dataOf(RoadWidthMode value) {
    static constexpr std::array<RoadWidthModeData, 2> kData{{
        {"symbolic"},  // symbolic
        {"exact"},     // exact
    }};
    return kData[enumPosition(value)];
}

const SurveyOrderModeData& dataOf(SurveyOrderMode value) {
    static constexpr std::array<SurveyOrderModeData, 4> kData{{
        {"ফাইলের ক্রমে"},                // file
        {"চারপাশ ঘুরে (স্বয়ংক্রিয়)"},      // around
        {"বাইরের সীমা (Convex hull)"},  // hull
        {"নিজে বাছাই"},                 // manual
    }};
    return kData[enumPosition(value)];
}

const CadShapeKindData& dataOf(CadShapeKind value) {
    static constexpr std::array<CadShapeKindData, 3> kData{{
        {"BND", "MAIN_PLOT"},  // boundary
        {"PLOT", "SUBPLOTS"},  // plot
        {"ROAD", "ROADS"},     // road
    }};
    return kData[enumPosition(value)];
}

}  // namespace quillmark
