/*
 * Works out automatic label sizes for a map scale and writes them over stored sizes that still
 * look automatic. rescaleLabelSizes tests each size against its default and against the sizes of
 * the stored and the previous scale, then records the new scale, which the next call reads back as
 * its reference.
 */
#include "primer_measure/maptools/label_size_rescale.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "primer_measure/document/measure_settings.h"

namespace quillmark::primer {

namespace {

using Json = nlohmann::ordered_json;

bool usableScale(std::optional<double> s) {
    return s && std::isfinite(*s) && *s > 0;
}

// The tolerance grows with the reference: 1e-6 up to 1, then relative, so 5e-5 at 50.
bool near(double value, double reference) {
    return std::abs(value - reference) <= 1e-6 * std::max(1.0, std::abs(reference));
}

std::optional<double> numberAt(const Json& settings, const char* key) {
    const auto it = settings.find(key);
    if (it == settings.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

}  // namespace

std::optional<double> labelSizeForMapScale(double inches, double factor, double textFtAt16) {
    if (!usableScale(inches)) return std::nullopt;
    // With textFtAt16 10 and 32 inches, factor 1 gives 10 × 16 ÷ 32 = 5 feet and factor 0.5 gives
    // 2.5.
    return std::clamp(textFtAt16 * 16.0 / inches * factor, 0.05, 500.0);
}

bool rescaleLabelSizes(Json& settings, double inches, std::optional<double> previous,
                       std::optional<double> textFtAt16) {
    if (!usableScale(inches) || !settings.is_object()) return false;
    const double t = textFtAt16 ? *textFtAt16 : currentMeasureDisplayDefaults().textFtAt16;
    const std::optional<double> old = numberAt(settings, "scaleTextInches");
    const std::vector<std::string> user = userSizeKeys(settings);
    struct SizeKey {
        const char* key;
        double factor;
    };
    bool changed = false;
    for (const SizeKey& size : {SizeKey{"fontHeightFt", 1.0}, SizeKey{"dimensionFontHeightFt", 1.0},
                                SizeKey{"dimensionArrowSizeFt", 0.5}}) {
        if (std::find(user.begin(), user.end(), size.key) != user.end()) continue;
        const double target = *labelSizeForMapScale(inches, size.factor, t);
        const auto current = numberAt(settings, size.key);
        const auto fallback = numberAt(drawingSettingsDefaults(), size.key);
        // A size that is missing or not a number is skipped, not created.
        if (!current) continue;
        bool automatic = fallback && near(*current, *fallback);
        for (const std::optional<double>& scale : {old, previous}) {
            if (automatic || !usableScale(scale)) continue;
            automatic = near(*current, *labelSizeForMapScale(*scale, size.factor, t));
        }
        if (!automatic) continue;
        // Differences below 1e-9 are not written, so the result stays false when nothing really
        // moved.
        if (std::abs(*current - target) >= 1e-9) {
            settings[size.key] = target;
            changed = true;
        }
    }
    // Stored even when no size changed.
    settings["scaleTextInches"] = inches;
    return changed;
}

}  // namespace quillmark::primer
