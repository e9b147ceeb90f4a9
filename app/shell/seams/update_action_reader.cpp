#include "shell/seams/update_action_reader.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

using Json = nlohmann::ordered_json;

// A field as text, the way the service's values print; absent or null gives the empty text.
std::string fieldText(const Json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::string();
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    if (it->is_number_float()) return runtimeDoubleText(it->get<double>());
    return encodeJsonText(*it);
}

}  // namespace

std::optional<UpdateAction> readUpdateAction(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    UpdateAction card;
    card.title = QString::fromStdString(fieldText(value, "title")).trimmed().toStdString();
    if (card.title.empty()) return std::nullopt;
    card.action = fieldText(value, "action") == "warn" ? "warn" : "block";
    card.message = fieldText(value, "message");
    card.whatsNew = fieldText(value, "whats_new");
    card.button = fieldText(value, "button");
    const std::string url = fieldText(value, "url");
    card.url = isAllowedUpdateLink(url) ? url : std::string();
    if (auto it = value.find("block_at"); it != value.end() && it->is_number()) {
        const double seconds = it->get<double>();
        // Whole seconds up to the year 9999 or as far as the system clock reaches, whichever
        // comes first (a clock of nanoseconds ends in 2262); larger numbers give no time rather
        // than an overflow.
        static const double kLatest = std::min(
            253402300800.0, static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(
                                                    SystemTime::duration::max())
                                                    .count()));
        // Less than a whole second after 1970 is no time (it would be written back as 0, which
        // says there is none).
        if (seconds >= 1 && std::isfinite(seconds) && seconds < kLatest) {
            card.blockAt =
                SystemTime(std::chrono::seconds(static_cast<std::int64_t>(std::trunc(seconds))));
        }
    }
    return card;
}

}  // namespace quillmark
