/*
 * Turns typed land amounts into numbers, numbers into areas in square feet, and areas back into
 * text. A text is first normalised, then matched against the amount patterns; the number is
 * multiplied by the unit's size, and the label is put together from formatted parts. NaN marks an
 * unreadable amount inside the file, and the two conversion functions at its edge turn it, like a
 * negative amount, into an empty optional. Square feet are the common measure between units, so
 * they are kept unrounded and rounding happens only when text is written.
 */
#include "calculators/converter/land_amounts.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>
#include <vector>

#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"

namespace quillmark {

namespace {

// One code point of UTF-8 text at `i` (advancing it); invalid bytes come out one by one.
char32_t nextCodePoint(const std::string& text, std::size_t& i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b0 = byte(i);
    // The high bits of the lead byte give the length of the sequence. A stray continuation byte or
    // an impossible lead byte gets 0 and is then taken as a single byte.
    int length = b0 < 0x80           ? 1
                 : (b0 >> 5) == 0x6  ? 2
                 : (b0 >> 4) == 0xE  ? 3
                 : (b0 >> 3) == 0x1E ? 4
                                     : 0;
    if (length <= 1 || i + length > text.size()) {
        ++i;
        return b0;
    }
    // Drops the length bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F, which leaves its
    // four payload bits.
    char32_t cp = b0 & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is read again as
            // the start of the next code point.
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += length;
    return cp;
}

// White space as Unicode counts it.
bool isWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// from_chars takes no leading plus, so the sign is removed here and put back at the end. "-0"
// therefore gives negative zero, which parseLandAmount needs for mixed fractions. Leftover
// characters and numbers too large for a double give NaN.
double readNumber(const std::string& text) {
    std::string_view view(text);
    bool negative = false;
    if (!view.empty() && (view.front() == '+' || view.front() == '-')) {
        negative = view.front() == '-';
        view.remove_prefix(1);
    }
    double value = NAN;
    auto [end, ec] =
        std::from_chars(view.data(), view.data() + view.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != view.data() + view.size()) return NAN;
    return negative ? -value : value;
}

// NaN fails both tests, so this one check refuses unreadable, infinite and negative amounts alike.
// Zero passes.
bool usable(double value) {
    return std::isfinite(value) && value >= 0;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::string normaliseAmountText(const std::optional<std::string>& text) {
    if (!text) return {};
    std::string ascii = bengaliToAsciiDigits(*text);
    std::string out;
    out.reserve(ascii.size());
    // A blank is only remembered and gets written before the next kept character. Runs of blanks
    // therefore shrink to one, also across a removed comma: "1 , 2" becomes "1 2", while "1,250"
    // becomes "1250".
    bool pendingSpace = false;
    std::size_t i = 0;
    while (i < ascii.size()) {
        std::size_t start = i;
        char32_t c = nextCodePoint(ascii, i);
        if (isWhiteSpace(c)) {
            pendingSpace = true;
            continue;
        }
        if (c == U',' || c == 0x066C) continue;
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        if (c == 0x2212 || c == 0x2013 || c == 0x2014)
            out += '-';
        else
            out.append(ascii, start, i - start);
    }
    // A removed comma between two blanks leaves one blank; leading and trailing ones are dropped.
    std::size_t first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    std::size_t last = out.find_last_not_of(' ');
    return out.substr(first, last - first + 1);
}

double parseLandAmount(const std::optional<std::string>& text) {
    // The patterns are compiled once, on the first call. A mixed fraction needs a blank between
    // its whole part and its fraction, which normalising has reduced to one plain space. A plain
    // number needs a digit after its point, so ".5" is read but "5." gives NaN.
    static const std::regex mixed(R"(^([+-]?[0-9]+(?:\.[0-9]+)?)\s+([0-9]+)\s*/\s*([0-9]+)$)");
    static const std::regex fraction(R"(^([+-]?[0-9]+(?:\.[0-9]+)?)\s*/\s*([0-9]+(?:\.[0-9]+)?)$)");
    static const std::regex plain(R"(^[-+]?[0-9]*\.?[0-9]+$)");
    std::string t = normaliseAmountText(text);
    if (t.empty()) return 0;
    std::smatch m;
    if (std::regex_match(t, m, mixed)) {
        double whole = readNumber(m[1].str());
        double numerator = readNumber(m[2].str());
        double denominator = readNumber(m[3].str());
        // A zero denominator counts as an unreadable amount, so no infinity gets into the sums.
        if (denominator == 0) return NAN;
        double part = numerator / denominator;
        // A typed minus sign makes the amount negative even on a zero whole part ("-0 1/2").
        return std::signbit(whole) ? whole - part : whole + part;
    }
    if (std::regex_match(t, m, fraction)) {
        double a = readNumber(m[1].str());
        double b = readNumber(m[2].str());
        if (b == 0) return NAN;
        return a / b;
    }
    if (std::regex_match(t, plain)) return readNumber(t);
    return NAN;
}

double toSquareFeet(LucUnit unit, const KathaPreset& preset, double amount) {
    if (!std::isfinite(amount)) return NAN;
    return amount * unitSquareFeet(unit, preset);
}

// Divides by the same unit size that toSquareFeet multiplies by, so with the same preset an amount
// comes back as it was, apart from floating-point error.
double fromSquareFeet(LucUnit unit, const KathaPreset& preset, double sqft) {
    if (!std::isfinite(sqft)) return NAN;
    return sqft / unitSquareFeet(unit, preset);
}

std::string formatLandNumber(int decimals, double value) {
    decimals = std::clamp(decimals, 0, 6);
    if (!std::isfinite(value)) return {};
    // Rounds through text and reads the result back, so the zero test below sees the rounded
    // value: -0.004 with two decimals becomes "-0.00", then 0, and ends as "0".
    std::string text = toStringAsFixed(value, decimals);
    double rounded = 0;
    std::from_chars(text.data(), text.data() + text.size(), rounded, std::chars_format::general);
    if (rounded == 0) rounded = 0;  // also turns -0 into 0
    text = toStringAsFixed(rounded, decimals);
    // Zeros are cut only behind a point, so "100" keeps its own, and exponent forms are left
    // alone. 1234.50 becomes 1234.5 here and "1,234.5" after grouping.
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    // The sign is set aside so that the digit test below sees digits only and no comma can follow
    // the minus.
    std::string sign;
    if (!text.empty() && text.front() == '-') {
        sign = "-";
        text.erase(0, 1);
    }
    std::size_t point = text.find('.');
    std::string integer = text.substr(0, point);
    std::string rest = point == std::string::npos ? std::string() : text.substr(point);
    // Only a plain digit run is grouped (huge values come out in exponent form).
    if (integer.find_first_not_of("0123456789") == std::string::npos) {
        // Built from the right, with a comma before each further group of three: 1234567 becomes
        // 1,234,567.
        std::string grouped;
        int count = 0;
        for (auto it = integer.rbegin(); it != integer.rend(); ++it) {
            if (count && count % 3 == 0) grouped.insert(grouped.begin(), ',');
            grouped.insert(grouped.begin(), *it);
            ++count;
        }
        integer = grouped;
    }
    return sign + integer + rest;
}

std::string formatLandAmount(int decimals, bool bengali, double value) {
    std::string text = formatLandNumber(decimals, value);
    // Bengali digits come last, because the trimming and grouping in formatLandNumber look for
    // ASCII digits.
    return bengali ? formatBengaliDigits(std::string_view(text)) : text;
}

std::string formatAmountWithUnit(LucUnit unit, int decimals, bool bengali, double value) {
    return formatLandAmount(decimals, bengali, value) + " " + landUnitShortLabel(unit);
}

LandBreakdown splitAcreBighaKatha(const KathaPreset& preset, double sqft) {
    const double a = kAcreSqft;
    const double b = preset.kathaSqft * preset.kathaPerBigha;
    const double k = preset.kathaSqft;
    // An area that is negative or not finite is split as 0.
    double x = std::isfinite(sqft) && sqft >= 0 ? sqft : 0.0;
    LandBreakdown out;
    // Takes the largest unit first and passes on the remainder. With 43,560 square feet to the
    // acre and 720 to the katha, 20 to the bigha, 50,000 gives 1 acre, leaves 6,440, then gives 0
    // bighas, 8 kathas and 680 left. The 1e-9 lets an area a hair below a whole unit count as that
    // unit.
    double acres = std::floor((x + 1e-9) / a);
    x -= acres * a;
    double bighas = std::floor((x + 1e-9) / b);
    x -= bighas * b;
    double kathas = std::floor((1e-9 + x) / k);
    x -= kathas * k;
    out.acres = static_cast<std::int64_t>(acres);
    out.bighas = static_cast<std::int64_t>(bighas);
    out.kathas = static_cast<std::int64_t>(kathas);
    // The tolerance above can leave a tiny negative remainder, which is cut to 0.
    out.restSqft = x < 0 ? 0.0 : x;
    return out;
}

std::string combinedExpression(const KathaPreset& preset, int decimals, bool bengali, double sqft) {
    LandBreakdown split = splitAcreBighaKatha(preset, sqft);
    std::vector<std::string> parts;
    if (split.acres > 0)
        parts.push_back(formatAmountWithUnit(LucUnit::acre, decimals, bengali,
                                             static_cast<double>(split.acres)));
    if (split.bighas > 0)
        parts.push_back(formatAmountWithUnit(LucUnit::bigha, decimals, bengali,
                                             static_cast<double>(split.bighas)));
    if (split.kathas > 0)
        parts.push_back(formatAmountWithUnit(LucUnit::katha, decimals, bengali,
                                             static_cast<double>(split.kathas)));
    // A remainder this small is treated as floating-point residue and gets no part of its own.
    if (split.restSqft > 0.000001)
        parts.push_back(formatAmountWithUnit(LucUnit::sqft, decimals, bengali, split.restSqft));
    if (parts.empty()) return formatAmountWithUnit(LucUnit::sqft, decimals, bengali, 0);
    return joined(parts, " + ");
}

std::string presetSizeLine(const KathaPreset& preset, bool bengali) {
    return "১ কাঠা = " + formatLandAmount(2, bengali, preset.kathaSqft) + " বর্গফুট · " +
           formatLandAmount(2, bengali, preset.kathaPerBigha) + " কাঠা = ১ বিঘা";
}

std::optional<ConversionResult> convertSingleAmount(const std::optional<std::string>& text,
                                                    LucUnit from, const KathaPreset& preset,
                                                    int decimals, bool bengali) {
    // An empty text reads as 0, so clearing the field gives a zero result and not a refusal.
    double amount = parseLandAmount(text);
    if (!usable(amount)) return std::nullopt;
    ConversionResult result;
    result.sqft = toSquareFeet(from, preset, amount);
    result.label = formatAmountWithUnit(from, decimals, bengali, amount);
    // A huge but finite amount can overflow when multiplied; the area then falls back to 0 while
    // the label keeps the typed amount.
    if (!usable(result.sqft)) result.sqft = 0;
    return result;
}

std::optional<ConversionResult> totalMixedAmounts(const std::map<LucUnit, std::string>& texts,
                                                  const KathaPreset& preset, int decimals,
                                                  bool bengali) {
    double sqft = 0;
    std::vector<std::string> parts;
    std::map<LucUnit, double> values;
    for (LucUnit unit : kMixedUnitOrder) {
        auto found = texts.find(unit);
        double value = found == texts.end() ? 0.0 : parseLandAmount(found->second);
        // One unreadable or negative field refuses the whole total, before anything is added up.
        if (!usable(value)) return std::nullopt;
        values[unit] = value;
    }
    for (LucUnit unit : kMixedUnitOrder) {
        double value = values[unit];
        sqft += value * unitSquareFeet(unit, preset);
        // Empty and zero fields stay out of the label. Its parts follow kMixedUnitOrder, whatever
        // order the fields were filled in.
        if (value > 0) parts.push_back(formatAmountWithUnit(unit, decimals, bengali, value));
    }
    ConversionResult result;
    result.sqft = usable(sqft) ? sqft : 0.0;
    result.label = parts.empty() ? std::string("০ বর্গফুট") : joined(parts, " + ");
    return result;
}

std::string historyTimeText(const QDateTime& dateTime) {
    static const char* const kMonths[] = {"জানু", "ফেব", "মার্চ", "এপ্রি", "মে",  "জুন",
                                          "জুলা", "আগ",  "সেপ্ট", "অক্টো", "নভে", "ডিসে"};
    QDateTime local = dateTime.toLocalTime();
    int hour = local.time().hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 21 shows as 9 PM.
    int hour12 = hour % 12 == 0 ? 12 : hour % 12;
    int minute = local.time().minute();
    char minutes[4];
    std::snprintf(minutes, sizeof minutes, "%02d", minute);
    std::string text = std::to_string(local.date().day()) + " " +
                       kMonths[local.date().month() - 1] + ", " + std::to_string(hour12) + ":" +
                       minutes;
    return formatBengaliDigits(std::string_view(text)) + (hour >= 12 ? " PM" : " AM");
}

std::string historyTimeText(std::int64_t epochMicros) {
    std::int64_t millis = epochMicros / 1000;
    // Division cuts towards zero, so times before 1970 are moved down by one: -1500 microseconds
    // gives -1, then -2 milliseconds.
    if (epochMicros % 1000 < 0) millis -= 1;
    return historyTimeText(QDateTime::fromMSecsSinceEpoch(millis));
}

}  // namespace quillmark
