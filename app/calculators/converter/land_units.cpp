/*
 * Gives the size of each land unit in square feet and converts presets, settings and history
 * entries to and from JSON. Reading is lenient: fields pass through jsonValueText or the number
 * readers, and missing or unusable ones get a default. Presets read from JSON are built by
 * makeKathaPreset, which keeps both sizes finite and above zero for the unit calculations.
 * historyIsoText and readHistoryDateTime are a pair, and a change to the written form must stay
 * within what the reader accepts.
 */
#include "calculators/converter/land_units.h"

#include <QDateTime>
#include <QRegularExpression>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark {

using Json = nlohmann::ordered_json;

namespace {

// NaN fails here as well as zero, negatives and infinity.
bool positiveFinite(double v) {
    return std::isfinite(v) && v > 0;
}

// A decimal or exponent number filling the whole text, with an optional sign; nothing otherwise.
std::optional<double> readFloatText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // The sign is taken off by hand because from_chars accepts a leading minus but not a plus.
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        // "+-1" or a lone sign is not a number.
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // "12abc" stops early at the "a" and "1e999" reports a range error; both give nothing.
    // from_chars ignores the locale, so the decimal mark is a point everywhere.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::string landUnitKey(LucUnit unit) {
    return std::string(dataOf(unit).key);
}

std::string landUnitPrintName(LucUnit unit) {
    return enumText(unit);
}

std::string landUnitShortLabel(LucUnit unit) {
    return std::string(dataOf(unit).label);
}

std::string landUnitTitle(LucUnit unit) {
    return std::string(dataOf(unit).longLabel);
}

std::optional<LucUnit> landUnitFromKey(const std::string& key) {
    return enumFromName<LucUnit>(key);
}

// Null gives nothing, which callers can tell apart from an empty string. Other values become text:
// true gives "true", 7 gives "7", and an array or object gives its JSON.
std::optional<std::string> jsonValueText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return std::nullopt;
        case Json::value_t::string:
            return value.get<std::string>();
        case Json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer:
            return std::to_string(value.get<std::int64_t>());
        // Unsigned values have their own case so that numbers above the signed 64-bit range keep
        // their digits.
        case Json::value_t::number_unsigned:
            return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return runtimeDoubleText(value.get<double>());
        default:
            return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

// Accepts Bengali digits and surrounding blanks: "৭২০" gives 720. Empty text stays at 0 and so
// ends in the fallback, as "-5" and "abc" do.
double readPresetNumber(const std::string& text, double fallback) {
    std::string ascii = trimmedText(bengaliToAsciiDigits(text));
    double value = 0;
    if (!ascii.empty()) {
        auto parsed = readFloatText(ascii);
        if (!parsed) return fallback;
        value = *parsed;
    }
    return positiveFinite(value) ? value : fallback;
}

// Booleans, null, arrays and objects give the fallback.
double readPresetNumber(const Json& value, double fallback) {
    if (value.is_number()) {
        double v = value.get<double>();
        return positiveFinite(v) ? v : fallback;
    }
    if (value.is_string()) return readPresetNumber(value.get<std::string>(), fallback);
    return fallback;
}

KathaPreset makeKathaPreset(std::string id, std::string name, double kathaSqft,
                            double kathaPerBigha) {
    KathaPreset preset;
    // An empty id or name leaves the struct's own default in place, so callers can pass empty text
    // for "not given".
    if (!id.empty()) preset.id = std::move(id);
    if (!name.empty()) preset.name = std::move(name);
    preset.kathaSqft = positiveFinite(kathaSqft) ? kathaSqft : kStandardKathaSqft;
    preset.kathaPerBigha = positiveFinite(kathaPerBigha) ? kathaPerBigha : kStandardKathaPerBigha;
    return preset;
}

KathaPreset standardKathaPreset() {
    return KathaPreset{};
}

// Never fails: a missing key, a null or even a value that is no object ends in the defaults of
// makeKathaPreset.
KathaPreset KathaPreset::fromJson(const Json& object) {
    auto textOf = [&](const char* key) -> std::string {
        if (!object.is_object() || !object.contains(key)) return {};
        return jsonValueText(object.at(key)).value_or(std::string());
    };
    auto numberOf = [&](const char* key, double fallback) {
        if (!object.is_object() || !object.contains(key)) return fallback;
        return readPresetNumber(object.at(key), fallback);
    };
    return makeKathaPreset(textOf("id"), textOf("name"), numberOf("kathaSqft", kStandardKathaSqft),
                           numberOf("kathaPerBigha", kStandardKathaPerBigha));
}

// The keys must match those in fromJson, which would silently use defaults for a renamed one.
Json KathaPreset::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["name"] = name;
    object["kathaSqft"] = kathaSqft;
    object["kathaPerBigha"] = kathaPerBigha;
    return object;
}

// Only katha and bigha depend on the preset. With 720 square feet per katha and 20 katha per
// bigha, a bigha is 14400 square feet.
double unitSquareFeet(LucUnit unit, const KathaPreset& preset) {
    switch (unit) {
        case LucUnit::sqft:
            return 1.0;
        case LucUnit::shotok:
            return kShotokSqft;
        case LucUnit::katha:
            return preset.kathaSqft;
        case LucUnit::bigha:
            return preset.kathaSqft * preset.kathaPerBigha;
        case LucUnit::acre:
            return kAcreSqft;
        case LucUnit::sqm:
            return kSqmSqft;
        case LucUnit::sqyd:
            return kSqydSqft;
        case LucUnit::hectare:
            return kHectareSqft;
    }
    return 1.0;
}

// The table is a snapshot and has to be built again when the preset changes.
std::map<LucUnit, double> squareFeetPerUnit(const KathaPreset& preset) {
    std::map<LucUnit, double> table;
    for (LucUnit unit : kAllLandUnits) table[unit] = unitSquareFeet(unit, preset);
    return table;
}

// applyConverterFiles reads these keys back.
Json LandUnitSettings::toJson() const {
    Json object = Json::object();
    object["precision"] = precision;
    object["bengali"] = bengali;
    object["presetId"] = presetId;
    return object;
}

std::int64_t currentEpochMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::string historyIsoText(std::int64_t epochMicros) {
    std::int64_t millis = epochMicros / 1000;
    int micros = static_cast<int>(epochMicros % 1000);
    // Division truncates towards zero, so times before 1970 leave a negative remainder. For -1 the
    // pair 0 and -1 becomes -1 millisecond and 999 microseconds.
    if (micros < 0) {
        micros += 1000;
        millis -= 1;
    }
    // Local time is written without a zone, and readHistoryDateTime takes text without a zone as
    // local.
    QDateTime local = QDateTime::fromMSecsSinceEpoch(millis);
    std::string text = local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toStdString();
    // The extra digits directly follow the milliseconds: 1500 microseconds past a second end in
    // ".001500", while 1000 end in ".001".
    if (micros != 0) {
        char extra[8];
        std::snprintf(extra, sizeof extra, "%03d", micros);
        text += extra;
    }
    return text;
}

std::optional<std::int64_t> readHistoryDateTime(const std::string& text) {
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction and 8 the zone. Separators are
    // optional, so "20240131" matches; a zone is accepted only after a time.
    static const QRegularExpression pattern(
        QStringLiteral(
            R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?)"
            R"(\s*(Z|[+-]\d\d(?::?\d\d)?)?)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    auto match = pattern.match(QString::fromStdString(trimmedText(text)));
    if (!match.hasMatch()) return std::nullopt;
    auto num = [&](int group) {
        // Parts left out count as zero, so a bare date means midnight.
        return match.captured(group).isEmpty() ? 0 : match.captured(group).toInt();
    };
    QDate date(num(1), num(2), num(3));
    int hour = num(4), minute = num(5), second = num(6);
    // Hour 24 is let through here for the check below; QDate refuses days such as 30 February.
    if (!date.isValid() || hour > 24 || minute > 59 || second > 59) return std::nullopt;
    // Fractions beyond microseconds are cut off.
    QString fraction = match.captured(7).left(6).leftJustified(6, QLatin1Char('0'));
    std::int64_t fractionMicros = fraction.toLongLong();
    QString zone = match.captured(8);
    QDateTime dt;
    int extraDays = 0;
    // 24:00 is allowed only as the exact end of a day. QTime has no hour 24, so 2024-01-31T24:00
    // is built as 00:00 and moved on to 1 February.
    if (hour == 24) {
        if (minute != 0 || second != 0 || fractionMicros != 0) return std::nullopt;
        hour = 0;
        extraDays = 1;
    }
    QTime time(hour, minute, second);
    if (zone.isEmpty()) {
        dt = QDateTime(date, time);
    } else if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) == 0) {
        dt = QDateTime(date, time, Qt::UTC);
    } else {
        int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        QString digits = zone.mid(1).remove(QLatin1Char(':'));
        // "+05:30" becomes the digits 0530 and 19800 seconds; "-08" has no minutes and gives
        // -28800.
        int offset =
            digits.left(2).toInt() * 3600 + (digits.size() > 2 ? digits.mid(2, 2).toInt() * 60 : 0);
        dt = QDateTime(date, time, Qt::OffsetFromUTC, sign * offset);
    }
    if (!dt.isValid()) return std::nullopt;
    dt = dt.addDays(extraDays);
    // QDateTime holds only milliseconds, so it was built from whole seconds and the fraction is
    // added here.
    return dt.toMSecsSinceEpoch() * 1000 + fractionMicros;
}

// Only a value that is no object is refused. Refusing more would also make loadLandUnitFile set
// files aside more often.
std::optional<ConversionHistoryEntry> ConversionHistoryEntry::fromJson(const Json& value,
                                                                       std::int64_t nowMicros) {
    if (!value.is_object()) return std::nullopt;
    auto textOf = [&](const char* key) -> std::optional<std::string> {
        if (!value.contains(key)) return std::nullopt;
        return jsonValueText(value.at(key));
    };
    ConversionHistoryEntry entry;
    entry.id = textOf("id").value_or(std::string());
    entry.label = textOf("label").value_or(std::string());
    entry.sqft = 0;
    if (value.contains("sqft")) {
        const Json& stored = value.at("sqft");
        // The area may be a number or text such as "1440.5"; text that does not parse gives 0 and
        // the entry is kept.
        if (stored.is_number()) {
            entry.sqft = stored.get<double>();
        } else if (auto text = jsonValueText(stored)) {
            entry.sqft = readFloatText(trimmedText(*text)).value_or(0.0);
        }
    }
    entry.mode = textOf("mode").value_or(std::string(kSingleMode));
    if (value.contains("preset") && value.at("preset").is_object())
        entry.preset = KathaPreset::fromJson(value.at("preset"));
    else
        entry.preset = standardKathaPreset();
    entry.createdAtMicros = nowMicros;
    if (auto stored = textOf("createdAt"))
        if (auto parsed = readHistoryDateTime(*stored)) entry.createdAtMicros = *parsed;
    return entry;
}

// The preset is written in full rather than by id, so the entry keeps its sizes when that preset
// is later changed or deleted.
Json ConversionHistoryEntry::toJson() const {
    Json object = Json::object();
    object["id"] = id;
    object["label"] = label;
    object["sqft"] = sqft;
    object["mode"] = mode;
    object["preset"] = preset.toJson();
    object["createdAt"] = historyIsoText(createdAtMicros);
    return object;
}

}  // namespace quillmark
