/*
 * Converts between the two ways of entering a printed map scale and formats the numbers shown for
 * it. The scale denominator is the common form: both entry modes are turned into it, and
 * setScaleMode turns it back into the field of the other mode. The converters throw MapScaleError
 * on unusable input, which currentScaleDenominator turns into NaN, so callers of that function
 * test the result instead of catching.
 */
#include "freeform/maps/map_scale.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "freeform/wizard/map_underlay_state.h"
#include "shell/common/bengali_text.h"

namespace quillmark::freeform {

namespace {

constexpr double kInchesPerMile = 63360;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fixed decimals with trailing zeros and a trailing point removed.
std::string trimmedFixed(double value, int decimals) {
    // std::to_chars would spell these values its own way, so they are named here first.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Locale-independent: the point is always ".".
    char buffer[400];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) return "NaN";
    std::string text(buffer, written.ptr);
    // Zeros are stripped only behind a point: 12.340 becomes 12.34 and 5.000 becomes 5, but 100
    // printed with no decimals keeps its zeros.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    // A small negative value such as -0.0001 at three decimals is trimmed to "-0".
    if (text == "-0") text = "0";
    return text;
}

}  // namespace

double scaleDenominatorFromInchesPerMile(double inchesPerMile) {
    // Written as a negated comparison so that NaN is refused as well. 16 inches per mile give
    // 63360 / 16 = 3960.
    if (!(inchesPerMile > 0)) throw MapScaleError("Map inches per mile must be positive.");
    return kInchesPerMile / inchesPerMile;
}

double scaleDenominatorFromGround(const std::string& unit, double ground) {
    if (!(ground > 0)) throw MapScaleError("Ground distance per map inch must be positive.");
    if (unit != "inch" && unit != "ft")
        throw MapScaleError("Ground-distance unit must be inch or ft.");
    // 330 ft per map inch give 330 x 12 = 3960, the same scale as 16 inches per mile.
    return unit == "ft" ? ground * 12 : ground;
}

double currentScaleDenominator(const MapUnderlayState& underlay) {
    const MapScaleForm& form = underlay.form;
    try {
        // A kind other than "traditional" is read as the ground form.
        if (form.kind == "traditional")
            return scaleDenominatorFromInchesPerMile(form.traditionalValue);
        return scaleDenominatorFromGround(form.groundUnit, form.groundValue);
    } catch (const MapScaleError&) {
        return kNaN;
    }
}

std::string formatScaleNumber(double value) {
    // "NaN" and "Infinity" are returned before the digit conversion.
    if (!std::isfinite(value)) return trimmedFixed(value, 3);
    const double whole = std::round(value);
    const std::string text =
        std::abs(value - whole) < 1e-8 ? trimmedFixed(whole, 0) : trimmedFixed(value, 3);
    return formatBengaliDigits(text);
}

std::string formatScaleEquivalence(double denominator) {
    return formatScaleNumber(kInchesPerMile / denominator) +
           " ইঞ্চি = ১ মাইল → ১ map-inch = " + formatScaleNumber(denominator / 12) + " ফুট (" +
           formatScaleNumber(denominator) + " ইঞ্চি) → Scale 1:" + formatScaleNumber(denominator);
}

std::string trimmedThreeDecimals(double value) {
    return trimmedFixed(value, 3);
}

double roundToSixDecimals(double value) {
    if (!std::isfinite(value)) return value;
    // Rounds by way of decimal text, so the result is the double nearest to the printed six
    // decimals: 63360 / 7 becomes 9051.428571.
    const std::string text = trimmedFixed(value, 6);
    double rounded = value;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    return rounded;
}

std::string printedScaleCheckHint(const std::string& inches) {
    return "Printed scale থেকে automatic calibration হয়েছে। Map-এর ruler/scale bar-এ " + inches +
           " ইঞ্চি মেপে Line tool-এ প্রায় ৬৬০ ফুট আসে কি না দেখুন; ৬৩৫–৬৬৫ ফুট গ্রহণযোগ্য। ভুল হলে "
           "পরিচিত বাহু দিয়ে Manual calibrate করুন।";
}

std::string formatFieldNumber(double value) {
    if (!std::isfinite(value)) return {};
    return trimmedFixed(value, 4);
}

void setScaleMode(FreeformWorkspace& workspace, const std::string& mode) {
    MapUnderlayState& underlay = mapUnderlayOf(workspace);
    MapScaleForm& form = underlay.form;
    if (form.kind == mode) return;
    // Must be read before the kind changes, because the form's kind decides which field the scale
    // is taken from.
    const double denominator = currentScaleDenominator(underlay);
    form.kind = mode;
    // Without a usable scale the field of the new mode keeps the value it had; the mode still
    // changes and listeners are still told.
    if (std::isfinite(denominator) && denominator > 0) {
        if (mode == "ground") {
            // The denominator is in inches, so the unit is set along with the value. Coming from
            // 16 inches per mile, the form shows 3960 inch, not 330 ft.
            form.groundUnit = "inch";
            form.groundValue = roundToSixDecimals(denominator);
        } else {
            form.traditionalValue = roundToSixDecimals(kInchesPerMile / denominator);
        }
    }
    underlay.notifyChanged(workspace);
}

}  // namespace quillmark::freeform
