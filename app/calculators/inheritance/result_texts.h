#pragma once
// The texts of an inheritance result as the result step shows them and as the copied result
// carries them: person titles, share lines, percentages, asset amounts, the summary line and the
// whole result as plain text.

#include <gmpxx.h>

#include <string>
#include <vector>

#include "calculators/inheritance/estate_assets.h"
#include "calculators/inheritance/estate_computation.h"

namespace quillmark {

// The ten colours of heir kinds, used cyclically (ARGB).
const std::vector<unsigned int>& heirKindPalette();
unsigned int heirKindColour(std::size_t position);

// The heir key, "-" and the row's index: the key of the person's name field, open explanation and
// report name.
std::string personId(const EstatePersonRow& row);

// The label alone for a key of one person, else the label, " - " and the index + 1 in Bengali
// digits.
std::string personTitle(const EstatePersonRow& row);

// The fraction × 100 with `decimals` decimals, rounded half away from zero on the exact value,
// in ASCII digits ("50.00").
std::string fracPercentText(const Frac& f, int decimals = 2);

// The least common multiple of the rows' per-person denominators (1 without rows), and whether it
// is small enough (at most 9999) to write every share over it.
mpz_class commonDenominatorOf(const std::vector<EstatePersonRow>& rows);
bool isSmallDenominator(const mpz_class& n);

// "অংশ " and the share over the common denominator, " = " and the share, when the denominator is
// small; else "অংশ " and the share (Bengali digits).
std::string personShareLine(const EstatePersonRow& row, const mpz_class& commonDenominator);

// A person's part of one asset: the amount × the share, written with the line's decimals, in
// ASCII digits.
std::string personAmountText(const EstateAssetColumn& line, const Frac& personShare);

// The unit an asset line is shown with on screen: the land unit's label, "ভরি" or "টাকা".
std::string assetUnitText(const EstateInput& input, AssetKind kind);

// The sum of the result's shares × 100 with 2 decimals (ASCII).
std::string distributedPercentText(const EstateComputation& computation);

// The number of persons, then each amount above 0, joined by " · ".
std::string resultSummaryLine(const EstateComputation& computation, const EstateInput& input);

// An heir the user entered who receives nothing under the law (a nearer heir excludes them).
struct ExcludedHeir {
    std::string key;
    std::string label;
    std::int64_t count = 0;
};

// The living heirs entered, in the picker's order of entry, who have no share in the result.
std::vector<ExcludedHeir> excludedHeirs(const EstateComputation& computation,
                                        const EstateInput& input);

// The notice that lists the excluded heirs and says why they take nothing; empty when none is.
std::string excludedHeirsNotice(const EstateComputation& computation, const EstateInput& input);

// "… সম্পদ বণ্টন" with the deceased's name when one is given.
std::string resultTitle(const std::string& deceasedName);

std::string inheritanceReportTitle(InheritanceLaw law);

// The result as copied: the report title, the deceased's name when given, one line per person
// and the distributed total; every line ends with a line feed.
std::string resultCopyText(const EstateComputation& computation, const EstateInput& input,
                           const std::string& deceasedName, bool sixLandDecimals);

// One legend entry per heir key, in the order of first appearance: palette colour, label and the
// key's share × 100.
struct ResultChartEntry {
    unsigned int colour = 0;
    std::string label;
    double percent = 0;
};
std::vector<ResultChartEntry> resultChartEntries(const EstateComputation& computation);

// The palette position of a row's card: the position of its key among the result's shares
// (0 when absent).
std::size_t personColourPosition(const EstateComputation& computation, const EstatePersonRow& row);

// The red notice of a part of the estate that found no heir.
std::string unallocatedNotice(const Frac& unallocated);

std::string resultWarningText(InheritanceLaw law);

}  // namespace quillmark
