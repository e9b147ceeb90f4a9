// The colour of a CAD entity: the record's own colour under the user's overrides, the AutoCAD
// colour index as this program computes it, and the background's default colour. Kept apart from
// the entity texts (cad_entity_text.cpp), which the reader and the editor's model need where no
// colour is painted.

#include <QColor>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "cad/cad_drawing_model.h"
#include "cad/cad_entity_text.h"
#include "cad/cad_record_fields.h"
#include "cad/colour_text.h"

namespace quillmark::cad {

using Json = nlohmann::ordered_json;

namespace {

using fields::member;
using fields::presentMember;

// An override that does not read as hexadecimal shows in this red, so that it is noticed.
const QColor kBadOverrideColour(0xDC, 0x26, 0x26);

// Reads a JSON number as a whole number: 7.9 gives 7 and -7.9 gives -7. Text, booleans and null
// give the fallback, which lets the caller choose what a missing value means.
std::int64_t integerOf(const Json& value, std::int64_t fallback) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The cast below is undefined for a double outside the 64-bit range, so the limit sits
        // just under 2^63, about 9.22e18. Infinities and NaN are refused for the same reason.
        if (!std::isfinite(v) || std::fabs(v) > 9e18) return fallback;
        return static_cast<std::int64_t>(v);  // cut toward zero
    }
    return fallback;
}

// Gives the packed colour bits from a number or from hexadecimal text, so "0xC2FF8000" and the
// number 3271524352 read alike. A value that is missing or unreadable gives 0, which
// resolveCadColor takes as no true colour and no colour method.
std::uint64_t rgbOf(const Json* value) {
    if (value && value->is_number()) {
        return static_cast<std::uint64_t>(integerOf(*value, 0));
    }
    if (!value || !value->is_string()) return 0;
    std::string text = value->get<std::string>();
    // The search restarts at the front because an erase can join a new "0x": "00xx12" becomes
    // "0x12", then "12". Each pass removes two characters, so the loop ends.
    for (auto at = text.find("0x"); at != std::string::npos; at = text.find("0x")) {
        text.erase(at, 2);
    }
    // Hexadecimal digits alone: strtoull would also take blanks, a sign or a "0X" of its own.
    if (text.empty() || text.size() > 16 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return 0;
    }
    return std::strtoull(text.c_str(), nullptr, 16);
}

}  // namespace

const std::array<QColor, 256>& aciPalette() {
    static const std::array<QColor, 256> palette = [] {
        std::array<QColor, 256> p;
        const int fixedLow[10][3] = {{0, 0, 0},     {255, 0, 0},    {255, 255, 0}, {0, 255, 0},
                                     {0, 255, 255}, {0, 0, 255},    {255, 0, 255}, {255, 255, 255},
                                     {65, 65, 65},  {128, 128, 128}};
        for (int i = 0; i < 10; ++i) p[i] = QColor(fixedLow[i][0], fixedLow[i][1], fixedLow[i][2]);
        const int values[5] = {255, 189, 129, 104, 79};
        // Twenty-four hues, 15 degrees apart, with ten columns each. Two neighbouring columns
        // share a brightness v; the even one is fully saturated, the odd one is paler, with its
        // lowest channel m at two thirds of v. Index 31 has hue 30, v 255, m 170 and t 42.5, which
        // gives (255, 212, 170).
        for (int index = 10; index < 250; ++index) {
            const int k = index - 10;
            const int column = k % 10;
            const int hue = (k / 10) * 15;
            const int v = values[column / 2];
            const int m = column % 2 == 0 ? 0 : static_cast<int>(std::lround(2.0 * v / 3.0));
            const double t = static_cast<double>(v - m) * (hue % 60) / 60.0;
            const int up = static_cast<int>(std::floor(m + t));
            const int down = static_cast<int>(std::floor(v - t));
            // Each 60 degree sector holds one channel at v and one at m while the third climbs
            // ("up") or falls ("down") between them. The highest hue is 345, so the default branch
            // is sector 5.
            switch (hue / 60) {
                case 0:
                    p[index] = QColor(v, up, m);
                    break;
                case 1:
                    p[index] = QColor(down, v, m);
                    break;
                case 2:
                    p[index] = QColor(m, v, up);
                    break;
                case 3:
                    p[index] = QColor(m, down, v);
                    break;
                case 4:
                    p[index] = QColor(up, m, v);
                    break;
                default:
                    p[index] = QColor(v, m, down);
                    break;
            }
        }
        const int fixedHigh[6] = {51, 80, 105, 130, 190, 255};
        for (int i = 0; i < 6; ++i) p[250 + i] = QColor(fixedHigh[i], fixedHigh[i], fixedHigh[i]);
        return p;
    }();
    return palette;
}

QColor cadDefaultColor(bool darkBackground) {
    return darkBackground ? QColor(255, 255, 255) : QColor(38, 50, 56);
}

std::optional<QColor> resolveCadColor(const Json& color, std::optional<QColor> inherited,
                                      bool darkBackground) {
    // A bare value is wrapped as a map so that one path serves both forms. A null index, like a
    // missing one, ends as 256 below, which means ByLayer.
    const Json asMap = color.is_object() ? color : Json{{"index", color}};
    const Json* indexValue = presentMember(asMap, "index");
    const std::int64_t index = indexValue ? integerOf(*indexValue, 256) : 256;
    const std::uint64_t rgb = rgbOf(member(asMap, "rgb"));
    const Json* flagValue = presentMember(asMap, "flag");
    const std::int64_t flag = flagValue ? integerOf(*flagValue, 0) : 0;
    // The top byte of the 32-bit value names the colour method, the lower three hold the channels:
    // 0xC2FF8000 is method 0xC2 with (255, 128, 0).
    const std::uint64_t method = (rgb >> 24) & 0xFF;

    // Tested before the index, so a true colour wins whatever index stands beside it.
    if (method == 0xC2 || (flag & 0x80) != 0) {
        return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                      static_cast<int>(rgb & 0xFF));
    }
    // The inherited colour may itself be none; the callers then go on to the layer, as they do for
    // ByLayer.
    if (index == 0 || method == 0xC1) return inherited;
    if (index == 256 || method == 0xC0) return std::nullopt;
    const std::int64_t magnitude = index < 0 ? -index : index;
    // Index 7 follows the background instead of the palette's white, which would not show on a
    // white page.
    if (magnitude == 7) return cadDefaultColor(darkBackground);
    if (magnitude > 255) return std::nullopt;
    return aciPalette()[static_cast<std::size_t>(magnitude)];
}

QColor CadDrawing::defaultColor() const {
    return cadDefaultColor(edits.darkBackground);
}

// Looks in a fixed order: the user's colour for the entity, the entity's own, the user's colour
// for its layer, the layer's own, then the default. The overload for maps keeps the same order, so
// a change to one belongs in both.
QColor CadDrawing::entityColor(const CadRecordRef& record, std::optional<QColor> inherited) const {
    const CadPackedHead* point = record.packedHead();
    if (!point) return entityColor(*record, inherited);
    // The steps of the map's colour, read from the packed fields.
    if (!edits.entityColors.empty()) {
        const auto found = edits.entityColors.find(std::to_string(point->handle));
        if (found != edits.entityColors.end()) return parseHexColor(*found, kBadOverrideColour);
    }
    Json::object_t own;
    own.emplace("index", static_cast<std::int64_t>(point->colorIndex));
    if (auto colour = resolveCadColor(Json(std::move(own)), inherited, edits.darkBackground)) {
        return *colour;
    }
    if (!edits.layerColors.empty()) {
        if (const auto found = edits.layerColors.find(layerNameOf(record));
            found != edits.layerColors.end()) {
            return parseHexColor(*found, kBadOverrideColour);
        }
    }
    return layerColourOrDefault(std::to_string(point->layer), inherited);
}

QColor CadDrawing::entityColor(const Json& record, std::optional<QColor> inherited) const {
    const Json* handle = member(record, "handle");
    const std::string key = handle ? cadHandleKey(*handle) : "0";
    if (const auto found = edits.entityColors.find(key); found != edits.entityColors.end()) {
        return parseHexColor(*found, kBadOverrideColour);
    }
    const Json* own = member(record, "color");
    // A record without a "color" passes null, which resolves as ByLayer and so falls through to
    // its layer.
    if (auto colour = resolveCadColor(own ? *own : Json(), inherited, edits.darkBackground)) {
        return *colour;
    }
    if (const auto found = edits.layerColors.find(layerNameOf(record));
        found != edits.layerColors.end()) {
        return parseHexColor(*found, kBadOverrideColour);
    }
    const Json* layerRef = member(record, "layer");
    return layerColourOrDefault(layerRef ? std::optional(cadHandleKey(*layerRef)) : std::nullopt,
                                inherited);
}

// Last step for both forms of record. A layer colour of 0 gives the inherited colour if there is
// one; no layer key, an unknown layer or a colour that resolves to none ends at the default
// colour.
QColor CadDrawing::layerColourOrDefault(std::optional<std::string> layerKey,
                                        std::optional<QColor> inherited) const {
    if (const auto layer = layerKey ? layerIndex.find(*layerKey) : layerIndex.end();
        layer != layerIndex.end()) {
        const Json* layerColour = member(*layer->second, "color");
        if (auto colour = resolveCadColor(layerColour ? *layerColour : Json(), inherited,
                                          edits.darkBackground)) {
            return *colour;
        }
    }
    return defaultColor();
}

}  // namespace quillmark::cad
