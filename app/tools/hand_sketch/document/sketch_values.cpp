/*
 * Turns loosely typed JSON values into the texts, numbers, switches and colours of a sketch, and
 * makes ids, dates and file-name parts. The readers do not reject bad input: they give back the
 * fallback or an empty optional, so one wrong field does not stop a load. Ids join the clock, a
 * process-wide atomic counter and random bits written in base 36. The counter and the
 * mutex-guarded random engine are the changing state here, and both may be used from several
 * threads.
 */
#include "tools/hand_sketch/document/sketch_values.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>

#include "embedding/gcc_false_positive.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::sketch {
namespace {

// Keeps the counter within four base-36 digits, "zzzz" at most.
constexpr std::uint32_t kCounterModulus = 36u * 36u * 36u * 36u;  // 1,679,616
std::atomic<std::uint32_t> idCounter{0};

std::uint32_t randomBelow2To30() {
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    // The engine changes its state on every draw and is shared by all threads, so draws are taken
    // one at a time. The mask keeps the low 30 bits, 0 to 1,073,741,823.
    std::lock_guard lock(mutex);
    return static_cast<std::uint32_t>(engine() & ((1u << 30) - 1));
}

bool isHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool hashHex(std::string_view text, std::size_t digits) {
    if (text.size() != digits + 1 || text[0] != '#') return false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (!isHex(text[i])) return false;
    }
    return true;
}

// A decimal real as Dart's double.tryParse reads it: blanks around it allowed, an optional
// sign, digits with an optional point and exponent, or the names Infinity / NaN.
std::optional<double> parseDecimalText(std::string_view raw) {
    std::string text = trimmedText(std::string(raw));
    if (text.empty()) return std::nullopt;
    std::string_view view(text);
    bool negative = false;
    if (view.front() == '+' || view.front() == '-') {
        negative = view.front() == '-';
        view.remove_prefix(1);
    }
    // from_chars accepts a minus sign of its own, so without this check "+-5" would pass as -5.
    if (view.empty() || view.front() == '+' || view.front() == '-') return std::nullopt;
    if (view == "Infinity") return negative ? -INFINITY : INFINITY;
    if (view == "NaN") return NAN;
    // Lets through nothing but number characters, because from_chars would also read spellings
    // such as "inf" and "nan".
    for (char c : view) {
        const bool ok =
            (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!ok) return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    // The whole text must be used up: "1.2.3" stops after 1.2 and is refused. A value out of
    // range, such as 1e999, is refused too.
    if (ec != std::errc() || end != view.data() + view.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

const Json& jsonField(const Json& map, std::string_view key) {
    // A lasting null lets the function return a reference when the key is missing or the value is
    // no object, so lookups can be chained. A found field refers into the map and lives no longer
    // than it does.
    static const Json null;
    if (!map.is_object()) return null;
    const auto it = map.find(std::string(key));
    return it == map.end() ? null : *it;
}

std::string sketchJsonText(const Json& value, std::string_view fallback) {
    if (value.is_null()) return std::string(fallback);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer()) {
        // Unsigned values are read as such, since those above the signed 64-bit maximum would come
        // out negative.
        return value.is_number_unsigned() ? std::to_string(value.get<std::uint64_t>())
                                          : std::to_string(value.get<std::int64_t>());
    }
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    return encodeJsonText(value);
}

double sketchJsonNumber(const Json& value, double fallback) {
    if (value.is_number()) {
        const double v = value.get<double>();
        return std::isfinite(v) ? v : fallback;
    }
    // Numbers stored as text count as well: " 12.5 " gives 12.5, while "12px" and "Infinity" give
    // the fallback.
    if (value.is_string()) {
        const auto parsed = parseDecimalText(value.get_ref<const std::string&>());
        if (parsed && std::isfinite(*parsed)) return *parsed;
    }
    return fallback;
}

std::optional<double> sketchJsonFinite(const Json& value) {
    // Stricter than sketchJsonNumber: a number in a string is refused, and the caller can tell an
    // absent value from a real one.
    if (!value.is_number()) return std::nullopt;
    const double v = value.get<double>();
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

bool onUnlessFalse(const Json& value) {
    // Nothing but a real boolean false switches off; null, 0 and the text "false" all count as on.
    // offUnlessTrue is the mirror image.
    return !(value.is_boolean() && !value.get<bool>());
}

bool offUnlessTrue(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

bool isSketchColor(std::string_view text) {
    return hashHex(text, 6);
}

bool isSketchColorWithAlpha(std::string_view text) {
    return hashHex(text, 8);
}

std::string sketchJsonColor(const Json& value, std::string_view fallback) {
    std::string text = sketchJsonText(value);
    // The form with alpha digits is not accepted here and gives the fallback. An accepted colour
    // keeps its letter case.
    return isSketchColor(text) ? text : std::string(fallback);
}

std::string base36(std::uint64_t value) {
    static constexpr char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (value == 0) return "0";
    std::string out;
    while (value > 0) {
        // Digits come out lowest first, so each goes to the front: 36 gives "0", then "10".
        out.insert(out.begin(), digits[value % 36]);
        value /= 36;
    }
    return out;
}

std::uint32_t nextSketchIdCounter(std::uint32_t current) {
    return (current + 1) % kCounterModulus;
}

void setSketchIdCounterForTest(std::uint32_t value) {
    idCounter.store(value % kCounterModulus);
}

std::string sketchObjectIdOf(std::uint64_t epochMicros, std::uint32_t counter,
                             std::uint32_t random) {
    // GCC 12 takes the copy of the short literal for an unbounded, overlapping one.
    QM_GCC_FALSE_POSITIVE_2("-Wstringop-overflow", "-Wrestrict")
    return "v" + base36(epochMicros) + base36(counter) + base36(random);
    QM_GCC_FALSE_POSITIVE_END
}

std::string newSketchObjectId() {
    // A failed exchange reloads current, so next is worked out again from the value another thread
    // has just stored. Ids made at the same moment thus take different counter values.
    std::uint32_t current = idCounter.load();
    std::uint32_t next = nextSketchIdCounter(current);
    while (!idCounter.compare_exchange_weak(current, next)) next = nextSketchIdCounter(current);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return sketchObjectIdOf(static_cast<std::uint64_t>(micros), next, randomBelow2To30());
}

std::string newSketchKey() {
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return "hs-" + base36(static_cast<std::uint64_t>(millis)) + "-" + base36(randomBelow2To30());
}

std::string sketchBengaliDigits(std::string_view text) {
    return formatBengaliDigits(text);
}

std::string sketchDateText(int year, int month, int day) {
    // Day and month are not padded: 7 March 2024 reads 7/3/2024, in Bengali digits.
    return formatBengaliDigits(std::to_string(day) + "/" + std::to_string(month) + "/" +
                               std::to_string(year));
}

std::string sketchTodayText() {
    const QDate today = QDate::currentDate();
    return sketchDateText(today.year(), today.month(), today.day());
}

std::string sketchLocalTimeText() {
    // The clock is read once, so the seconds and their fraction belong to the same moment; two
    // readings could fall on either side of a full second.
    const auto now = std::chrono::system_clock::now();
    const auto micros =
        std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(micros / 1000);
    const int fraction = static_cast<int>(((micros % 1000000) + 1000000) % 1000000);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06d", fraction);
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString() + "." + digits;
}

std::string safeFileId(std::string_view text) {
    const QString source = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    std::string out;
    out.reserve(text.size());
    // Works on UTF-16 units, not bytes, so a Bengali letter becomes one underscore instead of
    // three. "a b/ক" gives "a_b__"; different names can therefore end up the same.
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const char16_t u = c.unicode();
        const bool keep = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                          (u >= '0' && u <= '9') || u == '_' || u == '-';
        out.push_back(keep ? static_cast<char>(u) : '_');
    }
    return out;
}

}  // namespace quillmark::sketch
