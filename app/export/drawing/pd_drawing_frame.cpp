/*
 * Works out how large a drawing's frame is on the page, in page units. The scale function turns
 * the map's scale entry into a factor, or none, and the size function takes such a factor as its
 * optional scale. The size then passes through a fixed series of steps: starting size, minimum
 * width, height and width limits, enlargement when there are several drawings, and shrinking for
 * rotation. Each step works on the result of the one before, so their order decides which limit
 * wins.
 */
#include "export/drawing/pd_drawing_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "export/drawing/pd_json_names.h"

namespace quillmark::drawing_export {

std::optional<double> trueScaleFactor(const PdJson& scaleMap) {
    const PdJson& m = jsonMapOrEmpty(scaleMap);
    const auto feetPerPixel = looseDouble(jsonAt(m, "feetPerPixel"));
    const auto inPerMile = looseDouble(jsonAt(m, "inPerMile"));
    // A zero is refused like a missing number, because inPerMile is divided by and a zero factor
    // would give an empty frame.
    if (!feetPerPixel || !inPerMile || *feetPerPixel == 0 || *inPerMile == 0) return std::nullopt;
    // 5280 / inPerMile is the feet per printed inch, and an inch is 96 page units. With
    // feetPerPixel 2 and inPerMile 5.28 that is 1000 feet per inch, so 2 * 96 / 1000 = 0.192.
    return *feetPerPixel * 96 / (5280 / *inPerMile);
}

std::pair<double, double> drawingFrameSize(int count, bool hasTable,
                                           std::optional<double> trueScale, double H, double W,
                                           double availH, double availW, double rotationDeg) {
    double width = 0;
    double height = 0;
    if (!trueScale) {
        width = availW - 100;
        height = H / W * width;
    } else {
        width = W * *trueScale;
        height = H * *trueScale;
    }
    // The minimum width follows the page but stays within 160..320: availW 600 gives 260. It is
    // applied before the limits below, so they can still make the frame narrower.
    const double m = std::clamp((availW - 80) * 0.5, 160.0, 320.0);
    if (width > 0 && width < m) {
        height = height * m / width;
        width = m;
    }
    const double maxH = availH - 24;
    if (height > maxH) {
        height = maxH;
        width = W / H * maxH;
    }
    // A table takes 294 units of the width instead of 48.
    const double maxW = hasTable ? availW - 294 : availW - 48;
    if (width > maxW) {
        height = H / W * maxW;
        width = maxW;
    }
    if (count > 1) {
        // Both ratios are page units per drawing unit. With several drawings, a frame below 90% of
        // the largest fitting scale is raised to that 90%, replacing a true scale too.
        const double fit = std::min(maxH / H, maxW / W);
        const double now = std::min(width / W, height / H);
        if (std::isfinite(fit * 0.9) && fit * 0.9 > now) {
            width = W * fit * 0.9;
            height = H * fit * 0.9;
        }
    }
    // The normalised turn only decides whether there is a rotation, so 360 or -720 degrees skips
    // the step. The sine and cosine use the angle as given.
    double turn = std::fmod(rotationDeg, 360.0);
    if (turn < 0) turn += 360;
    if (turn > 0.001) {
        const double r = rotationDeg * std::numbers::pi / 180;
        // rw and rh are the sides of the upright box around the turned frame: 200 x 100 at 90
        // degrees needs 100 x 200. The frame shrinks by one factor, which keeps its proportions,
        // and never grows here.
        const double rw = std::fabs(width * std::cos(r)) + std::fabs(height * std::sin(r));
        const double rh = std::fabs(width * std::sin(r)) + std::fabs(height * std::cos(r));
        const double k = std::min({maxW / std::max(rw, 1.0), maxH / std::max(rh, 1.0), 1.0});
        if (k > 0 && k < 1) {
            width *= k;
            height *= k;
        }
    }
    return {width, height};
}

}  // namespace quillmark::drawing_export
