/*
 * Computes the land due from a share and a list of typed amounts, words the results, and converts
 * drafts and saved calculations to and from JSON text. Amounts stay as typed text in the saved
 * forms and become numbers only in computeHissaTotals, so reopening an entry restores what was
 * entered. Reading is lenient for a draft, where unusable fields are skipped, and stricter for
 * history, where one unusable entry empties the whole list. The current time is passed in by the
 * caller as the fallback date.
 */
#include "calculators/hissa/hissa_calculation.h"

#include <QDate>
#include <QTime>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "shell/common/bengali_qstring.h"
#include "shell/common/bengali_text.h"
#include "shell/common/grouped_number_text.h"
#include "shell/common/json_reader.h"
#include "shell/common/json_text.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// A JSON value as text: a string as it is, numbers as the JSON writer prints them, everything
// else as its JSON text.
QString jsonTextForm(const Json& value) {
    // A string is returned without JSON quotes, while the number 0.5 becomes the text "0.5", so
    // shares and rows stored as numbers can still be read.
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(encodeJsonText(value));
}

QStringList jsonTextList(const Json& list) {
    QStringList texts;
    for (const Json& element : list) texts.append(jsonTextForm(element));
    return texts;
}

// A number truncated towards zero, held to the range of the id.
std::int64_t truncatedId(const Json& value) {
    // The library also reports unsigned values as integers, hence the second test: those may
    // exceed the signed range and are capped below.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto raw = value.get<std::uint64_t>();
        const auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return raw > max ? std::numeric_limits<std::int64_t>::max()
                         : static_cast<std::int64_t>(raw);
    }
    // Fractions lose their decimals, so -3.9 gives -3, and 1e19 ends at the largest id. The range
    // checks must precede the cast, because converting an out-of-range double is undefined.
    const double number = std::trunc(value.get<double>());
    // 2^63 is exactly representable; anything at or above it (or below -2^63) saturates.
    constexpr double limit = 9223372036854775808.0;
    if (number >= limit) return std::numeric_limits<std::int64_t>::max();
    if (number < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

QDateTime parseSavedDate(const QString& text) {
    const QString trimmed = text.trimmed();
    for (Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate}) {
        QDateTime parsed = QDateTime::fromString(trimmed, format);
        if (parsed.isValid()) return parsed;
    }
    // A blank between date and time, as some writers put it.
    QString withT = trimmed;
    // In "yyyy-MM-dd HH:mm:ss" the date fills positions 0 to 9, so the blank is at 10. The size
    // check keeps at() within the text.
    if (withT.size() > 10 && withT.at(10) == QLatin1Char(' ')) {
        withT[10] = QLatin1Char('T');
        QDateTime parsed = QDateTime::fromString(withT, Qt::ISODateWithMs);
        if (parsed.isValid()) return parsed;
    }
    // A bare date that gets this far means midnight local time. Any other text yields an invalid
    // value, which readHissaCalculation replaces with its fallback.
    const QDate day = QDate::fromString(trimmed, Qt::ISODate);
    if (day.isValid()) return QDateTime(day, QTime(0, 0));
    return {};
}

}  // namespace

std::optional<double> readTypedAmount(const QString& text) {
    const std::optional<double> value = parseBengaliDecimal(text.toStdString());
    // Infinity and NaN count as unreadable, so a typed amount cannot carry them into the products.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Products keep one slot per row in the same order, so index i always belongs to rowTexts[i]. With
// share 0.25 and rows 10, unreadable and 4, the products are 2.5, none and 1, and 3.5 is added to
// the total. An unreadable share leaves every slot empty.
HissaTotals computeHissaTotals(const QString& shareText, const QStringList& rowTexts) {
    HissaTotals totals;
    totals.share = readTypedAmount(shareText);
    totals.products.reserve(static_cast<std::size_t>(rowTexts.size()));
    for (const QString& row : rowTexts) {
        const std::optional<double> amount = readTypedAmount(row);
        if (totals.share && amount) {
            const double product = *totals.share * *amount;
            totals.products.emplace_back(product);
            totals.total += product;
        } else {
            totals.products.emplace_back(std::nullopt);
        }
    }
    return totals;
}

QString hissaProductText(const std::optional<double>& product) {
    if (!product) return QStringLiteral("০.০০");
    return QString::fromStdString(formatNumberBengali(*product, 4));
}

QString hissaProductCopyText(double product) {
    return QString::fromStdString(formatTrimmedNumber(product, 4));
}

// Without a readable share the middle step, which quotes it, is left out and two steps remain. The
// share is shown with up to 6 decimals, against 4 for products.
QStringList hissaExplanationSteps(const std::optional<double>& share) {
    QStringList steps{QStringLiteral("প্রতিটি লাইনের হিসাব: খতিয়ানের জমি × আপনার অংশ।")};
    if (share) {
        const QString s = QString::fromStdString(formatNumberBengali(*share, 6));
        steps.append(QStringLiteral("এখানে অংশ ") + s + QStringLiteral(", তাই প্রতিটি জমিকে ") + s +
                     QStringLiteral(" দিয়ে গুণ করা হয়েছে।"));
    }
    steps.append(QStringLiteral("সব লাইনের ফল যোগ করলেই আপনার মোট প্রাপ্য জমি।"));
    return steps;
}

std::string hissaDraftText(const HissaDraft& draft) {
    Json rows = Json::array();
    for (const QString& row : draft.rows) rows.push_back(row.toStdString());
    Json object = Json::object();
    object["share"] = draft.share.toStdString();
    object["rows"] = std::move(rows);
    return encodeJsonText(object);
}

// Fails only when the text is not a JSON object. A missing share, or rows that are not an array,
// leave that field at its default so the rest of the draft survives.
std::optional<HissaDraft> readHissaDraft(const std::string& text) {
    const std::optional<Json> value = readJsonText(text);
    if (!value || !value->is_object()) return std::nullopt;
    HissaDraft draft;
    if (auto share = value->find("share"); share != value->end())
        draft.share = jsonTextForm(*share);
    if (auto rows = value->find("rows"); rows != value->end() && rows->is_array())
        draft.rows = jsonTextList(*rows);
    return draft;
}

Json hissaCalculationJson(const HissaCalculation& calculation) {
    Json rows = Json::array();
    for (const QString& row : calculation.rows) rows.push_back(row.toStdString());
    Json object = Json::object();
    object["id"] = calculation.id;
    object["name"] = calculation.name.toStdString();
    object["share"] = calculation.share.toStdString();
    object["rows"] = std::move(rows);
    // The written text has no zone offset and is read back as local time, so the date must be
    // converted to local time first.
    const QDateTime local = calculation.date.toLocalTime();
    object["date"] = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    return object;
}

// Missing fields take defaults, but an id, name or rows of the wrong type rejects the entry. An
// unreadable date does not: it falls back to now.
std::optional<HissaCalculation> readHissaCalculation(const Json& value, const QDateTime& now) {
    if (!value.is_object()) return std::nullopt;
    HissaCalculation calculation;
    if (auto id = value.find("id"); id != value.end()) {
        if (!id->is_number()) return std::nullopt;
        calculation.id = truncatedId(*id);
    }
    calculation.name = QStringLiteral("হিসাব");
    if (auto name = value.find("name"); name != value.end()) {
        if (!name->is_string()) return std::nullopt;
        calculation.name = QString::fromStdString(name->get<std::string>());
    }
    if (auto share = value.find("share"); share != value.end())
        calculation.share = jsonTextForm(*share);
    if (auto rows = value.find("rows"); rows != value.end()) {
        if (!rows->is_array()) return std::nullopt;
        calculation.rows = jsonTextList(*rows);
    }
    calculation.date = now;
    if (auto date = value.find("date"); date != value.end()) {
        const QDateTime parsed = parseSavedDate(jsonTextForm(*date));
        if (parsed.isValid()) calculation.date = parsed;
    }
    return calculation;
}

std::string hissaHistoryText(const std::vector<HissaCalculation>& history) {
    Json list = Json::array();
    for (const HissaCalculation& calculation : history)
        list.push_back(hissaCalculationJson(calculation));
    return encodeJsonText(list);
}

// An empty list is a successful read with no entries. Unparsable text and a rejected entry both
// leave the outcome at its initial value, while valid JSON of another kind is reported as
// notAList.
HissaHistoryRead readHissaHistory(const std::string& text, const QDateTime& now) {
    HissaHistoryRead read;
    const std::optional<Json> value = readJsonText(text);
    if (!value) return read;
    if (!value->is_array()) {
        read.outcome = HissaHistoryRead::Outcome::notAList;
        return read;
    }
    for (const Json& element : *value) {
        std::optional<HissaCalculation> calculation = readHissaCalculation(element, now);
        if (!calculation) {
            // Entries read before the bad one are dropped, so the caller never gets a partial
            // history.
            read.entries.clear();
            return read;
        }
        read.entries.push_back(std::move(*calculation));
    }
    read.outcome = HissaHistoryRead::Outcome::read;
    return read;
}

QString hissaHistoryLine(const HissaCalculation& calculation) {
    const QDate day = calculation.date.toLocalTime().date();
    // Day and month are written without leading zeros; the digits become Bengali when the line is
    // assembled.
    const QString date = QString::number(day.day()) + QLatin1Char('/') +
                         QString::number(day.month()) + QLatin1Char('/') +
                         QString::number(day.year());
    return QStringLiteral("অংশ ") + formatBengaliDigits(calculation.share) + QStringLiteral(" · ") +
           formatBengaliDigits(QString::number(calculation.rows.size())) +
           QStringLiteral(" টি খতিয়ান · ") + formatBengaliDigits(date);
}

// Returns a filtered copy in the same order and leaves the input untouched. All entries sharing
// the id are dropped; an unknown id gives back the full list.
std::vector<HissaCalculation> withoutHissaEntry(const std::vector<HissaCalculation>& history,
                                                std::int64_t id) {
    std::vector<HissaCalculation> kept;
    for (const HissaCalculation& calculation : history)
        if (calculation.id != id) kept.push_back(calculation);
    return kept;
}

}  // namespace quillmark
