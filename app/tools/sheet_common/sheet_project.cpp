/*
 * Turns the Rescaler and Map Splice projects into JSON documents and back, and answers the
 * questions about sheets and scale that depend on the whole project. Writing goes from a project's
 * toJson through a shared base writer into the toJson of each part, and the autosave form wraps
 * that same document with the source bytes. Reading checks format and version first, then rebuilds
 * the parts, clamping or defaulting soft values and throwing on structural ones. Image sources
 * come from a resolver given by the caller. Map Splice reads through the Rescaler's reader, then
 * adds its joined flags and joints and settles on a single base sheet.
 */
#include "tools/sheet_common/sheet_project.h"

#include <algorithm>
#include <cmath>

#include "shell/common/json_text.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {

namespace {

Json idOrNull(const std::optional<std::int64_t>& id) {
    return id ? Json(*id) : Json(nullptr);
}

Json colourOrNull(const std::optional<std::uint32_t>& colour) {
    return colour ? Json(*colour) : Json(nullptr);
}

// A missing mode, or one that is not text, reads as similarity instead of failing, so the rest of
// the document still loads.
RescAlignMode modeOf(const Json& object, std::string_view key) {
    const Json* value = jsonField(object, key);
    if (!value || !value->is_string()) return RescAlignMode::similarity;
    return enumByName(value->get<std::string>(), RescAlignMode::similarity);
}

// Each element of the list under `key` must be an object.
template <class Fn>
void forEachObject(const Json& object, std::string_view key, Fn&& fn) {
    // Without a list under the key, fn is not called at all, which makes such lists optional in
    // the file. The key is handed to requireObject as the name of the offending field.
    if (const Json* list = listField(object, key)) {
        for (const Json& entry : *list) fn(requireObject(entry, key));
    }
}

std::optional<std::uint32_t> optionalColour(const Json& object, std::string_view key) {
    const std::optional<std::int64_t> value = readInteger(object, key);
    if (!value) return std::nullopt;
    // Keeps the low 32 bits, so a colour stored as a signed number is accepted too: -16777216
    // becomes 0xFF000000, opaque black in ARGB order.
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(*value) & 0xFFFFFFFFu);
}

// The format is tested before the version, so a document of another kind gets the caller's message
// and not the one about versions. The version is compared as a number: 1 and 1.0 both pass, the
// text "1" does not.
void requireFormat(const Json& object, const char* format, const char* message) {
    const Json* value = jsonField(object, "format");
    if (!value || !value->is_string() || value->get<std::string>() != format) {
        throw SheetFormatError(message);
    }
    const Json* version = jsonField(object, "schemaVersion");
    if (!version || !version->is_number() || version->get<double>() != 1.0) {
        throw SheetFormatError(texts::kUnsupportedVersion);
    }
}

// The base keys of both documents; `layerJson` writes one sheet.
template <class Layer>
Json baseProjectJson(const BasicSheetProject<Layer>& p, bool split, double splitAt) {
    // Writes the Rescaler's format name for both tools; SpliceProject::toJson replaces it
    // afterwards. The split values are parameters because they are not taken from the shared base
    // type: Map Splice passes placeholders and then erases the block.
    Json out = Json::object();
    out["format"] = texts::kRescalerFormat;
    out["schemaVersion"] = 1;
    out["name"] = p.name;
    // An absent project id leaves the key out, unlike selectedId below, which is written as null.
    if (p.projectId) out["projectId"] = *p.projectId;
    Json maps = Json::array();
    // Layer is the concrete sheet type here, so Map Splice sheets are written by their own toJson
    // and keep their joined flag.
    for (const Layer& sheet : p.maps) maps.push_back(sheet.toJson());
    out["maps"] = std::move(maps);
    out["nextId"] = p.nextId;
    out["selectedId"] = idOrNull(p.selectedId);
    out["matching"] = p.matching.toJson();
    Json annotations = Json::array();
    for (const SheetAnnotation& a : p.annotations) annotations.push_back(a.toJson());
    out["annotations"] = std::move(annotations);
    out["legend"] = p.legend.toJson();
    // No background is written as an explicit null. That matters on reading, where a missing key
    // means white instead.
    out["background"] = colourOrNull(p.background);
    out["bound"] = p.bound;
    Json view = Json::object();
    view["zoom"] = p.zoom;
    view["pan"] = pointToJson(p.pan);
    out["view"] = std::move(view);
    Json compare = Json::object();
    compare["split"] = split;
    compare["splitAt"] = splitAt;
    out["compare"] = std::move(compare);
    return out;
}

template <class Project>
mapfolders::SheetToolProject autosaveProjectOf(const Project& project) {
    // The document holds the full project, while the sheet list carries just ids with raw bytes
    // and media type. A sheet without a source is still listed, with its source left unset.
    mapfolders::SheetToolProject out;
    out.document = project.toJson();
    for (const auto& sheet : project.maps) {
        mapfolders::SheetLayer thin;
        thin.id = sheet.id;
        if (sheet.source)
            thin.source = mapfolders::SheetSourceFile{sheet.source->bytes(), sheet.source->mime};
        out.sheets.push_back(std::move(thin));
    }
    return out;
}

}  // namespace

// The word in the file is "default", a C++ keyword that cannot name an enumerator, so this one
// value is translated by hand in both directions.
std::string dpiSourceJsonText(RescDpiSource source) {
    return source == RescDpiSource::defaulted ? "default" : std::string(enumName(source));
}

std::optional<RescDpiSource> dpiSourceFromJsonText(std::string_view text) {
    if (text == "default") return RescDpiSource::defaulted;
    // Without this line the enumerator's own name would go on to enumFromName. The file format
    // knows this value only as "default", so "defaulted" counts as unknown.
    if (text == "defaulted") return std::nullopt;
    return enumFromName<RescDpiSource>(text);
}

// ----- masks -----

Json SheetMask::toJson() const {
    Json out = Json::object();
    out["kind"] = kind;
    out["points"] = pointListToJson(points);
    // The radius belongs to strokes alone; for the other kinds the key is left out and reads back
    // as 0.
    if (kind == "stroke") out["radius"] = radius;
    return out;
}

// Masks are read strictly: a missing or unknown kind throws, and so does a mask without points. As
// the exception passes through the sheet and project readers, one bad mask stops the whole load.
SheetMask SheetMask::fromJson(const Json& value) {
    requireObject(value, "masks");
    SheetMask mask;
    mask.kind = textOr(value, "kind", "");
    if (mask.kind != "stroke" && mask.kind != "polygon" && mask.kind != "keep") {
        throw SheetFormatError(texts::kBadMask);
    }
    // Checked here because a mask has to name its points explicitly; a missing list is an error
    // and not an empty shape.
    if (!jsonField(value, "points")) throwTypeError("points", "present (a list is required)");
    mask.points = readPointList(value, "points");
    mask.radius = numberOr(value, "radius", 0);
    return mask;
}

// ----- sheets -----

RescAffine SheetLayer::placement() const {
    // A fitted affine wins over centre, rotation and scale, which stay stored but have no part in
    // the result while it is set.
    if (affine) return *affine;
    return sheetPlacementTransform(center, imageWidth(), imageHeight(), rotation, scale);
}

Json SheetLayer::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["group"] = std::string(enumName(group));
    out["name"] = name;
    out["surveyType"] = surveyType;
    out["color"] = color;
    out["opacity"] = opacity;
    out["cleanLevel"] = cleanLevel;
    out["recolor"] = recolor;
    out["visible"] = visible;
    out["locked"] = locked;
    out["inchPerMile"] = optionalNumber(inchPerMile);
    out["dpi"] = optionalNumber(dpi);
    out["dpiSource"] = dpiSource ? Json(dpiSourceJsonText(*dpiSource)) : Json(nullptr);
    out["center"] = pointToJson(center);
    out["rotation"] = rotation;
    out["scale"] = scale;
    // Affine and source are written only when set, so the absence of "affine" tells the reader to
    // place the sheet by centre, rotation and scale.
    if (affine) out["affine"] = affineToJson(*affine);
    if (source) out["source"] = source->toJson();
    Json masksJson = Json::array();
    for (const SheetMask& mask : masks) masksJson.push_back(mask.toJson());
    out["masks"] = std::move(masksJson);
    return out;
}

// The scale is the first value checked, since a sheet without a positive one cannot be placed. The
// id is required as well; most other fields fall back to defaults. The source arrives already
// resolved, so the entry's own "source" value is not looked at here.
SheetLayer SheetLayer::fromJson(const Json& entry, std::optional<SheetSourceFile> source_) {
    requireObject(entry, "maps");
    const std::optional<double> scaleValue = readPositiveNumber(entry, "scale");
    if (!scaleValue) throw SheetFormatError(texts::kBadSheetScale);
    SheetLayer sheet;
    sheet.scale = *scaleValue;
    sheet.id = requiredInteger(entry, "id");
    const Json* group = jsonField(entry, "group");
    // Any group other than "base", including a missing one, makes the sheet an overlay.
    sheet.group = group && textForm(*group) == "base" ? RescGroup::base : RescGroup::overlay;
    sheet.name = textOr(entry, "name", texts::kDefaultSheetName);
    sheet.surveyType = textOr(entry, "surveyType", "");
    sheet.color = colourOr(entry, "color", kDefaultSheetColour);
    sheet.opacity = std::clamp(numberOr(entry, "opacity", 100), 0.0, 100.0);
    // Clamping happens in 64 bits before the narrowing to int, so 5000000000 becomes 200 and does
    // not wrap to some unrelated number.
    sheet.cleanLevel = static_cast<int>(
        std::clamp<std::int64_t>(readInteger(entry, "cleanLevel").value_or(100), 0, 200));
    sheet.recolor = notFalse(entry, "recolor");
    sheet.visible = notFalse(entry, "visible");
    sheet.locked = isTrue(entry, "locked");
    sheet.inchPerMile = readPositiveNumber(entry, "inchPerMile");
    sheet.dpi = readPositiveNumber(entry, "dpi");
    if (const Json* dpiSource = jsonField(entry, "dpiSource")) {
        // Text that is not recognised leaves the dpi source unset and does not reject the sheet.
        sheet.dpiSource = dpiSourceFromJsonText(textForm(*dpiSource));
    }
    sheet.center = pointOr(entry, "center", {0, 0});
    sheet.rotation = numberOr(entry, "rotation", 0);
    // An affine that is not a list is ignored, and placement() then works from centre, rotation
    // and scale.
    if (const Json* affine = jsonField(entry, "affine"); affine && affine->is_array()) {
        sheet.affine = readAffineList(*affine);
    }
    forEachObject(entry, "masks",
                  [&](const Json& mask) { sheet.masks.push_back(SheetMask::fromJson(mask)); });
    sheet.source = std::move(source_);
    return sheet;
}

Json SpliceSheetLayer::toJson() const {
    Json out = SheetLayer::toJson();
    out["joined"] = joined;
    return out;
}

// ----- annotations and legend -----

Json SheetAnnotation::toJson() const {
    Json out = Json::object();
    out["id"] = id;
    out["type"] = type == SheetAnnotationType::arrow ? "arrow" : "text";
    out["name"] = name;
    out["text"] = text;
    out["position"] = pointToJson(position);
    out["end"] = pointToJson(end);
    out["color"] = color;
    out["background"] = colourOrNull(background);
    out["bold"] = bold;
    out["italic"] = italic;
    out["underline"] = underline;
    out["stroke"] = stroke;
    out["locked"] = locked;
    out["visible"] = visible;
    out["size"] = size;
    out["rotate"] = rotate;
    out["opacity"] = opacity;
    return out;
}

SheetAnnotation SheetAnnotation::fromJson(const Json& value) {
    requireObject(value, "annotations");
    SheetAnnotation a;
    a.id = requiredInteger(value, "id");
    const Json* type = jsonField(value, "type");
    a.type =
        type && textForm(*type) == "arrow" ? SheetAnnotationType::arrow : SheetAnnotationType::text;
    a.name = textOr(value, "name", "");
    a.text = textOr(value, "text", "");
    const Json* position = jsonField(value, "position");
    // The position is the one required point. The end may be missing and then reads as the origin.
    if (!position) throwTypeError("position", "present (a point is required)");
    a.position = readSheetPoint(*position);
    a.end = pointOr(value, "end", {0, 0});
    a.color = colourOr(value, "color", kBlack);
    a.background = optionalColour(value, "background");
    a.bold = isTrue(value, "bold");
    a.italic = isTrue(value, "italic");
    a.underline = isTrue(value, "underline");
    a.stroke = isTrue(value, "stroke");
    a.locked = isTrue(value, "locked");
    a.visible = notFalse(value, "visible");
    // Keeps the size positive and bounded: 0 becomes 1 and 250000 becomes 100000.
    a.size = std::clamp(numberOr(value, "size", 24), 1.0, 100000.0);
    a.rotate = numberOr(value, "rotate", 0);
    a.opacity = std::clamp(numberOr(value, "opacity", 100), 0.0, 100.0);
    return a;
}

Json SymbolLegend::toJson() const {
    Json out = Json::object();
    Json list = Json::array();
    for (const SymbolLegendItem& item : items) {
        Json entry = Json::object();
        entry["name"] = item.name;
        entry["color"] = item.color;
        list.push_back(std::move(entry));
    }
    out["items"] = std::move(list);
    out["position"] = pointToJson(position);
    out["scale"] = scale;
    out["visible"] = visible;
    out["confirmed"] = confirmed;
    return out;
}

SymbolLegend SymbolLegend::fromJson(const Json* value) {
    SymbolLegend legend;
    // With no legend in the file the default-constructed one is returned untouched. Its values
    // come from the type, not from the fallbacks used below for single missing keys.
    if (!value || value->is_null()) return legend;
    const Json& object = requireObject(*value, "legend");
    forEachObject(object, "items", [&](const Json& item) {
        legend.items.push_back({textOr(item, "name", texts::kDefaultLegendItemName),
                                colourOr(item, "color", kDefaultLegendColour)});
    });
    legend.position = pointOr(object, "position", {40, 40});
    // Limits the legend to between 0.4 and 4 times its normal size; a stored 10 reads as 4.
    legend.scale = std::clamp(numberOr(object, "scale", 1), 0.4, 4.0);
    legend.visible = isTrue(object, "visible");
    legend.confirmed = isTrue(object, "confirmed");
    return legend;
}

// ----- fit reports, matching and joints -----

Json fitReportToJson(const FitReport& report) {
    Json out = Json::object();
    out["mode"] = std::string(enumName(report.mode));
    Json residuals = Json::array();
    for (const double r : report.residuals) residuals.push_back(r);
    out["residuals"] = std::move(residuals);
    out["rmse"] = report.rmse;
    out["maxError"] = report.maxError;
    out["nominalDeviation"] = optionalNumber(report.nominalDeviation);
    if (report.metrics) {
        Json distortion = Json::object();
        // JSON has no infinity or NaN, so an anisotropy that is not finite is written as null
        // explicitly.
        distortion["anisotropy"] = std::isfinite(report.metrics->anisotropy)
                                       ? Json(report.metrics->anisotropy)
                                       : Json(nullptr);
        distortion["shearDeg"] = report.metrics->shearDeg;
        distortion["mirrored"] = report.metrics->mirrored;
        out["distortion"] = std::move(distortion);
    }
    return out;
}

// A fit is optional extra data: anything but an object gives no report, without an error. The
// "distortion" block is not among the values read back.
std::optional<FitReport> fitReportFromJson(const Json* value) {
    if (!value || !value->is_object()) return std::nullopt;
    FitReport report;
    report.mode = modeOf(*value, "mode");
    if (const Json* residuals = listField(*value, "residuals")) {
        for (const Json& r : *residuals) {
            // The writer prints a residual that is not a number as null; it reads back as one.
            if (r.is_null()) {
                // The slot is kept so that later residuals stay at their index: [1.5, null, 2.0]
                // gives three entries, not two.
                report.residuals.push_back(std::nan(""));
                continue;
            }
            if (!r.is_number()) throwTypeError("residuals", "a list of numbers");
            report.residuals.push_back(r.get<double>());
        }
    }
    report.rmse = numberOr(*value, "rmse", 0);
    report.maxError = numberOr(*value, "maxError", 0);
    report.nominalDeviation = readNumber(*value, "nominalDeviation");
    return report;
}

// Drops the points, offsets and the fit computed from them, but keeps the chosen sheets and the
// mode, so matching can start again on the same pair.
void SheetMatching::clear() {
    basePoints.clear();
    overlayPoints.clear();
    targetOffsets.clear();
    fit.reset();
}

Json SheetMatching::toJson() const {
    Json out = Json::object();
    out["baseId"] = idOrNull(baseId);
    out["overlayId"] = idOrNull(overlayId);
    out["basePoints"] = pointListToJson(basePoints);
    out["overlayPoints"] = pointListToJson(overlayPoints);
    out["targetOffsets"] = pointListToJson(targetOffsets);
    out["mode"] = std::string(enumName(mode));
    if (fit) out["fit"] = fitReportToJson(*fit);
    return out;
}

SheetMatching SheetMatching::fromJson(const Json* value) {
    SheetMatching matching;
    if (!value || value->is_null()) return matching;
    const Json& object = requireObject(*value, "matching");
    matching.baseId = readInteger(object, "baseId");
    matching.overlayId = readInteger(object, "overlayId");
    matching.basePoints = readPointList(object, "basePoints");
    matching.overlayPoints = readPointList(object, "overlayPoints");
    matching.targetOffsets = readPointList(object, "targetOffsets");
    matching.mode = modeOf(object, "mode");
    matching.fit = fitReportFromJson(jsonField(object, "fit"));
    return matching;
}

Json SheetJoint::toJson() const {
    Json out = Json::object();
    out["sheetId"] = sheetId;
    Json refs = Json::array();
    for (const JointReferencePoint& r : reference) {
        // The sheet id and the coordinates share one flat object, which is why fromJson can pass
        // the same entry to readSheetPoint.
        Json entry = Json::object();
        entry["sheet"] = r.sheet;
        entry["x"] = r.point.x;
        entry["y"] = r.point.y;
        refs.push_back(std::move(entry));
    }
    out["reference"] = std::move(refs);
    out["target"] = pointListToJson(target);
    out["offsets"] = pointListToJson(offsets);
    out["mode"] = std::string(enumName(mode));
    if (fit) out["fit"] = fitReportToJson(*fit);
    out["referenceChoice"] = idOrNull(referenceChoice);
    return out;
}

// The sheet id is required because SpliceProject uses it as the joint's key; the mode, fit and
// reference choice may be missing.
SheetJoint SheetJoint::fromJson(const Json& value) {
    requireObject(value, "joints");
    SheetJoint joint;
    joint.sheetId = requiredInteger(value, "sheetId");
    forEachObject(value, "reference", [&](const Json& entry) {
        joint.reference.push_back({requiredInteger(entry, "sheet"), readSheetPoint(entry)});
    });
    joint.target = readPointList(value, "target");
    joint.offsets = readPointList(value, "offsets");
    joint.mode = modeOf(value, "mode");
    joint.fit = fitReportFromJson(jsonField(value, "fit"));
    joint.referenceChoice = readInteger(value, "referenceChoice");
    return joint;
}

// ----- projects -----

template <class Layer>
bool BasicSheetProject<Layer>::hasContent() const {
    // Sheets without an image do not count, so a project with nothing but empty sheets and no
    // annotations has no content.
    return !annotations.empty() || std::any_of(maps.begin(), maps.end(),
                                               [](const Layer& s) { return s.source.has_value(); });
}

template <class Layer>
std::vector<const Layer*> BasicSheetProject<Layer>::sheetsBaseFirst() const {
    // Two passes keep the project order inside each group. The pointers refer to elements of maps,
    // so they must not be kept across adding, removing or reordering sheets.
    std::vector<const Layer*> out;
    for (const Layer& s : maps) {
        if (s.group == RescGroup::base) out.push_back(&s);
    }
    for (const Layer& s : maps) {
        if (s.group != RescGroup::base) out.push_back(&s);
    }
    return out;
}

template <class Layer>
const Layer* BasicSheetProject<Layer>::findSheet(std::int64_t id) const {
    for (const Layer& s : maps) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

template <class Layer>
Layer* BasicSheetProject<Layer>::findSheet(std::int64_t id) {
    for (Layer& s : maps) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

template <class Layer>
const Layer* BasicSheetProject<Layer>::scaleReferenceMap() const {
    // Takes the first base sheet that has both inches per mile and dpi; a base lacking either is
    // passed over, and an overlay never qualifies here.
    for (const Layer& s : maps) {
        if (s.group == RescGroup::base && s.inchPerMile && s.dpi) return &s;
    }
    return nullptr;
}

// The template's members are defined in this source file, so each layer type used elsewhere needs
// an instantiation here; without it the program would not link.
template struct BasicSheetProject<SheetLayer>;
template struct BasicSheetProject<SpliceSheetLayer>;

std::optional<double> feetPerUnitOf(const SheetLayer* reference) {
    if (!reference || !reference->inchPerMile || !reference->dpi) return std::nullopt;
    const double ipm = *reference->inchPerMile;
    const double dpi = *reference->dpi;
    const double scale = reference->scale;
    // Testing for finite and positive values covers NaN and infinity as well as zero and
    // negatives, so the division below cannot hit a zero scale.
    if (!std::isfinite(ipm) || !(ipm > 0) || !std::isfinite(dpi) || !(dpi > 0) ||
        !std::isfinite(scale) || !(scale > 0)) {
        return std::nullopt;
    }
    // A mile is 5280 feet and covers ipm × dpi image pixels; dividing by the sheet's scale turns
    // feet per pixel into feet per world unit. With 16 inches per mile, 300 dpi and scale 1 this
    // is 5280 ÷ 4800 = 1.1 feet; at scale 2 it is 0.55.
    const double feet = 5280.0 / (ipm * dpi) / scale;
    // Valid inputs can still overflow or underflow when combined, so the result is tested again
    // before anyone measures with it.
    if (!std::isfinite(feet) || !(feet > 0)) return std::nullopt;
    return feet;
}

Json SheetProject::toJson() const {
    return baseProjectJson(*this, split, splitAt);
}

std::string SheetProject::toJsonText() const {
    return encodeJsonText(toJson());
}

std::optional<double> SheetProject::feetPerUnit() const {
    return feetPerUnitOf(scaleReferenceMap());
}

mapfolders::SheetToolProject SheetProject::toAutosaveProject() const {
    return autosaveProjectOf(*this);
}

SheetProject SheetProject::fromJson(const Json& object, const SourceResolver& resolver) {
    requireObject(object, "project");
    requireFormat(object, texts::kRescalerFormat, texts::kNotRescalerProject);
    SheetProject p;
    // Drops whatever sheets a new project starts with, so the list comes from the document alone.
    p.maps.clear();
    forEachObject(object, "maps", [&](const Json& entry) {
        // The id is needed before the sheet itself is read, because the resolver finds the image
        // by it. With an empty resolver the sheets load without sources.
        const std::int64_t id = requiredInteger(entry, "id");
        std::optional<SheetSourceFile> source;
        if (const Json* src = jsonField(entry, "source"); src && src->is_object() && resolver) {
            source = resolver(id, *src);
        }
        p.maps.push_back(SheetLayer::fromJson(entry, std::move(source)));
    });
    // A static empty object stands in for a missing view or compare block, so the references below
    // stay valid and each value takes its normal fallback.
    static const Json kEmpty = Json::object();
    const Json* viewField = objectField(object, "view");
    const Json* compareField = objectField(object, "compare");
    const Json& view = viewField ? *viewField : kEmpty;
    const Json& compare = compareField ? *compareField : kEmpty;

    p.nextId = readInteger(object, "nextId").value_or(3);
    for (const SheetLayer& sheet : p.maps) {
        // Raises the counter above every id in use so that a new sheet cannot repeat one: with
        // nextId 3 and sheets 1 and 7 it becomes 8.
        if (sheet.id >= p.nextId) p.nextId = sheet.id + 1;
    }
    p.name = textOr(object, "name", texts::kRescalerDefaultName);
    p.selectedId = readInteger(object, "selectedId");
    p.matching = SheetMatching::fromJson(objectField(object, "matching"));
    forEachObject(object, "annotations",
                  [&](const Json& a) { p.annotations.push_back(SheetAnnotation::fromJson(a)); });
    p.legend = SymbolLegend::fromJson(objectField(object, "legend"));
    // A key that is present goes through optionalColour and may mean no background; only a missing
    // key gives white.
    if (object.contains("background")) {
        p.background = optionalColour(object, "background");
    } else {
        p.background = kWhite;
    }
    p.bound = isTrue(object, "bound");
    // The lower bound keeps the zoom above zero, so a stored 0 becomes 0.0001.
    p.zoom = std::clamp(numberOr(view, "zoom", 1), 0.0001, 10000.0);
    p.pan = pointOr(view, "pan", {0, 0});
    p.split = isTrue(compare, "split");
    p.splitAt = std::clamp(numberOr(compare, "splitAt", 0.5), 0.0, 1.0);
    if (const Json* id = jsonField(object, "projectId"); id && id->is_string()) {
        p.projectId = id->get<std::string>();
    }
    return p;
}

Json SpliceProject::toJson() const {
    // The compare values passed here do not reach the file, as the block is erased below. Format
    // and version are set again after the base writer has put in the Rescaler's format.
    Json out = baseProjectJson(*this, false, 0.5);
    out["format"] = texts::kSpliceFormat;
    out["schemaVersion"] = 1;
    out.erase("compare");
    Json jointList = Json::array();
    // Walking the sheets and not the joint map writes joints in sheet order and leaves out those
    // whose sheet is no longer in the project.
    for (const SpliceSheetLayer& sheet : maps) {
        const auto joint = joints.find(sheet.id);
        if (joint != joints.end()) jointList.push_back(joint->second.toJson());
    }
    out["joints"] = std::move(jointList);
    out["overlapPreview"] = overlapPreview;
    out["snap"] = snap;
    return out;
}

std::string SpliceProject::toJsonText() const {
    return encodeJsonText(toJson());
}

SpliceProject SpliceProject::fromJson(const Json& object, const SourceResolver& resolver) {
    requireObject(object, "project");
    requireFormat(object, texts::kSpliceFormat, texts::kNotSpliceProject);
    // The shared reader accepts only the Rescaler's format, so a relabelled copy is passed to it.
    // This has to follow the check of Map Splice's own format, which would otherwise never be
    // enforced; the caller's object stays unchanged.
    Json copy = object;
    copy["format"] = texts::kRescalerFormat;
    copy["schemaVersion"] = 1;
    SheetProject base = SheetProject::fromJson(copy, resolver);

    // The shared reader yields plain sheets without the joined flag, so the flags are gathered by
    // id and attached when the sheets are converted below.
    std::map<std::int64_t, bool> joined;
    forEachObject(object, "maps", [&](const Json& entry) {
        joined[requiredInteger(entry, "id")] = isTrue(entry, "joined");
    });
    SpliceProject p;
    forEachObject(object, "joints", [&](const Json& entry) {
        SheetJoint joint = SheetJoint::fromJson(entry);
        const std::int64_t id = joint.sheetId;
        // If two joints name the same sheet, the later one replaces the earlier.
        p.joints.insert_or_assign(id, std::move(joint));
    });
    // Read from the document again, not taken from base, whose fallback is the Rescaler's default
    // name.
    p.name = textOr(object, "name", texts::kSpliceDefaultName);
    p.maps.clear();
    for (SheetLayer& sheet : base.maps) {
        const auto flag = joined.find(sheet.id);
        const bool isJoined = flag != joined.end() && flag->second;
        p.maps.emplace_back(std::move(sheet), isJoined);
    }
    p.overlapPreview = isTrue(object, "overlapPreview");
    p.snap = notFalse(object, "snap");
    p.projectId = base.projectId;
    p.nextId = base.nextId;
    p.selectedId = base.selectedId;
    p.annotations = std::move(base.annotations);
    p.legend = std::move(base.legend);
    p.background = base.background;
    p.bound = base.bound;
    p.zoom = base.zoom;
    p.pan = base.pan;
    // Has to run after the sheets are moved in, as it may change their groups.
    p.normaliseBase();
    return p;
}

// Leaves exactly one base sheet in any project that has sheets. The first base in project order
// stays and later ones become overlays: base, overlay, base turns into base, overlay, overlay.
void SpliceProject::normaliseBase() {
    if (maps.empty()) return;
    bool seenBase = false;
    for (SpliceSheetLayer& sheet : maps) {
        if (sheet.group != RescGroup::base) continue;
        if (seenBase) sheet.group = RescGroup::overlay;
        seenBase = true;
    }
    if (seenBase) return;
    // With no base at all, the sheet with the lowest id is promoted, wherever it stands in the
    // list: of ids 5, 2 and 9 it is sheet 2. The early return for an empty list makes the
    // dereference below valid.
    auto lowest = std::min_element(
        maps.begin(), maps.end(),
        [](const SpliceSheetLayer& l, const SpliceSheetLayer& r) { return l.id < r.id; });
    lowest->group = RescGroup::base;
}

const SpliceSheetLayer* SpliceProject::scaleReferenceSheet() const {
    // A base with a known scale is preferred, even without an image. Failing that, any sheet with
    // inches per mile, dpi and a source can serve, and the lowest id wins, so the choice does not
    // change when sheets are reordered.
    if (const SpliceSheetLayer* base = BasicSheetProject::scaleReferenceMap()) return base;
    const SpliceSheetLayer* best = nullptr;
    for (const SpliceSheetLayer& s : maps) {
        if (!s.inchPerMile || !s.dpi || !s.source) continue;
        if (!best || s.id < best->id) best = &s;
    }
    return best;
}

mapfolders::SheetToolProject SpliceProject::toAutosaveProject() const {
    return autosaveProjectOf(*this);
}

}  // namespace quillmark::sheets
