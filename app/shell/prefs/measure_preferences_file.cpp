#include "shell/prefs/measure_preferences_file.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <utility>

#include "shell/common/json_limits.h"
#include "shell/seams/atomic_file.h"

namespace quillmark {

std::string measurePreferencesText(const MeasurePreferences& prefs) {
    return prefs.toJson().dump();
}

MeasurePreferencesFile::MeasurePreferencesFile(std::string appFolder)
    : appFolder_(std::move(appFolder)) {}

std::string MeasurePreferencesFile::path() const {
    std::string result = appFolder_;
    result += '/';
    result += kMeasurePreferencesFileName;
    return result;
}

std::optional<MeasurePreferences> MeasurePreferencesFile::read() const {
    std::ifstream in(path(), std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    // Invalid UTF-8 inside a text is a parse error too.
    const auto json =
        parseJsonLimited<nlohmann::ordered_json>(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;
    try {
        return MeasurePreferences::fromJson(json);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool MeasurePreferencesFile::write(const MeasurePreferences& prefs) const {
    std::string text;
    try {
        text = measurePreferencesText(prefs);
    } catch (const std::exception&) {
        return false;  // a text field that is not UTF-8 cannot be written as JSON
    }
    return writeFileAtomically(path(), text);
}

}  // namespace quillmark
