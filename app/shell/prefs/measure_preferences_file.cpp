#include "shell/prefs/measure_preferences_file.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <utility>

#include "shell/common/store_file.h"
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
    const QString what = QStringLiteral("মাপের পছন্দের সেটিংস");
    // A damaged file is moved aside with a word to the user and every key that still reads
    // counts; one that cannot be moved is held from every write.
    const StoreFileRead stored = readStoreFile(path(), StoreShape::object, what);
    if (!stored.value || !stored.value->is_object()) return std::nullopt;
    // Each key stands on its own: one of the wrong type costs that key, never the others.
    nlohmann::ordered_json readable = nlohmann::ordered_json::object();
    bool skipped = false;
    for (const auto& [key, value] : stored.value->items()) {
        nlohmann::ordered_json one = nlohmann::ordered_json::object();
        one[key] = value;
        try {
            const nlohmann::ordered_json again = MeasurePreferences::fromJson(one).toJson();
            readable[key] = value;
            // A known key whose value falls back to its default (a choice that is none of the
            // choices, a count out of range) did not read either.
            const auto known = again.find(key);
            if (known != again.end() && *known != value &&
                !(known->is_number() && value.is_number() &&
                  known->get<double>() == value.get<double>()))
                skipped = true;
        } catch (const std::exception&) {
            skipped = true;
        }
    }
    // The value that did not read is kept aside before the next save writes the file anew.
    if (skipped && stored.state == StoreFileRead::State::whole) keepStoreFileAside(path(), what);
    try {
        return MeasurePreferences::fromJson(readable);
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
