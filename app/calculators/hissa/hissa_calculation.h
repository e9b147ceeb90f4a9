#pragma once
// The hissa calculator's plain logic: one decimal share applied to the land of several
// khatians, the open calculation kept as a draft, and the saved calculations with their JSON
// form.
//
// Typed texts are kept exactly as typed (Bengali or Latin digits, "।" or "." as the mark) and
// read anew whenever a value is needed.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "shell/common/grouped_number_text.h"

namespace quillmark {

// A typed number: Bengali or Latin digits, "।" or "." as the decimal mark, "," ignored. Texts
// that do not read as a finite number ("NaN", "Infinity", letters, blank) give none, so such a
// value never reaches a sum or a share.
std::optional<double> readTypedAmount(const QString& text);


// What the screen derives from its texts at every rebuild.
struct HissaTotals {
    // The share's value, when it reads as a number.
    std::optional<double> share;
    // Per row, in row order: share × the row's amount when both read as numbers.
    std::vector<std::optional<double>> products;
    // The sum of the products that exist (0 when none does).
    double total = 0;
};

HissaTotals computeHissaTotals(const QString& shareText, const QStringList& rowTexts);

// A row's product as its chip shows it: at most 4 decimals in Bengali digits, "০.০০" without a
// product.
QString hissaProductText(const std::optional<double>& product);
// A product as it is copied: at most 4 decimals, Latin digits.
QString hissaProductCopyText(double product);

// The explanation card's steps for the share as typed.
QStringList hissaExplanationSteps(const std::optional<double>& share);

// The open calculation: the share field's text and every land row's text, empty rows included.
struct HissaDraft {
    QString share;
    QStringList rows;

    bool operator==(const HissaDraft&) const = default;
};

// {"share": ..., "rows": [...]} as one JSON line.
std::string hissaDraftText(const HissaDraft& draft);
// The draft file read: none unless the text is a JSON object. "share" is taken by its text form
// (empty when missing) and every element of "rows", when that is a list, by its text form.
std::optional<HissaDraft> readHissaDraft(const std::string& text);

// One saved calculation.
struct HissaCalculation {
    // The time of saving in milliseconds since the epoch; entries are deleted by it.
    std::int64_t id = 0;
    QString name;
    QString share;
    QStringList rows;
    // The local time of saving.
    QDateTime date;

    bool operator==(const HissaCalculation&) const = default;
};

// The JSON object of a calculation, keys "id", "name", "share", "rows", "date" in this order;
// the date as local ISO 8601 text with milliseconds and no zone.
nlohmann::ordered_json hissaCalculationJson(const HissaCalculation& calculation);

// A calculation read from its JSON object: "id" any number, truncated (missing: 0); "name" a
// text (missing: "হিসাব"); "share" any value by its text form (missing: empty); "rows" a list of
// values by their text forms (missing: empty); "date" parsed, `now` when missing or unreadable.
// None when the value is not an object or "id", "name" or "rows" has another type.
std::optional<HissaCalculation> readHissaCalculation(const nlohmann::ordered_json& value,
                                                     const QDateTime& now);

// The history file's text: a JSON array of the calculations, newest first as given.
std::string hissaHistoryText(const std::vector<HissaCalculation>& history);

// How a history file reads.
struct HissaHistoryRead {
    enum class Outcome {
        // The text is a JSON array whose every element reads: `entries` holds them in order.
        read,
        // Invalid JSON or an element that fails to read: the history is to be emptied.
        damaged,
        // Valid JSON that is not an array: the history in memory stays as it is.
        notAList,
    };
    Outcome outcome = Outcome::damaged;
    std::vector<HissaCalculation> entries;
};
HissaHistoryRead readHissaHistory(const std::string& text, const QDateTime& now);

// A saved calculation's line in the history sheet: "অংশ " + share + " · " + row count +
// " টি খতিয়ান · " + day/month/year without leading zeros, all digits Bengali.
QString hissaHistoryLine(const HissaCalculation& calculation);

// The history without every entry whose id is `id` (entries saved in the same millisecond share
// an id and go together).
std::vector<HissaCalculation> withoutHissaEntry(const std::vector<HissaCalculation>& history,
                                                std::int64_t id);

}  // namespace quillmark
