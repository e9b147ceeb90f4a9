/*
 * Turns a loosely typed JSON record into a PageNotice and answers later questions about it.
 * Members are looked up through field, which makes a null look like a missing member, and texts,
 * times and non-numeric counts then pass through textOf, so a title or revision may arrive as text
 * or as a number. A count or time that cannot be read becomes its fallback or an empty optional
 * instead of an error. Parsing does not check whether the record is meant for this app;
 * acceptsNoticePlatform answers that separately.
 */
#include "services/notices/page_notice.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// These limit how many entries are looked at, not how many are kept: with twelve images of which
// three among the first ten are refused, seven remain and the last two are not tried.
constexpr std::size_t kMaxImages = 10;
constexpr std::size_t kMaxActions = 4;

// The result points into `raw`, so it is valid only while `raw` lives and stays unchanged.
const Json* field(const Json& raw, const char* key) {
    if (!raw.is_object()) return nullptr;
    const auto found = raw.find(key);
    if (found == raw.end() || found->is_null()) return nullptr;
    return &*found;
}

// A value's ordinary text form: texts unchanged, integers in decimal, reals as the runtime
// prints them, true/false, and any other value as its JSON text.
std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_float()) return runtimeDoubleText(value.get<double>());
    return encodeJsonText(value);
}

std::string textField(const Json& raw, const char* key, const std::string& fallback) {
    const Json* value = field(raw, key);
    return value ? textOf(*value) : fallback;
}

// A missing time and an unreadable one both give none, which isNoticeActive takes as no limit on
// that side.
std::optional<SystemTime> timeField(const Json& raw, const char* key) {
    const Json* value = field(raw, key);
    if (!value) return std::nullopt;
    return parseNoticeTime(textOf(*value));
}

std::string trimmed(const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(start, end - start);
}

std::string lowerCased(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // the bytes of non-ASCII text have where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

int noticeNumber(const Json* value, int fallback) {
    if (!value) return fallback;
    constexpr double kLow = std::numeric_limits<int>::min();
    constexpr double kHigh = std::numeric_limits<int>::max();
    if (value->is_number()) {
        const double number = value->get<double>();
        if (!std::isfinite(number)) return fallback;
        // Clamping comes before the cast because converting an out-of-range double to int is
        // undefined. 2.5 gives 3, and 1e12 gives the largest int.
        return static_cast<int>(std::clamp(std::round(number), kLow, kHigh));
    }
    std::string text = trimmed(textOf(*value));
    // std::from_chars accepts no leading plus sign, so "+5" has to become "5" first.
    if (!text.empty() && text.front() == '+') text.erase(0, 1);
    long long parsed = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(begin, end, parsed);
    // The whole text must be used up: "12" is read, while "12px", "2.5" and a number too long for
    // long long give the fallback.
    if (text.empty() || error != std::errc() || stop != end) return fallback;
    return static_cast<int>(std::clamp(static_cast<double>(parsed), kLow, kHigh));
}

std::optional<SystemTime> parseNoticeTime(const std::string& text) {
    QString value = QString::fromStdString(trimmed(text));
    if (value.isEmpty()) return std::nullopt;
    QDateTime parsed;
    // Ten characters can only be a bare date, which starts at local midnight. If it is no real
    // date, `parsed` stays invalid and the result is none.
    if (value.size() == 10) {
        const QDate date = QDate::fromString(value, Qt::ISODate);
        if (date.isValid()) parsed = QDateTime(date, QTime(0, 0));
    } else {
        // A blank between the date and the time of day is as good as the "T".
        if (value.size() > 10 && value[10] == QLatin1Char(' ')) value[10] = QLatin1Char('T');
        parsed = QDateTime::fromString(value, Qt::ISODateWithMs);
    }
    if (!parsed.isValid()) return std::nullopt;
    return fromEpochMillis(parsed.toMSecsSinceEpoch());
}

bool acceptsNoticePlatform(const Json& raw) {
    if (!raw.is_object()) return false;
    const Json* platform = field(raw, "platform");
    if (!platform || !platform->is_string() || platform->get<std::string>() != "native") {
        return false;
    }
    const Json* live = field(raw, "live");
    // Only an explicit false turns a record away; a missing `live` or one of another type passes.
    if (live && live->is_boolean() && !live->get<bool>()) return false;
    const Json* os = field(raw, "os");
    // A missing `os` becomes an empty text and is refused below, while "Windows" passes thanks to
    // the lower-casing.
    const std::string system = os ? lowerCased(textOf(*os)) : std::string();
    return system == "windows" || system == "all";
}

PageNotice parsePageNotice(const Json& raw) {
    PageNotice notice;
    // Unlike the texts below, the id is not converted: a numeric id gives an empty one, whereas a
    // numeric revision 3 gives "3".
    const Json* id = field(raw, "id");
    notice.id = id && id->is_string() ? id->get<std::string>() : std::string();
    notice.revision = textField(raw, "revision", "1");
    notice.target = textField(raw, "target", "");
    notice.title = textField(raw, "title", "");
    notice.body = textField(raw, "body", "");
    notice.body_html = textField(raw, "body_html", "");
    notice.delivery = textField(raw, "delivery", "both");
    // Both delays are whole seconds from 0 to 300, so -5 becomes 0 and 900 becomes 300.
    notice.delay = std::clamp(noticeNumber(field(raw, "delay"), 2), 0, 300);
    notice.close_delay = std::clamp(noticeNumber(field(raw, "close_delay"), 3), 0, 300);
    // The result lies between 1 and 100; a 0 in the record becomes 1.
    notice.max_views =
        std::clamp(std::clamp(noticeNumber(field(raw, "max_views"), 1), 0, 100), 1, 100);
    notice.starts_at = timeField(raw, "starts_at");
    notice.expires_at = timeField(raw, "expires_at");
    if (const Json* images = field(raw, "images"); images && images->is_array()) {
        const std::size_t count = std::min(images->size(), kMaxImages);
        for (std::size_t i = 0; i < count; ++i) {
            const Json& image = (*images)[i];
            if (image.is_string() && isSafeHttpsLink(image.get<std::string>())) {
                notice.images.push_back(image.get<std::string>());
            }
        }
    }
    if (const Json* actions = field(raw, "actions"); actions && actions->is_array()) {
        const std::size_t count = std::min(actions->size(), kMaxActions);
        for (std::size_t i = 0; i < count; ++i) {
            const Json& action = (*actions)[i];
            if (!action.is_object()) continue;
            const Json* label = field(action, "label");
            const Json* url = field(action, "url");
            if (!label || !url || !label->is_string() || !url->is_string()) continue;
            if (!isSafeHttpsLink(url->get<std::string>())) continue;
            notice.actions.push_back({label->get<std::string>(), url->get<std::string>()});
        }
    }
    return notice;
}

// The start belongs to the period and the expiry does not: at exactly `expires_at` the notice is
// already over.
bool isNoticeActive(const PageNotice& notice, SystemTime at) {
    if (notice.starts_at && at < *notice.starts_at) return false;
    if (notice.expires_at && !(at < *notice.expires_at)) return false;
    return true;
}

// A new revision gives a new key, so whatever is stored under the old key no longer applies to the
// notice.
std::string noticeViewKey(const PageNotice& notice) {
    return notice.id + ":" + notice.revision;
}

}  // namespace quillmark
