/*
 * Turns a finished estate computation into the strings and colours of the result, without keeping
 * state beyond a constant palette. Two views of the computation feed it: the rows, one per person,
 * give titles, shares and amounts, and the result's shares, one per heir key, give the total, the
 * card colours and the test for who was left out. Percentages are rounded on exact integers, while
 * asset amounts pass through double. The list of excluded heirs is worked out in one place and
 * used by both the notice and the summary line, so the two agree.
 */
#include "calculators/inheritance/result_texts.h"

#include <QString>
#include <algorithm>

#include "calculators/inheritance/heir_catalogue.h"
#include "calculators/inheritance/share_fractions.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/number_text.h"

namespace quillmark {
namespace {

// Goes through QString so that Unicode white space is stripped as well as ASCII. A name of spaces
// alone becomes empty, which the callers treat as no name given.
std::string trimmed(const std::string& text) {
    return QString::fromStdString(text).trimmed().toStdString();
}

std::string fixedText(double value, int decimals) {
    // Rounded from the double's exact value with an exact half going up (62.5 taka is 63); a
    // value that rounds to zero has no sign.
    return toStringAsFixed(value, decimals);
}

}  // namespace

const std::vector<unsigned int>& heirKindPalette() {
    static const std::vector<unsigned int> palette = {
        0xFF2563EB, 0xFFF59E0B, 0xFF10B981, 0xFF8B5CF6, 0xFFEC4899,
        0xFFEF4444, 0xFF06B6D4, 0xFFF97316, 0xFF6366F1, 0xFF14B8A6};
    return palette;
}

unsigned int heirKindColour(std::size_t position) {
    const auto& palette = heirKindPalette();
    // Positions wrap round: 12 gives entry 2, the same green as position 2, so colours repeat once
    // there are more than ten kinds.
    return palette[position % palette.size()];
}

std::string personId(const EstatePersonRow& row) {
    // The index goes in as stored, while personTitle adds one to it: the row with index 1 has an
    // id ending in "-1" but is shown as number ২.
    return row.key + "-" + std::to_string(row.index);
}

std::string personTitle(const EstatePersonRow& row) {
    if (row.count < 2) return row.label;
    return row.label + " - " + formatBengaliDigits(row.index + 1);
}

// Works on whole numbers so that no binary rounding creeps in. For 2/3 with 2 decimals the scale
// is 10000, the magnitude 20000, and (40000 + 3) / 6 gives 6667, written "66.67". An exact half
// goes up: 1/8 with 0 decimals is (200 + 8) / 16 = 13. The sign is read from the numerator alone,
// so the denominator must be positive.
std::string fracPercentText(const Frac& f, int decimals) {
    mpz_class scale = 100;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    const bool negative = sgn(f.numerator()) < 0;
    const mpz_class magnitude = abs(f.numerator()) * scale;
    // Half away from zero: (2 × n × scale + d) ÷ (2 × d), truncated.
    const mpz_class rounded = (2 * magnitude + f.denominator()) / (2 * f.denominator());
    std::string digits = rounded.get_str();
    if (decimals > 0) {
        // Zeros are put in front until one digit is left before the point. 1/2000 with 2 decimals
        // rounds to "5", becomes "005" and then "0.05"; zero becomes "0.00".
        if (digits.size() <= static_cast<std::size_t>(decimals)) {
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        }
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), ".");
    }
    // The minus is added only if something is left after rounding, so a tiny negative share does
    // not read "-0.00".
    return (negative && rounded != 0 ? "-" : "") + digits;
}

mpz_class commonDenominatorOf(const std::vector<EstatePersonRow>& rows) {
    std::vector<Frac> shares;
    shares.reserve(rows.size());
    for (const EstatePersonRow& row : rows) shares.push_back(row.personShare);
    return denominatorLcm(shares);
}

bool isSmallDenominator(const mpz_class& n) {
    return n <= 9999;
}

// The common denominator should come from commonDenominatorOf over all the rows, so that the
// persons' lines can be compared at a glance: with 24, a share of 1/8 is written as 3/24 and then
// as 1/8. Above 9999 the first form is dropped, as its numbers would be too long to help.
std::string personShareLine(const EstatePersonRow& row, const mpz_class& commonDenominator) {
    if (isSmallDenominator(commonDenominator)) {
        return "অংশ " + shareInCommonDenominator(row.personShare, commonDenominator) + " = " +
               formatFracBengali(row.personShare);
    }
    return "অংশ " + formatFracBengali(row.personShare);
}

// Each amount is rounded by itself, so the persons' amounts need not add up to the asset: 100
// split three ways with 0 decimals gives 33 each, 99 in all.
std::string personAmountText(const EstateAssetColumn& line, const Frac& personShare) {
    return fixedText(line.amount * personShare.toDouble(), line.decimals);
}

std::string assetUnitText(const EstateInput& input, AssetKind kind) {
    // Only land has a unit the user chooses; the others are fixed. A value outside the enum gets
    // an empty unit.
    switch (kind) {
        case AssetKind::land:
            return std::string(dataOf(input.landUnit).label);
        case AssetKind::gold:
        case AssetKind::silver:
            return "ভরি";
        case AssetKind::money:
            return "টাকা";
    }
    return {};
}

// The exact shares are added first and rounded once. Three shares of 1/3 therefore give 100.00,
// where adding three rounded 33.33 would give 99.99.
std::string distributedPercentText(const EstateComputation& computation) {
    std::vector<Frac> shares;
    for (const auto& [key, share] : computation.result.shares) shares.push_back(share);
    return fracPercentText(sumFracs(shares), 2);
}

std::vector<ExcludedHeir> excludedHeirs(const EstateComputation& computation,
                                        const EstateInput& input) {
    std::vector<ExcludedHeir> out;
    // After an error the shares cannot tell who was excluded, and every heir entered could look
    // left out, so nobody is listed.
    if (computation.hasError()) return out;
    for (const auto& [key, count] : input.counts()) {
        if (count <= 0) continue;
        // The lookup depends on the law, and a key that it does not find is skipped; the null test
        // has to stay ahead of the read of deadEntry.
        const HeirDefinition* heir = findHeirDefinition(input.law(), key);
        // A person who died before or after the deceased is carried by the estate's own rows.
        if (!heir || heir->deadEntry) continue;
        // Being in the shares is what counts, not the size of the share: a key present with a
        // share of zero is not listed as excluded.
        if (computation.result.shares.contains(key)) continue;
        out.push_back({key, heir->label, count});
    }
    return out;
}

std::string excludedHeirsNotice(const EstateComputation& computation, const EstateInput& input) {
    const std::vector<ExcludedHeir> excluded = excludedHeirs(computation, input);
    if (excluded.empty()) return {};
    // The heirs who do take, by kind, in the result's order.
    std::vector<std::string> takers;
    for (const EstatePersonRow& row : computation.rows) {
        // There is a row for each person, so three heirs of one kind would repeat their label
        // three times. The search keeps the first and preserves the order, which a set would not.
        if (std::find(takers.begin(), takers.end(), row.label) == takers.end())
            takers.push_back(row.label);
    }
    std::string names;
    for (std::size_t i = 0; i < takers.size(); ++i) names += (i > 0 ? ", " : "") + takers[i];
    std::string text = "বঞ্চিত ওয়ারিশ (কিছু পাবেন না):";
    for (const ExcludedHeir& heir : excluded) {
        text += "\n• " + heir.label + " (" + formatBengaliDigits(heir.count) + " জন): ০ অংশ";
    }
    text += "\n";
    // The reason given must fit the law: the order of priority under Dayabhaga for Hindu law,
    // exclusion by a nearer heir (hajb) otherwise.
    if (input.law() == InheritanceLaw::hindu) {
        text += "দায়ভাগের অগ্রাধিকার ক্রমে নিকটতর উত্তরাধিকারী (" + names +
                ") থাকায় এঁরা সম্পত্তি পান না; নিকটতর শ্রেণী থাকলে পরের শ্রেণী বঞ্চিত হয়।";
    } else {
        text += "নিকটতর ওয়ারিশ (" + names + ") থাকায় এঁরা বঞ্চিত হয়েছেন (হাজব)।";
    }
    return text;
}

std::string resultSummaryLine(const EstateComputation& computation, const EstateInput& input) {
    std::vector<std::string> parts;
    // This part is added unconditionally, so the line is not empty even when no asset was entered.
    // It counts persons, not kinds of heir.
    parts.push_back(formatBengaliDigits(static_cast<std::int64_t>(computation.rows.size())) +
                    " জন ওয়ারিশ");
    // The heirs entered who take nothing are counted beside those who take, so that the line
    // adds up to what was entered.
    std::int64_t excluded = 0;
    for (const ExcludedHeir& heir : excludedHeirs(computation, input)) excluded += heir.count;
    if (excluded > 0) parts.push_back(formatBengaliDigits(excluded) + " জন বঞ্চিত");
    if (input.land > 0) {
        parts.push_back(formatGroupedBengali(3, input.land) + " " +
                        std::string(dataOf(input.landUnit).label) + " জমি");
    }
    if (input.gold > 0) parts.push_back(formatGroupedBengali(2, input.gold) + " ভরি স্বর্ণ");
    if (input.silver > 0) parts.push_back(formatGroupedBengali(2, input.silver) + " ভরি রৌপ্য");
    if (input.money > 0) parts.push_back(formatGroupedBengali(0, input.money) + " টাকা");
    std::string line;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) line += " · ";
        line += parts[i];
    }
    return line;
}

std::string resultTitle(const std::string& deceasedName) {
    const std::string name = trimmed(deceasedName);
    // A blank name falls back to the general wording for a deceased person; otherwise the
    // possessive ending is joined to the trimmed name with a hyphen.
    return (name.empty() ? std::string("মৃত ব্যক্তির") : name + "-এর") + " সম্পদ বণ্টন";
}

std::string inheritanceReportTitle(InheritanceLaw law) {
    return law == InheritanceLaw::hindu ? "হিন্দু উত্তরাধিকার বণ্টন রিপোর্ট" : "উত্তরাধিকার বণ্টন রিপোর্ট";
}

// The title's law comes from the computation and the assets from the input, so both must belong to
// the same calculation. The asset columns are built once and reused for each person, which gives
// all the lines the same columns in the same order; without assets a line ends after the
// percentage.
std::string resultCopyText(const EstateComputation& computation, const EstateInput& input,
                           const std::string& deceasedName, bool sixLandDecimals) {
    std::string text = inheritanceReportTitle(computation.law) + "\n";
    const std::string name = trimmed(deceasedName);
    if (!name.empty()) text += "মৃত ব্যক্তি: " + name + "\n";
    const std::vector<EstateAssetColumn> lines = estateAssetLines(input, sixLandDecimals);
    for (const EstatePersonRow& row : computation.rows) {
        text += personTitle(row) + " | অংশ " + row.personShare.toString() + " | " +
                fracPercentText(row.personShare, 2) + "%";
        for (const EstateAssetColumn& line : lines) {
            text += " | " + line.label + ": " + personAmountText(line, row.personShare);
        }
        text += "\n";
    }
    text += "বণ্টিত: " + distributedPercentText(computation) + "%\n";
    return text;
}

std::vector<ResultChartEntry> resultChartEntries(const EstateComputation& computation) {
    std::vector<ResultChartEntry> entries;
    std::vector<std::string> keys;
    for (const EstatePersonRow& row : computation.rows) {
        bool seen = false;
        // Each row of a key carries the share of its whole group, so only the first is taken:
        // three persons who together hold 3/4 give one entry of 75, not three. A new key is stored
        // before the colour is chosen, hence the size minus one.
        for (const std::string& k : keys) seen = seen || k == row.key;
        if (seen) continue;
        keys.push_back(row.key);
        entries.push_back(
            {heirKindColour(keys.size() - 1), row.label, row.groupShare.toDouble() * 100.0});
    }
    return entries;
}

// The position is counted over the result's shares, whereas the chart counts keys as they first
// appear in the rows. A card and its chart entry have the same colour as long as both run in the
// same order.
std::size_t personColourPosition(const EstateComputation& computation, const EstatePersonRow& row) {
    std::size_t position = 0;
    for (const auto& [key, share] : computation.result.shares) {
        if (key == row.key) return position;
        ++position;
    }
    return 0;
}

// Does not test for zero; the caller decides whether there is an unallocated part to report.
std::string unallocatedNotice(const Frac& unallocated) {
    return "সম্পত্তির " + formatSharePercent(unallocated) +
           " অংশের কোনো ওয়ারিশ পাওয়া যায়নি। বাকি আত্মীয়দের কথা যোগ করুন, বা আইনজীবীর পরামর্শ নিন।";
}

std::string resultWarningText(InheritanceLaw law) {
    if (law == InheritanceLaw::hindu) {
        return "সতর্কীকরণ: এই ফলাফলটি হিন্দু আইনের দায়ভাগ মতবাদ এবং ১৯৩৭ সালের আইন অনুযায়ী একটি "
               "প্রাথমিক "
               "ধারণা মাত্র। জটিল পারিবারিক কাঠামোর ক্ষেত্রে বিজ্ঞ আইনজীবীর পরামর্শ গ্রহণ বাঞ্ছনীয়।";
    }
    return "সতর্কীকরণ: এই ক্যালকুলেটর এর কোনো জটিল হিসাব নিয়ে সন্দেহ বা মতবিরোধ থাকলে, অভিজ্ঞ আইনজীবী "
           "দ্বারা হিসাব চূড়ান্ত করবেন। এর দায় এই ক্যালকুলেটর কতৃপক্ষ নেবে না।";
}

}  // namespace quillmark
