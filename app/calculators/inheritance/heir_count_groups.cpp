/*
 * Supplies the fixed heir lists of both laws for a person whose share is divided in a later phase.
 * computeEstateNode takes its keys and upper limits from here, and heirLabel takes the labels of
 * the result table. The lists are built on first use and shared, so callers that need a narrower
 * list, such as nodeCountGroups, filter a copy.
 */
#include "calculators/inheritance/heir_count_groups.h"

namespace quillmark {

// Holds the same keys as the Muslim picker catalogue except its dead entries, because a node's
// dead are entered as branches or later-dead counts. Wording and limits differ from the catalogue:
// up to 99 sons are accepted here, against 30 there. The number in each entry is a limit that
// computeEstateNode checks and reports; it does not clamp.
const std::vector<HeirCountGroup>& muslimCountGroups() {
    static const std::vector<HeirCountGroup> groups{
        {"spouse", "দাম্পত্য", {{"husband", "স্বামী", 1}, {"wife", "স্ত্রী", 4}}},
        {"desc",
         "সন্তান ও অধস্তন",
         {{"son", "পুত্র", 99},
          {"daughter", "কন্যা", 99},
          {"sonSon", "পুত্রের পুত্র", 99},
          {"sonDaughter", "পুত্রের কন্যা", 99}}},
        {"asc",
         "পিতা-মাতা ও ঊর্ধ্বতন",
         {{"father", "পিতা", 1},
          {"mother", "মাতা", 1},
          {"paternalGrandfather", "দাদা", 1},
          {"paternalGrandmother", "দাদী", 1},
          {"maternalGrandmother", "নানি", 1}}},
        {"siblings",
         "ভাই-বোন",
         {{"fullBrother", "সহোদর ভাই", 99},
          {"fullSister", "সহোদর বোন", 99},
          {"consanguineBrother", "বৈমাত্রেয় ভাই", 99},
          {"consanguineSister", "বৈমাত্রেয় বোন", 99},
          {"uterineBrother", "বৈপিত্রেয় ভাই", 99},
          {"uterineSister", "বৈপিত্রেয় বোন", 99}}},
        {"remote",
         "দূরবর্তী আসাবা",
         {{"fullBrotherSon", "সহোদর ভাইয়ের পুত্র", 99},
          {"consanguineBrotherSon", "বৈমাত্রেয় ভাইয়ের পুত্র", 99},
          {"fullBrotherSonSon", "সহোদর ভাইয়ের পৌত্র", 99},
          {"consanguineBrotherSonSon", "বৈমাত্রেয় ভাইয়ের পৌত্র", 99},
          {"paternalUncle", "চাচা", 99},
          {"consanguinePaternalUncle", "বৈমাত্রেয় চাচা", 99},
          {"paternalUncleSon", "চাচাতো ভাই", 99},
          {"consanguinePaternalUncleSon", "বৈমাত্রেয় চাচাতো ভাই", 99},
          {"paternalUncleSonSon", "চাচাতো ভাইয়ের পুত্র", 99},
          {"consanguinePaternalUncleSonSon", "বৈমাত্রেয় চাচাতো ভাইয়ের পুত্র", 99},
          {"paternalUncleSonSonSon", "চাচাতো ভাইয়ের পৌত্র", 99},
          {"consanguinePaternalUncleSonSonSon", "বৈমাত্রেয় চাচাতো ভাইয়ের পৌত্র", 99}}},
    };
    return groups;
}

// The spelling of "widow" matters beyond this table, as nodeCountGroups removes that entry for a
// woman by its key. The catalogue's "deadSon" has no entry here; such a son is entered as a
// "hindu-son" branch.
const std::vector<HeirCountGroup>& hinduCountGroups() {
    static const std::vector<HeirCountGroup> groups{
        {"primary",
         "অধস্তন ও বিধবা",
         {{"widow", "বিধবা স্ত্রী (সীমিত স্বত্ব)", 99},
          {"son", "পুত্র", 99},
          {"sonSon", "পৌত্র", 99},
          {"sonSonSon", "প্রপৌত্র", 99},
          {"unmarriedDaughter", "অবিবাহিতা কন্যা", 99},
          {"marriedDaughter", "পুত্রবতী কন্যা", 99},
          {"otherDaughter", "অন্যান্য জীবিত কন্যা", 99},
          {"daughterSon", "কন্যার পুত্র", 99}}},
        {"asc",
         "ঊর্ধ্বতন",
         {{"father", "পিতা", 1},
          {"mother", "মাতা (সীমিত স্বত্ব)", 1},
          {"paternalGrandfather", "পিতামহ", 1},
          {"paternalGrandmother", "পিতামহী", 1}}},
        {"siblings",
         "ভাই ও তাঁদের বংশধর",
         {{"fullBrother", "সহোদর ভাই", 99},
          {"halfBrother", "বৈমাত্রেয় ভাই", 99},
          {"fullBrotherSon", "সহোদর ভাইয়ের পুত্র", 99},
          {"halfBrotherSon", "বৈমাত্রেয় ভাইয়ের পুত্র", 99},
          {"fullBrotherSonSon", "সহোদর ভাইয়ের পৌত্র", 99},
          {"halfBrotherSonSon", "বৈমাত্রেয় ভাইয়ের পৌত্র", 99},
          {"sisterSon", "বোনের পুত্র", 99}}},
        {"remote",
         "পরবর্তী দায়ভাগ উত্তরাধিকারী",
         {{"paternalUncle", "পিতৃব্য", 99},
          {"paternalUncleSon", "পিতৃব্যের পুত্র", 99},
          {"paternalUncleSonSon", "পিতৃব্যের পৌত্র", 99},
          {"fatherSisterSon", "পিতার বোনের পুত্র", 99},
          {"paternalGreatGrandfather", "পিতার পিতামহ", 1},
          {"paternalGreatGrandmother", "পিতার পিতামহী", 1}}},
    };
    return groups;
}

// Any law value other than muslim gets the Hindu groups, the same rule as in heirCatalogueOf.
const std::vector<HeirCountGroup>& countGroupsOf(InheritanceLaw law) {
    return law == InheritanceLaw::muslim ? muslimCountGroups() : hinduCountGroups();
}

}  // namespace quillmark
