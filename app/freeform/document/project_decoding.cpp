/*
 * Decoding runs in a fixed order: nesting check, migration to the current schema, validation,
 * reading, then normalise. Each stage leans on the one before, since the recursive copies need
 * bounded nesting and the reader should only meet points that validation has passed. Migration
 * rebuilds the map layers and fills in missing ids but leaves the geometry as stored. Issues with
 * codes and paths are gathered on the way, yet a failed decode passes on just one of two messages.
 */
#include "freeform/document/project_decoding.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "shell/common/json_text.h"

namespace quillmark::freeform {

// The header declares both pointers extern; without that, a const pointer at namespace scope would
// be private to this source file.
const char* const kProjectVersionUnsupportedMessage = "Project version এই app-এ খোলা যাচ্ছে না।";
const char* const kProjectDataInvalidMessage = "প্রজেক্ট ডেটা সঠিক নয়।";

namespace {

SchemaIssue issue(std::string code, std::string message,
                  std::optional<std::string> path = std::nullopt) {
    return SchemaIssue{std::move(code), std::move(message), std::move(path)};
}

SchemaIssue notObject() {
    return issue("PROJECT_NOT_OBJECT", "Project data must be an object.");
}

bool isNonEmptyText(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// A stored placement rebuilt as {x, y, width, height, provisional}, or null when unusable.
Json rebuildPlacement(const Json& value) {
    // All four numbers must be finite or the whole placement is dropped; a partly usable rectangle
    // is not patched up.
    if (!value.is_object()) return nullptr;
    double numbers[4];
    const char* keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        numbers[i] = numberOfKey(value, keys[i]);
        if (!std::isfinite(numbers[i])) return nullptr;
    }
    Json out = Json::object();
    out["x"] = numbers[0];
    out["y"] = numbers[1];
    // Keeps the size above zero: a stored width of 0 or -5 becomes 0.0000001, while 120 stays 120.
    out["width"] = std::max(numbers[2], 0.0000001);
    out["height"] = std::max(numbers[3], 0.0000001);
    // A placement counts as provisional unless the stored value is the boolean false, so a missing
    // key, null or 0 gives true.
    const auto provisional = value.find("provisional");
    out["provisional"] =
        !(provisional != value.end() && provisional->is_boolean() && !provisional->get<bool>());
    return out;
}

// Lets a flag default to true: a missing key, null, 0 or the text "false" all return false here,
// and the callers negate the result.
bool isExactlyFalse(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && !it->get<bool>();
}

// Accepts any object or array under the key, without looking inside it; a scalar or null gives the
// fallback.
Json structuredOr(const Json& object, const char* key, Json fallback) {
    const auto it = object.find(key);
    if (it != object.end() && (it->is_object() || it->is_array())) return deepCopyJson(*it);
    return fallback;
}

// The contains tests must come first, because operator[] on a const object requires the key to
// exist.
bool pointPasses(const Json& item) {
    if (!item.is_object() || !item.contains("x") || !item.contains("y")) return false;
    return std::isfinite(numberFromAny(item["x"])) && std::isfinite(numberFromAny(item["y"]));
}

// A value that is not an array is passed over silently, since validateFreeformProject reports that
// itself and would otherwise list it twice.
void checkPoints(const Json* list, const std::string& path, std::vector<SchemaIssue>& errors) {
    if (list == nullptr || !list->is_array()) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& item = (*list)[i];
        // Null marks an empty slot in the top-level exactPoints only. The path is compared whole,
        // so a null in "points" or "subPlots[0].points" is still an error.
        if (item.is_null() && path == "exactPoints") continue;
        if (!pointPasses(item)) {
            errors.push_back(issue("INVALID_POINT", "Point coordinates must be finite numbers.",
                                   path + "[" + std::to_string(i) + "]"));
        }
    }
}

// The pointer refers into the object itself, so it must not be used after that member is replaced
// or removed.
const Json* projectMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

std::string SchemaIssue::toString() const {
    return "SchemaIssue(" + code + (path ? " @" + *path : std::string()) + ": " + message + ")";
}

Json SchemaIssue::toJson() const {
    Json out = Json::object();
    out["code"] = code;
    if (path) out["path"] = *path;
    out["message"] = message;
    return out;
}

Json rebuildMapDocument(const Json& input, IdGenerator& ids) {
    // An item that is not an object still yields a layer, built entirely from the defaults below,
    // so the number of layers does not change.
    const Json item = input.is_object() ? input : Json::object();
    Json out = Json::object();
    out["id"] = isNonEmptyText(item, "id") ? item["id"] : Json(ids.prefixedId("map"));
    const Json* name = projectMember(item, "name");
    out["name"] = name != nullptr && name->is_string() ? *name : Json("Imported map");
    const Json* mediaType = projectMember(item, "mediaType");
    out["mediaType"] = mediaType != nullptr && mediaType->is_string() ? *mediaType : Json("");
    const Json* page = projectMember(item, "pageIndex");
    std::int64_t pageIndex = 0;
    if (page != nullptr && page->is_number()) {
        const double v = numberFromAny(*page);
        // The upper bound is 2^63, the first double too large for the cast, whose result would be
        // undefined. A page of 3 is kept; 2.5, -1 and 1e19 fall back to 0.
        if (isIntegral(v) && v >= 0 && v < 9.2233720368547758e18)
            pageIndex = static_cast<std::int64_t>(v);
    }
    out["pageIndex"] = pageIndex;
    out["visible"] = !isExactlyFalse(item, "visible");
    out["locked"] = !isExactlyFalse(item, "locked");
    // A finite opacity is clamped, so 1.7 becomes 1 and -0.2 becomes 0; one that is missing or not
    // finite means fully opaque.
    const double opacity = numberOfKey(item, "opacity");
    out["opacity"] = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    const Json* placement = projectMember(item, "placement");
    out["placement"] = placement != nullptr ? rebuildPlacement(*placement) : Json(nullptr);
    out["calibration"] = structuredOr(item, "calibration", nullptr);
    out["sourceMeta"] = structuredOr(item, "sourceMeta", Json::object());
    out["renderMeta"] = structuredOr(item, "renderMeta", Json::object());
    out["storageRef"] = structuredOr(item, "storageRef", nullptr);
    return out;
}

MigrationResult migrateFreeformProject(const Json& value, IdGenerator& ids) {
    if (!value.is_object()) {
        MigrationResult result;
        result.issues.push_back(notObject());
        return result;
    }
    // The copy is a temporary, so this call picks the overload that takes the value over and does
    // not call itself again.
    return migrateFreeformProject(deepCopyJson(value), ids);
}

MigrationResult migrateFreeformProject(Json&& value, IdGenerator& ids) {
    MigrationResult result;
    if (!value.is_object()) {
        result.issues.push_back(notObject());
        return result;
    }
    // From here the caller's value has been emptied, even if the version check below refuses the
    // project.
    Json object = std::move(value);
    const double found = numberOfKey(object, "schemaVersion");
    // A missing or fractional version, such as 2.5, is treated as schema 1. Nothing below branches
    // on the old version; every accepted project gets the same repairs.
    std::int64_t version = 1;
    if (isIntegral(found)) {
        // Beyond the 64-bit range a version is certainly newer than ours.
        version = found >= 9.2233720368547758e18   ? std::numeric_limits<std::int64_t>::max()
                  : found < -9.2233720368547758e18 ? 1
                                                   : static_cast<std::int64_t>(found);
    }
    if (version > kProjectSchemaVersion) {
        result.issues.push_back(
            issue("SCHEMA_TOO_NEW", "Project schema " + jsonNumberText(version) +
                                        " is newer than supported schema " +
                                        jsonNumberText(kProjectSchemaVersion) + "."));
        return result;
    }
    if (!isNonEmptyText(object, "projectId")) object["projectId"] = ids.prefixedId("project");
    if (!isNonEmptyText(object, "activeRootPlotId")) object["activeRootPlotId"] = "root-1";
    // Built in a separate array because `stored` points into `object`; the member is replaced only
    // after the loop has finished reading it. A mapDocuments value that is not an array ends up as
    // an empty list.
    Json maps = Json::array();
    if (const Json* stored = projectMember(object, "mapDocuments");
        stored != nullptr && stored->is_array()) {
        for (const auto& item : *stored) maps.push_back(rebuildMapDocument(item, ids));
    }
    object["mapDocuments"] = std::move(maps);
    object["schemaVersion"] = kProjectSchemaVersion;
    result.ok = true;
    result.migrated = std::move(object);
    result.fromVersion = version;
    result.toVersion = kProjectSchemaVersion;
    return result;
}

// Gathers every issue instead of stopping at the first, except when the value is not an object.
// Warnings do not affect isValid, so a project with a short sub-plot still opens.
ValidationResult validateFreeformProject(const Json& value) {
    ValidationResult result;
    if (!value.is_object()) {
        result.errors.push_back(notObject());
        return result;
    }
    for (const char* key : {"points", "exactPoints"}) {
        const Json* list = projectMember(value, key);
        if (list == nullptr || !list->is_array()) {
            result.errors.push_back(
                issue("MISSING_POINT_ARRAY", std::string(key) + " must be an array.", key));
        }
    }
    // Unlike the two point arrays, these lists may be missing or null. After migration
    // mapDocuments is already an array, so its check matters when validation is called on its own.
    const Json* subPlots = projectMember(value, "subPlots");
    if (subPlots != nullptr && !subPlots->is_null() && !subPlots->is_array()) {
        result.errors.push_back(
            issue("INVALID_SUBPLOTS", "subPlots must be an array.", "subPlots"));
    }
    const Json* maps = projectMember(value, "mapDocuments");
    if (maps != nullptr && !maps->is_null() && !maps->is_array()) {
        result.errors.push_back(
            issue("INVALID_MAP_DOCUMENTS", "mapDocuments must be an array.", "mapDocuments"));
    }
    checkPoints(projectMember(value, "points"), "points", result.errors);
    checkPoints(projectMember(value, "exactPoints"), "exactPoints", result.errors);
    if (subPlots != nullptr && subPlots->is_array()) {
        for (std::size_t i = 0; i < subPlots->size(); ++i) {
            const Json& item = (*subPlots)[i];
            const std::string path = "subPlots[" + std::to_string(i) + "]";
            const Json* points = item.is_object() ? projectMember(item, "points") : nullptr;
            if (points != nullptr && points->is_array()) {
                checkPoints(points, path + ".points", result.errors);
                // An empty outline is accepted without comment, one or two points give a warning,
                // and three or more pass.
                if (!points->empty() && points->size() < 3) {
                    result.warnings.push_back(
                        issue("SHORT_SUBPLOT", "Sub-plot contains fewer than three points.", path));
                }
            } else {
                result.errors.push_back(
                    issue("INVALID_SUBPLOT", "Each sub-plot must contain a points array.", path));
            }
        }
    }
    return result;
}

// Walks with its own stack on the heap, so deep input cannot exhaust the call stack. The outermost
// container is level 1: with a limit of 2, [[1]] passes, while [[[]]] reaches level 3 and returns
// true.
bool jsonNestingExceeds(const Json& value, int limit) {
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        // Copied out, not bound by reference, because pop_back destroys the entry and later pushes
        // may move the storage.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) continue;
        if (depth > limit) return true;
        for (const auto& child : *node) {
            if (child.is_structured()) pending.emplace_back(&child, depth + 1);
        }
    }
    return false;
}

namespace {

// Decoding after the nesting check, which both entry points make once.
DecodeResult decodeCheckedValue(Json&& value, IdGenerator& ids) {
    MigrationResult migration = migrateFreeformProject(std::move(value), ids);
    // Migration fails for just two reasons, a value that is not an object or a schema that is too
    // new, and both share this message.
    if (!migration.ok) return DecodeResult{std::nullopt, kProjectVersionUnsupportedMessage};
    if (!validateFreeformProject(migration.migrated).isValid()) {
        return DecodeResult{std::nullopt, kProjectDataInvalidMessage};
    }
    ProjectDocument document = readProjectDocument(migration.migrated);
    // Must follow reading, as it works on the typed document; it gives ids to outline points
    // stored without one.
    document.normalise(ids);
    return DecodeResult{std::move(document), std::nullopt};
}

}  // namespace

DecodeResult decodeProjectDocument(const Json& value, IdGenerator& ids) {
    // Checked before the copy: copying recurses once per level.
    if (jsonNestingExceeds(value, kMaxProjectNesting)) {
        return DecodeResult{std::nullopt, kProjectDataInvalidMessage};
    }
    return decodeCheckedValue(deepCopyJson(value), ids);
}

// Nothing is moved until the nesting check has passed, so a value refused here is still intact for
// the caller.
DecodeResult decodeProjectDocument(Json&& value, IdGenerator& ids) {
    if (jsonNestingExceeds(value, kMaxProjectNesting)) {
        return DecodeResult{std::nullopt, kProjectDataInvalidMessage};
    }
    return decodeCheckedValue(std::move(value), ids);
}

}  // namespace quillmark::freeform
