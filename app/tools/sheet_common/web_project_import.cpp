/*
 * Converts a parsed project document and its ZIP entries into one open result in a single pass:
 * maps, matching, annotations, legend, page settings, then ids. The map loop stores a pixel factor
 * per map id, and the matching points are multiplied by it afterwards, so the maps have to come
 * first. Absent optional values fall back to defaults, while broken structure throws and no
 * partial project is returned. The colour reader is shared by all the sections that hold colours.
 */
#include "tools/sheet_common/web_project_import.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

namespace {

constexpr std::uint32_t kWebBaseColour = 0xFFEF4444u;
// The web version drew PDF pages at 216 pixels per inch for its point positions.
constexpr double kWebPdfDpi = 216;

// Absent and unreadable colours end alike in the fallback, so a bad colour text does not stop the
// import.
std::uint32_t webColourOr(const Json& object, std::string_view key, std::uint32_t fallback) {
    const Json* value = jsonField(object, key);
    if (!value) return fallback;
    return webColour(*value).value_or(fallback);
}

// Carries points from the web rendering's pixels to the 216 DPI grid: for a map of 72 DPI the
// factor is 3, so a point at (10, 20) becomes (30, 60).
std::vector<SheetPoint> scaledPoints(const Json& object, std::string_view key, double factor) {
    std::vector<SheetPoint> points = readPointList(object, key);
    for (SheetPoint& p : points) {
        p.x *= factor;
        p.y *= factor;
    }
    return points;
}

// "x" and "y" of the object as numbers, 0 when absent.
SheetPoint numericXY(const Json& object) {
    return {numberOr(object, "x", 0), numberOr(object, "y", 0)};
}

}  // namespace

// Digits are gathered from the left: "#FF8000" loses its "#", grows to 0xFF8000 and returns as
// 0xFFFF8000. The three-digit short form fails the length check and gives none. Six hexadecimal
// digits fill 24 bits at most, which leaves the top byte free for the opaque alpha.
std::optional<std::uint32_t> webColour(const Json& value) {
    std::string text = textForm(value);
    text.erase(std::remove(text.begin(), text.end(), '#'), text.end());
    if (text.size() != 6) return std::nullopt;
    std::uint32_t rgb = 0;
    for (const char ch : text) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        if (digit < 0) return std::nullopt;
        rgb = rgb * 16 + static_cast<std::uint32_t>(digit);
    }
    return 0xFF000000u | rgb;
}

SheetOpenResult importWebRescalerProject(const Json& document, const ZipEntryReader& entries) {
    requireObject(document, "project");
    const Json* mapsField = jsonField(document, "maps");
    if (!mapsField || !mapsField->is_object()) throwTypeError("maps", "an object");

    // Points into the document instead of copying each map, so the list may not outlive the
    // caller's document; it is used within this call alone.
    struct WebMap {
        const Json* object;
        double id;
    };
    std::vector<WebMap> webMaps;
    for (const auto& [key, value] : mapsField->items()) {
        const Json& map = requireObject(value, "maps");
        const std::optional<double> id = readNumber(map, "id");
        if (!id) throwTypeError("id", "present (a number is required)");
        webMaps.push_back({&map, *id});
    }
    // Sorting by number puts map 10 after map 2, which a text order of the keys would not. Equal
    // ids keep the order in which they were read, and the first map after the sort becomes the
    // selected one.
    std::stable_sort(webMaps.begin(), webMaps.end(),
                     [](const WebMap& l, const WebMap& r) { return l.id < r.id; });

    SheetOpenResult result;
    result.migrated = true;
    SheetProject& project = result.project;
    project.maps.clear();
    std::map<std::int64_t, double> pointFactor;
    bool pictureMap = false;

    for (const WebMap& web : webMaps) {
        const Json& map = *web.object;
        const std::string idText = jsNumberText(web.id);
        const SourceBytes pdf = entries ? entries("map" + idText + ".pdf") : nullptr;
        // The picture entry is asked for only when there is no PDF, so a map with both uses its
        // PDF. Without a reader both stay null and the sheet gets no source here.
        const SourceBytes png = pdf || !entries ? nullptr : entries("map" + idText + "-img.png");
        const double mapDpi = numberOr(map, "dpi", 0);
        // Only a PDF with a known DPI is rescaled; pictures keep their own pixels and a factor of
        // 1.
        const double factor = pdf && mapDpi > 0 ? kWebPdfDpi / mapDpi : 1;

        SheetLayer sheet;
        sheet.id = integerOf(web.id);
        pointFactor[sheet.id] = factor;
        const Json* group = jsonField(map, "group");
        sheet.group = group && textForm(*group) == "base" ? RescGroup::base : RescGroup::overlay;
        // A map without a name is called by its id, shown in Bengali digits like every number.
        sheet.name = textOr(map, "name", texts::kSheetNamePrefix + formatBengaliDigits(idText));
        sheet.surveyType = textOr(map, "surveyType", "");
        sheet.color = webColourOr(
            map, "color", sheet.group == RescGroup::base ? kWebBaseColour : kDefaultSheetColour);
        sheet.opacity = std::clamp(numberOr(map, "opacity", 100), 0.0, 100.0);
        sheet.cleanLevel =
            static_cast<int>(integerOf(std::clamp(numberOr(map, "cleanLevel", 100), 0.0, 200.0)));
        sheet.recolor = true;
        sheet.visible = true;
        sheet.locked = false;
        sheet.inchPerMile = readPositiveNumber(map, "inchPerMile");
        if (pdf) {
            sheet.dpi = kWebPdfDpi;
            sheet.dpiSource = RescDpiSource::pdf;
        } else {
            if (mapDpi > 0) sheet.dpi = mapDpi;
            if (const Json* source = jsonField(map, "dpiSource")) {
                sheet.dpiSource = dpiSourceFromJsonText(textForm(*source));
            }
        }
        sheet.center = {numberOr(map, "x", 0), numberOr(map, "y", 0)};
        sheet.rotation = normaliseDegrees(numberOr(map, "rotate", 0));
        // A sheet's scale must be positive to be read back; a web map without a usable one
        // keeps the web default of 1.
        double webScale = numberOr(map, "scale", 1);
        // Written as a negated comparison so that a value that is not a number falls back to 1 as
        // well as zero and negative ones.
        if (!(webScale > 0)) webScale = 1;
        // Dividing by the factor keeps the drawn size while the pixel grid grows finer: with scale
        // 1.5 and factor 3 the sheet gets 0.5, and a point moved from 10 to 30 still lies at 15.
        sheet.scale = webScale / factor;
        if (pdf) {
            sheet.source = SheetSourceFile("map" + idText + ".pdf", "application/pdf", pdf, 0, 0);
        } else if (png) {
            sheet.source = SheetSourceFile("map" + idText + ".png", "image/png", png, 0, 0);
            pictureMap = true;
        }
        project.maps.push_back(std::move(sheet));
    }
    if (pictureMap) result.notes.emplace_back(texts::kWebPictureMapNote);

    // A missing id, or one that no map has, leaves the points unscaled instead of failing.
    const auto factorOf = [&](const std::optional<std::int64_t>& id) {
        if (!id) return 1.0;
        const auto found = pointFactor.find(*id);
        return found == pointFactor.end() ? 1.0 : found->second;
    };
    project.matching = SheetMatching{};
    if (const Json* matching = jsonField(document, "matching"); matching && matching->is_object()) {
        SheetMatching& m = project.matching;
        m.baseId = readInteger(*matching, "baseId");
        m.overlayId = readInteger(*matching, "overlayId");
        m.basePoints = scaledPoints(*matching, "basePoints", factorOf(m.baseId));
        m.overlayPoints = scaledPoints(*matching, "overlayPoints", factorOf(m.overlayId));
        m.targetOffsets = readPointList(*matching, "targetOffsets");
    }

    if (const Json* annotations = listField(document, "annotations")) {
        for (const Json& entry : *annotations) {
            const Json& web = requireObject(entry, "annotations");
            SheetAnnotation a;
            const Json* type = jsonField(web, "type");
            a.type = type && textForm(*type) == "arrow" ? SheetAnnotationType::arrow
                                                        : SheetAnnotationType::text;
            // An annotation without an id is numbered by its place, so the first one gets 1.
            a.id = readInteger(web, "id").value_or(
                static_cast<std::int64_t>(project.annotations.size()) + 1);
            a.name = textOr(web, "name", "");
            a.text = textOr(web, "text", "");
            if (a.type == SheetAnnotationType::arrow) {
                const Json* start = jsonField(web, "start");
                const Json* end = jsonField(web, "end");
                if (!start || !start->is_object()) throwTypeError("start", "an object");
                if (!end || !end->is_object()) throwTypeError("end", "an object");
                a.position = readSheetPoint(*start);
                a.end = readSheetPoint(*end);
            } else {
                a.position = numericXY(web);
                a.end = {0, 0};
            }
            a.color = webColourOr(web, "color", kBlack);
            a.background = kWhite;
            // An absent, transparent or unreadable background ends as white.
            if (const Json* bg = jsonField(web, "bg"); bg && textForm(*bg) != "transparent") {
                a.background = webColour(*bg).value_or(kWhite);
            }
            a.bold = isTrue(web, "bold");
            a.italic = isTrue(web, "italic");
            a.underline = isTrue(web, "underline");
            a.stroke = isTrue(web, "stroke");
            a.locked = isTrue(web, "locked");
            a.visible = notFalse(web, "visible");
            a.size = numberOr(web, "size", 24);
            a.rotate = numberOr(web, "rotate", 0);
            a.opacity = numberOr(web, "opacity", 100);
            project.annotations.push_back(std::move(a));
        }
    }
    if (!project.annotations.empty()) result.notes.emplace_back(texts::kWebAnnotationNote);

    project.legend = SymbolLegend{};
    if (const Json* legend = jsonField(document, "symbolLegend"); legend && legend->is_object()) {
        // Position, scale and flags are read only along with an item list; a legend without one
        // stays at its defaults.
        if (const Json* items = jsonField(*legend, "items"); items && items->is_array()) {
            SymbolLegend& l = project.legend;
            for (const Json& entry : *items) {
                const Json& item = requireObject(entry, "items");
                l.items.push_back({textOr(item, "name", texts::kDefaultLegendItemName),
                                   webColourOr(item, "color", kDefaultLegendColour)});
            }
            l.position = {numberOr(*legend, "x", 40), numberOr(*legend, "y", 40)};
            l.scale = std::clamp(numberOr(*legend, "scale", 1), 0.4, 4.0);
            l.visible = isTrue(*legend, "visible");
            l.confirmed = isTrue(*legend, "confirmed");
        }
    }

    // Static, so the reference bound to it below stays valid; looking up fields in the empty
    // object gives the defaults.
    static const Json kEmpty = Json::object();
    const Json* globalField = objectField(document, "global");
    const Json& global = globalField ? *globalField : kEmpty;
    project.background = kWhite;
    if (const Json* bg = jsonField(global, "bg"); bg && textForm(*bg) != "transparent") {
        project.background = webColour(*bg).value_or(kWhite);
    }
    project.bound = isTrue(global, "isBound");

    project.nextId = readInteger(document, "mapNextId").value_or(3);
    // New ids must not repeat one in use: with maps 1, 2 and 5 and a stored 3, the loop raises the
    // next id to 6.
    for (const SheetLayer& sheet : project.maps) {
        if (sheet.id >= project.nextId) project.nextId = sheet.id + 1;
    }
    project.selectedId =
        project.maps.empty() ? std::nullopt : std::optional<std::int64_t>(project.maps[0].id);
    return result;
}

}  // namespace quillmark::sheets
