/*
 * Turns areas into label text and decides label sizes. Area text flows from formatArea through the
 * unit list to formatAreaInUnit, which divides by the table's factor, trims the number and only
 * then swaps in Bengali digits. The size rules read the model or plain numbers and change nothing;
 * for missing or non-positive inputs they mostly return a neutral factor, a default height or
 * none.
 */
#include "easy_measure/canvas/easy_canvas_rules.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cmath>

#include "shell/common/bengali_text.h"

namespace quillmark::easycanvas {

namespace {

// The order matters: the first entry is both the fallback of areaUnitFor and the default of the
// unit list. The factors are square feet per unit, so a decimal is a hundredth of an acre (43560 /
// 100) and a bigha is 20 katha.
const std::array<AreaUnit, 6> kAreaUnits{{
    {"decimal", 435.6, "শতক"},
    {"sqft", 1.0, "ব.ফু."},
    {"katha", 720.0, "কাঠা"},
    {"bigha", 14400.0, "বিঘা"},
    {"acre", 43560.0, "একর"},
    {"hectare", 107639.1041671, "হেক্টর"},
}};

const std::vector<std::string>& areaUnitKeysAllowed() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> out;
        for (const AreaUnit& unit : kAreaUnits) out.emplace_back(unit.key);
        return out;
    }();
    return keys;
}

}  // namespace

const AreaUnit& areaUnitFor(const std::string& key) {
    for (const AreaUnit& unit : kAreaUnits) {
        if (key == unit.key) return unit;
    }
    return kAreaUnits[0];
}

std::string formatDecimalTrimmed(int precision, double value) {
    if (!std::isfinite(value)) return "0";
    const int digits = std::clamp(precision, 0, 6);
    std::string text = QString::number(value, 'f', digits).toStdString();
    // Zeros are cut only behind a decimal point, so "100" stays whole while "12.50" becomes "12.5"
    // and "3.00" becomes "3". With two digits, -0.001 is first "-0.00", then "-0", which the check
    // below turns into "0".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") return "0";
    return text;
}

std::string formatAreaInUnit(const std::string& unitKey, int precision, double squareFeet) {
    const AreaUnit& unit = areaUnitFor(unitKey);
    return formatBengaliDigits(formatDecimalTrimmed(precision, squareFeet / unit.squareFeet)) +
           " " + unit.label;
}

std::string formatAreaInUnits(const easy::Json& unitKeys, int precision, double squareFeet) {
    const std::vector<std::string> units =
        easy::labelUnitList(unitKeys, areaUnitKeysAllowed(), kAreaUnits[0].key);
    std::string out;
    for (const std::string& unit : units) {
        if (!out.empty()) out += " · ";
        out += formatAreaInUnit(unit, precision, squareFeet);
    }
    return out;
}

std::string formatAreaInUnits(const std::vector<std::string>& unitKeys, int precision,
                              double squareFeet) {
    // The explicit Json picks the other overload; passing the vector on unchanged would call this
    // function again without end.
    return formatAreaInUnits(easy::Json(unitKeys), precision, squareFeet);
}

std::string formatArea(const easy::MeasureViewSettings& settings, double squareFeet) {
    return formatAreaInUnits(settings.areaLabelUnits, settings.areaLabelPrecision, squareFeet);
}

double polygonArea(const std::vector<easy::EasyPoint>& points) {
    // One foot per pixel leaves the result in square map pixels.
    return easy::polygonAreaSqft(points, 1.0);
}

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

bool hasMapLayers(const easy::EasyWorkspaceModel& model) {
    return !model.maps.empty();
}

double mapScaleLabelHeightFt(const easy::EasyWorkspaceModel& model) {
    if (hasMapLayers(model)) {
        if (auto height = labelHeightForMapScale(model.project.inchPerMile, model.labelBase)) {
            return *height;
        }
    }
    return easy::kDefaultLabelHeightFt;
}

double drawingLabelFactor(const easy::EasyWorkspaceModel& model) {
    const easy::MeasureViewSettings& s = model.settings();
    if (s.labelScaleMode == "drawing" && s.labelHeightFt > 0) {
        // With a stored height of 4 ft and a map-scale height of 8 ft the factor is 2. Since
        // drawingLabelUnit grows with labelHeightFt, multiplying the two cancels the stored
        // height.
        return mapScaleLabelHeightFt(model) / s.labelHeightFt;
    }
    return 1.0;
}

bool showsCentreNumber(const easy::EasyPlot& plot) {
    if (plot.labelsHidden) return false;
    return plot.showsNumber();
}

std::optional<double> labelSizeOverride(const easy::EasyPlot* plot) {
    // Zero, negative and non-finite sizes count as no override instead of being clamped up to 0.3.
    if (!plot || !plot->labelSize || !isPositiveFinite(*plot->labelSize)) return std::nullopt;
    return std::clamp(*plot->labelSize, 0.3, 3.0);
}

double cornerPinScale(bool fixedSize, double feetPerPixel, double zoom, double labelHeightFt,
                      double minimum) {
    if (fixedSize || !(feetPerPixel > 0) || !(zoom > 0) || !(labelHeightFt > 0)) return 1.0;
    // For example, 8 ft at 0.5 ft per pixel is 16 map pixels; at zoom 1.5 that is 24 screen
    // pixels, and 24 / 12 = 2 is capped at 1.8. `minimum` must not exceed 1.8, as std::clamp needs
    // ordered bounds.
    const double raw = labelHeightFt / feetPerPixel * zoom / 12.0;
    if (!std::isfinite(raw)) return 1.0;
    return std::clamp(raw, minimum, 1.8);
}

bool isTinyOnScreen(const easy::EasyWorkspaceModel& model,
                    const std::vector<easy::EasyPoint>& points) {
    if (points.size() < 2) return false;
    double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const auto& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return std::max(right - left, bottom - top) * model.view.zoom < 40;
}

bool isAutoLabelHeight(const std::vector<std::optional<double>>& candidates, double currentHeight,
                       double textFtAt16, double defaultHeight) {
    const auto near = [&](double target) {
        // The tolerance grows with the target (0.000008 ft at 8 ft) but stays at 0.000001 ft for
        // targets below one foot.
        return std::abs(currentHeight - target) <= 1e-6 * std::max(1.0, std::abs(target));
    };
    if (near(defaultHeight)) return true;
    for (const auto& candidate : candidates) {
        if (!candidate) continue;
        if (const auto derived = labelHeightForMapScale(*candidate, textFtAt16)) {
            if (near(*derived)) return true;
        }
    }
    return false;
}

double referenceLabelHeightFeet(const easy::EasyWorkspaceModel& model) {
    return labelHeightForMapScale(model.project.inchPerMile, model.labelBase)
        .value_or(easy::kDefaultLabelHeightFt);
}

double normalizeAngleDeg(double degrees) {
    if (!std::isfinite(degrees)) return degrees;
    // fmod keeps the sign of its input, hence the correction below: -190 gives -10, then 350, and
    // returns 170. An input of 180 returns -180, since the upper end is excluded.
    double a = std::fmod(degrees + 180.0, 360.0);
    if (a < 0) a += 360.0;
    return a - 180.0;
}

}  // namespace quillmark::easycanvas
