/*
 * Reads a typed position by trying two patterns in turn: a link fragment found anywhere in the
 * text, then a bare pair that has to fill the whole text. The patterns take ASCII digits only, so
 * coordinateSearchTarget converts the digits and the decimal mark before it parses, and clamps
 * only a result that passed the range check.
 */
#include "maps/georef/coordinate_search.h"

#include <QRegularExpression>
#include <cmath>

#include "maps/georef/georef_overlay.h"
#include "shell/common/bengali_qstring.h"

namespace quillmark::georef {

namespace {

bool inRange(double latitude, double longitude) {
    return std::abs(latitude) <= 90 && std::abs(longitude) <= 180;
}

}  // namespace

std::optional<maps::GeoPosition> parseCoordinateText(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;

    // \d is kept to ASCII digits: the text reaching here has its Bengali digits converted, and
    // other scripts' digits are no coordinates.
    static const QRegularExpression link(
        QStringLiteral(R"([@=q](-?[0-9]{1,3}\.[0-9]+),\s*(-?[0-9]{1,3}\.[0-9]+))"));
    // Both numbers need a fraction here: "@23.76,90.39,17z" gives 23.76 and 90.39, while "q=23,90"
    // finds nothing. A link out of range falls through and ends as none, since the second pattern
    // admits no "@", "=" or "q".
    const QRegularExpressionMatch linkMatch = link.match(trimmed);
    if (linkMatch.hasMatch()) {
        const double latitude = linkMatch.captured(1).toDouble();
        const double longitude = linkMatch.captured(2).toDouble();
        if (inRange(latitude, longitude)) return maps::GeoPosition{latitude, longitude};
    }

    static const QRegularExpression plain(QStringLiteral(
        R"(^(-?[0-9]{1,3}(?:\.[0-9]+)?)\s*°?\s*([NSns])?\s*[,;\s]+\s*(-?[0-9]{1,3}(?:\.[0-9]+)?)\s*°?\s*([EWew])?$)"));
    const QRegularExpressionMatch match = plain.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    double latitude = match.captured(1).toDouble();
    double longitude = match.captured(3).toDouble();
    const QString ns = match.captured(2);
    const QString ew = match.captured(4);
    // S and W force the sign instead of flipping it, so "-23.5 S" stays -23.5. N and E leave the
    // typed sign alone.
    if (ns == QStringLiteral("S") || ns == QStringLiteral("s")) latitude = -std::abs(latitude);
    if (ew == QStringLiteral("W") || ew == QStringLiteral("w")) longitude = -std::abs(longitude);
    if (!inRange(latitude, longitude)) return std::nullopt;
    return maps::GeoPosition{latitude, longitude};
}

std::optional<maps::GeoPosition> coordinateSearchTarget(const QString& text) {
    const auto parsed = parseCoordinateText(bengaliToAsciiDigits(normaliseDecimalMark(text)));
    if (!parsed) return std::nullopt;
    return clampedPosition(parsed->latitude, parsed->longitude);
}

}  // namespace quillmark::georef
