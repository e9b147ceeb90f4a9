/*
 * Moves display settings between three forms: the struct, the texts of the five size fields, and
 * the indented JSON of a backup. Sizes are reached by key through twSizeField, so the field reader
 * can walk kTwSizeKeys. A backup passes a strict UTF-8 decode and a JSON parse before
 * TwDisplaySettings::fromJson lays it over the settings in use.
 */
#include "tools/tetrawise/screens/tw_settings_backup.h"

#include <QString>
#include <QStringDecoder>
#include <cmath>
#include <limits>

#include "shell/common/json_limits.h"
#include "tools/tetrawise/solver/tw_number_text.h"

namespace quillmark::tetrawise {

const std::array<const char*, 16> twSwatchColours = {
    "#1e293b", "#000000", "#334155", "#64748b", "#1a6ef5", "#2563eb", "#0aab7c", "#059669",
    "#e6a817", "#f59e0b", "#ea580c", "#e03e3e", "#9333ea", "#db2777", "#ffffff", "#fef3c7"};

// Returns a reference into `settings`, so assigning to it changes the struct. A key that matches
// none of the tests ends at arcSize, so a new size key needs its own line here.
int& twSizeField(TwDisplaySettings& settings, const std::string& key) {
    if (key == "edgeSize") return settings.edgeSize;
    if (key == "diagSize") return settings.diagSize;
    if (key == "labelSize") return settings.labelSize;
    if (key == "angSize") return settings.angSize;
    return settings.arcSize;
}

TwDisplaySettings readTwSizeFields(TwDisplaySettings copy,
                                   const std::array<std::string, 5>& texts) {
    for (std::size_t i = 0; i < kTwSizeKeys.size(); ++i) {
        const double value = parseLeadingInt(bengaliDigitsToAscii(texts[i]));
        int& size = twSizeField(copy, kTwSizeKeys[i].key);
        if (!std::isfinite(value) || value == 0) {
            size = kTwSizeKeys[i].fallback;
            continue;
        }
        // The whole number typed; one beyond what the field holds is held to its range, as the
        // settings file's reader holds it.
        constexpr double kMax = std::numeric_limits<int>::max();
        constexpr double kMin = std::numeric_limits<int>::min();
        // The range is tested before the cast, because casting a double beyond the int range is
        // undefined.
        size = value >= kMax ? std::numeric_limits<int>::max()
               : value <= kMin ? std::numeric_limits<int>::min()
                               : static_cast<int>(value);
    }
    return copy;
}

std::string twSettingsBackupText(const TwDisplaySettings& settings) {
    const TwJson json = settings.toJson();
    std::string text = "{\n";
    std::size_t i = 0;
    for (const auto& [key, value] : json.items()) {
        text += "  " + TwJson(key).dump() + ": " + value.dump();
        // `i` is raised before the test, so the last member gets no comma, which JSON would not
        // accept.
        if (++i < json.size()) text += ",";
        text += "\n";
    }
    text += "}";
    return text;
}

std::optional<TwDisplaySettings> twSettingsFromBackup(const std::vector<std::uint8_t>& bytes,
                                                      const TwDisplaySettings& inUse) {
    // Stateless makes a character cut off at the end of the bytes an error instead of a remainder
    // kept for a next call. Without the error check, bad bytes would go on as replacement
    // characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) return std::nullopt;
    const TwJson value = parseJsonLimited<TwJson>(decoded.toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return TwDisplaySettings::fromJson(value, inUse);
}

}  // namespace quillmark::tetrawise
