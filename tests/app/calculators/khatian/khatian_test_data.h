#pragma once
// The sample khatian of the tool (three owners of four, three dags) as the tests build it.
#include "calculators/khatian/khatian_draft.h"

namespace khatian_test {

using namespace quillmark::khatian;

inline KhatianOwner decimalOwner(const char* name, const char* share) {
    KhatianOwner owner;
    owner.name = name;
    owner.shareDecimal = share;
    return owner;
}

inline KhatianDag dag(const char* number, const char* seni, const char* amount, const char* total = "") {
    KhatianDag d;
    d.dagNo = number;
    d.seni = seni;
    d.amount = amount;
    d.dagTotal = total;
    return d;
}

inline KhatianDraft threeOfFour() {
    KhatianDraft draft;
    draft.location.district = "মুন্সীগঞ্জ";
    draft.location.upazila = "শ্রীনগর";
    draft.location.mouza = "ভাগ্যকুল";
    draft.location.jl = "৮৫";
    draft.location.khatianType = "বি.এস. (বর্তমান সার্ভে)";
    draft.location.khatianNo = "২৩৪";
    draft.location.totalOwners = "৪";
    draft.location.analyzeCount = "৩";
    draft.owners = {decimalOwner("Owner A", "0.333"), decimalOwner("Owner B", "0.333"),
                    decimalOwner("Owner C", "0.167")};
    draft.owners[0].father = "Father A";
    draft.owners[0].address = "ভাগ্যকুল, শ্রীনগর";
    draft.owners[2].fatherType = KbRelation::husband;
    draft.dags = {dag("৩৫৬", "কৃষি জমি", "33.50", "50.00"), dag("৩৫৭", "বাস্তু", "12.00", "20.00"),
                  dag("৩৬২", "পুকুর", "8.25")};
    return draft;
}

}  // namespace khatian_test
