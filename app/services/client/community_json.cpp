#include "services/client/community_json.h"

#include <QTimeZone>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "shell/common/number_text.h"

namespace quillmark {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) ++begin;
    while (end > begin && isBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::optional<std::int64_t> roundedReal(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    const double rounded = std::round(value);  // halves away from zero
    if (rounded < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        rounded >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(rounded);
}

std::optional<std::int64_t> parsedInteger(const std::string& text) {
    std::string digits = text;
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    if (digits.empty() || digits[0] == '+') return std::nullopt;
    std::int64_t value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, 10);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<double> parsedReal(const std::string& text) {
    std::string digits = text;
    if (!digits.empty() && digits[0] == '+') digits.erase(0, 1);
    if (digits.empty() || digits[0] == '+') return std::nullopt;
    double value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

const CommunityJson& nullJson() {
    static const CommunityJson value;
    return value;
}

std::optional<QDateTime> parsedIso(const QString& text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) return std::nullopt;
    if (time.timeSpec() == Qt::UTC || time.timeSpec() == Qt::OffsetFromUTC) return time.toUTC();
    return time;
}

}  // namespace

std::int64_t jsonInt(const CommunityJson& value, std::int64_t fallback) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        return v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? fallback
                   : static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) return roundedReal(value.get<double>()).value_or(fallback);
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        const std::string text = trimmed(value.get<std::string>());
        if (auto integer = parsedInteger(text)) return *integer;
        if (auto real = parsedReal(text)) return roundedReal(*real).value_or(fallback);
        return fallback;
    }
    return fallback;
}

bool jsonBool(const CommunityJson& value, bool fallback) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<std::int64_t>() != 0;
    if (value.is_string()) {
        std::string text = trimmed(value.get<std::string>());
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (text == "1" || text == "true" || text == "yes") return true;
        if (text == "0" || text == "false" || text == "no" || text.empty()) return false;
        return fallback;
    }
    return fallback;
}

std::string jsonString(const CommunityJson& value, const std::string& fallback) {
    if (value.is_null()) return fallback;
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    return value.dump();
}

std::optional<QDateTime> jsonDate(const CommunityJson& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) {
        return QDateTime::fromSecsSinceEpoch(jsonInt(value), Qt::UTC).toLocalTime();
    }
    const QString text = QString::fromStdString(trimmed(jsonString(value)));
    if (text.isEmpty()) return std::nullopt;
    if (auto time = parsedIso(text)) return time;
    QString dashed = text;
    dashed.replace(QLatin1Char(' '), QLatin1Char('T'));
    return parsedIso(dashed);
}

CommunityJson jsonMap(const CommunityJson& value) {
    return value.is_object() ? value : CommunityJson::object();
}

CommunityJson jsonBodyMap(const std::optional<CommunityJson>& body) {
    return body && body->is_object() ? *body : CommunityJson::object();
}

std::vector<CommunityJson> jsonMapList(const CommunityJson& value) {
    std::vector<CommunityJson> maps;
    if (!value.is_array()) return maps;
    for (const auto& item : value) {
        if (item.is_object()) maps.push_back(item);
    }
    return maps;
}

const CommunityJson& jsonAt(const CommunityJson& map, const char* key) {
    if (!map.is_object()) return nullJson();
    const auto found = map.find(key);
    return found == map.end() ? nullJson() : *found;
}

}  // namespace quillmark
